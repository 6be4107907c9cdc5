/*
 * Applies harm when a collider enters a trigger. DamageZone deals its amount once per entry,
 * choosing the receiver by tag, layer and component, while InstantDeathCollider kills the player
 * through ordinary damage and destroys anything else outright.
 */
#include "core/damage_zone.h"

#include "core/damage_receivers.h"
#include "core/fps_player.h"
#include "core/locator.h"
#include "core/stats.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace game {

TESSERA_REFLECT(DamageZone) {
    t.Field("damage", &DamageZone::damage);
}

void DamageZone::Start() {
    if (auto* found = Locator::Get<FPSPlayer>()) {
        player = found;
    }
}

void DamageZone::OnTriggerEnter(engine::Collider& other) {
    // The player is tested before the layer, so the tag alone is enough on any layer.
    if (other.CompareTag("Player")) {
        if (player) {
            // The cast drops the fraction: 12.7 costs the player 12 points.
            player->ApplyDamage(static_cast<int>(damage));
        }
        return;
    }
    if (other.gameObject()->layer() != 13) {
        return;
    }
    if (other.CompareTag("Helicopter")) {
        if (auto* helicopter = other.gameObject()->GetComponent<HelicopterHitReceiver>()) {
            helicopter->TakeDamage(damage);
            engine::Log("Helicopter taking damage");
        }
    } else if (auto* stats = other.gameObject()->GetComponent<Stats>()) {
        stats->Damage(damage, engine::Vector3::zero(), transform()->position());
    }
}

TESSERA_REFLECT(InstantDeathCollider) {}

void InstantDeathCollider::OnTriggerEnter(engine::Collider& other) {
    engine::Rigidbody* body = other.attachedRigidbody();
    // Uses the object that holds the rigid body, so touching with one child collider affects the
    // whole body.
    engine::GameObject* victim = body ? body->gameObject() : other.gameObject();
    // A child collider of the player that is not tagged "Player" still belongs to the player's
    // body: it kills the player like the body does instead of deleting the player object.
    if (other.CompareTag("Player") || victim->CompareTag("Player") ||
        victim->GetComponent<FPSPlayer>()) {
        FPSPlayer* player = victim->GetComponent<FPSPlayer>();
        if (!player) {
            player = Locator::Get<FPSPlayer>();
        }
        if (player) {
            // One point above the maximum exceeds a full health bar: a maximum of 100 gives 101
            // damage.
            player->ApplyDamage(static_cast<int>(player->maximumHitPoints + 1));
        }
        return;
    }
    engine::Destroy(victim);
}

// An existing collider is left as it is, including its trigger setting; only an object without one
// gets a trigger box.
void InstantDeathCollider::Reset() {
    if (GetComponent<engine::Collider>()) {
        return;
    }
    gameObject()->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
}

} // namespace game
