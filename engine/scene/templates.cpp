/*
 * Loads object trees as templates, keeps them per context, and makes instances by writing a kept
 * tree to JSON, patching that and reading it back. Find answers from the stored entries or reads
 * the file, and Remember stores the outcome, failures included. Instantiate starts from Find, puts
 * the entry's header and pose into the JSON, builds the copy and then applies the overrides to the
 * live objects. Reading a template can reach Instantiate for nested entries and so re-enter Find,
 * which is why the names being read are kept on a stack.
 */
#include "engine/scene/templates.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/context.h"
#include "engine/core/serialize.h"
#include "engine/scene/content.h"
#include "engine/scene/scene_local.h"

namespace engine {

namespace {

struct TemplateState {
    // A loaded template has a root and no error, a failed one an error and no root. If root reads
    // as null while error is empty, Find treats the entry as not loaded and reads the file again.
    struct Entry {
        Ref<GameObject> root;
        std::string error; // why it could not be loaded; empty when it was
        // Set by Get once it has warned, so a stored failure is reported a single time. Find
        // leaves it alone.
        bool logged = false;
    };
    std::unordered_map<std::string, Entry> byName;
    // Nothing erases from this map, so a key can be the address of a root that is gone. Compare it
    // with the root in byName before relying on a hit, as NameOf does, and never dereference it.
    std::unordered_map<const GameObject*, std::string> nameByRoot;
    // The template each instance made from an entry came from, by the instance's number.
    std::unordered_map<int, std::string> sourceByInstance;
    // Templates being read, innermost last: one that holds an instance of itself is refused
    // instead of recursing without end.
    std::vector<std::string> reading;
};

TemplateState& State() {
    return Context::Current().State<TemplateState>();
}

using Warn = std::function<void(const std::string& problem)>;

// Template files may place instances of other templates; a template root may itself be an
// instance (a variant of another template).
GameObject* BuildTemplate(const Json& tree, const std::string& source) {
    Context& context = Context::Current();
    ContentRefs refs;
    TreeReadOptions options;
    options.source = source;
    // Nested entries go back through Instantiate with the same source, so their warnings name the
    // file that placed them. The capture by reference holds because the options are used up before
    // this function returns.
    options.instantiate = [&source](const Json& entry, Scene* scene, Transform* parent) {
        return Templates::Instantiate(entry, scene, parent, source);
    };
    context.BeginConstruction();
    GameObject* root = ReadTree(tree, refs, options);
    context.EndConstruction();
    return root;
}

// Stores the outcome of a load and passes root through, so callers can return the call directly. A
// null root with a reason records a failure that later Finds repeat without reading the file. A
// second call for the same name replaces root and error but keeps logged.
GameObject* Remember(const std::string& name, GameObject* root, std::string error) {
    TemplateState& state = State();
    TemplateState::Entry& entry = state.byName[name];
    entry.root = Ref<GameObject>(root);
    entry.error = std::move(error);
    if (root) {
        state.nameByRoot[root] = name;
    }
    return root;
}

// Copying the original through its written form keeps references inside the template
// pointing inside the copy. References that leave the tree (other templates, assets) are
// written by name; a live object that is neither is kept by its instance number.
class InstanceRefs : public ContentRefs {
public:
    Json Write(const Object* target) override {
        if (!target) {
            return nullptr;
        }
        Json ref = WriteContentRef(*target);
        // An object with number 12 that has no content name becomes {"instance": 12}, which Read
        // turns back into that same object. The numbers have meaning only while the context runs,
        // so this form suits a copy made in memory and not a file.
        return ref.is_null() ? Json{{"instance", target->GetInstanceID()}} : ref;
    }
    Object* Read(const Json& value, std::string& error) override {
        if (value.is_object() && value.contains("instance") &&
            value["instance"].is_number_integer()) {
            if (Object* obj = Context::Current().FindInstance(value["instance"].get<int>())) {
                return obj;
            }
            error = "the object " + scene_internal::Shorten(value) + " is gone";
            return nullptr;
        }
        return ContentRefs::Read(value, error);
    }
};

// The entry's own header and pose replace the template root's.
void PatchRoot(Json& tree, const Json& entry, const Warn& warn) {
    // A bad name is reported and the template's own name stays, while the rest of the entry is
    // still applied.
    if (entry.contains("name")) {
        if (entry["name"].is_string()) {
            tree["name"] = entry["name"];
        } else {
            warn("name is not text");
        }
    }
    for (const char* key : {"tag", "layer", "active"}) {
        if (entry.contains(key)) {
            tree[key] = entry[key];
        }
    }
    if (!entry.contains("transform")) {
        return;
    }
    const Json& pose = entry["transform"];
    if (!pose.is_object()) {
        warn("transform is not an object");
        return;
    }
    // The pose is merged key by key: an entry that gives only "position": [1, 2, 3] keeps the
    // template's rotation and scale.
    for (const char* key : {"position", "rotation", "scale"}) {
        if (pose.contains(key)) {
            tree["transform"][key] = pose[key];
        }
    }
}

// Works on the finished instance, because the path is looked up among live children. Each problem
// is passed to warn and ends this override or just the part concerned; the caller goes on with the
// next one.
void ApplyOverride(GameObject& instance, const Json& change, RefReader& refs, const Warn& warn) {
    if (!change.is_object()) {
        warn("an override is not an object: " + scene_internal::Shorten(change));
        return;
    }
    std::string path;
    if (change.contains("path")) {
        if (!change["path"].is_string()) {
            warn("an override's path is not text: " + scene_internal::Shorten(change["path"]));
            return;
        }
        path = change["path"].get<std::string>();
    }
    const std::string label = path.empty() ? "override of the root" : "override of '" + path + "'";
    GameObject* target = &instance;
    if (!path.empty()) {
        Transform* child = instance.transform()->Find(path);
        if (!child) {
            warn(label + ": the template has no child '" + path + "'");
            return;
        }
        target = child->gameObject();
    }
    // This comes before the component is looked at, so active takes effect even when the component
    // part is rejected further down.
    if (change.contains("active")) {
        if (change["active"].is_boolean()) {
            target->SetActive(change["active"].get<bool>());
        } else {
            warn(label + ": active is not true or false");
        }
    }
    if (!change.contains("component")) {
        if (change.contains("fields") || change.contains("enabled")) {
            warn(label + ": fields or enabled without a component type");
        }
        return;
    }
    if (!change["component"].is_string()) {
        warn(label + ": component is not a type name");
        return;
    }
    const std::string type = change["component"].get<std::string>();
    // A missing index means 0.
    int index = 0;
    if (change.contains("index")) {
        const Json& at = change["index"];
        // The range is tested on the 64-bit value, before the cast to int could cut it down. -1,
        // 1.5 and 1000001 are all refused here.
        if (!at.is_number_integer() || at.get<long long>() < 0 || at.get<long long>() > 1000000) {
            warn(label + ": index is not a whole number from 0");
            return;
        }
        index = static_cast<int>(at.get<long long>());
    }
    Component* component = scene_internal::FindComponentOfType(*target, type, index);
    if (!component) {
        warn(label + ": no component '" + type + "' on '" + target->name() + "'");
        return;
    }
    if (change.contains("enabled")) {
        // Enabled exists only on a Behaviour, so another kind of component gets the same warning
        // as a value that is not a boolean. The fields below are still read in both cases.
        auto* behaviour = dynamic_cast<Behaviour*>(component);
        if (behaviour && change["enabled"].is_boolean()) {
            behaviour->SetEnabled(change["enabled"].get<bool>());
        } else {
            warn(label + ": " + type + ": enabled is not true or false");
        }
    }
    if (change.contains("fields")) {
        for (const std::string& problem : ReadFields(*component, change["fields"], refs)) {
            warn(label + ": " + type + "." + problem);
        }
    }
}

// Picks the name for log lines: the entry's own name, else its template's, else a fixed word.
// Values that are not text are passed over, so this also works for the malformed entries being
// reported.
std::string ShownName(const Json& entry) {
    if (entry.contains("name") && entry["name"].is_string()) {
        return entry["name"].get<std::string>();
    }
    if (entry.contains("template") && entry["template"].is_string()) {
        return entry["template"].get<std::string>();
    }
    return "GameObject";
}

} // namespace

GameObject* Templates::Find(std::string_view name, std::string& error) {
    std::string why;
    // The name becomes part of a file path below, so it has to pass this check first. A refused
    // name gets no entry in byName.
    if (!IsSafeContentName(name, why)) {
        error = "refused template name '" + std::string(name) + "': " + why;
        return nullptr;
    }
    const std::string key(name);
    {
        // The block keeps the iterator from being used after BuildTemplate, where a nested Find
        // may insert into byName and invalidate it by rehashing.
        TemplateState& state = State();
        if (auto it = state.byName.find(key); it != state.byName.end()) {
            if (GameObject* root = it->second.root.get()) {
                return root;
            }
            if (!it->second.error.empty()) {
                error = it->second.error;
                return nullptr;
            }
        }
        // If A holds B and B holds A, reading is [A, B] when A is asked for again, and that inner
        // request is refused. The refusal is not stored with Remember, since the outer read of A
        // is still under way and decides the outcome.
        if (std::ranges::find(state.reading, key) != state.reading.end()) {
            error = "template '" + key + "' holds an instance of itself";
            return nullptr;
        }
    }
    const std::string relative = "templates/" + key + ".json";
    const std::string source = ContentFile(relative).generic_string();
    std::optional<Json> tree = ReadContentJson(relative, why);
    if (!tree) {
        error = why;
        return Remember(key, nullptr, why);
    }
    if (!tree->is_object()) {
        error = source + ": a template file holds one object tree";
        return Remember(key, nullptr, error);
    }
    // Push and pop must stay paired around the build: nested loads remove their own names first,
    // so the last element is this key again.
    State().reading.push_back(key);
    GameObject* root = BuildTemplate(*tree, source);
    State().reading.pop_back();
    if (!root) {
        error = source + ": the template could not be made";
        return Remember(key, nullptr, error);
    }
    return Remember(key, root, {});
}

GameObject* Templates::Get(std::string_view name) {
    std::string error;
    GameObject* root = Find(name, error);
    if (root) {
        return root;
    }
    TemplateState& state = State();
    // Find has just stored any load failure, so the entry normally exists by now. A refused name
    // has none, leaving nowhere to keep the flag, and it is logged on each call.
    auto it = state.byName.find(std::string(name));
    if (it == state.byName.end() || !it->second.logged) {
        LogWarning("No template '" + std::string(name) + "': " + error);
        if (it != state.byName.end()) {
            it->second.logged = true;
        }
    }
    return nullptr;
}

GameObject* Templates::Add(std::string name, const Json& tree, std::string_view source) {
    std::string why;
    if (!IsSafeContentName(name, why)) {
        LogError("Refused template name '" + name + "': " + why);
        return nullptr;
    }
    TemplateState& state = State();
    // Only a live root makes the name taken. A name whose file failed to load can still be added,
    // and Remember then clears its stored error.
    if (auto it = state.byName.find(name); it != state.byName.end() && it->second.root) {
        LogError("A template named '" + name + "' exists already");
        return nullptr;
    }
    if (!tree.is_object()) {
        LogWarning(std::string(source) + ": a template is one object tree");
        return nullptr;
    }
    state.reading.push_back(name);
    GameObject* root = BuildTemplate(tree, std::string(source));
    State().reading.pop_back();
    // A failed build is not remembered, so a later Find may still try the file.
    return root ? Remember(name, root, {}) : nullptr;
}

bool Templates::NameOf(const GameObject& obj, std::string& name, std::string& path) {
    // Template objects live in no scene, which settles the common case without walking up the
    // parents.
    if (obj.scene()) {
        return false;
    }
    const Transform* top = obj.transform();
    std::vector<const std::string*> names;
    while (top->parent()) {
        // Names are gathered from the object upwards and joined in reverse: "Flame" below "Engine"
        // gives [Flame, Engine] and the path "Engine/Flame". The root's own name is not included.
        names.push_back(&top->gameObject()->name());
        top = top->parent();
    }
    TemplateState& state = State();
    auto it = state.nameByRoot.find(top->gameObject());
    if (it == state.nameByRoot.end()) {
        return false;
    }
    auto entry = state.byName.find(it->second);
    // Rejects a leftover address in nameByRoot that no longer belongs to the template stored under
    // that name.
    if (entry == state.byName.end() || entry->second.root.get() != top->gameObject()) {
        return false;
    }
    name = it->second;
    path.clear();
    for (auto part = names.rbegin(); part != names.rend(); ++part) {
        path += (path.empty() ? "" : "/") + **part;
    }
    return true;
}

bool Templates::IsTemplate(const GameObject& obj) {
    std::string name;
    std::string path;
    return NameOf(obj, name, path);
}

bool Templates::SourceOf(const GameObject& instance, std::string& name) {
    const TemplateState& state = State();
    const auto it = state.sourceByInstance.find(instance.GetInstanceID());
    if (it == state.sourceByInstance.end()) {
        return false;
    }
    name = it->second;
    return true;
}

GameObject* Templates::Instantiate(const Json& entry, Scene* scene, Transform* parent,
                                   const std::string& source) {
    const std::string shown = entry.is_object() ? ShownName(entry) : "GameObject";
    const Warn warn = [&](const std::string& problem) {
        LogWarning(source + ": object '" + shown + "': " + problem, shown);
    };
    if (!entry.is_object() || !entry.contains("template") || !entry["template"].is_string()) {
        warn("template is not a name");
        return nullptr;
    }
    const std::string name = entry["template"].get<std::string>();
    std::string error;
    GameObject* original = Find(name, error);
    if (!original) {
        warn("missing template '" + name + "': " + error);
        return nullptr;
    }
    InstanceRefs refs;
    // The copy is taken from the template in memory, so the file is not read again. The patch has
    // to come before ReadTree, which builds the objects from this JSON.
    Json tree = WriteTree(*original, refs);
    PatchRoot(tree, entry, warn);
    TreeReadOptions options;
    options.source = source;
    options.scene = scene;
    options.parent = parent;
    GameObject* instance = ReadTree(tree, refs, options);
    if (instance) {
        // Recorded before the overrides are handled, so instances with none or with malformed ones
        // are known to SourceOf too. Only the root's number is stored.
        State().sourceByInstance[instance->GetInstanceID()] = name;
    }
    if (!instance || !entry.contains("overrides")) {
        return instance;
    }
    const Json& overrides = entry["overrides"];
    if (!overrides.is_array()) {
        warn("overrides is not a list");
        return instance;
    }
    // Overrides come from the file, where instance numbers mean nothing.
    ContentRefs contentRefs;
    for (const Json& change : overrides) {
        ApplyOverride(*instance, change, contentRefs, warn);
    }
    return instance;
}

} // namespace engine
