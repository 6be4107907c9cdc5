/*
 * Registers the upgrade's fields by name so that shop data can fill them.
 */
#include "economy/weapon_upgrade.h"

namespace game {

void WeaponUpgrade::Reflect(engine::TypeBuilder<WeaponUpgrade>& t) {
    t.Field("id", &WeaponUpgrade::id);
    t.Field("cost", &WeaponUpgrade::cost);
    t.Field("values", &WeaponUpgrade::values);
}

} // namespace game
