#pragma once
// Places the weapon model every frame: its aim position and the field of view when zoomed, the
// sprint and prone poses, gun bob, idle sway and kick-back. It also sets the bob speeds and
// amounts of VerticalBob and HorizontalBob for the stance, and the look sensitivity while aiming.

#include "engine/core/core.h"
#include "engine/math/vector3.h"

namespace engine {
class AudioClip;
class Camera;
} // namespace engine

namespace game {

class FPSPlayer;
class FPSRigidBodyWalker;
class HorizontalBob;
class InputControl;
class PlayerWeapons;
class SmoothMouseLook;
class VerticalBob;
class Weapon;

// How the zoom input works: held, toggled by a tap, or both (a tap latches, a hold lasts while
// held). Ironsights::zoomMode; the player reads it for its zoom delay (0, 999 and 0.4 s).
TESSERA_ENUM(IronsightsZoomType, int, hold = 0, toggle = 1, both = 2)

class Ironsights : public engine::Behaviour {
    TESSERA_TYPE(Ironsights, engine::Behaviour)
public:
    using zoomType = IronsightsZoomType;

    // --- scene references ---
    engine::Ref<Weapon> weapon; // the active weapon, set by the weapon holder; none: no work
    engine::Ref<engine::GameObject> playerObj;
    engine::Ref<engine::GameObject> weaponObj;     // the weapon holder
    engine::Ref<engine::GameObject> CameraObj;     // the main camera
    engine::Ref<engine::GameObject> WeapCameraObj; // the camera that draws the weapon
    engine::Ref<engine::GameObject> gunObj;        // carries the sprint animation states
    engine::Ref<engine::Transform> gun;            // the transform that is moved

    // --- collaborators, found when it starts ---
    engine::Ref<engine::Transform> mainCamTransform;
    engine::Ref<SmoothMouseLook> SmoothMouseLookComponent; // on CameraObj
    engine::Ref<PlayerWeapons> PlayerWeaponsComponent;     // on weaponObj
    engine::Ref<FPSRigidBodyWalker> FPSWalkerComponent;    // on playerObj
    engine::Ref<VerticalBob> VerticalBobComponent;         // on playerObj
    engine::Ref<HorizontalBob> HorizontalBobComponent;     // on playerObj
    engine::Ref<FPSPlayer> FPSPlayerComponent;             // on playerObj
    engine::Ref<InputControl> InputComponent;              // on playerObj
    // The second camera look, used while aiming; found in the scene.
    engine::Ref<SmoothMouseLook> AimingSmoothMouseLookComponent;

    // --- tuning ---
    float defaultFov = 75;       // degrees
    float sprintFov = 85;        // degrees
    float weaponCamFovDiff = 20; // weapon camera fov = main camera fov - this
    zoomType zoomMode = zoomType::both;
    float zoomSensitivity = 0.5f; // look sensitivity factor while aiming
    float sprintStrafeRoll = 2;   // camera roll per unit of sideways input while running
    float walkStrafeRoll = 1;     // ... otherwise (both read by CameraKick)
    bool cameraIdleBob = true;    // idle breathing bob of the camera on land
    bool cameraSwimBob = true;    // ... and in water
    bool reloading = false;       // set and cleared by the weapon

    // Bob targets per stance (see the bob table of the implementation notes).
    float WalkHorizontalBobAmount = 0.11f;
    float WalkVerticalBobAmount = 0.075f;
    float WalkBobPitchAmount = 0.0175f;
    float WalkBobRollAmount = 0.01f; // doubled while swimming
    float WalkBobYawAmount = 0.01f;
    float WalkBobSpeed = 12;
    float CrouchHorizontalBobAmount = 0.11f;
    float CrouchVerticalBobAmount = 0.075f;
    float CrouchBobPitchAmount = 0.025f;
    float CrouchBobRollAmount = 0.055f;
    float CrouchBobYawAmount = 0.055f;
    float CrouchBobSpeed = 8;
    float ProneHorizontalBobAmount = 0.25f;
    float ProneVerticalBobAmount = 0.075f;
    float ProneBobPitchAmount = 0.04f;
    float ProneBobRollAmount = 0.03f;
    float ProneBobYawAmount = 0.1f;
    float ProneBobSpeed = 8;
    float ZoomHorizontalBobAmount = 0.016f;
    float ZoomVerticalBobAmount = 0.0075f;
    float ZoomBobPitchAmount = 0.001f;
    float ZoomBobRollAmount = 0.008f;
    float ZoomBobYawAmount = 0.008f;
    float ZoomBobSpeed = 8;
    float SprintHorizontalBobAmount = 0.135f;
    float SprintVerticalBobAmount = 0.16f;
    float SprintBobPitchAmount = 0.12f;
    float SprintBobRollAmount = 0.075f;
    float SprintBobYawAmount = 0.075f;
    float SprintBobSpeed = 19;

    float gunup = 0.015f; // extra height of the sprint pose
    // Scene values that nothing plays.
    engine::Ref<engine::AudioClip> sightsUpSnd, sightsDownSnd;

    // --- additive offsets written by other components ---
    float switchMove = 0; // weapon holder (switch dip)
    float climbMove = 0;  // weapon (ladder pose)
    float jumpAmt = 0;    // CameraKick (landing dip)
    float side = 0;       // GunSway (clamped sideways lag)
    float raise = 0;      // GunSway (clamped vertical lag)

    void Start() override;
    void Update() override;

    // One bob level toward its target by step, the aiming order (down first, then up).
    static float ApproachDownFirst(float level, float target, float step);
    // The same, the other order (up first, then down), used outside aiming.
    static float ApproachUpFirst(float level, float target, float step);

private:
    // What one frame reads from its collaborators, all present.
    struct Frame {
        const Weapon& weapon;
        const FPSRigidBodyWalker& walker;
        const FPSPlayer& player;
        float dt;  // s
        float now; // s, game time
    };
    enum class Stance { Walk, Crouch, Prone, Zoom, Sprint };
    // Targets of the bob levels, in the order GBamt, HBamt, HPamt, HRamt, HYamt.
    struct BobTargets {
        float horizontal, vertical, pitch, roll, yaw;
    };

    // The idle sway's divisor while still: aiming a gun (zoomed, not melee) in a "Sniper" scene
    // or elsewhere, else swimming or not.
    static float IdleSwayDivisor(bool aimingGun, bool sniperScene, bool swimming);
    void FindCameras();
    void SmoothGun(float dt);
    void UpdateFieldOfView(float dt);
    void UpdateMovingPose(const Frame& frame);
    void UpdateStillPose(const Frame& frame);
    void UpdateJumpMove(const Frame& frame);
    float SprintAnimTime(const Frame& frame) const;
    bool CanAim(const Frame& frame) const;
    void Aim(const Frame& frame);
    void HoldUnaimed(const Frame& frame);
    // The gun bob of this frame before the 0.12 / dt scale, sideways and up.
    float BobX() const;
    float BobY() const;
    BobTargets StanceTargets(Stance stance, bool swimming) const;
    void StepLevels(const BobTargets& targets, float dt, float (*approach)(float, float, float));
    void DecayLevels(float dt);
    // The vertical bob runs at speed, the sideways one at half; in water (when slowInWater)
    // half and a quarter.
    void SetBobSpeeds(float speed, bool slowInWater);
    // Angle amounts from the levels; verticalFirst: HBamt drives the vertical bob and GBamt
    // the sideways one (aiming and sprinting), else the other way round.
    void SetBobAmounts(bool verticalFirst, float dt);
    void SetLookSensitivity(float factor);

    engine::Ref<engine::Camera> mainCamera;   // on CameraObj or below, else the main camera
    engine::Ref<engine::Camera> weaponCamera; // on WeapCameraObj

    float nextPosX = 0, nextPosY = 0, nextPosZ = 0; // target gun position
    float newPosX = 0, newPosY = 0, newPosZ = 0;    // smoothed gun position
    float zPosRecNext = 0, zPosRec = 0;             // kick-back target and smoothed value
    engine::Vector3 dampVel;                        // smoothing velocities of newPos
    float recZDamp = 0;                             // smoothing velocity of zPosRec
    engine::Vector3 tempGunPos;
    float nextFov = 75, newFov = 75; // degrees
    float FovSmoothSpeed = 0.15f;    // s
    float dampFOV = 0;               // smoothing velocity of newFov
    float yDampSpeed = 0;            // s, smoothing time of newPosX/Y
    float zDampSpeed = 0;            // s, smoothing time of newPosZ
    float horizontalGunPosAmt = -0.02f;
    float weaponSprintXPositionAmt = 0;
    // Bob levels (see the bob table).
    float HBamt = 0.075f, HRamt = 0.125f, HYamt = 0.125f, HPamt = 0.1f, GBamt = 0.075f;
    float gunRunSide = 1, gunRunUp = 1;
    float sprintBob = 0;
    float sprintBobAmtX = 0, sprintBobAmtY = 0;
    float bobDir = 0; // 1 while the horizontal bob moves, else -1
    float bobMove = 0, sideMove = 0;
    float jumpmove = 0;
    float idleX = 0, idleY = 0; // idle sway
    float gunAnimTime = 0;      // normalized time of the sprint animation state
    float proneSwayX = 1, proneSwayY = 1;
};

} // namespace game
