/*
 * Restores the player's hit points, and lowers hunger or thirst, through pickups and a zone that
 * heals while the player stays in its trigger. Each Start looks for the player in the Locator.
 * PickUpItem, reached by a collision for health and armour and exposed as an operation on all four
 * pickup types, first checks that the player can use the item, then applies it and destroys the
 * object if removeOnUse is set. Amounts pass through FPSPlayer's own methods, except that HealZone
 * writes hitPoints directly at its limit.
 */
#include "core/health_pickup.h"

#include <algorithm>
#include <string>

#include "core/fps_player.h"
#include "core/fps_rigid_body_walker.h"
#include "core/locator.h"
#include "core/scene_management.h"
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
    // removeHunger and restoreHealth are results, not settings: a PickUpItem that gets past its
    // checks overwrites both.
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
    // healTime and the last three fields are running state that OnTriggerStay updates, listed here
    // beside the settings.
    t.Field("healTime", &HealZone::healTime);
    t.Field("player", &HealZone::player);
    t.Field("hitPointsAtStart", &HealZone::hitPointsAtStart);
    t.Field("hasEntered", &HealZone::hasEntered);
    t.Field("limitReached", &HealZone::limitReached);
}

namespace {

// The word may stand anywhere in the scene name, but the match is case-sensitive.
bool IsSniperScene() {
    return SceneManagement::Name().find("Sniper") != std::string::npos;
}

// The collider is tested first because a collision may come without one.
bool IsPlayerCollider(const engine::Collision& collision) {
    return collision.collider && collision.collider->CompareTag("Player");
}

} // namespace

namespace {

// The Locator's player when there is one; otherwise the one the scene set is kept.
void TakePlayer(engine::Ref<FPSPlayer>& player) {
    if (auto* found = Locator::Get<FPSPlayer>()) {
        player = found;
    }
}

} // namespace

void HealthPickup::Start() {
    TakePlayer(player);
    myTransform = transform();
}

void HealthPickup::OnCollisionEnter(const engine::Collision& collision) {
    if (IsPlayerCollider(collision)) {
        PickUpItem();
    }
}

void HealthPickup::PickUpItem() {
    if (!player) {
        return;
    }
    // The comparison is strict, so a player at exactly the maximum leaves the item in place and
    // may see the notice instead.
    if (player->hitPoints < player->maximumHitPoints) {
        player->HealPlayer(healthToAdd);
        if (removeOnUse) {
            engine::Destroy(gameObject());
        }
    } else if (fullText && IsSniperScene()) {
        // Stopping the earlier routine restarts the countdown. With a time of 3, a second touch
        // after 2 s keeps the notice up until 5 s; otherwise the first routine would hide it at 3
        // s.
        StopRoutine(noticeRoutine_);
        noticeRoutine_ = StartRoutine(ShowFullNotice());
    }
}

// Needs fullText to be set, which PickUpItem checks before starting it. The reference is tested
// again after the wait because it may have gone in the meantime.
engine::Routine HealthPickup::ShowFullNotice() {
    fullText->SetActive(true);
    co_await engine::WaitForSeconds{static_cast<float>(time)};
    if (fullText) {
        fullText->SetActive(false);
    }
}

void Pickup_Armor::Start() {
    TakePlayer(player);
    if (auto* walker = Locator::Get<FPSRigidBodyWalker>()) {
        playerWalker = walker;
    }
    myTransform = transform();
}

void Pickup_Armor::OnCollisionEnter(const engine::Collision& collision) {
    if (IsPlayerCollider(collision)) {
        PickUpItem();
    }
}

// The heal and the removal depend only on the player; the helmet, material, walker and canvas
// steps are each skipped on their own when their reference is not set.
void Pickup_Armor::PickUpItem() {
    // At full health the suit cannot be taken.
    if (!player || player->hitPoints >= player->maximumHitPoints) {
        return;
    }
    player->HealPlayer(healthToAdd);
    if (removeOnUse) {
        engine::Destroy(gameObject()); // takes effect at the end of the frame
    }
    if (helmet) {
        helmet->SetActive(true);
    }
    if (playerMat) {
        playerMat->SetTexture("_MainTex", exoSuitTexture.get());
    }
    if (playerWalker) {
        // The speeds are replaced, not added to, so taking a second suit with the same numbers
        // does not make the player any faster.
        playerWalker->jumpSpeed = static_cast<float>(newJumpSpeed);
        playerWalker->walkSpeed = static_cast<float>(newWalkSpeed);
        playerWalker->sprintSpeed = static_cast<float>(newSpeed);
    }
    if (suitUpgradeCanvas) {
        suitUpgradeCanvas->SetActive(true);
    }
}

void FoodPickup::Start() {
    TakePlayer(player);
    myTransform = transform();
}

void FoodPickup::PickUpItem() {
    // Hunger counts upwards from 0, so a player with none leaves the food untouched. Health is not
    // part of this test: food can be eaten at full health.
    if (!player || player->hungerPoints <= 0 || !player->usePlayerHunger) {
        return;
    }
    FPSPlayer& p = *player;
    // Removes no more hunger than there is: with 30 points and 50 to remove, 30 - 50 is not above
    // 0, so -30 is passed and not -50.
    removeHunger = p.hungerPoints - static_cast<float>(hungerToRemove) > 0;
    p.UpdateHunger(removeHunger ? -static_cast<float>(hungerToRemove) : -p.hungerPoints);
    // The heal is cut to the missing health: at 90 of 100 with 20 to restore, 110 is not below
    // 100, so 10 is passed. At full health the amount is 0.
    restoreHealth = p.hitPoints + static_cast<float>(healthToRestore) < p.maximumHitPoints;
    p.HealPlayer(restoreHealth ? static_cast<float>(healthToRestore)
                               : p.maximumHitPoints - p.hitPoints);
    if (removeOnUse) {
        engine::Destroy(gameObject());
    }
}

void DrinkPickup::Start() {
    TakePlayer(player);
    myTransform = transform();
}

void DrinkPickup::PickUpItem() {
    // Works like the food check: the drink is kept when there is no thirst or the player does not
    // use thirst.
    if (!player || player->thirstPoints <= 0 || !player->usePlayerThirst) {
        return;
    }
    FPSPlayer& p = *player;
    // With 40 points and 25 to remove, 15 are left, so the full -25 is passed; with only 20 points
    // it would be -20.
    removeThirst = p.thirstPoints - static_cast<float>(thirstToRemove) > 0;
    p.UpdateThirst(removeThirst ? -static_cast<float>(thirstToRemove) : -p.thirstPoints);
    restoreHealth = p.hitPoints + static_cast<float>(healthToRestore) < p.maximumHitPoints;
    p.HealPlayer(restoreHealth ? static_cast<float>(healthToRestore)
                               : p.maximumHitPoints - p.hitPoints);
    if (removeOnUse) {
        engine::Destroy(gameObject());
    }
}

void HealZone::Start() {
    TakePlayer(player);
}

// Runs again and again while the player is inside, so the heal is paced by healTime and not by the
// number of calls. The limit is checked before healing, so a heal that reaches it is noticed on
// the next call.
void HealZone::OnTriggerStay(engine::Collider& other) {
    if (!other.CompareTag("Player") || !player) {
        return;
    }
    FPSPlayer& p = *player;
    if (hasALimit) {
        // The starting health is taken once, at the first contact; leaving and coming back does
        // not start a new allowance.
        if (!hasEntered) {
            hasEntered = true;
            hitPointsAtStart = p.hitPoints;
        }
        // Starting at 40 with a limit of 30, the zone is done at 70; starting at 90 with a maximum
        // of 100, it is done at 100.
        if (limitReached || p.hitPoints >= hitPointsAtStart + limit ||
            p.hitPoints == p.maximumHitPoints) {
            limitReached = true;
            // The last heal can go past the limit: from 65, a heal of 10 gives 75, which is set
            // back to 70 here.
            p.hitPoints = std::min(hitPointsAtStart + limit, p.maximumHitPoints);
            // Reached only with hasALimit, so a zone without a limit is not removed here.
            if (removeAfterUse) {
                engine::Destroy(gameObject());
            }
        }
    }
    const float now = engine::Time::time();
    // healTime is the moment the next heal has to wait for: a heal at 10 s with a delay of 2 sets
    // it to 12. Once limitReached is set, this timed healing stops for good.
    if (now > healTime && !limitReached) {
        p.HealPlayer(heal);
        healTime = now + delay;
    }
}

} // namespace game
