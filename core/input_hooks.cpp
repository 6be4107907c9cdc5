#include "core/input_hooks.h"

#include "engine/data/services.h"
#include "engine/ui/ui.h"

namespace game {

InputHooks& GetInputHooks() {
    return engine::Context::Current().State<InputHooks>();
}

float TouchCameraSensitivity() {
    if (const engine::ui::Slider* slider = GetInputHooks().cameraSlider.get())
        return slider->value() * 0.1f;
    // The slider stores a whole number; 10 is its untouched setting, i.e. 1.0.
    return static_cast<float>(engine::PlayerPrefs::GetInt("Camera", 10)) * 0.1f;
}

} // namespace game
