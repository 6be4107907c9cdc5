#pragma once
// The HUD text registry: the level, timer, enemy, health and ammunition texts and the
// level-complete texts that other components (the player, the weapons, the level's end) write
// directly through Instance().

#include "engine/core/core.h"
#include "engine/ui/ui.h"

namespace game {

class WeaponImageSwap;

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
    engine::Ref<WeaponImageSwap> m_CongratsWeaponImage;

    // The skip button: asks the tutorial manager to skip, when one is registered.
    void SkipTutorial();

    void Awake() override;
    void OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode mode) override;
    void OnDestroy() override;

private:
    void HideSkipTutorialButton();
};

} // namespace game
