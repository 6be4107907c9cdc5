#pragma once
// The percentage label beside a sensitivity slider: a slider at 10 reads "100%".

#include "engine/core/core.h"
#include "engine/ui/ui.h"

namespace game {

class SensitivityPercentage : public engine::Behaviour {
    TESSERA_TYPE(SensitivityPercentage, engine::Behaviour)
public:
    engine::Ref<engine::ui::Text> m_Text;     // its own text, taken when it starts
    engine::Ref<engine::ui::Slider> m_Slider; // scene value: the slider it describes

    void ChangeText();

    void Start() override;
    void OnDestroy() override;

private:
    int listener = 0; // on m_Slider's value changes; 0: none
    engine::Ref<engine::ui::Slider> listenedTo;
};

} // namespace game
