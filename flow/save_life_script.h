#pragma once
// The revive logic behind the continue popup: continue (the player comes back with full health
// and a short shield), refuse (the player dies: menu or reload), restart or leave for the
// weapon upgrade screen. The buttons stay unarmed for the first real second the popup shows,
// so a tap meant for the game does not decide the run.

#include <string>

#include "core/fps_player.h"
#include "core/launch_controller.h"
#include "engine/core/core.h"
#include "engine/ui/ui.h"

namespace game {

class UIManager;

class SaveLifeScript : public engine::Behaviour {
    TESSERA_TYPE(SaveLifeScript, engine::Behaviour)
public:
    static constexpr const char* kContinueText = "Continue for free!";

    int invulnerabilityShieldDuration = 3; // seconds of shield after a continue
    bool m_SafeGuard = false;              // buttons armed
    engine::Ref<FPSPlayer> player;
    engine::Ref<LaunchController> launchController;
    engine::Ref<UIManager> UI;
    engine::Ref<engine::ui::Text> saveText; // label of the continue button
    bool m_FellDown = false;                // the death came from falling out of the level

    void Start() override;
    // The popup opened: unarmed for one real second.
    void OnEnable() override;

    void SaveLife();
    void DontSave();
    void KillPlayer();
    void FallingDown() { m_FellDown = true; }
    void OnClickRestart();
    void OnClickGoBlack();

    engine::Routine Guard();
};

} // namespace game
