#pragma once
// What the interface root, the in-level HUD and the level clock lend to the input layer. Those
// live in the front end, which the input layer may not name, so they fill these slots when they
// are created and the input components read them every time they need them. One set per engine
// context; a slot whose owner is gone tests false (the handles) or is cleared by its owner.

#include <functional>

#include "engine/core/core.h"

namespace engine::ui {
class Slider;
} // namespace engine::ui

namespace game {

class Input_SlideOnImage;
class Joystick;

struct InputHooks {
    // The interface root's gameplay-button group; the touch path reads the interface buttons
    // while it is active, and the engine buttons otherwise.
    engine::Ref<engine::GameObject> gameplayButtons;
    // The interface root's look-sensitivity slider (value 10 = 1.0). Without one the stored
    // "Camera" setting is used.
    engine::Ref<engine::ui::Slider> cameraSlider;
    // The interface root's swipe-to-look area. Without one InputControl::_Slide serves.
    engine::Ref<Input_SlideOnImage> slide;
    // The HUD's on-screen joystick.
    engine::Ref<Joystick> joystick;
    // Sets the level clock's first time to beat. Its owner clears it when it is destroyed, or
    // makes it do nothing once the clock is gone.
    std::function<void(int minutes, int seconds)> setFirstTimeToBeat;
};

// The hooks of the current engine context.
InputHooks& GetInputHooks();

// The look sensitivity of the touch path: the interface's camera slider times 0.1, or the
// stored "Camera" setting times 0.1 when there is no slider.
float TouchCameraSensitivity();

} // namespace game
