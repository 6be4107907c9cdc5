/*
 * Turns the JSON references of content files into live objects and back, and reads JSON files from
 * under the content root. Reading goes by key from ContentRefs::Read to the template or asset
 * reader, which finds or loads the target and reports failure as null with a reason in `error`.
 * Writing runs the other way: a game object or component is looked up among the templates,
 * anything else among the assets. A component index counts only components of the same type, from
 * 0, in both directions.
 */
#include "engine/scene/content.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/base/log.h"
#include "engine/core/context.h"
#include "engine/core/json.h"
#include "engine/scene/assets.h"
#include "engine/scene/scene_local.h"
#include "engine/scene/templates.h"

namespace engine {

namespace {

// Null means the target is neither a game object nor a component, which WriteContentRef takes as
// the sign to try the assets. The const_cast lets both cases share one return type.
GameObject* OwnerObject(const Object& target) {
    if (const auto* obj = dynamic_cast<const GameObject*>(&target)) {
        return const_cast<GameObject*>(obj);
    }
    if (const auto* c = dynamic_cast<const Component*>(&target)) {
        return c->gameObject();
    }
    return nullptr;
}

// Narrows the target step by step: the template's root, then the child at "path", then the
// component. With "Rocket", "Nozzle" and "Light" it finds the root of Rocket, its child Nozzle,
// and the first Light there. Without "component" the result is the game object itself.
Object* ReadTemplateRef(const Json& value, std::string& error) {
    const Json& name = value["template"];
    if (!name.is_string()) {
        error = "a template reference names no template: " + scene_internal::Shorten(value);
        return nullptr;
    }
    std::string why;
    GameObject* root = Templates::Find(name.get<std::string>(), why);
    if (!root) {
        error = "missing template '" + name.get<std::string>() + "': " + why;
        return nullptr;
    }
    GameObject* target = root;
    if (value.contains("path")) {
        const Json& path = value["path"];
        if (!path.is_string()) {
            error =
                "the path of a template reference is not text: " + scene_internal::Shorten(value);
            return nullptr;
        }
        // An empty path means the root, the same as no path at all.
        if (!path.get_ref<const std::string&>().empty()) {
            Transform* child = root->transform()->Find(path.get<std::string>());
            if (!child) {
                error = "template '" + name.get<std::string>() + "' has no child '" +
                        path.get<std::string>() + "'";
                return nullptr;
            }
            target = child->gameObject();
        }
    }
    if (!value.contains("component")) {
        return target;
    }
    const Json& type = value["component"];
    int index = 0;
    if (value.contains("index")) {
        // The range is checked on the 64-bit value, before the cast to int below could cut it
        // down. The type check comes first, so get is reached only for integers.
        if (!value["index"].is_number_integer() || value["index"].get<long long>() < 0 ||
            value["index"].get<long long>() > 1000000) {
            error = "the index of a template reference is not a whole number from 0: " +
                    scene_internal::Shorten(value);
            return nullptr;
        }
        index = static_cast<int>(value["index"].get<long long>());
    }
    if (!type.is_string()) {
        error = "the component of a template reference is not a type name: " +
                scene_internal::Shorten(value);
        return nullptr;
    }
    Component* c = scene_internal::FindComponentOfType(*target, type.get<std::string>(), index);
    if (!c) {
        error = "template '" + name.get<std::string>() + "' has no component '" +
                type.get<std::string>() + "' on '" + target->name() + "'";
        return nullptr;
    }
    return c;
}

Object* ReadAssetRef(const Json& value, std::string& error) {
    const Json& path = value["asset"];
    if (!path.is_string()) {
        error = "an asset reference names no path: " + scene_internal::Shorten(value);
        return nullptr;
    }
    std::string type;
    if (value.contains("type")) {
        if (!value["type"].is_string()) {
            error = "the type of an asset reference is not text: " + scene_internal::Shorten(value);
            return nullptr;
        }
        type = value["type"].get<std::string>();
    }
    // An empty type makes Load choose the loader by the path's extension.
    return Assets::Load(path.get<std::string>(), type, error);
}

} // namespace

namespace scene_internal {

bool ReadText(const std::filesystem::path& file, std::string& text, std::string& error) {
    std::error_code code;
    // The overload with an error code reports trouble by returning false instead of throwing.
    // Directories are turned away here too.
    if (!std::filesystem::is_regular_file(file, code)) {
        error = file.generic_string() + ": no such file";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    // A file that could not be opened leaves its failure on `in`. An empty file sets the fail bit
    // on `contents` only, so it passes and gives empty text.
    if (!in.good() && !in.eof()) {
        error = file.generic_string() + ": cannot be read";
        return false;
    }
    text = std::move(contents).str();
    return true;
}

Component* FindComponentOfType(const GameObject& obj, std::string_view type, int index) {
    for (Component* c : obj.components()) {
        // The index is decremented only when the type matches, as && skips its right side
        // otherwise. For Light, Collider, Light and index 1, the first Light lowers it to 0, the
        // Collider leaves it alone and the second Light is returned.
        if (c->GetType().name() == type && index-- == 0) {
            return c;
        }
    }
    return nullptr;
}

// The counterpart of FindComponentOfType: counts the components of c's type that stand before it,
// so the second Light of an object gives 1.
int IndexAmongType(const Component& c) {
    int index = 0;
    for (const Component* other : c.gameObject()->components()) {
        if (other == &c) {
            return index;
        }
        if (&other->GetType() == &c.GetType()) {
            ++index;
        }
    }
    return index;
}

std::string Shorten(const Json& value) {
    return JsonExcerpt(value);
}

// Appends to `names` without clearing it, a parent's template before those of its children.
// Duplicates are kept, and entries of the wrong shape are passed over without an error.
void CollectTemplateNames(const Json& entries, std::vector<std::string>& names) {
    if (!entries.is_array()) {
        return;
    }
    for (const Json& entry : entries) {
        if (!entry.is_object()) {
            continue;
        }
        if (entry.contains("template") && entry["template"].is_string()) {
            names.push_back(entry["template"].get<std::string>());
        }
        if (entry.contains("children")) {
            CollectTemplateNames(entry["children"], names);
        }
    }
}

} // namespace scene_internal

std::optional<Json> ParseContentJson(std::string_view text, std::string& error) {
    return ParseJson(text, error);
}

std::filesystem::path ContentFile(std::string_view relative) {
    return std::filesystem::path(Context::Current().options().contentRoot) / relative;
}

std::optional<Json> ReadContentJson(std::string_view relative, std::string& error) {
    const std::filesystem::path file = ContentFile(relative);
    std::string text;
    if (!scene_internal::ReadText(file, text, error)) {
        return std::nullopt;
    }
    std::optional<Json> json = ParseContentJson(text, error);
    if (!json) {
        // The parser knows only the text, so the file is put in front of its message here;
        // ReadText has already named the file in its own.
        error = file.generic_string() + ": " + error;
    }
    return json;
}

bool IsSafeContentName(std::string_view name, std::string& why) {
    if (name.empty()) {
        why = "the name is empty";
        return false;
    }
    if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) {
        why = "backslashes and NUL are not allowed";
        return false;
    }
    const std::filesystem::path path(name);
    // Also true for a path with only a drive on Windows, such as "C:x", which is not absolute in
    // the strict sense but would still replace the content root when joined to it.
    if (path.has_root_path()) {
        why = "absolute paths are not allowed";
        return false;
    }
    // Compares whole path parts, so "a/../b" is refused while "v1..2" is allowed.
    for (const std::filesystem::path& part : path) {
        if (part == "..") {
            why = "\"..\" is not allowed";
            return false;
        }
    }
    return true;
}

Object* ContentRefs::Read(const Json& value, std::string& error) {
    // "template" is tested before "asset", so a value holding both is read as a template
    // reference.
    if (value.is_object() && value.contains("template")) {
        return ReadTemplateRef(value, error);
    }
    if (value.is_object() && value.contains("asset")) {
        return ReadAssetRef(value, error);
    }
    // Ids are numbers within one file and mean nothing here, so such a value gets a message of its
    // own instead of "not a reference".
    if (value.is_object() && value.contains("id")) {
        error = "a reference by id can only point into the same file's objects: " +
                scene_internal::Shorten(value);
        return nullptr;
    }
    error = "not a reference: " + scene_internal::Shorten(value);
    return nullptr;
}

Json ContentRefs::WriteContentRef(const Object& target) {
    if (const GameObject* obj = OwnerObject(target)) {
        std::string name;
        std::string path;
        if (!Templates::NameOf(*obj, name, path)) {
            // An object outside the templates ends here as JSON null; the asset table is not asked
            // about game objects and components.
            return nullptr;
        }
        Json ref = Json{{"template", name}};
        if (!path.empty()) {
            ref["path"] = path;
        }
        if (const auto* c = dynamic_cast<const Component*>(&target)) {
            ref["component"] = c->GetType().name();
            // Index 0 is left out, because ReadTemplateRef assumes 0 when the key is absent.
            if (const int index = scene_internal::IndexAmongType(*c); index > 0) {
                ref["index"] = index;
            }
        }
        return ref;
    }
    std::string path;
    std::string type;
    if (scene_internal::AssetRefOf(target, path, type)) {
        Json ref = Json{{"asset", path}};
        if (!type.empty()) {
            ref["type"] = type;
        }
        return ref;
    }
    return nullptr;
}

Json ContentRefs::Write(const Object* target) {
    // An empty reference is a normal value and is written as null without a warning, unlike a
    // target that has no written form.
    if (!target) {
        return nullptr;
    }
    Json ref = WriteContentRef(*target);
    if (ref.is_null()) {
        LogWarning("A reference to '" + target->name() + "' (" + target->GetType().name() +
                       ") is written as null: it is not a template, an asset or an object of the "
                       "same file",
                   target->name());
    }
    return ref;
}

} // namespace engine
