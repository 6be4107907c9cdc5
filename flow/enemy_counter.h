#pragma once
// The end of a linear level: watches the level's enemy container and, in the first frame it is
// empty, stops the clock, raises the difficulty, stores the stars and unlocks, fills the
// level-complete texts and, 8 s later, opens the result screen. Sniper, vehicle-defence and
// horde scenes are ended by their wave manager instead.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/fps_player.h"
#include "core/launch_controller.h"
#include "enemies/enemy_manager.h"
#include "engine/core/core.h"

namespace game {

class UIManager;

// Calls into the score, analytics and economy folders; each is skipped while unset. Per engine
// context.
struct EnemyCounterHooks {
    // PowerUp.NoPowerUp() (economy).
    std::function<void()> noPowerUp;
    // The analytics manager's m_NumberOfDeaths, m_NumberOfDeathWatches, m_NumberOfAmmoWatches;
    // nullopt when there is none.
    struct Counts {
        int deaths = 0, deathWatches = 0, ammoWatches = 0;
    };
    std::function<std::optional<Counts>()> analyticsCounts;
    // A custom analytics event with integer values.
    std::function<void(const std::string& event, const std::vector<std::pair<std::string, int>>&)>
        customEvent;
    // PointSystemManager: sets levelEndTriggered and returns levelcomplete; nullopt when none.
    std::function<std::optional<bool>()> triggerLevelEnd;
    std::function<void()> setTimeBonusPoints; // PointSystemManager.SetTimeBonusPoints()
    std::function<void()> clearLevelComplete; // PointSystemManager.levelcomplete = false
    // The scene's LevelAnalytics: OnLevelCompleted(), isLevelfinished = true, SendAnalytics().
    std::function<void()> levelAnalyticsCompleted;
    // ResultScreenController.Open(); false when none is registered.
    std::function<bool()> openResultScreen;
    // WeaponImageSwap.m_Index of UIInformationManager.m_CongratsWeaponImage.
    std::function<void(engine::Component& congratsImage, int index)> setCongratsWeaponIndex;

    static EnemyCounterHooks& Hooks();
};

class EnemyCounter : public engine::Behaviour {
    TESSERA_TYPE(EnemyCounter, engine::Behaviour)
public:
    static constexpr float kResultScreenDelay = 8;

    engine::Ref<LaunchController> launchController;
    engine::Ref<UIManager> UI;
    engine::Ref<FPSPlayer> player;
    engine::Ref<EnemyManager> manager; // its children are the level's live enemies
    bool m_SendOffLevelComplete = false;
    int enemyCount = 0;                           // live enemies as last counted
    int enemiesInLevel = 0;                       // enemies at start
    std::string m_EnemiesKilled;                  // level-complete text
    engine::Ref<engine::GameObject> m_CFMovement; // "CF-Looking", the look-touch area

    void Start() override;
    void Update() override;

    void StartResultScreen();
    FPSPlayer* GetPlayer() const { return player.get(); }
    engine::Routine WaitForRealSeconds(float time);

    // Title shown for a scene: "狙击手", "车辆防御", "部落模式" or the level digit.
    static std::string LevelTitle(std::string_view sceneName);
    // Record index of a scene: its level digit minus 1 for levels 1..6, else 0.
    static int RecordIndex(std::string_view sceneName);
    // "m:ss"-style text: minutes, then ":" or ":0", then seconds.
    static std::string ClockText(int minutes, int seconds);

private:
    void LevelCleared();
    bool Ends() const;
    void Count();
};

} // namespace game
