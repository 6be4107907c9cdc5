#pragma once
// The NPC helicopter's gun attack: it comes down to attack height, tips its nose, turns itself
// and pitches its gun toward the player, and fires bursts of pooled bullets, each shot only when
// the aim ray reaches the player. Losing sight of the player for secondsToStartSearching sends
// the helicopter searching.

#include "engine/core/core.h"
#include "engine/physics/physics.h"

namespace game {

class BulletPooling;
class HelicopterAnimations;
class HelicopterChase;
class HelicopterMovement;
class HelicopterSoundManager;
class HelicopterStatesController;

class HelicopterAttack : public engine::Behaviour {
    TESSERA_TYPE(HelicopterAttack, engine::Behaviour)
public:
    int layerMask = 0; // layer bits the sight and aim rays can hit
    // Origin of the sight ray, turned to face the player every frame of the attack.
    engine::Ref<engine::Transform> turretPointTransform;
    engine::Ref<engine::Transform> turretGunTransform; // the gun, pitched toward the player
    float minimumTurretRotation = 0;                   // preset 5; degrees
    float maximumTurretRotation = 0;                   // preset 30; degrees
    float heightOffset = 0; // preset 0; added to the player's height for the pitch
    engine::Ref<engine::Transform> bulletInstantiationTransform; // the muzzle
    engine::Ref<engine::Transform> ghostObject; // aim-point marker (preset: "GhostObject")
    float inaccuracyDegree = 0;                 // preset 0; half-angle of the aim scatter, degrees
    float rateBetweenBullets = 0;               // preset 0.2; s between the shots of a burst
    float rateBetweenShots = 0;                 // preset 5; s between burst starts
    float numberOfBulletsPerShot = 0;           // preset 10; shots per burst (a count)
    float secondsToStartSearching = 0;          // preset 5; s without sight before searching
    engine::Ref<HelicopterStatesController> helicopterStates;
    engine::Ref<HelicopterMovement> helicopterMovement;
    engine::Ref<HelicopterChase> helicopterChase;
    engine::Ref<HelicopterAnimations> helicopterAnimations;
    engine::Ref<HelicopterSoundManager> helicopterSoundManager;
    engine::Ref<BulletPooling> bulletPooling;
    engine::Ref<engine::Transform> playerTransform; // from the chase, every frame of the attack
    engine::RaycastHit hit;                         // last sight-ray hit; run-time only
    float attackDistance = 0; // the controller's chaseDistance, copied at start: ray length
    bool checkForPlayerInSight = false; // gun attack under way
    bool waitStarted = false;           // set when the player is seen, cleared when lost
    bool playerInSight = false;         // result of the last sight ray that hit something

    bool PlayerInSight() const { return playerInSight; }

    void Start() override;
    void Update() override;

    // Called by the state controller.
    void StartAttackingMode();
    // Also starts the climb back to cruising height, every time it runs.
    void StopAttackingMode();
    // Sight ray from the turret point; on the player aims the gun. Returns playerInSight.
    bool PlayerIsInSight();
    // Slerps the helicopter's yaw toward the player by 10 x frame time.
    void RotateTowardsPlayer();
    // Pitches the gun toward the player within the turret bounds.
    void RotateTurretAndShoot();
    // One shot: aim point, aim ray, and a pooled bullet when the ray reaches the player.
    void Shoot();
    const engine::Ref<engine::Transform>& GetTurretPointTransform() const {
        return turretPointTransform;
    }
    // Designer preset.
    void SetUpHelicopterAttack();

    engine::Routine ChangeToSearchMode();
    engine::Routine StartShooting();
    engine::Routine Shots();
};

} // namespace game
