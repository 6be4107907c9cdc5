/*
 * Checks that balance percentages, read from JSON text, a settings server or the cached copy,
 * reach the objects of a level. BalanceCentral holds the table and answers for the active scene;
 * LevelBalanceManager applies those answers once, as it wakes, to the objects listed in its
 * fields. The table and the scene must therefore be in place before a manager is activated. The
 * fixture makes target objects that stay inactive, so their values change through the balance pass
 * alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ammo_pickup.h"
#include "core/fps_rigid_body_walker.h"
#include "core/health_pickup.h"
#include "core/stats.h"
#include "economy/balance_central.h"
#include "enemies/enemy_weapon.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/data/services.h"
#include "engine/net/http.h"
#include "engine/services/service_settings.h"
#include "tests/support/local_server.h"

namespace game::balance_test {

using engine::GameObject;
using tessera::testing::LocalServer;

// Keys come in mixed case, numbers come both bare and in quotes, and one key is unknown. The whole
// text must still be accepted, so none of these may count as an error.
constexpr const char* kServed = R"({"level2_aiDamage": "50", "LEVEL2_AIHEALTHPOINTS": -50,
    "Level2_PlayerSpeed": 25, "LEVEL2_AMMODROPS": 50, "LEVEL2_HEALTHPACKS": "10",
    "OTHERS_INVULNERABILITYDURATION": "5", "SOMETHING_ELSE": "x"})";

class BalanceTest : public ::testing::Test {
protected:
    void SetUp() override { engine::SetConsoleLogging(false); }
    void TearDown() override { engine::SetConsoleLogging(true); }

    void InLevel(const char* scene) { context.SetActiveScene(context.CreateScene(scene)); }
    // The step lets the component start, which is also when it asks a settings server if one is
    // named. UseServer therefore has to come before this call.
    BalanceCentral& Central() {
        auto* central = GameObject::Create("BalanceCentral")->AddComponent<BalanceCentral>();
        context.Step(1.0 / 60);
        return *central;
    }
    void UseServer(const std::string& url) {
        engine::ServiceSettingsData settings = engine::ServiceSettings::Defaults();
        settings.applicationId = "org.tessera.test";
        settings.servers["settings"] = url;
        engine::ServiceSettings::Set(settings);
    }
    // The level's objects, inactive so that only the balance pass touches them.
    template <class T>
    T* Target(const char* name) {
        GameObject* obj = GameObject::Create(name);
        // The object is switched off before the component is added; in the other order the
        // component would wake first.
        obj->SetActive(false);
        return obj->AddComponent<T>();
    }

    // A balance pass over the guns, made as a level file makes it.
    void Pass(std::vector<engine::Ref<EnemyWeapon>> guns) {
        // Between Begin and EndConstruction nothing wakes, so the guns are in place when
        // ActivateTree runs the manager's pass.
        context.BeginConstruction();
        auto* manager = GameObject::Create("Balance")->AddComponent<LevelBalanceManager>();
        manager->enemiesWeapon = std::move(guns);
        context.EndConstruction();
        context.ActivateTree(*manager->gameObject());
    }

    LocalServer local;
    engine::Context context;
};

TEST_F(BalanceTest, TheLevelsPercentagesReachItsPickupsEnemiesAndWalkerWithFractionsCut) {
    InLevel("Level2");
    BalanceCentral& central = Central();
    ASSERT_TRUE(central.UseNewSettings(kServed));
    EXPECT_EQ(central.GetAIDamage(), 50);
    EXPECT_EQ(central.GetInvulnerabilityDuration(), 5);

    // The level as its file makes it: fields first, then Awake; the soldier starts after.
    context.BeginConstruction();
    auto* running = GameObject::Create("Running soldier")->AddComponent<Stats>();
    running->maxHealth = 100;
    auto* manager = GameObject::Create("Balance")->AddComponent<LevelBalanceManager>();
    auto* strongGun = Target<EnemyWeapon>("Gun10");
    strongGun->SetDamage(10);
    auto* weakGun = Target<EnemyWeapon>("Gun5");
    weakGun->SetDamage(5); // 2.5 more is cut to 2
    auto* stats = Target<Stats>("Soldier");
    stats->maxHealth = 75; // -37.5 is cut to -37
    auto* ammo = Target<AmmoPickupC17>("Ammo");
    ammo->ammoToAdd = 15; // 7.5 more is cut to 7
    auto* health = Target<HealthPickup>("Health");
    health->healthToAdd = 25; // 2.5 more is cut to 2
    auto* walker = Target<FPSRigidBodyWalker>("Walker");
    walker->walkSpeed = 4; // 25 percent more keeps its fraction: exactly 5
    walker->sprintSpeed = 9;
    manager->enemiesWeapon = {strongGun, weakGun};
    manager->enemiesStats = {stats, running};
    manager->ammoPickupsC17 = {ammo};
    manager->healthPickups = {health};
    manager->ridigBodyWalker = walker;
    context.EndConstruction();
    // The soldier wakes before the manager but starts in the step after both. Its maxHealth has by
    // then dropped from 100 to 50, and its health is filled from the lowered value.
    context.ActivateTree(*running->gameObject());
    context.ActivateTree(*manager->gameObject());
    context.Step(1.0 / 60);
    EXPECT_EQ(running->health, 50);

    EXPECT_EQ(strongGun->damage(), 15);
    EXPECT_EQ(weakGun->damage(), 7);
    // It is the change that is cut, not the result: 75 - 37 = 38, while cutting 37.5 would have
    // given 37.
    EXPECT_EQ(stats->maxHealth, 38);
    EXPECT_EQ(ammo->ammoToAdd, 22);
    EXPECT_EQ(health->healthToAdd, 27);
    EXPECT_EQ(walker->walkSpeed, 5);
    EXPECT_EQ(walker->sprintSpeed, 11.25f);
}

TEST_F(BalanceTest, OutsideTheStoryLevelsOrWithoutTheTableNothingChanges) {
    InLevel("Menu");
    BalanceCentral& central = Central();
    ASSERT_TRUE(central.UseNewSettings(kServed));
    EXPECT_EQ(central.GetAIDamage(), 0);
    auto* gun = Target<EnemyWeapon>("Gun");
    gun->SetDamage(10);
    Pass({gun});
    EXPECT_EQ(gun->damage(), 10);

    // With the table gone, a pass in a story level has no percentages to apply, so the same gun
    // must still hold 10.
    engine::Destroy(central.gameObject());
    context.Step(1.0 / 60);
    InLevel("Level2");
    Pass({gun});
    EXPECT_EQ(gun->damage(), 10);
}

TEST_F(BalanceTest, KeysReadInAnyCaseAndABadValueOrTextChangesAndCachesNothing) {
    InLevel("Level4");
    BalanceCentral& central = Central();
    ASSERT_TRUE(central.UseNewSettings(R"({"level4_aidamage": 20, "LEVEL4_HEALTHPACKS": "7.5"})"));
    EXPECT_EQ(central.GetAIDamage(), 20);
    EXPECT_EQ(central.GetHealthPacks(), 7.5f);
    const std::string cached = *engine::DataFiles().ReadText(BalanceCentral::kCacheFileName);

    // The first two texts carry a good damage of 90 beside a bad value. Damage staying at 20 shows
    // that a text is taken whole or not at all. The duration does not accept a fraction, although
    // the health packs above accept 7.5. The rest are JSON cut short, JSON that is not an object,
    // and an empty text.
    for (const char* bad : {R"({"LEVEL4_AIDAMAGE": 90, "LEVEL4_AMMODROPS": "lots"})",
                            R"({"LEVEL4_AIDAMAGE": 90, "OTHERS_INVULNERABILITYDURATION": 2.5})",
                            R"({"LEVEL4_AIDAMAGE": )", R"([1, 2])", ""}) {
        SCOPED_TRACE(bad);
        engine::LogCapture log;
        EXPECT_FALSE(central.UseNewSettings(bad));
        EXPECT_EQ(central.GetAIDamage(), 20);
        EXPECT_EQ(*engine::DataFiles().ReadText(BalanceCentral::kCacheFileName), cached);
        EXPECT_GE(log.Count(engine::LogLevel::Warning), 1);
    }
}

TEST_F(BalanceTest, TheServedFileIsTakenAndCachedAndTheCacheServesWhenTheServerFails) {
    int served = 0;
    local.server().Get("/DynamicVariables/org.tessera.test/balance-settings.json",
                       [&served](const httplib::Request&, httplib::Response& res) {
                           // The first request gets the good table and each later one gets JSON
                           // that breaks off, so the second run has to fall back to its cache.
                           res.set_content(served++ == 0 ? kServed : R"({"LEVEL2_AIDAMAGE": )",
                                           "application/json");
                       });
    local.Start();
    InLevel("Level2");
    UseServer(local.Url(""));
    BalanceCentral& first = Central();
    context.Step(1.0 / 60);
    EXPECT_EQ(first.GetAIDamage(), 50);
    EXPECT_EQ(engine::DataFiles().ReadText(BalanceCentral::kCacheFileName), kServed);
    const std::string path = local.seen().at(0).path;
    // Searching backwards from position 0 tests for a prefix; what follows "q=" is left open.
    EXPECT_EQ(path.rfind("/DynamicVariables/org.tessera.test/balance-settings.json?q=", 0), 0u);
    engine::Destroy(first.gameObject());
    context.Step(1.0 / 60);

    // A malformed reply, then no server at all: each run falls back to the cache, unchanged.
    for (const std::string& server :
         {local.Url(""), "http://127.0.0.1:" + std::to_string(tessera::testing::ClosedPort())}) {
        SCOPED_TRACE(server);
        UseServer(server);
        // Central() is not used here because it steps the context, and the value before the reply
        // has to be read first.
        auto* next = GameObject::Create("BalanceCentral")->AddComponent<BalanceCentral>();
        EXPECT_EQ(next->GetAIDamage(), 0); // the object's own values until the reply
        context.StepFrames(2, 1.0 / 60);
        EXPECT_EQ(next->GetAIDamage(), 50);
        EXPECT_EQ(engine::DataFiles().ReadText(BalanceCentral::kCacheFileName), kServed);
        engine::Destroy(next->gameObject());
        context.Step(1.0 / 60);
    }
    // One request came from the first run and one from the run with the malformed reply. The
    // closed port never reaches this handler.
    EXPECT_EQ(served, 2);
}

TEST_F(BalanceTest, WithNoSettingsServerNothingIsAskedAndTheObjectsValuesHold) {
    InLevel("Level1");
    auto* obj = GameObject::Create("BalanceCentral");
    auto* central = obj->AddComponent<BalanceCentral>();
    // Without a served table the component's own field is what the getter returns in Level1.
    central->level1_aiDamage = 12;
    context.StepFrames(3, 1.0 / 60);
    EXPECT_TRUE(central->DynamicBalanceURL().empty());
    EXPECT_EQ(engine::Http::requestsStarted(), 0);
    EXPECT_EQ(central->GetAIDamage(), 12);
    EXPECT_EQ(BalanceCentral::instance(), central);
    // A second table removes itself; the first stays the one in use.
    GameObject::Create("Another")->AddComponent<BalanceCentral>();
    context.Step(1.0 / 60);
    EXPECT_FALSE(GameObject::Find("Another"));
    EXPECT_EQ(BalanceCentral::instance(), central);
}

} // namespace game::balance_test
