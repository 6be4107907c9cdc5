#include "core/player_weapon_settings.h"

#include "core/weapon.h"

namespace game {

TESSERA_REFLECT(PlayerWeaponSettings) {
    t.Field("unlockables", &PlayerWeaponSettings::unlockables);
    t.Field("weapons", &PlayerWeaponSettings::weapons);
}

// Stubs: the lookups land with the inventory's implementation.

engine::Ref<engine::GameObject> PlayerWeaponSettings::Item(WeaponID /*id*/) const {
    return {};
}
engine::Ref<engine::GameObject> PlayerWeaponSettings::Item(int /*index*/) const {
    return {};
}
void PlayerWeaponSettings::Sort() {}

} // namespace game
