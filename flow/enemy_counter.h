#pragma once
// The end of a linear level: watches the level's enemy container and, in the first frame it is
// empty, stops the clock, raises the difficulty, stores the stars and unlocks, fills the
// level-complete texts and, 8 s later, opens the result screen. Sniper, vehicle-defence and
// horde scenes are ended by their wave manager instead.

#include <string>
#include <string_view>

#include "core/fps_player.h"
#include "core/launch_controller.h"
#include "enemies/enemy_manager.h"
#include "engine/core/core.h"

namespace game {

class UIManager;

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
