/*
 * Finds weapon templates in a settings asset and fills that asset from a content resource. The
 * loader registered here sends scene references through Load, the function other code can call
 * directly, so both ways fill the asset alike. A lookup by id scans the list and passes over empty
 * entries, while a lookup by index goes straight to a position; Sort uses the id lookup to line
 * positions up with ids.
 */
#include "core/player_weapon_settings.h"

#include <string>

#include "core/weapon.h"
#include "engine/base/log.h"
#include "engine/data/services.h"
#include "engine/scene/assets.h"
#include "engine/scene/content.h"

namespace game {

TESSERA_REFLECT(PlayerWeaponSettings) {
    t.Field("unlockables", &PlayerWeaponSettings::unlockables);
    t.Field("weapons", &PlayerWeaponSettings::weapons);
}

namespace {

// The Weapon a template carries; nullptr for an empty entry or a template without one.
const Weapon* WeaponOf(const engine::Ref<engine::GameObject>& entry) {
    return entry ? entry->GetComponent<Weapon>() : nullptr;
}

// Scene files name the asset by its resource; the file path the engine passes is not used.
engine::Object* LoadAsAsset(const std::string& path, const std::filesystem::path& /*file*/) {
    return PlayerWeaponSettings::Load(path);
}
const engine::AssetLoaderRegistration kSettingsLoader("PlayerWeaponSettings", &LoadAsAsset);

} // namespace

engine::Ref<engine::GameObject> PlayerWeaponSettings::Item(WeaponID id) const {
    for (const engine::Ref<engine::GameObject>& entry : weapons) {
        const Weapon* weapon = WeaponOf(entry);
        if (weapon && weapon->id == id) {
            return entry;
        }
    }
    return {};
}

engine::Ref<engine::GameObject> PlayerWeaponSettings::Item(int index) const {
    if (index < 0 || index >= static_cast<int>(weapons.size())) {
        engine::LogWarning("PlayerWeaponSettings: no weapon template at index " +
                           std::to_string(index) + " of " + std::to_string(weapons.size()));
        return {};
    }
    return weapons[static_cast<std::size_t>(index)];
}

void PlayerWeaponSettings::Sort() {
    // Item searches weapons, so the new order is built in a second vector and moved in at the end.
    // The length stays fixed: templates with ids 2, 0 and 7 become id 0, an empty entry and id 2,
    // and id 7 has no place.
    std::vector<engine::Ref<engine::GameObject>> byId(weapons.size());
    for (std::size_t i = 0; i < byId.size(); ++i) {
        byId[i] = Item(static_cast<WeaponID>(static_cast<int>(i)));
    }
    weapons = std::move(byId);
}

PlayerWeaponSettings* PlayerWeaponSettings::Load(std::string_view resourceName) {
    auto* asset = engine::Context::Current().CreateAsset<PlayerWeaponSettings>();
    asset->SetName(std::string(resourceName));
    if (!engine::ContentResources().Exists(resourceName)) {
        engine::LogWarning("PlayerWeaponSettings: no resource " + std::string(resourceName) +
                           "; the player has no weapon templates");
        return asset;
    }
    ScriptableObjectModifier::FillWithReferences(*asset, resourceName);
    return asset;
}

} // namespace game
