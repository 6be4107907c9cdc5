/*
 * Faces the helicopter toward the player, pitches the gun and fires timed bursts while attacking
 * mode is on. Update turns the body and casts the sight ray each frame, while the StartShooting
 * routine starts a Shots burst at a fixed period, independently of that ray. Losing sight starts a
 * countdown in ChangeToSearchMode, which moves the states controller to SEARCHING unless the
 * player is seen again first. RotateTurretAndShoot just pitches the gun; bullets come from Shoot,
 * which makes its own check along the line of fire.
 */
#include "enemies/helicopter_attack.h"

#include <algorithm>
#include <cmath>

#include "enemies/bullet_pooling.h"
#include "enemies/helicopter_animations.h"
#include "enemies/helicopter_chase.h"
#include "enemies/helicopter_movement.h"
#include "enemies/helicopter_sight.h"
#include "enemies/helicopter_sound_manager.h"
#include "enemies/helicopter_states_controller.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"

namespace game {

namespace {
// The helicopter's tuning was made with this rounding of pi; keep it for the aim and the pitch.
constexpr float kPi = 3.1415927f;
} // namespace

TESSERA_REFLECT(HelicopterAttack) {
    using A = HelicopterAttack;
    t.Field("layerMask", &A::layerMask);
    t.Field("turretPointTransform", &A::turretPointTransform);
    t.Field("turretGunTransform", &A::turretGunTransform);
    t.Field("minimumTurretRotation", &A::minimumTurretRotation);
    t.Field("maximumTurretRotation", &A::maximumTurretRotation);
    t.Field("heightOffset", &A::heightOffset);
    t.Field("bulletInstantiationTransform", &A::bulletInstantiationTransform);
    t.Field("ghostObject", &A::ghostObject);
    t.Field("inaccuracyDegree", &A::inaccuracyDegree);
    t.Field("rateBetweenBullets", &A::rateBetweenBullets);
    t.Field("rateBetweenShots", &A::rateBetweenShots);
    t.Field("numberOfBulletsPerShot", &A::numberOfBulletsPerShot);
    t.Field("secondsToStartSearching", &A::secondsToStartSearching);
    t.Field("helicopterStates", &A::helicopterStates);
    t.Field("helicopterMovement", &A::helicopterMovement);
    t.Field("helicopterChase", &A::helicopterChase);
    t.Field("helicopterAnimations", &A::helicopterAnimations);
    t.Field("helicopterSoundManager", &A::helicopterSoundManager);
    t.Field("bulletPooling", &A::bulletPooling);
    t.Field("playerTransform", &A::playerTransform);
    t.Field("attackDistance", &A::attackDistance);
    t.Field("checkForPlayerInSight", &A::checkForPlayerInSight);
    t.Field("waitStarted", &A::waitStarted);
    t.Field("playerInSight", &A::playerInSight);
    t.Operation("StartAttackingMode", &A::StartAttackingMode);
    t.Operation("StopAttackingMode", &A::StopAttackingMode);
    t.Operation("RotateTowardsPlayer", &A::RotateTowardsPlayer);
    t.Operation("RotateTurretAndShoot", &A::RotateTurretAndShoot);
    t.Operation("Shoot", &A::Shoot);
    t.Operation("SetUpHelicopterAttack", &A::SetUpHelicopterAttack);
    t.Routine("ChangeToSearchMode", &A::ChangeToSearchMode);
    t.Routine("StartShooting", &A::StartShooting);
    t.Routine("Shots", &A::Shots);
}

void HelicopterAttack::Start() {
    helicopterStates = GetComponent<HelicopterStatesController>();
    helicopterMovement = GetComponent<HelicopterMovement>();
    helicopterChase = GetComponent<HelicopterChase>();
    helicopterAnimations = GetComponent<HelicopterAnimations>();
    helicopterSoundManager = GetComponent<HelicopterSoundManager>();
    bulletPooling = GetComponent<BulletPooling>();
    if (helicopterChase) {
        playerTransform = helicopterChase->playerTransform;
    }
    // The rays reach the chase distance, not the attack circle: the gun keeps seeing a player
    // who backs out of the circle until the state choice moves on.
    if (helicopterStates) {
        attackDistance = helicopterStates->chaseDistance;
    }
}

void HelicopterAttack::Update() {
    if (!checkForPlayerInSight) {
        return;
    }
    if (helicopterChase) {
        // Read again each frame, so a target changed in the chase component is followed.
        playerTransform = helicopterChase->playerTransform;
    }
    RotateTowardsPlayer();
    PlayerIsInSight();
}

void HelicopterAttack::StartAttackingMode() {
    checkForPlayerInSight = true;
    if (helicopterMovement) {
        helicopterMovement->GoDownToAttack();
    }
    if (helicopterAnimations) {
        helicopterAnimations->StartFrontTilt();
    }
    // The first burst starts without waiting for rateBetweenShots.
    StartRoutine("StartShooting");
}

void HelicopterAttack::StopAttackingMode() {
    checkForPlayerInSight = false;
    if (helicopterMovement) {
        helicopterMovement->GoUpAgain();
    }
    if (helicopterAnimations) {
        helicopterAnimations->StopTilts();
    }
    // StartShooting loops without end, and Shots is a routine of its own that would finish its
    // burst if the loop alone were stopped.
    StopRoutine("StartShooting");
    StopRoutine("Shots");
}

// Updates and returns playerInSight. With a missing transform, or a ray result that is neither
// Seen nor Blocked, the last answer stands and the countdown is left alone.
bool HelicopterAttack::PlayerIsInSight() {
    if (!turretPointTransform || !playerTransform) {
        return playerInSight;
    }
    const HelicopterSight sight = CastHelicopterSightRay(
        *turretPointTransform, playerTransform->position(), attackDistance, layerMask, hit);
    if (sight == HelicopterSight::Seen) {
        playerInSight = true;
        // waitStarted goes up on a sighting and down when the countdown starts, so the stop here
        // and the start below happen once per change of sight, not on every frame.
        if (!waitStarted) {
            waitStarted = true;
            StopRoutine("ChangeToSearchMode");
        }
        RotateTurretAndShoot();
    } else if (sight == HelicopterSight::Blocked) {
        playerInSight = false;
        if (waitStarted) {
            waitStarted = false;
            StartRoutine("ChangeToSearchMode");
        }
    }
    return playerInSight;
}

void HelicopterAttack::RotateTowardsPlayer() {
    if (!playerTransform) {
        return;
    }
    engine::Vector3 direction = playerTransform->position() - transform()->position();
    // With the height removed, the body turns toward the player without pitching down at it.
    direction.y = 0;
    if (direction.sqrMagnitude() == 0) {
        return; // straight overhead: no horizontal direction to face
    }
    const engine::Quaternion target = engine::Quaternion::LookRotation(direction);
    // Each frame closes a share of the remaining turn equal to 10 times the frame time: a fifth at
    // 0.02 s, so the turn starts fast and eases in.
    transform()->SetRotation(engine::Quaternion::Slerp(transform()->rotation(), target,
                                                       10.0f * engine::Time::deltaTime()));
}

void HelicopterAttack::RotateTurretAndShoot() {
    if (!turretGunTransform || !playerTransform) {
        return;
    }
    const engine::Vector3 helicopter = transform()->position();
    const engine::Vector3 player = playerTransform->position();
    const float distance = engine::Vector3::Distance(helicopter, player);
    if (distance == 0) {
        return; // no direction to pitch toward
    }
    // Height difference over straight-line distance: 10 above at a distance of 20 with
    // heightOffset 0 gives atan(0.5), about 26.6 degrees. The angle is positive when the
    // helicopter is the higher one.
    const float angle =
        std::atan((helicopter.y - (player.y + heightOffset)) / distance) * 180.0f / kPi;
    // With the preset bounds 5 and 30, 26.6 passes unchanged, while a player level with the
    // helicopter gives 0 and is raised to 5. std::clamp requires that the minimum does not exceed
    // the maximum.
    const float pitch = std::clamp(angle, minimumTurretRotation, maximumTurretRotation);
    // The gun's yaw and roll are written back from its quaternion's y and z as if they were
    // degrees; for a gun that only pitches they stay within a degree of zero.
    const engine::Quaternion local = turretGunTransform->localRotation();
    turretGunTransform->SetLocalEulerAngles({pitch, local.y, local.z});
}

void HelicopterAttack::Shoot() {
    if (!playerTransform || !ghostObject || !bulletInstantiationTransform) {
        return;
    }
    const engine::Vector3 helicopter = transform()->position();
    const engine::Vector3 player = playerTransform->position();
    // The reach of the scatter at the player's distance: 50 away with 2 degrees gives 50 x tan 2,
    // about 1.75. At 0 degrees r is 0 and the shot aims at the player's position itself.
    const float r =
        engine::Vector3::Distance(helicopter, player) * std::tan(inaccuracyDegree * kPi / 180.0f);
    const int i = engine::Random::Range(-1, 2);
    const int j = engine::Random::Range(-1, 2);
    // i and j shift the marker along world x and y by whole multiples of r; z stays the player's.
    ghostObject->SetPosition(
        {player.x + r * static_cast<float>(i), player.y + r * static_cast<float>(j), player.z});
    ghostObject->LookAt(helicopter);
    // The marker has to be in place first, since the muzzle takes its direction from it and the
    // bullet later copies the muzzle's rotation.
    bulletInstantiationTransform->LookAt(ghostObject->position());

    const engine::Vector3 muzzle = bulletInstantiationTransform->position();
    engine::RaycastHit aim;
    // A bullet leaves only if this line meets the player's collider first. A scattered line that
    // passes by, or one blocked by something on layerMask, fires nothing and takes no bullet from
    // the pool.
    if (!engine::Physics::Raycast(muzzle, ghostObject->position() - muzzle, aim, attackDistance,
                                  layerMask)) {
        return;
    }
    if (!aim.collider || !aim.collider->CompareTag("Player")) {
        return;
    }
    if (!bulletPooling) {
        return;
    }
    engine::GameObject* bullet = bulletPooling->GetBullet();
    if (!bullet) {
        return; // the pool is exhausted: this shot is skipped
    }
    // The pose is set before activation, so whatever runs on activation finds the bullet already
    // at the muzzle.
    bullet->transform()->SetPosition(muzzle);
    bullet->transform()->SetRotation(bulletInstantiationTransform->rotation());
    bullet->SetActive(true);
}

void HelicopterAttack::SetUpHelicopterAttack() {
    heightOffset = 0;
    minimumTurretRotation = 5;
    maximumTurretRotation = 30;
    // When the name is not found, a ghostObject assigned earlier is kept.
    if (engine::GameObject* ghost = engine::GameObject::Find("GhostObject")) {
        ghostObject = ghost->transform();
    } else {
        engine::LogWarning("HelicopterAttack: no \"GhostObject\"; the gun cannot aim", name());
    }
    secondsToStartSearching = 5;
    inaccuracyDegree = 0;
    rateBetweenBullets = 0.2f;
    // Measured from the start of one burst to the start of the next: 10 bullets at 0.2 s take 2 s,
    // which leaves 3 s of quiet in each 5.
    rateBetweenShots = 5;
    numberOfBulletsPerShot = 10;
}

engine::Routine HelicopterAttack::ChangeToSearchMode() {
    co_await engine::WaitForSeconds{secondsToStartSearching};
    // A sighting during the wait stops this routine, so the change comes after a full wait without
    // one.
    if (helicopterStates) {
        helicopterStates->currentState = HelicopterState::SEARCHING;
    }
}

engine::Routine HelicopterAttack::StartShooting() {
    for (;;) {
        // Cuts a burst that outlasts the period, so two never overlap: 30 bullets at 0.2 s would
        // need 6 s and are stopped at 5.
        StopRoutine("Shots");
        StartRoutine("Shots");
        co_await engine::WaitForSeconds{rateBetweenShots};
    }
}

engine::Routine HelicopterAttack::Shots() {
    // The first shot is tried at once, and a limit of 0 or less fires none. A Shoot that releases
    // no bullet still uses its turn, so the burst keeps its length.
    for (int count = 0; static_cast<float>(count) < numberOfBulletsPerShot; ++count) {
        Shoot();
        co_await engine::WaitForSeconds{rateBetweenBullets};
    }
}

} // namespace game
