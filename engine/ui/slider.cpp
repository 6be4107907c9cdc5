/*
 * Maps a value in a range to a position along a slider and back. Setters pass through Set, which
 * clamps, stores, moves the visuals and then notifies; presses and drags turn a screen point into
 * a 0..1 fraction and join the same path through SetNormalizedValue. The visuals are driven by
 * anchors, so the fill and handle follow when their parent is resized. The axis and reverse
 * helpers let one piece of code serve all four directions.
 */
#include "engine/ui/slider.h"

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

TESSERA_REFLECT(Slider) {
    t.Field("minValue", &Slider::minValue_);
    t.Field("maxValue", &Slider::maxValue_);
    t.Field("wholeNumbers", &Slider::wholeNumbers_);
    // Bound to the raw field, not to SetValue, so a value set this way can lie outside the range;
    // value() and OnEnable clamp it.
    t.Field("value", &Slider::value_);
    t.Field("direction", &Slider::direction_);
    t.Field("fillRect", &Slider::fillRect_);
    t.Field("handleRect", &Slider::handleRect_);
    t.Field("onValueChanged", &Slider::onValueChanged);
    t.Operation("SetValue", &Slider::SetValue);
    t.Operation("SetNormalizedValue", &Slider::SetNormalizedValue);
}

// The ends may be given in either order. With a range of 0..10, 12.4 becomes 10, and 3.6 becomes 4
// when whole numbers are on.
float Slider::ClampValue(float v) const {
    const float low = std::min(minValue_, maxValue_);
    const float high = std::max(minValue_, maxValue_);
    float clamped = Mathf::Clamp(v, low, high);
    if (wholeNumbers_) {
        clamped = Mathf::Round(clamped);
    }
    return clamped;
}

float Slider::value() const {
    return ClampValue(value_);
}

void Slider::Set(float input, bool sendCallback) {
    const float next = ClampValue(input);
    // Compares with the stored value after clamping, so setting the same value again, or pushing
    // further past an end, neither redraws nor notifies.
    if (next == value_) {
        return;
    }
    value_ = next;
    UpdateVisuals();
    if (sendCallback) {
        // Runs last, so a listener sees the new value and the moved handle. If it sets the same
        // value again, the check above stops the recursion.
        onValueChanged.Invoke(next);
    }
}

void Slider::SetMinValue(float v) {
    minValue_ = v;
    Set(value_, true);
    // Set returns early when the value still fits, but its fraction has changed all the same, so
    // the visuals need their own update. With value 5, raising the maximum from 10 to 20 moves the
    // handle from 0.5 to 0.25.
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    maxValue_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
    wholeNumbers_ = on;
    Set(value_, true);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // An empty range has no fraction to compute and counts as 0. In the range 2..6, value 3 gives
    // 0.25.
    return minValue_ == maxValue_ ? 0 : Mathf::InverseLerp(minValue_, maxValue_, value());
}

void Slider::SetNormalizedValue(float v) {
    // Clamping, rounding and the callback come from SetValue: 0.25 of 0..10 is 2.5, stored as 2
    // with whole numbers on.
    SetValue(Mathf::Lerp(minValue_, maxValue_, v));
}

void Slider::SetDirection(SliderDirection direction) {
    direction_ = direction;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* rect) {
    fillRect_ = rect;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
    handleRect_ = rect;
    UpdateVisuals();
}

// An index into Vector2: 0 for x, 1 for y.
int Slider::axis() const {
    return direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft
               ? 0
               : 1;
}

// True when the value grows toward the lower coordinate, so the fraction has to be flipped.
bool Slider::reverse() const {
    return direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
}

// The fill and the handle stretch across the slider and follow the value along it.
void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const int i = axis();
    if (RectTransform* fill = fillRect_.get()) {
        Image* image = fill->GetComponent<Image>();
        if (image && image->type() == ImageType::Filled) {
            image->SetFillAmount(t);
        } else {
            Vector2 low = Vector2::zero();
            Vector2 high = Vector2::one();
            // At t = 0.25 the fill's anchors run from 0 to 0.25 left to right, and from 0.75 to 1
            // right to left. The other axis keeps 0..1.
            if (reverse()) {
                low[i] = 1 - t;
            } else {
                high[i] = t;
            }
            fill->SetAnchorMin(low);
            fill->SetAnchorMax(high);
        }
    }
    if (RectTransform* handle = handleRect_.get()) {
        Vector2 low = Vector2::zero();
        Vector2 high = Vector2::one();
        // Equal anchors pin the handle to one point along the slider, while across it the handle
        // still spans the parent.
        low[i] = high[i] = reverse() ? 1 - t : t;
        handle->SetAnchorMin(low);
        handle->SetAnchorMax(high);
    }
}

// The handle's anchors are fractions of its parent, so a press is measured in that same rectangle
// to land where the handle will go. The fill's parent and then the slider itself stand in when it
// is missing.
RectTransform* Slider::clickRect() const {
    if (const RectTransform* handle = handleRect_.get()) {
        if (RectTransform* area = handle->parentRect()) {
            return area;
        }
    }
    if (const RectTransform* fill = fillRect_.get()) {
        if (RectTransform* area = fill->parentRect()) {
            return area;
        }
    }
    return GetComponent<RectTransform>();
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
    const RectTransform* area = clickRect();
    if (!area) {
        return;
    }
    const Rect r = area->rect();
    const int i = axis();
    // Guards the division below; a collapsed slider ignores the pointer.
    if (r.size()[i] <= 0) {
        return;
    }
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(
            *area, eventData.position, eventData.pressEventCamera(), local)) {
        return;
    }
    local -= offset_;
    // For an area starting at x = -50 and 100 wide, a pointer at 29 with an offset of 4 gives (25
    // + 50) / 100 = 0.75, or 0.25 when reversed. Beyond the ends the fraction stays at 0 or 1.
    const float t = Mathf::Clamp01((local[i] - r.position()[i]) / r.size()[i]);
    SetNormalizedValue(reverse() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !IsActive() || !IsInteractable()) {
        return;
    }
    Selectable::OnPointerDown(eventData);
    // Cleared on each press, so the offset of an earlier handle press does not shift this one.
    offset_ = Vector2::zero();
    // Pressing the handle keeps it under the pointer instead of jumping it to the press.
    if (const RectTransform* handle = handleRect_.get();
        handle && RectTransformUtility::RectangleContainsScreenPoint(
                      *handle, eventData.position, eventData.pressEventCamera())) {
        Vector2 local;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(
                *handle, eventData.position, eventData.pressEventCamera(), local)) {
            offset_ = local;
        }
        return;
    }
    UpdateDrag(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
    // Tested on every drag event, since the slider can be disabled while the button is held.
    if (eventData.button != PointerButton::Left || !IsActive() || !IsInteractable()) {
        return;
    }
    UpdateDrag(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
    // Lets the handle move from the first pixel instead of after the drag threshold.
    eventData.useDragThreshold = false;
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Stores the clamped value directly, so enabling does not run onValueChanged.
    value_ = ClampValue(value_);
    UpdateVisuals();
}

} // namespace engine::ui
