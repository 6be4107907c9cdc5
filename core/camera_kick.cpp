#include "core/camera_kick.h"

#include "core/fps_player.h"
#include "core/fps_rigid_body_walker.h"
#include "core/ironsights.h"
#include "core/world_recenter.h"
#include "engine/anim/animation.h"

namespace game {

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

// --- stubs: the behaviour is written against these declarations ---

void CameraKick::Respawn() {}
void CameraKick::Awake() {}
void CameraKick::Start() {}
void CameraKick::LateUpdate() {}

} // namespace game
