#pragma once
// The player's body: a rigid body with a capsule, walked by two components on the player object.
// Movement (core/movement.h) writes the horizontal velocity at a target speed; the walker owns
// that speed and everything else about the body:
//
//   every frame    forward probe, crouch/prone/stand-up with headroom tests, jump and landing
//                  animation, the `moving` flag
//   physics step   stamina to the HUD, movement input and its smoothing, step-up, sprint and
//                  stamina, target speed, stance heights, lean, landing and fall damage, climbing
//                  and swimming vertical speed, drowning, ground and slope probes, yaw from the
//                  camera, the velocity correction and the extra gravity
//   contacts       riding moving platforms (layer 15) and the steep-contact test
//
// Its public state (`grounded`, `moving`, `crouched`, `prone`, `jumping`, `climbing`,
// `swimming`, `inWater` and the rest below) is read by the player, the camera rig, the weapons,
// the pickups, the tutorial and the trigger components; the water zone, the ladders and the edge
// climb triggers write into it. Keep every name.
//
// It shows its stamina on the UI root (UIManager) and reads the touch interface's direction
// buttons (UIInputManager) and the speed power-up.

#include "core/forward_collision.h"
#include "core/movement.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/core.h"
#include "engine/math/vector3.h"
#include "engine/physics/physics.h"

namespace engine {
class NavMeshAgent;
} // namespace engine

namespace game {

class FPSPlayer;
class Footsteps;
class InputControl;
class SmoothMouseLook;
class UIManager;
class Weapon;
class WorldRecenter;

// How the sprint input works: held, toggled by a tap, or both (a tap latches, a hold lasts while
// held). FPSRigidBodyWalker::sprintType.
TESSERA_ENUM(WalkerSprintType, int, hold = 0, toggle = 1, both = 2)

// Component on the player object ("FPS Player"); registers in the Locator when created.
class FPSRigidBodyWalker : public engine::Behaviour {
    TESSERA_TYPE(FPSRigidBodyWalker, engine::Behaviour)
public:
    using sprintType = WalkerSprintType;

    // --- Collaborators. Fetched when it starts unless noted; CameraObj, mainObj and leanObj are
    // scene references. ---
    engine::Ref<UIManager> managerUI;             // from the Locator
    engine::Ref<engine::CapsuleCollider> capsule; // the body's capsule, on this object
    engine::Ref<engine::CapsuleCollider> leanCol; // the capsule on leanObj
    engine::Ref<engine::Transform> myTransform;
    engine::Ref<engine::Transform> mainCamTransform;
    engine::Ref<engine::GameObject> CameraObj;             // carries the camera look
    engine::Ref<SmoothMouseLook> SmoothMouseLookComponent; // on CameraObj
    engine::Ref<FPSPlayer> player;
    engine::Ref<InputControl> InputComponent;
    engine::Ref<Footsteps> FootstepsComponent;
    engine::Ref<WorldRecenter> WorldRecenterComponent;
    engine::Ref<Movement> movement;
    engine::Ref<Weapon> WeaponBehaviorComponent; // the active weapon, refreshed every physics step
    engine::Ref<engine::NavMeshAgent> agent;     // optional; kept at the player's position
    // The player's usual parent; the body returns under it when it leaves a moving platform
    // (unless WorldRecenter.removePrefabRoot puts it at the scene root).
    engine::Ref<engine::GameObject> mainObj;
    engine::Ref<engine::GameObject> leanObj; // carries the lean collider
    ForwardCollision forwardCollision;       // scene values; updated every frame

    // --- Speeds, in units per second ---
    float walkSpeed = 4;
    float m_SlowWalkSpeed = 2; // used only when the interface reports no fast walk
    float sprintSpeed = 9;
    float swimSpeed = 4;
    float InputLerpSpeed = 3; // rate per second at which the smoothed input follows the raw one
    float stairHeight = 1;    // lift of one step-up

    // --- Sprint and stamina ---
    sprintType sprintMode = sprintType::both;
    // Stamina applies. Rewritten every frame: true exactly while no speed power-up is active.
    bool limitedSprint = true;
    // true: depleted stamina refills completely once sprintRegenTime has passed since the sprint
    // stopped, partial stamina at 0.25 per second; false: 1 per second, no pause.
    bool sprintRegenWait = true;
    float sprintRegenTime = 6;    // seconds; set to 6 when it starts
    float staminaForSprint = 5;   // capacity; sprinting uses 2 per second
    bool catchBreathSound = true; // the catch-breath state may be set when stamina runs out

    // --- Stances, climbing and water ---
    bool allowProne = true;
    bool allowLeaning = true;
    float jumpSpeed = 3;  // jump height parameter; scaled for playerHeightMod when it starts
    float climbSpeed = 4; // units per second on a ladder
    bool lowerGunForClimb = true;  // hide the weapon while climbing
    bool lowerGunForSwim = true;   // hide the weapon while holding breath
    bool lowerGunForHold = true;   // hide the weapon while holding an object
    float holdBreathDuration = 15; // seconds under water before drowning damage
    float drownDamage = 7;         // per drowning hit, every 1.75 s
    // Camera heights above the position per stance; standing and crouching are derived from the
    // capsule when it starts (the defaults are those of the default capsule).
    float standingCamHeight = 0.924f;
    float crouchingCamHeight = 0.462f;
    float proneCamHeight = -0.3f;
    float playerHeightMod = 0;           // added to the capsule height of 2
    float crouchHeightPercentage = 0.5f; // crouching heights over standing ones
    int gravity = 15;                    // extra downward acceleration, units per second squared
    int slopeLimit = 50;                 // degrees; steeper ground slides and cannot be jumped from
    float fallDamageThreshold = 5.5f;    // a longer drop hurts
    float fallDamageMultiplier = 2;      // damage per unit dropped; 0 turns fall damage off
    float antiBunnyHopFactor = 0.35f;    // seconds after landing before the next jump
    float midPos = 0.9f;                 // target camera height of the current stance
    int clipMask = 0;                    // layers the ground, slope, lean and headroom probes hit

    // --- Input, read by the player, the camera rig and the weapons ---
    float inputX = 0; // raw strafe input, -1..1
    float inputY = 0; // raw forward input, -1..1
    float inputXSmoothed = 0;
    float inputYSmoothed = 0;
    engine::Vector3 velocity; // rigid-body velocity read at the start of the last physics step

    // --- State ---
    bool grounded = false; // on the ground, climbing or swimming
    bool sprintActive = false;
    bool canRun = false;       // running this physics step
    bool cancelSprint = false; // sprint refused (firing, zooming, ...) this step
    float sprintStopTime = 0;  // game time the last run stopped
    bool zoomSpeed = false;    // aiming; written by the sights
    bool crouched = false;
    bool prone = false;
    bool proneMove = false; // moving while prone
    bool moving = false;    // |inputY| > 0.15 or |inputX| > 0.15
    bool jumping = false;
    bool climbing = false;      // written by Ladder and EdgeClimbTrigger
    bool swimming = false;      // top of the player within 0.6 of the water surface; WaterZone
    bool inWater = false;       // inside a water zone; WaterZone
    bool belowWater = false;    // within 0.5 of the surface; WaterZone
    bool holdingBreath = false; // camera under the surface; WaterZone
    bool drowning = false;      // under water for 2/3 of holdBreathDuration
    bool canWaterJump = true;   // the jump input was released at the surface
    bool holdingObject = false; // dragging a rigid body; written by the drag component
    bool hideWeapon = false;    // weapon lowered for climbing, holding breath or holding
    float leanAmt = 0;          // lean target: -leanDistance (left), 0, +leanDistance (right)
    float leanPos = 0;          // smoothed lean, follows leanAmt over 0.1 s
    float fallingDistance = 0;  // height fallen since leaving the ground
    float landStartTime = 0;    // game time of the last landing or stand-up; jumps wait on it

    // --- Stance, jump, fall, water and platform bookkeeping ---
    bool crouchState = false;  // edge latch: the crouch press has been handled
    bool proneState = false;   // edge latch: the prone press has been handled
    bool crouchRisen = false;  // camera rose above 0.95 of crouchingCamHeight since the change
    bool proneRisen = false;   // camera rose above 0.95 of standingCamHeight since the change
    float camDampSpeed = 0.1f; // seconds; smoothing time of the camera height toward midPos
    bool jumpBtn = true;       // jump re-armed: input released and the wait passed
    bool jumpfxstate = true;   // landing effect done
    float jumpTimer = 0;       // game time of the last jump
    float airTime = 0;         // game time the walker left the ground
    bool airTimeState = false; // armed while on the ground
    bool falling = false;
    float fallStartLevel = 0;   // y where the walker left the ground (not the top of a jump)
    bool noClimbingSfx = false; // no footstep choice while set (ladders, edge climbs)
    engine::Ref<engine::AudioClip> landfx; // landing clip picked every physics step
    float verticalSpeedAmt = 0;            // vertical speed climbing or swimming with forward input
    float swimmingVerticalSpeed = 0;       // vertical velocity change per step while swimming
    float swimStartTime = 0;               // game time of entering deep water; WaterZone
    float diveStartTime = 0;               // game time the camera went under; WaterZone
    float drownStartTime = 0;              // game time of the next drowning damage
    bool parentState = false;              // riding a moving platform (parented to it)
    float lowpos = 0;                      // lowest contact y since the last contact ended
    bool capsuleTooSteep = false;          // last low contact is steeper than slopeLimit
    bool rayTooSteep = false;              // ground below is steeper than slopeLimit (out of water)

    // The transform position.
    engine::Vector3 position() const;
    void SetPosition(const engine::Vector3& position);
    // The body's rigid body, fetched when it is created; nullptr without one.
    engine::Rigidbody* rigidbody() const;
    // Slope probe length, capsule height * 1.3; also the player's use reach.
    float RayCastHeight() const { return rayCastHeight; }
    // The values Start derives and the sprint keeps, read-only (HUD, tests).
    float StaminaForSprintAmt() const { return staminaForSprintAmt; } // current stamina
    float SprintDelay() const { return sprintDelay; }                 // seconds
    float LeanDistance() const { return leanDistance; }
    float StandingCapsuleHeight() const { return standingCapsuleheight; }
    float CrouchingCapsuleHeight() const { return crouchingCapsuleHeight; }
    float CapsuleCastHeight() const { return capsuleCastHeight; }

    // FPSPlayer.ApplyDamage with fallDamageMultiplier * fallDistance truncated toward zero, when
    // the multiplier is above 0.
    void CalculateFallingDamage(float fallDistance);
    // What a landing after dropping `drop` units deals: 0 up to `threshold` and in water, else
    // (int)(multiplier * drop); 0 when the multiplier is 0 or less.
    static int FallDamageFor(float drop, float threshold, float multiplier, bool inWater);

    void Awake() override; // Locator.Add(this, true); takes the rigid body
    // Sizes the capsule and derives the stance heights, probes and sprint delay (see the fields).
    void Start() override;
    // Forward probe, stances, jump.
    void Update() override;
    // The physics step: input, sprint, speed, stance heights, lean, landing and falling,
    // climbing and swimming, probes, yaw, velocity correction, gravity.
    void FixedUpdate() override;
    // Moving platforms and the steep-contact test, for each low contact point.
    void OnCollisionStay(const engine::Collision& collision) override;
    // Leaves a moving platform; clears parentState, inWater and capsuleTooSteep.
    void OnCollisionExit(const engine::Collision& collision) override;
    // Also reached when the level is reloaded after a death or a restart: a walker that goes
    // away under water hands the water zones an exit, so the underwater fog and light do not
    // outlive the dive.
    void OnDisable() override;

private:
    // --- Per-frame parts ---
    void UpdateCrouch();
    void UpdateProne();
    void UpdateJump();
    // No collider in clipMask overlaps the standing (or crouching) capsule from the feet.
    bool HasStandingRoom() const;
    bool HasCrouchRoom() const;
    // No collider in clipMask overlaps a capsule of that height standing on the feet.
    bool HasRoomFor(float capsuleHeight) const;
    // The stand-up test from crouch: a full-radius capsule, triggers ignored.
    bool CanStandFromCrouch() const;
    // Plays "CameraJump" or "CameraLand" on the main camera's animation, rewound first.
    void PlayCameraClip(const char* clip) const;

    // --- Physics-step parts, in their order ---
    void RefreshWeapon();
    void ReadMovementInput();
    void UpdateLanding();
    void UpdateSprint();
    void UpdateSpeed();
    void UpdateStanceHeights();
    void UpdateLean();
    void UpdateClimbAndSwim();
    void UpdateDrowning();
    void ProbeGround();
    void ProbeSlope();
    void PickLandingClip();
    void FollowCameraYaw();
    void CorrectVelocity();
    void ApplyGravity();
    void ApplySwimGravity(engine::Rigidbody& body);

    // --- Shared helpers ---
    // The downward capsule cast of the ground probe (radius 0.9r over capsuleCastHeight).
    bool CastGround(engine::RaycastHit& hit) const;
    // The vertical part of the velocity correction while climbing (jump and crouch climb).
    float ClimbVerticalSpeed();
    float HitPoints() const;       // the player's hit points; 100 without a player
    bool Restarting() const;       // the player's restart has fired
    float CameraHeight() const;    // the main camera's height above the position
    bool ProneLookBlocked() const; // prone and looking up steeply: no movement input
    // The touch interface's direction flags (UIInputManager); false without one.
    bool DirectionFlag(InterfaceDirection direction) const;
    void SurfaceFromWater();

    engine::Ref<engine::Rigidbody> rigidbody_;

    float sprintDelay = 0.4f;              // tap/hold boundary of the sprint input, seconds
    float staminaForSprintAmt = 5;         // current stamina
    float leanDistance = 0.75f;            // sideways lean reach: capsule height * 0.375
    float standingCapsuleheight = 2.2f;    // playerHeightMod + 2.2
    float crouchingCapsuleHeight = 1.375f; // standing * crouchHeightPercentage * 1.25
    float capsuleCastHeight = 0.75f;       // ground probe length: capsule height * 0.375
    float rayCastHeight = 2.6f;            // slope probe length: capsule height * 1.3
    int maxVelocityChange = 5;             // per-axis limit of the velocity correction

    // Sprint input edges and stamina.
    bool sprintStartState = false; // the sprint press has been handled
    bool sprintEndState = false;   // the sprint release has been handled
    float sprintStartTime = 0;     // game time of the last sprint press
    float sprintEndTime = 0;       // game time of the last sprint release
    bool sprintStopState = false;  // sprintStopTime taken for this stop
    bool staminaDepleted = false;
    bool breathFxState = false; // the catch-breath state

    float leanVelocity = 0;       // kept velocity of the lean smoothing
    engine::RaycastHit groundHit; // last ground probe hit
    bool groundProbeHit = false;  // the last ground probe hit something
};

} // namespace game
