/*
 * Polls the number of enemies under the enemy manager and runs the end of a linear level once that
 * number is 0. Start takes the first count and arms a one-shot flag; Update first acts on the last
 * count and then takes a new one. LevelCleared disarms the flag, stores progress, passes the
 * player's time and the record index to the time manager, fills the texts and schedules
 * StartResultScreen, which opens the screen if the score manager reports the level complete.
 * Tutorial scenes skip the end logic but are still counted.
 */
#include "flow/enemy_counter.h"

#include <optional>

#include "core/locator.h"
#include "core/scene_management.h"
#include "economy/analytics_manager.h"
#include "economy/power_up.h"
#include "economy/weapon_image_swap.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/data/services.h"
#include "engine/services/analytics.h"
#include "engine/ui/ui.h"
#include "flow/dynamic_difficulty_manager.h"
#include "flow/point_system_manager.h"
#include "flow/result_screen_controller.h"
#include "flow/time_manager.h"
#include "flow/ui_information_manager.h"
#include "flow/ui_manager.h"

namespace game {

namespace {
bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

void SetText(const engine::Ref<engine::ui::Text>& text, std::string value) {
    if (text) {
        text->SetText(std::move(value));
    }
}
} // namespace

TESSERA_REFLECT(EnemyCounter) {
    t.Field("launchController", &EnemyCounter::launchController);
    t.Field("UI", &EnemyCounter::UI);
    t.Field("player", &EnemyCounter::player);
    t.Field("manager", &EnemyCounter::manager);
    t.Field("m_SendOffLevelComplete", &EnemyCounter::m_SendOffLevelComplete);
    t.Field("enemyCount", &EnemyCounter::enemyCount);
    t.Field("enemiesInLevel", &EnemyCounter::enemiesInLevel);
    t.Field("m_EnemiesKilled", &EnemyCounter::m_EnemiesKilled);
    t.Field("m_CFMovement", &EnemyCounter::m_CFMovement);
    t.Operation("StartResultScreen", &EnemyCounter::StartResultScreen);
    t.Routine("WaitForRealSeconds", &EnemyCounter::WaitForRealSeconds);
}

std::string EnemyCounter::LevelTitle(std::string_view sceneName) {
    if (Contains(sceneName, "Sniper")) {
        // "Vehicle" matters only inside a name that also contains "Sniper"; on its own it falls
        // through to the tests below.
        return Contains(sceneName, "Vehicle") ? "车辆防御" : "狙击手";
    }
    if (Contains(sceneName, "Horde_Woods")) {
        return "部落模式";
    }
    if (sceneName.size() < 6) {
        return {};
    }
    // The sixth character, whatever it is: "Level3" gives "3". Shorter names have already returned
    // an empty title.
    return std::string(1, sceneName[5]);
}

int EnemyCounter::RecordIndex(std::string_view sceneName) {
    if (sceneName.size() < 6) {
        return 0;
    }
    const char digit = sceneName[5];
    if (digit < '1' || digit > '6') {
        return 0;
    }
    // "Level3" gives 2. Names that are too short, or whose sixth character is outside '1'..'6',
    // have returned 0, the same index as level 1.
    return digit - '1';
}

std::string EnemyCounter::ClockText(int minutes, int seconds) {
    // Seconds are padded to two digits and minutes are not: 2 and 5 give "2:05", 2 and 10 give
    // "2:10".
    return std::to_string(minutes) + (seconds > 9 ? ":" : ":0") + std::to_string(seconds);
}

engine::Routine EnemyCounter::WaitForRealSeconds(float time) {
    co_await engine::WaitForSecondsRealtime{time};
}

bool EnemyCounter::Ends() const {
    const std::string& scene = SceneManagement::Name();
    return !Contains(scene, "Sniper") && !Contains(scene, "Horde_Woods");
}

void EnemyCounter::Start() {
    launchController = Locator::Get<LaunchController>();
    UI = UIManager::instance();
    player = Locator::Get<FPSPlayer>();
    manager = Locator::Get<EnemyManager>();

    const std::string& scene = SceneManagement::Name();
    UIInformationManager* info = UIInformationManager::Instance();
    if (info != nullptr) {
        SetText(info->m_LevelText, LevelTitle(scene));
    }

    // Arms the level end; LevelCleared turns it off, so the rewards and the event are handled once
    // per Start.
    m_SendOffLevelComplete = true;
    enemiesInLevel = manager ? manager->Children() : 0;
    enemyCount = enemiesInLevel;
    const int buildIndex = SceneManagement::Index();
    engine::PlayerPrefs::SetInt("Killed", enemiesInLevel);
    engine::PlayerPrefs::SetInt("CurrentLevel", buildIndex);
    engine::PlayerPrefs::SetInt("NextLevel", buildIndex + 1);
    engine::PlayerPrefs::Save();

    // Composed here from the starting count just stored, and shown unchanged by LevelCleared;
    // later changes in the container do not alter it.
    m_EnemiesKilled =
        "You Killed " + std::to_string(engine::PlayerPrefs::GetInt("Killed")) + " Enemies";
    m_CFMovement = engine::GameObject::Find("CF-Looking");
}

void EnemyCounter::Update() {
    if (player && player->hitPoints < 11) {
        PowerUp::NoPowerUp();
    }
    // LevelCleared uses the time manager and the difficulty service without checking them, so both
    // must exist before it may be reached.
    const bool levelEndLogic = !SceneManagement::IsTutorial() && TimeManager::Instance() &&
                               DynamicDifficultyManager::Instance();
    if (levelEndLogic) {
        // enemyCount is still the value from the previous update, or from Start, because Count
        // runs last. While enemies remain, or in a scene that does not end here, the
        // level-complete canvas is kept hidden.
        if (enemyCount != 0 || !Ends()) {
            if (UI && UI->m_LevelCompleteCanvas) {
                UI->m_LevelCompleteCanvas->SetActive(false);
            }
        } else if (m_SendOffLevelComplete) {
            LevelCleared();
        }
    }
    Count();
}

void EnemyCounter::Count() {
    if (!manager) {
        return;
    }
    enemyCount = manager->Children();
    if (UIInformationManager* info = UIInformationManager::Instance()) {
        SetText(info->m_EnemyText, std::to_string(enemyCount));
    }
}

void EnemyCounter::LevelCleared() {
    const std::string& scene = SceneManagement::Name();
    if (player) {
        player->StopClock();
    }
    // Scheduled by name, so the string must stay in step with the operation registered in the
    // reflection block.
    Invoke("StartResultScreen", kResultScreenDelay);

    m_SendOffLevelComplete = false;
    const engine::Ref<DynamicDifficultyManager> difficulty = DynamicDifficultyManager::Instance();
    difficulty->IncrementDifficulty();
    UIInformationManager* info = UIInformationManager::Instance();
    // Prefers the title on screen and works it out from the scene name only when that label is
    // missing. A title of "3" names the event "Level3Completed".
    const std::string title =
        info != nullptr && info->m_LevelText ? info->m_LevelText->text() : LevelTitle(scene);
    // Without the analytics facade the counters read 0.
    const AnalyticsManager* analytics = AnalyticsManager::Instance();
    engine::Analytics::CustomEvent(
        "Level" + title + "Completed",
        {{"NumberOfDeaths", analytics ? analytics->m_NumberOfDeaths : 0},
         {"NumberOfDeathWatches", analytics ? analytics->m_NumberOfDeathWatches : 0},
         {"NumberOfAmmoWatches", analytics ? analytics->m_NumberOfAmmoWatches : 0}});

    const int level = SceneManagement::LevelIndex();
    // Choices 0, 1 and 2 earn 1, 2 and 3 stars. The stored value only rises: replaying on easy
    // with 3 stars stored leaves 3.
    const int stars = difficulty->m_DifficultySetting + 1;
    const std::string starsKey = engine::StringFormat("levelStars{0}", level);
    if (engine::PlayerPrefs::GetInt(starsKey) < stars) {
        engine::PlayerPrefs::SetInt(starsKey, stars);
    }

    const engine::Ref<TimeManager> time = TimeManager::Instance();
    // Without a player the time manager keeps its earlier values, and the text below shows those.
    if (player) {
        time->m_MinutesToTest = player->GetMinutes();
        time->m_SecondsToTest = player->GetSeconds();
    }
    // Must be set before the weapon image and the time-to-beat text below, which both read it
    // back.
    time->m_LevelIndex = RecordIndex(scene);
    if (WeaponImageSwap* congrats = info != nullptr ? info->m_CongratsWeaponImage.get() : nullptr) {
        congrats->m_Index = time->m_LevelIndex;
    }

    engine::PlayerPrefs::SetInt("LastLevelPlayed", level);
    engine::PlayerPrefs::SetInt("locksChanged", 1);
    // Clearing level 4 sets "levelUnlocked5".
    engine::PlayerPrefs::SetInt(engine::StringFormat("levelUnlocked{0}", level + 1), 1);

    if (info != nullptr) {
        SetText(info->m_LevelCompleteEnemyText, m_EnemiesKilled);
        SetText(info->m_LevelCompleteTimerText,
                "任务时间是: " + ClockText(time->MinutesToBeat(time->m_LevelIndex),
                                           time->SecondsToBeat(time->m_LevelIndex)));
        SetText(info->m_LevelCompletedInTimeText,
                "你花费: " + ClockText(time->m_MinutesToTest, time->m_SecondsToTest));
    }
}

void EnemyCounter::StartResultScreen() {
    PointSystemManager* score = Locator::Get<PointSystemManager>();
    if (!score) {
        return;
    }
    // Raised even when the check below ends the call, so it marks that the end was reached, not
    // that the screen opened.
    score->levelEndTriggered = true;
    if (!score->levelcomplete) {
        return;
    }
    if (m_CFMovement) {
        m_CFMovement->SetActive(false);
    }
    score->SetTimeBonusPoints();
    if (LevelAnalytics* levelAnalytics = engine::FindObjectOfType<LevelAnalytics>()) {
        levelAnalytics->OnLevelCompleted();
        levelAnalytics->isLevelfinished = true;
        levelAnalytics->SendAnalytics();
    }
    if (ResultScreenController* screen = Locator::Get<ResultScreenController>()) {
        screen->Open();
        // Closes the gate tested above, so a repeated call does not open the screen again. Without
        // a controller the flag stays set.
        score->levelcomplete = false;
    }
}

} // namespace game
