#include "core/weapon_type.h"

// WeaponType is a header-only enumeration; this unit keeps the header compiled on its own.
