// The level score and the result screen: the score chain's numbers, and the shipped score
// interface scene "UIPointSystem" playing its sequence to the end (counting, gold into the
// balance, stars, overall score, the pause) or cut short by the back key, and its buttons.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "core/fps_player.h"
#include "core/launch_controller.h"
#include "core/locator.h"
#include "core/scene_management.h"
#include "economy/block_currency.h"
#include "engine/base/log.h"
#include "engine/data/services.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "flow/back_button.h"
#include "flow/dynamic_difficulty_manager.h"
#include "flow/point_system_manager.h"
#include "flow/result_screen_controller.h"
#include "flow/time_manager.h"
#include "tests/flow/bare_scene.h"

namespace game {
namespace {

// Steps the engine by hand in fixed frames, so each case decides exactly how much game time
// passes. Level builds the scene, registry and difficulty service; the player then comes in ahead
// of the score component, whose figures depend on him and on those services. Cubes are counted
// first, and SetTimeBonusPoints closes the score: bonuses, total, gold and high score all follow
// from that one call. The Score tests read the component directly, while ResultScreenTest loads
// the interface scene over the same level and steps through its sequence. Stored effects are read
// back from PlayerPrefs and the currency balance.
constexpr double kFrame = 0.02;

// A level scene with the registry, the launch settings and their difficulty service, the level
// clock's records and a bare player. One per case: each brings a fresh engine.
struct Level {
    // With launch false neither the settings nor the difficulty service exists and difficulty
    // stays null. Otherwise the choice decides the bonus the cases below expect: 0 adds nothing, 1
    // a quarter of the sum, 2 the whole sum again.
    explicit Level(const std::string& scene, int difficultyChoice = 1, bool launch = true) {
        engine::SetConsoleLogging(false);
        engine::InstallRuntime(context); // the loaders of sprites, clips and controllers
        testing_scenes::LoadBareScene(context, scene);
        engine::GameObject::Create("Locator")->AddComponent<Locator>();
        records = engine::GameObject::Create("TimeManager")->AddComponent<TimeManager>();
        if (launch) {
            engine::GameObject* settings = engine::GameObject::Create("LaunchController");
            settings->AddComponent<LaunchController>();
            difficulty = settings->AddComponent<DynamicDifficultyManager>();
            difficulty->m_Increment = 0.25f;
            difficulty->DifficultySelected(difficultyChoice);
        }
        context.Step(kFrame);
    }
    // The console switch is static and outlives this object, so what the constructor turned off is
    // turned on again for the tests that follow.
    ~Level() { engine::SetConsoleLogging(true); }

    // Call this after EnterPlayerWithTimeLeft and after setting any stored scores: the frame
    // stepped here is when the component picks up the level, its finish bonus and the saved high
    // score. Without a player and the launch settings, the finish bonus stays 0.
    PointSystemManager* MakeScore() {
        auto* points =
            engine::GameObject::Create("PointSystem")->AddComponent<PointSystemManager>();
        context.Step(kFrame);
        return points;
    }

    // Level 2's time to beat is `seconds` (mode scenes always give 15 minutes); the player
    // comes in, and his clock is stopped before it ticks, so that is what is left.
    void EnterPlayerWithTimeLeft(int seconds) {
        // Slot 1 belongs to level 2, and the time is split into minutes and seconds: 100 becomes 1
        // and 40, which TimeLeft joins back into 100.
        records->m_MinutesToBeat = {0, seconds / 60, 0, 0, 0, 0};
        records->m_SecondsToBeat = {0, seconds % 60, 0, 0, 0, 0};
        engine::GameObject* playerObj = engine::GameObject::Create("FPS Player");
        playerObj->SetTag("Player");
        player = playerObj->AddComponent<FPSPlayer>();
        context.Step(kFrame);
        player->StopClock();
    }
    int TimeLeft() const {
        return player->CountingDownMinutes() * 60 + player->CountingDownSeconds();
    }

    // Runs frames until the active scene is `name`, at most a second's worth.
    bool ReachScene(const std::string& name) {
        // The name is checked before each step, so a scene already active costs no frame. 50
        // frames of 0.02 s make the second, and the comparison after the loop also covers a change
        // made by the last frame.
        for (int i = 0; i < 50 && SceneManagement::Name() != name; ++i)
            context.Step(kFrame);
        return SceneManagement::Name() == name;
    }

    // Declared first so that it is built before the capture and destroyed after it. The raw
    // pointers below refer to components living in this engine's scenes and must not be used once
    // the Level is gone.
    engine::Context context;
    engine::LogCapture capture;
    TimeManager* records = nullptr;
    DynamicDifficultyManager* difficulty = nullptr;
    FPSPlayer* player = nullptr;
};

// Each case runs the chain in order. For the first, two cubes and the finish give 20 + 700 = 720,
// 50 seconds left add 360, the difficulty adds a quarter of that 1080, and 1350 points pay 13.5,
// rounded to 14 gold.
TEST(Score, TheChainAddsTimeAndDifficultyBonusesRoundingHalvesToEven) {
    struct Case {
        int choice, cubes, secondsLeft;
        int timeBonus, difficultyBonus, total, gold;
    };
    // Level 2 finishes with 700 points.
    for (const Case& c : {
             Case{1, 2, 50, 360, 270, 1350, 14}, // 50/100 x 720; a quarter of 1080; 13.5 up
             Case{0, 1, 5, 36, 0, 746, 7},       // 35.5 rounds up to 36, easy adds nothing
             Case{2, 3, 5, 36, 766, 1532, 15},   // 36.5 rounds down to 36, hard doubles S
             Case{1, 0, 0, 0, 175, 875, 9},      // nothing left on the clock
         }) {
        // A new engine per case also means empty stored scores: 746 could not count as a high
        // score if the 1350 of the case before were still there.
        Level level("Level2", c.choice);
        level.EnterPlayerWithTimeLeft(c.secondsLeft);
        // The time bonus is a percentage of the seconds left, so a clock that had ticked even once
        // would spoil the expected numbers.
        ASSERT_EQ(level.TimeLeft(), c.secondsLeft);
        PointSystemManager* points = level.MakeScore();
        EXPECT_EQ(points->LevelFinishBonus, 700);
        for (int i = 0; i < c.cubes; ++i)
            points->SetEnemyBlockPoints();
        points->SetTimeBonusPoints();
        EXPECT_EQ(points->CollectingEnemyBlocks, 10 * c.cubes);
        EXPECT_EQ(points->TimeCompletionBonus, c.timeBonus) << c.secondsLeft;
        EXPECT_EQ(points->DifficultyBonus, c.difficultyBonus) << c.choice;
        EXPECT_EQ(points->TotalPoints, c.total);
        EXPECT_EQ(points->Gold, c.gold);
        EXPECT_TRUE(points->isHighScore);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("HighScore"), c.total);

        // Once per level: a second end changes nothing.
        points->SetEnemyBlockPoints();
        points->SetTimeBonusPoints();
        EXPECT_EQ(points->TotalPoints, c.total);
    }
}

// The finish bonus depends on the level number alone. Scene names with extra words after Level1
// count as level 1, and Level6 is held at level 5, so it pays the same 7900.
TEST(Score, TheFinishBonusGoesByTheLevelNumberAndModeScenesCountAsLevelOne) {
    struct Case {
        const char* scene;
        int level, bonus;
    };
    for (const Case& c :
         {Case{"Level1_Horde_Woods", 1, 300}, Case{"Level1SniperDefence", 1, 300},
          Case{"Level2", 2, 700}, Case{"Level5", 5, 7900}, Case{"Level6", 5, 7900}}) {
        Level level(c.scene);
        level.EnterPlayerWithTimeLeft(0);
        PointSystemManager* points = level.MakeScore();
        EXPECT_EQ(points->currentLevel, c.level) << c.scene;
        EXPECT_EQ(points->LevelFinishBonus, c.bonus) << c.scene;
    }
}

TEST(Score, GoldIsAHundredthOfTheTotalHalvesToEvenAndAHighScoreIsKept) {
    Level level("Level1Linear");
    level.EnterPlayerWithTimeLeft(0);
    // Both values have to be stored before MakeScore, because the component reads them as it comes
    // up.
    engine::PlayerPrefs::SetInt("HighScore", 400);
    engine::PlayerPrefs::SetInt("OverallScore", 900);
    PointSystemManager* points = level.MakeScore();
    EXPECT_EQ(points->highScore, 400);
    EXPECT_EQ(points->overallScore, 900);
    // Every total ends in 50, so the hundredth is an exact half: 2.5 goes down to 2, 3.5 up to 4,
    // 4.5 down to 4 and 6.5 down to 6.
    for (const auto& [total, gold] : {std::pair{250, 2}, {350, 4}, {450, 4}, {650, 6}}) {
        points->CollectingEnemyBlocks = 0;
        points->LevelFinishBonus = total;
        points->TimeCompletionBonus = points->DifficultyBonus = 0;
        // With the cubes and both bonuses at zero, the total equals the finish bonus.
        // SetTotalPoints can be repeated on one component, unlike SetTimeBonusPoints, which counts
        // once per level.
        points->SetTotalPoints();
        EXPECT_EQ(points->Gold, gold) << total;
    }
    // 250 and 350 did not beat 400; 450 did, and 650 beat that.
    EXPECT_EQ(points->highScore, 650);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("HighScore"), 650);
}

// No player enters either. The stored 400 shows that the saved score is really left unread, since
// an empty store would give 0 in any case.
TEST(Score, WithoutTheLaunchSettingsNothingIsReadAndTheFinishBonusStaysZero) {
    Level level("Level1Linear", 1, false);
    engine::PlayerPrefs::SetInt("HighScore", 400);
    PointSystemManager* points = level.MakeScore();
    EXPECT_EQ(points->LevelFinishBonus, 0);
    EXPECT_EQ(points->highScore, 0);
    EXPECT_TRUE(level.capture.Contains("no player, launch settings or difficulty service"));
}

// The shipped score interface on top of a level.
class ResultScreenTest : public ::testing::Test {
protected:
    // The additive load keeps the level and its player alive beneath the interface, whose own
    // score component is then fetched from the registry. The balance is set before the scene
    // loads, and the cubes are counted before SetTimeBonusPoints, which ends the scoring and
    // brings up the screen.
    void Open(int choice, int cubes, int secondsLeft, int balance = 0) {
        level = std::make_unique<Level>("Level2", choice);
        BlockCurrency::SetBalance(balance);
        level->EnterPlayerWithTimeLeft(secondsLeft);
        ASSERT_TRUE(
            engine::SceneManager::LoadScene("UIPointSystem", engine::LoadSceneMode::Additive));
        engine::SceneManager::FlushLoads();
        level->context.Step(kFrame);
        points = Locator::Get<PointSystemManager>();
        ASSERT_NE(points, nullptr);
        for (int i = 0; i < cubes; ++i)
            points->SetEnemyBlockPoints();
        points->SetTimeBonusPoints();
        screen = points->resultScreen.get();
        ASSERT_NE(screen, nullptr);
    }
    void Play(double seconds) { level->context.StepSeconds(seconds, kFrame); }

    engine::GameObject* Find(const std::string& path) const {
        engine::Transform* t = screen->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    // A missing object or label yields a marker text, so a wrong path shows up as a readable
    // mismatch instead of a null access.
    std::string Text(const std::string& path) const {
        engine::GameObject* obj = Find(path);
        auto* text = obj ? obj->GetComponent<engine::ui::Text>() : nullptr;
        return text ? text->text() : "<none>";
    }
    std::string StarSprite(int star) const {
        auto* image = Find("Stars/Star " + std::to_string(star))->GetComponent<engine::ui::Image>();
        return image->sprite() ? image->sprite()->name() : "";
    }

    // Built in Open rather than with the fixture, since difficulty and time differ per test. It
    // owns the engine that the two pointers below depend on.
    std::unique_ptr<Level> level;
    PointSystemManager* points = nullptr;
    ResultScreenController* screen = nullptr;
};

// The 1080 points pay 10.8, rounded to 11 gold, so the balance goes from 40 to 51. The same total
// lights one star of three, though all three objects are shown, and becomes the whole overall
// score because none was stored before.
TEST_F(ResultScreenTest, TheSequenceCountsPaysTheGoldLightsTheStarsAndPauses) {
    Open(0, 2, 50, 40); // easy: 20 + 700 + 360, no bonus
    EXPECT_EQ(points->TotalPoints, 1080);
    EXPECT_EQ(points->Gold, 11);
    EXPECT_TRUE(screen->parentCanvas->activeSelf());
    EXPECT_EQ(BackButton::TopPopup(), screen);

    Play(0.3);
    EXPECT_EQ(Text("Title"), "Level 2 Cleared!");
    EXPECT_EQ(Text("Scores/Bonuses/Row Time/Points"), "360");
    EXPECT_EQ(BlockCurrency::Balance(), 40) << "gold is paid by the gold step, not at opening";

    Play(12);
    EXPECT_EQ(Text("Scores/FinalScore/Value"), "1080");
    EXPECT_EQ(BlockCurrency::Balance(), 51);
    EXPECT_EQ(Text("Gold/Balance/Count"), "x 51");
    EXPECT_EQ(StarSprite(1), "StarOn");
    EXPECT_EQ(StarSprite(2), "StarOff");
    EXPECT_EQ(StarSprite(3), "StarOff");
    for (int star = 1; star <= 3; ++star)
        EXPECT_TRUE(Find("Stars/Star " + std::to_string(star))->activeSelf()) << star;
    EXPECT_TRUE(Find("Leaderboard")->activeSelf());
    EXPECT_EQ(Text("Leaderboard/Overall/Value"), "1080");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("OverallScore"), 1080);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ModesFinished"), 1);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the screen pauses the game at its end";
}

TEST_F(ResultScreenTest, GoldAtTheCapStopsTheBalanceAt9999WhileTheCounterShowsTheSum) {
    Open(2, 10, 100, 9990); // hard: S = 100 + 700 + 800 = 1600, total 3200, gold 32
    EXPECT_EQ(points->Gold, 32);
    Play(12);
    EXPECT_EQ(BlockCurrency::Balance(), 9999);
    EXPECT_EQ(Text("Gold/Balance/Count"), "x 10022");
    for (int star = 1; star <= 3; ++star)
        EXPECT_EQ(StarSprite(star), "StarOn") << star;
}

TEST_F(ResultScreenTest, TheBackKeyShowsTheFinalNumbersClosesAndGoesToTheMenu) {
    Open(1, 3, 60);
    Play(0.6); // the counters have begun
    ASSERT_TRUE(screen->doItOnce);
    BackButton::Press();
    // Read without stepping another frame, so the press itself must have filled in the total: 730
    // + 438 for time + 292 for difficulty = 1460.
    EXPECT_EQ(Text("Scores/FinalScore/Value"), std::to_string(points->TotalPoints));
    EXPECT_FALSE(screen->parentCanvas->activeSelf());
    EXPECT_TRUE(level->ReachScene("Menu"));
}

TEST_F(ResultScreenTest, NextLevelStoresTheWayBackToTheMenuAndRestartsTheClock) {
    Open(1, 0, 0);
    Play(12);
    ASSERT_EQ(engine::Time::timeScale(), 0.0f);
    screen->NextLevel();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(screen->parentCanvas->activeSelf());
    // Level 2 was finished, so the number stored for the menu is 3. NextLevel does not load that
    // level itself; it leaves these values and goes to the menu.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("LevelToZoom"), 3);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ComesFromMenu"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("GameFinished"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ReturnToMenuFromLevelFinished"), 1);
    EXPECT_TRUE(level->ReachScene("Menu"));
}

TEST_F(ResultScreenTest, GoingHomeFromThePausedScreenRestartsTheClock) {
    Open(1, 0, 0);
    Play(12);
    ASSERT_EQ(engine::Time::timeScale(), 0.0f);
    screen->GoHome();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(level->ReachScene("Menu"));
}

} // namespace
} // namespace game
