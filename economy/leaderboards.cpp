/*
 * Loads score tables from the game services, writes them into rows of text, and keeps the local
 * player's own rank and score for six boards. Both table screens work in two passes: the score
 * answer fills parallel lists and the rank and score texts, then the user identifiers in it are
 * looked up to fill in the names, which happens only for a logged-in player. Each table screen
 * numbers its score requests and drops an answer whose number is no longer the latest. The third
 * class repeats its requests on a timer and also prompts the level select to read the results.
 * Callbacks hold a Ref to their object and test it first, since the object can be gone when the
 * answer comes.
 */
#include "economy/leaderboards.h"

#include <algorithm>
#include <map>

#include "core/scene_management.h"
#include "economy/ad_slot_downloads.h"
#include "economy/ad_utils.h"
#include "economy/block_currency.h"
#include "engine/base/log.h"
#include "engine/services/analytics.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "flow/back_button.h"
#include "flow/new_level_select_manager.h"
#include "flow/ui_button.h"
#include "flow/ui_manager.h"

namespace game {

namespace {

using engine::GameServices;

// Holds the screen that _ALM returns, kept in the engine context instead of a global variable.
struct ScreenState {
    engine::Ref<AllLeaderboardsManager> instance;
};

void SetText(const engine::Ref<engine::ui::Text>& label, const std::string& text) {
    if (label) {
        label->SetText(text);
    }
}

// Null both for an index past the end and for an empty reference, so callers need a single test
// even when the lists differ in length.
template <class T>
T* At(const std::vector<engine::Ref<T>>& list, std::size_t i) {
    return i < list.size() ? list[i].get() : nullptr;
}

// A display's lists from loaded scores; the names come later, from the profiles.
template <class Display>
void TakeScores(Display& display, const std::vector<engine::LeaderboardScore>& scores) {
    // Take builds the lists in a temporary, which lets both screen classes share this code
    // although they hold the lists as separate fields.
    LeaderboardLists lists;
    lists.Take(scores);
    display.rankList = std::move(lists.rankList);
    display.nameIDList = std::move(lists.nameIDList);
    display.scoreList = std::move(lists.scoreList);
    // The old names belong to the old identifiers. They go now, so that until the profiles arrive
    // no name is paired with the wrong row.
    display.nameList.clear();
}

// Empties the rank, name and score texts of every rank row.
void ClearRowTexts(const std::vector<engine::Ref<engine::ui::Text>>& ranks,
                   const std::vector<engine::Ref<engine::ui::Text>>& names,
                   const std::vector<engine::Ref<engine::ui::Text>>& scores) {
    // The rank list sets the number of rows; a shorter name or score list is covered by At.
    for (std::size_t i = 0; i < ranks.size(); ++i) {
        SetText(ranks[i], "");
        SetText(At(names, i), "");
        SetText(At(scores, i), "");
    }
}

// Levels count from 1 and the identifiers from 0: level 1 takes index 0 and level 6 index 5. A
// level outside the range is pulled to the nearest end, so 0 gives the first board and 9 the last.
std::string BoardOf(int level) {
    return kLeaderboardIds[static_cast<std::size_t>(std::clamp(level, 1, 6) - 1)];
}

// The rank and score texts of rows 0 .. count - 1 from the lists; the rows past the lists are
// left as they are.
void WriteRankAndScore(const LeaderboardLists& lists,
                       const std::vector<engine::Ref<engine::ui::Text>>& ranks,
                       const std::vector<engine::Ref<engine::ui::Text>>& scores, std::size_t i) {
    // The rank is read without a range check, so i must be below rankList.size(); both callers
    // loop within that list. A rank of 1 is written as "1°".
    if (engine::ui::Text* rank = At(ranks, i)) {
        rank->SetText(std::to_string(lists.rankList[i]) + "°");
    }
    if (engine::ui::Text* score = At(scores, i); score && i < lists.scoreList.size()) {
        score->SetText(lists.scoreList[i]);
    }
}

// Each row's name from the profiles, by the user identifier of the row.
void WriteNames(LeaderboardLists& lists, const std::vector<engine::UserProfile>& profiles,
                const std::vector<engine::Ref<engine::ui::Text>>& names, std::size_t rows) {
    // The profiles are indexed by identifier because their order and number need not match the
    // rows. If an identifier occurs twice, the later profile wins.
    std::map<std::string, std::string> byId;
    for (const engine::UserProfile& profile : profiles) {
        byId[profile.id] = profile.userName;
    }
    lists.nameList.clear();
    for (std::size_t i = 0; i < lists.nameIDList.size(); ++i) {
        const auto it = byId.find(lists.nameIDList[i]);
        // An identifier without a profile still adds an empty name, which keeps nameList in step
        // with nameIDList. For identifiers a, b, c and profiles of c and a, the list becomes the
        // name of a, an empty text, the name of c.
        lists.nameList.push_back(it == byId.end() ? std::string() : it->second);
        // Names are collected for the whole list, but written just to rows that exist on the
        // screen and have a rank.
        if (i < rows && i < lists.rankList.size()) {
            SetText(i < names.size() ? names[i] : engine::Ref<engine::ui::Text>(),
                    lists.nameList.back());
        }
    }
}

} // namespace

// The comparison is exact, including case. "AllTime", an empty text and any unknown mode all end
// as the all-time period.
engine::LeaderboardPeriod PeriodOf(const std::string& mode) {
    if (mode == "Today") {
        return engine::LeaderboardPeriod::Today;
    }
    if (mode == "Week") {
        return engine::LeaderboardPeriod::Week;
    }
    return engine::LeaderboardPeriod::AllTime;
}

// The three lists filled here have the same length and order, so one index describes one row in
// all of them. nameList stays empty until the profiles are loaded.
void LeaderboardLists::Take(const std::vector<engine::LeaderboardScore>& scores) {
    rankList.clear();
    nameIDList.clear();
    nameList.clear();
    scoreList.clear();
    for (const engine::LeaderboardScore& s : scores) {
        rankList.push_back(s.rank);
        nameIDList.push_back(s.userId);
        scoreList.push_back(std::to_string(s.value));
    }
}

// --- AllLeaderboardsManager ---

TESSERA_REFLECT(AllLeaderboardsManager) {
    t.Field("rewaredCubes", &AllLeaderboardsManager::rewaredCubes);
    t.Field("leaderboardID", &AllLeaderboardsManager::leaderboardID);
    t.Field("cubesLabel", &AllLeaderboardsManager::cubesLabel);
    t.Field("messageLog", &AllLeaderboardsManager::messageLog);
    t.Field("weaponUpgradesButton", &AllLeaderboardsManager::weaponUpgradesButton);
    t.Field("plusCubesButtons", &AllLeaderboardsManager::plusCubesButtons);
    t.Field("leaderboardRanks", &AllLeaderboardsManager::leaderboardRanks);
    t.Field("leaderboardNames", &AllLeaderboardsManager::leaderboardNames);
    t.Field("leaderboardScores", &AllLeaderboardsManager::leaderboardScores);
    t.Field("grid", &AllLeaderboardsManager::grid);
    t.Field("rankList", &AllLeaderboardsManager::rankList);
    t.Field("nameIDList", &AllLeaderboardsManager::nameIDList);
    t.Field("nameList", &AllLeaderboardsManager::nameList);
    t.Field("scoreList", &AllLeaderboardsManager::scoreList);
    t.Field("info", &AllLeaderboardsManager::info);
    t.Field("currentMode", &AllLeaderboardsManager::currentMode);
    t.Field("currentLevel", &AllLeaderboardsManager::currentLevel);
    t.Field("buttonSelected", &AllLeaderboardsManager::buttonSelected);
    t.Field("buttonModeSelected", &AllLeaderboardsManager::buttonModeSelected);
    t.Field("myScores", &AllLeaderboardsManager::myScores);
    t.Field("rowsPrefabs", &AllLeaderboardsManager::rowsPrefabs);
    t.Operation("OpenAllLeaderboard", &AllLeaderboardsManager::OpenAllLeaderboard);
    t.Operation("CloseAllLeaderboard", &AllLeaderboardsManager::CloseAllLeaderboard);
    t.Operation("RemovePopup", &AllLeaderboardsManager::RemovePopup);
    t.Operation("OnClick", &AllLeaderboardsManager::OnClick);
    t.Operation("pageChange", &AllLeaderboardsManager::pageChange);
    t.Operation("AnalyticsForLeaderboard", &AllLeaderboardsManager::AnalyticsForLeaderboard);
    t.Operation("LogIn", &AllLeaderboardsManager::LogIn);
    t.Operation("OnLogOut", &AllLeaderboardsManager::OnLogOut);
    t.Operation("UpdateCubes", &AllLeaderboardsManager::UpdateCubes);
    t.Operation("LoadWeaponUpgrade", &AllLeaderboardsManager::LoadWeaponUpgrade);
    t.Operation("ShowAd", &AllLeaderboardsManager::ShowAd);
    t.Operation("clearLeaderboard", &AllLeaderboardsManager::clearLeaderboard);
    t.Operation("LoadScores", &AllLeaderboardsManager::LoadScores);
}

// Null before the first screen has started and after that screen is gone.
AllLeaderboardsManager* AllLeaderboardsManager::_ALM() {
    return engine::Context::Current().State<ScreenState>().instance.get();
}

void AllLeaderboardsManager::Start() {
    selectedLevels.assign(6, false);
    // Index 0 is level 1. Because it counts as already shown, pressing the level 1 button right
    // after the start does not load again.
    selectedLevels[0] = true;
    engine::Ref<AllLeaderboardsManager>& slot =
        engine::Context::Current().State<ScreenState>().instance;
    // The first screen to start keeps the slot while it exists; a later one takes it only once the
    // reference has become empty.
    if (!slot) {
        slot = this;
    }
    // The row references must be gathered first: clearing the rows and filling them from the score
    // answer both go through these lists.
    SetUITextReferences();
    clearLeaderboard();
    UpdateCubes();
    LoadScores();
}

// Puts the screen on the back key's stack and connects its two buttons. OnDisable undoes all of
// it, so the two must stay in step.
void AllLeaderboardsManager::OnEnable() {
    BackButton::AddPopup(this);
    if (weaponUpgradesButton) {
        // The button is remembered separately from the public field, so OnDisable takes the
        // listener off the same button even if the field has been changed meanwhile.
        m_ShopButtonHeld = weaponUpgradesButton;
        m_ShopListener = weaponUpgradesButton->AddOnUp([this] { LoadWeaponUpgrade(); });
    }
    if (plusCubesButtons) {
        m_PlusButtonHeld = plusCubesButtons;
        m_PlusListener = plusCubesButtons->AddOnUp([this] { ShowAd(); });
    }
    // The first showing loads from Start, once the rows are known.
    if (!leaderboardRanks.empty()) {
        // A later showing refreshes both, since the balance and the scores may have changed while
        // the screen was closed.
        UpdateCubes();
        LoadScores();
    }
}

void AllLeaderboardsManager::OnDisable() {
    // The listeners capture this object directly, so they must be removed before the screen goes
    // away. A button that was not set in OnEnable has no held reference and is skipped.
    if (m_ShopButtonHeld) {
        m_ShopButtonHeld->RemoveOnUp(m_ShopListener);
    }
    if (m_PlusButtonHeld) {
        m_PlusButtonHeld->RemoveOnUp(m_PlusListener);
    }
    m_ShopButtonHeld = nullptr;
    m_PlusButtonHeld = nullptr;
    BackButton::RemovePopup(this);
}

void AllLeaderboardsManager::OpenAllLeaderboard() {
    gameObject()->SetActive(true);
}

void AllLeaderboardsManager::CloseAllLeaderboard() {
    gameObject()->SetActive(false);
}

// Builds the parallel row lists from the children of the grid, with the list index equal to the
// row's place in the grid. It starts by emptying them, so it can be run again after the grid has
// changed.
void AllLeaderboardsManager::SetUITextReferences() {
    leaderboardRanks.clear();
    leaderboardNames.clear();
    leaderboardScores.clear();
    m_Highlights.clear();
    if (!grid) {
        engine::LogWarning("The leaderboard screen has no grid of rows", name());
        return;
    }
    auto textOf = [](engine::Transform* t) -> engine::ui::Text* {
        return t ? t->GetComponent<engine::ui::Text>() : nullptr;
    };
    // Passes a null parent on as null, which lets calls be nested without a test between them.
    auto child = [](engine::Transform* t, int i) -> engine::Transform* {
        return t && i < t->childCount() ? t->GetChild(i) : nullptr;
    };
    for (int r = 0; r < grid->childCount(); ++r) {
        engine::Transform* row = grid->GetChild(r);
        // The position of the children is the contract with the layout: the rank is the first
        // child of child 0, the name is child 1, the score child 2 and the highlight child 3. A
        // missing part adds an empty reference instead of being skipped, because skipping would
        // shift all later rows against each other.
        leaderboardRanks.emplace_back(textOf(child(child(row, 0), 0)));
        leaderboardNames.emplace_back(textOf(child(row, 1)));
        leaderboardScores.emplace_back(textOf(child(row, 2)));
        engine::Transform* highlight = child(row, 3);
        m_Highlights.emplace_back(highlight ? highlight->gameObject() : nullptr);
    }
    // A different number of rows is reported but accepted; the code that writes rows checks the
    // real list sizes.
    if (grid->childCount() != kRows) {
        engine::LogWarning("The leaderboard grid holds " + std::to_string(grid->childCount()) +
                               " rows, not " + std::to_string(kRows),
                           name());
    }
}

// A row past the end of the grid is ignored. Negative rows are not tested for, so callers count
// from 0.
void AllLeaderboardsManager::ShowRow(int row, bool shown) {
    if (grid && row < grid->childCount()) {
        grid->GetChild(row)->gameObject()->SetActive(shown);
    }
}

// Empties the texts and hides all rows of the grid. openLeaderboard later shows again just the
// rows it fills, so a board with 3 scores does not keep rows of one that had 10.
void AllLeaderboardsManager::clearLeaderboard() {
    for (std::size_t i = 0; i < static_cast<std::size_t>(kRows); ++i) {
        SetText(i < leaderboardRanks.size() ? leaderboardRanks[i] : nullptr, "");
        SetText(i < leaderboardNames.size() ? leaderboardNames[i] : nullptr, "");
        SetText(i < leaderboardScores.size() ? leaderboardScores[i] : nullptr, "");
    }
    if (grid) {
        for (int r = 0; r < grid->childCount(); ++r) {
            ShowRow(r, false);
        }
    }
}

void AllLeaderboardsManager::AppendLog(const std::string& text) {
    if (!messageLog) {
        return;
    }
    // The label itself is the store of the log: its text is read back, extended, shortened where
    // needed and set again.
    std::string log = messageLog->text() + text;
    if (log.size() > kMessageLogLimit) {
        // The oldest text goes, up to the end of a line where there is one to cut at.
        std::size_t cut = log.size() - kMessageLogLimit;
        const std::size_t lineEnd = log.find('\n', cut);
        // If the limit were 100 and the log 110 characters long, the cut would start at 10; a line
        // end at 14 moves it to 15, and 95 characters remain. A line end that is the very last
        // character is not used, since cutting there would empty the log.
        if (lineEnd != std::string::npos && lineEnd + 1 < log.size()) {
            cut = lineEnd + 1;
        }
        log.erase(0, cut);
    }
    messageLog->SetText(std::move(log));
}

// Keeps the shown flag, the board identifier, the level number and the buttons in agreement. The
// level must be 1..6, as it is used as an index; level 3 sets flag 2 and button 2. Nothing is
// loaded here: callers run LoadScores afterwards, because it reads the leaderboardID set here.
void AllLeaderboardsManager::SelectLevel(int level) {
    selectedLevels.assign(6, false);
    selectedLevels[static_cast<std::size_t>(level - 1)] = true;
    leaderboardID = BoardOf(level);
    currentLevel = level;
    setButtonSelected(0, level - 1);
}

void AllLeaderboardsManager::SelectPageOnlyOnce(int level) {
    if (level < 1 || level > 6) {
        return;
    }
    // The size test covers a call before Start has filled the flags; in that case the level is
    // simply loaded.
    if (selectedLevels.size() == 6 && selectedLevels[static_cast<std::size_t>(level - 1)]) {
        return; // already shown
    }
    // The old rows go at once, so they do not stand under the newly selected level while the
    // request is under way.
    clearLeaderboard();
    AppendLog("Getting leaderboard Level" + std::to_string(level) + "...\n");
    SelectLevel(level);
    LoadScores();
}

// Finds the action from the name of the pressed object, so renaming a button in the scene
// disconnects it. A null button gives an empty name, which matches nothing.
void AllLeaderboardsManager::OnClick(engine::GameObject* button) {
    const std::string pressed = button ? button->name() : std::string();
    static const char* const kPeriods[3] = {"Today", "Week", "AllTime"};
    static const char* const kPeriodButtons[3] = {"LdrBrdTodayBtn", "LdrBrdWeekBtn",
                                                  "LdrBrdAllTimeBtn"};
    bool handled = false;
    for (int level = 1; level <= 6 && !handled; ++level) {
        // "Lvl4Btn" matches when level is 4. Setting handled ends this loop and keeps the later
        // tests from running.
        if (pressed == "Lvl" + std::to_string(level) + "Btn") {
            SelectPageOnlyOnce(level);
            handled = true;
        }
    }
    for (int p = 0; p < 3 && !handled; ++p) {
        if (pressed == kPeriodButtons[p]) {
            // LoadScores reads currentMode, so it is set before the call. Unlike a level button, a
            // period button loads again even when its period is already selected, and the old rows
            // stay visible until the answer comes.
            currentMode = kPeriods[p];
            setButtonSelected(1, p);
            LoadScores();
            handled = true;
        }
    }
    if (!handled && pressed == "ButtonLogIn") {
        LogIn();
    } else if (!handled && pressed == "ButtonLogOut") {
        OnLogOut();
    }
    // Runs after any press, when a level button has already updated currentLevel.
    SetInfoText(currentLevel, currentMode);
}

void AllLeaderboardsManager::pageChange() {
    clearLeaderboard();
    // Goes round the six levels: 5 leads to 6, and 6 leads back to 1.
    SelectLevel(currentLevel < 6 ? currentLevel + 1 : 1);
    SetInfoText(currentLevel, currentMode);
    LoadScores();
}

// Group 0 is the row of level buttons and group 1 the row of period buttons; another group does
// nothing. The button index counts from 0, and all others in the group are switched off in the
// same pass.
void AllLeaderboardsManager::setButtonSelected(int group, int button) {
    if (group == 0) {
        for (std::size_t i = 0; i < buttonSelected.size(); ++i) {
            engine::GameObject* level = buttonSelected[i].get();
            if (engine::ui::Toggle* toggle =
                    level ? level->GetComponent<engine::ui::Toggle>() : nullptr) {
                toggle->SetIsOn(static_cast<int>(i) == button);
            }
        }
    } else if (group == 1) {
        for (std::size_t i = 0; i < buttonModeSelected.size(); ++i) {
            if (buttonModeSelected[i]) {
                buttonModeSelected[i]->SetActive(static_cast<int>(i) == button);
            }
        }
    }
}

void AllLeaderboardsManager::SetInfoText(int level, const std::string& /*mode*/) {
    SetText(info, "关卡 " + std::to_string(level));
}

void AllLeaderboardsManager::AnalyticsForLeaderboard() {
    engine::Analytics::CustomEvent("SixLevelsLeaderboard", {});
}

void AllLeaderboardsManager::LogIn() {
    AppendLog("Checking if user is logged...\n");
    engine::GameServicesBackend& services = GameServices::Get();
    if (services.localUser().authenticated) {
        AppendLog("Already Logged In\n");
        return;
    }
    AppendLog("Logging in..\n");
    // The login can finish after the screen is destroyed, so the callback holds a Ref it can test
    // instead of the bare pointer.
    engine::Ref<AllLeaderboardsManager> self(this);
    services.Authenticate([self](bool success) {
        if (!self) {
            return;
        }
        if (success) {
            self->AppendLog("Login Sucess\n");
            // Loading again is what brings in the names, because LoadLeaderboardUsers stops for a
            // player who is not logged in.
            self->LoadScores();
        } else {
            self->AppendLog("Login failed\n");
        }
    });
}

// The rows on screen are left as they are; nothing is cleared or loaded here.
void AllLeaderboardsManager::OnLogOut() {
    GameServices::Get().SignOut();
    AppendLog("Log Out");
}

// The label does not follow the balance by itself, so this has to run after a change, as ShowAd
// does.
void AllLeaderboardsManager::UpdateCubes() {
    SetText(cubesLabel, "x " + std::to_string(BlockCurrency::Balance()));
}

void AllLeaderboardsManager::LoadWeaponUpgrade() {
    SceneManagement::Load("WeaponUpgrade");
    // The interface root is switched off, not destroyed, and may be absent.
    if (UIManager* ui = UIManager::instance()) {
        ui->gameObject()->SetActive(false);
    }
}

void AllLeaderboardsManager::ShowAd() {
    // The reward is paid without waiting for the video, as the screen always did.
    HeyzapManager::ShowAd(true);
    BlockCurrency::Add(rewaredCubes);
    UpdateCubes();
}

void AllLeaderboardsManager::LoadScores() {
    // Each load gets a new number, and the answer is used only if that number is still the latest.
    // If Week is request 4 and Today request 5, a late answer to 4 is dropped and cannot overwrite
    // the rows of Today.
    const int request = ++m_LoadRequest;
    engine::Ref<AllLeaderboardsManager> self(this);
    GameServices::Get().LoadScores(
        leaderboardID, PeriodOf(currentMode), kRows,
        [self, request](std::vector<engine::LeaderboardScore> scores) {
            if (!self || self->m_LoadRequest != request) {
                return; // the screen is gone, or shows another board or period by now
            }
            // The lists are replaced first, then the rows are emptied and hidden, and last the new
            // rows are filled and shown from those lists.
            TakeScores(*self, scores);
            self->clearLeaderboard(); // rows of the board or period shown before go
            self->openLeaderboard();
        });
}

// Writes the lists to the rows and then asks for the names. Ranks and scores are thus readable
// before the profiles arrive.
void AllLeaderboardsManager::openLeaderboard() {
    ClearRowTexts(leaderboardRanks, leaderboardNames, leaderboardScores);
    // The first row is shown with "No data" before the loop, so an empty board still displays
    // something. When there are scores, the loop adds the rank and score to this row, and the name
    // text is replaced once the profiles are in.
    ShowRow(0, true);
    SetText(At(leaderboardNames, 0), "No data");
    // The values are placed by position: ranks, identifiers, names, scores. The last three are all
    // lists of text, so a swapped pair would compile without complaint. This is a copy, and
    // changes to it do not reach the fields.
    LeaderboardLists lists{rankList, nameIDList, nameList, scoreList};
    for (std::size_t i = 0; i < rankList.size(); ++i) {
        engine::ui::Text* rank = At(leaderboardRanks, i);
        AppendLog("LeaderbardRank: " + (rank ? rank->name() : std::string("none")) + "\n");
        // There may be more scores than rows, or a row without a rank label; such an entry is
        // passed over and does not make its row visible.
        if (!rank) {
            continue;
        }
        ShowRow(static_cast<int>(i), true);
        WriteRankAndScore(lists, leaderboardRanks, leaderboardScores, i);
        AppendLog("LeaderbardRowUpdated: " + std::to_string(i) + "\n");
    }
    LoadLeaderboardUsers(nameIDList);
}

void AllLeaderboardsManager::LoadLeaderboardUsers(const std::vector<std::string>& userIDs) {
    AppendLog("There was " + std::to_string(userIDs.size()) + " user ids \n");
    if (!GameServices::Get().localUser().authenticated) {
        return;
    }
    engine::Ref<AllLeaderboardsManager> self(this);
    // Takes the current number without raising it, as the names belong to the scores just shown.
    // The next LoadScores then makes both the old scores and the old names out of date.
    const int request = m_LoadRequest;
    GameServices::Get().LoadUsers(userIDs,
                                  [self, request](std::vector<engine::UserProfile> profiles) {
                                      if (self && self->m_LoadRequest == request) {
                                          self->OnLeaderboardUsersLoaded(profiles);
                                      }
                                  });
}

void AllLeaderboardsManager::OnLeaderboardUsersLoaded(
    const std::vector<engine::UserProfile>& profiles) {
    AppendLog("There was " + std::to_string(profiles.size()) + " profiles loaded \n");
    for (const engine::UserProfile& profile : profiles) {
        AppendLog("PROFILE NAME = " + profile.userName + " \n");
    }
    LeaderboardLists lists{rankList, nameIDList, nameList, scoreList};
    WriteNames(lists, profiles, leaderboardNames, leaderboardNames.size());
    // WriteNames worked on a copy and changed just the names, so that list alone has to be moved
    // back.
    nameList = std::move(lists.nameList);
    // Comes last, as it compares the identifiers of the same loaded board with the local player's.
    OnLeaderboardLocalUserRankMatch();
}

void AllLeaderboardsManager::OnLeaderboardLocalUserRankMatch() {
    const std::string localId = GameServices::Get().localUser().id;
    AppendLog("Local User ID: " + localId + "\n");
    for (std::size_t i = 0; i < m_Highlights.size(); ++i) {
        // A row past the end of the loaded identifiers counts as not the player's own, so a short
        // board does not cause a read outside the list.
        const bool own = i < nameIDList.size() && nameIDList[i] == localId;
        if (i >= 1 && !own) {
            AppendLog("clearing to standard record UI, index: " + std::to_string(i) + "\n");
        }
        if (m_Highlights[i] && (i >= 1 || own)) {
            m_Highlights[i]->SetActive(own);
        }
    }
    for (const std::string& id : nameIDList) {
        AppendLog("\nUser ID: " + id);
    }
    AppendLog("\n");
}

// --- LeaderboardManager ---

TESSERA_REFLECT(LeaderboardManager) {
    t.Field("leaderboardID", &LeaderboardManager::leaderboardID);
    t.Field("rankList", &LeaderboardManager::rankList);
    t.Field("scoreList", &LeaderboardManager::scoreList);
    t.Field("nameIDList", &LeaderboardManager::nameIDList);
    t.Field("nameList", &LeaderboardManager::nameList);
    t.Field("leaderboardRanks", &LeaderboardManager::leaderboardRanks);
    t.Field("leaderboardNames", &LeaderboardManager::leaderboardNames);
    t.Field("leaderboardScores", &LeaderboardManager::leaderboardScores);
    t.Field("leaderboardPathForAmazon", &LeaderboardManager::leaderboardPathForAmazon);
    t.Field("messageLog", &LeaderboardManager::messageLog);
    t.Field("DebugMessage", &LeaderboardManager::DebugMessage);
    t.Field("playerScore", &LeaderboardManager::playerScore);
    t.Field("buttonImageSelected", &LeaderboardManager::buttonImageSelected);
    t.Field("allTimeButtonImage", &LeaderboardManager::allTimeButtonImage);
    t.Field("weekButtonImage", &LeaderboardManager::weekButtonImage);
    t.Field("todayButtonImage", &LeaderboardManager::todayButtonImage);
    t.Operation("ClearLeaderboard", &LeaderboardManager::ClearLeaderboard);
    t.Operation("LogIn", &LeaderboardManager::LogIn);
    t.Operation("LoadScores", &LeaderboardManager::LoadScores);
    t.Operation("OnShowLeaderBoard", &LeaderboardManager::OnShowLeaderBoard);
}

void LeaderboardManager::Awake() {
    if (leaderboardPathForAmazon) {
        leaderboardPathForAmazon->SetActive(false);
    }
}

void LeaderboardManager::OnEnable() {
    ADManager::Instance::ShowWhiteAd();
}

// A score reached while nobody is logged in is dropped, not stored for later. The empty callback
// means the outcome of the report is not looked at.
void LeaderboardManager::AddScore(int score, const std::string& Leaderboard) {
    engine::GameServicesBackend& services = GameServices::Get();
    if (services.localUser().authenticated) {
        services.ReportScore(score, Leaderboard, {});
    }
}

// Goes through a fixed number of rows, with each list checked separately, so a screen with fewer
// rows is fine. Only the texts are emptied; the rows themselves stay visible.
void LeaderboardManager::ClearLeaderboard() {
    for (std::size_t i = 0; i < static_cast<std::size_t>(kClearedRows); ++i) {
        SetText(i < leaderboardRanks.size() ? leaderboardRanks[i] : nullptr, "");
        SetText(i < leaderboardNames.size() ? leaderboardNames[i] : nullptr, "");
        SetText(i < leaderboardScores.size() ? leaderboardScores[i] : nullptr, "");
    }
}

void LeaderboardManager::LogIn() {
    engine::GameServicesBackend& services = GameServices::Get();
    if (!services.localUser().authenticated) {
        // No callback is passed, so a successful login does not load the table by itself;
        // LoadScores has to be called for that.
        services.Authenticate({});
    }
}

void LeaderboardManager::LoadScores() {
    const int level = SceneManagement::LevelIndex();
    // A level scene from 1 to 6 decides the board by its own number, so level 3 uses the third
    // identifier. In other scenes the leaderboardID field applies.
    const std::string board = level >= 1 && level <= 6 ? BoardOf(level) : leaderboardID;
    const int request = ++m_LoadRequest;
    engine::Ref<LeaderboardManager> self(this);
    // Asks for as many scores as the screen has rank rows, so the row references must be set
    // before this call.
    GameServices::Get().LoadScores(board, engine::LeaderboardPeriod::AllTime,
                                   static_cast<int>(leaderboardRanks.size()),
                                   [self, request](std::vector<engine::LeaderboardScore> scores) {
                                       // The same numbering as on the large screen: the answer to
                                       // an older request is dropped.
                                       if (!self || self->m_LoadRequest != request) {
                                           return;
                                       }
                                       TakeScores(*self, scores);
                                       self->OpenLeaderboard();
                                   });
}

void LeaderboardManager::OpenLeaderboard() {
    ClearRowTexts(leaderboardRanks, leaderboardNames, leaderboardScores);
    // Stands in the first row when the board is empty, and otherwise until the profiles bring the
    // name.
    SetText(At(leaderboardNames, 0), "No data");
    LeaderboardLists lists{rankList, nameIDList, nameList, scoreList};
    // Stops at the shorter of the two lists, so surplus scores are kept in the lists but not
    // written.
    for (std::size_t i = 0; i < rankList.size() && i < leaderboardRanks.size(); ++i) {
        WriteRankAndScore(lists, leaderboardRanks, leaderboardScores, i);
    }
    LoadUsers(nameIDList);
}

void LeaderboardManager::LoadUsers(const std::vector<std::string>& userIDs) {
    if (!GameServices::Get().localUser().authenticated) {
        return;
    }
    engine::Ref<LeaderboardManager> self(this);
    // The names are tied to the score request they belong to, so a newer load also discards this
    // lookup.
    const int request = m_LoadRequest;
    GameServices::Get().LoadUsers(userIDs,
                                  [self, request](std::vector<engine::UserProfile> profiles) {
                                      if (self && self->m_LoadRequest == request) {
                                          self->UsersLoaded(profiles);
                                      }
                                  });
}

void LeaderboardManager::UsersLoaded(const std::vector<engine::UserProfile>& profiles) {
    LeaderboardLists lists{rankList, nameIDList, nameList, scoreList};
    // The rank rows limit how many names are written, matching the rows filled by OpenLeaderboard.
    WriteNames(lists, profiles, leaderboardNames, leaderboardRanks.size());
    nameList = std::move(lists.nameList);
}

// --- LeaderboardUserDataManager ---

TESSERA_REFLECT(LeaderboardUserDataManager) {
    t.Field("leaderboardIds", &LeaderboardUserDataManager::leaderboardIds);
    t.Field("ranks", &LeaderboardUserDataManager::ranks);
    t.Field("scores", &LeaderboardUserDataManager::scores);
    t.Field("playerScore", &LeaderboardUserDataManager::playerScore);
    t.Field("timeToRefresh", &LeaderboardUserDataManager::timeToRefresh);
    t.Operation("LogIn", &LeaderboardUserDataManager::LogIn);
    t.Operation("getData", &LeaderboardUserDataManager::getData);
    // getData starts and stops this routine by its name, so the text here must stay the same as
    // the one used there.
    t.Routine("GetLbData", &LeaderboardUserDataManager::GetLbData);
}

void LeaderboardUserDataManager::Awake() {
    leaderboardIds.assign(kLeaderboardIds.begin(), kLeaderboardIds.end());
    ranks.assign(6, std::string());
    scores.assign(6, std::string());
    // Must come last. With a player already logged in it goes straight on to the requests, which
    // need the identifiers, and their answers are stored only in slots that exist.
    LogIn();
}

// Both ways lead to getData. After a failed login nothing is requested and the timer does not
// start until a later call succeeds.
void LeaderboardUserDataManager::LogIn() {
    engine::GameServicesBackend& services = GameServices::Get();
    if (services.localUser().authenticated) {
        getData();
        return;
    }
    engine::Ref<LeaderboardUserDataManager> self(this);
    services.Authenticate([self](bool success) {
        if (self && success) {
            self->getData();
        }
    });
}

void LeaderboardUserDataManager::getData() {
    GetLeaderboardData();
    // A running timer is stopped before a new one starts, so repeated calls leave one refresh loop
    // instead of several, and the waiting time begins again from now.
    StopRoutine("GetLbData");
    StartRoutine("GetLbData");
}

engine::Routine LeaderboardUserDataManager::GetLbData() {
    while (true) {
        // Waits first because getData has just made a request. The interval is read on each round,
        // so a changed timeToRefresh takes effect with the next wait.
        co_await engine::WaitForSeconds{timeToRefresh};
        GetLeaderboardData();
    }
}

void LeaderboardUserDataManager::GetLeaderboardData() {
    // The level select shows what the last answers brought; the next ones come with the next
    // refresh.
    if (NewLevelSelectManager* levelSelect = NewLevelSelectManager::instance()) {
        levelSelect->GetLeaderboardData();
    }
    LoadScores();
}

void LeaderboardUserDataManager::LoadScores() {
    engine::GameServicesBackend& services = GameServices::Get();
    // The identifier is taken once and copied into the callbacks, so all answers of this round are
    // compared with the player who was logged in when they were requested.
    const std::string localId = services.localUser().id;
    // One request goes out per board. The level is captured with each, so the answers may come in
    // any order and still reach their own slot.
    for (std::size_t level = 0; level < leaderboardIds.size() && level < 6; ++level) {
        engine::Ref<LeaderboardUserDataManager> self(this);
        services.LoadScores(leaderboardIds[level], engine::LeaderboardPeriod::AllTime,
                            AllLeaderboardsManager::kRows,
                            [self, level, localId](std::vector<engine::LeaderboardScore> board) {
                                // The lists are public fields and could have been resized since
                                // the request, so the index is checked again.
                                if (!self || level >= self->ranks.size() ||
                                    level >= self->scores.size()) {
                                    return;
                                }
                                // Emptied first, so a player who is not among the scores received
                                // ends with empty texts and not with those of an earlier refresh.
                                self->ranks[level].clear();
                                self->scores[level].clear();
                                for (const engine::LeaderboardScore& s : board) {
                                    // If the player is on the third board with rank 4 and value
                                    // 1200, ranks[2] becomes "4" and scores[2] becomes "1200". The
                                    // search ends at the first match.
                                    if (s.userId == localId) {
                                        self->ranks[level] = std::to_string(s.rank);
                                        self->scores[level] = std::to_string(s.value);
                                        break;
                                    }
                                }
                            });
    }
}

} // namespace game
