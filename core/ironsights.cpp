#include "core/ironsights.h"

#include "core/fps_player.h"
#include "core/fps_rigid_body_walker.h"
#include "core/input_control.h"
#include "core/player_weapons.h"
#include "core/smooth_mouse_look.h"
#include "core/view_bob.h"
#include "core/weapon.h"
#include "engine/audio/audio_clip.h"

namespace game {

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

float Ironsights::ApproachDownFirst(float level, float target, float step) {
    if (level > target)
        level -= step;
    if (level < target)
        level += step;
    return level;
}

float Ironsights::ApproachUpFirst(float level, float target, float step) {
    if (level < target)
        level += step;
    if (level > target)
        level -= step;
    return level;
}

// --- stubs: the behaviour is written against these declarations ---

void Ironsights::Start() {}
void Ironsights::Update() {}

} // namespace game
