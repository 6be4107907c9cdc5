// The story levels 2 to 6 as shipped, headless on a fresh engine: every enemy of a level taken
// down through its own damage operation ends the level (the clock stops, the level's stars are
// stored and the result screen opens on a score); a kill drops cubes that fly to the player, are
// counted and paid out with the result's gold; a player left standing among a level's enemies is
// killed and offered the continue popup; and the balance of the level is added to its enemies
// when it starts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fps_player.h"
#include "core/health_pickup.h"
#include "core/locator.h"
#include "core/stats.h"
#include "economy/balance_central.h"
#include "economy/block_currency.h"
#include "economy/cube_pickup_manager.h"
#include "enemies/character_damage.h"
#include "enemies/enemy_manager.h"
#include "enemies/helicopter_states_controller.h"
#include "enemies/tank_damaged.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/data/services.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_manager.h"
#include "flow/point_system_manager.h"
#include "flow/result_screen_controller.h"
#include "flow/ui_manager.h"

namespace game {
namespace {

constexpr double kFrame = 0.02;

class StoryLevelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetConsoleLogging(false);
        engine::InstallRuntime(context);
    }
    void TearDown() override { engine::SetConsoleLogging(true); }

    void Load(const std::string& scene) {
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene)) << scene;
        Run(1);
        player = Locator::Get<FPSPlayer>();
        ASSERT_TRUE(player) << scene;
        enemies = engine::FindObjectOfType<EnemyManager>();
        ASSERT_TRUE(enemies) << scene;
    }

    void Run(double seconds) {
        for (double t = 0; t < seconds; t += kFrame) {
            context.Step(kFrame);
        }
    }

    // Frames until done() holds, at most `seconds`; false when it never did.
    template <class Done>
    bool RunUntil(Done done, double seconds) {
        for (double t = 0; t < seconds; t += kFrame) {
            context.Step(kFrame);
            if (done()) {
                return true;
            }
        }
        return false;
    }

    std::vector<engine::GameObject*> Enemies() const {
        std::vector<engine::GameObject*> found;
        engine::Transform* container = enemies->transform();
        for (int i = 0; i < container->childCount(); ++i) {
            found.push_back(container->GetChild(i)->gameObject());
        }
        return found;
    }

    // Each enemy takes one lethal hit through what the player's weapons call on it.
    void TakeDown(engine::GameObject& enemy) {
        constexpr float kLethal = 100000;
        if (Stats* health = enemy.GetComponent<Stats>()) {
            health->Damage(kLethal, engine::Vector3::zero(), engine::Vector3::zero());
        } else if (TankDamaged* tank = enemy.GetComponent<TankDamaged>()) {
            tank->ApplyDamage(static_cast<int>(kLethal));
        } else if (CharacterDamage* npc = enemy.GetComponent<CharacterDamage>()) {
            npc->ApplyDamage(kLethal, engine::Vector3::zero(), engine::Vector3::zero());
        } else {
            ADD_FAILURE() << "no damage receiver on " << enemy.name();
        }
    }

    void TakeDownAll() {
        for (engine::GameObject* enemy : Enemies()) {
            TakeDown(*enemy);
        }
    }

    // The result screen's canvas is up.
    static bool ResultShown() {
        ResultScreenController* screen = Locator::Get<ResultScreenController>();
        return screen && screen->parentCanvas && screen->parentCanvas->activeInHierarchy();
    }

    static int ActiveCubes(const CubePickupManager& cubes) {
        int active = 0;
        for (const engine::Ref<CubePickup>& cube : cubes.pool) {
            active += cube && cube->gameObject()->activeSelf() ? 1 : 0;
        }
        return active;
    }

    engine::Context context;
    engine::Ref<FPSPlayer> player;
    engine::Ref<EnemyManager> enemies;
};

TEST_F(StoryLevelsTest, EachLevelEndsWhenEveryEnemyIsTakenDown) {
    for (int level = 2; level <= 6; ++level) {
        const std::string scene = "Level" + std::to_string(level);
        SCOPED_TRACE(scene);
        Load(scene);
        ASSERT_GT(enemies->Children(), 0);
        // The fight is not what is tested here: the player outlasts it.
        player->hitPoints = player->maximumHitPoints = 1e9f;
        TakeDownAll();
        EXPECT_TRUE(RunUntil([&] { return enemies->Children() == 0; }, 20))
            << enemies->Children() << " enemies left";
        Run(1);
        const std::string stars = "levelStars" + std::to_string(level);
        EXPECT_GE(engine::PlayerPrefs::GetInt(stars), 1) << "the enemy counter ended the level";
        EXPECT_TRUE(RunUntil(ResultShown, 10)) << "the result screen opened";
        const PointSystemManager* points = Locator::Get<PointSystemManager>();
        ASSERT_NE(points, nullptr) << "the score interface was loaded on top of the level";
        EXPECT_GT(points->TotalPoints, 0);
    }
}

TEST_F(StoryLevelsTest, AKillDropsCubesThatFlyToThePlayerAndTheResultPaysTheScore) {
    Load("Level2");
    player->hitPoints = player->maximumHitPoints = 1e9f;
    const CubePickupManager* cubes = Locator::Get<CubePickupManager>();
    ASSERT_NE(cubes, nullptr);
    ASSERT_EQ(ActiveCubes(*cubes), 0);

    engine::GameObject* first = Enemies().front();
    const engine::Vector3 body = first->transform()->position();
    TakeDown(*first);
    EXPECT_TRUE(RunUntil([&] { return ActiveCubes(*cubes) > 0; }, 2)) << "the kill dropped cubes";

    // Walked up to, the cubes fly in and are counted as cubes and as score.
    player->transform()->SetPosition(body + engine::Vector3{0, 0.05f, 0});
    const PointSystemManager* points = Locator::Get<PointSystemManager>();
    ASSERT_NE(points, nullptr);
    EXPECT_TRUE(RunUntil([&] { return points->EnemyBlocksCollected > 0; }, 5));
    EXPECT_EQ(points->CollectingEnemyBlocks,
              points->EnemyBlocksCollected * points->PointsForEnemyBlock);
    EXPECT_EQ(BlockCurrency::Balance(), points->EnemyBlocksCollected);

    TakeDownAll();
    ASSERT_TRUE(RunUntil(ResultShown, 30));
    // The screen counts up to the total and pays the gold into the balance.
    ResultScreenController* screen = Locator::Get<ResultScreenController>();
    const std::string total = std::to_string(points->TotalPoints);
    EXPECT_TRUE(RunUntil([&] { return screen->finalScore->text() == total; }, 30))
        << screen->finalScore->text() << " shown for " << total;
    EXPECT_GT(points->Gold, 0);
    EXPECT_TRUE(RunUntil(
        [&] { return BlockCurrency::Balance() == points->EnemyBlocksCollected + points->Gold; },
        30))
        << BlockCurrency::Balance();
}

TEST_F(StoryLevelsTest, TheFortsHelicopterPatrolsStrafesThePlayerAndShotDownPaysCubes) {
    Load("Level6");
    // The ground enemies stand aside: what hurts the player here is the helicopter.
    enemies->gameObject()->SetActive(false);
    player->hitPoints = player->maximumHitPoints = 1e6f;
    player->transform()->SetPosition({-30, 0.05f, -30}); // beyond its chase distance
    engine::GameObject* helicopter = engine::GameObject::Find("NPC-Helicopter");
    ASSERT_NE(helicopter, nullptr);
    const engine::Ref<engine::GameObject> alive(helicopter);
    auto* agent = helicopter->GetComponent<engine::NavMeshAgent>();
    auto* states = helicopter->GetComponent<HelicopterStatesController>();
    ASSERT_TRUE(agent && states);

    // Off its pad to cruising height, then away along its patrol.
    const engine::Vector3 pad = helicopter->transform()->position();
    EXPECT_TRUE(RunUntil([&] { return agent->baseOffset >= 24; }, 20)) << agent->baseOffset;
    EXPECT_TRUE(RunUntil(
        [&] {
            const engine::Vector3 away = helicopter->transform()->position() - pad;
            return engine::Vector3{away.x, 0, away.z}.magnitude() > 10;
        },
        20));

    // A player in the open below its first patrol leg: it comes down on him and its bursts hit.
    player->transform()->SetPosition({10, 0.05f, 30});
    EXPECT_TRUE(RunUntil([&] { return states->currentState == HelicopterState::ATTACKING; }, 30));
    EXPECT_TRUE(RunUntil([&] { return player->hitPoints < player->maximumHitPoints; }, 30))
        << "no bullet reached the player";

    // The player's weapons hurt a vehicle through a head-layer box named for a tank.
    engine::GameObject* box = nullptr;
    for (engine::Transform* part : helicopter->GetComponentsInChildren<engine::Transform>()) {
        if (part->gameObject()->name().find("Tank") != std::string::npos) {
            box = part->gameObject();
        }
    }
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->layer(), 29);
    HelicopterDamageReceiver* receiver = box->GetComponent<HelicopterDamageReceiver>();
    ASSERT_NE(receiver, nullptr);
    const CubePickupManager* cubes = Locator::Get<CubePickupManager>();
    ASSERT_NE(cubes, nullptr);
    for (int shot = 0; shot < 40; ++shot) {
        receiver->ApplyDamage(30);
    }
    EXPECT_TRUE(RunUntil([&] { return !alive; }, 1)) << "shot down, the helicopter is removed";
    EXPECT_GT(ActiveCubes(*cubes), 0) << "and bursts into cubes";
}

TEST_F(StoryLevelsTest, APlayerStandingAmongTheEnemiesIsKilledAndOfferedToContinue) {
    Load("Level3");
    // Beside the town hall's guards, in the open.
    player->transform()->SetPosition({0, 0.05f, 4});
    UIManager* ui = Locator::Get<UIManager>();
    ASSERT_NE(ui, nullptr);
    ASSERT_TRUE(ui->saveMe);
    EXPECT_TRUE(RunUntil([&] { return player->hitPoints < 1; }, 60)) << player->hitPoints;
    EXPECT_TRUE(ui->saveMe->gameObject()->activeInHierarchy()) << "the continue popup is up";
    EXPECT_GT(enemies->Children(), 0);
}

TEST_F(StoryLevelsTest, TheLevelsBalanceIsAddedToItsEnemiesAndPickupsWhenItStarts) {
    // The balance survives from the launch scene; here it is made first, as there.
    engine::GameObject* central = engine::GameObject::Create("BalanceCentral");
    BalanceCentral* balance = central->AddComponent<BalanceCentral>();
    // The first level places its soldiers and pickups its own way; the fourth has every kind of
    // machine among its enemies.
    const int levels[] = {1, 4};
    for (const int level : levels) {
        balance->Value(level, BalanceCentral::AIHealthPoints) = 50;
        balance->Value(level, BalanceCentral::HealthPacks) = 100;
    }
    Run(0.1);
    for (const int level : levels) {
        const std::string scene = "Level" + std::to_string(level);
        SCOPED_TRACE(scene);
        Load(scene);
        int soldiers = 0;
        for (engine::GameObject* enemy : Enemies()) {
            if (enemy->name().rfind("Spider", 0) == 0) {
                EXPECT_FLOAT_EQ(enemy->GetComponent<Stats>()->maxHealth, 60) << enemy->name();
            } else if (Stats* health = enemy->GetComponent<Stats>();
                       health && enemy->name() != "Sapper") {
                EXPECT_FLOAT_EQ(health->maxHealth, 150) << enemy->name();
                ++soldiers;
            }
        }
        EXPECT_GT(soldiers, 0);
        const std::vector<HealthPickup*> packs = engine::FindObjectsOfType<HealthPickup>();
        ASSERT_FALSE(packs.empty());
        for (const HealthPickup* pack : packs) {
            EXPECT_FLOAT_EQ(pack->healthToAdd, 70) << pack->gameObject()->name();
        }
    }
}

} // namespace
} // namespace game
