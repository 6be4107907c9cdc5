#pragma once
// One bought upgrade of a weapon as the shop data lists it: which of the three it is, its price
// and what it adds to the weapon's values.

#include "core/weapon.h"
#include "core/weapon_upgrade_types.h"
#include "engine/core/reflect.h"

namespace game {

struct WeaponUpgrade {
    using ID = WeaponUpgradeID;

    ID id = ID::None;
    int cost = 0;          // price in cubes
    Weapon::Values values; // damage and range add, fireRate shortens the interval, fov replaces

    int Cost() const { return cost; }

    static void Reflect(engine::TypeBuilder<WeaponUpgrade>& t);
};

} // namespace game
