// The record tools around the captures: older and broken level texts, the game record, and the
// components that show identities and records while a scene is put together.

#include <chrono>

#include "core/explosive_object.h"
#include "core/weapon_pickup.h"
#include "enemies/enemy_manager.h"
#include "engine/core/transform.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"
#include "proxies/view_components.h"
#include "tests/proxies/proxy_fixture.h"

namespace game::proxy_test {

// Members missing from an older text are read as absent, without a warning. Placing then skips
// those groups, but still clears the old enemies and sets up a new Enemies object.
TEST_F(ProxyTest, ALevelRecordFromBeforeBarrelsSpidersAndRagdollsStillPlaces) {
    // The reference turns false once its object is destroyed, which a plain pointer could not
    // show.
    const engine::Ref<engine::GameObject> stale = Place("enemies/Soldier", {9, 0, 9});
    // Building the level in a lambda lets the finished record be const. Only its number and the
    // health pickups are filled in.
    const LevelProxy captured = [&] {
        LevelProxy level(3);
        level.healthPickups = GameObjectProxyGroup({Place("pickups/Health Pack", {1, 0.3f, 2})});
        return level;
    }();
    engine::Json json = engine::Json::parse(ToJsonText(captured));
    for (const char* newer : {"explosiveBarrels", "spiderBots", "ragdolls"}) {
        json.erase(newer);
    }
    // Enemies are removed as well, so the Enemies object found at the end cannot owe its existence
    // to a group in the record.
    json.erase("enemies");
    engine::LogCapture log;
    const std::optional<LevelProxy> level = FromJsonText<LevelProxy>(json.dump(), "old.json");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->levelNumber, 3);
    EXPECT_FALSE(level->explosiveBarrels.has_value());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0) << Messages(log);

    // No frame is stepped between this call and the next check, so the old soldier must be gone by
    // the time it returns.
    level->AddDataToScene();
    EXPECT_FALSE(stale); // the scene's own enemies make way at once
    // Groups missing from the record leave no empty parent behind.
    EXPECT_EQ(engine::GameObject::Find("Barrels"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("Ragdolls"), nullptr);
    engine::GameObject* packs = engine::GameObject::Find("Health Pickups");
    ASSERT_NE(packs, nullptr);
    ASSERT_EQ(packs->transform()->childCount(), 1);
    EXPECT_EQ(packs->transform()->GetChild(0)->position(), engine::Vector3(1, 0.3f, 2));
    engine::GameObject* enemies = engine::GameObject::Find("Enemies");
    ASSERT_NE(enemies, nullptr);
    EXPECT_NE(enemies->GetComponent<EnemyManager>(), nullptr);
}

// Three degrees of trouble: text that cannot be parsed gives no record, text with wrong types
// gives a partial one, and a scene without a player gives a record without a position.
TEST_F(ProxyTest, BrokenTextsAndMissingPlayersAreReportedNotFatal) {
    engine::LogCapture log;
    // The object is never closed, so parsing fails as a whole and even the valid level number is
    // lost. The name passed in starts the warning, to say which text was at fault.
    EXPECT_FALSE(FromJsonText<LevelProxy>("{\"levelNumber\": 2,", "cut.json"));
    ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.records()[0].message.starts_with("cut.json: ")) << Messages(log);

    log.Clear();
    // Well-formed JSON with two wrong types, a text for the level number and a number for a name.
    // The number keeps its default of 0, and one warning covers the whole text.
    const std::optional<LevelProxy> wrong = FromJsonText<LevelProxy>(
        R"({"levelNumber": "two", "enemies": {"objects": [{"name": 5}]}})", "wrong.json");
    ASSERT_TRUE(wrong); // what fits is kept
    EXPECT_EQ(wrong->levelNumber, 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);

    log.Clear();
    LevelProxy empty;
    empty.CollectData();
    EXPECT_FALSE(empty.playerPosition.has_value());
    EXPECT_TRUE(log.Contains("Could not find player in scene"));
    // Collecting from an empty scene still creates the enemies group, with a list of no entries,
    // so the list can be read without a check.
    EXPECT_TRUE(empty.enemies->objects->empty());
}

// All three objects carry the explosive component. Either a character controller or the word
// Spider in the name is enough to keep one from being a barrel.
TEST_F(ProxyTest, BarrelsAndSpiderBotsAreToldApartByBodyAndName) {
    engine::GameObject* barrel = engine::GameObject::Create("Barrel");
    barrel->AddComponent<ExplosiveObject>();
    engine::GameObject* named = engine::GameObject::Create("Spider Mine");
    named->AddComponent<ExplosiveObject>();
    engine::GameObject* walking = engine::GameObject::Create("Crawler");
    walking->AddComponent<engine::CharacterController>();
    walking->AddComponent<ExplosiveObject>();
    EXPECT_TRUE(LevelProxy::isBarrel(*barrel));
    EXPECT_FALSE(LevelProxy::isBarrel(*named));
    EXPECT_FALSE(LevelProxy::isBarrel(*walking));
    // One barrel and two spider bots make up the three objects, so none is missed or listed twice.
    EXPECT_EQ(LevelProxy::AllExplosiveBarrels().objects->size(), 1u);
    EXPECT_EQ(LevelProxy::AllSpiderBots().objects->size(), 2u);
}

TEST_F(ProxyTest, TheGameRecordRoundTripsWithItsTimeStampAndListsItsReferences) {
    GameProxy game;
    game.productName = "Tessera";
    game.bundleVersionCode = 12;
    // A leap day two seconds before midnight exposes slips in the date arithmetic. With whole
    // seconds the text has no fraction, unlike the nanosecond stamp of the cargo test.
    game.timeStamp = std::chrono::sys_days{std::chrono::year{2024} / 2 / 29} +
                     std::chrono::hours{23} + std::chrono::minutes{59} + std::chrono::seconds{58};
    game.title.SetGuid("sprites/Title.png");
    LevelProxy level(1);
    level.enemies = GameObjectProxyGroup({Place("enemies/Soldier", {0, 0, 0})});
    game.levels.push_back(level);
    const std::string text = ToJsonText(game);
    EXPECT_NE(text.find("\"timeStamp\": \"2024-02-29T23:59:58Z\""), std::string::npos) << text;
    // Offset 4 follows the brace, line break and indent, so the version is the first member; it
    // reads unknown because nothing has set it.
    EXPECT_EQ(text.find("\"exporterVersion\": \"unknown\""), 4u);
    const std::optional<GameProxy> back = FromJsonText<GameProxy>(text, "game.json");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->timeStamp, game.timeStamp);
    EXPECT_EQ(ToJsonText(*back), text);

    const std::vector<AssetReference> references = game.GetAllAssetReferences();
    ASSERT_EQ(references.size(), 2u); // the soldier's skin, then the title
    // The soldier made its body material its own when it woke: a copy has no content path.
    EXPECT_TRUE(references[0].IsNullAssetReference());
    EXPECT_EQ(references[1].guid(), "sprites/Title.png");
    // Template paths are kept apart from asset references, so the soldier's template is listed
    // here and not among the two above.
    EXPECT_EQ(game.GetPrefabReferences(),
              (std::set<std::string>{"templates/enemies/Soldier.json"}));
    EXPECT_EQ(GameProxy::PathToLevel(4), "scenes/Level4.json");
}

// Each view component works out its result when validated, not when its fields are set, so every
// block assigns the inputs first.
TEST_F(ProxyTest, ViewComponentsShowIdentityAndRecordsWhenValidated) {
    engine::GameObject* tools = engine::GameObject::Create("Tools");
    engine::GameObject* pickup = engine::GameObject::Create("Old Pickup");
    pickup->AddComponent<engine::BoxCollider>();
    pickup->AddComponent<WeaponPickup>();
    pickup->AddComponent<engine::Rigidbody>();
    auto* identity = tools->AddComponent<ShowIdentityOfGameObject>();
    identity->target = pickup;
    // Sent by name while the identity view is the only one on the object; the views added later
    // are called directly.
    tools->SendMessage("OnValidate");
    // Names are listed in the order the components were added, after the Transform that comes with
    // the object. That order is also what the recognized type on the next line depends on.
    EXPECT_EQ(identity->components, "Transform\nBoxCollider\nWeaponPickup\nRigidbody");
    EXPECT_EQ(identity->type, RecognizedType::C10WeaponPickup);

    auto* horde = tools->AddComponent<ShowEnemyHordeAsJson>();
    // The null entry stands for an unfilled slot. It is skipped, so two entries give one captured
    // object.
    horde->enemies = {Place("enemies/Soldier", {1, 0, 1}), nullptr};
    // The flag works as a button: validating produces the text and sets the flag back to false.
    horde->refresh = true;
    horde->OnValidate();
    EXPECT_FALSE(horde->refresh);
    const std::optional<GameObjectProxyGroup> group =
        FromJsonText<GameObjectProxyGroup>(horde->result, "horde");
    ASSERT_TRUE(group);
    ASSERT_EQ(group->objects->size(), 1u);
    EXPECT_EQ((*group->objects)[0].name, "Soldier");

    auto* asset = tools->AddComponent<ShowAssetReferenceAsJson>();
    asset->OnValidate();
    // With no asset chosen there is nothing to write, so this face stands in for the JSON text.
    EXPECT_EQ(asset->jsonText, ":-(");
}

} // namespace game::proxy_test
