#pragma once
// Internals shared by the scene module's sources; not for game code.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/reflect.h"

namespace engine {

class Component;
class GameObject;

namespace scene_internal {

// Reads a whole file; false with the reason in `error` when it is missing or unreadable.
bool ReadText(const std::filesystem::path& file, std::string& text, std::string& error);

// The index-th component of obj whose type is exactly `type` (subclasses do not count, so that
// a written reference reads back to the same component).
Component* FindComponentOfType(const GameObject& obj, std::string_view type, int index);
// Where c stands among the components of its object that have its exact type.
int IndexAmongType(const Component& c);

// The path and loader type an asset is known under; false when it has none.
bool AssetRefOf(const Object& asset, std::string& path, std::string& type);

// A value for a log line: its JSON, cut short.
std::string Shorten(const Json& value);

// The template names used by the entries of a scene or template file, children included.
void CollectTemplateNames(const Json& entries, std::vector<std::string>& names);

} // namespace scene_internal
} // namespace engine
