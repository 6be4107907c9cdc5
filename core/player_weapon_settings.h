#pragma once
// The settings asset that lists every weapon template the player can hold, and the weapons the
// shop can unlock in shop order.

#include <string_view>
#include <vector>

#include "core/settings_assets.h"
#include "core/weapon_id.h"
#include "engine/core/core.h"

namespace game {

class PlayerWeaponSettings : public SettingsAsset {
    TESSERA_TYPE(PlayerWeaponSettings, SettingsAsset)
public:
    std::vector<WeaponID> unlockables; // the shop's unlockable weapons, in shop order
    // Every weapon the player can hold: template objects, each carrying a Weapon.
    std::vector<engine::Ref<engine::GameObject>> weapons;

    const std::vector<WeaponID>& Unlockables() const { return unlockables; }
    const std::vector<engine::Ref<engine::GameObject>>& Weapons() const { return weapons; }

    // The first template whose Weapon has this id (linear search); empty Ref when none.
    engine::Ref<engine::GameObject> Item(WeaponID id) const;
    // weapons[index]; empty Ref (and a log line) for an index outside the array.
    engine::Ref<engine::GameObject> Item(int index) const;
    // Rebuilds weapons, same length, so that entry i is the first template whose id is i (empty
    // when no template has that id): afterwards the array can be indexed by id.
    void Sort();

    // The asset stored as the resource `resourceName` (content/resources), or an empty one when
    // there is none. Unlike ScriptableObjectModifier::GetResourceInstance it reads references, so
    // `weapons` may list templates as {"template": "Name"}. Scenes refer to the same asset as
    // {"asset": "PlayerWeaponSettings", "type": "PlayerWeaponSettings"}. Owned by the context.
    static PlayerWeaponSettings* Load(std::string_view resourceName = "PlayerWeaponSettings");
};

} // namespace game
