/*
 * Drives an animated character from the input axes and fire buttons. Each physics step smooths the
 * input and passes it to the animator before the base step runs. Handlers registered per animator
 * state decide what is allowed there: strikes start from idle, restless or locomotion, and leaving
 * a punch or kick state ends them. The animator flags and currentAttackLimb link the two sides,
 * since a handler sets a flag and a later state change clears it.
 */
#include "core/player_character_controller.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/render/camera.h"

namespace game {

namespace {
constexpr float kStopSpeed = 0.01f;   // raw input below this counts as no input
constexpr float kTurnSpeed = 0.05f;   // raw input above this steers the facing
constexpr float kReverseDot = -0.75f; // facing and wish further apart: change direction
constexpr int kStopSteps = 10;        // input-free steps before "Stop"
} // namespace

TESSERA_REFLECT(PlayerCharacterController) {
    t.Field("speedMultiplier", &PlayerCharacterController::speedMultiplier);
    t.Field("decelerationSpeed", &PlayerCharacterController::decelerationSpeed);
    t.Field("turnRate", &PlayerCharacterController::turnRate);
    t.Field("timeTillRestless", &PlayerCharacterController::timeTillRestless);
    t.Field("Velocity", &PlayerCharacterController::Velocity);
    t.Field("rawVelocity", &PlayerCharacterController::rawVelocity);
    t.Field("speed", &PlayerCharacterController::speed);
    t.Field("rawSpeed", &PlayerCharacterController::rawSpeed);
    t.Field("stopFrameCount", &PlayerCharacterController::stopFrameCount);
    t.Field("fieldOfView", &PlayerCharacterController::fieldOfView);
    t.Field("sightRange", &PlayerCharacterController::sightRange);
    t.Field("attackLimbs", &PlayerCharacterController::attackLimbs);
    t.Field("currentAttackLimb", &PlayerCharacterController::currentAttackLimb);
}

void PlayerCharacterController::Start() {
    BaseCharacterController::Start();
    GatherLimbs();
    RegisterStates();
}

void PlayerCharacterController::GatherLimbs() {
    // Every limb with a known type starts disabled. If two share a type, the later one takes the
    // slot and the earlier stays disabled.
    for (AttackLimb* limb : GetComponentsInChildren<AttackLimb>()) {
        const int slot = static_cast<int>(limb->Type());
        if (slot < 0 || slot >= static_cast<int>(attackLimbs.size())) {
            engine::LogWarning("PlayerCharacterController: limb \"" + limb->name() +
                               "\" has an unknown type");
            continue;
        }
        attackLimbs[static_cast<std::size_t>(slot)] = limb;
        limb->Enable(false);
    }
}

void PlayerCharacterController::RegisterStates() {
    EnterState[idleStateHash] = [this](const engine::AnimatorStateInfo&) { timeSpentInIdle = 0; };
    UpdateState[idleStateHash] = [this](float deltaTime) {
        timeSpentInIdle += deltaTime;
        // The timer restarts on each entry to idle, so only an unbroken stay of timeTillRestless
        // seconds raises the flag.
        if (timeSpentInIdle >= timeTillRestless) {
            SetBool("IsRestless", true);
        }
        UpdateOreintation();
        AttackInput();
    };
    // Clears "Stop" here as well as on leaving the stop state, so a request raised while moving
    // does not outlast idle.
    LeaveState[idleStateHash] = [this](const engine::AnimatorStateInfo&) {
        SetBool("Stop", false);
    };

    UpdateState[restlessStateHash] = [this](float) {
        UpdateOreintation();
        AttackInput();
    };
    LeaveState[restlessStateHash] = [this](const engine::AnimatorStateInfo&) {
        SetBool("IsRestless", false);
    };

    UpdateState[locoStateHash] = [this](float) {
        UpdateOreintation();
        AttackInput();
        DetectStop();
    };

    // No AttackInput here, so a strike cannot begin while the character is stopping.
    UpdateState[stopStateHash] = [this](float) { UpdateOreintation(); };
    LeaveState[stopStateHash] = [this](const engine::AnimatorStateInfo&) {
        SetBool("Stop", false);
    };

    LeaveState[punchStateHash] = [this](const engine::AnimatorStateInfo&) { EndStrike("Punch"); };
    LeaveState[kickStateHash] = [this](const engine::AnimatorStateInfo&) { EndStrike("Kick"); };

    // The flag is a request: once either change-direction state is entered it has been served, and
    // clearing it lets UpdateOrientationCasual turn the body again.
    const auto changeDirDone = [this](const engine::AnimatorStateInfo&) {
        SetBool("ChangeDir", false);
    };
    EnterState[changeDirIdleStateHash] = changeDirDone;
    EnterState[changeDirRunStateHash] = changeDirDone;
}

void PlayerCharacterController::FixedUpdate() {
    // Input is read first so that the base step works with this step's values.
    ReadMovement(engine::Time::deltaTime());
    BaseCharacterController::FixedUpdate();
}

void PlayerCharacterController::ReadMovement(float deltaTime) {
    rawVelocity = {engine::Input::GetAxis("Horizontal"), 0, engine::Input::GetAxis("Vertical")};
    // Closes a fixed share of the gap each step, when speeding up as well as slowing down. With
    // decelerationSpeed 5 and a step of 0.02 s the share is 0.1, so full input from rest gives
    // 0.1, then 0.19. The clamp stops a long step from overshooting the input.
    Velocity = engine::Vector3::Lerp(Velocity, rawVelocity,
                                     engine::Mathf::Clamp01(deltaTime * decelerationSpeed));
    speed = Velocity.magnitude();
    rawSpeed = rawVelocity.magnitude();
    SetFloat("VelocityX", Velocity.x);
    SetFloat("VelocityZ", Velocity.z);
    SetFloat("Speed", speed);
    SetFloat("RawSpeed", rawSpeed);
}

void PlayerCharacterController::DetectStop() {
    if (rawSpeed < kStopSpeed) {
        // Nine input-free steps raise the count from 0 to 9 and the tenth sets "Stop". A single
        // step with input starts the count again, so a brief pass through centre does not stop the
        // run.
        if (stopFrameCount >= kStopSteps - 1) {
            SetBool("Stop", true);
            stopFrameCount = 0;
        } else {
            ++stopFrameCount;
        }
    } else {
        stopFrameCount = 0;
    }
    // Uses the smoothed speed, which is still falling after the raw input has gone. The last value
    // stays in the animator once input returns or a direction change is pending.
    if (!GetBool("ChangeDir") && rawSpeed < kStopSpeed) {
        SetFloat("StopSpeed", speed);
    }
}

void PlayerCharacterController::AttackInput() {
    // One strike at a time: the limb is held until EndStrike, so a button kept down starts the
    // next strike only after that.
    if (currentAttackLimb) {
        return;
    }
    if (engine::Input::GetButton("Fire1")) {
        const int type = engine::Random::Range(0, 4);
        SetBool("Punch", true);
        SetFloat("PunchType", static_cast<float>(type));
        // The limb must match the animation variant: punch type 1 uses the left hand and the
        // others the right, while kick type 0 uses the right foot and the others the left.
        Strike(type == 1 ? eAttackLimb::Hand_L : eAttackLimb::Hand_R);
    } else if (engine::Input::GetButton("Fire2")) {
        const int type = engine::Random::Range(0, 4);
        SetBool("Kick", true);
        SetFloat("KickType", static_cast<float>(type));
        Strike(type == 0 ? eAttackLimb::Foot_R : eAttackLimb::Foot_L);
    }
}

void PlayerCharacterController::Strike(eAttackLimb limb) {
    currentAttackLimb = attackLimbs[static_cast<std::size_t>(limb)];
    // With an empty slot the animation flag is already set, so the strike still plays but no limb
    // is enabled.
    if (!currentAttackLimb) {
        engine::LogWarning("PlayerCharacterController on \"" + name() + "\" has no limb of type " +
                           std::to_string(static_cast<int>(limb)));
        return;
    }
    currentAttackLimb->Enable(true);
}

void PlayerCharacterController::EndStrike(const char* boolName) {
    SetBool(boolName, false);
    if (currentAttackLimb) {
        currentAttackLimb->Enable(false);
    }
    // Releasing the limb is what lets AttackInput accept the next press.
    currentAttackLimb = nullptr;
}

void PlayerCharacterController::UpdateOrientationCasual() {
    // Read before the flag can be set below, so the step that requests a direction change still
    // turns the body; later steps hold the facing until the flag clears.
    const bool turningAlready = GetBool("ChangeDir");
    if (rawSpeed > kTurnSpeed) {
        engine::Camera* camera = engine::Camera::main();
        engine::Vector3 view = camera ? camera->transform()->forward() : transform()->forward();
        // Flattened so that the camera's pitch does not tilt the desired facing.
        view.y = 0;
        view.Normalize();
        const engine::Vector3 wish = rawVelocity.normalized();
        const float sign = wish.x < 0 ? -1.0f : 1.0f;
        // acos gives only 0 to 180 degrees, so the sign of x picks the side: input (-0.6, 0, 0.8)
        // gives about -37 degrees from the view. The clamp keeps rounding error from pushing acos
        // out of its domain.
        const float angle = std::acos(engine::Mathf::Clamp(wish.z, -1.0f, 1.0f)) * sign;
        desiredOrientation =
            engine::Quaternion::AngleAxis(angle * engine::Mathf::Rad2Deg, engine::Vector3::up()) *
            view;
    }
    // Below the turn threshold desiredOrientation keeps its last value, so the body finishes
    // turning after the stick is released.
    const engine::Vector3 f = transform()->forward();
    const engine::Vector3& d = desiredOrientation;
    // For level facings a dot of -0.75 is about 139 degrees apart; smaller differences are covered
    // by plain turning.
    if (!GetBool("ChangeDir") && engine::Vector3::Dot(f, d) < kReverseDot) {
        SetBool("ChangeDir", true);
        // The sign tells the side: facing (0, 0, 1) with a wish of (0.5, 0, -0.87) gives -0.5,
        // hence 1. An exact reversal gives 0 and takes -1.
        SetFloat("ChangeDirX", f.x * d.z - f.z * d.x < 0 ? 1.0f : -1.0f);
    }
    if (!turningAlready) {
        // turnRate is in degrees per second and the step is passed in radians: 360 over 0.02 s is
        // 7.2 degrees, about 0.126.
        TurnToward(engine::Time::deltaTime() * turnRate * engine::Mathf::Deg2Rad);
    }
}

void PlayerCharacterController::SetBool(const char* name, bool value) {
    if (animController) {
        animController->SetBool(name, value);
    }
}

bool PlayerCharacterController::GetBool(const char* name) const {
    // Without an animator every flag reads as false, so turning is never held back.
    return animController && animController->GetBool(name);
}

void PlayerCharacterController::SetFloat(const char* name, float value) {
    if (animController) {
        animController->SetFloat(name, value);
    }
}

} // namespace game
