/*
 * Aims and fires the helicopter's turret. IsInSight and AimToPlayer answer by ray whether the
 * player can be seen or hit, and AimToPlayer also pitches the gun toward him. Shoot fires near the
 * player's position with some scatter, while Shoot2 fires with the gun at a preset pitch. Both end
 * in FireFromMuzzle, which takes a bullet from the pool and launches it from the muzzle's position
 * and rotation. The two ray tests share the member hit, so it holds the result of the latest one.
 */
#include "enemies/flying_object_attack.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "enemies/bullet_pooling.h"
#include "enemies/flying_object_animations.h"
#include "enemies/helicopter_sight.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"

namespace game {

namespace {
// The helicopter's tuning was made with this rounding of pi; keep it for the pitch and scatter.
constexpr float kPi = 3.1415927f;
} // namespace

TESSERA_REFLECT(FlyingObjectAttack) {
    using A = FlyingObjectAttack;
    t.Field("listenerRange", &A::listenerRange);
    t.Field("attackRange", &A::attackRange);
    t.Field("rangeToSearch", &A::rangeToSearch);
    t.Field("turrenGunTransform", &A::turrenGunTransform);
    t.Field("bulletInstantiationTransform", &A::bulletInstantiationTransform);
    t.Field("heightOffset", &A::heightOffset);
    t.Field("layerMask", &A::layerMask);
    t.Field("minmumTurretRotation", &A::minmumTurretRotation);
    t.Field("maximumTurretRotation", &A::maximumTurretRotation);
    t.Field("numberOfBulletsPerFire", &A::numberOfBulletsPerFire);
    t.Field("fireRate", &A::fireRate);
    t.Field("bulletRate", &A::bulletRate);
    t.Field("inaccuracyDegree", &A::inaccuracyDegree);
    t.Field("ghostObject", &A::ghostObject);
    t.Field("numberOfBulletsPerFireForEight", &A::numberOfBulletsPerFireForEight);
    t.Field("fireRateForEight", &A::fireRateForEight);
    t.Field("bulletRateForEight", &A::bulletRateForEight);
    t.Field("turretAngles", &A::turretAngles);
    t.Field("flyingObjectAnimations", &A::flyingObjectAnimations);
    t.Field("frontTiltDegrees", &A::frontTiltDegrees);
    t.Field("bulletPooling", &A::bulletPooling);
    t.Field("startAiming", &A::startAiming);
    t.Field("startShooting", &A::startShooting);
    t.Operation("Shoot2", &A::Shoot2);
}

void FlyingObjectAttack::Start() {
    flyingObjectAnimations = GetComponent<FlyingObjectAnimations>();
    bulletPooling = GetComponent<BulletPooling>();
    if (!turrenGunTransform) {
        engine::LogWarning("FlyingObjectAttack: no turrenGunTransform; the turret never sees the "
                           "player",
                           name());
    }
    if (!bulletPooling) {
        engine::LogWarning("FlyingObjectAttack: no BulletPooling; the turret cannot fire", name());
    }
}

bool FlyingObjectAttack::IsInSight(const engine::Vector3& playerPosition) {
    if (!turrenGunTransform) {
        return false;
    }
    return CastHelicopterSightRay(*turrenGunTransform, playerPosition, listenerRange, layerMask,
                                  hit) == HelicopterSight::Seen;
}

// Returns true when the first thing the ray meets on layerMask within attackRange is tagged
// Player, so an obstacle on those layers blocks the shot. The gun is pitched even when the answer
// is false.
bool FlyingObjectAttack::AimToPlayer(const engine::Vector3& playerPosition) {
    if (flyingObjectAnimations) {
        frontTiltDegrees = flyingObjectAnimations->frontTiltDegrees;
    }
    if (!turrenGunTransform) {
        return false;
    }
    const engine::Vector3 helicopter = transform()->position();
    const float distance = engine::Vector3::Distance(helicopter, playerPosition);
    // On top of the player there is no slope to pitch to; the gun keeps its pitch.
    if (distance > 0) {
        // A lower player gives a positive angle. With the helicopter 20 units above the aimed
        // height and a distance of 40, atan(0.5) is about 26.6 degrees; a front tilt of 10 leaves
        // 16.6, which the clamp then holds within the turret's limits. The minimum must not exceed
        // the maximum, or std::clamp is undefined.
        const float angle =
            std::atan((helicopter.y - (playerPosition.y + heightOffset)) / distance) * 180.0f /
                kPi -
            frontTiltDegrees;
        const float pitch = std::clamp(angle, minmumTurretRotation, maximumTurretRotation);
        // Yaw and roll are written back from the quaternion's y and z as if they were degrees;
        // for a gun that only pitches they stay within a degree of zero.
        const engine::Quaternion local = turrenGunTransform->localRotation();
        turrenGunTransform->SetLocalEulerAngles({pitch, local.y, local.z});
    }
    const engine::Vector3 gun = turrenGunTransform->position();
    if (!engine::Physics::Raycast(gun, playerPosition - gun, hit, attackRange, layerMask)) {
        return false;
    }
    if (!hit.collider) {
        return false;
    }
    engine::Log("RAYCAST TAG: " + std::string(hit.collider->tag()), name());
    return hit.collider->CompareTag("Player");
}

void FlyingObjectAttack::Shoot(const engine::Vector3& playerPosition) {
    if (!ghostObject || !bulletInstantiationTransform) {
        return;
    }
    const engine::Vector3 helicopter = transform()->position();
    // The scatter grows with distance, so the angular error stays the same. At 50 units and 2
    // degrees, r is about 1.75; with i = 1 and j = 0 the ghost stands 1.75 units from the player
    // along x. With both at 0 it is exactly on him.
    const float r = engine::Vector3::Distance(helicopter, playerPosition) *
                    std::tan(inaccuracyDegree * kPi / 180.0f);
    const int i = engine::Random::Range(-1, 2);
    const int j = engine::Random::Range(-1, 2);
    ghostObject->SetPosition({playerPosition.x + r * static_cast<float>(i),
                              playerPosition.y + r * static_cast<float>(j), playerPosition.z});
    ghostObject->LookAt(helicopter);
    // The ghost must already be in place, since the muzzle takes its direction from it and the
    // bullet takes its rotation from the muzzle.
    bulletInstantiationTransform->LookAt(ghostObject->position());
    FireFromMuzzle();
}

void FlyingObjectAttack::Shoot2() {
    if (turrenGunTransform) {
        const engine::Quaternion world = turrenGunTransform->rotation();
        turrenGunTransform->SetLocalEulerAngles({turretAngles, world.y, world.z});
    }
    // The muzzle is not turned toward anyone here: the bullet leaves along whatever rotation the
    // muzzle has at this moment.
    FireFromMuzzle();
}

void FlyingObjectAttack::FireFromMuzzle() {
    if (!bulletPooling || !bulletInstantiationTransform) {
        return;
    }
    engine::GameObject* bullet = bulletPooling->GetBullet();
    if (!bullet) {
        return; // the pool is exhausted: this shot is skipped
    }
    // The bullet is placed before it is activated, so that it becomes active at the muzzle and not
    // where it was last left.
    bullet->transform()->SetPosition(bulletInstantiationTransform->position());
    bullet->transform()->SetRotation(bulletInstantiationTransform->rotation());
    bullet->SetActive(true);
}

} // namespace game
