#pragma once
// The touch interface's own buttons as the input layer sees them: UIInputManager gathers the
// gameplay buttons, the look-drag area and the joystick's direction flags behind one set of
// queries that InputControl polls every frame.

#include "core/locator.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/math/vector2.h"
#include "engine/ui/event_system.h"

namespace game {

// What the input layer needs of a touch button: whether it is held. The interface's button
// widget derives from this and sets m_Status from its pointer events; nothing here presses it.
class HoldButton : public engine::Behaviour {
    TESSERA_TYPE(HoldButton, engine::Behaviour)
public:
    bool m_Status = false; // true while the pointer holds the button

    bool held() const { return m_Status; }
    // For one-shot buttons: true once per press. Clears the state, so the next reader (this
    // frame or later) sees false until the button is pressed again.
    bool TakePress();

protected:
    HoldButton() = default;
};

// A look-drag area: while a finger holds it, the distance that finger moved since the last
// frame.
class UIMovementTouch : public engine::Behaviour,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler {
    TESSERA_TYPE(UIMovementTouch, engine::Behaviour)
public:
    engine::Vector2 m_DistanceMoved; // pixels this frame; 0 while not held
    int touchIndex = 0;              // 0, or 1 when a second finger made the press

    bool pointerDown() const { return pointerDown_; }

    void Update() override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

private:
    engine::Vector2 CurrentPosition() const;

    engine::Touch touch; // the finger that made the press (fingerId -1: the mouse)
    bool pointerDown_ = false;
    engine::Vector2 previousPosition;
};

// The first live one is the instance every query reads; a later one neither replaces it nor
// destroys itself. Queries read false (or 0) when there is no instance or the button is not set.
class UIInputManager : public SingletonBehaviour<UIInputManager> {
    TESSERA_TYPE(UIInputManager, SingletonBehaviour<UIInputManager>)
public:
    // Scene values.
    engine::Ref<HoldButton> m_RightSwapButton;
    engine::Ref<HoldButton> m_LeftSwapButton;
    engine::Ref<HoldButton> m_FireButton;
    engine::Ref<HoldButton> m_ReloadButton;
    engine::Ref<HoldButton> m_ZoomButton;
    engine::Ref<HoldButton> m_JumpButton;
    engine::Ref<HoldButton> m_RunButton;
    engine::Ref<HoldButton> m_CrouchButton;
    engine::Ref<HoldButton> m_PauseButton;
    engine::Ref<HoldButton> m_PickUpButton;
    engine::Ref<UIMovementTouch> m_MoveCamera;
    // Written every physics step by the walker's joystick reader.
    bool getLeft = false, getRight = false, getForward = false, getBack = false;

    void Awake() override;

    // Held while the button is held.
    static bool GetFire();
    static bool GetRun();
    static bool GetCrouch();
    static bool GetPickUp();
    static bool GetRightSwap();
    static bool GetleftSwap();
    // One-shot: true once per press; the first reader consumes it.
    static bool GetReload();
    static bool GetZoom();
    static bool GetJump();
    static bool GetPause();
    // The direction flags.
    static bool GetLeft();
    static bool GetRight();
    static bool GetForward();
    static bool GetBack();
    // The touch interface has no walk speed toggle: always fast.
    static bool GetFastWalk() { return true; }
    // The look-drag distance of this frame.
    static float GetLookX();
    static float GetLookY();
};

} // namespace game
