#pragma once
// The shop record of one weapon: its price, its template and its upgrades in shop order, and the
// weapon's effective values with the enabled upgrades applied.

#include <vector>

#include "core/settings_assets.h"
#include "core/weapon.h"
#include "core/weapon_id.h"
#include "economy/weapon_upgrade.h"
#include "engine/core/core.h"

namespace game {

class WeaponAttachmentManager;

class WeaponStats : public SettingsAsset {
    TESSERA_TYPE(WeaponStats, SettingsAsset)
public:
    WeaponID _id = WeaponID::Unarmed;
    int cost = 0; // price of the weapon in cubes
    engine::Ref<Weapon> _weapon;
    std::vector<WeaponUpgrade> upgrade; // shop order

    WeaponID id() const { return _id; }
    int WeaponCost() const { return cost; }
    const engine::Ref<Weapon>& weapon() const { return _weapon; }
    const std::vector<WeaponUpgrade>& Upgrade() const { return upgrade; }

    // The first upgrade with that id, or nullptr.
    const WeaponUpgrade* GetUpgrade(WeaponUpgrade::ID upgradeID) const;
    // values with every upgrade whose attachment is unlocked and on applied, in array order:
    // damage and range add, fireRate is subtracted, a scope's fov replaces. Without a manager
    // nothing is enabled and the values come back unchanged.
    Weapon::Values GetValues(const Weapon::Values& values,
                             const WeaponAttachmentManager* attachManager) const;
};

} // namespace game
