/*
 * Registers the components' fields and recomputes the shown text from the chosen objects whenever
 * OnValidate runs. Results go back into registered fields, so a tool reads them where it set the
 * inputs.
 */
#include "proxies/view_components.h"

#include "proxies/extension_methods.h"
#include "proxies/game_object_proxy.h"
#include "proxies/proxy_json.h"

namespace game {

TESSERA_REFLECT(ShowIdentityOfGameObject) {
    t.Field("target", &ShowIdentityOfGameObject::target);
    t.Field("type", &ShowIdentityOfGameObject::type);
    t.Field("components", &ShowIdentityOfGameObject::components);
    t.Operation("OnValidate", &ShowIdentityOfGameObject::OnValidate);
}

TESSERA_REFLECT(ShowEnemyHordeAsJson) {
    t.Field("enemies", &ShowEnemyHordeAsJson::enemies);
    t.Field("refresh", &ShowEnemyHordeAsJson::refresh);
    t.Field("result", &ShowEnemyHordeAsJson::result);
    t.Operation("OnValidate", &ShowEnemyHordeAsJson::OnValidate);
}

TESSERA_REFLECT(ShowAssetReferenceAsJson) {
    t.Field("source", &ShowAssetReferenceAsJson::source);
    t.Field("jsonText", &ShowAssetReferenceAsJson::jsonText);
    t.Operation("OnValidate", &ShowAssetReferenceAsJson::OnValidate);
}

TESSERA_REFLECT(ShowGameObjectAsJson) {
    t.Field("target", &ShowGameObjectAsJson::target);
    t.Field("result", &ShowGameObjectAsJson::result);
}

void ShowIdentityOfGameObject::OnValidate() {
    // Without a target the previous type and components stay as they were.
    if (!target) {
        return;
    }
    const std::vector<std::string> names =
        EnemyExporterExtensionMethods::GetComponentNames(*target);
    // The loop appends, so without this a second call would list the names twice.
    components.clear();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The break goes before each name but the first, so two names give one break and none
        // trails.
        components += (i == 0 ? "" : "\n") + names[i];
    }
    type = GameObjectIdentifier().Identify(names);
}

void ShowEnemyHordeAsJson::OnValidate() {
    // The value of refresh is not checked: any call captures the enemies anew.
    refresh = false;
    std::vector<engine::GameObject*> objects;
    for (const engine::Ref<engine::GameObject>& enemy : enemies) {
        // Empty slots are skipped, since the group is built from plain pointers.
        if (enemy) {
            objects.push_back(enemy.get());
        }
    }
    result = ToJsonText(GameObjectProxyGroup(objects));
}

void ShowAssetReferenceAsJson::OnValidate() {
    jsonText = ":-(";
}

} // namespace game
