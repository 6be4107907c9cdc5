/*
 * Runs a projectile through one flight and back into its pool. Activation starts the countdown and
 * sets the velocity; after that a solid collision ends the flight at once, while a trigger contact
 * with an enemy kills it and lets the bullet carry on. Impacts other than a direct hit on the
 * player borrow an explosion from the helicopter's pool. The second behaviour has no flight or
 * pool logic and only turns a collision into a log line and player damage.
 */
#include "enemies/helicopter_bullet.h"

#include "enemies/character_damage.h"

#include <algorithm>
#include <cmath>

#include "core/damage_receivers.h"
#include "core/fps_player.h"
#include "core/stats.h"
#include "enemies/bullet_pooling.h"
#include "enemies/helicopter_sound_manager.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"

namespace game {

namespace {

// Toward zero, as the player's damage takes it; past the int range held at its edge, NaN is 0.
int IntegerPart(float value) {
    // NaN has to be caught first: clamp would hand it back unchanged, and converting NaN to int is
    // undefined behaviour.
    if (std::isnan(value)) {
        return 0;
    }
    // 2147483520 is the largest float below 2^31; the int maximum itself would round up to 2^31 as
    // a float and no longer fit. So 12.9 gives 12, -3.7 gives -3 and 1e12 gives 2147483520.
    return static_cast<int>(std::clamp(value, -2147483520.0f, 2147483520.0f));
}

} // namespace

TESSERA_REFLECT(HelicopterBullet) {
    using B = HelicopterBullet;
    t.Field("damage", &B::damage);
    t.Field("secondsForDestroy", &B::secondsForDestroy);
    t.Field("speed", &B::speed);
    t.Field("radiusForAreaDamage", &B::radiusForAreaDamage);
    t.Field("areaDamage", &B::areaDamage);
    t.Field("isBomb", &B::isBomb);
    t.Field("startMoving", &B::startMoving);
    t.Field("bulletPooling", &B::bulletPooling);
    t.Field("playerObject", &B::playerObject);
    t.Field("helicopterSoundManager", &B::helicopterSoundManager);
    t.Field("helicopterObject", &B::helicopterObject);
    // Start and OnEnable pass this same string to StartRoutine, so a rename has to change all
    // three.
    t.Routine("DestroyBullet", &B::DestroyBullet);
}

TESSERA_REFLECT(HelicopterBulletController) {
    t.Field("damage", &HelicopterBulletController::damage);
}

// With no helicopter in the scene the references stay as they were, which lets PlaceExplosion call
// this again later.
void HelicopterBullet::FindHelicopter() {
    engine::GameObject* helicopter = engine::GameObject::Find("NPC-Helicopter");
    if (!helicopter) {
        return;
    }
    helicopterObject = helicopter;
    bulletPooling = helicopter->GetComponent<BulletPooling>();
    helicopterSoundManager = helicopter->GetComponent<HelicopterSoundManager>();
}

void HelicopterBullet::Awake() {
    FindHelicopter();
}

void HelicopterBullet::Start() {
    // The player is looked up once per bullet, not per launch; if he is not found, ApplyBlast does
    // nothing.
    if (engine::GameObject* player = engine::GameObject::Find("FPS Player")) {
        playerObject = player;
    }
    StartRoutine("DestroyBullet");
}

void HelicopterBullet::OnEnable() {
    StartRoutine("DestroyBullet");
    startMoving = true;
    // A copy that once passed through an enemy lost its collider for that flight; each launch
    // gets it back so that a reused bullet can hit again.
    if (auto* box = GetComponent<engine::BoxCollider>()) {
        box->SetEnabled(true);
    }
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        // The direction is read once, here, so the launcher must set the bullet's rotation before
        // activating it.
        body->SetVelocity(transform()->forward() * speed * engine::Time::deltaTime());
    }
}

// Direct and blast damage exclude each other: touching the player costs him damage only, with no
// explosion. A collision without an object counts as an impact on something else.
void HelicopterBullet::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject.get();
    if (other && other->CompareTag("Player")) {
        if (auto* player = other->GetComponent<FPSPlayer>()) {
            player->ApplyDamage(damage);
        }
    } else {
        ApplyBlast();
        PlaceExplosion();
    }
    gameObject()->SetActive(false);
}

void HelicopterBullet::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject* target = other.gameObject();
    if (!target->CompareTag("Enemy")) {
        return;
    }
    KillEnemy(*target);
    PlaceExplosion();
    if (auto* box = GetComponent<engine::BoxCollider>()) {
        // With its box off the bullet flies on without further hits through it, until the
        // DestroyBullet countdown ends the flight.
        box->SetEnabled(false);
    }
}

// The two health systems are handled independently, so an enemy carrying both takes damage through
// both. Each amount is the enemy's own figure, so no bullet setting affects the kill.
void HelicopterBullet::KillEnemy(engine::GameObject& enemy) {
    if (auto* stats = enemy.GetComponent<Stats>()) {
        stats->Damage(stats->maxHealth, engine::Vector3::zero(), engine::Vector3::zero());
    }
    // A character receiver takes its whole hit points, which its CharacterDamage holds.
    auto* character = enemy.GetComponent<CharacterDamageReceiver>();
    const auto* health = enemy.GetComponent<CharacterDamage>();
    if (character && health) {
        character->ApplyDamage(health->hitPoints, engine::Vector3::zero(), engine::Vector3::zero());
    }
}

void HelicopterBullet::ApplyBlast() {
    if (!playerObject) {
        return;
    }
    // Squared values avoid a square root. With a radius of 5, a player 4 units away gives 16
    // against 25 and is hurt; exactly 5 units still counts. The distance runs between object
    // positions, not surfaces, and damage does not fade with it.
    const float d2 =
        (playerObject->transform()->position() - transform()->position()).sqrMagnitude();
    if (d2 > radiusForAreaDamage * radiusForAreaDamage) {
        return;
    }
    if (auto* player = playerObject->GetComponent<FPSPlayer>()) {
        player->ApplyDamage(IntegerPart(areaDamage));
    }
}

void HelicopterBullet::PlaceExplosion() {
    if (!bulletPooling) {
        FindHelicopter(); // a bullet made before the helicopter existed looks again
    }
    if (!bulletPooling) {
        return;
    }
    engine::GameObject* explosion = bulletPooling->GetExplosion();
    if (!explosion) {
        return; // every explosion is busy: this hit shows none
    }
    explosion->SetActive(true);
    explosion->transform()->SetPosition(transform()->position());
    explosion->transform()->SetRotation(transform()->rotation());
}

engine::Routine HelicopterBullet::DestroyBullet() {
    co_await engine::WaitForSeconds{secondsForDestroy};
    gameObject()->SetActive(false);
}

void HelicopterBulletController::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject.get();
    // The object must be checked before the log line, which reads its tag.
    if (!other) {
        return;
    }
    engine::Log("Helicopter bullet hit: " + other->tag(), name());
    if (other->CompareTag("Player")) {
        if (auto* player = other->GetComponent<FPSPlayer>()) {
            player->ApplyDamage(damage);
        }
    }
}

} // namespace game
