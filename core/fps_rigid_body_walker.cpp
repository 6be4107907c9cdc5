/*
 * Drives the player's Rigidbody from input: stances, jump, sprint with stamina, leaning, climbing,
 * swimming, drowning and fall damage. Each frame Update handles the stance and jump inputs, while
 * FixedUpdate turns the movement axes into a speed for Movement, probes the ground and slope, and
 * then cancels the body's horizontal velocity so that Movement can apply its own. The ground probe
 * comes late in the step, so landing, sprint, speed, stance and lean work with the grounded flag
 * of the step before. Stances and sprint pass between the two callbacks through flags such as
 * crouched, prone, sprintActive and canRun. Hit points and the restart flag are read from
 * FPSPlayer, which also receives the damage found here. Start has to run first, because it derives
 * the heights and probe lengths used by both callbacks.
 */
#include "core/fps_rigid_body_walker.h"

#include "core/layers.h"
#include "core/ui_input_manager.h"

#include <cmath>

#include "core/footsteps.h"
#include "core/fps_player.h"
#include "core/input_control.h"
#include "core/ironsights.h"
#include "core/locator.h"
#include "core/movement.h"
#include "core/player_weapons.h"
#include "core/smooth_mouse_look.h"
#include "core/water_zone.h"
#include "core/weapon.h"
#include "core/world_recenter.h"
#include "economy/power_up.h"
#include "engine/anim/animation.h"
#include "engine/base/log.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "flow/ui_manager.h"

namespace game {

TESSERA_REFLECT(FPSRigidBodyWalker) {
    // Movement's physics step must see the velocity this step's correction was computed from:
    // the walker reads the body's velocity and queues minus it, Movement then sets v + target,
    // and the step ends at the target. The other way round the correction would cancel
    // Movement's velocity and the player would barely walk. Movement runs later (order 1).
    t.ExecutionOrder(0);
    t.Field("managerUI", &FPSRigidBodyWalker::managerUI);
    t.Field("capsule", &FPSRigidBodyWalker::capsule);
    t.Field("leanCol", &FPSRigidBodyWalker::leanCol);
    t.Field("myTransform", &FPSRigidBodyWalker::myTransform);
    t.Field("mainCamTransform", &FPSRigidBodyWalker::mainCamTransform);
    t.Field("CameraObj", &FPSRigidBodyWalker::CameraObj);
    t.Field("SmoothMouseLookComponent", &FPSRigidBodyWalker::SmoothMouseLookComponent);
    t.Field("player", &FPSRigidBodyWalker::player);
    t.Field("InputComponent", &FPSRigidBodyWalker::InputComponent);
    t.Field("FootstepsComponent", &FPSRigidBodyWalker::FootstepsComponent);
    t.Field("WorldRecenterComponent", &FPSRigidBodyWalker::WorldRecenterComponent);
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
    // Update overwrites this each frame from the speed power-up, so a value set elsewhere does not
    // last.
    t.Field("limitedSprint", &FPSRigidBodyWalker::limitedSprint);
    t.Field("sprintRegenWait", &FPSRigidBodyWalker::sprintRegenWait);
    // Start replaces this with 6, whatever value it holds before.
    t.Field("sprintRegenTime", &FPSRigidBodyWalker::sprintRegenTime);
    t.Field("staminaForSprint", &FPSRigidBodyWalker::staminaForSprint);
    t.Field("catchBreathSound", &FPSRigidBodyWalker::catchBreathSound);
    t.Field("allowProne", &FPSRigidBodyWalker::allowProne);
    t.Field("allowLeaning", &FPSRigidBodyWalker::allowLeaning);
    // Start rescales this in place for the player's height, so the value seen while playing can
    // differ from the one set.
    t.Field("jumpSpeed", &FPSRigidBodyWalker::jumpSpeed);
    t.Field("climbSpeed", &FPSRigidBodyWalker::climbSpeed);
    t.Field("lowerGunForClimb", &FPSRigidBodyWalker::lowerGunForClimb);
    t.Field("lowerGunForSwim", &FPSRigidBodyWalker::lowerGunForSwim);
    t.Field("lowerGunForHold", &FPSRigidBodyWalker::lowerGunForHold);
    t.Field("holdBreathDuration", &FPSRigidBodyWalker::holdBreathDuration);
    t.Field("drownDamage", &FPSRigidBodyWalker::drownDamage);
    // This and crouchingCamHeight are derived again in Start from playerHeightMod and
    // crouchHeightPercentage; change those two to change the stances. proneCamHeight is used as it
    // is set.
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

namespace {

using engine::Vector3;
using engine::Mathf::Clamp;
using engine::Mathf::Clamp01;

constexpr float kLevelSettleTime = 0.5f; // seconds after a load before stances and lean apply
constexpr float kAirGraceTime = 0.3f;    // seconds after leaving the ground the damping lasts
constexpr float kProneLookLimit = 25;    // pitch input above which prone movement stops
constexpr float kCameraClipFade = 0.35f; // cross-fade of "CameraJump" / "CameraLand"

// Moves current toward target at rate per second while it is more than `band` away, never past
// the target.
float ApproachSpeed(float current, float target, float rate, float band, float dt) {
    // With current 4, target 6, rate 16 and dt 0.02 the step is 0.32 and the result 4.32. Inside
    // the band nothing moves, so with a band of 0.1 a speed of 5.95 stays there and never becomes
    // exactly 6.
    if (current < target - band || current > target + band)
        return engine::Mathf::MoveTowards(current, target, rate * dt);
    return current;
}

} // namespace

engine::Vector3 FPSRigidBodyWalker::position() const {
    return transform()->position();
}

void FPSRigidBodyWalker::SetPosition(const engine::Vector3& value) {
    transform()->SetPosition(value);
}

engine::Rigidbody* FPSRigidBodyWalker::rigidbody() const {
    return rigidbody_.get();
}

// The whole drop counts once it is past the threshold, not just the part above it, and the product
// is cut to an integer. A drop of 7.9 with threshold 6 and multiplier 2 gives 15; a drop of
// exactly 6 gives 0.
int FPSRigidBodyWalker::FallDamageFor(float drop, float threshold, float multiplier, bool inWater) {
    if (inWater || drop <= threshold || multiplier <= 0)
        return 0;
    return static_cast<int>(multiplier * drop);
}

// Applies the multiplier without testing the threshold or water; UpdateLanding makes both tests
// before it calls this. A multiplier of zero or less turns fall damage off.
void FPSRigidBodyWalker::CalculateFallingDamage(float fallDistance) {
    if (fallDamageMultiplier <= 0)
        return;
    if (FPSPlayer* vitals = player.get())
        vitals->ApplyDamage(static_cast<int>(fallDamageMultiplier * fallDistance));
}

// ---------------------------------------------------------------------------------------------
// Creation and start

void FPSRigidBodyWalker::Awake() {
    Locator::Add(this, true);
    rigidbody_ = GetComponent<engine::Rigidbody>();
}

// References already set are kept and just the empty ones are looked up, except managerUI, which
// is taken from the Locator each time. The order matters further down: the references come first,
// then the capsule's size, then the values derived from that size.
void FPSRigidBodyWalker::Start() {
    managerUI = Locator::Get<UIManager>();
    if (!capsule)
        capsule = GetComponent<engine::CapsuleCollider>();
    if (!leanCol && leanObj)
        leanCol = leanObj->GetComponent<engine::CapsuleCollider>();
    myTransform = transform();
    if (!mainCamTransform) {
        if (engine::Camera* camera = engine::Camera::main())
            mainCamTransform = camera->transform();
    }
    if (!SmoothMouseLookComponent && CameraObj)
        SmoothMouseLookComponent = CameraObj->GetComponent<SmoothMouseLook>();
    if (!player)
        player = GetComponent<FPSPlayer>();
    if (!InputComponent)
        InputComponent = GetComponent<InputControl>();
    if (!FootstepsComponent)
        FootstepsComponent = GetComponent<Footsteps>();
    if (!WorldRecenterComponent)
        WorldRecenterComponent = GetComponent<WorldRecenter>();
    if (!movement)
        movement = GetComponent<Movement>();
    // Awake has normally fetched the body already; this is a second try for when it found none.
    if (!rigidbody_)
        rigidbody_ = GetComponent<engine::Rigidbody>();

    // A missing part is reported but does not stop the start. Later code copes: FixedUpdate leaves
    // early without a body or input, and Update leaves after the forward probe without input.
    if (!rigidbody_)
        engine::LogWarning("FPSRigidBodyWalker: no Rigidbody on the player; it cannot move", this);
    if (!capsule)
        engine::LogWarning("FPSRigidBodyWalker: no CapsuleCollider on the player; stances, "
                           "probes and headroom tests use the default capsule",
                           this);
    if (!InputComponent)
        engine::LogWarning("FPSRigidBodyWalker: no InputControl on the player; no input", this);
    if (!mainCamTransform)
        engine::LogWarning("FPSRigidBodyWalker: no main camera; the body keeps its yaw", this);

    // Frozen rotation keeps collisions from tipping the capsule over; FollowCameraYaw turns it
    // instead. CorrectVelocity lifts the freeze when the player dies or restarts.
    if (engine::Rigidbody* body = rigidbody_.get()) {
        body->SetFreezeRotation(true);
        body->SetUseGravity(true);
    }

    // The capsule is put to its default shape first so that the scene's own values do not leak
    // into the derived heights.
    float height = 2 + playerHeightMod;
    // The radius is a quarter of the height, so playerHeightMod 0 gives height 2 and radius 0.5.
    // These local values stand in when there is no capsule; otherwise both are read back from it
    // below.
    float radius = height * 0.25f;
    if (engine::CapsuleCollider* shape = capsule.get()) {
        shape->SetHeight(2);
        shape->SetRadius(0.5f);
        shape->SetHeight(height);
        shape->SetRadius(shape->height() * 0.25f);
        height = shape->height();
        radius = shape->radius();
    }
    if (engine::CapsuleCollider* lean = leanCol.get())
        lean->SetRadius(radius);

    // Everything from here to rayCastHeight scales with the player's height. With playerHeightMod
    // 0 the lean distance is 0.75, the standing capsule 2.2 and the standing camera height 0.924.
    leanDistance = height * 0.375f;
    standingCapsuleheight = playerHeightMod + 2.2f;
    // With a standing height of 2.2 and crouchHeightPercentage 0.5 this is 1.375. The camera
    // height below takes the same percentage without the factor 1.25, so the camera drops further
    // in proportion than the capsule does.
    crouchingCapsuleHeight = standingCapsuleheight * crouchHeightPercentage * 1.25f;
    standingCamHeight = standingCapsuleheight * 0.42f;
    crouchingCamHeight = crouchHeightPercentage * standingCamHeight;
    // For height 2 the capsule cast reaches 0.75 down and the slope ray 2.6. Both keep these
    // lengths when the capsule later shrinks for a crouch.
    capsuleCastHeight = height * 0.375f;
    rayCastHeight = height * 1.3f;
    // With height equal to 2 + playerHeightMod this multiplies jumpSpeed by height / 2, so a
    // modifier of 0.5 scales it by 1.25. The field is changed in place, and running this twice
    // would scale it twice.
    jumpSpeed = jumpSpeed / (1 - playerHeightMod / height);
    sprintRegenTime = 6;
    staminaForSprintAmt = staminaForSprint;

    // sprintDelay is the longest press, in seconds, that leaves a sprint running after release.
    // With 0 the release ends it, with 999 a release practically never does, and with 0.4 a short
    // tap leaves it on while a longer hold ends with the key.
    switch (sprintMode) {
    case sprintType::hold:
        sprintDelay = 0;
        break;
    case sprintType::toggle:
        sprintDelay = 999;
        break;
    case sprintType::both:
        sprintDelay = 0.4f;
        break;
    }

    // lowpos tracks the lowest foot contact, so it starts at the body's own height and
    // OnCollisionStay lowers it from there.
    lowpos = position().y;
    // The forward probe is set up after the capsule has its final start size; moving this up would
    // hand it the scene's shape.
    if (engine::CapsuleCollider* shape = capsule.get())
        forwardCollision.Set(*transform(), *shape);
}

// ---------------------------------------------------------------------------------------------
// Small readers

float FPSRigidBodyWalker::HitPoints() const {
    const FPSPlayer* vitals = player.get();
    return vitals ? vitals->hitPoints : 100.0f;
}

bool FPSRigidBodyWalker::Restarting() const {
    const FPSPlayer* vitals = player.get();
    return vitals && vitals->restarting;
}

// Height of the camera above the body's origin. Without a camera it is 0, so the tests for a risen
// camera do not pass while the stance heights are positive.
float FPSRigidBodyWalker::CameraHeight() const {
    const engine::Transform* camera = mainCamTransform.get();
    return camera ? camera->position().y - position().y : 0.0f;
}

// While prone, a look pitch above 25 stops movement; ReadMovementInput then zeroes the axes and
// their smoothed values. Without a mouse look component nothing is blocked.
bool FPSRigidBodyWalker::ProneLookBlocked() const {
    const SmoothMouseLook* look = SmoothMouseLookComponent.get();
    return prone && look && look->inputY > kProneLookLimit;
}

// The touch interface takes precedence: when it exists its flags are the answer and the keys are
// not consulted. UpdateSprint uses this to tell whether the player is asking to move at all.
bool FPSRigidBodyWalker::DirectionFlag(InterfaceDirection direction) const {
    if (UIInputManager::Exists()) {
        switch (direction) {
        case InterfaceDirection::Left:
            return UIInputManager::GetLeft();
        case InterfaceDirection::Right:
            return UIInputManager::GetRight();
        case InterfaceDirection::Forward:
            return UIInputManager::GetForward();
        case InterfaceDirection::Back:
            return UIInputManager::GetBack();
        }
    }
    // Without the touch interface (desktop play) the direction keys are the flags.
    const InputControl* input = InputComponent.get();
    if (!input) {
        return false;
    }
    switch (direction) {
    case InterfaceDirection::Left:
        return input->leftHold;
    case InterfaceDirection::Right:
        return input->rightHold;
    case InterfaceDirection::Forward:
        return input->forwardHold;
    case InterfaceDirection::Back:
        return input->backHold;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Every frame: forward probe, stances, jump

void FPSRigidBodyWalker::Update() {
    forwardCollision.Update();
    // While a speed power-up is active, sprinting neither drains stamina nor stops for lack of it.
    limitedSprint = PowerUp::speed() == 0;

    if (!InputComponent)
        return;
    // Crouch is handled before prone. A crouch press that lifts the player out of prone has
    // therefore already cleared prone when UpdateProne looks at it.
    UpdateCrouch();
    if (allowProne)
        UpdateProne();

    // Sets the faster damping once, when the camera passes 95% of the crouching height. For a
    // height of 0.462 that is about 0.439. The latch is released when the player goes prone or
    // rises from prone to a crouch.
    if (CameraHeight() > 0.95f * crouchingCamHeight && !crouchRisen) {
        camDampSpeed = 0.1f;
        crouchRisen = true;
    }
    // Uses the unsmoothed axes from the last physics step, with a dead band of 0.15, so slight
    // stick drift does not count as moving.
    moving = std::fabs(inputY) > 0.15f || std::fabs(inputX) > 0.15f;

    // In the air there is nothing to do here: a jump cannot start, and UpdateJump's landing branch
    // has to wait for ground contact.
    if (!grounded)
        return;
    UpdateJump();
}

bool FPSRigidBodyWalker::HasStandingRoom() const {
    return HasRoomFor(standingCapsuleheight);
}

bool FPSRigidBodyWalker::HasCrouchRoom() const {
    return HasRoomFor(crouchingCapsuleHeight);
}

// Tests for a capsule of the given height standing on the present foot level. For height 2.2 and
// radius 0.5 the sphere centres lie 0.6 and 1.7 above the feet. The 0.1 lift and the radius cut to
// 90% keep the floor and walls the player merely touches from counting as obstacles. Without a
// capsule, room is assumed.
bool FPSRigidBodyWalker::HasRoomFor(float capsuleHeight) const {
    const engine::CapsuleCollider* shape = capsule.get();
    if (!shape)
        return true;
    const float r = shape->radius();
    Vector3 bottom = position();
    bottom.y = shape->bounds().min().y + r + 0.1f;
    const Vector3 top = bottom + Vector3::up() * (capsuleHeight - 0.1f - 2 * r);
    return !engine::Physics::CheckCapsule(bottom, top, 0.9f * r, clipMask);
}

// Unlike HasRoomFor, this works from the body's origin with the full radius and ignores triggers.
// The centre moves up by half the height difference, which leaves the feet in place if the origin
// is the middle of the crouched capsule: from 1.375 to 2.2 it rises 0.4125.
bool FPSRigidBodyWalker::CanStandFromCrouch() const {
    const engine::CapsuleCollider* shape = capsule.get();
    if (!shape)
        return true;
    const float r = shape->radius();
    const Vector3 center =
        position() + Vector3::up() * ((standingCapsuleheight - crouchingCapsuleHeight) / 2);
    const float reach = standingCapsuleheight / 2 - r;
    const Vector3 bottom = center + Vector3::down() * reach + Vector3::up() * 0.1f;
    const Vector3 top = center + Vector3::up() * reach;
    return !engine::Physics::CheckCapsule(bottom, top, r, clipMask,
                                          engine::QueryTriggerInteraction::Ignore);
}

// Each press changes the stance once: standing to crouched, crouched to standing, prone to
// crouched. crouchState holds that press until the key is released. Rising needs headroom, and
// lowering from standing does not.
void FPSRigidBodyWalker::UpdateCrouch() {
    const InputControl& input = *InputComponent;
    // Swimming and climbing are treated like a released key, so a crouch press cannot change the
    // stance there; the crouch input serves vertical movement instead.
    if (!input.crouchHold || swimming || climbing) {
        crouchState = false;
        // Sprinting, climbing or swimming stands the player up. The test repeats each frame, so
        // under a low ceiling the player stays crouched until there is room.
        if ((sprintActive || climbing || swimming) && HasStandingRoom()) {
            camDampSpeed = 0.2f;
            crouched = false;
        }
        return;
    }
    if (crouchState)
        return;
    if (crouched) {
        if (CanStandFromCrouch()) {
            camDampSpeed = 0.2f;
            crouched = false;
        }
    } else if (prone) {
        if (HasCrouchRoom()) {
            camDampSpeed = 0.25f;
            crouched = true;
            crouchRisen = false;
            prone = false;
        }
        sprintActive = false;
    } else {
        camDampSpeed = 0.1f;
        crouched = true;
        sprintActive = false;
    }
    // The press is used up even when a low ceiling refused the change, so the player must release
    // the key and press again for another try.
    crouchState = true;
}

// Follows the same press latch as UpdateCrouch, but leaving prone by this key goes straight to
// standing and needs full standing room. Update calls it just while allowProne is set, so standing
// up by the jump input below depends on that too.
void FPSRigidBodyWalker::UpdateProne() {
    const InputControl& input = *InputComponent;
    if (!input.proneHold || swimming || climbing) {
        proneState = false;
        if ((sprintActive || climbing || swimming) && HasStandingRoom()) {
            camDampSpeed = 0.25f;
            prone = false;
        }
    } else if (!proneState) {
        if (prone) {
            if (HasStandingRoom()) {
                camDampSpeed = 0.25f;
                prone = false;
            }
        } else {
            // prone and crouched exclude each other: going prone clears crouched here, and rising
            // to a crouch clears prone in UpdateCrouch.
            crouched = false;
            camDampSpeed = 0.1f;
            prone = true;
            sprintActive = false;
        }
        crouchRisen = false;
        proneRisen = false;
        proneState = true;
    }

    // Standing up by the jump input restarts the anti-bunny-hop wait, so the same press does
    // not also jump.
    if (input.jumpHold && (crouched || prone) && HasStandingRoom()) {
        // The damping is picked before the flags are cleared, since it depends on which stance the
        // player is leaving.
        camDampSpeed = crouched ? 0.2f : 0.25f;
        crouched = false;
        prone = false;
        landStartTime = engine::Time::time();
    }

    if (CameraHeight() > 0.95f * standingCamHeight) {
        camDampSpeed = 0.1f;
        if (!proneRisen && !prone)
            proneRisen = true;
    }
    // Comes last so that it sees the stance after this frame's changes. moving still holds the
    // value of the frame before, as Update refreshes it afterwards.
    proneMove = moving && prone;
}

// Does nothing when the camera, its Animation or the named state is missing, so a scene can do
// without these clips.
void FPSRigidBodyWalker::PlayCameraClip(const char* clip) const {
    const engine::Transform* camera = mainCamTransform.get();
    if (!camera)
        return;
    engine::Animation* animation = camera->gameObject()->GetComponent<engine::Animation>();
    if (!animation || !animation->GetState(clip))
        return;
    // Rewinding lets a second jump or landing that follows closely restart the clip rather than
    // continue it halfway.
    if (animation->IsPlaying(clip))
        animation->Rewind(clip);
    animation->CrossFade(clip, kCameraClipFade, engine::PlayMode::StopAll);
}

// Runs while grounded and has two parts: it ends a jump in progress, or else starts a new one.
// Landing clears jumpBtn, and a new jump needs it set again.
void FPSRigidBodyWalker::UpdateJump() {
    const InputControl& input = *InputComponent;
    const float now = engine::Time::time();
    if (jumping) {
        // In the first frames after take-off the ground probe can still report contact. The 0.05 s
        // wait keeps that from being taken for a landing.
        if (now > jumpTimer + 0.05f) {
            PlayCameraClip("CameraLand");
            jumpfxstate = true;
            jumpBtn = false;
            jumping = false;
        }
        return;
    }

    const bool zoomed = player && player->zoomed;
    const bool waitedSinceLanding = now > landStartTime + antiBunnyHopFactor;
    // A slope that is too steep forbids the jump, except in water. A crouched or prone player does
    // not jump; the same input makes them stand up in UpdateProne.
    if (input.jumpPress && !zoomed && jumpBtn && !crouched && !prone && !belowWater &&
        canWaterJump && !climbing && waitedSinceLanding && (!rayTooSteep || inWater)) {
        jumpTimer = now;
        jumpfxstate = false;
        PlayCameraClip("CameraJump");
        if (engine::Rigidbody* body = rigidbody_.get()) {
            // jumpSpeed enters the formula where a height would, as in v = sqrt(2 * g * h). With
            // jumpSpeed 2 and gravity 10 the body leaves at about 6.3 upward, keeping the
            // horizontal velocity sampled in the last physics step.
            const float up = std::sqrt(2 * jumpSpeed * static_cast<float>(gravity));
            body->SetVelocity(Vector3(velocity.x, up, velocity.z));
        }
        jumping = true;
    }
    // Re-arms the jump once the key is up and the wait after landing is over, so holding the key
    // does not make the player hop on each landing.
    if (!input.jumpHold && waitedSinceLanding)
        jumpBtn = true;
}

// ---------------------------------------------------------------------------------------------
// The physics step

void FPSRigidBodyWalker::FixedUpdate() {
    // Done ahead of the early exits, so the stamina display does not depend on a body or input
    // being there.
    if (UIManager* ui = managerUI.get())
        ui->SetStamina(staminaForSprintAmt, staminaForSprint);
    if (engine::Time::timeScale() <= 0)
        return;
    engine::Rigidbody* body = rigidbody_.get();
    if (!body || !InputComponent)
        return;

    RefreshWeapon();
    // One sample serves the whole step. The climbing, swimming and correction stages must agree on
    // it, and the jump in Update reuses it until the next step.
    velocity = body->velocity();

    if (HitPoints() > 1)
        ReadMovementInput();

    // Worked out afresh each step from three pairs of state and setting, so the weapon comes back
    // as soon as no pair holds.
    hideWeapon = (holdingBreath && lowerGunForSwim) || (climbing && lowerGunForClimb) ||
                 (holdingObject && lowerGunForHold);

    // Must see grounded before ProbeGround replaces it, and runs in the air as well, since it
    // records where and when a fall begins.
    UpdateLanding();
    if (grounded) {
        UpdateSprint();
        UpdateSpeed();
        UpdateStanceHeights();
        UpdateLean();
    }

    // Stays outside the grounded block, but the two meet: ProbeGround reports a climbing or
    // swimming player as grounded, so the block runs for them too.
    UpdateClimbAndSwim();
    UpdateDrowning();

    // The next stages depend on these probes: PickLandingClip reads the ground hit, and
    // CorrectVelocity reads both the new grounded flag and the slope result.
    ProbeGround();
    PickLandingClip();
    ProbeSlope();
    FollowCameraYaw();
    CorrectVelocity();
    ApplyGravity();
}

// Follows the chain from the player to the weapon holder to the active weapon in each step, so a
// weapon switch is picked up. A gap in the chain leaves the reference empty, which UpdateSprint
// takes as a weapon that cannot zoom.
void FPSRigidBodyWalker::RefreshWeapon() {
    const FPSPlayer* vitals = player.get();
    const PlayerWeapons* weapons = vitals ? vitals->weaponManager.get() : nullptr;
    WeaponBehaviorComponent = weapons ? weapons->activeWeapon : engine::Ref<Weapon>();
}

// Picks the forward input by what the forward probe sees, then smooths both axes. It uses canRun
// from the step before, because UpdateSprint runs later.
void FPSRigidBodyWalker::ReadMovementInput() {
    const InputControl& input = *InputComponent;
    const float dt = engine::Time::deltaTime();
    const bool lookBlocked = ProneLookBlocked();
    // The rate is the share of the gap closed per second. In water it is fixed at 3, so a 0.02 s
    // step covers 6% of the gap.
    const float lerpRate = swimming ? 3.0f : InputLerpSpeed;
    float yRate = lerpRate;

    // A wall does not block the forward axis in the air or when the probe also reports a step.
    if (forwardCollision.Wall() && (!grounded || forwardCollision.Step())) {
        inputY = lookBlocked ? 0 : input.moveY;
    } else if (forwardCollision.Wall()) {
        // Against a wall on the ground only backing away passes, and at once.
        if (lookBlocked)
            inputY = 0;
        else if (input.moveY < 0)
            inputY = input.moveY;
        // A rate this high passes the clamp at ordinary step lengths: 128 * 0.02 is 2.56, so the
        // smoothed value takes the new input at once.
        yRate = 128;
    } else {
        // A sprint means full forward speed: the axis and its smoothed value are both set to 1,
        // whatever the stick's deflection.
        if (canRun) {
            inputY = 1;
            inputYSmoothed = 1;
        } else if (lookBlocked) {
            inputY = 0;
            inputYSmoothed = 0;
        } else {
            inputY = input.moveY;
        }
        // Walking forward into a step lifts the body by stairHeight and moves it on by one step's
        // walking distance. With speed 5, full stick and dt 0.02 that is 0.1 ahead. inputY is
        // zeroed because this move replaces the walking for that step.
        if (input.moveY > 0 && forwardCollision.Step()) {
            inputY = 0;
            if (engine::Rigidbody* body = rigidbody_.get()) {
                const float speed = movement ? movement->speed : 0.0f;
                const Vector3 ahead =
                    transform()->forward() * forwardCollision.JoystickVertical() * speed * dt;
                body->MovePosition(body->position() + Vector3(0, stairHeight, 0) + ahead);
            }
        }
    }

    if (lookBlocked) {
        inputX = 0;
        inputXSmoothed = 0;
    } else {
        inputX = input.moveX;
    }

    // The clamp keeps a long step from overshooting the input, since the fraction then stops at 1.
    inputXSmoothed = engine::Mathf::Lerp(inputXSmoothed, inputX, Clamp01(dt * lerpRate));
    inputYSmoothed = engine::Mathf::Lerp(inputYSmoothed, inputY, Clamp01(dt * yRate));
}

// Turns changes of grounded into the start and end of a fall. The fall is measured from the height
// at the first step without ground, not from the peak of a jump, so jumping on level ground gives
// a drop of about 0 and landing higher gives a negative one.
void FPSRigidBodyWalker::UpdateLanding() {
    const float now = engine::Time::time();
    const float y = position().y;
    if (grounded) {
        airTimeState = true;
        if (falling) {
            fallingDistance = 0;
            // Starts the anti-bunny-hop wait that UpdateJump tests; ApplySwimGravity also reads it
            // to recognise a plunge.
            landStartTime = now;
            const float drop = fallStartLevel - y;
            if (drop > 2)
                PlayCameraClip("CameraLand");
            if (drop > fallDamageThreshold && !inWater)
                CalculateFallingDamage(drop);
            falling = false;
        }
        return;
    }
    // Records the take-off time once per flight. CorrectVelocity keeps damping for a short grace
    // time measured from it.
    if (airTimeState) {
        airTime = now;
        airTimeState = false;
    }
    if (!falling) {
        falling = true;
        fallStartLevel = y;
    }
    fallingDistance = fallStartLevel - y;
}

// Works in four stages: press and release set sprintActive, a list of conditions can cancel it,
// canRun is decided, and stamina is drained or restored. It runs on grounded steps, so stamina
// neither falls nor recovers in the air.
void FPSRigidBodyWalker::UpdateSprint() {
    const InputControl& input = *InputComponent;
    const float now = engine::Time::time();
    const float dt = engine::Time::deltaTime();
    // Scaling by the time scale keeps the limit the same for the player's hand in slow motion: 0.4
    // s at a time scale of 0.15 becomes 0.06 s of game time.
    const float delay = sprintDelay * engine::Time::timeScale();

    if (inputY != 0) {
        if (input.sprintHold) {
            if (!sprintStartState) {
                sprintStartTime = now;
                sprintStartState = true;
                sprintEndState = false;
                // Always true (the release lies in the past): each press toggles.
                if (sprintEndTime - now < delay)
                    sprintActive = !sprintActive;
            }
        } else if (!sprintEndState) {
            sprintEndTime = now;
            sprintEndState = true;
            sprintStartState = false;
            // A press held longer than the delay behaves as a hold and ends with the key. With a
            // delay of 0.4, a 0.2 s tap leaves the sprint on and a 0.6 s hold ends it.
            if (sprintEndTime - sprintStartTime > delay)
                sprintActive = false;
        }
    } else if (!input.sprintHold) {
        sprintActive = false;
    }

    const Weapon* weapon = WeaponBehaviorComponent.get();
    const FPSPlayer* vitals = player.get();
    const Ironsights* sights = vitals ? vitals->IronsightsComponent.get() : nullptr;
    const bool reloading = sights && sights->reloading;
    const bool zoomingWeapon = input.zoomHold && weapon && weapon->canZoom;
    const bool zoomed = vitals && vitals->zoomed;
    const bool anyDirection =
        DirectionFlag(InterfaceDirection::Left) || DirectionFlag(InterfaceDirection::Right) ||
        DirectionFlag(InterfaceDirection::Forward) || DirectionFlag(InterfaceDirection::Back);
    const bool outOfStamina = limitedSprint && staminaForSprintAmt <= 0;
    // Firing, reloading and zooming cancel a sprint that is active. The remaining conditions, such
    // as backing away, jumping or having no stamina, also keep a new one from lasting.
    if ((sprintActive && (input.fireHold || reloading || zoomingWeapon)) ||
        (zoomed && input.fireHold) || !anyDirection || DirectionFlag(InterfaceDirection::Back) ||
        jumping || swimming || climbing || outOfStamina) {
        cancelSprint = true;
        sprintActive = false;
        const bool hasCatchBreathClip = vitals && vitals->catchBreath;
        if (outOfStamina && !breathFxState && hasCatchBreathClip && catchBreathSound)
            breathFxState = true;
    }
    // The cancel survives just while the zoom input is held with no sprint active. Otherwise it is
    // lifted within the same step, and the cleared sprintActive is what keeps the player walking.
    if (!(input.zoomHold && !sprintActive))
        cancelSprint = false;

    // Remembers that stamina ran out, which selects the long wait for a refill below instead of
    // the slow trickle.
    if (outOfStamina)
        staminaDepleted = true;

    const bool forward = inputY > 0 || DirectionFlag(InterfaceDirection::Forward);
    // This is the flag the other stages act on. sprintActive is the player's wish; canRun also
    // needs forward motion, a standing stance and ground.
    canRun = forward && sprintActive && !crouched && !prone && !cancelSprint && grounded;
    if (canRun) {
        sprintStopState = false;
        // Running ends a zoom, and this writes directly to FPSPlayer's flag.
        if (FPSPlayer* running = player.get())
            running->zoomed = false;
        // Drains 2 per second, so a full 10 lasts 5 seconds. The last step can go slightly below
        // zero, which is why the tests for empty use <= 0.
        if (limitedSprint && staminaForSprintAmt > 0)
            staminaForSprintAmt -= 2 * dt;
        return;
    }

    // Notes the time of the first step without running; the refill wait counts from there and
    // restarts with the next sprint.
    if (!sprintStopState) {
        sprintStopTime = now;
        sprintStopState = true;
    }
    if (!limitedSprint)
        return;
    if (sprintRegenWait) {
        // After running dry, nothing comes back until the player has not run for sprintRegenTime,
        // then the whole amount returns at once. Stamina stays at or below zero meanwhile, which
        // keeps sprinting off.
        if (staminaDepleted) {
            if (now - sprintStopTime > sprintRegenTime) {
                staminaForSprintAmt = staminaForSprint;
                staminaDepleted = false;
                breathFxState = false;
            }
        } else {
            // With some stamina left it recovers at 0.25 per second, an eighth of the drain: going
            // from 4 back to 10 takes 24 seconds.
            staminaForSprintAmt =
                engine::Mathf::Min(staminaForSprintAmt + 0.25f * dt, staminaForSprint);
        }
    } else {
        staminaForSprintAmt = engine::Mathf::Min(staminaForSprintAmt + dt, staminaForSprint);
        breathFxState = false;
    }
}

// Moves Movement's speed gradually towards the one for the present state. With
// speedIncreasePercentage 0.1 and a power-up speed of 2 the factor is 1.2, and it applies to
// sprinting, walking and swimming alike.
void FPSRigidBodyWalker::UpdateSpeed() {
    Movement* mover = movement.get();
    if (!mover)
        return;
    const float factor =
        1 + PowerUp::speedIncreasePercentage * static_cast<float>(PowerUp::speed());
    const float dt = engine::Time::deltaTime();

    if (canRun) {
        mover->speed = ApproachSpeed(mover->speed, sprintSpeed * factor, 12, 0.1f, dt);
        return;
    }
    float target = walkSpeed * factor;
    if (swimming) {
        target = swimSpeed * factor;
    } else {
        if (!UIInputManager::GetFastWalk())
            target = m_SlowWalkSpeed * factor;
    }
    mover->speed = ApproachSpeed(mover->speed, target, 16, 0.1f, dt);
}

void FPSRigidBodyWalker::UpdateStanceHeights() {
    if (engine::Time::timeSinceLevelLoad() <= kLevelSettleTime)
        return;
    float height = standingCapsuleheight;
    // A dead player gets the prone shape as well. A crouching capsule of 1.375 becomes about 1.196
    // here. The ceiling is not tested at this point; the stance flags were tested when they
    // changed.
    if (prone || HitPoints() < 1) {
        midPos = proneCamHeight;
        height = crouchingCapsuleHeight / 1.15f;
    } else if (crouched) {
        midPos = crouchingCamHeight;
        height = crouchingCapsuleHeight;
    } else {
        midPos = standingCamHeight;
    }
    if (engine::CapsuleCollider* shape = capsule.get())
        shape->SetHeight(height);
}

// Finds a sideways target, negative for left, and lets leanPos follow it smoothly. Running, being
// prone or dead, or holding neither or both lean keys returns the target to 0, so the player
// straightens up by the same smoothing.
void FPSRigidBodyWalker::UpdateLean() {
    if (!allowLeaning || leanDistance <= 0)
        return;
    const InputControl& input = *InputComponent;
    float target = 0;
    const bool canLean = engine::Time::timeSinceLevelLoad() > kLevelSettleTime && HitPoints() > 0 &&
                         !canRun && !prone;
    const engine::CapsuleCollider* shape = capsule.get();
    if (canLean && shape && input.leanLeftHold != input.leanRightHold) {
        const bool left = input.leanLeftHold;
        const float r = shape->radius();
        const float h = shape->height();
        const Vector3 side = left ? -transform()->right() : transform()->right();
        const Vector3 bottom = position() + (crouched ? Vector3::zero() : Vector3::up() * r);
        const Vector3 top = position() + Vector3::up() * (h * 0.5f - r);
        // The sweep covers the full lean distance; an obstacle anywhere along it cancels the lean
        // instead of shortening it.
        const bool blocked =
            engine::Physics::CapsuleCast(bottom, top, 0.8f * r, side, leanDistance, clipMask);
        target = blocked ? 0 : (left ? -leanDistance : leanDistance);
    }
    leanAmt = target;
    leanPos = engine::Mathf::SmoothDamp(leanPos, leanAmt, leanVelocity, 0.1f,
                                        engine::Mathf::Infinity, engine::Time::deltaTime());
    if (engine::CapsuleCollider* lean = leanCol.get()) {
        // The lean collider follows the target, not the smoothed position, so it switches on at
        // once with the key and off at once on release.
        lean->SetEnabled(std::fabs(leanAmt) > 0.1f);
        lean->SetHeight(crouched ? 0.75f : 1.5f);
    }
}

// Sets the vertical speed for climbing and swimming from the look pitch while the player pushes
// forward. It goes to Movement, which runs later in the step; without forward input the vertical
// speed given is 0.
void FPSRigidBodyWalker::UpdateClimbAndSwim() {
    if (!(climbing || swimming) || jumping)
        return;
    Movement* mover = movement.get();
    const SmoothMouseLook* look = SmoothMouseLookComponent.get();
    const float pitch = look ? look->inputY : 0.0f;
    if (InputComponent->moveY > 0.1f) {
        if (climbing) {
            // Looking level still climbs at 1. With climbSpeed 4, a pitch of 24 gives 3, and a
            // pitch of 48 gives 5, which is cut to 4.
            verticalSpeedAmt = Clamp(climbSpeed * (pitch / 48) + 1, -climbSpeed, climbSpeed);
        } else if (belowWater) {
            engine::RaycastHit below;
            // Looking down by 15 or more asks for ground below first, so a diver stops at the
            // bottom instead of pushing into it.
            if (pitch > -15 || !CastGround(below))
                verticalSpeedAmt = swimSpeed * (pitch / 48) + 1;
            else
                verticalSpeedAmt = 0;
        } else {
            // At the surface the player dives just when looking steeply down: with swimSpeed 4 a
            // pitch of -60 gives -4. Any shallower look keeps them level.
            verticalSpeedAmt = pitch < -55 ? swimSpeed * -std::fabs(pitch / 48) + 1 : 0.0f;
        }
        if (mover)
            mover->SetVelocity(Vector3(velocity.x, verticalSpeedAmt, velocity.z));
    } else if (mover) {
        mover->SetVelocity(Vector3(velocity.x, 0, velocity.z));
    }
}

void FPSRigidBodyWalker::UpdateDrowning() {
    if (!holdingBreath) {
        drowning = false;
        return;
    }
    const float now = engine::Time::time();
    if (now - diveStartTime > holdBreathDuration / 1.5f)
        drowning = true;
    if (now - diveStartTime > holdBreathDuration && now > drownStartTime) {
        if (FPSPlayer* vitals = player.get())
            vitals->ApplyDamage(static_cast<int>(drownDamage));
        drownStartTime = now + 1.75f;
    }
}

// Sweeps a slightly narrower capsule downward, so walls alongside do not count as ground. Without
// a capsule it uses radius 0.5 and height 2.
bool FPSRigidBodyWalker::CastGround(engine::RaycastHit& hit) const {
    const engine::CapsuleCollider* shape = capsule.get();
    const float r = shape ? shape->radius() : 0.5f;
    const float h = shape ? shape->height() : 2.0f;
    const Vector3 bottom = position();
    const Vector3 top = bottom + Vector3::up() * (h * 0.5f - r * 1.25f);
    return engine::Physics::CapsuleCast(bottom, top, 0.9f * r, Vector3::down(), hit,
                                        capsuleCastHeight, clipMask);
}

void FPSRigidBodyWalker::ProbeGround() {
    groundProbeHit = CastGround(groundHit);
    // Climbing and swimming count as grounded, which keeps the speed, stance and lean stages
    // running. Code that needs real contact must read groundProbeHit instead.
    grounded = groundProbeHit || climbing || swimming;
}

// Chooses the landing sound from the tag of the ground below; an unknown tag gives dirt. In the
// air or in water without climbing no clip is chosen, and landfx keeps the last one.
void FPSRigidBodyWalker::PickLandingClip() {
    const Footsteps* steps = FootstepsComponent.get();
    if (!steps)
        return;
    engine::Ref<engine::AudioClip> clip;
    if (climbing) {
        clip = steps->dirtLand;
    } else if (groundProbeHit && !inWater && !swimming) {
        const engine::Collider* ground = groundHit.collider.get();
        const std::string tag = ground ? ground->tag() : std::string();
        if (tag == "Water")
            clip = steps->waterLand;
        else if (tag == "Wood")
            clip = steps->woodLand;
        else if (tag == "Metal")
            clip = steps->metalLand;
        else if (tag == "Stone")
            clip = steps->stoneLand;
        else
            clip = steps->dirtLand;
    }
    if (clip)
        landfx = clip;
}

void FPSRigidBodyWalker::ProbeSlope() {
    engine::RaycastHit hit;
    // When the ray finds nothing, the previous slope result and the footstep material stay as they
    // were.
    if (!engine::Physics::Raycast(position(), Vector3::down(), hit, rayCastHeight, clipMask))
        return;
    rayTooSteep =
        Vector3::Angle(hit.normal, Vector3::up()) > static_cast<float>(slopeLimit) && !inWater;
    if (Footsteps* steps = FootstepsComponent.get()) {
        if (const engine::Collider* ground = hit.collider.get())
            steps->materialType = ground->tag();
    }
}

void FPSRigidBodyWalker::FollowCameraYaw() {
    const engine::Transform* camera = mainCamTransform.get();
    if (!camera)
        return;
    // Taking just the yaw keeps the body upright when the player looks up or down.
    const engine::Quaternion yaw = engine::Quaternion::Euler(0, camera->eulerAngles().y, 0);
    transform()->SetLocalRotation(yaw);
    // The world rotation is set last and decides the result, so the body faces the camera's way
    // even while it is a child of a turning platform.
    transform()->SetRotation(yaw);
}

// Forward climbing reuses the speed UpdateClimbAndSwim derived from the pitch; jump and crouch
// climb at 75% of climbSpeed, so 4 gives 3 up or down. Setting inputY makes Update see the player
// as moving on these inputs too.
float FPSRigidBodyWalker::ClimbVerticalSpeed() {
    const InputControl& input = *InputComponent;
    if (input.moveY > 0.1f)
        return verticalSpeedAmt;
    if (input.jumpHold) {
        inputY = 1;
        return 0.75f * climbSpeed;
    }
    if (input.crouchHold) {
        inputY = -1;
        return -0.75f * climbSpeed;
    }
    return 0;
}

void FPSRigidBodyWalker::CorrectVelocity() {
    engine::Rigidbody& body = *rigidbody_;
    const float now = engine::Time::time();
    // The short grace time after leaving the ground still removes horizontal speed; after that the
    // body keeps its momentum in the air.
    const bool damped = grounded || climbing || swimming || now - airTime < kAirGraceTime;
    const bool alive = HitPoints() > 1 && !Restarting();
    // Both the contact test and the ray must find the slope too steep, so a steep edge touched
    // while standing on level ground does not start a slide.
    const bool tooSteep = capsuleTooSteep && rayTooSteep;

    if (damped && alive && !(tooSteep && !climbing && !swimming)) {
        const float limit = static_cast<float>(maxVelocityChange);
        const float y = climbing ? ClimbVerticalSpeed() : 0.0f;
        // Cancels the sampled horizontal velocity, at most maxVelocityChange per axis: at 6 with a
        // limit of 5 the change is -5 and 1 remains. The vertical part is left to gravity, or set
        // by the climbing speed.
        body.AddForce(
            Vector3(Clamp(-velocity.x, -limit, limit), y, Clamp(-velocity.z, -limit, limit)),
            engine::ForceMode::VelocityChange);
        // Keeps the navigation agent at the body's position, as physics does the moving and not
        // the agent.
        if (engine::NavMeshAgent* pathAgent = agent.get())
            pathAgent->SetNextPosition(position());
    } else if (damped && tooSteep) {
        // The horizontal velocity is not cancelled here, so the body slides down the slope, helped
        // by the push.
        body.AddForce(Vector3(0, -2, 0), engine::ForceMode::VelocityChange);
    } else if (HitPoints() < 1 || Restarting()) {
        // The dead body is let go: it topples over and the look no longer turns it.
        body.SetFreezeRotation(false);
        if (SmoothMouseLook* look = SmoothMouseLookComponent.get())
            look->SetEnabled(false);
    }
}

void FPSRigidBodyWalker::ApplyGravity() {
    engine::Rigidbody& body = *rigidbody_;
    if (climbing) {
        body.SetUseGravity(false);
        return;
    }
    if (swimming) {
        body.SetUseGravity(false);
        ApplySwimGravity(body);
        return;
    }
    // Comes on top of the engine's own gravity. Multiplying by the mass makes the added
    // acceleration equal to gravity for a body of any mass.
    body.AddForce(Vector3(0, -body.mass() * static_cast<float>(gravity), 0));
    body.SetUseGravity(true);
}

// Steers the vertical speed in water from the jump and crouch inputs. The limits are 3 up and 3
// down, with a slow sinking of 0.2 when neither is held below the surface.
void FPSRigidBodyWalker::ApplySwimGravity(engine::Rigidbody& body) {
    const InputControl& input = *InputComponent;
    const float now = engine::Time::time();
    // The speed changes by 4 per second, so reaching 3 from rest takes 0.75 seconds.
    const float step = 4 * engine::Time::deltaTime();
    if (now - swimStartTime < 0.2f) {
        // A plunge into the water from a fall carries the body under the surface.
        if (now - landStartTime < 0.3f && !groundProbeHit)
            body.AddForce(Vector3(0, -6, 0), engine::ForceMode::VelocityChange);
        return;
    }
    if (input.jumpHold) {
        if (belowWater) {
            swimmingVerticalSpeed = engine::Mathf::MoveTowards(swimmingVerticalSpeed, 3, step);
            // Rising with the jump key held blocks the water jump, so the same press does not
            // throw the player out on surfacing. It is allowed again below, once the player is at
            // the surface with the key released.
            if (holdingBreath)
                canWaterJump = false;
        } else {
            swimmingVerticalSpeed = 0;
        }
    } else if (input.crouchHold) {
        swimmingVerticalSpeed = engine::Mathf::MoveTowards(swimmingVerticalSpeed, -3, step);
    } else if (belowWater) {
        swimmingVerticalSpeed = engine::Mathf::MoveTowards(swimmingVerticalSpeed, -0.2f, step);
    } else {
        swimmingVerticalSpeed = 0;
    }
    if (!belowWater && !input.jumpHold)
        canWaterJump = true;
    body.AddForce(Vector3(0, swimmingVerticalSpeed, 0), engine::ForceMode::VelocityChange);
}

// ---------------------------------------------------------------------------------------------
// Contacts

void FPSRigidBodyWalker::OnCollisionStay(const engine::Collision& collision) {
    const engine::CapsuleCollider* shape = capsule.get();
    if (!shape)
        return;
    const engine::Bounds bounds = shape->bounds();
    const float r = shape->radius();
    const engine::GameObject* other = collision.gameObject.get();
    const bool platform = other && other->layer() == layers::kPlatform;
    for (const engine::ContactPoint& contact : collision.contacts) {
        // Contacts higher than one radius above the capsule's bottom are walls, not footing, and
        // take no part in the slope or platform tests.
        if (contact.point.y >= bounds.min().y + r)
            continue;
        const float angle = Vector3::Angle(contact.normal, Vector3::up());
        // Standing on a platform makes the player its child, so that it carries them along. The 70
        // degree limit excludes its sides, and parentState makes this happen once per contact.
        if (!parentState && platform && angle < 70) {
            if (engine::Transform* carrier = collision.transform.get()) {
                transform()->SetParent(carrier);
                parentState = true;
            }
        }
        // Within a contact this value can just go down; OnCollisionExit resets it.
        lowpos = engine::Mathf::Min(lowpos, contact.point.y);
        // A steep contact counts once the feet have risen more than 0.2 above the lowest contact,
        // that is, when the player has begun to climb the slope. With the capsule's bottom at 1.0
        // a lowpos of 0.7 qualifies and 0.9 does not.
        capsuleTooSteep =
            angle > static_cast<float>(slopeLimit) && !inWater && lowpos < bounds.min().y - 0.2f;
    }
}

void FPSRigidBodyWalker::OnCollisionExit(const engine::Collision& collision) {
    const engine::GameObject* other = collision.gameObject.get();
    if (other && other->layer() == layers::kPlatform) {
        const WorldRecenter* recenter = WorldRecenterComponent.get();
        engine::GameObject* home = mainObj.get();
        // Leaving a platform returns the player to mainObj, or to the scene root when there is
        // none or the WorldRecenter is set to remove the prefab root.
        if ((recenter && recenter->removePrefabRoot) || !home)
            transform()->SetParent(nullptr);
        else
            transform()->SetParent(home->transform());
    }
    // These resets follow the end of any contact, not just a platform's; contacts that go on set
    // the slope values again through OnCollisionStay.
    parentState = false;
    inWater = false;
    capsuleTooSteep = false;
    lowpos = position().y;
}

// ---------------------------------------------------------------------------------------------
// Going away

void FPSRigidBodyWalker::OnDisable() {
    SurfaceFromWater();
}

// Leaves at once when no water state is set, so disabling the walker on dry land does not search
// the scene for zones. It also needs the capsule, which is handed to the zones as the collider
// that left.
void FPSRigidBodyWalker::SurfaceFromWater() {
    if (!(holdingBreath || inWater || swimming))
        return;
    engine::CapsuleCollider* shape = capsule.get();
    if (!shape)
        return;
    // Each zone's exit clears the walker's water states and, for the zone the camera is under,
    // puts the above-water fog, ambient light and sunlight back. Zones that do not hold the
    // player ignore it.
    for (WaterZone* zone : engine::FindObjectsOfType<WaterZone>()) {
        if (zone && !zone->destroyed())
            zone->OnTriggerExit(*shape);
    }
}

} // namespace game
