#include "core/health_pickup.h"

#include "core/fps_player.h"
#include "core/fps_rigid_body_walker.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"

namespace game {

TESSERA_REFLECT(HealthPickup) {
    t.Field("player", &HealthPickup::player);
    t.Field("myTransform", &HealthPickup::myTransform);
    t.Field("healthToAdd", &HealthPickup::healthToAdd);
    t.Field("removeOnUse", &HealthPickup::removeOnUse);
    t.Field("pickupSound", &HealthPickup::pickupSound);
    t.Field("fullSound", &HealthPickup::fullSound);
    t.Field("healthPickupReticle", &HealthPickup::healthPickupReticle);
    t.Field("time", &HealthPickup::time);
    t.Field("fullText", &HealthPickup::fullText);
    t.Operation("PickUpItem", &HealthPickup::PickUpItem);
}

TESSERA_REFLECT(Pickup_Armor) {
    t.Field("player", &Pickup_Armor::player);
    t.Field("playerWalker", &Pickup_Armor::playerWalker);
    t.Field("myTransform", &Pickup_Armor::myTransform);
    t.Field("footS", &Pickup_Armor::footS);
    t.Field("suitUpgradeCanvas", &Pickup_Armor::suitUpgradeCanvas);
    t.Field("helmet", &Pickup_Armor::helmet);
    t.Field("exoSuitTexture", &Pickup_Armor::exoSuitTexture);
    t.Field("playerMat", &Pickup_Armor::playerMat);
    t.Field("newWalkSpeed", &Pickup_Armor::newWalkSpeed);
    t.Field("newSpeed", &Pickup_Armor::newSpeed);
    t.Field("newJumpSpeed", &Pickup_Armor::newJumpSpeed);
    t.Field("newHeight", &Pickup_Armor::newHeight);
    t.Field("healthToAdd", &Pickup_Armor::healthToAdd);
    t.Field("armorToAdd", &Pickup_Armor::armorToAdd);
    t.Field("removeOnUse", &Pickup_Armor::removeOnUse);
    t.Field("pickupSound", &Pickup_Armor::pickupSound);
    t.Field("fullSound", &Pickup_Armor::fullSound);
    t.Field("healthPickupReticle", &Pickup_Armor::healthPickupReticle);
    t.Field("armorPickupReticle", &Pickup_Armor::armorPickupReticle);
    t.Operation("PickUpItem", &Pickup_Armor::PickUpItem);
}

TESSERA_REFLECT(FoodPickup) {
    t.Field("removeHunger", &FoodPickup::removeHunger);
    t.Field("restoreHealth", &FoodPickup::restoreHealth);
    t.Field("myTransform", &FoodPickup::myTransform);
    t.Field("removeOnUse", &FoodPickup::removeOnUse);
    t.Field("pickupSound", &FoodPickup::pickupSound);
    t.Field("fullSound", &FoodPickup::fullSound);
    t.Field("hungerToRemove", &FoodPickup::hungerToRemove);
    t.Field("healthToRestore", &FoodPickup::healthToRestore);
    t.Field("player", &FoodPickup::player);
    t.Operation("PickUpItem", &FoodPickup::PickUpItem);
}

TESSERA_REFLECT(DrinkPickup) {
    t.Field("removeThirst", &DrinkPickup::removeThirst);
    t.Field("restoreHealth", &DrinkPickup::restoreHealth);
    t.Field("myTransform", &DrinkPickup::myTransform);
    t.Field("removeOnUse", &DrinkPickup::removeOnUse);
    t.Field("pickupSound", &DrinkPickup::pickupSound);
    t.Field("fullSound", &DrinkPickup::fullSound);
    t.Field("thirstToRemove", &DrinkPickup::thirstToRemove);
    t.Field("healthToRestore", &DrinkPickup::healthToRestore);
    t.Field("player", &DrinkPickup::player);
    t.Operation("PickUpItem", &DrinkPickup::PickUpItem);
}

TESSERA_REFLECT(HealZone) {
    t.Field("heal", &HealZone::heal);
    t.Field("delay", &HealZone::delay);
    t.Field("hasALimit", &HealZone::hasALimit);
    t.Field("limit", &HealZone::limit);
    t.Field("removeAfterUse", &HealZone::removeAfterUse);
    t.Field("healTime", &HealZone::healTime);
    t.Field("player", &HealZone::player);
    t.Field("hitPointsAtStart", &HealZone::hitPointsAtStart);
    t.Field("hasEntered", &HealZone::hasEntered);
    t.Field("limitReached", &HealZone::limitReached);
}

// --- stubs: the behaviour is written against these declarations ---

void HealthPickup::PickUpItem() {}
void HealthPickup::Start() {}
void HealthPickup::OnCollisionEnter(const engine::Collision& /*collision*/) {}
engine::Routine HealthPickup::ShowFullNotice() {
    co_return;
}

void Pickup_Armor::PickUpItem() {}
void Pickup_Armor::Start() {}
void Pickup_Armor::OnCollisionEnter(const engine::Collision& /*collision*/) {}

void FoodPickup::PickUpItem() {}
void FoodPickup::Start() {}

void DrinkPickup::PickUpItem() {}
void DrinkPickup::Start() {}

void HealZone::Start() {}
void HealZone::OnTriggerStay(engine::Collider& /*other*/) {}

} // namespace game
