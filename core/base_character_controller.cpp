/*
 * Runs the registered state callbacks from the physics step and blends two weights, one for the
 * animator's motion and one for its look-at. FixedUpdate compares layer 0 with the last state
 * seen, then calls leave, enter and step callbacks in that order. The orientation methods set
 * desiredOrientation, and TurnToward moves the real facing part of the way there. Without an
 * animator both the physics step and the look-at pass do nothing.
 */
#include "core/base_character_controller.h"

#include "engine/base/log.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"

namespace game {

// These strings must match the state paths in the animator's controller; a renamed state would no
// longer find its callbacks.
const int BaseCharacterController::idleStateHash =
    engine::Animator::StringToHash("Base Layer.Idle");
const int BaseCharacterController::restlessStateHash =
    engine::Animator::StringToHash("Base Layer.Idle_Restless");
const int BaseCharacterController::stopStateHash =
    engine::Animator::StringToHash("Base Layer.Stop");
const int BaseCharacterController::locoStateHash =
    engine::Animator::StringToHash("Base Layer.Locomotion");
const int BaseCharacterController::changeDirRunStateHash =
    engine::Animator::StringToHash("ChangeDir.Running");
const int BaseCharacterController::changeDirIdleStateHash =
    engine::Animator::StringToHash("ChangeDir.Idle");
const int BaseCharacterController::punchStateHash = engine::Animator::StringToHash("Combat.Punch");
const int BaseCharacterController::kickStateHash = engine::Animator::StringToHash("Combat.Kick");
const int BaseCharacterController::damageStateHash =
    engine::Animator::StringToHash("Damage.Reactions");

namespace {

// States at the top of the layer are keyed by their full path ("Base Layer.Idle"), states in a
// sub-state machine by their path in the layer ("Combat.Punch"); either form finds them.
template <class Map>
auto CallbackFor(Map& callbacks, const engine::AnimatorStateInfo& state) {
    // The full path is tried first, so it wins if both forms are registered. A miss returns end()
    // of the same map, which the callers test for.
    const auto found = callbacks.find(state.fullPathHash());
    return found != callbacks.end() ? found : callbacks.find(state.pathHash());
}

} // namespace

TESSERA_REFLECT(BaseCharacterController) {
    t.Field("animController", &BaseCharacterController::animController);
    t.Field("timeSpentInIdle", &BaseCharacterController::timeSpentInIdle);
    t.Field("targetEnemy", &BaseCharacterController::targetEnemy);
    t.Field("desiredOrientation", &BaseCharacterController::desiredOrientation);
    t.Field("IKWeight", &BaseCharacterController::IKWeight);
    t.Field("MotionType", &BaseCharacterController::MotionType);
    t.Operation("UpdateOreintation", &BaseCharacterController::UpdateOreintation);
}

void BaseCharacterController::Start() {
    animController = GetComponent<engine::Animator>();
    if (!animController) {
        engine::LogWarning("BaseCharacterController on \"" + name() + "\" has no animator");
    }
}

void BaseCharacterController::FixedUpdate() {
    if (!animController) {
        return;
    }
    const float deltaTime = engine::Time::deltaTime();
    const engine::AnimatorStateInfo state = animController->GetCurrentAnimatorStateInfo(0);
    if (state.fullPathHash() != currentBaseState.fullPathHash()) {
        // Copied before the overwrite, so the leave callback gets the old state while
        // currentBaseState already holds the new one.
        const engine::AnimatorStateInfo previous = currentBaseState;
        currentBaseState = state;
        if (auto leave = CallbackFor(LeaveState, previous); leave != LeaveState.end()) {
            leave->second(previous);
        }
        if (auto enter = CallbackFor(EnterState, state); enter != EnterState.end()) {
            enter->second(state);
        }
    }
    // Also runs in the step that entered the state, right after its enter callback.
    if (auto step = CallbackFor(UpdateState, currentBaseState); step != UpdateState.end()) {
        step->second(deltaTime);
    }
    const float aim = targetEnemy ? 1.0f : 0.0f;
    // Covers a fraction of the remaining gap: at deltaTime 0.02 that is 0.04, so from 0 it goes to
    // 0.04, then 0.0784. The clamp prevents overshoot when deltaTime exceeds 0.5 s.
    MotionType = engine::Mathf::Lerp(MotionType, aim, engine::Mathf::Clamp01(2 * deltaTime));
    // A callback may have destroyed the animator.
    if (animController) {
        animController->SetFloat("MotionType", MotionType);
    }
}

void BaseCharacterController::Update() {
    OnAnimatorIK(0);
}

void BaseCharacterController::UpdateOrientationCasual() {
    // Wanting the present facing leaves TurnToward nothing to turn.
    desiredOrientation = transform()->forward();
}

void BaseCharacterController::UpdateOrientationAttack() {
    if (!targetEnemy) {
        return;
    }
    engine::Vector3 toTarget = targetEnemy->transform()->position() - transform()->position();
    // Height is dropped so that the character turns about the vertical and does not tilt at a
    // higher or lower target.
    toTarget.y = 0;
    // A target straight above or below gives no direction; the facing then stays.
    if (toTarget.sqrMagnitude() < 1e-8f) {
        return;
    }
    desiredOrientation = toTarget.normalized();
    // At deltaTime 0.02 this is about 0.126 of the remaining angle; from about 0.16 s on, the
    // clamp makes it the whole turn.
    TurnToward(engine::Time::deltaTime() * 2 * engine::Mathf::PI);
}

void BaseCharacterController::UpdateOreintation() {
    if (targetEnemy) {
        UpdateOrientationAttack();
    } else {
        UpdateOrientationCasual();
    }
}

void BaseCharacterController::OnAnimatorIK(int /*layerIndex*/) {
    if (!animController) {
        return;
    }
    // With no target the weight fades toward 0 and no new look-at point is set, so the gaze eases
    // off instead of snapping away.
    float aim = 0;
    if (targetEnemy) {
        animController->SetLookAtPosition(targetEnemy->transform()->position() +
                                          engine::Vector3::up() * 1.7f);
        aim = 1;
    }
    IKWeight =
        engine::Mathf::Lerp(IKWeight, aim, engine::Mathf::Clamp01(2 * engine::Time::deltaTime()));
    animController->SetLookAtWeight(IKWeight);
}

void BaseCharacterController::TurnToward(float fraction) {
    // Turning toward no direction at all would leave the character without a facing.
    if (desiredOrientation.sqrMagnitude() < 1e-8f) {
        return;
    }
    const engine::Vector3 forward = engine::Vector3::Slerp(
        transform()->forward(), desiredOrientation, engine::Mathf::Clamp01(fraction));
    // A blend of nearly no length has no direction, so the current facing is kept.
    if (forward.sqrMagnitude() > 1e-8f) {
        transform()->SetForward(forward);
    }
}

} // namespace game
