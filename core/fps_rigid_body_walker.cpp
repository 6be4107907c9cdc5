#include "core/fps_rigid_body_walker.h"

#include "core/footsteps.h"
#include "core/input_control.h"
#include "core/movement.h"
#include "core/smooth_mouse_look.h"
#include "core/weapon.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/rigidbody.h"

namespace game {

WalkerHooks& WalkerHooks::Hooks() {
    return engine::Context::Current().State<WalkerHooks>();
}

TESSERA_REFLECT(FPSRigidBodyWalker) {
    t.Field("managerUI", &FPSRigidBodyWalker::managerUI);
    t.Field("capsule", &FPSRigidBodyWalker::capsule);
    t.Field("leanCol", &FPSRigidBodyWalker::leanCol);
    t.Field("myTransform", &FPSRigidBodyWalker::myTransform);
    t.Field("mainCamTransform", &FPSRigidBodyWalker::mainCamTransform);
    t.Field("CameraObj", &FPSRigidBodyWalker::CameraObj);
    t.Field("SmoothMouseLookComponent", &FPSRigidBodyWalker::SmoothMouseLookComponent);
    // "player" is registered once its header lands (FPSPlayer / WorldRecenter).
    t.Field("InputComponent", &FPSRigidBodyWalker::InputComponent);
    t.Field("FootstepsComponent", &FPSRigidBodyWalker::FootstepsComponent);
    // "WorldRecenterComponent" is registered once its header lands (FPSPlayer / WorldRecenter).
    t.Field("movement", &FPSRigidBodyWalker::movement);
    t.Field("WeaponBehaviorComponent", &FPSRigidBodyWalker::WeaponBehaviorComponent);
    t.Field("agent", &FPSRigidBodyWalker::agent);
    t.Field("mainObj", &FPSRigidBodyWalker::mainObj);
    t.Field("leanObj", &FPSRigidBodyWalker::leanObj);
    t.Field("forwardCollision", &FPSRigidBodyWalker::forwardCollision);
    t.Field("walkSpeed", &FPSRigidBodyWalker::walkSpeed);
    t.Field("m_SlowWalkSpeed", &FPSRigidBodyWalker::m_SlowWalkSpeed);
    t.Field("sprintSpeed", &FPSRigidBodyWalker::sprintSpeed);
    t.Field("swimSpeed", &FPSRigidBodyWalker::swimSpeed);
    t.Field("InputLerpSpeed", &FPSRigidBodyWalker::InputLerpSpeed);
    t.Field("stairHeight", &FPSRigidBodyWalker::stairHeight);
    t.Field("sprintMode", &FPSRigidBodyWalker::sprintMode);
    t.Field("limitedSprint", &FPSRigidBodyWalker::limitedSprint);
    t.Field("sprintRegenWait", &FPSRigidBodyWalker::sprintRegenWait);
    t.Field("sprintRegenTime", &FPSRigidBodyWalker::sprintRegenTime);
    t.Field("staminaForSprint", &FPSRigidBodyWalker::staminaForSprint);
    t.Field("catchBreathSound", &FPSRigidBodyWalker::catchBreathSound);
    t.Field("allowProne", &FPSRigidBodyWalker::allowProne);
    t.Field("allowLeaning", &FPSRigidBodyWalker::allowLeaning);
    t.Field("jumpSpeed", &FPSRigidBodyWalker::jumpSpeed);
    t.Field("climbSpeed", &FPSRigidBodyWalker::climbSpeed);
    t.Field("lowerGunForClimb", &FPSRigidBodyWalker::lowerGunForClimb);
    t.Field("lowerGunForSwim", &FPSRigidBodyWalker::lowerGunForSwim);
    t.Field("lowerGunForHold", &FPSRigidBodyWalker::lowerGunForHold);
    t.Field("holdBreathDuration", &FPSRigidBodyWalker::holdBreathDuration);
    t.Field("drownDamage", &FPSRigidBodyWalker::drownDamage);
    t.Field("standingCamHeight", &FPSRigidBodyWalker::standingCamHeight);
    t.Field("crouchingCamHeight", &FPSRigidBodyWalker::crouchingCamHeight);
    t.Field("proneCamHeight", &FPSRigidBodyWalker::proneCamHeight);
    t.Field("playerHeightMod", &FPSRigidBodyWalker::playerHeightMod);
    t.Field("crouchHeightPercentage", &FPSRigidBodyWalker::crouchHeightPercentage);
    t.Field("gravity", &FPSRigidBodyWalker::gravity);
    t.Field("slopeLimit", &FPSRigidBodyWalker::slopeLimit);
    t.Field("fallDamageThreshold", &FPSRigidBodyWalker::fallDamageThreshold);
    t.Field("fallDamageMultiplier", &FPSRigidBodyWalker::fallDamageMultiplier);
    t.Field("antiBunnyHopFactor", &FPSRigidBodyWalker::antiBunnyHopFactor);
    t.Field("midPos", &FPSRigidBodyWalker::midPos);
    t.Field("clipMask", &FPSRigidBodyWalker::clipMask);
    t.Field("inputX", &FPSRigidBodyWalker::inputX);
    t.Field("inputY", &FPSRigidBodyWalker::inputY);
    t.Field("inputXSmoothed", &FPSRigidBodyWalker::inputXSmoothed);
    t.Field("inputYSmoothed", &FPSRigidBodyWalker::inputYSmoothed);
    t.Field("velocity", &FPSRigidBodyWalker::velocity);
    t.Field("grounded", &FPSRigidBodyWalker::grounded);
    t.Field("sprintActive", &FPSRigidBodyWalker::sprintActive);
    t.Field("canRun", &FPSRigidBodyWalker::canRun);
    t.Field("cancelSprint", &FPSRigidBodyWalker::cancelSprint);
    t.Field("sprintStopTime", &FPSRigidBodyWalker::sprintStopTime);
    t.Field("zoomSpeed", &FPSRigidBodyWalker::zoomSpeed);
    t.Field("crouched", &FPSRigidBodyWalker::crouched);
    t.Field("prone", &FPSRigidBodyWalker::prone);
    t.Field("proneMove", &FPSRigidBodyWalker::proneMove);
    t.Field("moving", &FPSRigidBodyWalker::moving);
    t.Field("jumping", &FPSRigidBodyWalker::jumping);
    t.Field("climbing", &FPSRigidBodyWalker::climbing);
    t.Field("swimming", &FPSRigidBodyWalker::swimming);
    t.Field("inWater", &FPSRigidBodyWalker::inWater);
    t.Field("belowWater", &FPSRigidBodyWalker::belowWater);
    t.Field("holdingBreath", &FPSRigidBodyWalker::holdingBreath);
    t.Field("drowning", &FPSRigidBodyWalker::drowning);
    t.Field("canWaterJump", &FPSRigidBodyWalker::canWaterJump);
    t.Field("holdingObject", &FPSRigidBodyWalker::holdingObject);
    t.Field("hideWeapon", &FPSRigidBodyWalker::hideWeapon);
    t.Field("leanAmt", &FPSRigidBodyWalker::leanAmt);
    t.Field("leanPos", &FPSRigidBodyWalker::leanPos);
    t.Field("fallingDistance", &FPSRigidBodyWalker::fallingDistance);
    t.Field("landStartTime", &FPSRigidBodyWalker::landStartTime);
    t.Field("crouchState", &FPSRigidBodyWalker::crouchState);
    t.Field("proneState", &FPSRigidBodyWalker::proneState);
    t.Field("crouchRisen", &FPSRigidBodyWalker::crouchRisen);
    t.Field("proneRisen", &FPSRigidBodyWalker::proneRisen);
    t.Field("camDampSpeed", &FPSRigidBodyWalker::camDampSpeed);
    t.Field("jumpBtn", &FPSRigidBodyWalker::jumpBtn);
    t.Field("jumpfxstate", &FPSRigidBodyWalker::jumpfxstate);
    t.Field("jumpTimer", &FPSRigidBodyWalker::jumpTimer);
    t.Field("airTime", &FPSRigidBodyWalker::airTime);
    t.Field("airTimeState", &FPSRigidBodyWalker::airTimeState);
    t.Field("falling", &FPSRigidBodyWalker::falling);
    t.Field("fallStartLevel", &FPSRigidBodyWalker::fallStartLevel);
    t.Field("noClimbingSfx", &FPSRigidBodyWalker::noClimbingSfx);
    t.Field("landfx", &FPSRigidBodyWalker::landfx);
    t.Field("verticalSpeedAmt", &FPSRigidBodyWalker::verticalSpeedAmt);
    t.Field("swimmingVerticalSpeed", &FPSRigidBodyWalker::swimmingVerticalSpeed);
    t.Field("swimStartTime", &FPSRigidBodyWalker::swimStartTime);
    t.Field("diveStartTime", &FPSRigidBodyWalker::diveStartTime);
    t.Field("drownStartTime", &FPSRigidBodyWalker::drownStartTime);
    t.Field("parentState", &FPSRigidBodyWalker::parentState);
    t.Field("lowpos", &FPSRigidBodyWalker::lowpos);
    t.Field("capsuleTooSteep", &FPSRigidBodyWalker::capsuleTooSteep);
    t.Field("rayTooSteep", &FPSRigidBodyWalker::rayTooSteep);
}

engine::Vector3 FPSRigidBodyWalker::position() const {
    return transform()->position();
}

void FPSRigidBodyWalker::SetPosition(const engine::Vector3& value) {
    transform()->SetPosition(value);
}

engine::Rigidbody* FPSRigidBodyWalker::rigidbody() const {
    return rigidbody_.get();
}

void FPSRigidBodyWalker::CalculateFallingDamage(float /*fallDistance*/) {}

void FPSRigidBodyWalker::Awake() {}
void FPSRigidBodyWalker::Start() {}
void FPSRigidBodyWalker::Update() {}
void FPSRigidBodyWalker::FixedUpdate() {}
void FPSRigidBodyWalker::OnCollisionStay(const engine::Collision& /*collision*/) {}
void FPSRigidBodyWalker::OnCollisionExit(const engine::Collision& /*collision*/) {}

void FPSRigidBodyWalker::UpdateCrouch() {}
void FPSRigidBodyWalker::UpdateProne() {}
void FPSRigidBodyWalker::UpdateJump() {}
bool FPSRigidBodyWalker::HasStandingRoom() const {
    return true;
}
bool FPSRigidBodyWalker::HasCrouchRoom() const {
    return true;
}
bool FPSRigidBodyWalker::CanStandFromCrouch() const {
    return true;
}
void FPSRigidBodyWalker::PlayCameraClip(const char* /*clip*/) const {}

void FPSRigidBodyWalker::ReadMovementInput() {}
void FPSRigidBodyWalker::UpdateLanding() {}
void FPSRigidBodyWalker::UpdateSprint() {}
void FPSRigidBodyWalker::UpdateSpeed() {}
void FPSRigidBodyWalker::UpdateStanceHeights() {}
void FPSRigidBodyWalker::UpdateLean() {}
void FPSRigidBodyWalker::UpdateClimbAndSwim() {}
void FPSRigidBodyWalker::UpdateDrowning() {}
void FPSRigidBodyWalker::ProbeGround() {}
void FPSRigidBodyWalker::ProbeSlope() {}
void FPSRigidBodyWalker::PickLandingClip() {}
void FPSRigidBodyWalker::CorrectVelocity() {}
void FPSRigidBodyWalker::ApplyGravity() {}

} // namespace game
