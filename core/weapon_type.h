#pragma once
// The weapon classes. The class picks the camera's reload animation; nothing else reads it.

#include "engine/core/reflect.h"

namespace game {

TESSERA_ENUM(WeaponType, int, None, Bullpup, AssaultRifle, BattleRifles, MultipleBarrel, Pistols,
             Revolvers, SubmachineGuns, Carbines, Shotguns, SniperRifles, MachineGuns,
             RecoillessRifles, GrenadeLaunchers, BlowForward)

} // namespace game
