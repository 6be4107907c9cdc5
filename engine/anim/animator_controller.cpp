/*
 * Builds the in-memory description of an animator controller (parameters, layers, states,
 * transitions) and answers questions about it; playing it is left to Animator. Game code creates a
 * controller, then fills it through the Add calls, which append an element and return a reference
 * to it for further setup. Transitions and conditions refer to states and parameters by name, and
 * nothing here checks that those names exist.
 */
#include "engine/anim/animator_controller.h"

#include <algorithm>
#include <functional>

#include "engine/anim/anim_local.h"
#include "engine/anim/animator.h"
#include "engine/base/log.h"
#include "engine/core/context.h"

namespace engine {

TESSERA_REFLECT(RuntimeAnimatorController) {
    t.Field("headBone", &RuntimeAnimatorController::headBone);
}

// Hashed anew on each call with the function behind Animator's int ids, so the result matches
// those ids and follows a changed name.
int AnimatorControllerParameter::nameHash() const {
    return Animator::StringToHash(name);
}

AnimatorStateTransition& AnimatorStateTransition::AddCondition(AnimatorConditionMode mode,
                                                               float threshold,
                                                               std::string parameter) {
    conditions.push_back({mode, std::move(parameter), threshold});
    return *this;
}

// Copies the destination's name and keeps no link to the state, so renaming that state later
// leaves this transition with the old name.
AnimatorStateTransition& AnimatorState::AddTransition(const AnimatorState& destination) {
    return AddTransition(destination.name);
}

AnimatorStateTransition& AnimatorState::AddTransition(std::string destination) {
    AnimatorStateTransition& transition = transitions.emplace_back();
    transition.destinationState = std::move(destination);
    return transition;
}

AnimatorStateTransition& AnimatorState::AddExitTransition() {
    AnimatorStateTransition& transition = transitions.emplace_back();
    // The flag alone marks an exit; destinationState is left as constructed.
    transition.isExit = true;
    return transition;
}

void AnimatorState::AddStateMachineBehaviour(std::string typeName, Json fields) {
    behaviours.push_back({std::move(typeName), std::move(fields)});
}

// The part after the last dot: "Combat.Punch" gives "Punch", and "Idle", having no dot, comes back
// whole. The result is a view into name, so it must not outlive or span a change of it.
std::string_view AnimatorState::shortName() const {
    const std::string_view path = name;
    const std::size_t dot = path.rfind('.');
    return dot == std::string_view::npos ? path : path.substr(dot + 1);
}

AnimatorState& AnimatorControllerLayer::AddState(std::string stateName, AnimationClip* motion) {
    // Names are compared as whole paths, so "Punch" and "Combat.Punch" can coexist. For a
    // duplicate the existing state is returned as it was and the motion passed in is ignored.
    if (AnimatorState* existing = FindState(stateName)) {
        LogWarning("layer '" + name + "': a state '" + stateName + "' exists already");
        return *existing;
    }
    AnimatorState& state = states.emplace_back();
    state.name = std::move(stateName);
    state.motion = motion;
    return state;
}

AnimatorStateTransition&
AnimatorControllerLayer::AddAnyStateTransition(const AnimatorState& destination) {
    AnimatorStateTransition& transition = anyStateTransitions.emplace_back();
    transition.destinationState = destination.name;
    return transition;
}

AnimatorState* AnimatorControllerLayer::FindState(std::string_view stateName) {
    for (AnimatorState& state : states) {
        if (state.name == stateName) {
            return &state;
        }
    }
    return nullptr;
}

const AnimatorState* AnimatorControllerLayer::FindState(std::string_view stateName) const {
    // The non-const overload changes nothing, so the cast only lets both share one search.
    return const_cast<AnimatorControllerLayer*>(this)->FindState(stateName);
}

RuntimeAnimatorController* RuntimeAnimatorController::Create(std::string name) {
    auto* controller = Context::Current().CreateAsset<RuntimeAnimatorController>();
    controller->SetName(std::move(name));
    return controller;
}

std::vector<AnimationClip*> RuntimeAnimatorController::animationClips() const {
    std::vector<AnimationClip*> clips;
    for (const AnimatorControllerLayer& layer : layers_) {
        for (const AnimatorState& state : layer.states) {
            AnimationClip* clip = state.motion.get();
            // States without a motion are skipped, and a clip used by several states is listed
            // once, at its first use.
            if (clip && std::find(clips.begin(), clips.end(), clip) == clips.end()) {
                clips.push_back(clip);
            }
        }
    }
    return clips;
}

AnimatorControllerParameter&
RuntimeAnimatorController::AddParameter(std::string parameterName,
                                        AnimatorControllerParameterType type) {
    for (AnimatorControllerParameter& existing : parameters_) {
        if (existing.name == parameterName) {
            LogWarning("controller '" + name_ + "': a parameter '" + parameterName +
                       "' exists already");
            // The existing parameter keeps its type even when another was asked for: adding
            // "Speed" as Int after Float returns the Float one.
            return existing;
        }
    }
    AnimatorControllerParameter& parameter = parameters_.emplace_back();
    parameter.name = std::move(parameterName);
    parameter.type = type;
    return parameter;
}

AnimatorControllerLayer& RuntimeAnimatorController::AddLayer(std::string layerName) {
    AnimatorControllerLayer& layer = layers_.emplace_back();
    layer.name = std::move(layerName);
    return layer;
}

const AnimatorControllerParameter*
RuntimeAnimatorController::FindParameter(std::string_view parameterName) const {
    for (const AnimatorControllerParameter& parameter : parameters_) {
        if (parameter.name == parameterName) {
            return &parameter;
        }
    }
    return nullptr;
}

// Tells whether a condition mode can test a parameter type. Triggers are tested like bools; Equals
// and NotEqual take Int only, so a Float has just Greater and Less.
bool anim_internal::ConditionFits(AnimatorControllerParameterType type,
                                  AnimatorConditionMode mode) {
    using Type = AnimatorControllerParameterType;
    switch (mode) {
    case AnimatorConditionMode::If:
    case AnimatorConditionMode::IfNot:
        return type == Type::Bool || type == Type::Trigger;
    case AnimatorConditionMode::Greater:
    case AnimatorConditionMode::Less:
        return type == Type::Int || type == Type::Float;
    case AnimatorConditionMode::Equals:
    case AnimatorConditionMode::NotEqual:
        return type == Type::Int;
    }
    // Reached only by a mode value outside the enumerators.
    return false;
}

// A cheap fingerprint of the controller's structure, built from element counts alone: renaming a
// state, swapping a clip or changing a threshold leaves it the same. Unsigned overflow just wraps.
std::size_t RuntimeAnimatorController::shapeStamp() const {
    std::size_t stamp = parameters_.size() * 1000003u + layers_.size();
    // Multiplying before adding makes position count: from stamp s, condition counts 1 then 0 give
    // 961s + 31, while 0 then 1 give 961s + 1, so moving a condition between transitions shows.
    auto mix = [&](std::size_t value) { stamp = stamp * 31u + value; };
    for (const AnimatorControllerLayer& layer : layers_) {
        mix(layer.states.size());
        mix(layer.anyStateTransitions.size());
        for (const AnimatorStateTransition& any : layer.anyStateTransitions) {
            mix(any.conditions.size());
        }
        for (const AnimatorState& state : layer.states) {
            mix(state.transitions.size());
            mix(state.behaviours.size());
            for (const AnimatorStateTransition& transition : state.transitions) {
                mix(transition.conditions.size());
            }
        }
    }
    return stamp;
}

} // namespace engine
