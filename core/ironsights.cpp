/*
 * Steers the weapon model and the camera's field of view towards targets chosen from the player's
 * movement, stance and zoom. Update first smooths towards the targets left by the previous frame,
 * then a moving or still pose routine sets offsets and bob strength, and finally Aim or
 * HoldUnaimed combines these into new targets, so a change of pose shows one frame later. That
 * last step also moves five bob levels towards the stance's values and hands them to VerticalBob
 * and HorizontalBob, whose translateChange returns as gun bob through BobX and BobY.
 */
#include "core/ironsights.h"

#include "core/fps_player.h"
#include "core/fps_rigid_body_walker.h"
#include "core/input_control.h"
#include "core/player_weapons.h"
#include "core/scene_management.h"
#include "core/smooth_mouse_look.h"
#include "core/view_bob.h"
#include "core/weapon.h"
#include "engine/anim/animation.h"
#include "engine/audio/audio_clip.h"
#include "engine/base/log.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"

namespace game {

using engine::GameObject;
using engine::LogWarning;
using engine::Time;
namespace Mathf = engine::Mathf;

// The smoothing state and the two camera references are not registered; FindCameras looks the
// cameras up at start.
TESSERA_REFLECT(Ironsights) {
    t.Field("weapon", &Ironsights::weapon);
    t.Field("playerObj", &Ironsights::playerObj);
    t.Field("weaponObj", &Ironsights::weaponObj);
    t.Field("CameraObj", &Ironsights::CameraObj);
    t.Field("WeapCameraObj", &Ironsights::WeapCameraObj);
    t.Field("gunObj", &Ironsights::gunObj);
    t.Field("gun", &Ironsights::gun);
    t.Field("mainCamTransform", &Ironsights::mainCamTransform);
    t.Field("SmoothMouseLookComponent", &Ironsights::SmoothMouseLookComponent);
    t.Field("PlayerWeaponsComponent", &Ironsights::PlayerWeaponsComponent);
    t.Field("FPSWalkerComponent", &Ironsights::FPSWalkerComponent);
    t.Field("VerticalBobComponent", &Ironsights::VerticalBobComponent);
    t.Field("HorizontalBobComponent", &Ironsights::HorizontalBobComponent);
    t.Field("FPSPlayerComponent", &Ironsights::FPSPlayerComponent);
    t.Field("InputComponent", &Ironsights::InputComponent);
    t.Field("AimingSmoothMouseLookComponent", &Ironsights::AimingSmoothMouseLookComponent);
    t.Field("defaultFov", &Ironsights::defaultFov);
    t.Field("sprintFov", &Ironsights::sprintFov);
    t.Field("weaponCamFovDiff", &Ironsights::weaponCamFovDiff);
    t.Field("zoomMode", &Ironsights::zoomMode);
    t.Field("zoomSensitivity", &Ironsights::zoomSensitivity);
    t.Field("sprintStrafeRoll", &Ironsights::sprintStrafeRoll);
    t.Field("walkStrafeRoll", &Ironsights::walkStrafeRoll);
    t.Field("cameraIdleBob", &Ironsights::cameraIdleBob);
    t.Field("cameraSwimBob", &Ironsights::cameraSwimBob);
    t.Field("reloading", &Ironsights::reloading);
    t.Field("WalkHorizontalBobAmount", &Ironsights::WalkHorizontalBobAmount);
    t.Field("WalkVerticalBobAmount", &Ironsights::WalkVerticalBobAmount);
    t.Field("WalkBobPitchAmount", &Ironsights::WalkBobPitchAmount);
    t.Field("WalkBobRollAmount", &Ironsights::WalkBobRollAmount);
    t.Field("WalkBobYawAmount", &Ironsights::WalkBobYawAmount);
    t.Field("WalkBobSpeed", &Ironsights::WalkBobSpeed);
    t.Field("CrouchHorizontalBobAmount", &Ironsights::CrouchHorizontalBobAmount);
    t.Field("CrouchVerticalBobAmount", &Ironsights::CrouchVerticalBobAmount);
    t.Field("CrouchBobPitchAmount", &Ironsights::CrouchBobPitchAmount);
    t.Field("CrouchBobRollAmount", &Ironsights::CrouchBobRollAmount);
    t.Field("CrouchBobYawAmount", &Ironsights::CrouchBobYawAmount);
    t.Field("CrouchBobSpeed", &Ironsights::CrouchBobSpeed);
    t.Field("ProneHorizontalBobAmount", &Ironsights::ProneHorizontalBobAmount);
    t.Field("ProneVerticalBobAmount", &Ironsights::ProneVerticalBobAmount);
    t.Field("ProneBobPitchAmount", &Ironsights::ProneBobPitchAmount);
    t.Field("ProneBobRollAmount", &Ironsights::ProneBobRollAmount);
    t.Field("ProneBobYawAmount", &Ironsights::ProneBobYawAmount);
    t.Field("ProneBobSpeed", &Ironsights::ProneBobSpeed);
    t.Field("ZoomHorizontalBobAmount", &Ironsights::ZoomHorizontalBobAmount);
    t.Field("ZoomVerticalBobAmount", &Ironsights::ZoomVerticalBobAmount);
    t.Field("ZoomBobPitchAmount", &Ironsights::ZoomBobPitchAmount);
    t.Field("ZoomBobRollAmount", &Ironsights::ZoomBobRollAmount);
    t.Field("ZoomBobYawAmount", &Ironsights::ZoomBobYawAmount);
    t.Field("ZoomBobSpeed", &Ironsights::ZoomBobSpeed);
    t.Field("SprintHorizontalBobAmount", &Ironsights::SprintHorizontalBobAmount);
    t.Field("SprintVerticalBobAmount", &Ironsights::SprintVerticalBobAmount);
    t.Field("SprintBobPitchAmount", &Ironsights::SprintBobPitchAmount);
    t.Field("SprintBobRollAmount", &Ironsights::SprintBobRollAmount);
    t.Field("SprintBobYawAmount", &Ironsights::SprintBobYawAmount);
    t.Field("SprintBobSpeed", &Ironsights::SprintBobSpeed);
    t.Field("gunup", &Ironsights::gunup);
    t.Field("sightsUpSnd", &Ironsights::sightsUpSnd);
    t.Field("sightsDownSnd", &Ironsights::sightsDownSnd);
    t.Field("switchMove", &Ironsights::switchMove);
    t.Field("climbMove", &Ironsights::climbMove);
    t.Field("jumpAmt", &Ironsights::jumpAmt);
    t.Field("side", &Ironsights::side);
    t.Field("raise", &Ironsights::raise);
}

// Both tests run in one call, so a step that overshoots downwards is taken back. With level 0.10,
// target 0.095 and step 0.01 the level drops to 0.09 and returns to 0.10. It therefore comes to
// rest at the target or less than one step above it.
float Ironsights::ApproachDownFirst(float level, float target, float step) {
    if (level > target)
        level -= step;
    if (level < target)
        level += step;
    return level;
}

// Mirror case: level 0.09, target 0.095 and step 0.01 give 0.10 and then 0.09 again, so the level
// rests at the target or less than one step below it.
float Ironsights::ApproachUpFirst(float level, float target, float step) {
    if (level < target)
        level += step;
    if (level > target)
        level -= step;
    return level;
}

namespace {

// Bob level steps per second.
constexpr float kBobAmountRate = 0.5f; // GBamt, HBamt
// At this rate the pitch level needs about 0.16 s to fall from the default sprint value 0.12 to
// the zoom value 0.001.
constexpr float kBobAngleRate = 0.75f; // HPamt, HRamt, HYamt
// How long the kick-back holds after a shot, in seconds.
constexpr float kKickBackHold = 0.1f;
// Beyond this fraction of the sprint animation the gun is too low to aim.
constexpr float kAimAnimLimit = 0.35f;

// The match may sit anywhere in the scene name but is case-sensitive.
bool SceneIsSniper() {
    return SceneManagement::Name().find("Sniper") != std::string::npos;
}

} // namespace

// References that are already set are kept and only empty ones are searched for. Without playerObj
// the search falls back to this component's own object.
void Ironsights::Start() {
    GameObject* player = playerObj ? playerObj.get() : gameObject();
    if (!FPSWalkerComponent) {
        FPSWalkerComponent = player->GetComponent<FPSRigidBodyWalker>();
    }
    if (!VerticalBobComponent) {
        VerticalBobComponent = player->GetComponent<VerticalBob>();
    }
    if (!HorizontalBobComponent) {
        HorizontalBobComponent = player->GetComponent<HorizontalBob>();
    }
    if (!FPSPlayerComponent) {
        FPSPlayerComponent = player->GetComponent<FPSPlayer>();
    }
    if (!InputComponent) {
        InputComponent = player->GetComponent<InputControl>();
    }
    if (!PlayerWeaponsComponent && weaponObj) {
        PlayerWeaponsComponent = weaponObj->GetComponent<PlayerWeapons>();
    }
    FindCameras();
    if (!FPSWalkerComponent || !FPSPlayerComponent) {
        LogWarning("Ironsights: the player has no walker or FPSPlayer; the weapon will not move",
                   name());
    }
    if (!PlayerWeaponsComponent) {
        LogWarning("Ironsights: no PlayerWeapons on weaponObj; aiming is refused", name());
    }
}

void Ironsights::FindCameras() {
    if (CameraObj) {
        mainCamera = CameraObj->GetComponent<engine::Camera>();
        // A camera on CameraObj itself wins over one found through its children.
        if (!mainCamera) {
            mainCamera = CameraObj->GetComponentInChildren<engine::Camera>();
        }
        if (!SmoothMouseLookComponent) {
            SmoothMouseLookComponent = CameraObj->GetComponentInParent<SmoothMouseLook>();
        }
    }
    // Also covers a CameraObj that yields no camera.
    if (!mainCamera) {
        mainCamera = engine::Camera::main();
    }
    if (!mainCamTransform && mainCamera) {
        mainCamTransform = mainCamera->transform();
    }
    if (WeapCameraObj) {
        weaponCamera = WeapCameraObj->GetComponent<engine::Camera>();
    }
    // Has to follow the search for the first look. While that reference is empty every look passes
    // the test below, the main one included. With several candidates the first one in search order
    // is taken.
    if (!AimingSmoothMouseLookComponent) {
        for (SmoothMouseLook* look : engine::FindObjectsOfType<SmoothMouseLook>()) {
            if (look != SmoothMouseLookComponent.get()) {
                AimingSmoothMouseLookComponent = look;
                break;
            }
        }
    }
    if (!mainCamera) {
        LogWarning("Ironsights: no main camera; the field of view stays as it is", name());
    }
}

void Ironsights::Update() {
    const float dt = Time::deltaTime();
    // A frame time of zero must stop here, because Aim and HoldUnaimed divide by it.
    if (!weapon || !(Time::timeScale() > 0) || !(dt > 0)) {
        return;
    }
    // Frame binds references to both objects, so they must exist before it is built.
    if (!FPSWalkerComponent || !FPSPlayerComponent) {
        return;
    }
    const Frame frame{*weapon, *FPSWalkerComponent, *FPSPlayerComponent, dt, Time::time()};

    SmoothGun(dt);
    UpdateFieldOfView(dt);
    const Weapon& w = frame.weapon;
    // The target is non-zero only just after a shot: one fired at 10.0 s holds it until 10.1 s.
    // After that the target is zero and SmoothGun lets zPosRec glide back.
    zPosRecNext = frame.now < w.shootStartTime + kKickBackHold
                      ? (frame.player.zoomed ? w.kickBackAmtZoom : w.kickBackAmtUnzoom)
                      : 0.0f;
    // Both routines write sprintBob, bobMove, the idle sway and nextFov. They must run before the
    // divisors below are computed and before Aim, which replaces nextFov with the weapon's zoom
    // value.
    if (frame.walker.moving) {
        UpdateMovingPose(frame);
    } else {
        UpdateStillPose(frame);
    }

    // Without a HorizontalBob, or while its waveslice is exactly zero, the sign is -1. BobX and
    // BobY both multiply by it.
    const bool waving = HorizontalBobComponent && HorizontalBobComponent->waveslice != 0;
    bobDir = waving ? 1.0f : -1.0f;
    const bool running = frame.walker.canRun;
    // These are divisors, so a larger weapon amount means more gun movement: sprintBob 96 with an
    // amount of 12 gives 8, with 24 it gives 4.
    sprintBobAmtX = sprintBob / (running ? w.sprintBobAmountX : w.walkBobAmountX);
    sprintBobAmtY = sprintBob / (running ? w.sprintBobAmountY : w.walkBobAmountY);

    const FPSRigidBodyWalker& walker = frame.walker;
    // Crawling widens the gun bob only once the camera is down at crouching height. HoldUnaimed
    // applies the factors; Aim ignores them.
    if (walker.allowProne && walker.midPos <= walker.crouchingCamHeight && walker.prone &&
        walker.moving) {
        proneSwayX = w.PistolSprintAnim ? 1.5f : 3.5f;
        proneSwayY = w.PistolSprintAnim ? 2.5f : 4.5f;
    } else {
        proneSwayX = 1;
        proneSwayY = 1;
    }

    // The kick-back is added here and kept out of newPosZ, so it follows its own 0.25 s smoothing
    // and does not feed into the smoothed position.
    if (gun) {
        gun->SetLocalPosition({newPosX, newPosY, newPosZ + zPosRec});
    }
    // CanAim reads gunAnimTime, and both branches below read jumpmove, so the two are refreshed
    // first.
    UpdateJumpMove(frame);
    gunAnimTime = SprintAnimTime(frame);

    // Exactly one branch runs, and each rewrites the target position, the smoothing times,
    // zoomSpeed and the look sensitivity. A value set in only one of them would linger after the
    // zoom changes.
    if (CanAim(frame)) {
        Aim(frame);
    } else {
        HoldUnaimed(frame);
    }
}

// Sideways and vertical motion share one smoothing time. The velocities must persist between
// frames, since SmoothDamp reads and updates them.
void Ironsights::SmoothGun(float dt) {
    const float inf = Mathf::Infinity;
    newPosX = Mathf::SmoothDamp(newPosX, nextPosX, dampVel.x, yDampSpeed, inf, dt);
    newPosY = Mathf::SmoothDamp(newPosY, nextPosY, dampVel.y, yDampSpeed, inf, dt);
    newPosZ = Mathf::SmoothDamp(newPosZ, nextPosZ, dampVel.z, zDampSpeed, inf, dt);
    zPosRec = Mathf::SmoothDamp(zPosRec, zPosRecNext, recZDamp, 0.25f, inf, dt);
}

// Smoothing starts from the camera's actual value, so a change made elsewhere is blended from and
// not discarded. The weapon camera is derived from the value before this step and trails the main
// camera by one frame: 75 with a difference of 20 gives 55.
void Ironsights::UpdateFieldOfView(float dt) {
    if (!mainCamera) {
        return;
    }
    const float current = mainCamera->fieldOfView();
    newFov = Mathf::SmoothDamp(current, nextFov, dampFOV, FovSmoothSpeed, Mathf::Infinity, dt);
    if (weaponCamera) {
        weaponCamera->SetFieldOfView(current - weaponCamFovDiff);
    }
    mainCamera->SetFieldOfView(newFov);
}

// Chooses between the run or low pose, which returns early, and the normal pose. Idle sway is off
// in both.
void Ironsights::UpdateMovingPose(const Frame& frame) {
    const FPSRigidBodyWalker& walker = frame.walker;
    const Weapon& w = frame.weapon;
    const float dt = frame.dt;
    const bool zoomed = frame.player.zoomed;
    idleX = 0;
    idleY = 0;

    // The run pose needs the camera at full standing height; the second condition lets a prone or
    // sprinting player whose proneRisen is not set use the same pose.
    const bool sprintRaised = walker.sprintActive && !walker.crouched && !walker.cancelSprint &&
                              walker.midPos >= walker.standingCamHeight && walker.proneRisen;
    const bool lowStance = !reloading && !walker.proneRisen && !walker.crouched &&
                           (walker.prone || walker.sprintActive);
    if (walker.fallingDistance < 0.75f && !zoomed && (sprintRaised || lowStance)) {
        // A larger sprintBob weakens the bob, but the doubled gunRunSide below outweighs it: for
        // the same weapon amount, 2/128 is still more than the normal 1/108.
        sprintBob = 128;
        // cancelSprint gets here only through lowStance and reloading only through sprintRaised,
        // because each of those conditions excludes the other flag. The gun then keeps its last
        // horizontalGunPosAmt.
        if (walker.cancelSprint || reloading || walker.jumping) {
            gunRunSide = 1;
            gunRunUp = 1;
            nextFov = defaultFov;
            bobMove = -0.01f;
            // Drops a switch offset still in progress, except when prone.
            if (!walker.prone) {
                switchMove = 0;
            }
        } else {
            // The wider view needs forward or backward input; pure strafing and crawling keep the
            // default.
            nextFov = walker.inputY != 0 && !walker.prone ? sprintFov : defaultFov;
            // At 60 frames per second one step is about 0.27 units, so an offset of 0.2 arrives
            // within a frame. The visible glide comes from SmoothGun.
            weaponSprintXPositionAmt =
                Mathf::MoveTowards(weaponSprintXPositionAmt, w.weaponSprintPosition.x, 16 * dt);
            horizontalGunPosAmt = weaponSprintXPositionAmt + w.weaponNormalPosition.x;
            gunRunSide = 2;
            // Vertical bob builds up during a run, from 1 to about 1.4 in 1.6 s.
            if (gunRunUp < 1.4f) {
                gunRunUp += 0.25f * dt;
            }
            bobMove = gunup + w.weaponSprintPosition.y;
        }
        return;
    }

    // Leaving the run pose resets the build-up, so the next run starts from 1 again.
    gunRunSide = 1;
    gunRunUp = 1;
    weaponSprintXPositionAmt = Mathf::MoveTowards(weaponSprintXPositionAmt, 0, 16 * dt);
    horizontalGunPosAmt = weaponSprintXPositionAmt + w.weaponNormalPosition.x;
    nextFov = defaultFov;
    if (reloading) {
        sprintBob = 108;
        bobMove = 0;
        sideMove = 0;
    } else if (zoomed && w.meleeSwingDelay == 0) {
        sprintBob = 96;
        bobMove = 0;
    } else {
        sprintBob = 108;
        // A camera below 85% of standing height counts as low even when not crouched, so the gun
        // stays lowered until the player has nearly risen.
        const bool low = walker.crouched || walker.midPos < 0.85f * walker.standingCamHeight;
        bobMove = low ? -0.01f : -0.005f;
        sideMove = low ? -0.0125f : 0.0f;
    }
}

void Ironsights::UpdateStillPose(const Frame& frame) {
    const FPSRigidBodyWalker& walker = frame.walker;
    const Weapon& w = frame.weapon;
    const bool zoomed = frame.player.zoomed;
    nextFov = defaultFov;
    horizontalGunPosAmt = w.weaponNormalPosition.x;
    // Drains what is left of a positive sprint offset. It does not enter horizontalGunPosAmt here,
    // so the remainder matters only once the player moves again.
    if (weaponSprintXPositionAmt > 0) {
        weaponSprintXPositionAmt -= 0.25f * frame.dt;
    }
    sprintBob = 96;
    const bool upright = !walker.crouched && walker.midPos >= 0.85f * walker.standingCamHeight;
    if (reloading || upright || zoomed) {
        bobMove = 0;
        sideMove = 0;
    } else {
        bobMove = -0.005f;
        sideMove = -0.0125f;
    }
    // A weapon with a meleeSwingDelay sways as if not zoomed.
    const float divisor =
        IdleSwayDivisor(zoomed && w.meleeSwingDelay == 0, SceneIsSniper(), walker.swimming);
    // The amplitude is 1 / divisor, so 800 gives 0.00125 units. The two rates differ, with periods
    // of about 5.0 s and 4.2 s, so the gun wanders instead of tracing one line.
    idleX = Mathf::Sin(1.25f * frame.now) / divisor;
    idleY = Mathf::Sin(1.5f * frame.now) / divisor;
}

// Aiming is tested first, so swimming has no effect on the sway of an aimed gun. A larger divisor
// means a steadier gun.
float Ironsights::IdleSwayDivisor(bool aimingGun, bool sniperScene, bool swimming) {
    if (aimingGun) {
        return sniperScene ? 100000.0f : 4800.0f;
    }
    return swimming ? 400.0f : 800.0f;
}

void Ironsights::UpdateJumpMove(const Frame& frame) {
    const FPSRigidBodyWalker& walker = frame.walker;
    // Walking off a small step does not move the gun: without a jump, the fall must exceed 1.25.
    if (!walker.jumping && !(walker.fallingDistance > 1.25f)) {
        jumpmove = 0;
    } else if (frame.player.zoomed) {
        jumpmove = -0.01f;
    } else {
        // The gun rises first and then sinks: with airTime 20.0 it is held up until 20.175 and
        // down after that.
        jumpmove = frame.now < walker.airTime + 0.175f ? 0.015f : -0.025f;
    }
}

// Missing objects or states give 0, which lies below kAimAnimLimit, so a weapon without these
// animations can still be aimed.
float Ironsights::SprintAnimTime(const Frame& frame) const {
    if (!gunObj) {
        return 0;
    }
    engine::Animation* animation = gunObj->GetComponent<engine::Animation>();
    if (!animation) {
        return 0;
    }
    // A pistol uses its own state only while canRun is set; otherwise the rifle state is read.
    const bool pistol = frame.weapon.PistolSprintAnim && frame.walker.canRun;
    const engine::AnimationState* state =
        animation->GetState(pistol ? "PistolSprinting" : "RifleSprinting");
    return state ? state->normalizedTime() : 0.0f;
}

bool Ironsights::CanAim(const Frame& frame) const {
    const Weapon& w = frame.weapon;
    // Whole hit points behave as "below 2 refuses"; a fraction above 1 (healing and
    // regeneration give those) still aims.
    if (!frame.player.zoomed || !(frame.player.hitPoints > 1) || reloading) {
        return false;
    }
    if (!PlayerWeaponsComponent) {
        return false;
    }
    const PlayerWeapons& holder = *PlayerWeaponsComponent;
    // Waits out the weapon switch, the lowered sprint animation and the last reload. With
    // switchTime 5.0 and readyTime 0.6, aiming starts after 5.6. The empty hand and weapons with a
    // melee swing are refused.
    return frame.now > holder.switchTime + w.readyTime && gunAnimTime < kAimAnimLimit &&
           w.meleeSwingDelay == 0 && holder.currentWeaponID != WeaponID::Unarmed &&
           frame.now > w.reloadLastStartTime + w.reloadLastTime;
}

// Valid only after Update has set this frame's divisors, which start at zero. A translateChange of
// 0.04 over a divisor of 8 gives 0.005, doubled in the run pose. Without the component there is no
// bob.
float Ironsights::BobX() const {
    const float change = HorizontalBobComponent ? HorizontalBobComponent->translateChange : 0.0f;
    return bobDir * gunRunSide * (change / sprintBobAmtX);
}

// Works like BobX, but gunRunUp scales it, so it strengthens gradually during a run.
float Ironsights::BobY() const {
    const float change = VerticalBobComponent ? VerticalBobComponent->translateChange : 0.0f;
    return bobDir * gunRunUp * (change / sprintBobAmtY);
}

void Ironsights::Aim(const Frame& frame) {
    const Weapon& w = frame.weapon;
    // Counterpart to the 100 * dt in SetBobAmounts: at 60 frames per second the factors are 7.2
    // and 1.67, at 30 they are 3.6 and 3.33, and both pairs multiply to 12. Change one only
    // together with the other.
    const float g = 0.12f / frame.dt;
    nextFov = w._values.fov;
    // Half the time used by HoldUnaimed, so zooming in is quicker than zooming out. SmoothGun and
    // UpdateFieldOfView use these times from the next frame on.
    FovSmoothSpeed = 0.09f;
    yDampSpeed = 0.09f;
    zDampSpeed = 0.15f;
    // Only two thirds of the lag in side and raise reaches an aimed gun, and lean, sideMove and
    // prone sway are left out.
    nextPosX = idleX + w.weaponZoomPosition.x + side / 1.5f + g * BobX();
    nextPosY = jumpmove + jumpAmt + climbMove + switchMove + bobMove + idleY +
               w.weaponZoomPosition.y + raise / 1.5f + g * BobY();
    nextPosZ = w.weaponZoomPosition.z;
    FPSWalkerComponent->zoomSpeed = true;
    SetLookSensitivity(zoomSensitivity);

    // The default zoom targets are lower than those of every other stance, so the levels normally
    // come down here.
    StepLevels(StanceTargets(Stance::Zoom, frame.walker.swimming), frame.dt, ApproachDownFirst);
    SetBobSpeeds(ZoomBobSpeed, frame.walker.swimming);
    SetBobAmounts(true, frame.dt);
}

// Sets the shared unaimed targets first, then picks one bob case in this order: sprint, airborne,
// crouched, prone, standing.
void Ironsights::HoldUnaimed(const Frame& frame) {
    const Weapon& w = frame.weapon;
    const FPSRigidBodyWalker& walker = frame.walker;
    const float g = 0.12f / frame.dt;
    const float dt = frame.dt;
    FovSmoothSpeed = 0.18f;
    const bool switching = PlayerWeaponsComponent && PlayerWeaponsComponent->switching;
    yDampSpeed = switching ? 0.2f : 0.18f;
    zDampSpeed = 0.1f;
    // Leaning shifts the gun sideways: a leanAmt of 3 adds 0.05.
    nextPosX = side + idleX + sideMove + horizontalGunPosAmt + walker.leanAmt / 60 +
               g * BobX() * proneSwayX;
    // The depth of the normal position on purpose: the weapon models are authored around it.
    nextPosY = raise + idleY + bobMove + climbMove + switchMove + jumpAmt + jumpmove +
               w.weaponNormalPosition.z + g * BobY() * proneSwayY;
    // A default that the sprint and prone cases below replace.
    nextPosZ = w.weaponNormalPosition.z;
    FPSWalkerComponent->zoomSpeed = false;
    // A factor of 1 restores the full sensitivity after aiming.
    SetLookSensitivity(1);

    const bool fireHeld = InputComponent && InputComponent->fireHold;
    // Mostly sideways running does not count: with sideways input, a forward input of 0.7 fails
    // and 0.8 passes. Without sideways input any forward or backward input is enough. Holding fire
    // ends the sprint bob too.
    const bool sprintBobbing = walker.sprintActive && walker.inputY != 0 &&
                               !(walker.inputX != 0 && Mathf::Abs(walker.inputY) < 0.75f) &&
                               !walker.cancelSprint && !walker.crouched && !walker.prone &&
                               walker.midPos >= walker.standingCamHeight && !frame.player.zoomed &&
                               !fireHeld;
    if (sprintBobbing) {
        if (walker.grounded) {
            StepLevels(StanceTargets(Stance::Sprint, walker.swimming), dt, ApproachUpFirst);
        } else {
            // In the air the levels fade, yet the sprint speed and depth still apply.
            DecayLevels(dt);
        }
        SetBobSpeeds(SprintBobSpeed, false);
        SetBobAmounts(true, dt);
        nextPosZ = w.weaponSprintPosition.z;
        return;
    }
    if (!walker.grounded) {
        // The bob speeds are not touched here, so they keep the value of the last stance on the
        // ground.
        DecayLevels(dt);
    } else if (walker.crouched) {
        StepLevels(StanceTargets(Stance::Crouch, walker.swimming), dt, ApproachUpFirst);
        SetBobSpeeds(CrouchBobSpeed, false);
    } else if (walker.prone) {
        StepLevels(StanceTargets(Stance::Prone, walker.swimming), dt, ApproachUpFirst);
        SetBobSpeeds(ProneBobSpeed, false);
        const bool crawling =
            Mathf::Abs(walker.inputX) > 0.15f || Mathf::Abs(walker.inputY) > 0.15f;
        // Prone replaces the weapon's own depth with a fixed one, slightly different while
        // crawling.
        nextPosZ = crawling ? 0.02f : 0.0f;
    } else if (walker.midPos >= walker.standingCamHeight) {
        StepLevels(StanceTargets(Stance::Walk, walker.swimming), dt, ApproachUpFirst);
        SetBobSpeeds(WalkBobSpeed, walker.swimming);
    }
    // Between stances (the camera still rising) the levels and speeds stay as they are.
    SetBobAmounts(false, dt);
}

Ironsights::BobTargets Ironsights::StanceTargets(Stance stance, bool swimming) const {
    switch (stance) {
    case Stance::Walk:
        return {WalkHorizontalBobAmount, WalkVerticalBobAmount, WalkBobPitchAmount,
                WalkBobRollAmount * (swimming ? 2.0f : 1.0f), WalkBobYawAmount};
    case Stance::Crouch:
        return {CrouchHorizontalBobAmount, CrouchVerticalBobAmount, CrouchBobPitchAmount,
                CrouchBobRollAmount, CrouchBobYawAmount};
    case Stance::Prone:
        return {ProneHorizontalBobAmount, ProneVerticalBobAmount, ProneBobPitchAmount,
                ProneBobRollAmount, ProneBobYawAmount};
    case Stance::Zoom:
        return {ZoomHorizontalBobAmount, ZoomVerticalBobAmount, ZoomBobPitchAmount,
                ZoomBobRollAmount, ZoomBobYawAmount};
    case Stance::Sprint:
        break;
    }
    // Sprint is returned after the switch, so every path through the function yields a value.
    return {SprintHorizontalBobAmount, SprintVerticalBobAmount, SprintBobPitchAmount,
            SprintBobRollAmount, SprintBobYawAmount};
}

// GBamt takes the horizontal target and HBamt the vertical one; SetBobAmounts decides which
// component each of them drives. At 60 frames per second the steps are about 0.0083 and 0.0125.
void Ironsights::StepLevels(const BobTargets& targets, float dt,
                            float (*approach)(float, float, float)) {
    GBamt = approach(GBamt, targets.horizontal, kBobAmountRate * dt);
    HBamt = approach(HBamt, targets.vertical, kBobAmountRate * dt);
    HPamt = approach(HPamt, targets.pitch, kBobAngleRate * dt);
    HRamt = approach(HRamt, targets.roll, kBobAngleRate * dt);
    HYamt = approach(HYamt, targets.yaw, kBobAngleRate * dt);
}

// Fades the levels without a stance target, the angles twice as fast as the amounts. Only positive
// levels are lowered, so one can end less than a step below zero and stay there until StepLevels
// raises it.
void Ironsights::DecayLevels(float dt) {
    const auto decay = [](float& level, float step) {
        if (level > 0) {
            level -= step;
        }
    };
    decay(HBamt, dt);
    decay(GBamt, dt);
    decay(HRamt, 2 * dt);
    decay(HYamt, 2 * dt);
    decay(HPamt, 2 * dt);
}

// The default walk speed of 12 gives 12 and 6 on land, 6 and 3 in water.
void Ironsights::SetBobSpeeds(float speed, bool slowInWater) {
    const bool slow = slowInWater && FPSWalkerComponent && FPSWalkerComponent->swimming;
    if (VerticalBobComponent) {
        VerticalBobComponent->bobbingSpeed = slow ? speed / 2 : speed;
    }
    if (HorizontalBobComponent) {
        HorizontalBobComponent->bobbingSpeed = slow ? speed / 4 : speed / 2;
    }
}

// When walking, crouched or prone verticalFirst is false, so GBamt, stepped towards the stance's
// horizontal amount, drives the vertical component.
void Ironsights::SetBobAmounts(bool verticalFirst, float dt) {
    const float k = 100 * dt;
    if (VerticalBobComponent) {
        VerticalBob& vertical = *VerticalBobComponent;
        vertical.rollingAmount = HRamt * k;
        vertical.yawingAmount = HYamt * k;
        vertical.pitchingAmount = HPamt * k;
        vertical.bobbingAmount = (verticalFirst ? HBamt : GBamt) * k;
    }
    if (HorizontalBobComponent) {
        HorizontalBobComponent->bobbingAmount = (verticalFirst ? GBamt : HBamt) * k;
    }
}

// Always computed from the unscaled sensitivity, so calling it every frame does not compound: 4
// with a factor of 0.5 stays at 2.
void Ironsights::SetLookSensitivity(float factor) {
    for (SmoothMouseLook* look :
         {SmoothMouseLookComponent.get(), AimingSmoothMouseLookComponent.get()}) {
        if (look) {
            look->sensitivityAmt = look->sensitivity * factor;
        }
    }
}

} // namespace game
