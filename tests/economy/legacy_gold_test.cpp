// The legacy gold balance: the gold pickup and the gun for sale.

#include <gtest/gtest.h>

#include "economy/legacy_gold.h"
#include "engine/core/core.h"
#include "engine/data/services.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"

namespace game {
namespace {

constexpr double kFrame = 0.02;

TEST(LegacyGold, APickupPaysThePlayerOnceHidesAndGoes) {
    engine::Context context;
    engine::PlayerPrefs::SetInt("Currency", 3);
    engine::GameObject* gold = engine::GameObject::Create("Gold");
    gold->AddComponent<engine::MeshRenderer>();
    auto* pickup = gold->AddComponent<_GoldPickup>();
    pickup->GoldValue = 2;
    engine::GameObject* crate = engine::GameObject::Create("Crate");
    engine::GameObject* player = engine::GameObject::Create("FPS Player");
    player->SetTag("Player");

    // The crate carries no Player tag, so its touch must leave the balance at 3.
    pickup->OnTriggerEnter(*crate->AddComponent<engine::BoxCollider>());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Currency"), 3);
    auto* body = player->AddComponent<engine::CapsuleCollider>();
    pickup->OnTriggerEnter(*body);
    // The same body enters twice before a frame passes. The balance ends at 3 + 2 = 5; a second
    // payment would make it 7.
    pickup->OnTriggerEnter(*body);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Currency"), 5);
    EXPECT_FALSE(gold->GetComponent<engine::MeshRenderer>()->enabled());
    // The Ref turns false once the object is destroyed, which the raw pointer cannot show. It has
    // to be taken before the step that removes the gold.
    engine::Ref<engine::GameObject> left(gold);
    context.Step(kFrame); // no sound to wait for
    EXPECT_FALSE(left);
}

TEST(LegacyGold, AGunIsBoughtWithEnoughGoldOnceAndStoredAtOnce) {
    struct Case {
        const char* what;
        int gold, cost;
        bool owned;
        // Whether the gun is owned after Buy(), including when it was owned before. Whether this
        // call charged anything shows in goldAfter alone.
        bool bought;
        int goldAfter;
    };
    for (const Case& c :
         {Case{"enough", 50, 30, false, true, 20}, Case{"exactly enough", 30, 30, false, true, 0},
          Case{"too little", 10, 30, false, false, 10},
          Case{"already owned", 50, 30, true, true, 50}}) {
        // The first row buys the Colt and the second expects it unsold, so the stored values must
        // start afresh with each context.
        engine::Context context;
        engine::PlayerPrefs::SetInt("Currency", c.gold);
        // Written before the gun is created, so the mark is already stored when the component
        // first looks for it.
        if (c.owned)
            engine::PlayerPrefs::SetInt("Colt", 1);
        auto* gun = engine::GameObject::Create("Colt")->AddComponent<BuyGun>();
        gun->gunCost = c.cost;
        context.Step(kFrame);
        gun->OnGUI();
        EXPECT_EQ(gun->gunInfo, c.owned ? "Owned" : "30") << c.what;

        // 50 - 30 leaves 20 and 30 - 30 leaves 0, so a price equal to the balance is accepted. The
        // owned row keeps its 50.
        gun->Buy();
        EXPECT_EQ(gun->isPurchased, c.bought) << c.what;
        EXPECT_EQ(engine::PlayerPrefs::GetInt("Currency"), c.goldAfter) << c.what;
        EXPECT_EQ(engine::PlayerPrefs::GetInt("Colt"), c.bought ? 1 : 0) << c.what;
        gun->OnGUI();
        EXPECT_EQ(gun->gunInfo, c.bought ? "Owned" : "30") << c.what;
    }
}

} // namespace
} // namespace game
