#pragma once
// Sliders: a value between a minimum and a maximum, set by pressing or dragging along the
// slider; the fill and the handle follow the value.

#include "engine/ui/selectable.h"

namespace engine {
class RectTransform;
} // namespace engine

namespace engine::ui {

TESSERA_ENUM(SliderDirection, int, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

class Slider final : public Selectable,
                     public IDragHandler,
                     public IInitializePotentialDragHandler {
    TESSERA_TYPE(Slider, Selectable)
public:
    using SliderEvent = UIEvent<float>;
    Slider() = default;

    float minValue() const { return minValue_; }
    void SetMinValue(float value);
    float maxValue() const { return maxValue_; }
    void SetMaxValue(float value);
    // Whole numbers only: values are rounded (half to even).
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool on);
    // Clamped to min..max (and rounded); onValueChanged runs when it changes.
    float value() const;
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float value);
    SliderDirection direction() const { return direction_; }
    void SetDirection(SliderDirection direction);
    // Stretched along the slider up to the value (anchors), or filled when it holds a filled Image.
    RectTransform* fillRect() const { return fillRect_.get(); }
    void SetFillRect(RectTransform* rect);
    RectTransform* handleRect() const { return handleRect_.get(); }
    void SetHandleRect(RectTransform* rect);

    SliderEvent onValueChanged;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;

    void OnEnable() override;

    // Moves the fill and handle to the value.
    void UpdateVisuals();

private:
    void Set(float value, bool sendCallback);
    float ClampValue(float value) const;
    int axis() const;
    bool reverse() const;
    RectTransform* clickRect() const;
    void UpdateDrag(const PointerEventData& eventData);

    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
    SliderDirection direction_ = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect_;
    Ref<RectTransform> handleRect_;
    Vector2 offset_; // where in the handle it was pressed
};

} // namespace engine::ui
