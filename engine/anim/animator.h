#pragma once
// The Animator: runs a controller's state machines on its object and children.
//
// Each frame, after every behaviour's Update (on the scaled clock; UnscaledTime uses the real
// one, AnimatePhysics runs in each fixed step instead), every layer of the controller:
//   1. takes a Play or CrossFade asked for since the last frame;
//   2. advances its current state (and, in a transition, the next one) by
//      deltaTime x animator speed x state speed;
//   3. ends a transition whose fade is over;
//   4. unless still in a transition, starts the first transition whose conditions hold: the
//      Any State ones first, then the current state's, each in order. A transition's triggers
//      are reset when it fires. A transition runs to its end; nothing interrupts it.
// Then the pose is written (before any LateUpdate): every property any of the controller's
// clips animates starts from the value it had when the Animator bound it and takes the
// layers' states by weight, so a state that does not animate a property shows its default.
// The look-at turns the head bone after that. Last, the state callbacks and then the events of
// the clips whose times were passed are delivered.
//
// State callbacks, on the StateMachineBehaviours of the state and then on every behaviour of
// the Animator's object (OnAnimatorStateEnter / Update / Exit):
//   Enter   of the destination when a transition (or Play, or CrossFade) starts
//   Exit    of the source when the transition ends: after the destination's Enter, in the
//           same frame for a transition without a fade
//   Update  every frame for the current state, and for the next state during a transition
//
//     animator->SetFloat("Speed", agent->velocity().magnitude(), 0.1f, Time::deltaTime());
//     if (animator->GetCurrentAnimatorStateInfo(0).IsName("Reload")) { ... }

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"

namespace engine {

class Animator;

namespace anim_internal {
struct AnimationSystem;
struct AnimatorCore;
} // namespace anim_internal

TESSERA_ENUM(AnimatorUpdateMode, int, Normal = 0, AnimatePhysics = 1, UnscaledTime = 2)
// The bones an Animator can be asked for; only the head, which the look-at turns.
TESSERA_ENUM(HumanBodyBones, int, Head = 10)

// A snapshot of a layer's state. An empty one (all hashes 0) when there is none.
struct AnimatorStateInfo {
    // True for the state's name ("Punch"), its path in the layer ("Combat.Punch" in the
    // sub-state machine Combat; "Idle" at the top) or its full path with the layer's name
    // ("Base Layer.Combat.Punch", "Base Layer.Idle").
    bool IsName(std::string_view name) const;
    bool IsTag(std::string_view tag) const;
    int fullPathHash() const { return fullPathHash_; }
    int pathHash() const { return pathHash_; } // of the path in the layer
    int shortNameHash() const { return shortNameHash_; }
    int tagHash() const { return tagHash_; }
    // Passes through the clip: grows past 1 (looping states count their loops, others keep
    // counting after their last frame).
    float normalizedTime() const { return normalizedTime_; }
    // Seconds of one pass at the state's current speed.
    float length() const { return length_; }
    float speed() const { return speed_; }
    float speedMultiplier() const { return speedMultiplier_; }
    bool loop() const { return loop_; }

private:
    friend class Animator;
    friend struct anim_internal::AnimatorCore;
    int fullPathHash_ = 0;
    int pathHash_ = 0;
    int shortNameHash_ = 0;
    int tagHash_ = 0;
    float normalizedTime_ = 0;
    float length_ = 0;
    float speed_ = 0;
    float speedMultiplier_ = 1;
    bool loop_ = false;
};

struct AnimatorTransitionInfo {
    float normalizedTime() const { return normalizedTime_; } // 0 to 1 through the fade
    float duration() const { return duration_; }             // seconds
    bool anyState() const { return anyState_; }

private:
    friend class Animator;
    float normalizedTime_ = 0;
    float duration_ = 0;
    bool anyState_ = false;
};

// Code attached to controller states by type name (registered with TESSERA_TYPE and
// TESSERA_REFLECT, default-constructible). Each Animator makes its own instances.
class StateMachineBehaviour : public Object {
    TESSERA_TYPE(StateMachineBehaviour, Object)
public:
    const std::string& name() const override;

    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/,
                              int /*layerIndex*/) {}
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/,
                               int /*layerIndex*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/,
                             int /*layerIndex*/) {}

protected:
    StateMachineBehaviour() = default;
};

class Animator final : public Behaviour {
    TESSERA_TYPE(Animator, Behaviour)
public:
    Animator();
    ~Animator() override;

    // The id parameters and states are also known by (a CRC-32 of the text).
    static int StringToHash(std::string_view name);

    // --- settings (reflected) ---
    RuntimeAnimatorController* runtimeAnimatorController() const;
    // Starts over: parameters at their defaults, layers in their default states.
    void SetRuntimeAnimatorController(RuntimeAnimatorController* controller);
    float speed() const { return speed_; } // multiplies every state's speed
    void SetSpeed(float speed) { speed_ = speed; }
    AnimatorUpdateMode updateMode() const { return updateMode_; }
    void SetUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }
    // Kept for game code that sets it; the animator moves no root.
    bool applyRootMotion() const { return applyRootMotion_; }
    void SetApplyRootMotion(bool apply) { applyRootMotion_ = apply; }
    // With false the clips' events are not sent.
    bool fireEvents() const { return fireEvents_; }
    void SetFireEvents(bool fire) { fireEvents_ = fire; }
    // True once a controller is bound.
    bool isInitialized() const;

    // --- parameters ---
    // A missing parameter, or one of another type, gives one log line per name and
    // changes nothing (a getter returns 0 / false).
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name) const;
    bool GetBool(int id) const;
    void SetInteger(std::string_view name, int value);
    void SetInteger(int id, int value);
    int GetInteger(std::string_view name) const;
    int GetInteger(int id) const;
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    // Moves toward value with critically damped smoothing over about dampTime seconds; call
    // it every frame with that frame's deltaTime.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    void SetFloat(int id, float value, float dampTime, float deltaTime);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    // A trigger stays set until a transition that tests it fires, or until reset.
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);
    int parameterCount() const;
    std::vector<AnimatorControllerParameter> parameters() const;

    // --- layers ---
    int layerCount() const;
    std::string GetLayerName(int layerIndex) const;
    int GetLayerIndex(std::string_view layerName) const; // -1 when none
    float GetLayerWeight(int layerIndex) const;
    void SetLayerWeight(int layerIndex, float weight);

    // --- states ---
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const;
    // The destination of the transition in progress; empty when there is none.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layerIndex) const;
    bool IsInTransition(int layerIndex) const;
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int layerIndex) const;
    bool HasState(int layerIndex, int stateId) const;
    // Switches to the state at the next animator update, at normalizedTime; the default
    // (negative infinity) starts it at 0, or leaves it running when it is the current state.
    // layer -1: the first layer that has the state. The name may be "Layer.State".
    void Play(std::string_view stateName, int layer = -1,
              float normalizedTime = -std::numeric_limits<float>::infinity());
    void Play(int stateNameHash, int layer = -1,
              float normalizedTime = -std::numeric_limits<float>::infinity());
    // Fades to the state over a fraction of the current state's length (CrossFade) or over
    // seconds (CrossFadeInFixedTime), starting it at the offset (normalized, or seconds).
    // Asked during a transition, that transition first ends at once.
    void CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer = -1,
                   float normalizedTimeOffset = 0);
    void CrossFade(int stateNameHash, float normalizedTransitionDuration, int layer = -1,
                   float normalizedTimeOffset = 0);
    void CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration,
                              int layer = -1, float fixedTimeOffset = 0);
    void CrossFadeInFixedTime(int stateNameHash, float fixedTransitionDuration, int layer = -1,
                              float fixedTimeOffset = 0);
    // Binds the clips' properties anew (taking the present pose as the defaults) and puts
    // every layer back in its default state; parameters keep their values.
    void Rebind();

    // --- look-at ---
    // The head bone's forward (+Z) turns toward the position by weight x headWeight, at most
    // 180 x (1 - clampWeight) degrees away from where the animation points it. Values stay
    // until changed. bodyWeight and eyesWeight are kept and have no effect.
    void SetLookAtPosition(const Vector3& position);
    void SetLookAtWeight(float weight, float bodyWeight = 0, float headWeight = 1,
                         float eyesWeight = 0, float clampWeight = 0.5f);
    // The head: the one set in code, else the controller's headBone child; nullptr for others.
    Transform* GetBoneTransform(HumanBodyBones bone) const;
    void SetHeadBone(Transform* head) { headBone_ = head; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct anim_internal::AnimationSystem;
    friend struct anim_internal::AnimatorCore;

    anim_internal::AnimatorCore& Core() const;
    void Tick(float deltaTime);
    void Request(std::string_view stateName, int layer, bool crossFade, bool fixed, float duration,
                 float time, bool timeGiven);
    void Request(int stateHash, int layer, bool crossFade, bool fixed, float duration, float time,
                 bool timeGiven);

    // Reflected: the scene file form.
    Ref<RuntimeAnimatorController> controller_;
    float speed_ = 1;
    AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
    bool applyRootMotion_ = false;
    bool fireEvents_ = true;
    Ref<Transform> headBone_;

    std::unique_ptr<anim_internal::AnimatorCore> core_;
};

} // namespace engine
