/*
 * Drives the leaderboard screen, the result panel and the level select's rank data against a
 * recording game service with fixed boards. Requests are answered over later frames, so the tests
 * step the context after an action before they read rows, names or scores. Screen and Press hide
 * that waiting for the full screen; the other tests step by themselves. The recorded loads,
 * sign-ins and reports show what was asked for, the widgets what came of it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/leaderboards.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/scene/templates.h"
#include "engine/services/test_doubles.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "flow/ui_button.h"

namespace game::leaderboards_test {

using engine::GameObject;
using engine::LeaderboardPeriod;

class LeaderboardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetConsoleLogging(false);
        services = &engine::RecordingGameServices::Install();
        // Each entry starts with a player id, a score and a rank. "player-1" stands for the local
        // player: second with 4200 on level 1, first with 150 on level 3. The other levels have no
        // board.
        services->boards["tessera.level1"] = {
            {"rival", 9000, 1, 0}, {"player-1", 4200, 2, 0}, {"friend", 300, 3, 0}};
        services->boards["tessera.level3"] = {{"player-1", 150, 1, 0}};
        // Names are held apart from the scores, by id, because the screen fetches them in a
        // separate step that needs a sign-in.
        services->names = {{"rival", "Rival"}, {"player-1", "Tester"}, {"friend", "Friend"}};
    }
    void TearDown() override { engine::SetConsoleLogging(true); }

    // The game's leaderboard screen, shown, with its first answers in.
    AllLeaderboardsManager& Screen() {
        // Shown explicitly, so the result does not depend on whether the template starts active.
        // The frames let the first board arrive.
        GameObject* obj = engine::Instantiate(*engine::Templates::Get("ui/AllLeaderboards"));
        obj->SetActive(true);
        context.StepFrames(3, 1.0 / 60);
        return *obj->GetComponent<AllLeaderboardsManager>();
    }
    static GameObject* Child(AllLeaderboardsManager& screen, const std::string& path) {
        // Paths are relative to the screen's "Panel" object; a wrong one gives nullptr, which
        // Press reports as a failure.
        engine::Transform* t = screen.transform()->Find("Panel/" + path);
        return t ? t->gameObject() : nullptr;
    }
    void Press(AllLeaderboardsManager& screen, const std::string& path) {
        GameObject* button = Child(screen, path);
        // A failed ASSERT leaves just this function, which must return void for it; the calling
        // test goes on.
        ASSERT_TRUE(button) << path;
        button->GetComponent<engine::ui::Button>()->Press();
        context.StepFrames(4, 1.0 / 60); // sign-in, scores and names answer a frame each
    }
    // One flag for each level button, in level order, so a test can see that exactly one is
    // selected.
    static std::vector<bool> LevelToggles(AllLeaderboardsManager& screen) {
        std::vector<bool> on;
        for (const auto& button : screen.buttonSelected) {
            on.push_back(button->GetComponent<engine::ui::Toggle>()->isOn());
        }
        return on;
    }
    // The count must not exceed the number of rows in the grid.
    static std::vector<bool> RowsShown(AllLeaderboardsManager& screen, int count) {
        std::vector<bool> shown;
        for (int i = 0; i < count; ++i) {
            shown.push_back(screen.grid->GetChild(i)->gameObject()->activeSelf());
        }
        return shown;
    }

    engine::Context context;
    engine::RecordingGameServices* services = nullptr;
};

TEST_F(LeaderboardsTest, TheScreenShowsTheBoardsScoresAndHighlightsThePlayersRow) {
    AllLeaderboardsManager& screen = Screen();
    ASSERT_EQ(screen.leaderboardRanks.size(), 100u);
    EXPECT_EQ(services->loads.at(0),
              std::make_pair(std::string("tessera.level1"), LeaderboardPeriod::AllTime));
    // Three scores fill three of the 100 rows, and the fourth is hidden.
    EXPECT_EQ(RowsShown(screen, 4), (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(screen.leaderboardRanks[0]->text(), "1°");
    EXPECT_EQ(screen.leaderboardScores[1]->text(), "4200");
    // Names need a signed-in player.
    EXPECT_EQ(screen.leaderboardNames[1]->text(), "");

    Press(screen, "ButtonLogIn");
    EXPECT_EQ(services->signInRequests, 1);
    EXPECT_EQ(screen.leaderboardNames[0]->text(), "Rival");
    EXPECT_EQ(screen.leaderboardNames[1]->text(), "Tester");
    EXPECT_EQ(screen.nameList, (std::vector<std::string>{"Rival", "Tester", "Friend"}));
    const auto highlight = [&](int row) {
        // The highlight is the fourth child of a row, so the row's child order in the template
        // matters here.
        return screen.grid->GetChild(row)->GetChild(3)->gameObject()->activeSelf();
    };
    EXPECT_FALSE(highlight(0));
    EXPECT_TRUE(highlight(1));
    EXPECT_FALSE(highlight(2));
    // A second press while signed in must write to the log without another request. The log is
    // also held to its size limit.
    Press(screen, "ButtonLogIn");
    EXPECT_EQ(services->signInRequests, 1);
    EXPECT_NE(screen.messageLog->text().find("Already Logged In\n"), std::string::npos);
    EXPECT_LE(screen.messageLog->text().size(), AllLeaderboardsManager::kMessageLogLimit);

    // A board nobody reported to shows only "No data".
    services->boards.erase("tessera.level1");
    // The period button reloads the current board, now gone. The first row stays to carry the
    // text, its old rank is emptied, and the rows of the previous answer are hidden.
    Press(screen, "Periods/LdrBrdTodayBtn");
    EXPECT_EQ(services->loads.back().second, LeaderboardPeriod::Today);
    EXPECT_EQ(RowsShown(screen, 2), (std::vector<bool>{true, false}));
    EXPECT_EQ(screen.leaderboardNames[0]->text(), "No data");
    EXPECT_EQ(screen.leaderboardRanks[0]->text(), "");
}

TEST_F(LeaderboardsTest, TheLevelAndPeriodButtonsSelectOneBoardAndTheNextPageWraps) {
    AllLeaderboardsManager& screen = Screen();
    const std::size_t loads = services->loads.size();
    Press(screen, "Levels/Lvl1Btn"); // already shown: only the title
    EXPECT_EQ(services->loads.size(), loads);
    EXPECT_EQ(screen.info->text(), "关卡 1");

    // A different level changes the id, the toggles, the title and the scores together, and starts
    // a load, unlike the press on the level already shown.
    Press(screen, "Levels/Lvl3Btn");
    EXPECT_EQ(screen.currentLevel, 3);
    EXPECT_EQ(screen.leaderboardID, "tessera.level3");
    EXPECT_EQ(services->loads.back().first, "tessera.level3");
    EXPECT_EQ(LevelToggles(screen), (std::vector<bool>{false, false, true, false, false, false}));
    EXPECT_EQ(screen.info->text(), "关卡 3");
    EXPECT_EQ(screen.leaderboardScores[0]->text(), "150");
    EXPECT_NE(screen.messageLog->text().find("Getting leaderboard Level3...\n"), std::string::npos);

    Press(screen, "Periods/LdrBrdWeekBtn");
    EXPECT_EQ(screen.currentMode, "Week");
    // The markers follow the order today, week, all time, as the period buttons do; just the
    // second may be lit. Level 3 stays selected while the period changes.
    std::vector<bool> markers;
    for (const auto& marker : screen.buttonModeSelected) {
        markers.push_back(marker->activeSelf());
    }
    EXPECT_EQ(markers, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(services->loads.back(),
              std::make_pair(std::string("tessera.level3"), LeaderboardPeriod::Week));

    // From level 3, four page changes give 4, 5, 6 and then 1, since there are six levels. The
    // level is read right after the call, without waiting for the scores.
    for (int level : {4, 5, 6, 1}) {
        screen.pageChange();
        EXPECT_EQ(screen.currentLevel, level);
    }
    EXPECT_EQ(screen.leaderboardID, "tessera.level1");
    EXPECT_EQ(LevelToggles(screen), (std::vector<bool>{true, false, false, false, false, false}));
}

TEST_F(LeaderboardsTest, ShowingTheScreenAgainKeepsOneHandlerOnEachButton) {
    auto& network = engine::RecordingAdNetwork::Install();
    // The rewarded ad must be ready, so that pressing the button can show it.
    network.rewardedReady = true;
    AllLeaderboardsManager& screen = Screen();
    // With the first opening the screen has been shown four times. If closing did not remove the
    // handlers, each button would hold four and one press could ask for four ads.
    for (int i = 0; i < 3; ++i) {
        screen.CloseAllLeaderboard();
        screen.OpenAllLeaderboard();
    }
    EXPECT_EQ(screen.plusCubesButtons->onUp.listenerCount(), 1);
    EXPECT_EQ(screen.weaponUpgradesButton->onUp.listenerCount(), 1);
    screen.plusCubesButtons->onUp.Invoke();
    EXPECT_EQ(network.shown, (std::vector<engine::AdKind>{engine::AdKind::Rewarded}));
    // Closing leaves no handler behind, which is what keeps the count at one after the next
    // opening.
    screen.CloseAllLeaderboard();
    EXPECT_EQ(screen.plusCubesButtons->onUp.listenerCount(), 0);
}

TEST_F(LeaderboardsTest, TheResultPanelReportsWhenSignedInAndAsksForAnInterstitialEachTime) {
    auto& host = engine::RecordingHost::Install();
    GameObject* obj = engine::Instantiate(*engine::Templates::Get("ui/LeaderboardPanel"));
    auto* panel = obj->GetComponent<LeaderboardManager>();
    EXPECT_FALSE(obj->transform()->Find("OtherStoreLeaderboards")->gameObject()->activeSelf());
    // Instantiating the template already shows the panel, so the first interstitial request is
    // counted before any SetActive call. Hiding and showing it again must add exactly one.
    EXPECT_EQ(host.CountOf("ShowInterstitialAd"), 1);
    obj->SetActive(false);
    obj->SetActive(true);
    EXPECT_EQ(host.CountOf("ShowInterstitialAd"), 2);

    // This score is dropped, not queued: after the sign-in the list holds one report, the 4321,
    // and 1234 does not turn up later.
    panel->AddScore(1234, "tessera.level2"); // not signed in: not reported
    panel->LogIn();
    // The sign-in is answered in a frame, so the next AddScore must wait for it.
    context.Step(1.0 / 60);
    panel->AddScore(4321, "tessera.level2");
    ASSERT_EQ(services->reports.size(), 1u);
    EXPECT_EQ(services->reports[0].score, 4321);
    EXPECT_EQ(services->reports[0].board, "tessera.level2");

    // The rows are emptied first, so the values below come from the load that follows. The fourth
    // name stays empty because the board has three entries.
    panel->ClearLeaderboard();
    panel->LoadScores(); // outside a level: its own board, all time
    context.StepFrames(2, 1.0 / 60);
    EXPECT_EQ(services->loads.back(),
              std::make_pair(std::string("tessera.level1"), LeaderboardPeriod::AllTime));
    EXPECT_EQ(panel->leaderboardRanks[2]->text(), "3°");
    EXPECT_EQ(panel->leaderboardNames[0]->text(), "Rival");
    EXPECT_EQ(panel->leaderboardScores[1]->text(), "4200");
    EXPECT_EQ(panel->leaderboardNames[3]->text(), "");
}

TEST_F(LeaderboardsTest, TheLevelSelectGetsThePlayersRankAndScoreOfEachLevel) {
    auto* data = GameObject::Create("LeaderboardData")->AddComponent<LeaderboardUserDataManager>();
    // Set before the first frame, so the refresh timer runs with this value.
    data->timeToRefresh = 5;
    context.StepFrames(3, 1.0 / 60);
    EXPECT_EQ(services->signInRequests, 1);
    // The index is the level minus one: level 1 gives rank 2, level 3 gives rank 1, and levels
    // without a board keep empty strings, not zeros. The sign-in happens without a button here.
    EXPECT_EQ(data->ranks, (std::vector<std::string>{"2", "", "1", "", "", ""}));
    EXPECT_EQ(data->scores, (std::vector<std::string>{"4200", "", "150", "", "", ""}));

    services->boards["tessera.level2"] = {{"player-1", 77, 1, 0}};
    const std::size_t loads = services->loads.size();
    // A little over one 5-second period, so one refresh is due and a second is not. It asks for
    // all six boards, which is how the new level 2 score appears at index 1.
    context.StepSeconds(5.1, 1.0 / 60);
    EXPECT_EQ(services->loads.size(), loads + 6); // one refresh of the six boards
    EXPECT_EQ(data->ranks[1], "1");

    // A failed sign-in leaves the rows empty and asks for nothing.
    engine::Destroy(data->gameObject());
    context.Step(1.0 / 60);
    engine::RecordingGameServices& fresh = engine::RecordingGameServices::Install();
    fresh.signInSucceeds = false;
    auto* idle = GameObject::Create("Idle")->AddComponent<LeaderboardUserDataManager>();
    context.StepSeconds(6, 1.0 / 60);
    EXPECT_TRUE(fresh.loads.empty());
    // Even without a sign-in there is one empty entry for each of the six levels, so code that
    // reads by level index finds its place.
    EXPECT_EQ(idle->ranks, std::vector<std::string>(6));
}

} // namespace game::leaderboards_test
