// Pickups: what each gives, when it refuses, and what stays in the world.

#include <gtest/gtest.h>

#include "core/ammo_pickup.h"
#include "core/fps_player.h"
#include "core/fps_rigid_body_walker.h"
#include "core/health_pickup.h"
#include "core/locator.h"
#include "core/player_weapons.h"
#include "core/weapon.h"
#include "core/weapon_pickup.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/data/services.h"
#include "engine/physics/collider.h"

namespace game::pickup_test {

using engine::GameObject;

// Seconds per simulated frame. Waits in these tests are counted in it, so 60 frames make 1.2 s.
constexpr float kFrame = 0.02f;

// A player whose own behaviour stays off: the pickups only read and heal its vitals.
struct PickupFixture : ::testing::Test {
    engine::Context context;
    FPSPlayer* player = nullptr;
    GameObject* playerObject = nullptr;

    void SetUp() override {
        engine::SetConsoleLogging(false);
        // Comes before the player so that there is a registry to hold it, whether the player
        // registers itself or is added below.
        GameObject::Create("Locator")->AddComponent<Locator>();
        playerObject = GameObject::Create("FPS Player");
        playerObject->SetTag("Player");
        player = playerObject->AddComponent<FPSPlayer>();
        // Disabled before any frame has run, so the player's own per-frame code cannot change the
        // health, hunger or thirst that a test sets.
        player->SetEnabled(false);
        // Adds the player only if creating it has not already done so, which avoids a second
        // registration of the same type.
        if (!Locator::Get<FPSPlayer>()) {
            Locator::Add(player, true);
        }
    }

    // A disabled weapon entry in an inventory that is not running either.
    Weapon* AddWeapon(PlayerWeapons& inventory, WeaponID id, int ammo, int maxAmmo, int clip) {
        GameObject* obj = GameObject::Create(engine::EnumName(id));
        auto* weapon = obj->AddComponent<Weapon>();
        // Switched off before the next step so that the weapon's own code leaves the ammunition
        // counts alone.
        weapon->SetEnabled(false);
        weapon->id = id;
        weapon->ammo = ammo;
        weapon->maxAmmo = maxAmmo;
        weapon->bulletsPerClip = clip;
        weapon->unlocked = true;
        inventory.weapons.emplace_back(weapon);
        return weapon;
    }

    PlayerWeapons* Inventory() {
        auto* inventory = GameObject::Create("Weapons")->AddComponent<PlayerWeapons>();
        // The tests fill the weapon list by hand, so the inventory must not start and work on it
        // first.
        inventory->SetEnabled(false);
        return inventory;
    }

    template <class T>
    T* Pickup(const char* name) {
        // The step runs before the caller sets any field, so values assigned to the returned
        // pickup replace whatever Start left there. The player must already be set up.
        T* pickup = GameObject::Create(name)->AddComponent<T>();
        context.Step(kFrame); // Start: finds the player
        return pickup;
    }

    // Runs a frame (destroys take effect at its end) and says whether c survived it. The handle
    // is taken before the frame, while c is certainly alive.
    bool Alive(engine::Ref<engine::Component> c) {
        // A raw pointer passed in becomes a handle at the call. When this returns false, the
        // caller's own pointer is dangling and must not be used again.
        context.Step(kFrame);
        return c.get() != nullptr;
    }
};

TEST_F(PickupFixture, WeaponPickupTopsUpAnOwnedWeaponByOneClip) {
    PlayerWeapons* inventory = Inventory();
    // 40 rounds plus a clip of 30 would be 70, so the expected 60 also shows the cap at maxAmmo.
    Weapon* rifle = AddWeapon(*inventory, WeaponID::AK47, 40, 60, 30);
    auto* pickup = Pickup<WeaponPickupC17>("AK47 pickup");
    pickup->playerWeapons = inventory;
    pickup->weaponID = WeaponID::AK47;
    pickup->PickUpItem();
    EXPECT_EQ(rifle->ammo, 60);
    EXPECT_FALSE(Alive(pickup));
}

TEST_F(PickupFixture, WeaponDispenserGivesNoAmmunitionAndStays) {
    PlayerWeapons* inventory = Inventory();
    // There is room for 20 more rounds, so an unchanged 40 means the dispenser gave nothing, not
    // that the weapon was full.
    Weapon* rifle = AddWeapon(*inventory, WeaponID::AK47, 40, 60, 30);
    auto* pickup = Pickup<WeaponPickupC17>("dispenser");
    pickup->playerWeapons = inventory;
    pickup->weaponID = WeaponID::AK47;
    pickup->removeOnUse = false;
    pickup->PickUpItem();
    EXPECT_EQ(rifle->ammo, 40);
    EXPECT_TRUE(Alive(pickup));
}

TEST_F(PickupFixture, OlderWeaponPickupIsTouchedOnlyWithoutADroppableWeapon) {
    PlayerWeapons* inventory = Inventory();
    Weapon* rifle = AddWeapon(*inventory, WeaponID::AK47, 40, 60, 30);
    auto* pickup = Pickup<WeaponPickup>("AK47 pickup");
    pickup->playerWeapons = inventory;
    pickup->playerGameObject = playerObject;
    pickup->weaponID = WeaponID::AK47;
    // The collider only has to belong to the player's object. OnTriggerEnter is called directly,
    // so no physics overlap is needed.
    auto* body = playerObject->AddComponent<engine::BoxCollider>();

    // With a nonzero totalWeapons the touch is ignored and the pickup stays usable, which is why
    // the same one can be touched again below.
    inventory->totalWeapons = 1;
    pickup->OnTriggerEnter(*body);
    EXPECT_EQ(rifle->ammo, 40);

    inventory->totalWeapons = 0;
    pickup->OnTriggerEnter(*body);
    EXPECT_EQ(rifle->ammo, 60);
}

TEST_F(PickupFixture, WeaponPickupFindsItsIdInTheObjectNameLastMatchWinning) {
    // The name contains two weapon names in lower case. Both match, and the later one, M4, is
    // kept.
    auto* pickup = Pickup<WeaponPickup>("pickup_ak47_m4");
    pickup->SetID();
    EXPECT_EQ(pickup->weaponID, WeaponID::M4);
    auto* none = Pickup<WeaponPickup>("crate");
    none->SetID();
    // A name without a match gives Unarmed, so callers get a defined id.
    EXPECT_EQ(none->weaponID, WeaponID::Unarmed);
}

TEST_F(PickupFixture, AmmunitionGoesToTheWeaponOrTheBankAndAFullWeaponLeavesItInTheWorld) {
    PlayerWeapons* inventory = Inventory();
    Weapon* shotgun = AddWeapon(*inventory, WeaponID::Shotgun, 10, 12, 6);

    auto* forShotgun = Pickup<AmmoPickup>("shells");
    forShotgun->playerWeapons = inventory;
    forShotgun->weaponID = WeaponID::Shotgun;
    // 10 + 5 exceeds the maximum of 12, so three rounds are lost, yet the pickup is still used up
    // because some of it was taken.
    forShotgun->ammoToAdd = 5;
    forShotgun->PickUpItem();
    EXPECT_EQ(shotgun->ammo, 12);
    EXPECT_FALSE(Alive(forShotgun));

    // The shotgun now holds 12 of 12, so nothing can be added and the pickup must remain for
    // later.
    auto* whenFull = Pickup<AmmoPickup>("more shells");
    whenFull->playerWeapons = inventory;
    whenFull->weaponID = WeaponID::Shotgun;
    whenFull->PickUpItem();
    EXPECT_TRUE(Alive(whenFull));

    // The inventory has no sniper rifle, so the rounds go to the preference stored under the
    // weapon's name: 3 + 4 = 7.
    engine::PlayerPrefs::SetInt("Sniper", 3);
    auto* banked = Pickup<AmmoPickupC17>("sniper rounds");
    banked->playerWeapons = inventory;
    banked->weaponID = WeaponID::Sniper;
    banked->ammoToAdd = 4;
    banked->PickUpItem();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Sniper"), 7);
    EXPECT_FALSE(Alive(banked));
}

TEST_F(PickupFixture, FullNoticeShowsForItsTimeInSniperScenesOnly) {
    // PickUpItem looks at the scene's name when it is called: renaming the scene further down
    // changes the outcome for the same, already started pickup.
    context.activeScene().SetName("Level1SniperDefence");
    player->hitPoints = player->maximumHitPoints;
    auto* pickup = Pickup<HealthPickup>("medkit");
    GameObject* notice = GameObject::Create("full");
    notice->SetActive(false);
    pickup->fullText = notice;
    pickup->time = 1;
    pickup->PickUpItem();
    EXPECT_TRUE(notice->activeSelf());
    // 60 frames are 1.2 s, safely past the notice's 1 s.
    context.StepFrames(60, kFrame);
    EXPECT_FALSE(notice->activeSelf());
    EXPECT_TRUE(Alive(pickup));

    context.activeScene().SetName("Level1");
    pickup->PickUpItem();
    EXPECT_FALSE(notice->activeSelf());
}

TEST_F(PickupFixture, HealthPickupHealsBelowFullAndStaysAtFull) {
    // The pickup's default amount is 25, so 50 becomes 75, well clear of the maximum.
    player->hitPoints = 50;
    auto* pickup = Pickup<HealthPickup>("medkit");
    pickup->PickUpItem();
    EXPECT_FLOAT_EQ(player->hitPoints, 75);
    EXPECT_FALSE(Alive(pickup));

    player->hitPoints = player->maximumHitPoints;
    auto* atFull = Pickup<HealthPickup>("medkit 2");
    atFull->PickUpItem();
    EXPECT_TRUE(Alive(atFull));
}

TEST_F(PickupFixture, ArmourReplacesTheWalkersSpeedsAndShowsTheHelmet) {
    auto* walker = GameObject::Create("walker")->AddComponent<FPSRigidBodyWalker>();
    // Kept off so that the speeds checked below are those the pickup wrote, not values the walker
    // worked out for itself.
    walker->SetEnabled(false);
    auto* armour = Pickup<Pickup_Armor>("suit");
    armour->playerWalker = walker;
    GameObject* helmet = GameObject::Create("helmet");
    helmet->SetActive(false);
    armour->helmet = helmet;
    armour->newWalkSpeed = 6;
    armour->newSpeed = 12;
    armour->newJumpSpeed = 5;

    // Armour follows the same rule as a medkit: at full health it is refused, and neither the
    // helmet nor the pickup changes.
    player->hitPoints = player->maximumHitPoints;
    armour->PickUpItem();
    EXPECT_FALSE(helmet->activeSelf());
    EXPECT_TRUE(Alive(armour));

    player->hitPoints = 80;
    armour->PickUpItem();
    EXPECT_TRUE(helmet->activeSelf());
    EXPECT_FLOAT_EQ(walker->walkSpeed, 6);
    // newSpeed ends up in sprintSpeed; walking has its own value.
    EXPECT_FLOAT_EQ(walker->sprintSpeed, 12);
    EXPECT_FLOAT_EQ(walker->jumpSpeed, 5);
    EXPECT_FALSE(Alive(armour));
}

TEST_F(PickupFixture, FoodNeverTakesHungerBelowZeroNorHealthAboveTheMaximum) {
    player->usePlayerHunger = true;
    player->hungerPoints = 10;
    player->hitPoints = player->maximumHitPoints - 2;
    auto* food = Pickup<FoodPickup>("apple");
    food->PickUpItem();
    // The two flags are true only when the whole amount fits. Here both amounts are cut short,
    // hunger at 0 and health at the maximum, so both are false; the drink test shows the true
    // case.
    EXPECT_FALSE(food->removeHunger);
    EXPECT_FALSE(food->restoreHealth);
    EXPECT_FLOAT_EQ(player->hungerPoints, 0);
    EXPECT_FLOAT_EQ(player->hitPoints, player->maximumHitPoints);

    // Not hungry: nothing happens and the food stays.
    auto* more = Pickup<FoodPickup>("apple 2");
    // Hunger is already 0 after the first apple.
    more->PickUpItem();
    EXPECT_TRUE(Alive(more));
}

TEST_F(PickupFixture, DrinkTakesItsWholeAmountWhenThereIsEnoughThirst) {
    player->usePlayerThirst = true;
    player->thirstPoints = 40;
    player->hitPoints = 100;
    auto* drink = Pickup<DrinkPickup>("water");
    // The defaults take 15 thirst (40 to 25) and give 5 health (100 to 105).
    drink->PickUpItem();
    EXPECT_TRUE(drink->removeThirst);
    EXPECT_TRUE(drink->restoreHealth);
    EXPECT_FLOAT_EQ(player->thirstPoints, 25);
    EXPECT_FLOAT_EQ(player->hitPoints, 105);
}

TEST_F(PickupFixture, HealZoneHealsInStepsUpToItsLimitThenRemovesItself) {
    auto* body = playerObject->AddComponent<engine::BoxCollider>();
    // A handle, because the zone destroys itself during one of the steps and the loop must notice
    // before calling it again.
    engine::Ref<HealZone> zone = Pickup<HealZone>("heal zone");
    player->hitPoints = 120;
    int steps = 0;
    // The limit of 1000 steps, 20 s of game time, turns a zone that never finishes into a failed
    // check instead of a hang.
    while (zone && steps < 1000) {
        zone->OnTriggerStay(*body);
        context.Step(kFrame);
        ++steps;
    }
    EXPECT_FLOAT_EQ(player->hitPoints, 170);
    // 50 heals 0.175 s apart, the first at once: about 8.6 s of standing in it.
    EXPECT_NEAR(steps * kFrame, 50 * 0.18f, 0.3f);
}

TEST_F(PickupFixture, HealZoneEnteredAtFullHealthRemovesItselfAtOnce) {
    auto* body = playerObject->AddComponent<engine::BoxCollider>();
    auto* zone = Pickup<HealZone>("heal zone");
    player->hitPoints = player->maximumHitPoints;
    // A single call is enough: the zone does not wait for its first heal interval to find that
    // there is nothing to heal.
    zone->OnTriggerStay(*body);
    EXPECT_FLOAT_EQ(player->hitPoints, player->maximumHitPoints);
    EXPECT_FALSE(Alive(zone));
}

} // namespace game::pickup_test
