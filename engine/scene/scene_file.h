#pragma once
// Scene files: content/scenes/<Name>.json (docs/content.md).
//
//   { "name": "Level1",
//     "objects": [ ...object trees and template instances... ],
//     "render": {...}, "navigation": {...} }   settings that other modules read
//
// The scene manager reads them; tools and tests may use these calls directly.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/reflect.h"

namespace engine {

class GameObject;
class Scene;

struct SceneFile {
    std::string name;               // the file's "name"; empty when it has none
    Json objects = Json::array();   // the root entries
    Json settings = Json::object(); // every top-level key but "objects"
};

// Reads a scene file's text. Malformed JSON, or a top level that is not an object, gives
// nothing and one log line naming `source`; an "objects" that is not a list is logged and read
// as empty. Never throws.
std::optional<SceneFile> ParseSceneFile(std::string_view text, const std::string& source);

// The scene file content/scenes/<name>.json, as above; a missing file or an unsafe name is one
// log line. `source` receives the file name used in log lines.
std::optional<SceneFile> ReadSceneFile(std::string_view name, std::string* source = nullptr);

// Creates the objects of a scene file in `scene`, with one id space for the whole file, fields
// set, template instances placed. Opens its own construction scope; nothing is activated (the
// caller calls ActivateScene). Bad items are logged and skipped. Returns the new roots.
std::vector<GameObject*> BuildSceneObjects(const Json& objects, Scene& scene,
                                           const std::string& source);
// Runs Awake and OnEnable on the scene's active roots, in order.
void ActivateScene(Scene& scene);

// The scene as a scene file: its root trees in one id space, references to templates and
// assets by name and path. `settings` gives the other top-level keys (a "name" in it is
// replaced by the scene's name). A reference to an object of another scene cannot be written:
// it becomes null, with a log line.
Json WriteSceneFile(const Scene& scene, const Json& settings = Json::object());

} // namespace engine
