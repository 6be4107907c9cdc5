/*
 * Checks which analytics events the funnel, level, video and menu components send, in what order
 * and with which parameters. Each test gets its own engine context with a recording service
 * installed, so events land in `events` and are compared there by name. The components do part of
 * their work on engine steps, so a test creates an object, steps the context, calls the component
 * and then reads the record. Where a later round must start without the old object, it is
 * destroyed and the context stepped once more.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/analytics_manager.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/data/services.h"
#include "engine/services/test_doubles.h"

namespace game::analytics_test {

using engine::GameObject;

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::SetConsoleLogging(false); }
    void TearDown() override { engine::SetConsoleLogging(true); }

    engine::Context context;
    // Members are initialised in declaration order, so the recorder is installed once the context
    // exists. Keep this line below it.
    engine::RecordingAnalytics& events = engine::RecordingAnalytics::Install();
};

TEST_F(AnalyticsTest, TheSceneFunnelSendsTheMenuUntilTheLevelSelectAndEveryLevelStart) {
    auto* funnel = GameObject::Create("funnel")->AddComponent<UnityAnalyticsIntegration>();
    context.Step(0.1);
    // Once LevelSelect has been reported, no further MainMenu follows, although the menu is loaded
    // twice. The three scenes whose names begin with Level1 each give Level1Started, and Credits
    // gives nothing, which is why Level3Started stays the last event.
    for (const char* scene : {"Menu", "LevelSelect", "Menu", "LevelSelect", "Level1",
                              "Level1SniperDefence", "Level1_Horde_Woods", "Level3", "Credits"}) {
        funnel->OnSceneLoaded(context.CreateScene(scene), engine::LoadSceneMode::Single);
    }
    EXPECT_EQ(events.Names(),
              (std::vector<std::string>{"MainMenu", "MainMenu", "LevelSelect", "Level1Started",
                                        "Level1Started", "Level1Started", "Level3Started"}));
    EXPECT_EQ(funnel->m_MyEvent, "Level3Started");
    EXPECT_TRUE(events.events.front().parameters->empty());
}

TEST_F(AnalyticsTest, ALevelReportsOnceFinishedOrWithWhatItHasWhenLeftUnfinished) {
    struct Case {
        const char* what;
        bool active;
        bool finish;
        std::vector<std::string> names;
        std::string finished;
        float time;
    };
    const std::vector<Case> cases = {
        {"left unfinished", true, false, {"Level1Started", "Level1_Played"}, "False", 2},
        {"finished", true, true, {"Level1Started", "Level1Completed", "Level1_Played"}, "True", 2},
        {"inactive, left", false, false, {"Level1_Played"}, "False", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one recorder, so the names of the previous case must go before the exact
        // list is compared.
        events.events.clear();
        GameObject* obj = GameObject::Create("analytics");
        auto* level = obj->AddComponent<LevelAnalytics>();
        level->levelName = "Level1";
        level->isActive = c.active;
        level->deathAds = 1;
        level->ammoAds = 2;
        context.StepSeconds(2.0, 0.25);
        if (c.finish) { // the linear level's order
            level->OnLevelCompleted();
            level->isLevelfinished = true;
            level->SendAnalytics();
        }
        context.StepSeconds(1.0, 0.25); // a finished level's clock has stopped
        // An unfinished level has not called SendAnalytics, so its played event comes out of this
        // removal. A finished one has already reported, and the exact list of names shows that
        // removal does not report it twice.
        engine::Destroy(obj);
        context.Step(0.25);
        EXPECT_EQ(events.Names(), c.names);
        const engine::AnalyticsEvent* played = events.Last("Level1_Played");
        ASSERT_TRUE(played && played->parameters);
        const engine::AnalyticsParameters& p = *played->parameters;
        ASSERT_EQ(p.size(), 5u);
        EXPECT_EQ(p[0], (std::pair<std::string, engine::AnalyticsValue>{"DeathWatches", 1}));
        EXPECT_EQ(p[1].first, "AmmoWatches");
        EXPECT_EQ(p[2].first, "LevelTime");
        // A finished level stops at 2 s. One left running also counts the extra second, 2 * 1.5 =
        // 3, and an inactive one stays at 0. The tolerance of 0.3 leaves room for one step of
        // 0.25.
        EXPECT_NEAR(std::get<float>(p[2].second), c.finish ? c.time : c.time * 1.5f, 0.3f);
        EXPECT_EQ(p[3].second, engine::AnalyticsValue(c.finished));
        EXPECT_EQ(p[4], (std::pair<std::string, engine::AnalyticsValue>{"numberOfWavesPlayed", 1}));
    }
}

TEST_F(AnalyticsTest, VideoTotalsLastAcrossRunsWhileTheRunAndSceneCountsStartAtZero) {
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        auto* facade = GameObject::Create("facade")->AddComponent<AnalyticsManager>();
        context.Step(0.1);
        EXPECT_EQ(AnalyticsManager::Instance(), facade);
        facade->IncrementPowerUpWatches();
        facade->IncrementDeathWatches();
        facade->SendOffPowerUpVideos();
        const engine::AnalyticsEvent* sent = events.Last("PowerUpVideoWatched");
        ASSERT_TRUE(sent);
        EXPECT_EQ(*sent->parameters, (engine::AnalyticsParameters{{"Total", run}, {"Session", 1}}));
        EXPECT_EQ(facade->m_NumberOfDeathWatches, 1);
        // Loading a scene clears the count of death watches but leaves the total, which equals the
        // run number because each run adds one.
        facade->OnSceneLoaded(context.CreateScene("Level2"), engine::LoadSceneMode::Single);
        EXPECT_EQ(facade->m_NumberOfDeathWatches, 0);
        EXPECT_EQ(facade->m_DeathVideosWatchedTotal, run);
        // The facade must be gone before the next round, where a new one has to become the
        // Instance and read its totals back from the preferences.
        engine::Destroy(facade->gameObject());
        context.Step(0.1);
    }
    EXPECT_EQ(engine::PlayerPrefs::GetInt("PVWTotal"), 2);
}

TEST_F(AnalyticsTest, TheMenuRecorderAndTheFirstRecorderOfEachKindWins) {
    auto* menu = GameObject::Create("menu")->AddComponent<MenuAnalytics>();
    context.Step(0.1);
    menu->EnterWeaponStore();
    menu->EnteredSniperMode();
    EXPECT_EQ(events.Names(), (std::vector<std::string>{"EnteredMainMenu", "EnteredWeaponsstore",
                                                        "EnteredSniperMode"}));
    auto* first = GameObject::Create("a")->AddComponent<ABTest_AdCounter>();
    GameObject::Create("b")->AddComponent<ABTest_AdCounter>();
    context.Step(0.1);
    EXPECT_EQ(ABTest_AdCounter::instance(), first);
    EXPECT_FALSE(GameObject::Find("b"));
    first->IncreaseAdCounter();
    EXPECT_EQ(first->AdCount(), 1);
}

} // namespace game::analytics_test
