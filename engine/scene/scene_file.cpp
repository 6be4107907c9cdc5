/*
 * Reads scene files into settings and objects, builds and activates the objects, and writes a live
 * scene back to JSON. Loading goes from ReadSceneFile through ParseSceneFile to a SceneFile, whose
 * objects BuildSceneObjects turns into trees; ActivateScene is a separate step over the scene's
 * roots. Writing is done by SceneWriter, which first gives each object an id unique in the file
 * and only then writes the references, so that a root can point to one that comes later.
 */
#include "engine/scene/scene_file.h"

#include <unordered_map>

#include "engine/base/log.h"
#include "engine/core/context.h"
#include "engine/core/serialize.h"
#include "engine/scene/content.h"
#include "engine/scene/scene_local.h"
#include "engine/scene/templates.h"

namespace engine {

namespace {

// ---------------------------------------------------------------------------------------------
// Writing. WriteTree numbers each tree from 1 and sends references that leave the tree to its
// outside writer, but a scene file is one id space over all its roots, so that roots can refer
// to each other. The trees are written for their structure, their ids are then moved apart,
// and the fields are written again with every reference marked, so that no field value is
// mistaken for a reference.

constexpr const char* kMarker = "$ref";

// Used in the first pass, which is wanted for structure and ids. Component fields are written
// again later, so a warning about a reference here would be premature.
class SilentRefs : public RefWriter {
public:
    Json Write(const Object*) override { return nullptr; }
};

// Writes each reference as {"$ref": n}, n indexing `targets`.
class MarkingRefs : public RefWriter {
public:
    Json Write(const Object* target) override {
        targets.push_back(target);
        // The target was just added, so its index is the size less one: the first reference
        // becomes 0. The index is unsigned, which Resolve checks for.
        return Json{{kMarker, targets.size() - 1}};
    }
    std::vector<const Object*> targets;
};

class SceneWriter {
public:
    explicit SceneWriter(const Scene& scene) : scene_(scene) {}

    // Works in three passes over the same roots in the same order. Every tree must be renumbered
    // before the first is rewritten, because RefTo finds objects of this scene only through ids_.
    // The scene must not change in between, as trees and roots are matched by position.
    Json Write() {
        SilentRefs silent;
        std::vector<Json> trees;
        for (const GameObject* root : scene_.GetRootGameObjects()) {
            trees.push_back(WriteTree(*root, silent));
        }
        int last = 0;
        for (std::size_t i = 0; i < trees.size(); ++i) {
            // Held fixed for the whole tree while `last` grows. If the first tree uses ids 1 to 3,
            // the second starts with offset 3, and its ids 1 and 2 become 4 and 5.
            const int offset = last;
            Renumber(trees[i], *scene_.GetRootGameObjects()[i], offset, last);
        }
        Json objects = Json::array();
        for (std::size_t i = 0; i < trees.size(); ++i) {
            Rewrite(trees[i], *scene_.GetRootGameObjects()[i]);
            objects.push_back(std::move(trees[i]));
        }
        return objects;
    }

private:
    // Changes the id in the JSON and records it for the live object in one step, so the two cannot
    // differ.
    void Number(Json& id, const Object& obj, int offset, int& last) {
        const int moved = id.get<int>() + offset;
        id = moved;
        ids_[&obj] = moved;
        last = std::max(last, moved);
    }

    // The written tree has the live tree's shape: components but the Transform in order, then
    // the children in order.
    void Renumber(Json& entry, const GameObject& obj, int offset, int& last) {
        Number(entry["id"], obj, offset, last);
        Number(entry["transform"]["id"], *obj.transform(), offset, last);
        std::size_t next = 0;
        for (const Component* c : obj.components()) {
            // The Transform has an entry of its own, so `next` advances only for the other
            // components and stays in step with the written list.
            if (c != obj.transform()) {
                Number(entry["components"][next++]["id"], *c, offset, last);
            }
        }
        const Transform* t = obj.transform();
        for (int i = 0; i < t->childCount(); ++i) {
            Renumber(entry["children"][static_cast<std::size_t>(i)], *t->GetChild(i)->gameObject(),
                     offset, last);
        }
    }

    // Replaces the component fields of the first pass, whose references were all null. The walk
    // must match Renumber's, since `next` and the child index pair JSON with live objects.
    void Rewrite(Json& entry, const GameObject& obj) {
        std::size_t next = 0;
        for (const Component* c : obj.components()) {
            if (c == obj.transform()) {
                continue;
            }
            MarkingRefs marks;
            Json fields = WriteFields(*c, marks);
            Resolve(fields, marks, obj);
            entry["components"][next++]["fields"] = std::move(fields);
        }
        const Transform* t = obj.transform();
        for (int i = 0; i < t->childCount(); ++i) {
            Rewrite(entry["children"][static_cast<std::size_t>(i)], *t->GetChild(i)->gameObject());
        }
    }

    // Replaces markers at any depth of lists and objects. `holder` is passed along only to name
    // the object in a warning.
    void Resolve(Json& value, const MarkingRefs& marks, const GameObject& holder) {
        if (value.is_array()) {
            for (Json& item : value) {
                Resolve(item, marks, holder);
            }
            return;
        }
        if (!value.is_object()) {
            return;
        }
        if (value.size() == 1 && value.contains(kMarker) && value[kMarker].is_number_unsigned()) {
            const std::size_t index = value[kMarker].get<std::size_t>();
            value = index < marks.targets.size() ? RefTo(*marks.targets[index], holder) : Json();
            // Stops here, so the reference just put in is not itself searched for markers.
            return;
        }
        for (Json& item : value) {
            Resolve(item, marks, holder);
        }
    }

    Json RefTo(const Object& target, const GameObject& holder) {
        // Objects of this scene come first and are written by id; only what lies outside is tried
        // as a template or an asset.
        if (auto it = ids_.find(&target); it != ids_.end()) {
            return Json{{"id", it->second}};
        }
        Json ref = ContentRefs::WriteContentRef(target);
        if (ref.is_null()) {
            LogWarning("Scene '" + scene_.name() + "': object '" + holder.name() +
                           "': a reference to '" + target.name() + "' (" + target.GetType().name() +
                           ") is written as null: it is not in this scene, a template or an asset",
                       holder.name());
        }
        return ref;
    }

    const Scene& scene_;
    std::unordered_map<const Object*, int> ids_;
};

} // namespace

std::optional<SceneFile> ParseSceneFile(std::string_view text, const std::string& source) {
    std::string error;
    std::optional<Json> json = ParseContentJson(text, error);
    if (!json) {
        LogError(source + ": " + error);
        return std::nullopt;
    }
    if (!json->is_object()) {
        LogError(source + ": a scene file holds a JSON object, not " +
                 std::string(json->type_name()));
        return std::nullopt;
    }
    SceneFile file;
    for (auto& [key, value] : json->items()) {
        // Keys other than "objects" are kept as they are, even unknown ones, so that
        // WriteSceneFile can put them back. Values can be moved out because the parsed JSON is
        // local.
        if (key != "objects") {
            file.settings[key] = std::move(value);
        } else if (value.is_array()) {
            file.objects = std::move(value);
        } else {
            LogWarning(source + ": objects is not a list; the scene has no objects");
        }
    }
    if (file.settings.contains("name")) {
        // A name that is not text costs only a warning: file.name stays at its default and the
        // scene still loads.
        if (file.settings["name"].is_string()) {
            file.name = file.settings["name"].get<std::string>();
        } else {
            LogWarning(source + ": name is not text");
        }
    }
    return file;
}

std::optional<SceneFile> ReadSceneFile(std::string_view name, std::string* source) {
    std::string why;
    // Checked before the name is joined into a path: "level1" becomes "scenes/level1.json", while
    // "../level1" is refused. After a refusal `source` is left untouched; after a failed read it
    // already holds the path.
    if (!IsSafeContentName(name, why)) {
        LogError("Refused scene name '" + std::string(name) + "': " + why);
        return std::nullopt;
    }
    const std::filesystem::path file = ContentFile("scenes/" + std::string(name) + ".json");
    const std::string shown = file.generic_string();
    if (source) {
        *source = shown;
    }
    std::string text;
    if (!scene_internal::ReadText(file, text, why)) {
        LogError(why);
        return std::nullopt;
    }
    return ParseSceneFile(text, shown);
}

std::vector<GameObject*> BuildSceneObjects(const Json& objects, Scene& scene,
                                           const std::string& source) {
    Context& context = Context::Current();
    ContentRefs refs;
    TreeReadOptions options;
    options.source = source;
    options.scene = &scene;
    // Entries that stand for templates are handed to Templates::Instantiate. Capturing `source` by
    // reference is enough, since `options` does not outlive this call.
    options.instantiate = [&source](const Json& entry, Scene* into, Transform* parent) {
        return Templates::Instantiate(entry, into, parent, source);
    };
    // Covers the whole read, including template instances made through the callback, and must be
    // matched by the EndConstruction below.
    context.BeginConstruction();
    std::vector<GameObject*> roots = ReadTrees(objects, refs, options);
    context.EndConstruction();
    return roots;
}

void ActivateScene(Scene& scene) {
    const std::vector<GameObject*>& roots = scene.GetRootGameObjects();
    // Awake may add roots (Instantiate) or move them away (DontDestroyOnLoad).
    const std::vector<Ref<GameObject>> order(roots.begin(), roots.end());
    Context& context = Context::Current();
    for (const Ref<GameObject>& root : order) {
        // A root destroyed while an earlier one was activated gives null and is skipped. Roots
        // added meanwhile are not in the copy, so this loop does not activate them.
        if (GameObject* obj = root.get()) {
            context.ActivateTree(*obj);
        }
    }
}

Json WriteSceneFile(const Scene& scene, const Json& settings) {
    // The settings go in first, so the scene's current name and objects replace any older values
    // under those keys. Settings that are not an object count as empty.
    Json file = settings.is_object() ? settings : Json::object();
    file["name"] = scene.name();
    file["objects"] = SceneWriter(scene).Write();
    return file;
}

} // namespace engine
