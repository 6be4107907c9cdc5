/*
 * Writes a tree of game objects as JSON, builds trees from such JSON, and clones live trees
 * directly. Writing first numbers the tree and then emits it, so a reference can name an object
 * that comes later. Reading and cloning work the same way round: one pass creates objects and
 * components and records them in a map, and a second pass fills in the fields with that map.
 * References that the tree itself can't resolve are handed to the caller's outside writer or
 * reader. Bad input is logged or returned as text, and the rest of the tree is still built.
 */
#include "engine/core/serialize.h"

#include "engine/base/log.h"
#include "engine/core/context.h"
#include "engine/core/json.h"

namespace engine {

namespace {

// Gives every object and component of a tree a file id, in hierarchy order.
class TreeWriter : public RefWriter {
public:
    explicit TreeWriter(RefWriter& outside) : outside_(outside) {}

    // Must run over the whole tree before Tree(), because Tree() only looks ids up. Ids are
    // pre-incremented from 0, so the first is 1. A root whose components are its transform and one
    // more takes 1, 2 and 3, and its first child takes 4.
    void Number(const GameObject& obj) {
        ids_[&obj] = ++last_;
        for (const Component* c : obj.components()) {
            ids_[c] = ++last_;
        }
        const Transform* t = obj.transform();
        for (int i = 0; i < t->childCount(); ++i) {
            Number(*t->GetChild(i)->gameObject());
        }
    }

    // Returns 0 for an object outside the numbered tree. No object ever gets 0 as its id, so
    // callers can test the result as a condition.
    int IdOf(const Object* obj) const {
        auto it = ids_.find(obj);
        return it == ids_.end() ? 0 : it->second;
    }

    // Called back by the field writers for each reference they meet. A target inside the tree
    // becomes an id, and anything else, null included, is left to the outside writer.
    Json Write(const Object* target) override {
        if (const int id = IdOf(target)) {
            return Json{{"id", id}};
        }
        return outside_.Write(target);
    }

    Json Tree(const GameObject& obj) {
        Json out = Json::object();
        out["id"] = IdOf(&obj);
        out["name"] = obj.name();
        out["tag"] = obj.tag();
        out["layer"] = obj.layer();
        out["active"] = obj.activeSelf();
        const Transform* t = obj.transform();
        Json transform = Json::object();
        transform["id"] = IdOf(t);
        transform["position"] = FieldCodec<Vector3>::Write(t->localPosition(), *this);
        transform["rotation"] = FieldCodec<Quaternion>::Write(t->localRotation(), *this);
        transform["scale"] = FieldCodec<Vector3>::Write(t->localScale(), *this);
        out["transform"] = std::move(transform);
        Json components = Json::array();
        for (const Component* c : obj.components()) {
            // The transform is among the components but already has its own key above. Writing it
            // here too would give the same id to two entries.
            if (c == t) {
                continue;
            }
            Json entry = Json::object();
            entry["id"] = IdOf(c);
            entry["type"] = c->GetType().name();
            // Only a Behaviour has an enabled state, so other components get no such key.
            if (const auto* b = dynamic_cast<const Behaviour*>(c)) {
                entry["enabled"] = b->enabled();
            }
            entry["fields"] = WriteFields(*c, *this);
            components.push_back(std::move(entry));
        }
        out["components"] = std::move(components);
        Json children = Json::array();
        for (int i = 0; i < t->childCount(); ++i) {
            children.push_back(Tree(*t->GetChild(i)->gameObject()));
        }
        out["children"] = std::move(children);
        return out;
    }

private:
    RefWriter& outside_;
    std::unordered_map<const Object*, int> ids_;
    int last_ = 0;
};

// Resolves {"id": N} to objects created by the reader; everything else goes outside.
class TreeReader : public RefReader {
public:
    TreeReader(RefReader& outside, const TreeReadOptions& options)
        : outside_(outside), options_(options) {}

    // Any object with an "id" key is settled here and never reaches the outside reader, so outside
    // references need another form. An id that is not a whole number, is unknown, or whose object
    // is gone sets error and gives null.
    Object* Read(const Json& value, std::string& error) override {
        if (value.is_object() && value.contains("id")) {
            const Json& id = value["id"];
            auto it = id.is_number_integer() ? ids_.find(id.get<int>()) : ids_.end();
            if (it == ids_.end() || !it->second) {
                error = "broken reference " + JsonExcerpt(value);
                return nullptr;
            }
            return it->second.get();
        }
        return outside_.Read(value, error);
    }

    void Warn(const std::string& objectName, const std::string& message) const {
        LogWarning(options_.source + ": object '" + objectName + "': " + message, objectName);
    }

    // Pass one: objects and components, with ids; fields wait for pass two.
    GameObject* Create(const Json& entry, Scene* scene, Transform* parent) {
        if (!entry.is_object()) {
            LogWarning(options_.source +
                       ": an object entry is not a JSON object: " + JsonExcerpt(entry));
            return nullptr;
        }
        // A template entry is built entirely by the caller's callback. Its components and children
        // are not read here; only its id is recorded, so that other entries can refer to the
        // object made.
        if (entry.contains("template")) {
            if (!options_.instantiate) {
                Warn(entry.value("name", std::string("?")), "templates are not available here");
                return nullptr;
            }
            GameObject* made = options_.instantiate(entry, scene, parent);
            if (made && entry.contains("id") && entry["id"].is_number_integer()) {
                ids_[entry["id"].get<int>()] = Ref<Object>(made);
            }
            return made;
        }
        Context& context = Context::Current();
        std::string name = "GameObject";
        if (entry.contains("name")) {
            if (entry["name"].is_string()) {
                name = entry["name"].get<std::string>();
            } else {
                Warn(name, "name is not text");
            }
        }
        // The scene is passed for roots only. With a parent, the object gets its place through
        // SetParent instead.
        GameObject* obj = context.CreateGameObject(name, parent ? nullptr : scene);
        if (parent) {
            obj->transform()->SetParent(parent, false);
        }
        Remember(entry, *obj, name);
        ReadHeader(entry, *obj);
        if (entry.contains("transform")) {
            ReadTransform(entry["transform"], *obj);
        }
        if (entry.contains("components")) {
            const Json& list = entry["components"];
            if (!list.is_array()) {
                Warn(name, "components is not a list");
            } else {
                for (const Json& c : list) {
                    CreateComponent(c, *obj);
                }
            }
        }
        if (entry.contains("children")) {
            const Json& children = entry["children"];
            if (!children.is_array()) {
                Warn(name, "children is not a list");
            } else {
                for (const Json& child : children) {
                    // The result is ignored on purpose: a child that could not be made has already
                    // been logged, and its siblings are still read.
                    Create(child, scene, obj->transform());
                }
            }
        }
        return obj;
    }

    // Pass two: fields, now that every id of the file is known.
    void SetFields() {
        for (const Pending& p : pending_) {
            Component* c = p.component.get();
            // The Ref gives null if the component has gone since pass one, and its fields are then
            // dropped without a warning.
            if (!c) {
                continue;
            }
            for (const std::string& problem : ReadFields(*c, *p.fields, *this)) {
                // The problem text starts with the field's key, so the parts join up: type Door
                // and "speed: no such field" are logged as "Door.speed: no such field".
                Warn(c->name(), c->GetType().name() + "." + problem);
            }
        }
        pending_.clear();
    }

private:
    // The fields pointer refers into the caller's JSON and is not a copy. That JSON has to stay
    // alive and unchanged until SetFields() has run, which holds as long as both passes happen
    // within one call.
    struct Pending {
        Ref<Component> component;
        const Json* fields;
    };

    void Remember(const Json& entry, Object& obj, const std::string& name) {
        if (!entry.contains("id")) {
            return;
        }
        if (!entry["id"].is_number_integer()) {
            Warn(name, "id is not a whole number");
            return;
        }
        const int id = entry["id"].get<int>();
        if (ids_.count(id) != 0) {
            Warn(name, "id " + std::to_string(id) + " is used twice");
        }
        // When an id is used twice the later object takes it, and all references to that id then
        // lead to the later one, because fields are resolved only after everything is recorded.
        ids_[id] = Ref<Object>(&obj);
    }

    // Each key is optional and checked on its own. A missing or bad value leaves what the new
    // object already has, and reading goes on with the next key.
    void ReadHeader(const Json& entry, GameObject& obj) {
        if (entry.contains("tag")) {
            if (entry["tag"].is_string()) {
                obj.SetTag(entry["tag"].get<std::string>());
            } else {
                Warn(obj.name(), "tag is not text");
            }
        }
        if (entry.contains("layer")) {
            // The type test has to come first so that the value is converted only when it is a
            // whole number. Both ends are allowed: 31 is set, 32 is warned about.
            if (entry["layer"].is_number_integer() && entry["layer"].get<int>() >= 0 &&
                entry["layer"].get<int>() <= 31) {
                obj.SetLayer(entry["layer"].get<int>());
            } else {
                Warn(obj.name(), "layer must be a whole number from 0 to 31");
            }
        }
        if (entry.contains("active")) {
            if (entry["active"].is_boolean()) {
                obj.SetActive(entry["active"].get<bool>());
            } else {
                Warn(obj.name(), "active is not true or false");
            }
        }
    }

    void ReadTransform(const Json& t, GameObject& obj) {
        if (!t.is_object()) {
            Warn(obj.name(), "transform is not an object");
            return;
        }
        Transform* transform = obj.transform();
        // The transform has an id separate from its object's, so a reference can point to either
        // one.
        Remember(t, *transform, obj.name());
        // A pose holds no references, but the codec's Read takes a reader, so it is given one that
        // stands for none.
        NoRefs none;
        std::string error;
        if (t.contains("position")) {
            Vector3 p;
            if (FieldCodec<Vector3>::Read(t["position"], p, none, error)) {
                transform->SetLocalPosition(p);
            } else {
                Warn(obj.name(), "transform position: " + error);
            }
        }
        if (t.contains("rotation")) {
            Quaternion q;
            if (FieldCodec<Quaternion>::Read(t["rotation"], q, none, error)) {
                transform->SetLocalRotation(q);
            } else {
                Warn(obj.name(), "transform rotation: " + error);
            }
        }
        if (t.contains("scale")) {
            Vector3 s;
            if (FieldCodec<Vector3>::Read(t["scale"], s, none, error)) {
                transform->SetLocalScale(s);
            } else {
                Warn(obj.name(), "transform scale: " + error);
            }
        }
    }

    void CreateComponent(const Json& entry, GameObject& obj) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            Warn(obj.name(), "a component entry has no type");
            return;
        }
        const std::string typeName = entry["type"].get<std::string>();
        const TypeInfo* type = TypeInfo::Find(typeName);
        // The null test must stay first, as the other two use the type. Names that exist but are
        // not components, or can't be created, are reported in the same way as unknown ones.
        if (!type || !type->IsA(Component::StaticType()) || !type->creatable()) {
            Warn(obj.name(), "unknown component type '" + typeName + "'");
            return;
        }
        Component* c = obj.AddComponent(*type);
        // Nothing is recorded for a component that could not be added, so a reference to its id is
        // reported as broken in pass two.
        if (!c) {
            return;
        }
        Remember(entry, *c, obj.name());
        if (entry.contains("enabled")) {
            auto* b = dynamic_cast<Behaviour*>(c);
            if (b && entry["enabled"].is_boolean()) {
                b->SetEnabled(entry["enabled"].get<bool>());
            } else {
                Warn(obj.name(), typeName + ": enabled is not true or false");
            }
        }
        if (entry.contains("fields")) {
            pending_.push_back({Ref<Component>(c), &entry["fields"]});
        }
    }

    RefReader& outside_;
    const TreeReadOptions& options_;
    std::unordered_map<int, Ref<Object>> ids_;
    std::vector<Pending> pending_;
};

} // namespace

Json WriteFields(const Component& component, RefWriter& writer) {
    Json out = Json::object();
    const TypeInfo& type = component.GetType();
    for (const FieldInfo* field : type.Fields()) {
        // SelfOf gives the object pointer in the form this field's accessor takes, so it has to be
        // called per field and not once for the component.
        out[field->name] = field->Get(type.SelfOf(component, *field), writer);
    }
    return out;
}

// Goes through the keys of the JSON, not the fields of the type, so a field the JSON leaves out
// keeps its current value. One bad key adds a problem and does not stop the others; an empty
// result means that every key was set.
std::vector<std::string> ReadFields(Component& component, const Json& fields, RefReader& reader) {
    std::vector<std::string> problems;
    if (!fields.is_object()) {
        problems.push_back("fields is not an object");
        return problems;
    }
    const TypeInfo& type = component.GetType();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const FieldInfo* field = type.FindField(it.key());
        if (!field) {
            problems.push_back(it.key() + ": no such field");
            continue;
        }
        std::string error;
        if (!field->Set(type.SelfOf(component, *field), it.value(), reader, error)) {
            problems.push_back(it.key() + ": " + error);
        }
    }
    return problems;
}

Json WriteTree(const GameObject& root, RefWriter& outside) {
    TreeWriter writer(outside);
    writer.Number(root);
    return writer.Tree(root);
}

// Returns null if the root entry could not be made. Unlike Instantiate, this makes no ActivateTree
// call.
GameObject* ReadTree(const Json& tree, RefReader& outside, const TreeReadOptions& options) {
    TreeReader reader(outside, options);
    GameObject* root = reader.Create(tree, options.scene, options.parent);
    reader.SetFields();
    return root;
}

std::vector<GameObject*> ReadTrees(const Json& trees, RefReader& outside,
                                   const TreeReadOptions& options) {
    std::vector<GameObject*> roots;
    if (!trees.is_array()) {
        LogWarning(options.source + ": expected a list of objects");
        return roots;
    }
    // One reader serves the whole list, so ids are shared: the first tree may refer to an object
    // in the last, and an id must be unique across all the trees. This is also why fields wait
    // until the loop has ended.
    TreeReader reader(outside, options);
    for (const Json& entry : trees) {
        // Entries that fail are left out, so the result can be shorter than the list and its
        // indexes need not match.
        if (GameObject* root = reader.Create(entry, options.scene, options.parent)) {
            roots.push_back(root);
        }
    }
    reader.SetFields();
    return roots;
}

// ---------------------------------------------------------------------------------------------
// Instantiate: a clone is what writing the original out and reading it back would give, made
// directly. References within the original's tree point at the clone's objects; references that
// leave it keep pointing at the same live objects.

namespace {

class TreeCloner {
public:
    // Recurses through the original parent first, recording each object, transform and component
    // with its counterpart in clones_. The name is a parameter because only the root is renamed;
    // children pass on their own.
    GameObject* Create(const GameObject& from, const std::string& name, Scene* scene,
                       Transform* parent) {
        GameObject* obj = Context::Current().CreateGameObject(name, parent ? nullptr : scene);
        if (parent) {
            obj->transform()->SetParent(parent, false);
        }
        clones_.Add(&from, obj);
        obj->SetTag(from.tag());
        obj->SetLayer(from.layer());
        obj->SetActive(from.activeSelf());
        const Transform* t = from.transform();
        Transform* transform = obj->transform();
        clones_.Add(t, transform);
        transform->SetLocalPosition(t->localPosition());
        transform->SetLocalRotation(t->localRotation());
        transform->SetLocalScale(t->localScale());
        for (const Component* c : from.components()) {
            if (c == t) {
                continue;
            }
            Component* made = obj->AddComponent(c->GetType());
            // Recorded before the null test, so a component that could not be added is still
            // entered as part of the original. CopyFields warns about references like that.
            clones_.Add(c, made);
            if (!made) {
                continue;
            }
            if (const auto* b = dynamic_cast<const Behaviour*>(c)) {
                if (auto* to = dynamic_cast<Behaviour*>(made)) {
                    to->SetEnabled(b->enabled());
                }
            }
            pending_.push_back({c, Ref<Component>(made)});
        }
        for (int i = 0; i < t->childCount(); ++i) {
            const GameObject& child = *t->GetChild(i)->gameObject();
            Create(child, child.name(), scene, transform);
        }
        return obj;
    }

    // Fields last, once every object of the tree has its clone.
    void CopyFields() {
        for (const Pending& p : pending_) {
            Component* to = p.to.get();
            if (!to) {
                continue;
            }
            // The clone was added with the original's type, so the same field list and accessors
            // fit both sides.
            const TypeInfo& type = to->GetType();
            for (const FieldInfo* field : type.Fields()) {
                if (!field->copy(type.SelfOf(*to, *field), type.SelfOf(*p.from, *field), clones_)) {
                    LogWarning("Instantiate: object '" + to->name() + "': " + type.name() + "." +
                                   field->name + ": a reference within the original was not cloned",
                               to->name());
                }
            }
        }
        pending_.clear();
    }

private:
    // The original is held by a plain pointer because both passes run inside one Clone() call,
    // while the new component is held by a Ref and checked again before its fields are copied.
    struct Pending {
        const Component* from;
        Ref<Component> to;
    };
    CloneMap clones_;
    std::vector<Pending> pending_;
};

// Without a parent the clone goes to the active scene, whichever scene the original is in.
// Creation and field copying both lie between BeginConstruction and EndConstruction. The callers
// set the pose afterwards and then call ActivateTree, so activation comes after the fields and the
// final pose are in place.
GameObject* Clone(const GameObject& original, Transform* parent) {
    Context& context = Context::Current();
    Scene* scene = parent ? parent->gameObject()->scene() : &context.activeScene();
    context.BeginConstruction();
    TreeCloner cloner;
    GameObject* clone = cloner.Create(original, original.name() + "(Clone)", scene, parent);
    cloner.CopyFields();
    context.EndConstruction();
    return clone;
}

} // namespace

GameObject* Instantiate(const GameObject& original) {
    GameObject* clone = Clone(original, nullptr);
    if (clone) {
        // At the root, the original's local pose becomes the world pose.
        Context::Current().ActivateTree(*clone);
    }
    return clone;
}

// Take an original at local (2,0,0) and world (12,0,0), and a new parent at (5,0,0), with no
// rotation or scaling. With worldPositionStays the clone is put at world (12,0,0); without it the
// clone keeps local (2,0,0) and ends up at world (7,0,0). The local scale is copied unchanged in
// both cases.
GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    const Vector3 position = original.transform()->position();
    const Quaternion rotation = original.transform()->rotation();
    GameObject* clone = Clone(original, parent);
    if (!clone) {
        return nullptr;
    }
    if (worldPositionStays) {
        clone->transform()->SetPositionAndRotation(position, rotation);
    }
    Context::Current().ActivateTree(*clone);
    return clone;
}

// The position and rotation are in world space even when a parent is given, and replace the pose
// copied from the original. The scale still comes from the original's local scale. A null parent
// makes the clone a root in the active scene.
GameObject* Instantiate(const GameObject& original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent) {
    GameObject* clone = Clone(original, parent);
    if (!clone) {
        return nullptr;
    }
    clone->transform()->SetPositionAndRotation(position, rotation);
    Context::Current().ActivateTree(*clone);
    return clone;
}

} // namespace engine
