#pragma once
// Animator controllers: the state machines an Animator runs. A controller has parameters and
// layers; a layer has states (each playing a clip), transitions between them and from Any
// State, and a default state. Sub-state machines group states by name only: a state in one is
// named by its path, "Combat.Punch", and otherwise behaves like any state of the layer. Controllers
// are assets, loaded from ".controller" files (docs/animation.md) or built in code:
//
//     RuntimeAnimatorController* c = RuntimeAnimatorController::Create("Door");
//     c->AddParameter("Open", AnimatorControllerParameterType::Trigger);
//     AnimatorControllerLayer& base = c->AddLayer("Base Layer");
//     AnimatorState& shut = base.AddState("Shut", shutClip);
//     AnimatorState& opening = base.AddState("Opening", openClip);
//     shut.AddTransition(opening).AddCondition(AnimatorConditionMode::If, 0, "Open");
//
// Animators read the controller as it is each frame: edit fields freely; states, transitions,
// conditions and parameters are noticed when added through the Add calls (which an Animator
// answers by starting over from the default states).

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/types.h"

namespace engine {

TESSERA_ENUM(AnimatorControllerParameterType, int, Float = 1, Int = 3, Bool = 4, Trigger = 9)
// If and IfNot test bools and triggers; Greater and Less ints and floats; Equals and NotEqual
// ints.
TESSERA_ENUM(AnimatorConditionMode, int, If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6,
             NotEqual = 7)
TESSERA_ENUM(AnimatorLayerBlendingMode, int, Override = 0, Additive = 1)

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false; // also a trigger's
    int nameHash() const;
};

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0; // ints compare with the threshold as a whole number
};

struct AnimatorStateTransition {
    std::string destinationState;              // a state of the same layer
    bool isExit = false;                       // goes to the layer's default state instead
    std::vector<AnimatorCondition> conditions; // all must hold
    // With an exit time the transition also waits for the source state to reach exitTime
    // (normalized): below 1 on a looping state it is checked on each pass through the loop,
    // otherwise from that time on.
    bool hasExitTime = false;
    float exitTime = 0.75f;
    // The fade: seconds when hasFixedDuration, else a fraction of the source state's length.
    bool hasFixedDuration = true;
    float duration = 0.25f;
    float offset = 0; // normalized time the destination starts at
    // Any State transitions only: may fire while the destination is the current state.
    bool canTransitionToSelf = true;
    bool mute = false; // never fires
    std::string name;

    AnimatorStateTransition& AddCondition(AnimatorConditionMode mode, float threshold,
                                          std::string parameter);
};

// A StateMachineBehaviour type named in a state, with reflected field values for it.
struct StateBehaviourEntry {
    std::string type;
    Json fields = Json::object();
};

struct AnimatorState {
    // The state's path in its layer: its name, after the sub-state machines it sits in, if any,
    // joined by dots ("Idle"; "Combat.Punch" for Punch in the sub-state machine Combat). Paths
    // are unique in a layer; transitions and default states name states by path.
    std::string name;
    std::string tag;
    Ref<AnimationClip> motion; // nothing: an empty state, one second long
    float speed = 1;
    std::string speedParameter; // a float parameter multiplying speed; empty for none
    float cycleOffset = 0;      // normalized time the state starts at when entered by default
    std::deque<AnimatorStateTransition> transitions; // checked in order
    std::vector<StateBehaviourEntry> behaviours;

    AnimatorStateTransition& AddTransition(const AnimatorState& destination);
    AnimatorStateTransition& AddTransition(std::string destination);
    AnimatorStateTransition& AddExitTransition();
    void AddStateMachineBehaviour(std::string typeName, Json fields = Json::object());
    // The name without the sub-state machines ("Punch" for "Combat.Punch").
    std::string_view shortName() const;
};

struct AnimatorControllerLayer {
    std::string name;
    // Layer 0 always counts fully; the others blend over the layers below by this weight.
    float defaultWeight = 1;
    AnimatorLayerBlendingMode blendingMode = AnimatorLayerBlendingMode::Override;
    std::string defaultState; // empty: the first state
    std::deque<AnimatorState> states;
    std::deque<AnimatorStateTransition> anyStateTransitions; // checked first, in order

    // Adds a state by its path ("Idle", or "Combat.Punch" for one in a sub-state machine); a
    // path taken already gets nothing new, with a log line, and the existing state back.
    AnimatorState& AddState(std::string name, AnimationClip* motion = nullptr);
    AnimatorStateTransition& AddAnyStateTransition(const AnimatorState& destination);
    AnimatorState* FindState(std::string_view name);
    const AnimatorState* FindState(std::string_view name) const;
};

class RuntimeAnimatorController final : public Object {
    TESSERA_TYPE(RuntimeAnimatorController, Object)
public:
    RuntimeAnimatorController() = default;
    // A new, empty controller asset of the current context.
    static RuntimeAnimatorController* Create(std::string name = {});

    const std::string& name() const override { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Every clip the states play, each once.
    std::vector<AnimationClip*> animationClips() const;

    // A name taken already changes nothing, with a log line.
    AnimatorControllerParameter& AddParameter(std::string name,
                                              AnimatorControllerParameterType type);
    AnimatorControllerLayer& AddLayer(std::string name);
    const AnimatorControllerParameter* FindParameter(std::string_view name) const;

    std::deque<AnimatorControllerParameter>& parameters() { return parameters_; }
    const std::deque<AnimatorControllerParameter>& parameters() const { return parameters_; }
    std::deque<AnimatorControllerLayer>& layers() { return layers_; }
    const std::deque<AnimatorControllerLayer>& layers() const { return layers_; }

    // The child (path below the animated object) the look-at turns; empty for none.
    std::string headBone;

    // Changes whenever a parameter, layer, state, transition or condition is added.
    std::size_t shapeStamp() const;

private:
    std::string name_;
    std::deque<AnimatorControllerParameter> parameters_;
    std::deque<AnimatorControllerLayer> layers_;
};

} // namespace engine
