/*
 * Checks how a level ends once its enemies are gone: the stored stars and unlocks, the raised
 * difficulty, the texts, the analytics event and the delayed result screen. Enter builds the scene
 * in dependency order, with the EnemyCounter last, and steps one frame so that it can pick up the
 * player, the container and the interface. Tests then empty the container and step frames. The
 * counter's m_SendOffLevelComplete is the latch they watch: true while the end is still to come,
 * false once it has been handled.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fps_player.h"
#include "core/locator.h"
#include "economy/weapon_image_swap.h"
#include "enemies/enemy_manager.h"
#include "engine/data/services.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/test_doubles.h"
#include "flow/dynamic_difficulty_manager.h"
#include "flow/enemy_counter.h"
#include "flow/point_system_manager.h"
#include "flow/result_screen_controller.h"
#include "flow/time_manager.h"
#include "tests/flow/bare_scene.h"
#include "tests/flow/ui_rig.h"

namespace game {
namespace {

constexpr double kFrame = 0.02;

TEST(DifficultyLevelEndText, TitlesRecordIndicesAndClockTexts) {
    struct Title {
        const char* scene;
        const char* title;
        int record;
    };
    // The record index is the level number less one, so Level6 gives 5. Level9 would give 8, which
    // is past the six entries the fixture fills below, and falls back to 0, as do the scenes
    // without a plain level number.
    for (const Title& c : {Title{"Level1Linear", "1", 0}, Title{"Level6", "6", 5},
                           Title{"Level1SniperDefence", "狙击手", 0},
                           Title{"Level1SniperVehicleDefence", "车辆防御", 0},
                           Title{"Level1_Horde_Woods", "部落模式", 0}, Title{"Level9", "9", 0},
                           Title{"Menu", "", 0}}) {
        EXPECT_EQ(EnemyCounter::LevelTitle(c.scene), c.title) << c.scene;
        EXPECT_EQ(EnemyCounter::RecordIndex(c.scene), c.record) << c.scene;
    }
    // Seconds are padded to two digits and minutes are not: 3 and 7 give 3:07, while 1 and 10 need
    // no padding.
    EXPECT_EQ(EnemyCounter::ClockText(3, 7), "3:07");
    EXPECT_EQ(EnemyCounter::ClockText(2, 45), "2:45");
    EXPECT_EQ(EnemyCounter::ClockText(0, 9), "0:09");
    EXPECT_EQ(EnemyCounter::ClockText(1, 10), "1:10");
}

class DifficultyLevelEndTest : public ::testing::Test {
protected:
    void SetUp() override { engine::SetConsoleLogging(false); }
    void TearDown() override { engine::SetConsoleLogging(true); }

    // The level scene as it starts: registry and launch settings carried over, then the UI
    // root, the records, the player, the enemy container with `enemies` children and the counter.
    void Enter(const std::string& scene, int enemies) {
        // Made before LoadBareScene, which notes the roots that exist before the load and removes
        // only the newer ones, so the registry is kept.
        engine::GameObject::Create("Locator")->AddComponent<Locator>();
        testing_scenes::LoadBareScene(context, scene);

        context.BeginConstruction();
        engine::GameObject* launch = engine::GameObject::Create("LaunchSettings");
        difficulty = launch->AddComponent<DynamicDifficultyManager>();
        difficulty->m_Increment = 0.25f;
        engine::GameObject* records = engine::GameObject::Create("Records");
        time = records->AddComponent<TimeManager>();
        // Six entries, one per record index. Only the first, 3:07, and the last, 9:59, differ from
        // zero, so a text built from a wrong entry shows up.
        time->m_MinutesToBeat = {3, 0, 0, 0, 0, 9};
        time->m_SecondsToBeat = {7, 0, 0, 0, 0, 59};
        context.EndConstruction();
        context.ActivateTree(*launch);
        context.ActivateTree(*records);

        rig = std::make_unique<ui_test::UIRig>(context);
        rig->ui->m_LevelCompleteCanvas = ui_test::Child(rig->root, "LevelComplete");
        UIInformationManager* info = rig->info;
        // The loop runs over pointers to the fields, so the assignment fills the field in
        // UIInformationManager itself and not a copy of its reference.
        for (engine::Ref<engine::ui::Text>* text :
             {&info->m_LevelText, &info->m_EnemyText, &info->m_LevelCompleteEnemyText,
              &info->m_LevelCompleteTimerText, &info->m_LevelCompletedInTimeText}) {
            *text = ui_test::Child(info->gameObject(), "Text")->AddComponent<engine::ui::Text>();
        }

        engine::GameObject* playerObj = engine::GameObject::Create("Player");
        playerObj->SetTag("Player");
        player = playerObj->AddComponent<FPSPlayer>();

        engine::GameObject* container = engine::GameObject::Create("Enemies");
        enemyManager = container->AddComponent<EnemyManager>();
        for (int i = 0; i < enemies; ++i) {
            // Plain objects without an Enemy component are enough here: the counter's number comes
            // from the container's children.
            children.push_back(ui_test::Child(container, "Soldier"));
        }
        // Nothing hands this object to the counter; the first test expects m_CFMovement to hold
        // it, so it must exist under this name before the counter starts.
        looking = engine::GameObject::Create("CF-Looking");
        counter = engine::GameObject::Create("Counter")->AddComponent<EnemyCounter>();
        context.Step(kFrame);
    }

    engine::Context context;
    std::unique_ptr<ui_test::UIRig> rig;
    DynamicDifficultyManager* difficulty = nullptr;
    TimeManager* time = nullptr;
    FPSPlayer* player = nullptr;
    EnemyManager* enemyManager = nullptr;
    std::vector<engine::GameObject*> children;
    engine::GameObject* looking = nullptr;
    EnemyCounter* counter = nullptr;
};

TEST_F(DifficultyLevelEndTest, ClearingALinearLevelWritesRecordsOnceAndOpensTheResultScreen) {
    engine::RecordingAnalytics& analytics = engine::RecordingAnalytics::Install();
    const auto eventNames = [&analytics] {
        std::vector<std::string> names;
        for (const engine::AnalyticsEvent& event : analytics.events) {
            names.push_back(event.name);
        }
        return names;
    };

    Enter("Level1Linear", 2);
    // The score and the result screen the level loads on top of itself.
    auto* score = engine::GameObject::Create("PointSystem")->AddComponent<PointSystemManager>();
    engine::GameObject* resultCanvas = engine::GameObject::Create("ResultCanvas");
    // Only the canvas is inactive. The controller sits on an object of its own that stays active,
    // so it can run its wait and then switch the canvas on.
    resultCanvas->SetActive(false);
    auto* screen =
        engine::GameObject::Create("ResultScreen")->AddComponent<ResultScreenController>();
    screen->parentCanvas = resultCanvas;
    auto* congrats = rig->info->gameObject()->AddComponent<WeaponImageSwap>();
    // A value other than the expected 0, so the later check proves that the level end changed it.
    congrats->m_Index = 5;
    rig->info->m_CongratsWeaponImage = congrats;
    EXPECT_EQ(rig->info->m_LevelText->text(), "1");
    EXPECT_EQ(counter->enemiesInLevel, 2);
    // Nobody has died yet: the stored number and the text are prepared from the level's total as
    // the counter starts, not added up kill by kill.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Killed"), 2);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("NextLevel"),
              engine::PlayerPrefs::GetInt("CurrentLevel") + 1);
    EXPECT_EQ(counter->m_EnemiesKilled, "You Killed 2 Enemies");
    EXPECT_EQ(counter->m_CFMovement.get(), looking);
    EXPECT_EQ(rig->info->m_EnemyText->text(), "2");
    EXPECT_FALSE(rig->ui->m_LevelCompleteCanvas->activeSelf());

    for (engine::GameObject* child : children) {
        engine::Destroy(child);
    }
    // The frame after the container empties counts 0; the frame after that sees it.
    for (int i = 0; i < 3 && counter->m_SendOffLevelComplete; ++i) {
        context.Step(kFrame);
    }
    EXPECT_EQ(counter->enemyCount, 0);
    EXPECT_FALSE(counter->m_SendOffLevelComplete);
    // The medium choice covers indices 3 to 5 and starts at 4; the one clear moves it to 5.
    EXPECT_EQ(difficulty->m_DifficultyIndex, 5); // medium choice, sub-level raised to hard
    EXPECT_EQ(engine::PlayerPrefs::GetInt("levelStars1"), 2);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LastLevelPlayed"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("locksChanged"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("levelUnlocked2"), 1);
    EXPECT_EQ(time->m_LevelIndex, 0);
    EXPECT_EQ(congrats->m_Index, 0) << "the congratulations show this level's weapon";
    EXPECT_EQ(time->m_MinutesToTest, player->GetMinutes());
    EXPECT_EQ(time->m_SecondsToTest, player->GetSeconds());
    EXPECT_EQ(rig->info->m_LevelCompleteEnemyText->text(), "You Killed 2 Enemies");
    EXPECT_EQ(rig->info->m_LevelCompleteTimerText->text(), "任务时间是: 3:07");
    EXPECT_EQ(rig->info->m_LevelCompletedInTimeText->text(),
              "你花费: " + EnemyCounter::ClockText(player->GetMinutes(), player->GetSeconds()));
    ASSERT_EQ(eventNames(), (std::vector<std::string>{"Level1Completed"}));
    const engine::AnalyticsParameters counts = {
        {"NumberOfDeaths", 0}, {"NumberOfDeathWatches", 0}, {"NumberOfAmmoWatches", 0}};
    EXPECT_EQ(analytics.events[0].parameters, counts) << "no analytics facade: the counts are 0";
    EXPECT_FALSE(resultCanvas->activeSelf()) << "the result screen waits 8 s";

    for (int i = 0; i < 420; ++i) { // 8.4 s
        context.Step(kFrame);
    }
    EXPECT_TRUE(score->levelEndTriggered);
    EXPECT_FALSE(score->doItOnce) << "the score's end-of-level bonuses are counted";
    EXPECT_TRUE(resultCanvas->activeSelf());
    EXPECT_FALSE(score->levelcomplete) << "the result screen opens once";
    EXPECT_FALSE(looking->activeSelf());
    EXPECT_EQ(difficulty->m_DifficultyIndex, 5); // raised once only
    // The count has stayed at 0 for another 420 frames, yet there is still one event: the cleared
    // latch keeps the end from repeating.
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"Level1Completed"}));
}

TEST_F(DifficultyLevelEndTest, StarsAreOnlyRaised) {
    engine::PlayerPrefs::SetInt("levelStars1", 3);
    Enter("Level1Linear", 0); // empty from the start: cleared in its first frames
    context.Step(kFrame);
    // Without this check the next one would prove little, since the 3 would also survive if the
    // level had never ended. A clear on medium is worth 2, which must not replace it.
    EXPECT_FALSE(counter->m_SendOffLevelComplete);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("levelStars1"), 3);
}

TEST_F(DifficultyLevelEndTest, SniperScenesAndMissingManagersNeverEndHere) {
    Enter("Level1SniperDefence", 0);
    // With Enter's own step this makes six frames on an empty container. The linear level above
    // ends within two, so the wait is long enough to show that a sniper scene does not.
    for (int i = 0; i < 5; ++i) {
        context.Step(kFrame);
    }
    EXPECT_EQ(rig->info->m_LevelText->text(), "狙击手");
    EXPECT_TRUE(counter->m_SendOffLevelComplete);
    EXPECT_FALSE(rig->ui->m_LevelCompleteCanvas->activeSelf());
    EXPECT_EQ(difficulty->m_DifficultyIndex, 4);
}

TEST_F(DifficultyLevelEndTest, WithoutTheRecordsTheLevelEndIsSkippedButCountingGoesOn) {
    Enter("Level1Linear", 1);
    // The object holds the TimeManager, so the level end loses its record times. It must then
    // leave the latch and the difficulty flow alone while the enemy text still follows the count.
    engine::Destroy(time->gameObject());
    engine::Destroy(children[0]);
    for (int i = 0; i < 5; ++i) {
        context.Step(kFrame);
    }
    EXPECT_TRUE(counter->m_SendOffLevelComplete);
    EXPECT_EQ(counter->enemyCount, 0);
    EXPECT_EQ(rig->info->m_EnemyText->text(), "0");
}

} // namespace
} // namespace game
