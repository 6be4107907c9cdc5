#pragma once
// Content files: the JSON of scenes and templates under the content root, and the references
// they hold to templates and assets (docs/content.md).
//
//   {"id": 7}                                   an object of the same file (engine/core)
//   {"template": "Rocket"}                      a template's root object
//   {"template": "Rocket", "path": "Nozzle",    a child of a template, or one of its
//    "component": "Light", "index": 0}          components (the index-th of that type)
//   {"asset": "materials/Metal.mat"}            an asset, made by the loader for ".mat"
//   {"asset": "sky", "type": "Texture"}         an asset, made by the loader for "Texture"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/json.h"
#include "engine/core/reflect.h"

namespace engine {

class GameObject;

// Deeper JSON is refused before it is parsed (see engine/core/json.h).
inline constexpr int kMaxContentDepth = kMaxJsonDepth;

// ParseJson: never throws; malformed text, or nesting deeper than kMaxContentDepth, gives
// nothing and the reason (with line and column) in `error`. A UTF-8 byte order mark is skipped.
std::optional<Json> ParseContentJson(std::string_view text, std::string& error);

// The file at `relative` under the current context's content root.
std::filesystem::path ContentFile(std::string_view relative);
// Reads and parses a file under the content root; nothing, with the reason in `error`, when it
// is missing, unreadable or malformed.
std::optional<Json> ReadContentJson(std::string_view relative, std::string& error);

// True for a name that stays inside its content folder: not empty, not absolute, no "..", no
// backslash. Otherwise false with the reason in `why`.
bool IsSafeContentName(std::string_view name, std::string& why);

// Reads and writes references to templates and assets (the forms above). Anything else is
// refused on reading and written as null, with a log line, on writing.
class ContentRefs : public RefReader, public RefWriter {
public:
    Object* Read(const Json& value, std::string& error) override;
    Json Write(const Object* target) override;

    // The written form of a reference to a template object or an asset; null when `target` is
    // neither. Logs nothing.
    static Json WriteContentRef(const Object& target);
};

} // namespace engine
