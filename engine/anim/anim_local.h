#pragma once
// Internals shared by the clip player (Animation) and the state machine player (Animator):
// how a clip's curves bind to an object tree, how weighted samples of several clips mix into
// one pose, which events a move of a clip's time passes, and the per-context list of players
// that the frame hook steps.

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class Animation;
class Animator;

namespace anim_internal {

// ---------------------------------------------------------------------------------------------
// Properties

enum class Channel { Position, Euler, Rotation, Scale, Active, Field };

struct PropertyAddress {
    Channel channel = Channel::Position;
    int axis = -1; // 0..3 for transform channels and vector fields; -1 for a scalar
    const TypeInfo* type = nullptr; // the component type of a field
    const FieldInfo* field = nullptr;
};

// Checks a binding against what clips can animate. On success `key` names the property in a
// form shared by every binding of it (aliases such as m_LocalPosition.x give the same key).
bool ParseBinding(const CurveBinding& binding, PropertyAddress& address, std::string& key,
                  std::string& error);

// Bool, int and active flags snap instead of blending.
bool IsDiscrete(const PropertyAddress& address);

// The properties one player animates on its object tree. Each distinct property gets one
// index; the clips' curves map onto those indices.
class PoseBinding {
public:
    void Clear();
    // The index of each curve of `clip` on the tree below `root`; -1 for curves whose object
    // or component is missing (one log line each). Cached per clip until its curves change;
    // the list is valid until the next Bind of a clip not bound yet.
    const std::vector<int>& Bind(GameObject& root, const AnimationClip& clip);
    int size() const { return static_cast<int>(targets_.size()); }
    bool discrete(int index) const { return targets_[static_cast<std::size_t>(index)].discrete; }

    float Read(int index);
    // Writes are gathered and applied per transform at EndWrite, active flags last (they run
    // OnEnable and OnDisable).
    void BeginWrite();
    void Write(int index, float value);
    void EndWrite();

private:
    struct Target {
        PropertyAddress address;
        int group = -1; // transform group of transform channels
        Ref<GameObject> object;
        Ref<Component> component;
        bool discrete = false;
    };
    // One animated transform: what was written last, so that Euler angles read back as they
    // were written rather than as the rotation decomposes.
    struct Group {
        Ref<Transform> transform;
        Vector3 position;
        Vector3 euler;
        Quaternion rotation;
        Vector3 scale;
        unsigned mask = 0; // bits 0-2 position, 4-6 Euler, 8-11 rotation, 12-14 scale
        bool hasLast = false;
        Quaternion lastRotation;
        Vector3 lastEuler;
    };
    struct ClipEntry {
        Ref<AnimationClip> clip;
        unsigned version = 0;
        std::vector<int> targets;
    };

    int Resolve(GameObject& root, const AnimationClip& clip, const AnimationClip::Curve& curve);
    Vector3 CurrentEuler(Group& group);

    std::vector<Target> targets_;
    std::vector<Group> groups_;
    std::unordered_map<std::string, int> byKey_;
    std::vector<ClipEntry> clips_;
    std::vector<std::pair<int, bool>> pendingActive_;
};

// Mixes weighted clip samples, layer by layer, over a base pose.
//
// Within a layer the samples of a property add by weight; when their weights sum to less than
// 1 the rest of the weight keeps what the layers below gave (or the base), when to more they
// are normalised. An override layer then blends over the layers below by its weight; an
// additive layer adds its samples' change from the clip's first frame, scaled by its weight.
// Discrete properties take the heaviest sample once the layer covers at least half.
class PoseMixer {
public:
    void Begin(PoseBinding& binding, std::vector<float> base);
    void BeginLayer();
    void Add(const AnimationClip& clip, const std::vector<int>& targets, float time, float weight);
    void EndLayer(float layerWeight, bool additive);
    // Writes the properties any layer touched, or every property when `all`.
    void Apply(PoseBinding& binding, bool all);

private:
    std::vector<float> values_;
    std::vector<char> touched_;
    std::vector<char> discrete_;
    std::vector<float> sumWeight_;
    std::vector<float> sumValue_;
    std::vector<float> sumDelta_;
    std::vector<float> bestWeight_;
    std::vector<float> bestValue_;
    std::vector<int> layerTouched_;
};

// ---------------------------------------------------------------------------------------------
// Controllers

// Whether a condition of that mode can test a parameter of that type.
bool ConditionFits(AnimatorControllerParameterType type, AnimatorConditionMode mode);

// ---------------------------------------------------------------------------------------------
// Time and events

// Once, Clamp and Default stop at the end; ClampForever holds it; Loop and PingPong go on.
WrapMode ResolveWrap(WrapMode state, WrapMode fallback);
// The clip time that `time` on a state's unbounded time line shows.
float SampleTime(double time, float length, WrapMode mode);

// The events passed when a state's time moves from `from` to `to` (seconds on its unbounded
// time line; backwards when to < from), in the order they are passed. An event exactly at
// `to` counts; one exactly at `from` only when `includeFrom` (the state starts there).
struct FiredEvent {
    AnimationEvent event; // a copy: a receiver may change the clip
    std::string clip;
};
void CrossedEvents(const AnimationClip& clip, WrapMode mode, double from, double to,
                   bool includeFrom, std::vector<FiredEvent>& out);

// Calls each event's operation on the components of `owner`'s object, skipping what is
// destroyed or deactivated meanwhile. `warned` keeps the operation names already reported as
// having no receiver.
void DispatchEvents(Component& owner, const std::vector<FiredEvent>& events,
                    std::unordered_set<std::string>& warned);

// What each player keeps to pose its tree.
struct PoseCore {
    PoseBinding binding;
    PoseMixer mixer;
    std::unordered_set<std::string> warnedEvents;
};

// ---------------------------------------------------------------------------------------------
// The players of a context

struct AnimationSystem {
    AnimationSystem();
    ~AnimationSystem();
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    static AnimationSystem& Get();
    static AnimationSystem* Find();

    void Add(Behaviour& player);
    void Remove(Behaviour& player);
    // Steps the players of that clock: the frame's (fixed == false) or the fixed step's.
    void Run(bool fixed);

    Context* context = nullptr;
    std::vector<Ref<Behaviour>> players; // in the order they were enabled
    int frameHook = 0;
    int fixedHook = 0;
};

} // namespace anim_internal
} // namespace engine
