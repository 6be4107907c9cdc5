#include "core/ammo_pickup.h"

#include "core/player_weapons.h"
#include "core/weapon.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"

namespace game {

TESSERA_REFLECT(AmmoPickupBase) {
    t.Field("playerGameObject", &AmmoPickupBase::playerGameObject);
    t.Field("playerWeapons", &AmmoPickupBase::playerWeapons);
    t.Field("weaponID", &AmmoPickupBase::weaponID);
    t.Field("weaponNumber", &AmmoPickupBase::weaponNumber);
    t.Field("removeOnUse", &AmmoPickupBase::removeOnUse);
    t.Field("pickupSound", &AmmoPickupBase::pickupSound);
    t.Field("fullSound", &AmmoPickupBase::fullSound);
    t.Field("ammoPickupReticle", &AmmoPickupBase::ammoPickupReticle);
    t.Field("ammoToAdd", &AmmoPickupBase::ammoToAdd);
    t.Operation("PickUpItem", &AmmoPickupBase::PickUpItem);
    t.Operation("SaveAmmoForLater", &AmmoPickupBase::SaveAmmoForLater);
    t.Operation("PickAndDestroy", &AmmoPickupBase::PickAndDestroy);
}
TESSERA_REFLECT(AmmoPickup) {}
TESSERA_REFLECT(AmmoPickupC17) {
    t.Field("fullText", &AmmoPickupC17::fullText);
    t.Field("time", &AmmoPickupC17::time);
}

// --- stubs: the behaviour is written against these declarations ---

void AmmoPickupBase::PickUpItem() {}
void AmmoPickupBase::SaveAmmoForLater() {}
void AmmoPickupBase::PickAndDestroy() {}
void AmmoPickupBase::Start() {}
void AmmoPickupBase::OnTriggerEnter(engine::Collider& /*other*/) {}
void AmmoPickupBase::OnCollisionEnter(const engine::Collision& /*collision*/) {}

void AmmoPickupC17::OnWeaponFull() {}

engine::Routine AmmoPickupC17::ShowFullNotice() {
    co_return;
}

} // namespace game
