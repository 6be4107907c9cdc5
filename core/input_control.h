#pragma once
// The player's intents for one frame: buttons held and pressed, move and look axes. Every frame
// they are read either from the keyboard, mouse and gamepad through the named input buttons and
// axes, or from the touch screen (the interface's own buttons through UIInputManager, the
// on-screen joystick, the swipe-to-look area and the virtual buttons of the on-screen controls).
// The player, the walker, the weapons and the camera read the plain fields below.

#include "engine/core/core.h"
#include "engine/math/vector2.h"

namespace game {

class Input_SlideOnImage;

// Radial dead zone of an analogue stick: inside `deadzone` the stick reads 0, outside it the
// remaining travel is stretched back to 0..1 so a full deflection still reads length 1.
engine::Vector2 ApplyDeadZone(const engine::Vector2& stick, float deadzone);
// Look stick acceleration: small deflections turn slowly, full ones fast, at any frame rate.
float LookAcceleration(float value, float smoothDeltaTime);
// The touch-look slow-down for a camera pitch in degrees [0, 360): looking steeply up or down
// turns more gently, so aiming near the feet or the sky stays controllable.
float TouchLookFactor(float pitch, float slow1, float slow2);
// The look sensitivity of the touch path: the interface root's camera slider times 0.1, or the
// stored "Camera" setting times 0.1 when there is no slider.
float TouchCameraSensitivity();

// The intents both input components publish, and the keyboard, mouse and gamepad reading
// they share. The player, the walker, the weapons and the camera read these fields.
class InputIntents : public engine::Behaviour {
    TESSERA_TYPE(InputIntents, engine::Behaviour)
public:
    bool fireHold = false, zoomHold = false, jumpHold = false, crouchHold = false;
    bool proneHold = false, sprintHold = false, leanLeftHold = false, leanRightHold = false;
    bool useHold = false, moveHold = false, throwHold = false, restartHold = false;

    bool reloadPress = false, fireModePress = false, jumpPress = false, holsterPress = false;
    bool dropPress = false, bulletTimePress = false, movePress = false, helpPress = false;
    bool pausePress = false, selectNextPress = false, selectPrevPress = false;
    bool selectWeap1Press = false, selectWeap2Press = false, selectWeap3Press = false;
    bool selectWeap4Press = false, selectWeap5Press = false, selectWeap6Press = false;
    bool selectWeap7Press = false, selectWeap8Press = false, selectWeap9Press = false;
    bool selectWeap0Press = false;

    bool leftHold = false, rightHold = false, forwardHold = false, backHold = false;
    float moveXButton = 0, moveYButton = 0; // -1, 0 or 1 from the direction holds
    float deadzone = 0.25f;                 // radial, of both analogue sticks
    float moveX = 0, moveY = 0;             // buttons plus stick, not clamped
    float lookX = 0, lookY = 0;

    bool xboxDpadLeftHold = false, xboxDpadRightHold = false;
    bool xboxDpadUpHold = false, xboxDpadDownHold = false;
    bool xboxDpadLeftPress = false, xboxDpadRightPress = false;
    bool xboxDpadUpPress = false, xboxDpadDownPress = false;

protected:
    InputIntents() = default;

    void ReadKeyboard();
    void ReadDirections();
    void ReadSticksAndMove();
    void ReadDpad();
    void ReadWeaponKeys();
    void ClearWeaponKeys();

    engine::Vector2 moveInput;
    engine::Vector2 lookInput;

private:
    bool xbdpLstate = false, xbdpRstate = false, xbdpUstate = false, xbdpDstate = false;
};

// The player's input: keyboard, mouse and gamepad, or the touch screen.
class InputControl : public InputIntents {
    TESSERA_TYPE(InputControl, InputIntents)
public:
    // Read only when the interface root (UIManager::_Slide) has no swipe area.
    engine::Ref<Input_SlideOnImage> _Slide;
    bool keyboard = true; // false: touch

    engine::Ref<engine::Transform> m_Camera; // its pitch slows the touch look
    float m_XLookSlow1 = 1;                  // touch-look factor at moderate pitch
    float m_XLookSlow2 = 1;                  // ... and at steep pitch

    float mouseWheel() const;

    void Update() override;
    // The zoom button of the touch interface toggles aiming instead of holding it.
    void OnZoomButtonClick();

private:
    void ReadTouch();
    bool TouchButtonsShown();

    bool warnedNoButtons = false;
};

// The desktop-only input component: the keyboard path alone, with the wheel as a field.
class InputControlKeyboard : public InputIntents {
    TESSERA_TYPE(InputControlKeyboard, InputIntents)
public:
    float mouseWheel = 0;  // "Mouse Scroll Wheel" of this frame
    bool exitHold = false; // kept for scenes; nothing sets it

    void Update() override;
};

} // namespace game
