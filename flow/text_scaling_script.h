#pragma once
// Scales the HUD's font sizes (and the radar's range) with the screen width, against a
// 414-pixel-wide reference screen, once when it starts.

#include "engine/core/core.h"
#include "engine/ui/ui.h"

namespace game {

// The factor k of a screen width: (width / 414) * 10, truncated.
int TextScaleFactor(int screenWidth);

class TextScalingScript : public engine::Behaviour {
    TESSERA_TYPE(TextScalingScript, engine::Behaviour)
public:
    engine::Ref<engine::ui::Text> m_ZoomText, m_ReloadText, m_JumpText, m_RunText, m_CrouchText,
        m_TapText, m_HealthText, m_AmmoText, m_LevelNumberText, m_LevelTimerText, m_EnemyText,
        m_DeathScriptText, m_DeathTimerText, m_DeathNoThanksText, m_LevelCompletedText1,
        m_LevelCompletedText2, m_LevelCompletedText3, m_LevelCompletedText4;
    engine::Ref<engine::Component> m_RadarDistance; // the radar

    void InitaliseTextScale();

    void Start() override { InitaliseTextScale(); }
};

} // namespace game
