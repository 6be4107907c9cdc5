#pragma once
// The two enumerations that name a weapon's bought upgrades and their attachments. They live
// here, below the shop, because the save data builds its attachment keys from their names.
//
// The upgrade record itself (WeaponUpgrade, with its cost and values) is declared with the
// weapon upgrade model; it carries `using ID = WeaponUpgradeID;` so that code written against
// that model reads `WeaponUpgrade::ID::Upgrade2`.

#include "engine/core/reflect.h"

namespace game {

// Which of a weapon's three upgrades; None is never stored. Names are preference keys.
TESSERA_ENUM(WeaponUpgradeID, int, None = 0, Upgrade1 = 1, Upgrade2 = 2, Upgrade3 = 3)

// The kind of attachment an upgrade shows on the weapon. Names are preference keys.
TESSERA_ENUM(WeaponAttachType, int, None = 0, Clip = 1, Scope = 2, Muzzle = 3, Other = 4)

} // namespace game
