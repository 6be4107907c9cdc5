#pragma once
// The HUD text registry: the level, timer, enemy, health and ammunition texts and the
// level-complete texts that other components write directly. It lends the player and the
// weapons the health, timer and ammunition texts (FPSPlayerHooks, WeaponHooks) while it is the
// registered instance.

#include <functional>

#include "engine/core/core.h"
#include "engine/ui/ui.h"

namespace game {

class UIInformationManager : public engine::Behaviour {
    TESSERA_TYPE(UIInformationManager, engine::Behaviour)
public:
    // The first live registry; a later one leaves it until the first is destroyed.
    static UIInformationManager* Instance();

    // --- scene values ---
    engine::Ref<engine::ui::Text> m_LevelText, m_TimerText, m_EnemyText, m_HealthText, m_AmmoText,
        m_LevelCompleteEnemyText, m_LevelCompleteTimerText, m_LevelCompletedInTimeText,
        m_LevelCompleteWeaponText;
    engine::Ref<engine::GameObject> SkipTutorialButton;
    engine::Ref<engine::Component> m_CongratsWeaponImage; // WeaponImageSwap

    // The skip button: asks the tutorial manager to skip, when one is registered.
    void SkipTutorial();

    void Awake() override;
    void OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode mode) override;
    void OnDestroy() override;

private:
    void HideSkipTutorialButton();
};

// Calls into the tutorial (same folder, built by another group): filled by TutorialManager.
struct InformationHooks {
    // TutorialManager.Skip on the registered tutorial manager. Unset: nothing to skip.
    std::function<void()> skipTutorial;

    static InformationHooks& Hooks();
};

} // namespace game
