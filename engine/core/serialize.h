#pragma once
// Object trees as JSON, in the form of scene and template files (docs/content.md):
//
//   { "id": 1, "name": "Crate", "tag": "Untagged", "layer": 0, "active": true,
//     "transform": { "id": 2, "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1] },
//     "components": [ { "id": 3, "type": "Barrel", "enabled": true,
//                       "fields": { "hitPoints": 50, "target": { "id": 1 } } } ],
//     "children": [ ... ] }
//
// References to objects of the same tree are written {"id": N}; anything else goes through
// the RefWriter and RefReader given by the caller (templates, assets, live instances).

#include <functional>
#include <string>
#include <unordered_map>

#include "engine/core/reflect.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class Component;

// Writes root and its children; references to objects outside the tree go to `outside`.
Json WriteTree(const GameObject& root, RefWriter& outside);

// The reflected fields of one component as a JSON object.
Json WriteFields(const Component& component, RefWriter& writer);
// Sets the fields named in `fields`; returns one message per field that could not be set
// (unknown name, wrong kind of value, broken reference). The others are set.
std::vector<std::string> ReadFields(Component& component, const Json& fields, RefReader& reader);

struct TreeReadOptions {
    std::string source;     // named in every log line: a file name, or "Instantiate"
    Scene* scene = nullptr; // where the root goes when it has no parent
    Transform* parent = nullptr;
    // Called for an entry that names a template instead of describing an object; returns the
    // created (not yet activated) object, or nullptr after logging why.
    std::function<GameObject*(const Json& entry, Scene* scene, Transform* parent)> instantiate;
};

// Reads a tree written as above. Must run inside a construction scope of the context
// (Context::BeginConstruction); the caller activates the result. A bad item (unknown
// component type or field, a value of the wrong kind, a broken reference) is skipped with one
// log line naming the source and the object; the rest loads. Returns nullptr only when the
// root itself is not an object.
GameObject* ReadTree(const Json& tree, RefReader& outside, const TreeReadOptions& options);

// Reads several trees (a scene's roots) with one id space, so they can refer to each other.
std::vector<GameObject*> ReadTrees(const Json& trees, RefReader& outside,
                                   const TreeReadOptions& options);

} // namespace engine
