#pragma once
// The waypoint soldier: the older enemy soldier that walks with a character controller. It
// patrols a waypoint graph or stands watch, looks for the player every 0.75 s (crouching, lying
// prone, gunfire and earlier sightings change how far it sees), chases and circles him, fires
// through its NPCAttack ("Fire") when he is close and in front, and searches where it last saw
// him. The mine variant sends "Explode" instead of firing. Its health is CharacterDamage.
//
// Patrol and StandWatch advance once per physics step; AttackPlayer once per frame.

#include <set>
#include <string>

#include "engine/core/core.h"
#include "engine/math/vector3.h"

namespace engine {
class Animation;
class CharacterController;
} // namespace engine

namespace game {

class AutoWayPoint;
class FPSRigidBodyWalker;
class PlayerWeapons;
class Weapon;

class AI : public engine::Behaviour {
    TESSERA_TYPE(AI, engine::Behaviour)
public:
    engine::Ref<engine::GameObject> playerObj; // the main camera's CameraKick player, at enable
    engine::Ref<engine::GameObject> weaponObj; // nothing uses it
    engine::Ref<FPSRigidBodyWalker> FPSWalker; // the player's walker (stance, lean object)
    engine::Ref<PlayerWeapons> PlayerWeaponsComponent; // from the Locator
    engine::Ref<Weapon> WeaponBehaviorComponent; // the player's weapon at the last hearing test
    engine::Ref<engine::CharacterController> controller; // own, at enable
    engine::Ref<engine::Animation> animation;            // own or first in the children
    float randomSpawnChance = 1; // 0..1: chance that the soldier stays when enabled
    float runSpeed = 6;          // units per second
    float walkSpeed = 1;         // units per second
    float walkAnimSpeed = 1;     // playback speed of "moveForward"
    float runAnimSpeed = 1;      // playback speed of "runNoWeap"
    float shootAnimSpeed = 1;    // playback speed of "multiShot"
    float speedAmt = 1;          // current movement speed
    float pushPower = 5;         // speed given to bodies the soldier walks into
    float rotationSpeed = 5;     // turning rate, fraction per second
    bool targetPlayer = true;    // the soldier takes the player as target
    float shootRange = 15;       // maximum distance for firing
    // Sight distance; x 6 once a shot is heard, x 3 on every hit taken (CharacterDamage).
    float attackRange = 30;
    float listenRange = 30;                // hearing distance
    float shotDuration = 0;                // s, base of the random pause after a shot
    float attackRangeAmt = 30;             // effective sight distance of the latest test
    float sneakRangeMod = 0.4f;            // sight factor while the player crouches
    float shootAngle = 3;                  // degrees off target within which it fires
    float dontComeCloserRange = 5;         // within this distance the soldier only turns
    float delayShootTime = 0.35f;          // s of aiming before a shot
    float eyeHeight = 2;                   // sight ray origin above the soldier's position
    float pickNextWaypointDistance = 2;    // a waypoint this near counts as reached
    engine::Ref<engine::Transform> target; // set on the object, else the player at enable
    float lastSearchTime = 0;              // game time of the last patrol or watch sight test
    float targetDistance = 0;              // distance at the last sight test
    // The last ray reached the player's lean object rather than his body, or was blocked.
    bool pursueTarget = false;
    // Where the player was last seen, 0.25 below the seen point. Read by NPCAttack.
    engine::Vector3 lastVisiblePlayerPosition;
    float timeout = 3;        // s of search left
    bool heardPlayer = false; // never reset
    bool sawPlayer = false;   // never reset
    bool doPatrol = true;     // patrol, else stand watch
    bool patrolOnce = false;  // stop at the last waypoint instead of turning back
    bool walkOnPatrol = true; // patrol at walking speed, else running
    engine::Ref<AutoWayPoint> curWayPoint;
    engine::Ref<AutoWayPoint> firstWayPoint; // set on the object
    bool countBackwards = false;             // patrol direction along the waypoint numbers
    float Gravity = 8;                       // units per second of fall while not grounded
    bool Mine = false;                       // the mine variant
    bool Exploded = false;                   // the mine has gone off

    // Collaborators, clips, the spawn chance, then Patrol or StandWatch.
    void OnEnable() override;
    // Falls while not grounded.
    void FixedUpdate() override;
    // Pushes the loose bodies the soldier walks into.
    void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override;

    // Top-level routines, started by name.
    engine::Routine Patrol();
    engine::Routine StandWatch();
    // Sub-routines: AttackPlayer runs while the player is in sight or searched for; Shoot aims,
    // fires once (or explodes) and pauses.
    engine::Routine AttackPlayer();
    engine::Routine Shoot();
    // One search step toward `position`; lasts one frame.
    engine::Routine SearchPlayer(engine::Vector3 position);

    bool CanSeeTarget();
    // Turns toward `position` and walks at speedAmt; true once within 0.5 units (flat).
    bool MoveTowards(engine::Vector3 position);
    void RotateTowards(engine::Vector3 position);
    // Cross-fades to "run", "moveForward" or "idle" by speed.
    void SetSpeed(float speed);
    // The next waypoint of the patrol after `current`; `current` itself when none fits.
    AutoWayPoint* PickNextWaypoint(AutoWayPoint& current);
    void InitializeAnimations();

private:
    // The seen point of the player: his lean object when pursued, else the target.
    engine::Vector3 SeenPlayerPoint() const;
    // Turns toward the flat direction by `fraction` of the way, keeping only the yaw.
    void TurnTowards(const engine::Vector3& flatDirection, float fraction);
    bool Grounded() const;
    void Fall();
    // Cross-fades to a clip the animation has; a missing clip is logged once.
    void CrossFadeClip(const std::string& clip, float fade);
    bool HasClip(const std::string& clip);
    // The player's active weapon is listened to once he is within listenRange.
    void Listen();
    // playerObj (the main camera's CameraKick player), the weapon holder, the walker and, for
    // a soldier that takes the player as target and has none, the target.
    void FindPlayer();

    std::set<std::string> missingClips_; // clips already reported missing
    bool reportedNoPlayer_ = false;      // the missing player has been logged
    bool reportedNoWeapon_ = false;      // the player's missing weapon has been logged
};

} // namespace game
