/*
 * Moves the camera rig after the player and layers rotation effects on top. Each LateUpdate
 * smooths a follow position, places the parent and the camera there, pulls the camera's local
 * rotation towards level while adding bob, kick and roll, and then works out the landing dip that
 * is handed to Ironsights. The steps share members such as tempLerpPos, returnSpeed and
 * strafeRollAmt, so their order matters. Start must have run first, since it resolves the player's
 * components and records the pose that Respawn restores.
 */
#include "core/camera_kick.h"

#include "core/fps_player.h"
#include "core/fps_rigid_body_walker.h"
#include "core/ironsights.h"
#include "core/locator.h"
#include "core/world_recenter.h"
#include "engine/anim/animation.h"
#include "engine/base/log.h"
#include "engine/math/mathf.h"

namespace game {

using engine::GameObject;
using engine::LogWarning;
using engine::Quaternion;
using engine::Time;
using engine::Vector3;
namespace Mathf = engine::Mathf;

TESSERA_REFLECT(CameraKick) {
    t.Field("playerObj", &CameraKick::playerObj);
    t.Field("weaponObj", &CameraKick::weaponObj);
    t.Field("FPSWalkerComponent", &CameraKick::FPSWalkerComponent);
    t.Field("IronsightsComponent", &CameraKick::IronsightsComponent);
    t.Field("FPSPlayerComponent", &CameraKick::FPSPlayerComponent);
    t.Field("WorldRecenterComponent", &CameraKick::WorldRecenterComponent);
    t.Field("playerObjTransform", &CameraKick::playerObjTransform);
    t.Field("mainCameraTransform", &CameraKick::mainCameraTransform);
    t.Field("CameraYawAmt", &CameraKick::CameraYawAmt);
    t.Field("CameraPitchAmt", &CameraKick::CameraPitchAmt);
    t.Field("CameraRollAmt", &CameraKick::CameraRollAmt);
    t.Field("bobAngles", &CameraKick::bobAngles);
    t.Field("dampOriginX", &CameraKick::dampOriginX);
    t.Field("dampOriginY", &CameraKick::dampOriginY);
    t.Field("returnSpeed", &CameraKick::returnSpeed);
    t.Field("landState", &CameraKick::landState);
    t.Field("landStartTime", &CameraKick::landStartTime);
    t.Field("landElapsedTime", &CameraKick::landElapsedTime);
    t.Field("landTime", &CameraKick::landTime);
    t.Field("landAmt", &CameraKick::landAmt);
    t.Field("landValue", &CameraKick::landValue);
    t.Field("gunDown", &CameraKick::gunDown);
    t.Field("tempLerpPos", &CameraKick::tempLerpPos);
    t.Field("dampVel", &CameraKick::dampVel);
    t.Field("targetPos", &CameraKick::targetPos);
    t.Field("camSmoothSpeed", &CameraKick::camSmoothSpeed);
    t.Field("lerpSpeedAmt", &CameraKick::lerpSpeedAmt);
    t.Field("strafeRollAmt", &CameraKick::strafeRollAmt);
    t.Field("spawnPointParent", &CameraKick::spawnPointParent);
    t.Field("spawnRotation", &CameraKick::spawnRotation);
    t.Operation("Respawn", &CameraKick::Respawn);
}

TESSERA_REFLECT(nightVisionLocateStuff) {}

namespace {

// Smoothing time of the follow while the player rides a moving platform: tight, so the view
// does not trail the platform.
constexpr float kPlatformSmoothTime = 0.025f;
// How long after a recentering the follow snaps instead of smoothing, in unscaled-equivalent
// seconds (divided by the time scale).
constexpr float kRecenterSnapTime = 0.3f;
// Kick rates are authored per 1/75 s.
constexpr float kKickRateScale = 75;
// The walker counts as on the ground for the landing dip below this fall.
constexpr float kLandFallDistance = 1.25f;

} // namespace

void CameraKick::Awake() {
    Locator::Add(this, false);
}

// References already set are kept; only the empty ones are looked up on playerObj. The start pose
// is recorded even without a player, using the camera's own position when it has no parent.
void CameraKick::Start() {
    mainCameraTransform = transform();
    if (playerObj) {
        GameObject& player = *playerObj;
        if (!playerObjTransform) {
            playerObjTransform = player.transform();
        }
        if (!FPSWalkerComponent) {
            FPSWalkerComponent = player.GetComponent<FPSRigidBodyWalker>();
        }
        if (!IronsightsComponent) {
            IronsightsComponent = player.GetComponent<Ironsights>();
        }
        if (!FPSPlayerComponent) {
            FPSPlayerComponent = player.GetComponent<FPSPlayer>();
        }
        if (!WorldRecenterComponent) {
            WorldRecenterComponent = player.GetComponent<WorldRecenter>();
        }
    } else {
        LogWarning("CameraKick: no playerObj; the camera stays where it is", name());
    }
    if (!FPSWalkerComponent) {
        LogWarning("CameraKick: the player has no FPSRigidBodyWalker", name());
    }
    cameraAnimation = GetComponent<engine::Animation>();

    const engine::Transform* parent = transform()->parent();
    spawnPointParent = parent ? parent->position() : transform()->position();
    spawnRotation = transform()->rotation();
}

void CameraKick::LateUpdate() {
    const float timeScale = Time::timeScale();
    const float dt = Time::deltaTime();
    // Nothing moves while time stands still. The test also protects Follow, which divides by the
    // time scale and smooths over dt.
    if (!(timeScale > 0) || !(dt > 0)) {
        return;
    }
    // The rates are added to the rotation every frame, so a value left over from a finished clip
    // would keep turning the camera.
    if (!cameraAnimation || !cameraAnimation->isPlaying()) {
        CameraYawAmt = 0;
        CameraPitchAmt = 0;
        CameraRollAmt = 0;
    }
    if (!playerObjTransform || !FPSWalkerComponent) {
        return;
    }
    const FPSRigidBodyWalker& walker = *FPSWalkerComponent;
    const float now = Time::time();

    Follow(now, dt);
    PlaceRig();

    // The stronger pull during the first second levels the camera quickly. Both this and
    // strafeRollAmt must be set before ApplyRotation reads them.
    returnSpeed = Time::timeSinceLevelLoad() < 1 ? 32.0f : 4.0f;
    if (IronsightsComponent) {
        strafeRollAmt = walker.sprintActive ? IronsightsComponent->sprintStrafeRoll
                                            : IronsightsComponent->walkStrafeRoll;
    }
    ApplyRotation(dt);
    UpdateLandingDip(now, dt);
}

void CameraKick::Follow(float now, float dt) {
    const engine::Transform& player = *playerObjTransform;
    // Without a recentering component the start of the level counts as the last recentering,
    // as it does with one: the camera begins on the player instead of sweeping in.
    const float recenterTime =
        WorldRecenterComponent ? WorldRecenterComponent->worldRecenterTime : 0.0f;
    // Just after the world moved under the player, smoothing would sweep the camera across
    // the whole shift: jump with the player instead.
    if (now < recenterTime + kRecenterSnapTime / Time::timeScale()) {
        tempLerpPos = player.position();
        targetPos = player.position();
        return;
    }
    const FPSRigidBodyWalker& walker = *FPSWalkerComponent;
    const bool atRoot = WorldRecenterComponent && WorldRecenterComponent->removePrefabRoot;
    // The parent the player has when not riding anything: none if the prefab root was removed,
    // otherwise the walker's mainObj. A different parent selects the tight platform smoothing.
    const engine::Transform* usualParent =
        atRoot ? nullptr : (walker.mainObj ? walker.mainObj->transform() : nullptr);
    const float smoothTarget =
        player.parent() == usualParent ? camSmoothSpeed : kPlatformSmoothTime;
    // The smoothing time itself changes by at most dt per frame, so boarding a platform eases from
    // 0.075 to 0.025 over 0.05 s instead of switching abruptly.
    lerpSpeedAmt = Mathf::MoveTowards(lerpSpeedAmt, smoothTarget, dt);
    targetPos = player.position() + player.right() * walker.leanPos;
    tempLerpPos =
        Vector3::SmoothDamp(tempLerpPos, targetPos, dampVel, lerpSpeedAmt, Mathf::Infinity, dt);
}

void CameraKick::PlaceRig() {
    // The sideways bob follows the player's right axis, while the height bob is along world up.
    // Both are added after smoothing and never enter tempLerpPos, so the follow does not damp or
    // accumulate them.
    const Vector3 position =
        tempLerpPos + playerObjTransform->right() * dampOriginX + Vector3(0, dampOriginY, 0);
    // The parent goes first because moving it carries the camera along. Setting the camera's world
    // position afterwards puts both at the same point; in the reverse order the camera would be
    // dragged off it.
    if (engine::Transform* parent = transform()->parent()) {
        parent->SetPosition(position);
    }
    transform()->SetPosition(position);
}

void CameraKick::ApplyRotation(float dt) {
    const FPSRigidBodyWalker& walker = *FPSWalkerComponent;
    engine::Transform& camera = *transform();
    // Removes a fraction of the remaining tilt before this frame's effects are added. At dt 0.02
    // the fraction is 8% with returnSpeed 4 and 64% with 32.
    camera.SetLocalRotation(
        Quaternion::Slerp(camera.localRotation(), Quaternion::identity(), dt * returnSpeed));
    const Vector3 euler = camera.localEulerAngles();
    const float kick = dt * kKickRateScale;
    // Lean and strafe roll carry the same dt * returnSpeed factor as the pull to level, so the two
    // balance at a fixed angle whatever the frame rate. A steady leanAmt of 1 without strafing,
    // bob or kick settles at a roll of -3 degrees.
    camera.SetLocalEulerAngles(
        {euler.x - bobAngles.x + CameraPitchAmt * kick, euler.y + bobAngles.y + CameraYawAmt * kick,
         euler.z - bobAngles.z + CameraRollAmt * kick - 3 * walker.leanAmt * dt * returnSpeed -
             walker.inputX * strafeRollAmt * dt * returnSpeed});
}

// Runs a timed dip of landValue, down for the first half of landTime and back up for the second.
// landState starts false, so the first grounded frame begins a dip as well.
void CameraKick::UpdateLandingDip(float now, float dt) {
    const FPSRigidBodyWalker& walker = *FPSWalkerComponent;
    const bool onGround = walker.fallingDistance < kLandFallDistance && !walker.jumping;
    if (onGround) {
        // The start time is taken once per landing; without the latch every grounded frame would
        // restart the dip.
        if (!landState) {
            landStartTime = now;
            landState = true;
        }
    } else if (now - landStartTime >= landTime) {
        landState = false; // armed again for the next touch-down
    }
    landElapsedTime = now - landStartTime;
    if (landElapsedTime < landTime) {
        if (landElapsedTime < landTime * 0.5f) {
            // With landTime 0.35 and landAmt 20 the dip reaches about -3.5 after 0.175 s, which
            // makes gunDown about -0.036, or half that when zoomed.
            landValue -= landAmt * dt;
        } else {
            landValue += landAmt * dt;
        }
    } else {
        // Clears the remainder left when the two halves did not get equal shares of frame time.
        landValue = 0;
    }
    const bool zoomed = FPSPlayerComponent && FPSPlayerComponent->zoomed;
    gunDown = landValue / (zoomed ? 192.0f : 96.0f);
    if (IronsightsComponent) {
        IronsightsComponent->jumpAmt = gunDown;
    }
}

void CameraKick::Respawn() {
    const FPSRigidBodyWalker* walker = Locator::Get<FPSRigidBodyWalker>();
    if (!walker) {
        LogWarning("CameraKick.Respawn: no FPSRigidBodyWalker in the Locator; the rig returns to "
                   "its start without the camera height",
                   name());
    }
    const float height = walker ? walker->standingCamHeight : 0.0f;
    const Vector3 position = spawnPointParent + Vector3::up() * height;
    if (engine::Transform* parent = transform()->parent()) {
        parent->SetPosition(position);
    }
    transform()->SetPosition(position);
    transform()->SetRotation(spawnRotation);
    // The follow state moves with the rig; otherwise the next PlaceRig would put the camera back
    // near where it was before the respawn.
    tempLerpPos = position;
    targetPos = position;
}

} // namespace game
