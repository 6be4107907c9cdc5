#pragma once
// The leaderboards: one board per story level on the game services (engine/services/
// game_services.h; the desktop keeps them locally). Three components show them:
//   AllLeaderboardsManager      the full screen opened from the menu: level and period
//                               selectors, sign-in and sign-out, 100 rows, the cube counter
//   LeaderboardManager          the small panel of the result screen
//   LeaderboardUserDataManager  the level select's rank and score per level, refreshed
// Scores are loaded for the board and period shown, best first, into the rows; the signed-in
// player's own row is highlighted.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/services/game_services.h"
#include "flow/i_popup.h"

namespace engine::ui {
class Text;
} // namespace engine::ui

namespace game {

class UIButton;

// The boards of levels 1 to 6, in level order; the first is the default board.
inline constexpr std::array<const char*, 6> kLeaderboardIds = {"tessera.level1", "tessera.level2",
                                                               "tessera.level3", "tessera.level4",
                                                               "tessera.level5", "tessera.level6"};

// "Today", "Week" or "AllTime" as a period; anything else is all time.
engine::LeaderboardPeriod PeriodOf(const std::string& mode);

// The rows of a leaderboard display and the lists they are filled from.
struct LeaderboardLists {
    std::vector<int> rankList;
    std::vector<std::string> nameIDList;
    std::vector<std::string> nameList;
    std::vector<std::string> scoreList;

    // Replaces the lists with the loaded scores (names come later, from the profiles).
    void Take(const std::vector<engine::LeaderboardScore>& scores);
};

class AllLeaderboardsManager : public engine::Behaviour, public IPopup {
    TESSERA_TYPE(AllLeaderboardsManager, engine::Behaviour)
public:
    static constexpr int kRows = 100;
    // The on-screen log keeps its latest lines up to this many bytes.
    static constexpr std::size_t kMessageLogLimit = 2000;

    int rewaredCubes = 0; // cubes paid by the plus button
    std::string leaderboardID = kLeaderboardIds[0];
    engine::Ref<engine::ui::Text> cubesLabel; // "x <balance>"
    engine::Ref<engine::ui::Text> messageLog; // running diagnostic log
    engine::Ref<UIButton> weaponUpgradesButton, plusCubesButtons;
    std::vector<engine::Ref<engine::ui::Text>> leaderboardRanks, leaderboardNames,
        leaderboardScores; // filled at start from the grid
    // Parent of the rows; a row has its rank text under its first child's first child, its name
    // text on its second child, its score text on its third and its highlight as its fourth.
    engine::Ref<engine::Transform> grid;
    std::vector<int> rankList;
    std::vector<std::string> nameIDList, nameList, scoreList;
    engine::Ref<engine::ui::Text> info;                              // "关卡 " and the level
    std::string currentMode = "AllTime";                             // "Today", "Week" or "AllTime"
    int currentLevel = 1;                                            // 1 to 6
    std::vector<engine::Ref<engine::GameObject>> buttonSelected;     // the six level toggles
    std::vector<engine::Ref<engine::GameObject>> buttonModeSelected; // today, week, all time
    std::vector<bool> selectedLevels;                      // which level is shown (one of six)
    engine::Ref<engine::GameObject> myScores, rowsPrefabs; // not used

    // The screen that started first; nullptr before.
    static AllLeaderboardsManager* _ALM();

    void Start() override;
    // Shown: a back-key popup, the two buttons' handlers attached, the board loaded.
    void OnEnable() override;
    // Hidden: the handlers detached, off the back-key stack.
    void OnDisable() override;

    void OpenAllLeaderboard();
    void CloseAllLeaderboard();
    void RemovePopup() override { CloseAllLeaderboard(); }
    // Every selector and sign-in button, by the pressed button's object name.
    void OnClick(engine::GameObject* button);
    void pageChange();
    void AnalyticsForLeaderboard();
    void LogIn();
    void OnLogOut();
    void UpdateCubes();
    void LoadWeaponUpgrade();
    void ShowAd();
    void clearLeaderboard();
    void InicializeLeaderboardFields() { clearLeaderboard(); }
    void SelectPageOnlyOnce(int level);
    void setButtonSelected(int group, int button);
    void SetInfoText(int level, const std::string& mode);
    void SetUITextReferences();
    // Asks for the scores of the board and period shown; the answer fills the lists and runs
    // openLeaderboard. An answer to an older request is dropped.
    void LoadScores();

    // The display path: the rows from rankList, scoreList and nameIDList.
    void openLeaderboard();
    void LoadLeaderboardUsers(const std::vector<std::string>& userIDs);
    void OnLeaderboardUsersLoaded(const std::vector<engine::UserProfile>& profiles);
    void OnLeaderboardLocalUserRankMatch();
    void OnLoadScores() {}

    // Appends to the on-screen log, dropping its oldest lines past kMessageLogLimit.
    void AppendLog(const std::string& text);

private:
    void SelectLevel(int level);
    void ShowRow(int row, bool shown);
    std::vector<engine::Ref<engine::GameObject>> m_Highlights;
    int m_ShopListener = 0, m_PlusListener = 0;
    engine::Ref<UIButton> m_ShopButtonHeld, m_PlusButtonHeld;
    int m_LoadRequest = 0;
};

class LeaderboardManager : public engine::Behaviour {
    TESSERA_TYPE(LeaderboardManager, engine::Behaviour)
public:
    static constexpr int kClearedRows = 4;

    std::string leaderboardID = kLeaderboardIds[0];
    std::vector<int> rankList;
    std::vector<std::string> scoreList, nameIDList, nameList;
    std::vector<engine::Ref<engine::ui::Text>> leaderboardRanks, leaderboardNames,
        leaderboardScores;                                               // at least 4 rows
    engine::Ref<engine::GameObject> leaderboardPathForAmazon;            // hidden when created
    engine::Ref<engine::ui::Text> messageLog, DebugMessage, playerScore; // not used
    engine::Ref<engine::GameObject> buttonImageSelected, allTimeButtonImage, weekButtonImage,
        todayButtonImage; // not used

    void Awake() override;
    // Every appearance asks for one interstitial.
    void OnEnable() override;

    // Reports score to the board Leaderboard while the player is signed in; the answer is
    // ignored.
    void AddScore(int score, const std::string& Leaderboard);
    void ClearLeaderboard();
    // Signs the player in when not signed in yet.
    void LogIn();
    // Loads the all-time scores of the level being played (leaderboardID outside the story
    // levels) into the rows.
    void LoadScores();
    void OpenLeaderboard();
    void LoadUsers(const std::vector<std::string>& userIDs);
    void UsersLoaded(const std::vector<engine::UserProfile>& profiles);
    void Logout() {}
    void ShowAllTimeResults() {}
    void ShowWeekResults() {}
    void ShowTodayResults() {}
    void OnShowLeaderBoard() {}
    void LocalUserRankMatch() {}
    void PrintScore(int /*score*/) {}

private:
    int m_LoadRequest = 0;
};

class LeaderboardUserDataManager : public engine::Behaviour {
    TESSERA_TYPE(LeaderboardUserDataManager, engine::Behaviour)
public:
    std::vector<std::string> leaderboardIds; // the six boards, filled when created
    // Per level: the signed-in player's all-time rank and best score as texts; empty without.
    std::vector<std::string> ranks, scores;
    engine::Ref<engine::GameObject> playerScore; // not used
    float timeToRefresh = 30;                    // seconds between refreshes of the rows

    // Fills the boards and signs in; once signed in, getData.
    void Awake() override;
    void LogIn();
    // Refreshes ranks and scores now and every timeToRefresh seconds.
    void getData();
    void Logout() {}
    // Asks for every board's all-time scores; each answer updates its level's rank and score.
    void LoadScores();
    // The level select takes the ranks and scores, and new ones are asked for.
    void GetLeaderboardData();

    engine::Routine GetLbData();
};

} // namespace game
