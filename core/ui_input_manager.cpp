/*
 * Answers input questions from the touch interface through static functions, so callers need no
 * reference to the manager. The button, flag and look queries look up the current instance on each
 * call, then read a button, a flag or the look-drag area through the small helpers below. Held
 * leaves the button state alone, while Take clears it. Look distances are whatever
 * UIMovementTouch::Update stored last, so a reader that runs earlier in the frame still gets the
 * previous frame's movement.
 */
#include "core/ui_input_manager.h"

namespace game {

using engine::Input;
using engine::Vector2;

TESSERA_REFLECT(HoldButton) {
    t.Field("m_Status", &HoldButton::m_Status);
}

// The state is a single flag and not a count, so two presses between two reads come out as one,
// and a status set back to false before a read yields no press.
bool HoldButton::TakePress() {
    const bool pressed = m_Status;
    m_Status = false;
    return pressed;
}

TESSERA_REFLECT(UIMovementTouch) {
    t.Field("m_DistanceMoved", &UIMovementTouch::m_DistanceMoved);
}

// Looks the finger up by id on each call, because the order of the touch list can change as other
// fingers come and go.
Vector2 UIMovementTouch::CurrentPosition() const {
    if (touch.fingerId >= 0) {
        for (const engine::Touch& live : Input::touches()) {
            if (live.fingerId == touch.fingerId)
                return live.position;
        }
        // The finger is gone before the pointer-up arrived: stand still rather than jump.
        return previousPosition;
    }
    const engine::Vector3 mouse = Input::mousePosition();
    return Vector2(mouse.x, mouse.y);
}

void UIMovementTouch::Update() {
    if (!pointerDown_) {
        // Written on each idle frame too, so the distance is zero whenever the area is not held.
        m_DistanceMoved = Vector2(0, 0);
        return;
    }
    const Vector2 position = CurrentPosition();
    // Moving from (100, 50) to (104, 47) gives (4, -3). The position is saved only after the
    // subtraction, so the next frame measures from here.
    m_DistanceMoved = position - previousPosition;
    previousPosition = position;
}

void UIMovementTouch::OnPointerDown(engine::PointerEventData& eventData) {
    touchIndex = Input::touchCount() > 1 ? 1 : 0;
    // Drops the finger of the last press. Without this, a mouse press would keep the old id and
    // CurrentPosition would search for a finger that has left.
    touch = engine::Touch{};
    if (eventData.pointerId >= 0) {
        for (const engine::Touch& live : Input::touches()) {
            if (live.fingerId == eventData.pointerId)
                touch = live;
        }
        // A press reported before its touch shows up is still followed by that finger.
        touch.fingerId = eventData.pointerId;
    }
    pointerDown_ = true;
    // Starts from the press point, so the first Update does not report a jump from where the
    // previous drag ended.
    previousPosition = eventData.position;
    m_DistanceMoved = Vector2(0, 0);
}

void UIMovementTouch::OnPointerUp(engine::PointerEventData&) {
    pointerDown_ = false;
    // Readers see zero at once instead of the last drag distance until the next Update.
    m_DistanceMoved = Vector2(0, 0);
}

TESSERA_REFLECT(UIInputManager) {
    t.Field("m_RightSwapButton", &UIInputManager::m_RightSwapButton);
    t.Field("m_LeftSwapButton", &UIInputManager::m_LeftSwapButton);
    t.Field("m_FireButton", &UIInputManager::m_FireButton);
    t.Field("m_ReloadButton", &UIInputManager::m_ReloadButton);
    t.Field("m_ZoomButton", &UIInputManager::m_ZoomButton);
    t.Field("m_JumpButton", &UIInputManager::m_JumpButton);
    t.Field("m_RunButton", &UIInputManager::m_RunButton);
    t.Field("m_CrouchButton", &UIInputManager::m_CrouchButton);
    t.Field("m_PauseButton", &UIInputManager::m_PauseButton);
    t.Field("m_PickUpButton", &UIInputManager::m_PickUpButton);
    t.Field("m_MoveCamera", &UIInputManager::m_MoveCamera);
    t.Field("getLeft", &UIInputManager::getLeft);
    t.Field("getRight", &UIInputManager::getRight);
    t.Field("getForward", &UIInputManager::getForward);
    t.Field("getBack", &UIInputManager::getBack);
}

void UIInputManager::Awake() {
    // The gameplay interface may be loaded again with a level while the first one lives on;
    // the first keeps answering, and the second stays harmless.
    if (!Exists())
        SetInstance();
}

namespace {

using ButtonSlot = engine::Ref<HoldButton> UIInputManager::*;

// The slot is a pointer to member, so a query names only which button it wants and the null checks
// for manager and button stay in one place.
bool Held(ButtonSlot slot) {
    const UIInputManager* manager = UIInputManager::I().get();
    if (!manager)
        return false;
    const HoldButton* button = (manager->*slot).get();
    return button && button->held();
}

bool Take(ButtonSlot slot) {
    const UIInputManager* manager = UIInputManager::I().get();
    if (!manager)
        return false;
    HoldButton* button = (manager->*slot).get();
    // The null test comes first, so an unset button gives false and TakePress runs only on a real
    // one.
    return button && button->TakePress();
}

bool Flag(bool UIInputManager::*flag) {
    const UIInputManager* manager = UIInputManager::I().get();
    return manager && manager->*flag;
}

Vector2 LookDistance() {
    const UIInputManager* manager = UIInputManager::I().get();
    const UIMovementTouch* area = manager ? manager->m_MoveCamera.get() : nullptr;
    return area ? area->m_DistanceMoved : Vector2(0, 0);
}

} // namespace

bool UIInputManager::GetFire() {
    return Held(&UIInputManager::m_FireButton);
}
bool UIInputManager::GetRun() {
    return Held(&UIInputManager::m_RunButton);
}
bool UIInputManager::GetCrouch() {
    return Held(&UIInputManager::m_CrouchButton);
}
bool UIInputManager::GetPickUp() {
    return Held(&UIInputManager::m_PickUpButton);
}
bool UIInputManager::GetRightSwap() {
    return Held(&UIInputManager::m_RightSwapButton);
}
bool UIInputManager::GetleftSwap() {
    return Held(&UIInputManager::m_LeftSwapButton);
}

bool UIInputManager::GetReload() {
    return Take(&UIInputManager::m_ReloadButton);
}
bool UIInputManager::GetZoom() {
    return Take(&UIInputManager::m_ZoomButton);
}
bool UIInputManager::GetJump() {
    return Take(&UIInputManager::m_JumpButton);
}
bool UIInputManager::GetPause() {
    return Take(&UIInputManager::m_PauseButton);
}

bool UIInputManager::GetLeft() {
    return Flag(&UIInputManager::getLeft);
}
bool UIInputManager::GetRight() {
    return Flag(&UIInputManager::getRight);
}
bool UIInputManager::GetForward() {
    return Flag(&UIInputManager::getForward);
}
bool UIInputManager::GetBack() {
    return Flag(&UIInputManager::getBack);
}

// Reading does not consume the distance, so X and Y can be fetched by separate calls and still
// belong to the same movement.
float UIInputManager::GetLookX() {
    return LookDistance().x;
}
float UIInputManager::GetLookY() {
    return LookDistance().y;
}

} // namespace game
