/*
 * Turns raw device state into the intent fields that the rest of the game reads, once per Update.
 * InputControl chooses between the keyboard path and the touch path each frame, while
 * InputControlKeyboard has only the former. Both paths share the helpers for directions, sticks,
 * direction pad and weapon keys, so a gamepad keeps working in touch mode. Order matters: the
 * direction holds must be read before ReadSticksAndMove, which builds the move axes from them and
 * fills lookInput for the look calculation that follows. The zoom toggle and the direction pad
 * latches carry state from one frame to the next.
 */
#include "core/input_control.h"

#include <cmath>

#include "core/touch_controls.h"
#include "core/ui_input_manager.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/core/time.h"
#include "engine/data/services.h"
#include "engine/input/input.h"
#include "engine/input/virtual_input.h"
#include "flow/ui_manager.h"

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
    // The latch remembers that the current push has already been reported. Values 1, 1, 0, 1 over
    // four frames give a press of true, false, false, true, while the hold is true, true, false,
    // true.
    if (value > 0) {
        posHold = true;
        negHold = false;
        // Clearing the opposite latch lets a direct swing from one side to the other fire a press
        // without passing through 0.
        negLatch = false;
        // The press must be taken from the latch before the latch is set, or it would never fire.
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

// Opposite buttons held together cancel out to 0.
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
    // With a dead zone of 0 the test above lets a resting stick through; this one prevents the
    // division by a zero length below.
    if (length < 0.00001f)
        return Vector2(0, 0);
    // A dead zone of 1 or more leaves no travel to stretch; treat the stick as at rest.
    if (deadzone >= 1)
        return Vector2(0, 0);
    // Keeps the direction and rescales the length. With a dead zone of 0.25, a length of 0.625
    // becomes 0.375 / 0.75 = 0.5, and 1 stays 1. Longer input is not clamped, so a length above 1
    // comes out above 1.
    return stick / length * ((length - deadzone) / (1 - deadzone));
}

float LookAcceleration(float value, float smoothDeltaTime) {
    // Multiplying by the absolute value squares the deflection but keeps its sign: -0.5 becomes
    // -0.25. The factor 60 makes the time scale 1 at 60 frames per second; at 30 each frame turns
    // twice as far, so the turn per second is equal.
    return value * std::fabs(value) * smoothDeltaTime * 60;
}

float TouchLookFactor(float pitch, float slow1, float slow2) {
    // Angles above 180 are the other side of level, so 300 means -60. The steep range lies inside
    // the moderate one and must be tested first: 70 gives slow2, 45 and 315 give slow1, and
    // exactly 30 or 330 still gives 1.
    if (pitch > 60 && pitch < 300)
        return slow2;
    if (pitch > 30 && pitch < 330)
        return slow1;
    return 1;
}

float TouchCameraSensitivity() {
    const UIManager* root = UIManager::instance();
    if (const engine::ui::Slider* slider = root ? root->m_CameraSlider.get() : nullptr)
        return slider->value() * 0.1f;
    // The slider stores a whole number; 10 is its untouched setting, i.e. 1.0.
    return static_cast<float>(engine::PlayerPrefs::GetInt("Camera", 10)) * 0.1f;
}

TESSERA_REFLECT(InputIntents) {
    t.Field("deadzone", &InputIntents::deadzone);
}

TESSERA_REFLECT(InputControl) {
    t.Field("_Slide", &InputControl::_Slide);
    t.Field("keyboard", &InputControl::keyboard);
    t.Field("m_Camera", &InputControl::m_Camera);
    t.Field("m_XLookSlow1", &InputControl::m_XLookSlow1);
    t.Field("m_XLookSlow2", &InputControl::m_XLookSlow2);
    t.Operation("OnZoomButtonClick", &InputControl::OnZoomButtonClick);
}

TESSERA_REFLECT(InputControlKeyboard) {
    t.Field("exitHold", &InputControlKeyboard::exitHold);
}

// Read on demand rather than stored by Update, so it answers the same way in keyboard and touch
// mode.
float InputControl::mouseWheel() const {
    return Input::GetAxis("Mouse Scroll Wheel");
}

// The flipped value lasts only while ReadTouch finds the interface buttons shown; the other
// readings overwrite zoomHold every frame.
void InputControl::OnZoomButtonClick() {
    zoomHold = !zoomHold;
    engine::Log(engine::StringFormat("zoom hold: {0}", zoomHold ? "True" : "False"), this);
}

void InputControl::Update() {
    // Tested each frame, so the device can be switched while playing.
    if (keyboard) {
        ReadKeyboard();
    } else {
        ReadTouch();
    }
}

void InputControlKeyboard::Update() {
    ReadKeyboard();
    mouseWheel = Input::GetAxis("Mouse Scroll Wheel");
}

void InputIntents::ReadDirections() {
    leftHold = Input::GetButton("Left");
    rightHold = Input::GetButton("Right");
    forwardHold = Input::GetButton("Forward");
    backHold = Input::GetButton("Back");
}

void InputIntents::ReadSticksAndMove() {
    moveXButton = ButtonAxis(leftHold, rightHold);
    moveYButton = ButtonAxis(backHold, forwardHold);
    moveInput = ApplyDeadZone(
        Vector2(Input::GetAxis("Joystick Move X"), Input::GetAxis("Joystick Move Y")), deadzone);
    lookInput = ApplyDeadZone(
        Vector2(Input::GetAxis("Joystick Look X"), Input::GetAxis("Joystick Look Y")), deadzone);
    // Buttons and stick add up: a held right button with the stick fully right gives 2, so readers
    // must not assume a range of -1 to 1.
    moveX = moveXButton + moveInput.x;
    moveY = moveYButton + moveInput.y;
}

// Right and up are the positive sides. Call this once per frame: a second call would find the
// latches set and clear the presses before anyone reads them.
void InputIntents::ReadDpad() {
    ReadDpadAxis(Input::GetAxis("Xbox Dpad X"), xboxDpadRightHold, xboxDpadRightPress, xbdpRstate,
                 xboxDpadLeftHold, xboxDpadLeftPress, xbdpLstate);
    ReadDpadAxis(Input::GetAxis("Xbox Dpad Y"), xboxDpadUpHold, xboxDpadUpPress, xbdpUstate,
                 xboxDpadDownHold, xboxDpadDownPress, xbdpDstate);
}

void InputIntents::ReadWeaponKeys() {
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

void InputIntents::ClearWeaponKeys() {
    selectWeap1Press = selectWeap2Press = selectWeap3Press = selectWeap4Press = false;
    selectWeap5Press = selectWeap6Press = selectWeap7Press = selectWeap8Press = false;
    selectWeap9Press = selectWeap0Press = false;
}

void InputIntents::ReadKeyboard() {
    ReadDirections();
    ReadSticksAndMove();
    const float smoothDt = engine::Time::smoothDeltaTime();
    // Mouse axes already report movement since the last frame and are added unscaled; a stick
    // reports a deflection, which needs the frame time to become a turn.
    lookX = Input::GetAxisRaw("Mouse X") + LookAcceleration(lookInput.x, smoothDt);
    lookY = Input::GetAxisRaw("Mouse Y") + LookAcceleration(lookInput.y, smoothDt);

    // Trigger and button are alternatives, and either one is enough. A trigger at 0.05 is ignored,
    // one at 0.2 counts.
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

// True only when the button group is active in the hierarchy and a UIInputManager exists to answer
// for it. A missing interface root or group counts as hidden.
bool InputControl::TouchButtonsShown() {
    const UIManager* root = UIManager::instance();
    const engine::GameObject* group = root ? root->m_GamePlayButtons.get() : nullptr;
    if (!group || !group->activeInHierarchy())
        return false;
    if (UIInputManager::Exists())
        return true;
    // The flag is not reset, so this component warns once instead of on every frame.
    if (!warnedNoButtons) {
        engine::LogWarning(
            "InputControl: the gameplay buttons are shown but no UIInputManager answers for "
            "them; reading the engine buttons instead",
            this);
        warnedNoButtons = true;
    }
    return false;
}

void InputControl::ReadTouch() {
    // Asked once and kept, so that directions, fire, zoom, use and weapon keys all follow the same
    // source within a frame.
    const bool shown = TouchButtonsShown();
    if (shown) {
        leftHold = UIInputManager::GetLeft();
        rightHold = UIInputManager::GetRight();
        forwardHold = UIInputManager::GetForward();
        backHold = UIInputManager::GetBack();
    } else {
        ReadDirections();
    }
    ReadSticksAndMove();

    // Without a camera the pitch stays 0, which means no slow-down.
    float pitch = 0;
    if (const engine::Transform* camera = m_Camera.get()) {
        // fmod keeps the sign, so negative angles are lifted into the 0 to 360 range that
        // TouchLookFactor expects: -45 becomes 315, and 725 becomes 5.
        pitch = std::fmod(camera->localEulerAngles().x, 360.0f);
        if (pitch < 0)
            pitch += 360;
    }
    const float factor = TouchLookFactor(pitch, m_XLookSlow1, m_XLookSlow2);
    const float sensitivity = TouchCameraSensitivity();
    const UIManager* root = UIManager::instance();
    // The interface root's swipe area takes precedence over the component's own; with neither,
    // only the look stick turns the camera.
    const Input_SlideOnImage* slide = root ? root->_Slide.get() : nullptr;
    if (!slide)
        slide = _Slide.get();
    const Vector2 swipe = slide ? slide->m_delta : Vector2(0, 0);
    const float smoothDt = engine::Time::smoothDeltaTime();
    // The swipe is used as it is and only the stick part is scaled by time. A swipe of 4 with
    // factor 0.5 and sensitivity 1 turns by 2.
    lookX = (swipe.x + LookAcceleration(lookInput.x, smoothDt)) * factor * sensitivity;
    // Pitch follows the swipe with the buttons hidden too: left at its last value it would keep
    // turning the camera after the finger stopped.
    const bool directionHeld = leftHold || rightHold || forwardHold || backHold;
    // Vertical look is slowed only while a direction button is held; the move stick does not
    // count. With factor 0.5 and sensitivity 1, a swipe of 4 gives 2 while a direction is held and
    // 4 otherwise.
    lookY = (swipe.y + LookAcceleration(lookInput.y, smoothDt)) * (directionHeld ? factor : 1.0f) *
            sensitivity;

    if (shown) {
        // The zoom button is a toggle: one tap aims, the next one stops aiming.
        if (UIInputManager::GetZoom())
            zoomHold = !zoomHold;
        fireHold = UIInputManager::GetFire();
    } else {
        fireHold = Input::GetAxisRaw("Xbox R Trigger") > kTriggerThreshold ||
                   VirtualInput::GetButton("Fire");
        // Here zoom is a plain hold again, so aiming toggled on earlier ends once the buttons are
        // hidden, unless the trigger or virtual button is held.
        zoomHold = Input::GetAxisRaw("Xbox L Trigger") > kTriggerThreshold ||
                   VirtualInput::GetButton("Zoom");
    }
    ReadDpad();

    // These intents come from UIInputManager whether or not the button group is shown, as do
    // sprint, pause and weapon swapping further down.
    reloadPress = UIInputManager::GetReload();
    jumpPress = UIInputManager::GetJump();
    crouchHold = UIInputManager::GetCrouch();
    if (shown) {
        useHold = UIInputManager::GetPickUp();
        // The interface has no number keys; a press left over from the hidden reading would
        // otherwise select that weapon again every frame.
        ClearWeaponKeys();
    } else {
        useHold = VirtualInput::GetButton("Use");
        ReadWeaponKeys();
    }
    // The intents from here to restart have no source in the interface buttons and use the virtual
    // buttons in both cases.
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
    sprintHold = UIInputManager::GetRun();
    pausePress = UIInputManager::GetPause();
    // The swap buttons are read as held: a held swap button steps every frame it is held.
    selectNextPress = UIInputManager::GetRightSwap();
    selectPrevPress = UIInputManager::GetleftSwap();
    // The touch interface has no jump hold or fire-mode button; after a switch from the
    // keyboard these must not stay set.
    jumpHold = false;
    fireModePress = false;
}

} // namespace game
