/*
 * Runs an animator controller on one object. Animator is a thin public face over AnimatorCore,
 * which turns the controller's names into indexes and hashes when it is built, and builds again
 * when the controller or its shape stamp changes. A tick advances the layers, takes up requests
 * and transitions, mixes the clips into one pose, turns the head, and last hands out the state
 * callbacks and clip events collected on the way. Play and CrossFade leave a request on a layer
 * for the next tick. Layers share one set of parameters, and a transition clears the triggers it
 * tests when it starts.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "engine/anim/anim_local.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/scene/content.h"

namespace engine {

TESSERA_REFLECT(StateMachineBehaviour) {}

TESSERA_REFLECT(Animator) {
    t.Field("runtimeAnimatorController", &Animator::controller_);
    t.Field("speed", &Animator::speed_);
    t.Field("updateMode", &Animator::updateMode_);
    t.Field("applyRootMotion", &Animator::applyRootMotion_);
    t.Field("fireEvents", &Animator::fireEvents_);
    t.Field("headBone", &Animator::headBone_);
}

const std::string& StateMachineBehaviour::name() const {
    return GetType().name();
}

bool AnimatorStateInfo::IsName(std::string_view name) const {
    const int hash = Animator::StringToHash(name);
    // A zero short hash marks an info that describes no state, as Info gives for an empty slot,
    // and such an info matches no name. Otherwise the short name, the path or the path with the
    // layer in front will do.
    return shortNameHash_ != 0 &&
           (hash == shortNameHash_ || hash == pathHash_ || hash == fullPathHash_);
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const {
    return shortNameHash_ != 0 && Animator::StringToHash(tag) == tagHash_;
}

// CRC-32 in its common reflected form, with a table built on the first call. The hash is cast to
// int, so it can be negative: "123456789" gives 0xCBF43926, which is -873187034. Code that stores
// ids depends on this result staying the same.
int Animator::StringToHash(std::string_view name) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : name) {
        // The cast to unsigned char keeps characters above 127 from sign-extending, which would
        // change their hash on platforms where char is signed.
        crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (crc >> 8);
    }
    return static_cast<int>(crc ^ 0xFFFFFFFFu);
}

namespace anim_internal {

namespace {

using ParamType = AnimatorControllerParameterType;

// The present value of one parameter. The type decides which field counts: f for floats, i for
// ints, b for both bools and triggers.
struct ParamValue {
    std::string name;
    int hash = 0;
    ParamType type = ParamType::Float;
    float f = 0;
    int i = 0;
    bool b = false;
    float velocity = 0; // of the damped SetFloat
};

// A condition with its parameter looked up: param is an index into AnimatorCore::params, so it
// holds only until the next Build.
struct ResolvedCondition {
    int param = -1;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

// A transition whose names were all found. source points into the controller's own data, which is
// why a changed shape stamp must lead to a rebuild before these are used again.
struct ResolvedTransition {
    const AnimatorStateTransition* source = nullptr;
    int destination = -1;
    std::vector<ResolvedCondition> conditions;
    bool fromAny = false;
};

// One state as this animator runs it. The behaviours are instances made for this animator, not
// shared with others that use the same controller, and Deliver holds extra references to them
// while it calls them.
struct StateRuntime {
    const AnimatorState* state = nullptr;
    int shortHash = 0;
    int pathHash = 0;
    int fullHash = 0;
    int tagHash = 0;
    int speedParam = -1;
    std::vector<ResolvedTransition> transitions;
    std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;
};

// Where a layer is in one state: normalized time, unbounded.
struct Slot {
    int state = -1;
    // The whole part counts the passes and the fraction is the place in the clip: 2.25 is a
    // quarter into the third pass.
    double time = 0;
    double previous = 0;      // before this frame's advance
    bool fresh = true;        // not advanced yet: events exactly at its start fire
    bool startedStep = false; // this frame's advance was its first
};

// A Play or CrossFade waiting for the layer's next update. With fixed, duration and time are in
// seconds; without it, duration is in lengths of the state being left and time in lengths of the
// state asked for.
struct Request {
    int state = -1;
    bool crossFade = false;
    bool fixed = false;
    bool timeGiven = false;
    float duration = 0;
    float time = 0;
};

// The running side of one layer. current has a state once started is set, next has a meaning only
// while inTransition is set, and there is room for one pending request, so a later one replaces an
// earlier one.
struct LayerRuntime {
    const AnimatorControllerLayer* layer = nullptr;
    std::vector<StateRuntime> states;
    std::vector<ResolvedTransition> any;
    int defaultState = -1;
    float weight = 1;
    bool started = false;
    Slot current;
    Slot next;
    bool inTransition = false;
    bool transitionFromAny = false;
    double duration = 0; // seconds
    // Counts up to duration during a fade; their ratio is the weight of the next state.
    double elapsed = 0;
    std::optional<Request> pending;
};

enum class CallbackKind { Enter, Update, Exit };

// A state callback put aside until the pose is written. info is a snapshot from the moment it was
// queued, so a receiver sees the state as it was then, even if the layer has moved on.
struct Callback {
    CallbackKind kind;
    int layer;
    int state;
    AnimatorStateInfo info;
};

} // namespace

// The working half of an Animator, which owns it. It holds what Build derives from the controller,
// the playback of the layers and the look-at settings; the last survive a rebuild, the others do
// not, except for parameters that Build is told to keep.
struct AnimatorCore {
    explicit AnimatorCore(Animator& animator) : owner(animator) {}

    Animator& owner;
    Ref<RuntimeAnimatorController> bound;
    // Tells a controller that has gone away since it was bound from none having been set; bound
    // alone is empty in both cases.
    bool hasBound = false;
    std::size_t stamp = 0;
    // Counts the builds, so that Deliver can notice when a callback has replaced the layers its
    // indexes refer to.
    unsigned generation = 0;
    std::vector<ParamValue> params;
    std::vector<LayerRuntime> layers;
    PoseCore pose;
    // The value each bound property had when it was first bound, by binding index; the mixer
    // starts from these each frame.
    std::vector<float> defaults;
    bool poseBound = false;
    Ref<Transform> controllerHead;
    std::vector<Callback> callbacks;
    std::vector<FiredEvent> events;
    // Holds what has been logged already, so a bad name used each frame gives one line. Mutable
    // because the const lookups add to it.
    mutable std::unordered_set<std::string> warnedParams;
    // Set by OnDisable and acted on by the next OnEnable.
    bool resetOnEnable = false;

    Vector3 lookAtPosition;
    bool hasLookAtPosition = false;
    float lookWeight = 0;
    float bodyWeight = 0;
    float headWeight = 1;
    float eyesWeight = 0;
    float clampWeight = 0.5f;
    // The head turned last frame, with its local rotation before the turn and the one read back
    // after it; ApplyLookAt uses the three to undo the turn.
    Ref<Transform> turnedHead;
    Quaternion headBase;
    Quaternion headWritten;

    std::string Who() const { return owner.gameObject()->name(); }

    // --- binding the controller ---

    void Ensure() {
        // Builds again in three cases: another controller is assigned, the bound one has gone
        // away, or the same one changed its shape. Only the last keeps the parameter values,
        // because then the caller's settings still belong to that controller.
        RuntimeAnimatorController* now = owner.controller_.get();
        if (now != bound.get() || (hasBound && !bound) || (now && now->shapeStamp() != stamp)) {
            Build(now && now == bound.get());
        }
    }

    void Build(bool keepParams) {
        // Changed first thing, so that a Deliver which is running further up the stack stops using
        // its layer and state indexes.
        ++generation;
        RuntimeAnimatorController* controller = owner.controller_.get();
        bound = controller;
        hasBound = controller != nullptr;
        stamp = controller ? controller->shapeStamp() : 0;
        // Copied before the clear below, which would otherwise lose the values to be carried over.
        const std::vector<ParamValue> old = keepParams ? params : std::vector<ParamValue>();
        params.clear();
        layers.clear();
        callbacks.clear();
        events.clear();
        pose.binding.Clear();
        defaults.clear();
        poseBound = false;
        if (!controller) {
            return;
        }
        for (const AnimatorControllerParameter& p : controller->parameters()) {
            ParamValue value;
            value.name = p.name;
            value.hash = Animator::StringToHash(p.name);
            value.type = p.type;
            value.f = p.defaultFloat;
            value.i = p.defaultInt;
            value.b = p.defaultBool;
            for (const ParamValue& kept : old) {
                // A kept value needs the same name and the same type. A parameter that turned from
                // Int to Float starts from its new default.
                if (kept.name == p.name && kept.type == p.type) {
                    value = kept;
                }
            }
            params.push_back(value);
        }
        int index = 0;
        for (const AnimatorControllerLayer& layer : controller->layers()) {
            // Layers are built after the parameters, since speed parameters and conditions are
            // looked up among them.
            layers.push_back(BuildLayer(*controller, layer, index == 0));
            ++index;
        }
    }

    int ParamIndex(std::string_view name) const {
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (params[i].name == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // Builds in two passes: first the states, then the transitions, because a transition may lead
    // to a state further down the list. Names that cannot be resolved are logged here, at build
    // time, and not in each frame.
    LayerRuntime BuildLayer(const RuntimeAnimatorController& controller,
                            const AnimatorControllerLayer& layer, bool base) {
        LayerRuntime runtime;
        runtime.layer = &layer;
        // The first layer has full weight whatever its settings say.
        runtime.weight = base ? 1.0f : layer.defaultWeight;
        const std::string where = "controller '" + controller.name() + "', layer '" + layer.name;
        for (const AnimatorState& state : layer.states) {
            StateRuntime s;
            s.state = &state;
            s.shortHash = Animator::StringToHash(state.shortName());
            s.pathHash = Animator::StringToHash(state.name);
            // State "Run" on layer "Base" gets the full path "Base.Run".
            s.fullHash = Animator::StringToHash(layer.name + "." + state.name);
            s.tagHash = Animator::StringToHash(state.tag);
            if (!state.speedParameter.empty()) {
                s.speedParam = ParamIndex(state.speedParameter);
                if (s.speedParam < 0 ||
                    params[static_cast<std::size_t>(s.speedParam)].type != ParamType::Float) {
                    LogWarning(where + "', state '" + state.name + "': speed parameter '" +
                                   state.speedParameter + "' is not a float parameter",
                               Who());
                    // Without a usable parameter the state runs at its own speed.
                    s.speedParam = -1;
                }
            }
            for (const StateBehaviourEntry& entry : state.behaviours) {
                if (auto made = MakeBehaviour(entry, where + "', state '" + state.name + "'")) {
                    s.behaviours.push_back(std::move(made));
                }
            }
            runtime.states.push_back(std::move(s));
        }
        // A layer without states keeps -1 here; UpdateLayer and WritePose skip such a layer before
        // they index with it.
        runtime.defaultState = runtime.states.empty() ? -1 : 0;
        if (!layer.defaultState.empty()) {
            const int found = StateIndex(runtime, layer.defaultState);
            if (found >= 0) {
                runtime.defaultState = found;
            } else {
                LogWarning(where + "': no default state '" + layer.defaultState +
                               "'; the first state is the default",
                           Who());
            }
        }
        // The default state must be settled by now, as a transition to Exit resolves to it.
        for (StateRuntime& s : runtime.states) {
            for (const AnimatorStateTransition& t : s.state->transitions) {
                if (auto resolved =
                        Resolve(runtime, t, false, where + "', state '" + s.state->name + "'")) {
                    s.transitions.push_back(std::move(*resolved));
                }
            }
        }
        for (const AnimatorStateTransition& t : layer.anyStateTransitions) {
            if (auto resolved = Resolve(runtime, t, true, where + "', Any State")) {
                runtime.any.push_back(std::move(*resolved));
            }
        }
        return runtime;
    }

    static int StateIndex(const LayerRuntime& layer, std::string_view name) {
        for (std::size_t i = 0; i < layer.states.size(); ++i) {
            if (layer.states[i].state->name == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // Makes one behaviour by its type name and sets its fields from the JSON entry. An unsuitable
    // type gives nullptr and the state goes without it; a bad field is logged and the behaviour
    // kept with the rest of its fields.
    std::shared_ptr<StateMachineBehaviour> MakeBehaviour(const StateBehaviourEntry& entry,
                                                         const std::string& where) {
        const TypeInfo* type = TypeInfo::Find(entry.type);
        if (!type || !type->IsA(StateMachineBehaviour::StaticType()) || !type->creatable()) {
            LogWarning(where + ": '" + entry.type + "' is not a StateMachineBehaviour type", Who());
            return nullptr;
        }
        std::unique_ptr<Object> made = type->Create();
        // The cast relies on the IsA test above. The shared_ptr takes over the object that release
        // gives up.
        std::shared_ptr<StateMachineBehaviour> behaviour(
            static_cast<StateMachineBehaviour*>(made.release()));
        if (entry.fields.is_object()) {
            ContentRefs refs;
            for (const auto& [name, value] : entry.fields.items()) {
                const FieldInfo* field = type->FindField(name);
                std::string error = field ? "" : "no such field";
                if (field) {
                    field->Set(type->SelfOf(*behaviour, *field), value, refs, error);
                }
                if (!error.empty()) {
                    LogWarning(where + ": " + entry.type + "." + name + ": " + error, Who());
                }
            }
        }
        return behaviour;
    }

    // Turns the names of a transition into indexes. One bad condition drops the transition as a
    // whole, since leaving out just that condition would let it start more easily than it was
    // meant to.
    std::optional<ResolvedTransition> Resolve(const LayerRuntime& layer,
                                              const AnimatorStateTransition& t, bool fromAny,
                                              const std::string& where) {
        ResolvedTransition resolved;
        resolved.source = &t;
        resolved.fromAny = fromAny;
        const std::string label = where + ": transition to '" +
                                  (t.isExit ? std::string("Exit") : t.destinationState) + "'";
        // Exit has no state of its own: it leads back to the layer's default state.
        resolved.destination =
            t.isExit ? layer.defaultState : StateIndex(layer, t.destinationState);
        if (resolved.destination < 0) {
            LogWarning(label + ": no such state; the transition is left out", Who());
            return std::nullopt;
        }
        for (const AnimatorCondition& c : t.conditions) {
            const int param = ParamIndex(c.parameter);
            if (param < 0) {
                LogWarning(label + ": no parameter '" + c.parameter +
                               "'; the transition is left out",
                           Who());
                return std::nullopt;
            }
            const ParamType type = params[static_cast<std::size_t>(param)].type;
            if (!ConditionFits(type, c.mode)) {
                LogWarning(label + ": " + EnumName(c.mode) + " does not test the " +
                               EnumName(type) + " parameter '" + c.parameter +
                               "'; the transition is left out",
                           Who());
                return std::nullopt;
            }
            resolved.conditions.push_back({param, c.mode, c.threshold});
        }
        // With neither, Holds would be true in each frame and the state would be left as soon as
        // it was entered.
        if (resolved.conditions.empty() && !t.hasExitTime) {
            LogWarning(label + ": needs a condition or an exit time; the transition is left out",
                       Who());
            return std::nullopt;
        }
        return resolved;
    }

    // --- parameters ---

    int FindParam(std::string_view name) const {
        const int index = ParamIndex(name);
        // insert reports whether the name was new, so the line is logged the first time only. The
        // caller gets -1, which Typed passes on as nullptr.
        if (index < 0 && warnedParams.insert(std::string(name)).second) {
            LogWarning("Animator on '" + Who() + "': no parameter '" + std::string(name) + "'",
                       Who());
        }
        return index;
    }

    // Looks the parameter up by its hash; the first match wins. Unlike names, an unknown id can
    // only be logged as a number.
    int FindParam(int hash) const {
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (params[i].hash == hash) {
                return static_cast<int>(i);
            }
        }
        // The prefix keeps ids apart from parameter names in the shared set.
        const std::string label = "#" + std::to_string(hash);
        if (warnedParams.insert(label).second) {
            LogWarning("Animator on '" + Who() + "': no parameter with id " + std::to_string(hash),
                       Who());
        }
        return -1;
    }

    // The parameter when it is of one of the types; a log line once per name otherwise.
    ParamValue* Typed(int index, ParamType a, ParamType b) {
        if (index < 0) {
            return nullptr;
        }
        ParamValue& p = params[static_cast<std::size_t>(index)];
        if (p.type == a || p.type == b) {
            return &p;
        }
        // Keyed by name and wanted type, so asking for the same parameter as two wrong types gives
        // two lines.
        if (warnedParams.insert(p.name + "/" + EnumName(a)).second) {
            LogWarning("Animator on '" + Who() + "': parameter '" + p.name + "' is of type " +
                           EnumName(p.type) + ", not " + EnumName(a),
                       Who());
        }
        return nullptr;
    }

    // --- states ---

    static double StateLength(const StateRuntime& s) {
        // A state without a clip, or with one of no length, counts as one second long. Advance can
        // then divide by the length, and an exit time of 0.5 in such a state means half a second
        // at normal speed.
        const AnimationClip* clip = s.state->motion.get();
        const double length = clip ? clip->length() : 0;
        return length > 0 ? length : 1.0;
    }

    // The speed parameter is read afresh on each use, so setting it changes a state that is
    // already playing.
    float Multiplier(const StateRuntime& s) const {
        return s.speedParam >= 0 ? params[static_cast<std::size_t>(s.speedParam)].f : 1.0f;
    }

    // Describes the state in a slot; an empty slot gives a default info, which IsName and IsTag
    // refuse.
    AnimatorStateInfo Info(const LayerRuntime& layer, const Slot& slot) const {
        AnimatorStateInfo info;
        if (slot.state < 0) {
            return info;
        }
        const StateRuntime& s = layer.states[static_cast<std::size_t>(slot.state)];
        info.shortNameHash_ = s.shortHash;
        info.pathHash_ = s.pathHash;
        info.fullPathHash_ = s.fullHash;
        info.tagHash_ = s.tagHash;
        info.normalizedTime_ = static_cast<float>(slot.time);
        info.speed_ = s.state->speed;
        info.speedMultiplier_ = Multiplier(s);
        const float rate = Mathf::Abs(info.speed_ * info.speedMultiplier_);
        const auto length = static_cast<float>(StateLength(s));
        // The length reported is the playing time at the present speed: a clip of 2 seconds at
        // speed -4 gives 0.5. At speed 0 it is the unscaled length, which avoids a division by
        // zero.
        info.length_ = rate > 0 ? length / rate : length;
        const AnimationClip* clip = s.state->motion.get();
        info.loop_ = clip && clip->isLooping();
        return info;
    }

    // Takes the info now, so the order of Queue calls and slot changes matters: a state's Exit
    // must be queued before its slot is overwritten.
    void Queue(CallbackKind kind, int layerIndex, const Slot& slot) {
        const LayerRuntime& layer = layers[static_cast<std::size_t>(layerIndex)];
        callbacks.push_back({kind, layerIndex, slot.state, Info(layer, slot)});
    }

    // Reduces the clip's mode to the three that matter here. Whatever does not loop, ClampForever
    // included, samples as Once, since leaving the state is up to the transitions.
    static WrapMode ClipMode(const AnimationClip& clip) {
        if (!clip.isLooping()) {
            return WrapMode::Once;
        }
        return clip.wrapMode() == WrapMode::PingPong ? WrapMode::PingPong : WrapMode::Loop;
    }

    // Moves one slot on by deltaTime and collects the events it passed. Nothing is sent from here;
    // the events wait for Deliver.
    void Advance(LayerRuntime& layer, Slot& slot, float deltaTime) {
        const StateRuntime& s = layer.states[static_cast<std::size_t>(slot.state)];
        slot.previous = slot.time;
        // Turns seconds into clip lengths: 0.1 seconds at speed 2 in a clip of 0.8 seconds adds
        // 0.25. A negative speed or deltaTime moves the time backwards.
        slot.time += deltaTime * s.state->speed * Multiplier(s) / StateLength(s);
        slot.startedStep = slot.fresh;
        if (const AnimationClip* clip = s.state->motion.get(); clip && owner.fireEvents_) {
            // Events are placed in seconds, so the normalized times are scaled back by the clip's
            // own length.
            const double length = clip->length();
            CrossedEvents(*clip, ClipMode(*clip), slot.previous * length, slot.time * length,
                          slot.fresh, events);
        }
        // Cleared after the events are collected, because CrossedEvents uses it to count those
        // exactly at the starting time.
        slot.fresh = false;
    }

    // Tells whether this frame's advance satisfies an exit time. For a clip that does not loop, or
    // an exit time of 1 or more, it stays true from that time on; below 1, a looping clip offers
    // the chance once in each pass.
    bool ExitTimeReached(const LayerRuntime& layer, const Slot& slot, float exitTime) const {
        const AnimationClip* clip =
            layer.states[static_cast<std::size_t>(slot.state)].state->motion.get();
        const bool loop = clip && clip->isLooping();
        if (!loop || exitTime >= 1) {
            return slot.time >= exitTime;
        }
        // Ordered so that playing backwards crosses an exit time as well.
        const double from = std::min(slot.previous, slot.time);
        const double to = std::max(slot.previous, slot.time);
        // The latest point at or before the end of the step whose fraction is exitTime. For 0.75
        // and a step from 1.7 to 1.8 this is 1.75, which lies inside, so it holds; from 1.8 to 1.9
        // it is 1.75 again, which was passed before.
        const double crossing = std::floor(to - exitTime) + exitTime;
        // Points before the start of the clip do not count. A crossing exactly where the step
        // began belongs to the frame before, unless this was the state's first step: so exit time
        // 0 is met right after entering at 0.
        return crossing >= 0 && crossing <= to &&
               (crossing > from || (slot.startedStep && crossing == from));
    }

    // A transition holds when it is not muted, its exit time, if it has one, is reached in the
    // current state, and all its conditions are true together.
    bool Holds(const LayerRuntime& layer, const ResolvedTransition& t) const {
        if (t.source->mute) {
            return false;
        }
        if (t.source->hasExitTime && !ExitTimeReached(layer, layer.current, t.source->exitTime)) {
            return false;
        }
        for (const ResolvedCondition& c : t.conditions) {
            const ParamValue& p = params[static_cast<std::size_t>(c.param)];
            // Ints are compared with the threshold as floats, so Greater with 2.5 is true from 3
            // on.
            const float value = p.type == ParamType::Int ? static_cast<float>(p.i) : p.f;
            bool holds = false;
            switch (c.mode) {
            case AnimatorConditionMode::If:
                // Covers triggers too, which keep their set state in b.
                holds = p.b;
                break;
            case AnimatorConditionMode::IfNot:
                holds = !p.b;
                break;
            case AnimatorConditionMode::Greater:
                holds = value > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                holds = value < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                // The threshold is stored as a float and rounded here, so the test is between
                // whole numbers.
                holds = p.i == Mathf::RoundToInt(c.threshold);
                break;
            case AnimatorConditionMode::NotEqual:
                holds = p.i != Mathf::RoundToInt(c.threshold);
                break;
            }
            if (!holds) {
                return false;
            }
        }
        return true;
    }

    // Picks the transition to take now: Any State ones first, then those of the current state,
    // each in listed order, and the first that holds wins. Changing the order of the lists changes
    // which one is taken.
    const ResolvedTransition* FindTransition(const LayerRuntime& layer) const {
        for (const ResolvedTransition& t : layer.any) {
            // Without this, an Any State transition whose condition stays true would enter its own
            // destination again and again.
            if (t.destination == layer.current.state && !t.source->canTransitionToSelf) {
                continue;
            }
            if (Holds(layer, t)) {
                return &t;
            }
        }
        const StateRuntime& s = layer.states[static_cast<std::size_t>(layer.current.state)];
        for (const ResolvedTransition& t : s.transitions) {
            if (Holds(layer, t)) {
                return &t;
            }
        }
        return nullptr;
    }

    // Starts the fade to `state`; without a duration it is over at once.
    void BeginFade(int layerIndex, int state, double startTime, double seconds, bool fromAny) {
        // The new slot starts out fresh and is not advanced in this frame, so events exactly at
        // its start time fire when the next update moves it.
        LayerRuntime& layer = layers[static_cast<std::size_t>(layerIndex)];
        layer.next = Slot{};
        layer.next.state = state;
        layer.next.time = startTime;
        layer.next.previous = startTime;
        // Enter of the new state is queued before Exit of the old one, also when the change is
        // immediate. ApplyRequest keeps the same order.
        Queue(CallbackKind::Enter, layerIndex, layer.next);
        // This also means that a running transition has a duration above 0 by this test, which the
        // divisions by duration rely on.
        if (seconds <= 0) {
            Queue(CallbackKind::Exit, layerIndex, layer.current);
            layer.current = layer.next;
            layer.inTransition = false;
            return;
        }
        layer.inTransition = true;
        layer.transitionFromAny = fromAny;
        layer.duration = seconds;
        layer.elapsed = 0;
    }

    // Starts a resolved transition of the controller: uses up its triggers, works out its length
    // and hands over to BeginFade.
    void StartTransition(int layerIndex, const ResolvedTransition& t) {
        LayerRuntime& layer = layers[static_cast<std::size_t>(layerIndex)];
        // Only the transition that is taken clears triggers. One that was tested and failed leaves
        // them set, and a trigger cleared by a lower layer is no longer there for the layers
        // updated after it.
        for (const ResolvedCondition& c : t.conditions) {
            ParamValue& p = params[static_cast<std::size_t>(c.param)];
            if (p.type == ParamType::Trigger) {
                p.b = false;
            }
        }
        const AnimatorStateTransition& source = *t.source;
        // A duration that is not fixed is a share of the state being left: 0.25 of a 2-second clip
        // fades for 0.5 seconds. The speed of the state does not enter into it.
        const double seconds =
            source.hasFixedDuration
                ? source.duration
                : source.duration *
                      StateLength(layer.states[static_cast<std::size_t>(layer.current.state)]);
        BeginFade(layerIndex, t.destination, source.offset, seconds, t.fromAny);
    }

    // Makes the incoming state the current one, with the time it has reached. Its Enter was queued
    // when the fade began, so only the Exit of the old state is due.
    void EndTransition(int layerIndex) {
        LayerRuntime& layer = layers[static_cast<std::size_t>(layerIndex)];
        Queue(CallbackKind::Exit, layerIndex, layer.current);
        layer.current = layer.next;
        layer.next = Slot{};
        layer.inTransition = false;
    }

    // Carries out a waiting Play or CrossFade on a layer that has started. Called at the head of
    // the update, so the state asked for advances in the same frame.
    void ApplyRequest(int layerIndex) {
        LayerRuntime& layer = layers[static_cast<std::size_t>(layerIndex)];
        // Copied, because the reset on the next line destroys the stored request.
        const Request r = *layer.pending;
        layer.pending.reset();
        if (!r.crossFade) {
            // Playing the current state without a time does not rewind it. It does call off a fade
            // away from it, and the state that was coming in gets its Exit, having had its Enter.
            if (r.state == layer.current.state && !r.timeGiven) {
                if (layer.inTransition) {
                    Queue(CallbackKind::Exit, layerIndex, layer.next);
                    layer.inTransition = false;
                    layer.next = Slot{};
                }
                return;
            }
            Slot slot;
            slot.state = r.state;
            slot.time = r.timeGiven ? r.time : 0;
            slot.previous = slot.time;
            Queue(CallbackKind::Enter, layerIndex, slot);
            Queue(CallbackKind::Exit, layerIndex, layer.current);
            if (layer.inTransition) {
                // During a fade two states are active, so both get an Exit.
                Queue(CallbackKind::Exit, layerIndex, layer.next);
            }
            layer.current = slot;
            layer.next = Slot{};
            layer.inTransition = false;
            return;
        }
        if (layer.inTransition) {
            // Already fading there: the running fade goes on, with its own duration and without a
            // restart.
            if (layer.next.state == r.state) {
                return;
            }
            // A fade to a third state first completes the running one at once, so the new fade
            // begins from the state that was coming in, at full weight.
            EndTransition(layerIndex);
        }
        const StateRuntime& target = layer.states[static_cast<std::size_t>(r.state)];
        // For a relative duration the current state is read after EndTransition, so it is the
        // state actually being left.
        const double seconds =
            r.fixed ? r.duration
                    : r.duration *
                          StateLength(layer.states[static_cast<std::size_t>(layer.current.state)]);
        // A negative, infinite or NaN offset starts at 0. A fixed one is in seconds and is divided
        // by the target's length: 0.5 seconds into a 2-second clip is 0.25.
        const double offset = std::isfinite(r.time) && r.time > 0
                                  ? (r.fixed ? r.time / StateLength(target) : r.time)
                                  : 0.0;
        BeginFade(layerIndex, r.state, offset, seconds, false);
    }

    // Puts a layer into its first state. A request made before the first update takes the place of
    // the default state, and a CrossFade starts at full weight, as there is nothing to fade from.
    // Only Enter is queued, since no state is left.
    void StartLayer(int layerIndex) {
        LayerRuntime& layer = layers[static_cast<std::size_t>(layerIndex)];
        layer.started = true;
        layer.current = Slot{};
        if (layer.pending) {
            const Request& r = *layer.pending;
            const StateRuntime& target = layer.states[static_cast<std::size_t>(r.state)];
            layer.current.state = r.state;
            const bool hasTime =
                (r.crossFade || r.timeGiven) && std::isfinite(r.time) && r.time > 0;
            layer.current.time =
                hasTime ? (r.crossFade && r.fixed ? r.time / StateLength(target) : r.time) : 0.0;
            layer.pending.reset();
        } else {
            layer.current.state = layer.defaultState;
            layer.current.time =
                layer.states[static_cast<std::size_t>(layer.defaultState)].state->cycleOffset;
        }
        // previous must match the starting time, or the first step would seem to have crossed all
        // that lies between 0 and there.
        layer.current.previous = layer.current.time;
        Queue(CallbackKind::Enter, layerIndex, layer.current);
    }

    // One layer's frame, in a fixed order: start or take the request, advance, finish a fade, look
    // for a transition, queue Update. Exit times are judged on this frame's step, so the advance
    // has to come before the search.
    void UpdateLayer(int layerIndex, float deltaTime) {
        LayerRuntime& layer = layers[static_cast<std::size_t>(layerIndex)];
        if (layer.states.empty()) {
            return;
        }
        // StartLayer uses the pending request itself, hence the else.
        if (!layer.started) {
            StartLayer(layerIndex);
        } else if (layer.pending) {
            ApplyRequest(layerIndex);
        }
        Advance(layer, layer.current, deltaTime);
        if (layer.inTransition) {
            Advance(layer, layer.next, deltaTime);
            // Fades count time forwards even when the animator plays backwards, so they still come
            // to an end.
            layer.elapsed += Mathf::Abs(deltaTime);
            if (layer.elapsed >= layer.duration) {
                EndTransition(layerIndex);
            }
        }
        // Tested again rather than joined to the block above, so a layer whose fade has just ended
        // can start its next transition in the same frame. While a fade runs, no transition is
        // looked for.
        if (!layer.inTransition) {
            if (const ResolvedTransition* t = FindTransition(layer)) {
                StartTransition(layerIndex, *t);
            }
        }
        // Queued after the transitions, so Update goes to the states active at the end of the
        // frame; a state just entered gets its Enter and then its Update.
        Queue(CallbackKind::Update, layerIndex, layer.current);
        if (layer.inTransition) {
            Queue(CallbackKind::Update, layerIndex, layer.next);
        }
    }

    // --- the pose ---

    void BindPose(GameObject& root) {
        // Asked for in each frame, so clips that turn up later are bound as well.
        const std::vector<AnimationClip*> clips = bound->animationClips();
        // Done once after each Build: drops the old binding with its defaults and looks up the
        // controller's head bone by path. A missing bone is logged here once, not in each frame.
        if (!poseBound) {
            poseBound = true;
            pose.binding.Clear();
            defaults.clear();
            controllerHead = nullptr;
            if (!bound->headBone.empty()) {
                controllerHead = root.transform()->Find(bound->headBone);
                if (!controllerHead) {
                    LogWarning("controller '" + bound->name() + "': no head bone '" +
                                   bound->headBone + "' below '" + root.name() + "'",
                               root.name());
                }
            }
        }
        // Binds the clips of the whole controller, not just the playing ones, so that defaults are
        // read before a clip first writes to its properties.
        for (AnimationClip* clip : clips) {
            pose.binding.Bind(root, *clip);
        }
        // Properties bound now for the first time take their present values as defaults.
        for (int i = static_cast<int>(defaults.size()); i < pose.binding.size(); ++i) {
            defaults.push_back(pose.binding.Read(i));
        }
    }

    // Adds one state's clip to the layer being mixed, at the slot's time wrapped by the clip's
    // mode. A state without a clip adds nothing, so its share of the weight goes unused by this
    // call.
    void AddSample(GameObject& root, const LayerRuntime& layer, const Slot& slot, float weight) {
        const AnimationClip* clip =
            layer.states[static_cast<std::size_t>(slot.state)].state->motion.get();
        if (!clip) {
            return;
        }
        const float length = clip->length();
        const float at = SampleTime(slot.time * length, length, ClipMode(*clip));
        pose.mixer.Add(*clip, pose.binding.Bind(root, *clip), at, weight);
    }

    // Mixes the started layers, in order, over the defaults and writes the result to the object
    // tree. Each layer is enclosed in BeginLayer and EndLayer; the states inside share its weight.
    void WritePose(GameObject& root) {
        BindPose(root);
        pose.mixer.Begin(pose.binding, defaults);
        for (std::size_t i = 0; i < layers.size(); ++i) {
            const LayerRuntime& layer = layers[i];
            // The base layer is mixed whatever its weight; the others are skipped at 0.
            if (!layer.started || layer.states.empty() || (i > 0 && layer.weight <= 0)) {
                continue;
            }
            pose.mixer.BeginLayer();
            if (layer.inTransition) {
                // 0.1 seconds into a fade of 0.4 gives the next state 0.25 and the current one
                // 0.75.
                const auto f =
                    static_cast<float>(std::clamp(layer.elapsed / layer.duration, 0.0, 1.0));
                AddSample(root, layer, layer.current, 1 - f);
                AddSample(root, layer, layer.next, f);
            } else {
                AddSample(root, layer, layer.current, 1);
            }
            pose.mixer.EndLayer(i == 0 ? 1.0f : layer.weight,
                                layer.layer->blendingMode == AnimatorLayerBlendingMode::Additive);
        }
        pose.mixer.Apply(pose.binding, true);
    }

    // A head bone set on the component goes before the one the controller names, which is known
    // only after BindPose has run.
    Transform* Head() const {
        if (owner.headBone_) {
            return owner.headBone_.get();
        }
        return controllerHead.get();
    }

    // Runs after the pose is written. A head the animation does not move would keep last
    // frame's turn and turn further each frame, so the turn is undone first when nothing else
    // has moved the head since.
    void ApplyLookAt() {
        if (turnedHead) {
            // An exact comparison on purpose: any other rotation means the animation or a script
            // has moved the head since, and putting the old one back would undo that.
            if (turnedHead->localRotation() == headWritten) {
                turnedHead->SetLocalRotation(headBase);
            }
            turnedHead = nullptr;
        }
        Transform* head = Head();
        // The two weights multiply: 0.5 overall and 0.5 for the head turn it a quarter of the way.
        const float weight = Mathf::Clamp01(lookWeight) * Mathf::Clamp01(headWeight);
        if (!head || !hasLookAtPosition || weight <= 0) {
            return;
        }
        const Vector3 toTarget = lookAtPosition - head->position();
        // A target at the head's own position gives no direction to look in.
        if (toTarget.sqrMagnitude() < 1e-10f) {
            return;
        }
        const Quaternion animated = head->rotation();
        const Quaternion look = Quaternion::LookRotation(toTarget, Vector3::up());
        // The furthest the head may turn from its animated rotation, in degrees: clamp weight 0
        // allows 180, 0.5 allows 90, and 1 does not let it turn.
        const float reach = 180.0f * (1 - Mathf::Clamp01(clampWeight));
        const Quaternion limited = Quaternion::RotateTowards(animated, look, reach);
        // Taken before the turn, so the next call can restore it.
        headBase = head->localRotation();
        head->SetRotation(Quaternion::Slerp(animated, limited, weight));
        // Read back instead of computed, because the next call compares it with what the transform
        // returns.
        headWritten = head->localRotation();
        turnedHead = head;
    }

    // --- delivery ---

    void Deliver() {
        // Callbacks run code that may destroy the owner, and this core with it. The reference
        // shows when that has happened, and the function then returns without touching its members
        // again.
        const Ref<Animator> self(&owner);
        const unsigned gen = generation;
        // Moved into a local list, so callbacks that cause a Build or a reset cannot change the
        // list being walked. The member is cleared as well, since a moved-from vector has no
        // promised content.
        const std::vector<Callback> due = std::move(callbacks);
        callbacks.clear();
        const std::vector<FiredEvent> fired = std::move(events);
        events.clear();
        for (const Callback& cb : due) {
            if (!self) {
                return;
            }
            std::vector<std::shared_ptr<StateMachineBehaviour>> machines;
            // After a rebuild the indexes would point into other layers, so state behaviours are
            // passed over from then on. The components still get the callback, as its info was
            // stored with it.
            if (gen == generation && cb.layer < static_cast<int>(layers.size()) && cb.state >= 0) {
                const LayerRuntime& layer = layers[static_cast<std::size_t>(cb.layer)];
                if (cb.state < static_cast<int>(layer.states.size())) {
                    // Copied, so the behaviours stay alive through the loop even if one of them
                    // makes the animator rebuild.
                    machines = layer.states[static_cast<std::size_t>(cb.state)].behaviours;
                }
            }
            for (const auto& machine : machines) {
                if (!self) {
                    return;
                }
                switch (cb.kind) {
                case CallbackKind::Enter:
                    machine->OnStateEnter(owner, cb.info, cb.layer);
                    break;
                case CallbackKind::Update:
                    machine->OnStateUpdate(owner, cb.info, cb.layer);
                    break;
                case CallbackKind::Exit:
                    machine->OnStateExit(owner, cb.info, cb.layer);
                    break;
                }
            }
            if (!self) {
                return;
            }
            // Gathered before the calls, as a receiver may add or remove components while the
            // object's list would be walked. The animator itself is left out.
            std::vector<Ref<Behaviour>> receivers;
            for (Component* c : owner.gameObject()->components()) {
                if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->destroyed() && b != &owner) {
                    receivers.emplace_back(b);
                }
            }
            for (const Ref<Behaviour>& receiver : receivers) {
                // Destroyed by an earlier receiver in this round.
                if (!receiver) {
                    continue;
                }
                switch (cb.kind) {
                case CallbackKind::Enter:
                    receiver->OnAnimatorStateEnter(cb.info, cb.layer);
                    break;
                case CallbackKind::Update:
                    receiver->OnAnimatorStateUpdate(cb.info, cb.layer);
                    break;
                case CallbackKind::Exit:
                    receiver->OnAnimatorStateExit(cb.info, cb.layer);
                    break;
                }
            }
        }
        // Clip events go out after the state callbacks. The flag is read again, because a callback
        // may have switched events off.
        if (self && owner.fireEvents_) {
            DispatchEvents(owner, fired, pose.warnedEvents);
        }
    }

    // One frame of the animator. The layers are all updated before the pose is written, and
    // outside code runs only at the end, when the pose is complete.
    void Tick(float deltaTime) {
        Ensure();
        if (layers.empty()) {
            return;
        }
        for (std::size_t i = 0; i < layers.size(); ++i) {
            UpdateLayer(static_cast<int>(i), deltaTime);
        }
        WritePose(*owner.gameObject());
        // Must follow WritePose, which would otherwise write over the turned head.
        ApplyLookAt();
        Deliver();
    }

    // Sends the layers back to their beginning, so the next update starts them anew. What was
    // queued or requested is dropped, no Exit is queued, and the layer weights stay as set.
    void ResetLayers() {
        for (LayerRuntime& layer : layers) {
            layer.started = false;
            layer.current = Slot{};
            layer.next = Slot{};
            layer.inTransition = false;
            layer.pending.reset();
        }
        callbacks.clear();
        events.clear();
    }

    void ResetParams() {
        if (!bound) {
            return;
        }
        const auto& declared = bound->parameters();
        // Pairs the two lists by position, which works because Build adds the parameters in
        // declared order. Both sizes are tested in case the controller's list has changed since.
        for (std::size_t i = 0; i < params.size() && i < declared.size(); ++i) {
            params[i].f = declared[i].defaultFloat;
            params[i].i = declared[i].defaultInt;
            params[i].b = declared[i].defaultBool;
            params[i].velocity = 0;
        }
    }

    // The layer and state a request names: layer -1 takes the first layer that has it.
    bool FindState(std::string_view name, int layerIndex, int& outLayer, int& outState) const {
        for (std::size_t li = 0; li < layers.size(); ++li) {
            if (layerIndex >= 0 && static_cast<int>(li) != layerIndex) {
                continue;
            }
            const LayerRuntime& layer = layers[li];
            std::string_view stateName = name;
            const std::string& layerName = layer.layer->name;
            // Removes the layer's name from the front: on layer "Base", "Base.Run" becomes "Run".
            // The size test asks for at least one character after the dot.
            if (name.size() > layerName.size() + 1 &&
                name.substr(0, layerName.size()) == layerName && name[layerName.size()] == '.') {
                stateName = name.substr(layerName.size() + 1);
            }
            // Matches the state's whole path; unlike the lookup by hash, this one does not try
            // short names.
            const int state = StateIndex(layer, stateName);
            if (state >= 0) {
                outLayer = static_cast<int>(li);
                outState = state;
                return true;
            }
        }
        return false;
    }

    // A path names one state; a short name that several sub-state machines share names the
    // first of them, unless a state at the top of the layer has it as its path.
    bool FindState(int hash, int layerIndex, int& outLayer, int& outState) const {
        // Runs through the layers twice, first for paths, then for short names, so a path match on
        // a later layer beats a short-name match on an earlier one.
        for (const bool byShortName : {false, true}) {
            for (std::size_t li = 0; li < layers.size(); ++li) {
                if (layerIndex >= 0 && static_cast<int>(li) != layerIndex) {
                    continue;
                }
                const LayerRuntime& layer = layers[li];
                for (std::size_t s = 0; s < layer.states.size(); ++s) {
                    const StateRuntime& state = layer.states[s];
                    const bool named = byShortName
                                           ? state.shortHash == hash
                                           : state.pathHash == hash || state.fullHash == hash;
                    if (named) {
                        outLayer = static_cast<int>(li);
                        outState = static_cast<int>(s);
                        return true;
                    }
                }
            }
        }
        return false;
    }

    // Checked access for the public getters. caller is the method name put into the log line; the
    // pointer holds until the next Build.
    const LayerRuntime* Layer(int index, const char* caller) const {
        if (index < 0 || index >= static_cast<int>(layers.size())) {
            LogWarning(std::string("Animator.") + caller + " on '" + Who() + "': no layer " +
                           std::to_string(index) + " (it has " + std::to_string(layers.size()) +
                           ")",
                       Who());
            return nullptr;
        }
        return &layers[static_cast<std::size_t>(index)];
    }
};

} // namespace anim_internal

using anim_internal::AnimatorCore;
using ParamType = AnimatorControllerParameterType;

// ---------------------------------------------------------------------------------------------
// Animator

Animator::Animator() : core_(std::make_unique<AnimatorCore>(*this)) {}

// Defined here, where AnimatorCore is a complete type, as the unique_ptr needs it to delete the
// core.
Animator::~Animator() = default;

// The way in for calls that need the bound controller. Ensure runs first, so a changed controller
// is rebuilt before its parameters or states are used; pointers into the core from before such a
// call may no longer hold.
AnimatorCore& Animator::Core() const {
    core_->Ensure();
    return *core_;
}

RuntimeAnimatorController* Animator::runtimeAnimatorController() const {
    return controller_.get();
}

void Animator::SetRuntimeAnimatorController(RuntimeAnimatorController* controller) {
    controller_ = controller;
    // Built at once and without keeping parameters, so assigning even the same controller again
    // returns them to their defaults.
    core_->Build(false);
}

bool Animator::isInitialized() const {
    return Core().hasBound;
}

void Animator::OnEnable() {
    anim_internal::AnimationSystem::Get().Add(*this);
    // The restart is put off from OnDisable to here, so a disabled animator can still be asked for
    // its last state and parameters.
    if (core_->resetOnEnable) {
        core_->resetOnEnable = false;
        core_->ResetLayers();
        core_->ResetParams();
    }
}

void Animator::OnDisable() {
    // Find, unlike Get, may give no system, and then there is nothing to be removed from.
    if (anim_internal::AnimationSystem* system = anim_internal::AnimationSystem::Find()) {
        system->Remove(*this);
    }
    // As in the familiar engine, an animator that was switched off starts over.
    core_->resetOnEnable = true;
}

void Animator::Tick(float deltaTime) {
    // The animator's speed scales the time for layers and fades alike. At 0 the tick still runs,
    // so requests and transitions are taken up and the pose is written.
    core_->Tick(deltaTime * speed_);
}

void Animator::Rebind() {
    // Makes the states, behaviours and property defaults anew. The parameter values are kept when
    // the controller is still the bound one.
    core_->Build(controller_ && controller_.get() == core_->bound.get());
}

// --- parameters ---

void Animator::SetBool(std::string_view name, bool value) {
    // An unknown name or a parameter of another type is logged once and changes nothing. The other
    // setters work in the same way, by name or by id.
    AnimatorCore& core = Core();
    if (auto* p = core.Typed(core.FindParam(name), ParamType::Bool, ParamType::Bool)) {
        p->b = value;
    }
}

void Animator::SetBool(int id, bool value) {
    AnimatorCore& core = Core();
    if (auto* p = core.Typed(core.FindParam(id), ParamType::Bool, ParamType::Bool)) {
        p->b = value;
    }
}

bool Animator::GetBool(std::string_view name) const {
    AnimatorCore& core = Core();
    // Triggers can be read too: true means set and not yet used by a transition.
    const auto* p = core.Typed(core.FindParam(name), ParamType::Bool, ParamType::Trigger);
    return p && p->b;
}

bool Animator::GetBool(int id) const {
    AnimatorCore& core = Core();
    const auto* p = core.Typed(core.FindParam(id), ParamType::Bool, ParamType::Trigger);
    return p && p->b;
}

void Animator::SetInteger(std::string_view name, int value) {
    AnimatorCore& core = Core();
    if (auto* p = core.Typed(core.FindParam(name), ParamType::Int, ParamType::Int)) {
        p->i = value;
    }
}

void Animator::SetInteger(int id, int value) {
    AnimatorCore& core = Core();
    if (auto* p = core.Typed(core.FindParam(id), ParamType::Int, ParamType::Int)) {
        p->i = value;
    }
}

int Animator::GetInteger(std::string_view name) const {
    AnimatorCore& core = Core();
    const auto* p = core.Typed(core.FindParam(name), ParamType::Int, ParamType::Int);
    // 0 stands for a missing parameter as well, so the result alone does not tell the two apart.
    return p ? p->i : 0;
}

int Animator::GetInteger(int id) const {
    AnimatorCore& core = Core();
    const auto* p = core.Typed(core.FindParam(id), ParamType::Int, ParamType::Int);
    return p ? p->i : 0;
}

void Animator::SetFloat(std::string_view name, float value) {
    AnimatorCore& core = Core();
    if (auto* p = core.Typed(core.FindParam(name), ParamType::Float, ParamType::Float)) {
        p->f = value;
        // A direct set ends the damping, so a later damped set starts from rest and not with the
        // old speed.
        p->velocity = 0;
    }
}

void Animator::SetFloat(int id, float value) {
    AnimatorCore& core = Core();
    if (auto* p = core.Typed(core.FindParam(id), ParamType::Float, ParamType::Float)) {
        p->f = value;
        p->velocity = 0;
    }
}

namespace {

// Moves the value one step toward the target and stores the speed for the next call, so a damped
// parameter has to be set again each frame until it arrives.
void Damp(float& current, float& velocity, float target, float dampTime, float deltaTime) {
    // Negated so that NaN, like 0 or less, sets the target at once.
    if (!(dampTime > 0)) {
        current = target;
        velocity = 0;
        return;
    }
    current = Mathf::SmoothDamp(current, target, velocity, dampTime, Mathf::Infinity, deltaTime);
}

} // namespace

void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    AnimatorCore& core = Core();
    if (auto* p = core.Typed(core.FindParam(name), ParamType::Float, ParamType::Float)) {
        // Both the value and its velocity live in the parameter, so calls by name and by id
        // continue the same movement.
        Damp(p->f, p->velocity, value, dampTime, deltaTime);
    }
}

void Animator::SetFloat(int id, float value, float dampTime, float deltaTime) {
    AnimatorCore& core = Core();
    if (auto* p = core.Typed(core.FindParam(id), ParamType::Float, ParamType::Float)) {
        Damp(p->f, p->velocity, value, dampTime, deltaTime);
    }
}

float Animator::GetFloat(std::string_view name) const {
    AnimatorCore& core = Core();
    const auto* p = core.Typed(core.FindParam(name), ParamType::Float, ParamType::Float);
    return p ? p->f : 0.0f;
}

float Animator::GetFloat(int id) const {
    AnimatorCore& core = Core();
    const auto* p = core.Typed(core.FindParam(id), ParamType::Float, ParamType::Float);
    return p ? p->f : 0.0f;
}

void Animator::SetTrigger(std::string_view name) {
    AnimatorCore& core = Core();
    if (auto* p = core.Typed(core.FindParam(name), ParamType::Trigger, ParamType::Trigger)) {
        // Stays set until a transition that tests it starts, ResetTrigger clears it or the
        // parameters are reset. Setting it twice before then counts as once.
        p->b = true;
    }
}

void Animator::SetTrigger(int id) {
    AnimatorCore& core = Core();
    if (auto* p = core.Typed(core.FindParam(id), ParamType::Trigger, ParamType::Trigger)) {
        p->b = true;
    }
}

void Animator::ResetTrigger(std::string_view name) {
    AnimatorCore& core = Core();
    if (auto* p = core.Typed(core.FindParam(name), ParamType::Trigger, ParamType::Trigger)) {
        p->b = false;
    }
}

void Animator::ResetTrigger(int id) {
    AnimatorCore& core = Core();
    if (auto* p = core.Typed(core.FindParam(id), ParamType::Trigger, ParamType::Trigger)) {
        p->b = false;
    }
}

int Animator::parameterCount() const {
    return static_cast<int>(Core().params.size());
}

// Gives a copy of the declared parameters with their defaults, not the values they have now. Empty
// without a controller.
std::vector<AnimatorControllerParameter> Animator::parameters() const {
    std::vector<AnimatorControllerParameter> list;
    if (const RuntimeAnimatorController* controller = Core().bound.get()) {
        list.assign(controller->parameters().begin(), controller->parameters().end());
    }
    return list;
}

// --- layers ---

int Animator::layerCount() const {
    return static_cast<int>(Core().layers.size());
}

std::string Animator::GetLayerName(int layerIndex) const {
    const auto* layer = Core().Layer(layerIndex, "GetLayerName");
    return layer ? layer->layer->name : std::string();
}

int Animator::GetLayerIndex(std::string_view layerName) const {
    const AnimatorCore& core = Core();
    for (std::size_t i = 0; i < core.layers.size(); ++i) {
        if (core.layers[i].layer->name == layerName) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

float Animator::GetLayerWeight(int layerIndex) const {
    const auto* layer = Core().Layer(layerIndex, "GetLayerWeight");
    // A layer that does not exist gives 0, with a log line.
    return layer ? (layerIndex == 0 ? 1.0f : layer->weight) : 0.0f;
}

void Animator::SetLayerWeight(int layerIndex, float weight) {
    AnimatorCore& core = Core();
    // The base layer keeps its full weight: setting it is ignored without a log line, while a bad
    // index gives one.
    if (core.Layer(layerIndex, "SetLayerWeight") && layerIndex > 0) {
        core.layers[static_cast<std::size_t>(layerIndex)].weight = Mathf::Clamp01(weight);
    }
}

// --- states ---

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layerIndex) const {
    const AnimatorCore& core = Core();
    const auto* layer = core.Layer(layerIndex, "GetCurrentAnimatorStateInfo");
    if (!layer || layer->states.empty()) {
        return {};
    }
    // Before the first tick there is no current state, so the default state is described as it
    // would start. A request that is waiting does not show here yet.
    if (!layer->started) {
        anim_internal::Slot waiting;
        waiting.state = layer->defaultState;
        waiting.time =
            layer->states[static_cast<std::size_t>(layer->defaultState)].state->cycleOffset;
        return core.Info(*layer, waiting);
    }
    return core.Info(*layer, layer->current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layerIndex) const {
    const AnimatorCore& core = Core();
    const auto* layer = core.Layer(layerIndex, "GetNextAnimatorStateInfo");
    // next may still hold an old state outside a transition, so inTransition decides.
    if (!layer || !layer->inTransition) {
        return {};
    }
    return core.Info(*layer, layer->next);
}

bool Animator::IsInTransition(int layerIndex) const {
    const auto* layer = Core().Layer(layerIndex, "IsInTransition");
    return layer && layer->inTransition;
}

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layerIndex) const {
    AnimatorTransitionInfo info;
    const auto* layer = Core().Layer(layerIndex, "GetAnimatorTransitionInfo");
    if (layer && layer->inTransition) {
        info.normalizedTime_ =
            static_cast<float>(std::clamp(layer->elapsed / layer->duration, 0.0, 1.0));
        info.duration_ = static_cast<float>(layer->duration);
        info.anyState_ = layer->transitionFromAny;
    }
    return info;
}

// With layer -1 it looks on all layers. Paths, full paths and short names count, as for Play by
// id.
bool Animator::HasState(int layerIndex, int stateId) const {
    int layer = -1;
    int state = -1;
    return Core().FindState(stateId, layerIndex, layer, state);
}

// Only checks the state and leaves the request on its layer; the layer's next update carries it
// out. Until then GetCurrentAnimatorStateInfo still gives the old state, and another request for
// that layer replaces this one.
void Animator::Request(std::string_view stateName, int layer, bool crossFade, bool fixed,
                       float duration, float time, bool timeGiven) {
    AnimatorCore& core = Core();
    int foundLayer = -1;
    int foundState = -1;
    if (!core.FindState(stateName, layer, foundLayer, foundState)) {
        LogWarning("Animator on '" + gameObject()->name() + "': no state '" +
                       std::string(stateName) + "'" +
                       (layer >= 0 ? " on layer " + std::to_string(layer) : std::string()),
                   gameObject()->name());
        return;
    }
    // The state index cannot outlive the build it comes from, because Build throws the layers away
    // together with their requests.
    core.layers[static_cast<std::size_t>(foundLayer)].pending =
        anim_internal::Request{foundState, crossFade, fixed, timeGiven, duration, time};
}

void Animator::Request(int stateHash, int layer, bool crossFade, bool fixed, float duration,
                       float time, bool timeGiven) {
    AnimatorCore& core = Core();
    int foundLayer = -1;
    int foundState = -1;
    if (!core.FindState(stateHash, layer, foundLayer, foundState)) {
        LogWarning("Animator on '" + gameObject()->name() + "': no state with id " +
                       std::to_string(stateHash),
                   gameObject()->name());
        return;
    }
    core.layers[static_cast<std::size_t>(foundLayer)].pending =
        anim_internal::Request{foundState, crossFade, fixed, timeGiven, duration, time};
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    // A time that is not finite means none was given, and then a state that is already playing is
    // not rewound. Any finite time, 0 included, restarts it there.
    Request(stateName, layer, false, false, 0, normalizedTime, std::isfinite(normalizedTime));
}

void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
    Request(stateNameHash, layer, false, false, 0, normalizedTime, std::isfinite(normalizedTime));
}

void Animator::CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
    // The duration is in lengths of the state being left and the offset in lengths of the one
    // being entered: 0.1 while in a 2-second clip fades for 0.2 seconds.
    Request(stateName, layer, true, false, normalizedTransitionDuration, normalizedTimeOffset,
            true);
}

void Animator::CrossFade(int stateNameHash, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
    Request(stateNameHash, layer, true, false, normalizedTransitionDuration, normalizedTimeOffset,
            true);
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration,
                                    int layer, float fixedTimeOffset) {
    // Here both the duration and the offset are in seconds, whatever the clips' lengths.
    Request(stateName, layer, true, true, fixedTransitionDuration, fixedTimeOffset, true);
}

void Animator::CrossFadeInFixedTime(int stateNameHash, float fixedTransitionDuration, int layer,
                                    float fixedTimeOffset) {
    Request(stateNameHash, layer, true, true, fixedTransitionDuration, fixedTimeOffset, true);
}

// --- look-at ---

void Animator::SetLookAtPosition(const Vector3& position) {
    // Kept until it is set again, also across a change of controller. It has no effect while the
    // look-at weight is 0, as it is at first.
    core_->lookAtPosition = position;
    core_->hasLookAtPosition = true;
}

void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight,
                               float clampWeight) {
    core_->lookWeight = weight;
    core_->bodyWeight = bodyWeight;
    core_->headWeight = headWeight;
    core_->eyesWeight = eyesWeight;
    core_->clampWeight = clampWeight;
}

Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
    // The head is the one bone that is known here; others give nullptr.
    if (bone != HumanBodyBones::Head) {
        return nullptr;
    }
    AnimatorCore& core = Core();
    // Before the first tick has bound the pose, the controller's head is not looked up yet, so it
    // is found by its path for this call alone.
    if (!headBone_ && core.bound && !core.poseBound && !core.bound->headBone.empty()) {
        return gameObject()->transform()->Find(core.bound->headBone);
    }
    return core.Head();
}

} // namespace engine
