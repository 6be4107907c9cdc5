/*
 * Turns a press and a release into one left or right callback: the press stores its point, and the
 * release measures the horizontal distance from it, sets a direction bit and runs the action at
 * once.
 */
#include "flow/ui_swipe.h"

#include <cmath>

namespace game {

bool HasSwipeBits(SwipeDirection direction, SwipeDirection dir) {
    const int bits = static_cast<int>(dir);
    return (static_cast<int>(direction) & bits) == bits;
}

TESSERA_REFLECT(UISwipe) {
    t.Field("startPosition", &UISwipe::startPosition);
    t.Field("swipeResistanceX", &UISwipe::swipeResistanceX);
    t.Operation("HorizontalAction", &UISwipe::HorizontalAction);
}

void UISwipe::Start() {
    direction_ = SwipeDirection::None;
}

void UISwipe::OnPointerDown(engine::PointerEventData& eventData) {
    startPosition = eventData.position;
}

void UISwipe::OnPointerUp(engine::PointerEventData& eventData) {
    const float d = startPosition.x - eventData.position.x;
    // The distance must exceed the resistance: with 50, a press at 300 released at 250 does
    // nothing, while a release at 249 gives 51 and counts as Left.
    if (std::fabs(d) <= swipeResistanceX)
        return;
    // A negative difference: the finger moved right.
    const SwipeDirection gained = d < 0 ? SwipeDirection::Right : SwipeDirection::Left;
    direction_ =
        static_cast<SwipeDirection>(static_cast<int>(direction_) | static_cast<int>(gained));
    HorizontalAction();
}

void UISwipe::HorizontalAction() {
    if (direction_ == SwipeDirection::Right) {
        if (onSwipeRight)
            onSwipeRight();
    } else if (direction_ == SwipeDirection::Left) {
        if (onSwipeLeft)
            onSwipeLeft();
    }
    // Cleared after the callback, so IsSwiping still answers true inside it.
    direction_ = SwipeDirection::None;
}

} // namespace game
