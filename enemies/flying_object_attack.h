#pragma once
// The flying helicopter's turret: the sight ray, the gun's pitch, aimed shots for the gun attack
// and straight shots for the figure-eight, all from the helicopter's own bullet pool.

#include "engine/core/core.h"
#include "engine/math/vector3.h"
#include "engine/physics/physics.h"

namespace game {

class BulletPooling;
class FlyingObjectAnimations;

class FlyingObjectAttack : public engine::Behaviour {
    TESSERA_TYPE(FlyingObjectAttack, engine::Behaviour)
public:
    float listenerRange = 0;                           // outer radius; also the sight ray length
    float attackRange = 0;                             // attack radius; also the aim ray length
    float rangeToSearch = 0;                           // horizontal radius counted as overhead
    engine::Ref<engine::Transform> turrenGunTransform; // the gun; origin of sight and aim rays
    engine::Ref<engine::Transform> bulletInstantiationTransform; // muzzle
    float heightOffset = 0;         // added to the player's height for the pitch
    int layerMask = 0;              // layers the rays can hit
    float minmumTurretRotation = 0; // pitch bounds, degrees
    float maximumTurretRotation = 0;
    // Gun bursts: shot count, pause after a burst (s), interval between shots (s).
    float numberOfBulletsPerFire = 0;
    float fireRate = 0;
    float bulletRate = 0;
    float inaccuracyDegree = 0;                 // aim scatter of gun shots, degrees
    engine::Ref<engine::Transform> ghostObject; // aim marker
    // The same for the figure-eight bursts.
    float numberOfBulletsPerFireForEight = 0;
    float fireRateForEight = 0;
    float bulletRateForEight = 0;
    float turretAngles = 0; // fixed gun pitch of figure-eight shots, degrees
    engine::RaycastHit hit; // last hit; run-time only
    engine::Ref<FlyingObjectAnimations> flyingObjectAnimations; // sibling, fetched at start
    float frontTiltDegrees = 0;               // the animations' front tilt, refreshed on every aim
    engine::Ref<BulletPooling> bulletPooling; // own, fetched at start
    bool startAiming = false;                 // no behaviour uses these
    bool startShooting = false;

    void Start() override;

    float GetListenerRange() const { return listenerRange; }
    float GetAttackRange() const { return attackRange; }
    float GetRangeToSearch() const { return rangeToSearch; }
    float GetNumberOfBulletsPerFire() const { return numberOfBulletsPerFire; }
    float GetFireRate() const { return fireRate; }
    float GetBulletRate() const { return bulletRate; }
    float GetNumberOfBulletsPerFireEight() const { return numberOfBulletsPerFireForEight; }
    float GetFireRateForEight() const { return fireRateForEight; }
    float GetBulletRateForEight() const { return bulletRateForEight; }

    // Swings the gun toward the player and casts the sight ray; true on a "Player" hit.
    bool IsInSight(const engine::Vector3& playerPosition);
    // Pitches the gun toward the player and casts the aim ray; true on a "Player" hit.
    bool AimToPlayer(const engine::Vector3& playerPosition);
    // One aimed, scattered gun shot.
    void Shoot(const engine::Vector3& playerPosition);
    // One straight shot at the fixed figure-eight pitch.
    void Shoot2();

private:
    void FireFromMuzzle();
};

} // namespace game
