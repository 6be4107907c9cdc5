/*
 * Turns pointer events into the held flag and two kinds of callback, running the single function
 * before the listener list. A press sets m_Status, leaving clears it, and a release acts only
 * while it is set, so sliding off and back without a new press gives no up action.
 */
#include "flow/ui_button.h"

namespace game {

TESSERA_REFLECT(UIButton) {
    t.Field("onDown", &UIButton::onDown);
    t.Field("onUp", &UIButton::onUp);
}

int UIButton::AddOnDown(std::function<void()> call) {
    return onDown.AddListener(std::move(call));
}
void UIButton::RemoveOnDown(int id) {
    onDown.RemoveListener(id);
}
void UIButton::ClearOnDown() {
    onDown.RemoveAllListeners();
}
int UIButton::AddOnUp(std::function<void()> call) {
    return onUp.AddListener(std::move(call));
}
void UIButton::RemoveOnUp(int id) {
    onUp.RemoveListener(id);
}
void UIButton::ClearOnUp() {
    onUp.RemoveAllListeners();
}

void UIButton::OnPointerDown(engine::PointerEventData& /*eventData*/) {
    m_Status = true;
    if (down)
        down();
    onDown.Invoke();
}

void UIButton::OnPointerExit(engine::PointerEventData& /*eventData*/) {
    m_Status = false;
    if (exit)
        exit();
}

void UIButton::OnPointerUp(engine::PointerEventData& /*eventData*/) {
    // A press that slid off the button was cancelled by the exit: no up action.
    if (!m_Status)
        return;
    if (up)
        up();
    onUp.Invoke();
    // Cleared last, so `up` and the listeners still see the button as held.
    m_Status = false;
}

} // namespace game
