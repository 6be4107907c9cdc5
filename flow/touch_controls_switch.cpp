/*
 * Start and Update both go through Apply, which records the answer before it touches the group, so
 * an unset group is not retried every frame and later comparisons use the last value applied.
 */
#include "flow/touch_controls_switch.h"

#include "engine/input/input.h"

namespace game {

TESSERA_REFLECT(TouchControlsSwitch) {
    t.Field("touchControls", &TouchControlsSwitch::touchControls);
}

void TouchControlsSwitch::Start() {
    Apply(engine::Input::touchSupported());
}

void TouchControlsSwitch::Update() {
    const bool touch = engine::Input::touchSupported();
    if (!applied || touch != lastTouch)
        Apply(touch);
}

void TouchControlsSwitch::Apply(bool touch) {
    applied = true;
    lastTouch = touch;
    if (engine::GameObject* controls = touchControls.get())
        controls->SetActive(touch);
}

} // namespace game
