#pragma once
// Small helpers of the content tools: type names as the records write them, an object's
// component names, its primary renderer and material, and text and dictionary utilities.

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/format.h"
#include "engine/core/core.h"

namespace engine {
class Material;
class Renderer;
} // namespace engine

namespace game {

class EnemyExporterExtensionMethods {
public:
    // The engine's namespace prefix, which the records leave out of engine type names.
    static constexpr std::string_view kEngineNamespacePrefix = "engine.";

    // The component's qualified type name without the engine's prefix: "Transform",
    // "BoxCollider", "AI.NavMeshAgent" for the engine's, the class name ("Enemy") for the
    // game's; "" for nothing.
    static std::string TypeName(const engine::Component* component);
    // TypeName of every component of the object, in component order (the transform first).
    static std::vector<std::string> GetComponentNames(const engine::GameObject& gameObject);

    // The first skinned mesh renderer in the object or its children, else the first mesh
    // renderer there, else the first renderer of any kind there; nullptr without one.
    static engine::Renderer* FindPrimaryRenderer(const engine::GameObject& gameObject);
    // The primary renderer's shared material; nullptr without a renderer.
    static engine::Material* FindPrimaryMaterial(const engine::GameObject& gameObject);
    // Sets the primary renderer's shared material when both exist.
    static void SetPrimaryMaterial(const engine::GameObject& gameObject,
                                   engine::Material* material);

    // The text with every white-space character taken out.
    static std::string RemoveWhitespace(std::string_view text);
    static bool EqualsAfterRemovingWhitespace(std::string_view a, std::string_view b);

    // "{key} => {value}; " per entry, in the dictionary's order.
    template <class Dictionary>
    static std::string KeyValueString(const Dictionary& dictionary) {
        std::string text;
        for (const auto& [key, value] : dictionary) {
            text += engine::StringFormat("{0} => {1}; ", key, value);
        }
        return text;
    }
    // False when either is absent or their counts differ; else true when every entry of the
    // first has an equal value under the same key in the second.
    template <class Dictionary>
    static bool ContentEquals(const Dictionary* a, const Dictionary* b) {
        if (!a || !b || a->size() != b->size()) {
            return false;
        }
        for (const auto& [key, value] : *a) {
            const auto other = b->find(key);
            if (other == b->end() || !(other->second == value)) {
                return false;
            }
        }
        return true;
    }
};

} // namespace game
