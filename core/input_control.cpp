#include "core/input_control.h"

#include <cmath>

#include "core/touch_controls.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/core/time.h"
#include "engine/data/services.h"
#include "engine/input/input.h"
#include "engine/input/virtual_input.h"

namespace game {

using engine::Input;
using engine::Vector2;
using engine::VirtualInput;

namespace {

// A trigger counts as pulled a little past its rest position; worn pads never rest at exactly 0.
constexpr float kTriggerThreshold = 0.1f;

// One direction pad axis: a hold per side and a press that fires once per push of that side.
void ReadDpadAxis(float value, bool& posHold, bool& posPress, bool& posLatch, bool& negHold,
                  bool& negPress, bool& negLatch) {
    if (value > 0) {
        posHold = true;
        negHold = false;
        negLatch = false;
        posPress = !posLatch;
        posLatch = true;
        negPress = false;
    } else if (value < 0) {
        negHold = true;
        posHold = false;
        posLatch = false;
        negPress = !negLatch;
        negLatch = true;
        posPress = false;
    } else {
        posHold = negHold = posPress = negPress = posLatch = negLatch = false;
    }
}

float ButtonAxis(bool negative, bool positive) {
    if (negative && !positive)
        return -1;
    if (positive && !negative)
        return 1;
    return 0;
}

} // namespace

Vector2 ApplyDeadZone(const Vector2& stick, float deadzone) {
    const float length = stick.magnitude();
    if (length < deadzone)
        return Vector2(0, 0);
    if (length < 0.00001f)
        return Vector2(0, 0);
    // A dead zone of 1 or more leaves no travel to stretch; treat the stick as at rest.
    if (deadzone >= 1)
        return Vector2(0, 0);
    return stick / length * ((length - deadzone) / (1 - deadzone));
}

float LookAcceleration(float value, float smoothDeltaTime) {
    return value * std::fabs(value) * smoothDeltaTime * 60;
}

float TouchLookFactor(float pitch, float slow1, float slow2) {
    if (pitch > 60 && pitch < 300)
        return slow2;
    if (pitch > 30 && pitch < 330)
        return slow1;
    return 1;
}

TESSERA_REFLECT(InputControl) {
    t.Field("keyboard", &InputControl::keyboard);
    t.Field("deadzone", &InputControl::deadzone);
    t.Field("m_XLookSlow1", &InputControl::m_XLookSlow1);
    t.Field("m_XLookSlow2", &InputControl::m_XLookSlow2);
    t.Operation("OnZoomButtonClick", &InputControl::OnZoomButtonClick);
}

float InputControl::mouseWheel() const {
    return Input::GetAxis("Mouse Scroll Wheel");
}

void InputControl::OnZoomButtonClick() {
    zoomHold = !zoomHold;
    engine::Log(engine::StringFormat("zoom hold: {0}", zoomHold ? "True" : "False"), this);
}

void InputControl::Update() {
    // The interface root is fetched here once it exists; until then the touch path runs as with
    // the gameplay buttons hidden.
    if (keyboard) {
        ReadKeyboard();
    } else {
        ReadTouch();
    }
}

void InputControl::ReadDirections() {
    leftHold = Input::GetButton("Left");
    rightHold = Input::GetButton("Right");
    forwardHold = Input::GetButton("Forward");
    backHold = Input::GetButton("Back");
}

void InputControl::ReadSticksAndMove() {
    moveXButton = ButtonAxis(leftHold, rightHold);
    moveYButton = ButtonAxis(backHold, forwardHold);
    moveInput = ApplyDeadZone(
        Vector2(Input::GetAxis("Joystick Move X"), Input::GetAxis("Joystick Move Y")), deadzone);
    lookInput = ApplyDeadZone(
        Vector2(Input::GetAxis("Joystick Look X"), Input::GetAxis("Joystick Look Y")), deadzone);
    moveX = moveXButton + moveInput.x;
    moveY = moveYButton + moveInput.y;
}

void InputControl::ReadDpad() {
    ReadDpadAxis(Input::GetAxis("Xbox Dpad X"), xboxDpadRightHold, xboxDpadRightPress, xbdpRstate,
                 xboxDpadLeftHold, xboxDpadLeftPress, xbdpLstate);
    ReadDpadAxis(Input::GetAxis("Xbox Dpad Y"), xboxDpadUpHold, xboxDpadUpPress, xbdpUstate,
                 xboxDpadDownHold, xboxDpadDownPress, xbdpDstate);
}

void InputControl::ReadWeaponKeys() {
    selectWeap1Press = Input::GetButtonDown("Select Weapon 1");
    selectWeap2Press = Input::GetButtonDown("Select Weapon 2");
    selectWeap3Press = Input::GetButtonDown("Select Weapon 3");
    selectWeap4Press = Input::GetButtonDown("Select Weapon 4");
    selectWeap5Press = Input::GetButtonDown("Select Weapon 5");
    selectWeap6Press = Input::GetButtonDown("Select Weapon 6");
    selectWeap7Press = Input::GetButtonDown("Select Weapon 7");
    selectWeap8Press = Input::GetButtonDown("Select Weapon 8");
    selectWeap9Press = Input::GetButtonDown("Select Weapon 9");
    selectWeap0Press = Input::GetButtonDown("Select Weapon 0");
}

void InputControl::ReadKeyboard() {
    ReadDirections();
    ReadSticksAndMove();
    const float smoothDt = engine::Time::smoothDeltaTime();
    lookX = Input::GetAxisRaw("Mouse X") + LookAcceleration(lookInput.x, smoothDt);
    lookY = Input::GetAxisRaw("Mouse Y") + LookAcceleration(lookInput.y, smoothDt);

    fireHold = Input::GetAxisRaw("Xbox R Trigger") > kTriggerThreshold || Input::GetButton("Fire");
    zoomHold = Input::GetAxisRaw("Xbox L Trigger") > kTriggerThreshold || Input::GetButton("Zoom");
    ReadDpad();

    reloadPress = Input::GetButtonDown("Reload");
    fireModePress = Input::GetButtonDown("Fire Mode");
    jumpHold = Input::GetButton("Jump");
    jumpPress = Input::GetButtonDown("Jump");
    crouchHold = Input::GetButton("Crouch");
    proneHold = Input::GetButton("Prone");
    sprintHold = Input::GetButton("Sprint");
    leanLeftHold = Input::GetButton("Lean Left");
    leanRightHold = Input::GetButton("Lean Right");
    useHold = Input::GetButton("Use");
    holsterPress = Input::GetButtonDown("Holster Weapon");
    dropPress = Input::GetButtonDown("Drop Weapon");
    bulletTimePress = Input::GetButtonDown("Bullet Time");
    moveHold = Input::GetButton("Move Object");
    movePress = Input::GetButtonDown("Move Object");
    throwHold = Input::GetButton("Throw Object");
    helpPress = Input::GetButtonDown("Help");
    pausePress = Input::GetButtonDown("Pause");
    restartHold = Input::GetButton("Restart");
    selectNextPress = Input::GetButtonDown("Select Next Weapon");
    selectPrevPress = Input::GetButtonDown("Select Previous Weapon");
    ReadWeaponKeys();
}

void InputControl::ReadTouch() {
    // With the gameplay buttons shown the directions, fire, zoom, use, reload, jump, crouch,
    // sprint, pause and the weapon swaps come from the interface buttons (UIInputManager over
    // UIButton); those are wired when the interface lands. Until then this is the buttons-hidden
    // reading, and the button-only intents stay false.
    ReadDirections();
    ReadSticksAndMove();

    float pitch = 0;
    if (const engine::Transform* camera = m_Camera.get()) {
        pitch = std::fmod(camera->localEulerAngles().x, 360.0f);
        if (pitch < 0)
            pitch += 360;
    }
    const float factor = TouchLookFactor(pitch, m_XLookSlow1, m_XLookSlow2);
    // The camera slider is stored as a whole number; 10 is its untouched setting, i.e. 1.0.
    const float sensitivity = static_cast<float>(engine::PlayerPrefs::GetInt("Camera", 10)) * 0.1f;
    Vector2 swipe(0, 0);
    if (const Input_SlideOnImage* slide = _Slide.get())
        swipe = slide->m_delta;
    const float smoothDt = engine::Time::smoothDeltaTime();
    lookX = (swipe.x + LookAcceleration(lookInput.x, smoothDt)) * factor * sensitivity;
    // Pitch follows the swipe in every mode: left at its last value it would keep turning the
    // camera after the finger stopped.
    const bool directionHeld = leftHold || rightHold || forwardHold || backHold;
    lookY = (swipe.y + LookAcceleration(lookInput.y, smoothDt)) * (directionHeld ? factor : 1.0f) *
            sensitivity;

    fireHold =
        Input::GetAxisRaw("Xbox R Trigger") > kTriggerThreshold || VirtualInput::GetButton("Fire");
    zoomHold =
        Input::GetAxisRaw("Xbox L Trigger") > kTriggerThreshold || VirtualInput::GetButton("Zoom");
    ReadDpad();

    useHold = VirtualInput::GetButton("Use");
    ReadWeaponKeys();
    proneHold = VirtualInput::GetButton("Prone");
    leanLeftHold = VirtualInput::GetButton("Lean Left");
    leanRightHold = VirtualInput::GetButton("Lean Right");
    holsterPress = VirtualInput::GetButtonDown("Holster Weapon");
    dropPress = VirtualInput::GetButtonDown("Drop Weapon");
    bulletTimePress = VirtualInput::GetButtonDown("Bullet Time");
    moveHold = VirtualInput::GetButton("Move Object");
    movePress = VirtualInput::GetButtonDown("Move Object");
    throwHold = VirtualInput::GetButton("Throw Object");
    helpPress = VirtualInput::GetButtonDown("Help");
    restartHold = VirtualInput::GetButton("Restart");
}

} // namespace game
