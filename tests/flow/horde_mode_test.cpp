#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/locator.h"
#include "enemies/enemy.h"
#include "enemies/enemy_manager.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/services/analytics.h"
#include "engine/ui/text.h"
#include "flow/horde_mode_manager.h"
#include "flow/point_system_manager.h"
#include "flow/result_screen_controller.h"

namespace game {
namespace {

constexpr double kFrame = 0.02;

// A wave scene: the container, two spawn points, a soldier template for every wave, the wave
// panel's texts and the manager, with the score and the result screen.
class HordeModeTest : public ::testing::Test {
protected:
    void SetUp() override { engine::SetConsoleLogging(false); }
    void TearDown() override { engine::SetConsoleLogging(true); }

    void Enter(const std::string& scene, std::vector<int> counts, std::vector<float> rates) {
        context.activeScene().SetName(scene);
        engine::GameObject::Create("Locator")->AddComponent<Locator>();
        container = engine::GameObject::Create("Enemies");
        container->AddComponent<EnemyManager>();
        engine::GameObject* soldier = context.CreateTemplateObject("Soldier");
        soldier->AddComponent<Enemy>();
        for (const char* text :
             {"wave_number_text", "wave_timer_text", "end_wave_text", "enemy_counter_text"}) {
            texts.push_back(engine::GameObject::Create(text)->AddComponent<engine::ui::Text>());
        }
        engine::GameObject* manager = engine::GameObject::Create("HordeModeManager");
        context.BeginConstruction();
        waves = manager->AddComponent<ABTest_HordeModeManager>();
        waves->enemyManagerObject = container;
        for (float x : {-10.0f, 10.0f}) {
            engine::GameObject* point = engine::GameObject::Create("Spawn");
            point->transform()->SetPosition({x, 0, 20});
            waves->spawnPoints.emplace_back(point->transform());
        }
        waves->wavesNumberOfTotalEnemies = std::move(counts);
        waves->wavesSpawnRate = std::move(rates);
        waves->timeToWaitBetweenWaves = 2;
        waves->objectSpawnRate = 1000;
        for (auto* list : {&waves->wave1Enemies, &waves->wave2Enemies, &waves->wave3Enemies}) {
            list->emplace_back(soldier);
        }
        context.EndConstruction();
        context.ActivateTree(*manager);

        // The score and the result screen the level loads on top of itself.
        score = engine::GameObject::Create("PointSystem")->AddComponent<PointSystemManager>();
        resultCanvas = engine::GameObject::Create("ResultCanvas");
        resultCanvas->SetActive(false);
        auto* screen =
            engine::GameObject::Create("ResultScreen")->AddComponent<ResultScreenController>();
        screen->parentCanvas = resultCanvas;
    }

    void Run(double seconds) { context.StepSeconds(seconds, kFrame); }
    int Alive() const { return container->transform()->childCount(); }
    const std::string& Text(int i) const { return texts[static_cast<std::size_t>(i)]->text(); }
    // The player's shots, as the wave sees them: every enemy in the container dies.
    void KillAll() {
        for (int i = 0; i < container->transform()->childCount(); ++i) {
            engine::Destroy(container->transform()->GetChild(i)->gameObject());
        }
        Run(kFrame);
    }

    engine::Context context;
    engine::GameObject* container = nullptr;
    ABTest_HordeModeManager* waves = nullptr;
    std::vector<engine::ui::Text*> texts;
    PointSystemManager* score = nullptr;
    engine::GameObject* resultCanvas = nullptr;
};

TEST_F(HordeModeTest, AWaveCountsDownSpawnsOnItsRateEndsWhenClearedAndTheNextBegins) {
    Enter("Level1_Horde_Woods", {3, 1}, {2, 1});
    engine::LogCapture log;
    // Countdown: 2 s of initial wait, 0.5 s of lead, then 3, 2, 1, 0 one second each.
    Run(2.6);
    EXPECT_EQ(Text(0), "1");
    EXPECT_EQ(Text(1), "3");
    Run(3.0);
    EXPECT_EQ(Text(1), "0");
    EXPECT_EQ(Alive(), 0);
    // Spawns from 6.5 s, one every 2 s; each wait ends on a frame, so look between them.
    Run(1.9);
    EXPECT_EQ(Alive(), 1);
    EXPECT_TRUE(log.Contains("enemy type: Soldier"));
    Run(2.0);
    EXPECT_EQ(Alive(), 2);
    Run(2.0);
    EXPECT_EQ(Alive(), 3);
    Run(4.0); // no fourth
    EXPECT_EQ(Alive(), 3);
    EXPECT_TRUE(log.Contains("The wave has finished spawning"));
    EXPECT_EQ(waves->currentWave, 0);
    const Enemy* first = container->transform()->GetChild(0)->gameObject()->GetComponent<Enemy>();
    EXPECT_FLOAT_EQ(first->distance().listen, 1000);

    KillAll();
    Run(3.0 + 0.3 + 2.0); // a watch (every 3 s), the wave end, the wait between waves
    EXPECT_EQ(Text(2), "波次结束1");
    EXPECT_EQ(waves->currentWave, 1);
    EXPECT_TRUE(log.Contains("The new wave has begunnnnn"));
    Run(5.0);
    EXPECT_EQ(Text(0), "2");
    EXPECT_EQ(Alive(), 1);
    EXPECT_FALSE(resultCanvas->activeSelf());
}

TEST_F(HordeModeTest, ALiveHelicopterHoldsTheWaveOpenAndAnEmptyWaveStillSpawnsOne) {
    Enter("Level1_Horde_Woods", {0, 0}, {1, 1});
    Run(6.6);
    EXPECT_EQ(Alive(), 1); // a wave of none still has one
    waves->otherEnemyCounter = 1;
    KillAll();
    Run(10);
    EXPECT_EQ(waves->currentWave, 0);
    waves->otherEnemyCounter = 0; // the helicopter of the wave died
    Run(2 + 0.3 + 2 + 0.1);
    EXPECT_EQ(waves->currentWave, 1);
}

TEST_F(HordeModeTest, TheTenthWaveOpensTheResultScreenThreeRealSecondsLater) {
    Enter("Level1SniperDefence", {0}, {0.5f});
    Run(kFrame);
    // Every enemy dies as soon as it appears, until the last wave has ended.
    for (int frame = 0; frame < 20000 && waves->isLevelTimeRunning; ++frame) {
        KillAll();
    }
    EXPECT_EQ(waves->currentWave, 9);
    EXPECT_FALSE(waves->isLevelTimeRunning);
    const float finished = waves->levelTimer;
    Run(2.9);
    EXPECT_FALSE(resultCanvas->activeSelf());
    Run(0.2);
    EXPECT_TRUE(resultCanvas->activeSelf());
    EXPECT_TRUE(score->levelEndTriggered);
    EXPECT_FALSE(score->levelcomplete) << "the result screen opens once";
    EXPECT_FLOAT_EQ(waves->levelTimer, finished); // the clock stopped at the end
}

TEST_F(HordeModeTest, FindObjectSeesInactiveObjectsAndTheSpecialShotNeedsOneEnemy) {
    Enter("Level1SniperDefence", {2}, {1});
    engine::GameObject* hidden = engine::GameObject::Create("hidden_panel");
    hidden->SetActive(false);
    EXPECT_EQ(ABTest_HordeModeManager::FindObject("hidden_panel"), hidden);
    EXPECT_EQ(ABTest_HordeModeManager::FindObject("no_such_panel"), nullptr);
    Run(6.6);
    EXPECT_TRUE(waves->isSpecialShot);
    Run(1.5);
    EXPECT_EQ(Alive(), 2);
    EXPECT_FALSE(waves->isSpecialShot);
}

} // namespace
} // namespace game
