/*
 * Resizes the wired texts and the radar distance by how the screen width compares with a reference
 * width. The ratio becomes a whole number of tenths, k, and each value is multiplied by k and
 * divided by 10. Values are read from their owners and written back, so a further call of
 * InitaliseTextScale scales the already scaled values again.
 */
#include "flow/text_scaling_script.h"

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/window/screen.h"
#include "flow/radar.h"

namespace game {

namespace {

constexpr float kReferenceWidth = 414;

// With k = 26, a size of 20 becomes 520 / 10 = 52.
void ScaleFont(const engine::Ref<engine::ui::Text>& ref, int k) {
    if (engine::ui::Text* text = ref.get())
        text->SetFontSize(text->fontSize() * k / 10);
}

} // namespace

int TextScaleFactor(int screenWidth) {
    // The cast drops the fraction: a width of 1080 gives 26.09, so 26, and 400 gives 9.66, so 9.
    // Widths below 42 give 0.
    return static_cast<int>(static_cast<float>(screenWidth) / kReferenceWidth * 10);
}

TESSERA_REFLECT(TextScalingScript) {
    t.Field("m_ZoomText", &TextScalingScript::m_ZoomText);
    t.Field("m_ReloadText", &TextScalingScript::m_ReloadText);
    t.Field("m_JumpText", &TextScalingScript::m_JumpText);
    t.Field("m_RunText", &TextScalingScript::m_RunText);
    t.Field("m_CrouchText", &TextScalingScript::m_CrouchText);
    t.Field("m_TapText", &TextScalingScript::m_TapText);
    t.Field("m_HealthText", &TextScalingScript::m_HealthText);
    t.Field("m_AmmoText", &TextScalingScript::m_AmmoText);
    t.Field("m_LevelNumberText", &TextScalingScript::m_LevelNumberText);
    t.Field("m_LevelTimerText", &TextScalingScript::m_LevelTimerText);
    t.Field("m_EnemyText", &TextScalingScript::m_EnemyText);
    t.Field("m_DeathScriptText", &TextScalingScript::m_DeathScriptText);
    t.Field("m_DeathTimerText", &TextScalingScript::m_DeathTimerText);
    t.Field("m_DeathNoThanksText", &TextScalingScript::m_DeathNoThanksText);
    t.Field("m_LevelCompletedText1", &TextScalingScript::m_LevelCompletedText1);
    t.Field("m_LevelCompletedText2", &TextScalingScript::m_LevelCompletedText2);
    t.Field("m_LevelCompletedText3", &TextScalingScript::m_LevelCompletedText3);
    t.Field("m_LevelCompletedText4", &TextScalingScript::m_LevelCompletedText4);
    t.Field("m_RadarDistance", &TextScalingScript::m_RadarDistance);
    t.Operation("InitaliseTextScale", &TextScalingScript::InitaliseTextScale);
}

void TextScalingScript::InitaliseTextScale() {
    const float scale = static_cast<float>(engine::Screen::width()) / kReferenceWidth;
    engine::Log(engine::StringFormat("{0} FIX", scale), this);
    // The same truncated tenths as in TextScaleFactor, taken from the ratio just logged; a
    // 414-pixel width gives 10, which leaves sizes as they are.
    const int k = static_cast<int>(scale * 10);
    for (const auto* field :
         {&m_ZoomText, &m_ReloadText, &m_JumpText, &m_RunText, &m_CrouchText, &m_TapText,
          &m_HealthText, &m_AmmoText, &m_LevelNumberText, &m_LevelTimerText, &m_EnemyText})
        ScaleFont(*field, k);
    // The field is a plain Component reference, so the cast passes over an unset one as well as
    // one of another type.
    if (auto* radar = dynamic_cast<NewRadarScript*>(m_RadarDistance.get()))
        radar->SetDistance(radar->Distance() * k / 10);
    for (const auto* field :
         {&m_DeathScriptText, &m_DeathNoThanksText, &m_DeathTimerText, &m_LevelCompletedText1,
          &m_LevelCompletedText2, &m_LevelCompletedText3, &m_LevelCompletedText4})
        ScaleFont(*field, k);
}

} // namespace game
