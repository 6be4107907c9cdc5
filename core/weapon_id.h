#pragma once
// The identity of every weapon the player can hold. The value names are preference keys
// (banked ammunition, unlock flags, attachment switches): renaming one loses stored progress.

#include "engine/core/reflect.h"

namespace game {

// Stored as a 32-bit integer; the numbers are fixed, new weapons go at the end.
TESSERA_ENUM(WeaponID, int, Unarmed, Machete, M1911, Shotgun, MP5, AK47, M4, Sniper, Sword, Bow,
             WandFire, WandIce, WandLightning, WandEarth, WandArcane, WandShadow, WandWind,
             WandWater, WandLight, WandLife, Saber, TommyGun, SwatRifle, Crossbow, Glock,
             LaserCannon, ArmySniper, FireBow, IceBow, PlasmaBow, AUG, SCAR, HuntingRifle,
             Barrett50, RedSword, BlueSword, GreenSaber, EMGun, PulseRifle, RayPistol, PlasmaGun,
             FusionGun, RayBlaster, ProtonRifle, RailGun, DualBlade, LugerPistol, RepeatingCrossbow,
             Musket, Katana, SimpleCrossbow, Handgun9mm, AK_47, M15, MiniUzi, HeavyShotgun,
             GrenadeLauncher)

} // namespace game
