/*
 * Writes a slider's value into a text as a percentage. Start takes the text from its own object,
 * fills it once and subscribes ChangeText to the slider; OnDestroy ends that subscription.
 */
#include "flow/sensitivity_percentage.h"

#include "engine/base/format.h"
#include "engine/base/log.h"

namespace game {

TESSERA_REFLECT(SensitivityPercentage) {
    t.Field("m_Text", &SensitivityPercentage::m_Text);
    t.Field("m_Slider", &SensitivityPercentage::m_Slider);
    t.Operation("ChangeText", &SensitivityPercentage::ChangeText);
}

void SensitivityPercentage::Start() {
    m_Text = GetComponent<engine::ui::Text>();
    ChangeText();
    if (engine::ui::Slider* slider = m_Slider.get()) {
        listener = slider->onValueChanged.AddListener([this](float) { ChangeText(); });
        // Kept apart from the public m_Slider, so that OnDestroy removes the listener from the
        // slider it was added to even if m_Slider has since been pointed elsewhere.
        listenedTo = slider;
    } else {
        engine::LogWarning("SensitivityPercentage: no slider to describe", this);
    }
}

void SensitivityPercentage::OnDestroy() {
    if (engine::ui::Slider* slider = listenedTo.get())
        slider->onValueChanged.RemoveListener(listener);
}

void SensitivityPercentage::ChangeText() {
    engine::ui::Text* text = m_Text.get();
    engine::ui::Slider* slider = m_Slider.get();
    if (!text || !slider)
        return;
    text->SetText(engine::StringFormat("{0}%", slider->value() * 10));
}

} // namespace game
