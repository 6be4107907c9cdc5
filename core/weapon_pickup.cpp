#include "core/weapon_pickup.h"

#include "core/player_weapons.h"
#include "core/weapon.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"

namespace game {

TESSERA_REFLECT(WeaponPickupBase) {
    t.Field("playerGameObject", &WeaponPickupBase::playerGameObject);
    t.Field("playerWeapons", &WeaponPickupBase::playerWeapons);
    t.Field("removeOnUse", &WeaponPickupBase::removeOnUse);
    t.Field("weaponID", &WeaponPickupBase::weaponID);
    t.Field("weaponNumber", &WeaponPickupBase::weaponNumber);
    t.Field("pickupSound", &WeaponPickupBase::pickupSound);
    t.Field("fullSound", &WeaponPickupBase::fullSound);
    t.Field("weaponPickupReticle", &WeaponPickupBase::weaponPickupReticle);
    t.Operation("PickUpItem", &WeaponPickupBase::PickUpItem);
    t.Operation("RemovePickup", &WeaponPickupBase::RemovePickup);
    t.Operation("SetID", &WeaponPickupBase::SetID);
}
TESSERA_REFLECT(WeaponPickup) {}
TESSERA_REFLECT(WeaponPickupC17) {}

// --- stubs: the behaviour is written against these declarations ---

void WeaponPickupBase::GiveAmmo(Weapon& /*weapon*/) {}
void WeaponPickupBase::Unlock(Weapon& /*weapon*/) {}
engine::Ref<Weapon> WeaponPickupBase::SpawnWeapon() {
    return {};
}
void WeaponPickupBase::Drop(Weapon* /*weapon*/, Weapon* /*activeWeapon*/) {}
void WeaponPickupBase::RemovePickup() {}
void WeaponPickupBase::SetID() {}
void WeaponPickupBase::Start() {}
void WeaponPickupBase::OnTriggerEnter(engine::Collider& /*other*/) {}
void WeaponPickupBase::OnCollisionEnter(const engine::Collision& /*collision*/) {}
bool WeaponPickupBase::TouchCollects() const {
    return true;
}
void WeaponPickupBase::OnTouch(const engine::Transform* /*touched*/) {}

void WeaponPickup::PickUpItem() {}
bool WeaponPickup::TouchCollects() const {
    return false;
}

void WeaponPickupC17::PickUpItem() {}

} // namespace game
