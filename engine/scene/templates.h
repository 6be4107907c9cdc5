#pragma once
// Templates: object trees in content/templates/<Name>.json, loaded on first use into objects
// that live in no scene (never updated, no callbacks) and kept for the life of the context.
// They are the originals of Instantiate:
//
//     if (GameObject* rocket = Templates::Get("Rocket")) {
//         Instantiate(*rocket, muzzle->position(), muzzle->rotation());
//     }
//
// Scene and template files place instances with {"template": "Rocket", ...} (docs/content.md).

#include <string>
#include <string_view>

#include "engine/core/reflect.h"

namespace engine {

class GameObject;
class Scene;
class Transform;

class Templates {
public:
    // The template's root object, or nullptr with one log line when its file is missing or
    // malformed. A template that failed stays failed for the context, without more lines. The
    // pointer is valid while the context lives (unless someone destroys the template).
    static GameObject* Get(std::string_view name);
    // The same without logging: the reason goes to `error`.
    static GameObject* Find(std::string_view name, std::string& error);

    // Makes a template from an object tree instead of a file (tools, tests); replaces nothing:
    // nullptr, with a log line, when `name` is taken or the tree is not an object.
    static GameObject* Add(std::string name, const Json& tree, std::string_view source);

    // The name of the template whose tree holds `obj` (its root or a child), and obj's path
    // below that root ("" for the root). False when obj belongs to no template.
    static bool NameOf(const GameObject& obj, std::string& name, std::string& path);
    static bool IsTemplate(const GameObject& obj);
    // The name of the template that Instantiate(entry, ...) below made `instance` from (the
    // root of the instance, as scene files place them); false for any other object.
    static bool SourceOf(const GameObject& instance, std::string& name);

    // Creates the instance an entry of a scene or template file asks for:
    //   {"template": "Name", "id": 4, "name": "...", "tag": "...", "layer": 0, "active": true,
    //    "transform": {"position": [...], "rotation": [...], "scale": [...]},
    //    "overrides": [{"path": "Child/Sub", "component": "Type", "index": 0, "enabled": true,
    //                   "active": true, "fields": {...}}]}
    // Runs inside a construction scope (this is the TreeReadOptions::instantiate of the
    // content loaders); the caller activates. A missing template is one log line naming the
    // source and the object, and gives nullptr; a bad override is one line and is skipped.
    static GameObject* Instantiate(const Json& entry, Scene* scene, Transform* parent,
                                   const std::string& source);
};

} // namespace engine
