/*
 * Connects the curves of clips to the objects, transforms and fields they animate, and mixes clip
 * values into one pose. PoseBinding gives each distinct property an index, and the mixer keeps its
 * arrays by that same index. A frame binds its clips, starts the mixer with a base value per
 * index, adds clips layer by layer between BeginLayer and EndLayer, and calls Apply. Transform
 * values and active flags are gathered during writing and set in EndWrite, while component fields
 * are set at once.
 */
#include <algorithm>
#include <array>
#include <cctype>

#include "engine/anim/anim_local.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/math/mathf.h"

namespace engine::anim_internal {

namespace {

struct Alias {
    const char* name;
    Channel channel;
};

// The names clips written by hand or converted from the familiar engine's files use.
constexpr std::array<Alias, 12> kTransformAliases{{
    {"localPosition", Channel::Position},
    {"m_LocalPosition", Channel::Position},
    {"position", Channel::Position},
    {"localEulerAngles", Channel::Euler},
    {"localEulerAnglesRaw", Channel::Euler},
    {"m_LocalEulerAngles", Channel::Euler},
    {"localRotation", Channel::Rotation},
    {"m_LocalRotation", Channel::Rotation},
    {"rotation", Channel::Rotation},
    {"localScale", Channel::Scale},
    {"m_LocalScale", Channel::Scale},
    {"scale", Channel::Scale},
}};

constexpr std::array<const char*, 3> kActiveAliases{{"active", "m_IsActive", "isActive"}};

const char* ChannelName(Channel channel) {
    switch (channel) {
    case Channel::Position:
        return "localPosition";
    case Channel::Euler:
        return "localEulerAngles";
    case Channel::Rotation:
        return "localRotation";
    case Channel::Scale:
        return "localScale";
    case Channel::Active:
        return "active";
    case Channel::Field:
        return "field";
    }
    return "?";
}

// Colour letters share the numbers of the vector ones: "g" is at place 5, and 5 % 4 gives axis 1,
// the same as "y". An unknown or empty suffix gives -1.
int AxisOf(std::string_view suffix) {
    static constexpr std::array<std::string_view, 8> kNames{"x", "y", "z", "w", "r", "g", "b", "a"};
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (suffix == kNames[i]) {
            return static_cast<int>(i % 4);
        }
    }
    return -1;
}

bool IsTransformProperty(std::string_view base) {
    return std::any_of(kTransformAliases.begin(), kTransformAliases.end(),
                       [&](const Alias& a) { return base == a.name; });
}

bool IsActiveProperty(std::string_view base) {
    return std::any_of(kActiveAliases.begin(), kActiveAliases.end(),
                       [&](const char* a) { return base == a; });
}

// "m_Intensity" is how converted clips name the field "intensity".
const FieldInfo* FindAnimatableField(const TypeInfo& type, std::string_view name) {
    // The exact name wins, so a field really called "m_Something" is found before the prefix is
    // taken off. Only the first letter is lowered: "m_FieldOfView" becomes "fieldOfView".
    if (const FieldInfo* field = type.FindField(name)) {
        return field;
    }
    if (name.size() > 2 && name.substr(0, 2) == "m_") {
        std::string plain(name.substr(2));
        plain[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(plain[0])));
        return type.FindField(plain);
    }
    return nullptr;
}

// Zero for kinds without axes makes ParseBinding refuse a suffix on them, as in "intensity.x".
int AxisCount(FieldKind kind) {
    switch (kind) {
    case FieldKind::Vector2:
        return 2;
    case FieldKind::Vector3:
        return 3;
    case FieldKind::Vector4:
    case FieldKind::Quaternion:
    case FieldKind::Color:
        return 4;
    default:
        return 0;
    }
}

bool IsScalarKind(FieldKind kind) {
    return kind == FieldKind::Float || kind == FieldKind::Double || kind == FieldKind::Int ||
           kind == FieldKind::Bool;
}

} // namespace

// Fills address and key on success. On failure it returns false with error set and leaves key
// alone, but address may be partly filled and must not be used.
bool ParseBinding(const CurveBinding& binding, PropertyAddress& address, std::string& key,
                  std::string& error) {
    const std::string& property = binding.propertyName;
    const std::size_t dot = property.find('.');
    const std::string_view base = std::string_view(property).substr(0, dot);
    const std::string_view suffix =
        dot == std::string::npos ? std::string_view() : std::string_view(property).substr(dot + 1);
    std::string type = binding.type;
    // Without a type, only the transform and active names are clear enough to tell what is meant;
    // a component field needs its type given.
    if (type.empty()) {
        if (IsTransformProperty(base)) {
            type = "Transform";
        } else if (IsActiveProperty(base)) {
            type = "GameObject";
        } else {
            error = "property '" + property + "' needs a type";
            return false;
        }
    }
    address = PropertyAddress{};
    if (type == "Transform") {
        auto alias = std::find_if(kTransformAliases.begin(), kTransformAliases.end(),
                                  [&](const Alias& a) { return base == a.name; });
        if (alias == kTransformAliases.end()) {
            error = "Transform has no animatable property '" + property +
                    "' (localPosition, localEulerAngles, localRotation or localScale, with .x, "
                    ".y or .z)";
            return false;
        }
        address.channel = alias->channel;
        address.axis = AxisOf(suffix);
        const int axes = address.channel == Channel::Rotation ? 4 : 3;
        // AxisOf also accepts colour letters, so the xyzw test is what turns away
        // "localPosition.r". The axis limit turns away "localScale.w" but lets "localRotation.w"
        // through.
        if (address.axis < 0 || address.axis >= axes || suffix.size() != 1 ||
            std::string_view("xyzw").find(suffix) == std::string_view::npos) {
            error = "Transform property '" + property + "' needs an axis (.x, .y, .z" +
                    (axes == 4 ? ", .w)" : ")");
            return false;
        }
    } else if (type == "GameObject") {
        if (!IsActiveProperty(base) || !suffix.empty()) {
            error = "GameObject has no animatable property '" + property + "' (only active)";
            return false;
        }
        address.channel = Channel::Active;
    } else {
        const TypeInfo* info = TypeInfo::Find(type);
        if (!info || !info->IsA(Component::StaticType())) {
            error = "unknown component type '" + type + "'";
            return false;
        }
        const FieldInfo* field = FindAnimatableField(*info, base);
        if (!field) {
            error = type + " has no field '" + std::string(base) + "'";
            return false;
        }
        address.channel = Channel::Field;
        address.type = info;
        address.field = field;
        // A property without a suffix leaves the axis unset, and the rest of the code takes a
        // negative axis to mean the whole field. That works only for kinds that hold a single
        // value.
        if (suffix.empty()) {
            if (!IsScalarKind(field->kind)) {
                error = type + "." + field->name + " is a " + field->typeName +
                        ": animate one axis of it (.x, .y, ...) or a float, int or bool field";
                return false;
            }
        } else {
            address.axis = AxisOf(suffix);
            if (address.axis < 0 || address.axis >= AxisCount(field->kind)) {
                error = type + "." + field->name + " (" + field->typeName + ") has no axis '" +
                        std::string(suffix) + "'";
                return false;
            }
        }
    }
    // Built from the resolved channel or field name, not from the spelling in the clip, so
    // "localPosition.x" and "m_LocalPosition.x" on one path get the same key and share a target.
    // The separator character keeps path, property and axis from running together.
    key = binding.path + '\x1f' +
          (address.channel == Channel::Field ? address.type->name() + "." + address.field->name
                                             : std::string(ChannelName(address.channel))) +
          '\x1f' + std::to_string(address.axis);
    return true;
}

// These values cannot be averaged: the mixer picks one clip's value for them and additive layers
// leave them alone. One axis of a vector is never discrete.
bool IsDiscrete(const PropertyAddress& address) {
    if (address.channel == Channel::Active) {
        return true;
    }
    return address.channel == Channel::Field && address.axis < 0 &&
           (address.field->kind == FieldKind::Int || address.field->kind == FieldKind::Bool);
}

// ---------------------------------------------------------------------------------------------
// Binding

void PoseBinding::Clear() {
    targets_.clear();
    groups_.clear();
    byKey_.clear();
    clips_.clear();
    pendingActive_.clear();
}

// The result runs parallel to clip.curves(), with -1 for a curve that cannot be played. It lives
// inside clips_, so do not hold the reference across Clear or a Bind of another clip.
const std::vector<int>& PoseBinding::Bind(GameObject& root, const AnimationClip& clip) {
    for (ClipEntry& entry : clips_) {
        if (entry.clip.get() == &clip) {
            // While the curves are unchanged nothing is looked up again. A curve that found no
            // object stays at -1, and its warning is not repeated, until the version changes or
            // Clear is called.
            if (entry.version == clip.curveVersion()) {
                return entry.targets;
            }
            entry.targets.clear();
            entry.version = clip.curveVersion();
            for (const AnimationClip::Curve& curve : clip.curves()) {
                entry.targets.push_back(Resolve(root, clip, curve));
            }
            return entry.targets;
        }
    }
    // Entries of clips that are gone are dropped here, when a new clip comes in, so the list does
    // not grow with dead ones.
    std::erase_if(clips_, [](const ClipEntry& e) { return !e.clip; });
    ClipEntry entry;
    entry.clip = const_cast<AnimationClip*>(&clip);
    entry.version = clip.curveVersion();
    for (const AnimationClip::Curve& curve : clip.curves()) {
        entry.targets.push_back(Resolve(root, clip, curve));
    }
    clips_.push_back(std::move(entry));
    return clips_.back().targets;
}

int PoseBinding::Resolve(GameObject& root, const AnimationClip& clip,
                         const AnimationClip::Curve& curve) {
    // Two clips that animate the same property meet here and get the same index, which is what
    // lets the mixer blend them. A target whose object is gone is resolved afresh below.
    if (auto it = byKey_.find(curve.key); it != byKey_.end()) {
        const Target& known = targets_[static_cast<std::size_t>(it->second)];
        if (known.object) {
            return it->second;
        }
    }
    Target target;
    std::string key;
    std::string error;
    if (!ParseBinding(curve.binding, target.address, key, error)) {
        LogWarning("clip '" + clip.name() + "': " + error, root.name());
        return -1;
    }
    const std::string& path = curve.binding.path;
    Transform* at = path.empty() ? root.transform() : root.transform()->Find(path);
    if (!at) {
        LogWarning("clip '" + clip.name() + "': no object '" + path + "' below '" + root.name() +
                       "'; its " + curve.binding.propertyName + " curve is not played",
                   root.name());
        return -1;
    }
    target.object = at->gameObject();
    if (target.address.channel == Channel::Field) {
        Component* component = at->gameObject()->GetComponent(*target.address.type);
        if (!component) {
            LogWarning("clip '" + clip.name() + "': no " + target.address.type->name() + " on '" +
                           at->gameObject()->name() + "'; its " + curve.binding.propertyName +
                           " curve is not played",
                       root.name());
            return -1;
        }
        target.component = component;
    } else if (target.address.channel != Channel::Active) {
        // All transform channels of one object share a group, so that EndWrite can put single axes
        // together and set each property once.
        auto group = std::find_if(groups_.begin(), groups_.end(),
                                  [&](const Group& g) { return g.transform == at; });
        if (group == groups_.end()) {
            Group added;
            added.transform = at;
            groups_.push_back(added);
            group = groups_.end() - 1;
        }
        target.group = static_cast<int>(group - groups_.begin());
    }
    target.discrete = IsDiscrete(target.address);
    const int index = static_cast<int>(targets_.size());
    // The old slot is filled again instead of adding one, because target lists of other clips may
    // hold this index. Slots are not removed before Clear, so indices stay valid until then.
    if (auto it = byKey_.find(key); it != byKey_.end()) {
        targets_[static_cast<std::size_t>(it->second)] = target; // its object was gone
        return it->second;
    }
    targets_.push_back(target);
    byKey_[key] = index;
    return index;
}

// Many angle triples describe one rotation: 370 degrees may read back as 10. As long as nobody
// else has turned the transform, the angles last written are returned, so that writing a single
// axis does not make the other two jump.
Vector3 PoseBinding::CurrentEuler(Group& group) {
    const Transform& t = *group.transform;
    if (group.hasLast && t.localRotation() == group.lastRotation) {
        return group.lastEuler;
    }
    return t.localEulerAngles();
}

// Gives any target as a float, with flags as 1 or 0. A target whose object or component is gone,
// or whose value is not a number, reads as 0.
float PoseBinding::Read(int index) {
    Target& target = targets_[static_cast<std::size_t>(index)];
    if (!target.object) {
        return 0;
    }
    const int axis = target.address.axis;
    switch (target.address.channel) {
    case Channel::Position:
        return target.object->transform()->localPosition()[axis];
    case Channel::Euler:
        return CurrentEuler(groups_[static_cast<std::size_t>(target.group)])[axis];
    case Channel::Rotation:
        return target.object->transform()->localRotation()[axis];
    case Channel::Scale:
        return target.object->transform()->localScale()[axis];
    case Channel::Active:
        return target.object->activeSelf() ? 1.0f : 0.0f;
    case Channel::Field:
        break;
    }
    if (!target.component) {
        return 0;
    }
    NoRefs none;
    const FieldInfo& field = *target.address.field;
    const Json value = field.Get(target.address.type->SelfOf(*target.component, field), none);
    const Json& scalar = axis < 0 ? value
                         : value.is_array() && static_cast<std::size_t>(axis) < value.size()
                             ? value[static_cast<std::size_t>(axis)]
                             : value;
    if (scalar.is_boolean()) {
        return scalar.get<bool>() ? 1.0f : 0.0f;
    }
    return scalar.is_number() ? scalar.get<float>() : 0.0f;
}

// Must come before the first Write of a pose. The groups keep their old numbers, but with the mask
// at 0 EndWrite ignores them.
void PoseBinding::BeginWrite() {
    for (Group& group : groups_) {
        group.mask = 0;
    }
    pendingActive_.clear();
}

void PoseBinding::Write(int index, float value) {
    Target& target = targets_[static_cast<std::size_t>(index)];
    if (!target.object) {
        return;
    }
    const int axis = target.address.axis;
    if (target.group >= 0) {
        Group& group = groups_[static_cast<std::size_t>(target.group)];
        switch (target.address.channel) {
        case Channel::Position:
            group.position[axis] = value;
            // The mask has one bit per axis: 0 to 2 for position, 4 to 6 for Euler angles, 8 to 11
            // for rotation and 12 to 14 for scale. Writing Euler y sets bit 5. The constants in
            // EndWrite follow this layout.
            group.mask |= 1u << axis;
            break;
        case Channel::Euler:
            group.euler[axis] = value;
            group.mask |= 1u << (4 + axis);
            break;
        case Channel::Rotation:
            group.rotation[axis] = value;
            group.mask |= 1u << (8 + axis);
            break;
        default:
            group.scale[axis] = value;
            group.mask |= 1u << (12 + axis);
            break;
        }
        return;
    }
    if (target.address.channel == Channel::Active) {
        // The flag is only noted here, since switching an object on or off in the middle of a pose
        // would run callbacks that see it half written.
        pendingActive_.emplace_back(index, value > 0.5f);
        return;
    }
    if (!target.component) {
        return;
    }
    NoRefs none;
    const FieldInfo& field = *target.address.field;
    void* self = target.address.type->SelfOf(*target.component, field);
    Json json;
    if (axis >= 0) {
        // A field can only be set whole, so the current value is read, one element replaced and
        // everything written back; the other axes keep what they had.
        json = field.Get(self, none);
        if (!json.is_array() || static_cast<std::size_t>(axis) >= json.size()) {
            return;
        }
        json[static_cast<std::size_t>(axis)] = value;
    } else if (field.kind == FieldKind::Bool) {
        json = value > 0.5f;
    } else if (field.kind == FieldKind::Int) {
        json = Mathf::RoundToInt(value);
    } else {
        json = value;
    }
    std::string error;
    field.Set(self, json, none, error);
}

void PoseBinding::EndWrite() {
    for (Group& group : groups_) {
        if (group.mask == 0 || !group.transform) {
            continue;
        }
        Transform& t = *group.transform;
        // Starts from the transform's present value and replaces just the axes whose bits are set,
        // so a clip with only a y curve leaves x and z to whoever else moves them.
        auto pick = [&](Vector3 current, const Vector3& written, int shift) {
            for (int axis = 0; axis < 3; ++axis) {
                if (group.mask & (1u << (shift + axis))) {
                    current[axis] = written[axis];
                }
            }
            return current;
        };
        if (group.mask & 0x7u) {
            t.SetLocalPosition(pick(t.localPosition(), group.position, 0));
        }
        // Quaternion values go in before Euler angles. If a transform has both, the Euler step
        // starts from the rotation set here and replaces the axes it has curves for.
        if (group.mask & 0xF00u) {
            Quaternion q = t.localRotation();
            for (int axis = 0; axis < 4; ++axis) {
                if (group.mask & (1u << (8 + axis))) {
                    q[axis] = group.rotation[axis];
                }
            }
            // This is the squared length. Components mixed one by one seldom form a unit
            // quaternion: (0, 0, 0, 0.5) gives 0.25 and is scaled up to (0, 0, 0, 1). Values close
            // to zero have no direction to keep and become identity.
            const float length = Quaternion::Dot(q, q);
            t.SetLocalRotation(length > 1e-12f ? q.normalized() : Quaternion::identity());
        }
        if (group.mask & 0x70u) {
            const Vector3 euler = pick(CurrentEuler(group), group.euler, 4);
            t.SetLocalRotation(Quaternion::Euler(euler));
            // Read back from the transform instead of kept from the calculation, because
            // CurrentEuler compares for equality with what the transform returns.
            group.lastRotation = t.localRotation();
            group.lastEuler = euler;
            group.hasLast = true;
        }
        if (group.mask & 0x7000u) {
            t.SetLocalScale(pick(t.localScale(), group.scale, 12));
        }
    }
    // Setting an active flag runs callbacks that may write other properties (or the flags
    // again), so the pending list is taken first.
    const std::vector<std::pair<int, bool>> actives = std::move(pendingActive_);
    // A moved-from vector need not be empty, so it is cleared before callbacks can add to it.
    pendingActive_.clear();
    for (const auto& [index, active] : actives) {
        const Ref<GameObject>& object = targets_[static_cast<std::size_t>(index)].object;
        // Setting a flag to the value it already has is skipped. Flags come after all transforms,
        // so callbacks see the finished pose.
        if (object && object->activeSelf() != active) {
            object->SetActive(active);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Mixing

void PoseMixer::Begin(PoseBinding& binding, std::vector<float> base) {
    // The base holds one value per target index, and its size fixes how many targets this mix
    // handles. It is also what a property keeps when no layer changes it.
    const std::size_t n = base.size();
    values_ = std::move(base);
    touched_.assign(n, 0);
    discrete_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        discrete_[i] = binding.discrete(static_cast<int>(i)) ? 1 : 0;
    }
    sumWeight_.assign(n, 0);
    sumValue_.assign(n, 0);
    sumDelta_.assign(n, 0);
    // A best weight of -1 means that no clip has reached this target in the current layer; Add and
    // EndLayer both rely on it.
    bestWeight_.assign(n, -1);
    bestValue_.assign(n, 0);
    layerTouched_.clear();
}

void PoseMixer::BeginLayer() {
    layerTouched_.clear();
}

void PoseMixer::Add(const AnimationClip& clip, const std::vector<int>& targets, float time,
                    float weight) {
    const std::vector<AnimationClip::Curve>& curves = clip.curves();
    const std::size_t count = std::min(curves.size(), targets.size());
    for (std::size_t c = 0; c < count; ++c) {
        const int index = targets[c];
        // Skips curves that found no target, and targets bound after Begin, for which there is no
        // base value.
        if (index < 0 || static_cast<std::size_t>(index) >= values_.size()) {
            continue;
        }
        const auto i = static_cast<std::size_t>(index);
        const AnimationCurve& curve = curves[c].curve;
        const float value = curve.Evaluate(time);
        // Lists the target once per layer, however many clips animate it. Raising the mark to 0
        // keeps later clips from adding it again.
        if (bestWeight_[i] < 0) {
            layerTouched_.push_back(index);
            bestWeight_[i] = 0;
        }
        // Only a strictly greater weight takes over, so of two equally strong clips the one added
        // first decides a discrete value.
        if (weight > bestWeight_[i]) {
            bestWeight_[i] = weight;
            bestValue_[i] = value;
        }
        sumWeight_[i] += weight;
        sumValue_[i] += weight * value;
        // Additive layers use the change since the curve's first key, not the value itself. A
        // curve that starts at 3 and is now at 5 adds 2 times the weight.
        sumDelta_[i] += weight * (value - curve.Evaluate(curve.startTime()));
    }
}

void PoseMixer::EndLayer(float layerWeight, bool additive) {
    for (const int index : layerTouched_) {
        const auto i = static_cast<std::size_t>(index);
        const float weight = sumWeight_[i];
        if (additive) {
            if (!discrete_[i]) {
                // The sum is not divided by the total weight, so additive clips pile up. A change
                // of 2 at full clip weight and layer weight 0.5 adds 1.
                values_[i] += layerWeight * sumDelta_[i];
            }
        } else {
            // Says how far the layer replaces what lies below. Clips of weight 0.25 each with
            // values 8 and 4 average 6 and cover 0.5 at full layer weight, so 2 below becomes 4. A
            // total above 1 covers no more than 1.
            const float cover = Mathf::Min(1.0f, weight) * layerWeight;
            if (discrete_[i]) {
                // A discrete value switches as a whole once the layer covers at least half; below
                // that the lower layers' value stays.
                if (cover >= 0.5f) {
                    values_[i] = bestValue_[i];
                }
            } else if (weight > 0) {
                values_[i] += (sumValue_[i] / weight - values_[i]) * cover;
            }
        }
        // The touched mark stays for Apply, while the sums and the best weight are reset so the
        // next layer starts from nothing.
        touched_[i] = 1;
        sumWeight_[i] = 0;
        sumValue_[i] = 0;
        sumDelta_[i] = 0;
        bestWeight_[i] = -1;
    }
    layerTouched_.clear();
}

void PoseMixer::Apply(PoseBinding& binding, bool all) {
    binding.BeginWrite();
    for (std::size_t i = 0; i < values_.size(); ++i) {
        // With all set, targets no layer touched are written too and so go back to their base
        // values; otherwise they are left as the scene has them.
        if (all || touched_[i]) {
            binding.Write(static_cast<int>(i), values_[i]);
        }
    }
    binding.EndWrite();
}

} // namespace engine::anim_internal
