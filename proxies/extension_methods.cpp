/*
 * Helpers that name an object's components, pick the renderer and material that stand for the
 * object, and compare text without regard to spacing. The material methods both go through
 * FindPrimaryRenderer and so agree on the renderer.
 */
#include "proxies/extension_methods.h"

#include <cctype>

#include "engine/render/renderer.h"

namespace game {

// Strips just the engine prefix, so a nested part stays, as in "AI.NavMeshAgent"; null gives an
// empty name.
std::string EnemyExporterExtensionMethods::TypeName(const engine::Component* component) {
    if (!component) {
        return {};
    }
    const std::string& name = component->GetType().qualifiedName();
    return name.starts_with(kEngineNamespacePrefix) ? name.substr(kEngineNamespacePrefix.size())
                                                    : name;
}

std::vector<std::string>
EnemyExporterExtensionMethods::GetComponentNames(const engine::GameObject& gameObject) {
    std::vector<std::string> names;
    // A null entry adds an empty name, keeping names and components at matching indices.
    for (const engine::Component* component : gameObject.components()) {
        names.push_back(TypeName(component));
    }
    return names;
}

engine::Renderer*
EnemyExporterExtensionMethods::FindPrimaryRenderer(const engine::GameObject& gameObject) {
    // Order decides: a skinned renderer wins over a plain mesh renderer, and other kinds come
    // last.
    if (auto* skinned = gameObject.GetComponentInChildren<engine::SkinnedMeshRenderer>()) {
        return skinned;
    }
    if (auto* mesh = gameObject.GetComponentInChildren<engine::MeshRenderer>()) {
        return mesh;
    }
    return gameObject.GetComponentInChildren<engine::Renderer>();
}

engine::Material*
EnemyExporterExtensionMethods::FindPrimaryMaterial(const engine::GameObject& gameObject) {
    const engine::Renderer* renderer = FindPrimaryRenderer(gameObject);
    return renderer ? renderer->sharedMaterial() : nullptr;
}

void EnemyExporterExtensionMethods::SetPrimaryMaterial(const engine::GameObject& gameObject,
                                                       engine::Material* material) {
    engine::Renderer* renderer = FindPrimaryRenderer(gameObject);
    // A null material is ignored, not used to clear the current one.
    if (renderer && material) {
        renderer->SetSharedMaterial(material);
    }
}

std::string EnemyExporterExtensionMethods::RemoveWhitespace(std::string_view text) {
    std::string kept;
    for (const char c : text) {
        // The cast matters because isspace is undefined for negative char values.
        if (!std::isspace(static_cast<unsigned char>(c))) {
            kept += c;
        }
    }
    return kept;
}

bool EnemyExporterExtensionMethods::EqualsAfterRemovingWhitespace(std::string_view a,
                                                                  std::string_view b) {
    // "Metal (1)" equals "Metal(1)", but case still counts.
    return RemoveWhitespace(a) == RemoveWhitespace(b);
}

} // namespace game
