/*
 * Resolves a shell's hit: damage for the player, death for an enemy, an explosion, then a disabled
 * collider. Start switches the box collider on and loads the clip into the object's own audio
 * source, which OnCollisionEnter plays on a player hit. Solid and trigger contacts arrive through
 * separate callbacks but share KillEnemy and Explode.
 */
#include "enemies/tank_proyectile_controller.h"

#include "enemies/character_damage.h"

#include "core/damage_receivers.h"
#include "core/fps_player.h"
#include "core/stats.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"

namespace game {

TESSERA_REFLECT(proyectileController) {
    t.Field("damage", &proyectileController::damage);
    t.Field("hitSound", &proyectileController::hitSound);
    t.Field("sound", &proyectileController::sound);
    t.Field("explosionPrefab", &proyectileController::explosionPrefab);
}

void proyectileController::Start() {
    hitSound = GetComponent<engine::AudioSource>();
    SetBoxColliderEnabled(true);
    if (hitSound) {
        hitSound->SetClip(sound.get());
        hitSound->SetLoop(false);
    }
}

void proyectileController::SetBoxColliderEnabled(bool enabled) {
    if (engine::BoxCollider* box = GetComponent<engine::BoxCollider>()) {
        box->SetEnabled(enabled);
    }
}

void proyectileController::KillEnemy(engine::GameObject& enemy) {
    if (Stats* stats = enemy.GetComponent<Stats>()) {
        // Damage equal to maxHealth makes the blow independent of how much health the enemy has
        // left.
        stats->Damage(stats->maxHealth, engine::Vector3::zero(), engine::Vector3::zero());
    }
    // The Stats hit may have destroyed components; the object itself lives to the frame's end.
    if (CharacterDamage* character = enemy.GetComponent<CharacterDamage>()) {
        character->ApplyDamage(character->hitPoints, engine::Vector3::zero(),
                               engine::Vector3::zero());
    }
}

void proyectileController::Explode() {
    if (!explosionPrefab) {
        return;
    }
    // The explosion is an object of its own with a life of 4 s, so it outlasts a shell removed 0.5
    // s after its collision.
    engine::GameObject* explosion = engine::Instantiate(*explosionPrefab, transform()->position(),
                                                        engine::Quaternion::identity());
    engine::Destroy(explosion, kExplosionLife);
}

void proyectileController::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject.get();
    if (other) {
        engine::Log(other->tag(), name());
        if (other->CompareTag("Player")) {
            FPSPlayer* player = other->GetComponent<FPSPlayer>();
            if (hitSound) {
                hitSound->Play();
            }
            if (player) {
                player->ApplyDamage(damage);
            }
            engine::Log("Player Hit!!", name());
        } else if (other->CompareTag("Enemy")) {
            engine::Log("NPC Hit!!", name());
            KillEnemy(*other);
        }
    }
    Explode();
    // The shell exists for another 0.5 s, during which an enabled collider could report further
    // hits. The delay also keeps the audio source alive for that long.
    SetBoxColliderEnabled(false);
    engine::Destroy(gameObject(), kRemoveDelay);
}

void proyectileController::OnTriggerEnter(engine::Collider& other) {
    engine::Log("Projectile trigger with: " + other.tag(), name());
    // Triggers matter only for enemies; with other tags the shell flies on, its collider still
    // enabled.
    if (!other.CompareTag("Enemy")) {
        return;
    }
    engine::Log("NPC Hit!!", name());
    KillEnemy(*other.gameObject());
    Explode();
    SetBoxColliderEnabled(false);
}

} // namespace game
