#pragma once
// Horizontal swipes: UISwipe on a touch area turns a release far enough from the press into a
// left or right action (the weapon carousel scrolls with it); Swipe is the same test as a plain
// object for code that tracks a swipe itself.

#include <functional>

#include "engine/core/core.h"
#include "engine/math/vector2.h"
#include "engine/ui/event_system.h"

namespace game {

// Bit flags.
TESSERA_ENUM(SwipeDirection, int, None = 0, Left = 1, Right = 2)

// True when every bit of `dir` is set in `direction` (so None always gives true).
bool HasSwipeBits(SwipeDirection direction, SwipeDirection dir);

class UISwipe : public engine::Behaviour,
                public engine::IPointerDownHandler,
                public engine::IPointerUpHandler {
    TESSERA_TYPE(UISwipe, engine::Behaviour)
public:
    using OnSwipeLeft = std::function<void()>;
    using OnSwipeRight = std::function<void()>;

    engine::Vector2 startPosition; // screen point of the press
    float swipeResistanceX = 50;   // pixels a release must move beyond to count as a swipe
    OnSwipeLeft onSwipeLeft;       // unset: nothing
    OnSwipeRight onSwipeRight;     // unset: nothing

    SwipeDirection Direction() const { return direction_; }

    // Runs the action of the direction gathered (exactly Left or Right), then clears it.
    void HorizontalAction();
    bool IsSwiping(SwipeDirection dir) const { return HasSwipeBits(direction_, dir); }

    void Start() override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

private:
    SwipeDirection direction_ = SwipeDirection::None;
};

// Not attached to the scene.
class Swipe {
public:
    engine::Vector2 mousePosition; // kept; nothing reads it
    engine::Vector2 touchPosition; // kept; nothing reads it
    float swipeResistanceX = 50;

    SwipeDirection Direction() const { return direction_; }
    void SetDirection(SwipeDirection direction) { direction_ = direction; }
    bool IsSwiping(SwipeDirection dir) const { return HasSwipeBits(direction_, dir); }
    // Called once per frame by its owner.
    void Reset() { direction_ = SwipeDirection::None; }

private:
    SwipeDirection direction_ = SwipeDirection::None;
};

} // namespace game
