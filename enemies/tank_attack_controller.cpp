/*
 * Turns the tank's turret, fires its gun and decides when the player counts as lost. IsAiming
 * swings the head; FireProjectile scatters the aim, pitches the barrel and casts a ray along it. A
 * ray that ends on the player starts WaitAndShoot, one that ends on something else starts
 * IsLostCount. The flag shoot holds back the next shot until the pause is over, and isPlayerLost
 * keeps a second timer from starting. When IsLostCount runs out, it sets the searching state and
 * moves GhostObject2, toward which TankIdle then drives.
 */
#include "enemies/tank_attack_controller.h"

#include <algorithm>
#include <cmath>

#include "enemies/level_turn.h"
#include "enemies/tank_ai_controller.h"
#include "enemies/tank_idle.h"
#include "enemies/tank_proyectile_controller.h"
#include "enemies/tank_state_controller.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/math/mathf.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace game {

namespace {

// Takes null and gives null for a childless parent, so Start can nest two calls to reach a
// grandchild without checks between them.
engine::Transform* FirstChild(const engine::Transform* parent) {
    return parent && parent->childCount() > 0 ? parent->GetChild(0) : nullptr;
}

} // namespace

TESSERA_REFLECT(AttackController) {
    t.Field("fireRate", &AttackController::fireRate);
    t.Field("aiming", &AttackController::aiming);
    t.Field("damage", &AttackController::damage);
    t.Field("bulletSpeed", &AttackController::bulletSpeed);
    t.Field("fireRange", &AttackController::fireRange);
    t.Field("attackRange", &AttackController::attackRange);
    t.Field("shoot", &AttackController::shoot);
    t.Field("inaccuracyXYDegree", &AttackController::inaccuracyXYDegree);
    t.Field("inaccuracyZDegree", &AttackController::inaccuracyZDegree);
    t.Field("head", &AttackController::head);
    t.Field("proyectile", &AttackController::proyectile);
    t.Field("spawnPoint", &AttackController::spawnPoint);
    t.Field("barrelAnim", &AttackController::barrelAnim);
    t.Field("tankAnim", &AttackController::tankAnim);
    t.Field("fireParticle", &AttackController::fireParticle);
    t.Field("dustParticle", &AttackController::dustParticle);
    t.Field("turretSound", &AttackController::turretSound);
    t.Field("shootSound", &AttackController::shootSound);
    t.Field("Aiming", &AttackController::Aiming);
    t.Field("isLostTime", &AttackController::isLostTime);
    t.Field("GhostObject", &AttackController::GhostObject);
    t.Field("GhostObject2", &AttackController::GhostObject2);
    t.Field("lastPlayerPos", &AttackController::lastPlayerPos);
    t.Field("isPlayerLost", &AttackController::isPlayerLost);
    t.Field("timeSpeed", &AttackController::timeSpeed);
    t.Field("barrel", &AttackController::barrel);
    t.Field("playerHeightOffset", &AttackController::playerHeightOffset);
    t.Operation("StopTurretSound", &AttackController::StopTurretSound);
    t.Operation("SetLostFalse", &AttackController::SetLostFalse);
    // The string is the one FireProjectile starts and SetLostFalse stops the timer by, so all
    // three must change together.
    t.Routine("IsLostCount", &AttackController::IsLostCount);
    t.Routine("ReturnToIdle", &AttackController::ReturnToIdle);
}

void AttackController::Start() {
    stateController_ = GetComponent<TankStateController>();
    tankIdle_ = GetComponent<TankIdle>();
    const TankAIController* ai = GetComponent<TankAIController>();
    if (head) {
        engine::Transform* headTransform = head->transform();
        // An existing grandchild replaces the barrelAnim set on the object, even with null if it
        // has no Animator; without a grandchild the set value stays.
        if (engine::Transform* grandchild = FirstChild(FirstChild(headTransform))) {
            barrelAnim = grandchild->GetComponent<engine::Animator>();
        }
        if (engine::Transform* parent = headTransform->parent()) {
            tankAnim = parent->GetComponent<engine::Animator>();
        }
        turretSound = head->GetComponent<engine::AudioSource>();
    } else {
        engine::LogWarning("AttackController: no head; the turret cannot turn", name());
    }
    if (fireParticle) {
        fireParticle->SetActive(false);
    }
    if (dustParticle) {
        dustParticle->SetActive(false);
    }
    if (turretSound) {
        turretSound->SetClip(ai ? ai->Clip(TankAIController::kTurretSound) : nullptr);
        turretSound->SetLoop(true);
    }
    if (spawnPoint) {
        shootSound = spawnPoint->GetComponent<engine::AudioSource>();
    }
    if (shootSound) {
        shootSound->SetClip(ai ? ai->Clip(TankAIController::kShotSound) : nullptr);
        shootSound->SetLoop(false);
    }
}

// Restores by hand what the stopped routines can no longer restore: shoot normally comes back at
// the end of WaitAndShoot.
void AttackController::OnDisable() {
    shoot = true;
    isPlayerLost = false;
    fireControl = {};
    isLostTimer = {};
}

void AttackController::IsAiming(engine::GameObject& player) {
    if (spawnPoint) {
        const engine::Vector3 origin = spawnPoint->position();
        const engine::Vector3 right = spawnPoint->right();
        engine::RaycastHit hit;
        // The second ray is cast only if the first finds nothing, so hit describes the first side
        // that reports something.
        const bool blocked = engine::Physics::Raycast(origin, -right, hit, kSideRayLength) ||
                             engine::Physics::Raycast(origin, right, hit, kSideRayLength);
        // Something beside the muzzle while firing, other than a soldier of ours: swing back
        // rather than sweep the barrel through it.
        if (blocked && stateController_ && stateController_->myAIState == TankAIStates::_Firing &&
            hit.collider && !hit.collider->CompareTag("Enemy")) {
            if (tankIdle_) {
                tankIdle_->IsNotAiming();
            }
            // Leaves before Aiming is set and the sound starts, so a blocked turret only makes the
            // resting turn of TankIdle.
            return;
        }
    }

    Aiming = true;
    if (head) {
        engine::Transform* turret = head->transform();
        // The direction is measured from the barrel if there is one, but it is the head that
        // turns. With aiming at 2, a frame of 0.02 s gets a turn of 0.04 radians.
        const engine::Vector3 from = barrel ? barrel->position() : turret->position();
        TurnLevelToward(*turret, player.transform()->position() - from,
                        aiming * engine::Time::deltaTime());
    }
    // The clip loops, so Play is called only when it is silent, not on every aiming call.
    if (turretSound && !turretSound->isPlaying()) {
        turretSound->Play();
    }
}

float AttackController::BarrelPitch(float playerHeight, float heightOffset, float distance) {
    if (!(distance > 0)) {
        return 0;
    }
    // Height 83.3, offset 73.3 and distance 20 give 10 / 20 = 0.5, so 30 degrees. Height 63.3
    // gives -30, which the last clamp raises to -5. Clamping the ratio first keeps asin inside its
    // domain, where it would otherwise return NaN.
    const float ratio = std::clamp((playerHeight - heightOffset) / distance, -1.0f, 1.0f);
    const float degrees = std::asin(ratio) * engine::Mathf::Rad2Deg;
    return std::clamp(degrees, kMinPitch, kMaxPitch);
}

void AttackController::FireProjectile(engine::GameObject& player) {
    if (!GhostObject || !spawnPoint || !barrel) {
        if (!warnedNoMarkers_) {
            warnedNoMarkers_ = true;
            engine::LogWarning("AttackController: GhostObject, spawnPoint or barrel missing; the "
                               "turret holds fire",
                               name());
        }
        return;
    }
    const engine::Vector3 playerPosition = player.transform()->position();
    const float distance = engine::Vector3::Distance(transform()->position(), playerPosition);
    // Turns the scatter angle into an offset that grows with distance: 5 degrees at 100 units is
    // 0.0875 * 100, about 8.7 units along x, y or both.
    const float scatter = std::tan(inaccuracyXYDegree * engine::Mathf::Deg2Rad);

    // The player himself or one of the eight points around him at the scatter angle.
    const int a = engine::Random::Range(-1, 2);
    const int b = engine::Random::Range(-1, 2);
    GhostObject->SetPosition(playerPosition +
                             engine::Vector3(distance * scatter * a, distance * scatter * b, 0));
    // The marker has to be placed before the muzzle is turned toward it, or the muzzle would point
    // at the previous aim point.
    GhostObject->LookAt(*transform());
    spawnPoint->LookAt(*GhostObject);

    // The error is added after BarrelPitch has clamped, so the final pitch may pass a limit: 60
    // with an error of 2 becomes 62.
    const float pitch = BarrelPitch(playerPosition.y, playerHeightOffset, distance) +
                        engine::Random::Range(-inaccuracyZDegree, inaccuracyZDegree);
    engine::Vector3 barrelAngles = barrel->localEulerAngles();
    barrelAngles.x = -pitch;
    barrel->SetLocalEulerAngles(barrelAngles);

    engine::RaycastHit hit;
    // The ray follows the barrel's forward, whereas the shell will fly along the muzzle's. A ray
    // that hits nothing changes neither the shot nor the lost-player state.
    if (!engine::Physics::Raycast(spawnPoint->position(), barrel->forward(), hit, 2 * fireRange) ||
        !hit.collider) {
        return;
    }
    // Stored for a hit on any collider, so the position stays current while an obstacle hides the
    // player and the lost timer runs.
    lastPlayerPos = playerPosition;

    if (hit.collider->CompareTag("Player")) {
        engine::Log("Target looked...", name());
        StopTurretSound();
        if (shoot) {
            // Cleared before the routine starts, so further calls cannot fire until WaitAndShoot
            // sets it again.
            shoot = false;
            fireControl = StartRoutine(WaitAndShoot(fireRate, spawnPoint->forward()));
        }
        SetLostFalse();
        return;
    }
    // The flag stays true after the timer has run out, so no new one starts until the player is
    // seen, TankIdle ends the search or the turret is disabled.
    if (!isPlayerLost) {
        isPlayerLost = true;
        isLostTimer = StartRoutine("IsLostCount");
    }
}

void AttackController::StopTurretSound() {
    if (turretSound) {
        turretSound->Stop();
    }
}

void AttackController::SetLostFalse() {
    isPlayerLost = false;
    StopRoutine("IsLostCount");
    isLostTimer = {};
}

// Fires first and waits afterwards, so the first shot goes without delay and waitTime spaces the
// following ones. A missing shell template still costs the full pause.
engine::Routine AttackController::WaitAndShoot(float waitTime, engine::Vector3 /*dir*/) {
    if (shootSound) {
        shootSound->Play();
    }
    engine::Log("FiredBullet", name());

    if (proyectile && spawnPoint) {
        engine::GameObject* shell =
            engine::Instantiate(*proyectile, spawnPoint->position(), spawnPoint->rotation());
        engine::Rigidbody* body = shell ? shell->GetComponent<engine::Rigidbody>() : nullptr;
        proyectileController* controller =
            shell ? shell->GetComponent<proyectileController>() : nullptr;
        if (!body || !controller) {
            engine::LogWarning(
                "AttackController: the shell template lacks its Rigidbody or proyectileController",
                name());
        }
        if (body) {
            body->SetVelocity(spawnPoint->forward() * bulletSpeed);
        }
        if (controller) {
            // The shell carries its own copy of the damage, so a later change to the field affects
            // only new shells.
            controller->damage = damage;
        }
    } else {
        engine::LogWarning("AttackController: no shell template or muzzle; nothing leaves the gun",
                           name());
    }

    if (barrelAnim) {
        barrelAnim->SetTrigger("Fire");
    }
    if (tankAnim) {
        tankAnim->SetTrigger("Fire");
    }
    if (fireParticle) {
        fireParticle->SetActive(true);
    }
    if (dustParticle) {
        dustParticle->SetActive(true);
    }

    co_await engine::WaitForSeconds{waitTime};
    shoot = true;
    fireControl = {};
}

engine::Routine AttackController::IsLostCount() {
    // SetLostFalse stops the routine during this wait when the player is seen again, so the search
    // begins only after isLostTime seconds without a sighting.
    co_await engine::WaitForSeconds{isLostTime};
    if (stateController_) {
        stateController_->isSearching = true;
        stateController_->myAIState = TankAIStates::_Searching;
    }
    if (GhostObject2) {
        GhostObject2->SetPosition(lastPlayerPos);
    }
    isLostTimer = {};
}

// Resets the same two state fields as TankIdle's EndSearch, but leaves isPlayerLost as it is.
engine::Routine AttackController::ReturnToIdle() {
    co_await engine::WaitForSeconds{kReturnToIdleTime};
    if (stateController_) {
        stateController_->isSearching = false;
        stateController_->myAIState = TankAIStates::_Idle;
    }
}

} // namespace game
