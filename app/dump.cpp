/*
 * Builds one JSON snapshot of the engine context that is current at the call: its clock, scenes,
 * objects and preferences. DumpState passes each object to DumpObject, which has
 * engine::WriteFields write the fields of its components. One DumpRefs serves the whole dump and
 * turns a reference into a short description of its target, so objects that point at each other
 * cause no endless nesting.
 */
#include "app/dump.h"

#include "engine/core/core.h"
#include "engine/data/services.h"

namespace tessera {

namespace {

using engine::Json;

// Climbs from the object to its root, putting each name in front: "Gun" under "Player" gives
// "/Player/Gun". Siblings with the same name get the same path.
std::string PathOf(const engine::GameObject& obj) {
    std::string path;
    for (const engine::Transform* t = obj.transform(); t; t = t->parent()) {
        path = "/" + t->gameObject()->name() + path;
    }
    return path;
}

// References in a dump name what they point at: a scene object by path (and the component's
// type), a template by name, anything else by type and instance number.
class DumpRefs : public engine::RefWriter {
public:
    Json Write(const engine::Object* target) override {
        if (!target) {
            return nullptr;
        }
        const engine::GameObject* obj = dynamic_cast<const engine::GameObject*>(target);
        const auto* component = dynamic_cast<const engine::Component*>(target);
        // A component is reached through its owner, so both kinds of target share the code below.
        if (component) {
            obj = component->gameObject();
        }
        if (obj) {
            Json ref = Json::object();
            // Without a scene the target counts as part of a template and is named by the root,
            // even when it is a child.
            if (obj->scene()) {
                ref["path"] = PathOf(*obj);
            } else {
                ref["template"] = obj->transform()->root()->gameObject()->name();
            }
            if (component) {
                ref["component"] = component->GetType().name();
            }
            return ref;
        }
        return Json{{"type", target->GetType().name()},
                    {"name", target->name()},
                    {"instance", target->GetInstanceID()}};
    }
};

Json DumpObject(const engine::GameObject& obj, DumpRefs& refs) {
    Json out = Json::object();
    out["path"] = PathOf(obj);
    out["name"] = obj.name();
    out["tag"] = obj.tag();
    out["layer"] = obj.layer();
    out["active"] = obj.activeSelf();
    out["activeInHierarchy"] = obj.activeInHierarchy();
    out["scene"] = obj.scene() ? obj.scene()->name() : std::string();
    const engine::Vector3 p = obj.transform()->position();
    const engine::Vector3 r = obj.transform()->eulerAngles();
    out["position"] = {p.x, p.y, p.z};
    out["rotation"] = {r.x, r.y, r.z};
    Json components = Json::array();
    for (const engine::Component* c : obj.components()) {
        // The transform is left out because its position and rotation are already written above.
        if (c == obj.transform()) {
            continue;
        }
        Json entry = Json::object();
        entry["type"] = c->GetType().name();
        // Other components get no "enabled" key at all, which differs from false.
        if (const auto* b = dynamic_cast<const engine::Behaviour*>(c)) {
            entry["enabled"] = b->enabled();
        }
        entry["fields"] = engine::WriteFields(*c, refs);
        components.push_back(std::move(entry));
    }
    out["components"] = std::move(components);
    return out;
}

} // namespace

nlohmann::json DumpState() {
    engine::Context& context = engine::Context::Current();
    DumpRefs refs;
    Json out = Json::object();
    out["frame"] = context.time().frameCount;
    out["time"] = context.time().time;
    out["realtime"] = context.time().realtime;
    out["activeScene"] = context.activeScene().name();
    Json scenes = Json::array();
    for (const engine::Scene* scene : context.scenes()) {
        scenes.push_back(scene->name());
    }
    out["scenes"] = std::move(scenes);
    Json objects = Json::array();
    for (const engine::GameObject* obj : context.AllObjects(true)) {
        objects.push_back(DumpObject(*obj, refs));
    }
    // Moving hands over the finished array; a copy would duplicate every object's tree.
    out["objects"] = std::move(objects);
    out["preferences"] = engine::PlayerPrefs::store().ToJson();
    return out;
}

} // namespace tessera
