#pragma once
// The tank's turret: swings toward the player, pitches the barrel by his elevation with a random
// error, scatters its aim around him and fires a physical shell at a fixed interval while the line
// of fire reaches him. A blocked line of fire starts the lost-player timer, after which the tank
// goes searching.

#include "engine/core/core.h"
#include "engine/math/vector3.h"

namespace engine {
class Animator;
class AudioSource;
} // namespace engine

namespace game {

class TankAIController;
class TankIdle;
class TankStateController;

class AttackController : public engine::Behaviour {
    TESSERA_TYPE(AttackController, engine::Behaviour)
public:
    float fireRate = 0;                   // s: pause after each shot before the next may go
    float aiming = 0;                     // radians per second: turret turning rate
    int damage = 0;                       // given to each shell
    float bulletSpeed = 100;              // units per second
    float fireRange = 0;                  // firing distance; the line-of-fire ray is twice as long
    float attackRange = 0;                // approach distance
    bool shoot = true;                    // a shot may go
    float inaccuracyXYDegree = 5;         // degrees: sideways and vertical scatter of the aim point
    float inaccuracyZDegree = 2;          // degrees: random error of the barrel pitch
    engine::Ref<engine::GameObject> head; // the turret
    engine::Ref<engine::GameObject> proyectile; // shell template (rigid body, proyectileController)
    engine::Ref<engine::Transform> spawnPoint;  // the muzzle: origin and direction of shells, rays
    engine::RoutineHandle fireControl;          // running shot routine; not reflected
    engine::Ref<engine::Animator> barrelAnim;   // first grandchild of head, at start
    engine::Ref<engine::Animator> tankAnim;     // head's parent, at start
    engine::Ref<engine::GameObject> fireParticle; // muzzle fire; made inactive at start
    engine::Ref<engine::GameObject> dustParticle; // muzzle dust; made inactive at start
    engine::Ref<engine::AudioSource> turretSound; // on head; the tank's audioFX[2], looping
    engine::Ref<engine::AudioSource> shootSound;  // on spawnPoint; audioFX[1], once
    bool Aiming = false;                          // set when the turret aims; nothing reads it
    float isLostTime = 10;                        // s of lost player before the search
    engine::Ref<engine::Transform> GhostObject;   // placed at the scattered aim point
    engine::Ref<engine::Transform> GhostObject2;  // placed at the last known player position
    engine::Vector3 lastPlayerPos;                // player position at the last line-of-fire hit
    bool isPlayerLost = false;                    // the lost-player timer runs
    engine::RoutineHandle isLostTimer;            // the running lost-player timer; not reflected
    float timeSpeed = 1;                          // nothing reads it
    engine::Ref<engine::Transform> barrel;        // the pitched part of the gun
    float playerHeightOffset = 73.3f; // subtracted from the player's height for the barrel pitch

    void Start() override;
    // A deactivation stops the shot and lost-player routines; without this a re-enabled turret
    // would wait for a shot or a timer that no longer runs, and never fire again.
    void OnDisable() override;

    // Side check, then the turret turn toward the player.
    void IsAiming(engine::GameObject& player);
    // Aim scatter, barrel pitch, line-of-fire test, then a shot or the lost-player timer.
    void FireProjectile(engine::GameObject& player);
    void StopTurretSound();
    // isPlayerLost = false and the routine "IsLostCount" stopped.
    void SetLostFalse();
    // The shot routine; dir is not used.
    engine::Routine WaitAndShoot(float waitTime, engine::Vector3 dir);
    // Started by name: the lost-player timer.
    engine::Routine IsLostCount();
    // No caller: after 3 s the tank stops searching and is idle.
    engine::Routine ReturnToIdle();
    float GetFireRange() const { return fireRange; }
    float GetAttackRange() const { return attackRange; }

    // The barrel pitch in degrees before the random error, from the player's height and the
    // distance: arcsine of (height - offset) / distance, clamped to [kMinPitch, kMaxPitch]. When
    // the height difference exceeds the distance the arcsine is taken of +-1 (straight up or
    // down, so the clamp's end); a zero distance gives 0.
    static float BarrelPitch(float playerHeight, float heightOffset, float distance);

    static constexpr float kSideRayLength = 2;
    static constexpr float kMinPitch = -5;        // degrees
    static constexpr float kMaxPitch = 60;        // degrees
    static constexpr float kReturnToIdleTime = 3; // s

private:
    engine::Ref<TankStateController> stateController_;
    engine::Ref<TankIdle> tankIdle_;
    bool warnedNoMarkers_ = false;
};

} // namespace game
