// The clip (".anim") and controller (".controller") files: JSON under the content root, in the
// forms docs/animation.md describes. Each bad item gives one log line naming the file and the
// item and is left out; the rest loads.

#include <algorithm>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>

#include "engine/anim/anim_local.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/core/context.h"
#include "engine/core/json.h"
#include "engine/scene/assets.h"
#include "engine/scene/content.h"

namespace engine {

namespace {

// Reads the items of one file, reporting what does not fit.
class ItemReader {
public:
    // The joined path serves only as the prefix of log lines; the file itself is read by
    // ReadObjectFile from the path relative to the content root.
    explicit ItemReader(const std::string& path)
        : file_((std::filesystem::path(Context::Current().options().contentRoot) / path)
                    .generic_string()) {}

    const std::string& file() const { return file_; }

    // An empty where stands for the file as a whole and drops the middle part, giving "file: what"
    // instead of "file: where: what".
    void Problem(const std::string& where, const std::string& what) const {
        LogWarning(file_ + ": " + (where.empty() ? "" : where + ": ") + what);
    }

    // Sets out from obj[key] when it is there; false, with a log line that ends with what
    // becomes of the item (`outcome`), when it does not fit.
    template <class T>
    bool Read(const Json& obj, const char* key, T& out, const std::string& where,
              const char* outcome = "it is ignored") const {
        // A missing key counts as success and leaves out untouched, so whatever the caller put
        // there beforehand is the default. Callers that require a key have to test for it
        // themselves, by an empty value or with contains.
        auto it = obj.find(key);
        if (it == obj.end()) {
            return true;
        }
        NoRefs none;
        std::string error;
        // Decoding goes into a copy, so a value that fails halfway cannot leave out partly
        // overwritten; the caller's default survives a failed read intact.
        T value = out;
        if (!FieldCodec<T>::Read(*it, value, none, error)) {
            Problem(where, std::string(key) + ": " + error + "; " + outcome);
            return false;
        }
        out = value;
        return true;
    }

    void CheckKeys(const Json& obj, std::initializer_list<const char*> known,
                   const std::string& where) const {
        // Unknown keys are reported but never reject the item, so a misspelt optional key shows up
        // in the log while the item loads with that setting's default.
        for (const auto& [key, value] : obj.items()) {
            bool found = false;
            for (const char* k : known) {
                found = found || key == k;
            }
            if (!found) {
                Problem(where, "unknown key '" + key + "' is ignored");
            }
        }
    }

    // obj[key] as a list; nothing, with a log line, when it is there and is not one.
    const Json* List(const Json& obj, const char* key, const std::string& where) const {
        // A missing key and a value of the wrong type both give null, but only the second is
        // logged. A caller that must tell them apart checks contains as well, as ReadTransition
        // does for its conditions. The returned pointer refers into obj and is valid only as long
        // as that JSON is.
        auto it = obj.find(key);
        if (it == obj.end()) {
            return nullptr;
        }
        if (!it->is_array()) {
            Problem(where, std::string(key) + " must be a list, got " + JsonExcerpt(*it));
            return nullptr;
        }
        return &*it;
    }

private:
    std::string file_;
};

// Gives the parsed file only when its root is an object, so the loaders can look up keys without
// checking the root again. A well-formed file with another root, such as a list, takes the same
// failure path as one that cannot be read.
std::optional<Json> ReadObjectFile(const std::string& path, const char* what) {
    std::string error;
    std::optional<Json> file = ReadContentJson(path, error);
    if (file && !file->is_object()) {
        error = "the file must hold a JSON object";
        file.reset();
    }
    if (!file) {
        LogWarning(std::string(what) + " '" + path + "' could not be loaded: " + error);
    }
    return file;
}

// The file name without folder or last extension: "anims/walk.anim" gives "walk". The loaders use
// it as the asset's name until the file supplies one.
std::string StemOf(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

// ---------------------------------------------------------------------------------------------
// Clips

enum class TangentMode { Smooth, Linear, Flat, Constant };

// Keeps a key together with the knowledge of whether its tangents were written out, which Keyframe
// alone cannot tell. BuildCurve needs it to decide which keys the curve's tangent mode may fill
// in.
struct ReadKey {
    Keyframe key;
    bool tangents = false; // given in the file
};

// Accepts a key as a list or as an object. [0.5, 2] leaves the tangents to the curve's mode, while
// [0.5, 2, 0, 1] fixes them at 0 and 1. On false, out may be partly filled and must be discarded,
// as ReadCurve does.
bool ReadKeyframe(const ItemReader& reader, const Json& entry, ReadKey& out,
                  const std::string& where) {
    NoRefs none;
    std::string error;
    auto number = [&](const Json& j, float& value, const char* name) {
        if (!FieldCodec<float>::Read(j, value, none, error)) {
            reader.Problem(where, std::string(name) + ": " + error + "; the key is left out");
            return false;
        }
        return true;
    };
    if (entry.is_array()) {
        // Three entries are refused because the list form has no way to say which of the two
        // tangents was meant; the object form can give just one.
        if (entry.size() != 2 && entry.size() != 4) {
            reader.Problem(where, "a key is [time, value] or [time, value, inTangent, "
                                  "outTangent], got " +
                                      JsonExcerpt(entry) + "; it is left out");
            return false;
        }
        if (!number(entry[0], out.key.time, "time") || !number(entry[1], out.key.value, "value")) {
            return false;
        }
        if (entry.size() == 4) {
            // An unreadable tangent drops the whole key instead of falling back to the mode, so
            // the same flag serves as the result.
            out.tangents = number(entry[2], out.key.inTangent, "inTangent") &&
                           number(entry[3], out.key.outTangent, "outTangent");
            return out.tangents;
        }
        return true;
    }
    // Both members are required here, before they are indexed below; Read would let a missing one
    // pass silently.
    if (!entry.is_object() || !entry.contains("time") || !entry.contains("value")) {
        reader.Problem(where, "a key needs a time and a value, got " + JsonExcerpt(entry) +
                                  "; it is left out");
        return false;
    }
    reader.CheckKeys(entry, {"time", "value", "inTangent", "outTangent"}, where);
    if (!number(entry["time"], out.key.time, "time") ||
        !number(entry["value"], out.key.value, "value")) {
        return false;
    }
    // One tangent is enough to exempt the key from the curve's mode. The other then keeps the
    // value Keyframe starts with and is not computed from the neighbours.
    if (entry.contains("inTangent") || entry.contains("outTangent")) {
        out.tangents = true;
        return reader.Read(entry, "inTangent", out.key.inTangent, where, "the key is left out") &&
               reader.Read(entry, "outTangent", out.key.outTangent, where, "the key is left out");
    }
    return true;
}

// Gives the keys read without tangents the curve's tangent mode.
AnimationCurve BuildCurve(std::vector<ReadKey> keys, TangentMode mode) {
    // Keys may stand in any order in the file, but the slopes below need neighbours in time order.
    // The stable sort keeps keys of equal time in the order they were written.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const ReadKey& a, const ReadKey& b) { return a.key.time < b.key.time; });
    std::vector<Keyframe> plain;
    for (const ReadKey& k : keys) {
        plain.push_back(k.key);
    }
    AnimationCurve curve(plain);
    // The keys are read back from the curve, so the tangents are computed for the list it really
    // holds, not for the one handed to it.
    std::vector<Keyframe> sorted = curve.keys();
    auto slope = [&](std::size_t a, std::size_t b) {
        const float dt = sorted[b].time - sorted[a].time;
        // The guard avoids a division by zero for keys of equal time, and also when a and b are
        // the same key, which happens at both ends of the curve.
        return dt > 0 ? (sorted[b].value - sorted[a].value) / dt : 0.0f;
    };
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        // Matching goes by time, not by index, so it does not rely on the curve holding the same
        // number of keys as were read. The exact comparison works on times that were copied, not
        // recomputed. When several keys share a time, one with tangents exempts them all.
        const bool given = std::any_of(keys.begin(), keys.end(), [&](const ReadKey& k) {
            return k.tangents && k.key.time == sorted[i].time;
        });
        if (given) {
            continue;
        }
        // At the ends the missing neighbour is replaced by the key itself, so Smooth falls back to
        // the slope of the only adjoining segment.
        const std::size_t before = i == 0 ? 0 : i - 1;
        const std::size_t after = i + 1 == sorted.size() ? i : i + 1;
        switch (mode) {
        case TangentMode::Smooth:
            // Smooth takes the slope between the two neighbours and ignores the key's own value.
            // For keys (0, 0), (1, 2) and (3, 2) the middle one gets (2 - 0) / (3 - 0), about
            // 0.67, on both sides.
            sorted[i].inTangent = sorted[i].outTangent = slope(before, after);
            break;
        case TangentMode::Linear:
            // Linear follows each segment separately: for the same three keys the middle one gets
            // 2 coming in and 0 going out.
            sorted[i].inTangent = slope(before, i);
            sorted[i].outTangent = slope(i, after);
            // The first key has no segment before it and the last has none after it, so slope gave
            // 0 there; each copies its one real side instead. A lone key passes through both
            // branches and stays at 0.
            if (i == 0) {
                sorted[i].inTangent = sorted[i].outTangent;
            }
            if (i + 1 == sorted.size()) {
                sorted[i].outTangent = sorted[i].inTangent;
            }
            break;
        case TangentMode::Flat:
            sorted[i].inTangent = sorted[i].outTangent = 0;
            break;
        case TangentMode::Constant:
            sorted[i].inTangent = sorted[i].outTangent = std::numeric_limits<float>::infinity();
            break;
        }
    }
    curve.SetKeys(std::move(sorted));
    return curve;
}

// Reads one curve in stages: the binding first, since nothing can be stored without it, then the
// tangent mode, the keys and the wrap modes. A fault in the binding or a lack of usable keys drops
// the curve; a bad mode only falls back to its default.
void ReadCurve(const ItemReader& reader, AnimationClip& clip, const Json& entry,
               const std::string& where) {
    if (!entry.is_object()) {
        reader.Problem(where,
                       "a curve is an object, got " + JsonExcerpt(entry) + "; it is left out");
        return;
    }
    reader.CheckKeys(
        entry, {"path", "type", "property", "keys", "tangents", "preWrapMode", "postWrapMode"},
        where);
    CurveBinding binding;
    const char* dropped = "the curve is left out";
    if (!reader.Read(entry, "path", binding.path, where, dropped) ||
        !reader.Read(entry, "type", binding.type, where, dropped) ||
        !reader.Read(entry, "property", binding.propertyName, where, dropped)) {
        return;
    }
    // Names the curve in later messages by its target as well as its index. Path "Body", type
    // "Transform" and property "x" in curve 2 give "curve 2 (Body: Transform.x)"; empty parts
    // vanish along with their separators.
    const std::string label = where + " (" + (binding.path.empty() ? "" : binding.path + ": ") +
                              (binding.type.empty() ? "" : binding.type + ".") +
                              binding.propertyName + ")";
    if (binding.propertyName.empty()) {
        reader.Problem(where, "a curve needs a property; it is left out");
        return;
    }
    anim_internal::PropertyAddress address;
    std::string key;
    std::string error;
    // The parse serves as a check only: address and key are not used afterwards, and the clip
    // receives the three strings as written. Without it, a binding that cannot be parsed would
    // enter the clip unreported.
    if (!anim_internal::ParseBinding(binding, address, key, error)) {
        reader.Problem(label, error + "; the curve is left out");
        return;
    }
    std::string tangents = "smooth";
    // The result can be ignored because a failed read leaves "smooth" in place, which passes the
    // comparisons below without a second message.
    reader.Read(entry, "tangents", tangents, label, "using smooth");
    TangentMode mode = TangentMode::Smooth;
    if (tangents == "linear") {
        mode = TangentMode::Linear;
    } else if (tangents == "flat") {
        mode = TangentMode::Flat;
    } else if (tangents == "constant") {
        mode = TangentMode::Constant;
    } else if (tangents != "smooth") {
        reader.Problem(label, "tangents '" + tangents +
                                  "' is not smooth, linear, flat or constant; using smooth");
    }
    const Json* keys = reader.List(entry, "keys", label);
    if (!keys || keys->empty()) {
        reader.Problem(label, "a curve needs a list of keys; the curve is left out");
        return;
    }
    std::vector<ReadKey> read;
    for (std::size_t i = 0; i < keys->size(); ++i) {
        ReadKey k;
        // A bad key is skipped and the others still form the curve. The label carries the key's
        // position in the file, which can differ from its position in read once one has been
        // skipped.
        if (ReadKeyframe(reader, (*keys)[i], k, label + ", key " + std::to_string(i))) {
            read.push_back(k);
        }
    }
    if (read.empty()) {
        reader.Problem(label, "no usable key; the curve is left out");
        return;
    }
    AnimationCurve curve = BuildCurve(std::move(read), mode);
    // Both ends start as ClampForever, which stays in force when the file says nothing or gives an
    // unreadable mode.
    WrapMode pre = WrapMode::ClampForever;
    WrapMode post = WrapMode::ClampForever;
    reader.Read(entry, "preWrapMode", pre, label);
    reader.Read(entry, "postWrapMode", post, label);
    curve.SetPreWrapMode(pre);
    curve.SetPostWrapMode(post);
    clip.SetCurve(binding.path, binding.type, binding.propertyName, std::move(curve));
}

// Adds one event to the clip. The range check compares with the clip's length, so the curves and
// any explicit length have to be in the clip before this runs; LoadClip keeps that order.
void ReadEvent(const ItemReader& reader, AnimationClip& clip, const Json& entry,
               const std::string& where) {
    if (!entry.is_object()) {
        reader.Problem(where,
                       "an event is an object, got " + JsonExcerpt(entry) + "; it is left out");
        return;
    }
    reader.CheckKeys(entry,
                     {"time", "functionName", "floatParameter", "intParameter", "stringParameter",
                      "requireReceiver"},
                     where);
    AnimationEvent event;
    // A receiver is required unless the file says otherwise, so an event without this key ends up
    // with RequireReceiver.
    bool require = true;
    const char* dropped = "the event is left out";
    // The chain stops at the first field that does not fit, which gives one log line for a dropped
    // event rather than one for each bad field.
    if (!reader.Read(entry, "time", event.time, where, dropped) ||
        !reader.Read(entry, "functionName", event.functionName, where, dropped) ||
        !reader.Read(entry, "floatParameter", event.floatParameter, where, dropped) ||
        !reader.Read(entry, "intParameter", event.intParameter, where, dropped) ||
        !reader.Read(entry, "stringParameter", event.stringParameter, where, dropped) ||
        !reader.Read(entry, "requireReceiver", require, where, dropped)) {
        return;
    }
    if (event.functionName.empty()) {
        reader.Problem(where, "an event needs a functionName; the event is left out");
        return;
    }
    // A time outside the clip is reported, but the event is still added with its time unchanged:
    // 2.5 in a clip of length 2 is logged and kept. While the length is 0 there is no upper bound
    // to test, so only negative times are reported.
    if (event.time < 0 || (clip.length() > 0 && event.time > clip.length())) {
        reader.Problem(where, StringFormat("time {0} is outside the clip; it fires at the "
                                           "nearer end",
                                           event.time));
    }
    event.messageOptions =
        require ? SendMessageOptions::RequireReceiver : SendMessageOptions::DontRequireReceiver;
    clip.AddEvent(event);
}

// Builds a clip from its file. Only an unreadable file or a root that is not an object gives null;
// after that a clip is returned whatever its items hold, so a result may lack some or all of the
// file's curves and events.
Object* LoadClip(const std::string& path, const std::filesystem::path&) {
    const std::optional<Json> file = ReadObjectFile(path, "clip");
    if (!file) {
        return nullptr;
    }
    const ItemReader reader(path);
    const Json& root = *file;
    reader.CheckKeys(root, {"name", "frameRate", "wrapMode", "length", "curves", "events"}, "");
    AnimationClip* clip = AnimationClip::Create(StemOf(path));
    std::string name = clip->name();
    reader.Read(root, "name", name, "", "using the file name");
    clip->SetName(name);
    float frameRate = clip->frameRate();
    // A missing key reads as success with the clip's own rate, so the comparison keeps that case
    // away from SetFrameRate and from the check for a positive value.
    if (reader.Read(root, "frameRate", frameRate, "", "using 60") &&
        frameRate != clip->frameRate()) {
        if (frameRate > 0) {
            clip->SetFrameRate(frameRate);
        } else {
            reader.Problem("", "frameRate must be above 0; using 60");
        }
    }
    WrapMode wrap = WrapMode::Default;
    reader.Read(root, "wrapMode", wrap, "", "using Default");
    clip->SetWrapMode(wrap);
    if (const Json* curves = reader.List(root, "curves", "")) {
        for (std::size_t i = 0; i < curves->size(); ++i) {
            ReadCurve(reader, *clip, (*curves)[i], "curve " + std::to_string(i));
        }
    }
    float length = 0;
    // Without the key, Read succeeds and length is still 0, so SetLength is called with 0 in that
    // case too.
    if (reader.Read(root, "length", length, "", "the curves give it")) {
        if (length < 0) {
            reader.Problem("", "length must not be negative; the curves give it");
        } else {
            clip->SetLength(length);
        }
    }
    // Events come after the curves and the length because ReadEvent checks each time against
    // clip.length().
    if (const Json* events = reader.List(root, "events", "")) {
        for (std::size_t i = 0; i < events->size(); ++i) {
            ReadEvent(reader, *clip, (*events)[i], "event " + std::to_string(i));
        }
    }
    return clip;
}

// ---------------------------------------------------------------------------------------------
// Controllers

void ReadParameter(const ItemReader& reader, RuntimeAnimatorController& controller,
                   const Json& entry, const std::string& where) {
    if (!entry.is_object()) {
        reader.Problem(where,
                       "a parameter is an object, got " + JsonExcerpt(entry) + "; it is left out");
        return;
    }
    reader.CheckKeys(entry, {"name", "type", "default"}, where);
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    if (!reader.Read(entry, "name", name, where, "the parameter is left out") ||
        !reader.Read(entry, "type", type, where, "the parameter is left out")) {
        return;
    }
    // The type variable starts as Float, so a missing "type" would quietly produce a float
    // parameter; the contains test makes the key mandatory.
    if (name.empty() || !entry.contains("type")) {
        reader.Problem(where, "a parameter needs a name and a type (Float, Int, Bool or "
                              "Trigger); it is left out");
        return;
    }
    // The first parameter of a name wins. Transitions and speedParameter find parameters by name
    // alone, so a second one could not be told apart from it.
    if (controller.FindParameter(name)) {
        reader.Problem(where, "a parameter '" + name + "' exists already; this one is left out");
        return;
    }
    // The parameter is added before its default is read, so a bad default costs only the default.
    // Conditions that name the parameter still find it.
    AnimatorControllerParameter& parameter = controller.AddParameter(name, type);
    const std::string label = where + " '" + name + "'";
    switch (type) {
    case AnimatorControllerParameterType::Float:
        reader.Read(entry, "default", parameter.defaultFloat, label, "using 0");
        break;
    case AnimatorControllerParameterType::Int:
        reader.Read(entry, "default", parameter.defaultInt, label, "using 0");
        break;
    // A trigger keeps its default in the same boolean field as a Bool parameter.
    case AnimatorControllerParameterType::Bool:
    case AnimatorControllerParameterType::Trigger:
        reader.Read(entry, "default", parameter.defaultBool, label, "using false");
        break;
    }
}

// A transition as written; its destination is checked once every state is known.
bool ReadTransition(const ItemReader& reader, const RuntimeAnimatorController& controller,
                    const Json& entry, const std::string& where, AnimatorStateTransition& out) {
    if (!entry.is_object()) {
        reader.Problem(where,
                       "a transition is an object, got " + JsonExcerpt(entry) + "; it is left out");
        return false;
    }
    reader.CheckKeys(entry,
                     {"to", "exit", "conditions", "hasExitTime", "exitTime", "duration",
                      "fixedDuration", "offset", "canTransitionToSelf", "mute", "name"},
                     where);
    const char* dropped = "the transition is left out";
    // Giving an exitTime switches the exit time on by itself, and an explicit hasExitTime read
    // below overrides that. {"exitTime": 0.9} gives true; adding "hasExitTime": false gives false
    // while 0.9 is still stored.
    out.hasExitTime = entry.contains("exitTime");
    const bool ok =
        reader.Read(entry, "to", out.destinationState, where, dropped) &&
        reader.Read(entry, "exit", out.isExit, where, dropped) &&
        reader.Read(entry, "hasExitTime", out.hasExitTime, where, dropped) &&
        reader.Read(entry, "exitTime", out.exitTime, where, dropped) &&
        reader.Read(entry, "duration", out.duration, where, dropped) &&
        reader.Read(entry, "fixedDuration", out.hasFixedDuration, where, dropped) &&
        reader.Read(entry, "offset", out.offset, where, dropped) &&
        reader.Read(entry, "canTransitionToSelf", out.canTransitionToSelf, where, dropped) &&
        reader.Read(entry, "mute", out.mute, where, dropped) &&
        reader.Read(entry, "name", out.name, where, dropped);
    if (!ok) {
        return false;
    }
    // Only the presence of a target is tested here. Whether the named state exists is left to
    // ReadLayer, which knows all the layer's states by then.
    if (out.destinationState.empty() && !out.isExit) {
        reader.Problem(where, "a transition needs \"to\": a state (or \"exit\": true); it is "
                              "left out");
        return false;
    }
    // A negative duration is corrected rather than treated as fatal, unlike a field of the wrong
    // type, which drops the transition.
    if (out.duration < 0) {
        reader.Problem(where, "duration must not be negative; using 0");
        out.duration = 0;
    }
    // One bad condition drops the whole transition. Leaving out just the condition would keep a
    // transition with fewer tests than the file asks for, which could then fire when it was not
    // meant to.
    if (const Json* conditions = reader.List(entry, "conditions", where)) {
        for (std::size_t i = 0; i < conditions->size(); ++i) {
            const Json& c = (*conditions)[i];
            const std::string label = where + ", condition " + std::to_string(i);
            if (!c.is_object()) {
                reader.Problem(label, "a condition is an object, got " + JsonExcerpt(c) +
                                          "; the transition is left out");
                return false;
            }
            reader.CheckKeys(c, {"parameter", "mode", "threshold"}, label);
            AnimatorCondition condition;
            if (!reader.Read(c, "parameter", condition.parameter, label, dropped) ||
                !reader.Read(c, "mode", condition.mode, label, dropped) ||
                !reader.Read(c, "threshold", condition.threshold, label, dropped)) {
                return false;
            }
            // The lookup works only because LoadController reads all parameters before the first
            // layer.
            const AnimatorControllerParameter* parameter =
                controller.FindParameter(condition.parameter);
            if (!parameter) {
                reader.Problem(label, "no parameter '" + condition.parameter +
                                          "'; the transition is left out");
                return false;
            }
            // The mode has to suit the parameter's type, which is known only after the lookup, so
            // this check cannot move up to where the mode is read.
            if (!anim_internal::ConditionFits(parameter->type, condition.mode)) {
                reader.Problem(label, EnumName(condition.mode) + " does not test the " +
                                          EnumName(parameter->type) + " parameter '" +
                                          condition.parameter + "'; the transition is left out");
                return false;
            }
            out.conditions.push_back(condition);
        }
    } else if (entry.contains("conditions")) {
        return false; // reported by List
    }
    // With neither a condition nor an exit time, nothing would say when to leave the state. The
    // test follows the loop because it counts the conditions that were really read.
    if (out.conditions.empty() && !out.hasExitTime) {
        reader.Problem(where, "a transition needs a condition or an exit time; it is left out");
        return false;
    }
    return true;
}

// Collects the behaviours of a state as type names with optional fields; no behaviour object is
// created here. A bad item is skipped without affecting the state or the rest of the list.
void ReadBehaviours(const ItemReader& reader, AnimatorState& state, const Json& entry,
                    const std::string& where) {
    const Json* list = reader.List(entry, "behaviours", where);
    if (!list) {
        return;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& item = (*list)[i];
        const std::string label = where + ", behaviour " + std::to_string(i);
        StateBehaviourEntry behaviour;
        // The short form, a bare type name, leaves the fields as StateBehaviourEntry starts them.
        if (item.is_string()) {
            behaviour.type = item.get<std::string>();
        } else if (item.is_object() && item.contains("type") && item["type"].is_string()) {
            reader.CheckKeys(item, {"type", "fields"}, label);
            behaviour.type = item["type"].get<std::string>();
            if (item.contains("fields")) {
                if (!item["fields"].is_object()) {
                    reader.Problem(label, "fields must be an object; they are ignored");
                } else {
                    behaviour.fields = item["fields"];
                }
            }
        } else {
            reader.Problem(label, "a behaviour is a type name or {\"type\": ..., \"fields\": "
                                  "{...}}, got " +
                                      JsonExcerpt(item));
            continue;
        }
        const TypeInfo* type = TypeInfo::Find(behaviour.type);
        // The name must be a known type, derive from StateMachineBehaviour and be creatable.
        // Testing all three while loading lets the message name the file and the item.
        if (!type || !type->IsA(StateMachineBehaviour::StaticType()) || !type->creatable()) {
            reader.Problem(label, "'" + behaviour.type +
                                      "' is not a StateMachineBehaviour type; it is left out");
            continue;
        }
        state.behaviours.push_back(std::move(behaviour));
    }
}

// Adds one state to the layer but only queues its transitions in pending, as they may name states
// that come later in the file. The queue holds pointers to the states, so the layer must not move
// existing states when AddState adds more.
void ReadState(const ItemReader& reader, const RuntimeAnimatorController& controller,
               AnimatorControllerLayer& layer, const Json& entry, const std::string& where,
               std::vector<std::pair<AnimatorState*, Json>>& pending) {
    if (!entry.is_object()) {
        reader.Problem(where,
                       "a state is an object, got " + JsonExcerpt(entry) + "; it is left out");
        return;
    }
    reader.CheckKeys(entry,
                     {"name", "motion", "speed", "speedParameter", "tag", "cycleOffset",
                      "transitions", "behaviours"},
                     where);
    std::string name;
    if (!reader.Read(entry, "name", name, where, "the state is left out")) {
        return;
    }
    if (name.empty()) {
        reader.Problem(where, "a state needs a name; it is left out");
        return;
    }
    const std::string label = where + " '" + name + "'";
    // The first state of a name wins, since transitions and the default state are resolved by
    // name.
    if (layer.FindState(name)) {
        reader.Problem(label, "a state of that name exists already; this one is left out");
        return;
    }
    // From here on the state stays in the layer: each later fault only resets or skips a part, so
    // that transitions leading to this state still find it.
    AnimatorState& state = layer.AddState(name);
    reader.Read(entry, "speed", state.speed, label, "using 1");
    reader.Read(entry, "tag", state.tag, label);
    reader.Read(entry, "cycleOffset", state.cycleOffset, label, "using 0");
    reader.Read(entry, "speedParameter", state.speedParameter, label);
    if (!state.speedParameter.empty()) {
        const AnimatorControllerParameter* p = controller.FindParameter(state.speedParameter);
        // A parameter that is missing or not a float is cleared, so a name left in speedParameter
        // belongs to a float parameter that exists.
        if (!p || p->type != AnimatorControllerParameterType::Float) {
            reader.Problem(label, "speedParameter '" + state.speedParameter +
                                      "' is not a float parameter; it is ignored");
            state.speedParameter.clear();
        }
    }
    std::string motion;
    // A missing or empty motion is allowed and gives a state without a clip, with no message.
    if (reader.Read(entry, "motion", motion, label, "the state is empty") && !motion.empty()) {
        std::string error;
        Object* asset = Assets::Load(motion, {}, error);
        // The cast of a null asset is null as well, so the checks below first separate a failed
        // load from an asset that loaded but is not a clip.
        state.motion = dynamic_cast<AnimationClip*>(asset);
        if (!asset) {
            reader.Problem(label, "motion: " + error + "; the state is empty");
        } else if (!state.motion) {
            reader.Problem(label, "motion '" + motion + "' is not a clip; the state is empty");
        }
    }
    ReadBehaviours(reader, state, entry, label);
    if (auto it = entry.find("transitions"); it != entry.end()) {
        pending.emplace_back(&state, *it);
    }
}

void ReadLayer(const ItemReader& reader, RuntimeAnimatorController& controller, const Json& entry,
               const std::string& where) {
    if (!entry.is_object()) {
        reader.Problem(where,
                       "a layer is an object, got " + JsonExcerpt(entry) + "; it is left out");
        return;
    }
    reader.CheckKeys(entry, {"name", "weight", "blending", "defaultState", "states", "anyState"},
                     where);
    // The number counts the layers already added, not the position in the file: if entry 0 is left
    // out, an unnamed entry 1 becomes "Layer 0".
    std::string name = "Layer " + std::to_string(controller.layers().size());
    reader.Read(entry, "name", name, where, "using a number");
    const std::string label = where + " '" + name + "'";
    AnimatorControllerLayer& layer = controller.AddLayer(name);
    reader.Read(entry, "weight", layer.defaultWeight, label, "using 1");
    reader.Read(entry, "blending", layer.blendingMode, label, "using Override");
    std::vector<std::pair<AnimatorState*, Json>> pending;
    if (const Json* states = reader.List(entry, "states", label)) {
        for (std::size_t i = 0; i < states->size(); ++i) {
            ReadState(reader, controller, layer, (*states)[i],
                      label + ", state " + std::to_string(i), pending);
        }
    }
    if (layer.states.empty()) {
        reader.Problem(label, "the layer has no states");
    }
    // Checked after the states are in, so the default may be any of them. Clearing an unknown name
    // leaves the field as if the file had not set it.
    if (reader.Read(entry, "defaultState", layer.defaultState, label, "using the first state") &&
        !layer.defaultState.empty() && !layer.FindState(layer.defaultState)) {
        reader.Problem(label, "no default state '" + layer.defaultState +
                                  "'; the first state is the default");
        layer.defaultState.clear();
    }
    // Shared by the states and by Any State, which differ only in the label and in the list that
    // receives the result. A bad transition is skipped and the rest of its list is still read.
    auto readTransitions = [&](const Json& list, const std::string& at,
                               std::deque<AnimatorStateTransition>& into) {
        if (!list.is_array()) {
            reader.Problem(at, "transitions must be a list, got " + JsonExcerpt(list));
            return;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string itemLabel = at + ", transition " + std::to_string(i);
            AnimatorStateTransition transition;
            if (!ReadTransition(reader, controller, list[i], itemLabel, transition)) {
                continue;
            }
            // An exit transition needs no destination, so a name given next to "exit": true is not
            // checked.
            if (!transition.isExit && !layer.FindState(transition.destinationState)) {
                reader.Problem(itemLabel, "no state '" + transition.destinationState +
                                              "'; the transition is left out");
                continue;
            }
            into.push_back(std::move(transition));
        }
    };
    // Second pass, run once all states of the layer exist: a transition from the first state to
    // the last would otherwise be dropped as leading to an unknown state.
    for (auto& [state, list] : pending) {
        readTransitions(list, label + ", state '" + state->name + "'", state->transitions);
    }
    if (auto it = entry.find("anyState"); it != entry.end()) {
        readTransitions(*it, label + ", Any State", layer.anyStateTransitions);
    }
}

// Builds a controller from its file under the same terms as LoadClip: null when no JSON object
// could be read, otherwise a controller with whatever proved usable, even if that leaves it
// without layers.
Object* LoadController(const std::string& path, const std::filesystem::path&) {
    const std::optional<Json> file = ReadObjectFile(path, "controller");
    if (!file) {
        return nullptr;
    }
    const ItemReader reader(path);
    const Json& root = *file;
    reader.CheckKeys(root, {"name", "parameters", "layers", "headBone"}, "");
    RuntimeAnimatorController* controller = RuntimeAnimatorController::Create(StemOf(path));
    std::string name = controller->name();
    reader.Read(root, "name", name, "", "using the file name");
    controller->SetName(name);
    reader.Read(root, "headBone", controller->headBone, "");
    // Parameters must be read before layers, because states and conditions look them up by name
    // while they load. The order of the two keys in the file does not matter, as each is fetched
    // by name.
    if (const Json* parameters = reader.List(root, "parameters", "")) {
        for (std::size_t i = 0; i < parameters->size(); ++i) {
            ReadParameter(reader, *controller, (*parameters)[i], "parameter " + std::to_string(i));
        }
    }
    if (const Json* layers = reader.List(root, "layers", "")) {
        for (std::size_t i = 0; i < layers->size(); ++i) {
            ReadLayer(reader, *controller, (*layers)[i], "layer " + std::to_string(i));
        }
    }
    if (controller->layers().empty()) {
        reader.Problem("", "the controller has no layers");
    }
    return controller;
}

// These two objects are the only way into the loaders: everything above has internal linkage, so
// nothing outside can call it by name. Their constructors run during static initialisation and tie
// each extension to its function.
const AssetLoaderRegistration kClips(".anim", &LoadClip);
const AssetLoaderRegistration kControllers(".controller", &LoadController);

} // namespace

} // namespace engine
