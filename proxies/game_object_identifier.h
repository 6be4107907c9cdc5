#pragma once
// Recognises an object's layout generation from its ordered component type names. The letter C
// and the number of a layout name the content generation of the object's template.

#include <span>
#include <string>
#include <vector>

#include "engine/core/core.h"

namespace game {

class GameObjectProxy;

TESSERA_ENUM(RecognizedType, int, Unrecognized, C10Enemy, C18Enemy, C16Enemy, C10WeaponPickup,
             C17WeaponPickup, C18WeaponPickup, C10AmmoPickup, C17AmmoPickup, C20AmmoPickup,
             C10HealthPickup, C20HealthPickup, C10AmmoPickupStyle2, C17AmmoPickupStyle2,
             C10ExplosiveBarrel, C16ExplosiveBarrelType2, C18SpiderBot, C18_1SpiderBot,
             C16SpiderBot, C18aSpiderBot, C16_3SpiderBot, C10SpiderBot, C10Ragdoll,
             C10Pickup_Shotgun)

class GameObjectIdentifier {
public:
    // One list of component type names per layout, indexed by its RecognizedType value; every
    // row but Unrecognized's starts with "Transform". Row 13 repeats row 9, so 9 wins; row 23
    // spells "RigidBody", which no type name gives, so only a record spelled so matches it.
    static const std::vector<std::vector<std::string>>& RecognizedTypes();

    // The first layout whose row equals the names exactly, in order; Unrecognized when none.
    // Logs the chain it was given.
    RecognizedType Identify(std::span<const std::string> componentNames) const;
    RecognizedType Identify(const engine::GameObject& gameObject) const;
    RecognizedType Identify(const GameObjectProxy& proxy) const;
};

} // namespace game
