/*
 * Turns pointer events into input values. The joystick moves its base to the touch, limits the
 * knob to a radius and publishes the knob's offset as virtual axes between -1 and 1;
 * CreateVirtualAxes must run first, as it selects which axes are published. The slide area keeps
 * only the latest drag delta for others to read, and the zoom button forwards its clicks to the
 * input control.
 */
#include "core/touch_controls.h"

#include <cmath>

#include "core/input_control.h"
#include "engine/base/log.h"
#include "engine/data/services.h"
#include "engine/input/input.h"
#include "engine/input/virtual_input.h"
#include "engine/ui/ui.h"

namespace game {

using engine::Vector3;
using engine::VirtualInput;

int JoystickRadiusForSlider(float sliderValue) {
    // The slider value is truncated first: 5.9 counts as 5 and gives 150, while 25 gives -50 and
    // is raised to the minimum of 10.
    const int radius = 10 * (20 - static_cast<int>(sliderValue));
    return radius < kJoystickMinRadius ? kJoystickMinRadius : radius;
}

TESSERA_REFLECT(Joystick) {
    t.Field("deactivate", &Joystick::deactivate);
    t.Field("axesToUse", &Joystick::axesToUse);
    t.Field("horizontalAxisName", &Joystick::horizontalAxisName);
    t.Field("verticalAxisName", &Joystick::verticalAxisName);
    t.Field("bottom", &Joystick::bottom);
    t.Field("top", &Joystick::top);
    t.Field("sliderRadius", &Joystick::sliderRadius);
    t.Field("graphic", &Joystick::graphic);
    t.Operation("CreateVirtualAxes", &Joystick::CreateVirtualAxes);
    t.Operation("UpdateRadiusFromSlider", &Joystick::UpdateRadiusFromSlider);
}

void Joystick::Start() {
    if (bottom)
        bottomPosition = startBottomPosition = bottom->position();
    UpdateRadiusFromSlider();
    if (top)
        startTopScale = top->localScale();
}

void Joystick::Update() {
    // Read again every frame, so a changed slider or stored setting takes effect without a
    // notification.
    UpdateRadiusFromSlider();
}

void Joystick::UpdateRadiusFromSlider() {
    const float value = sliderRadius
                            ? sliderRadius->value()
                            : static_cast<float>(engine::PlayerPrefs::GetInt("Movement", 10));
    radius_ = JoystickRadiusForSlider(value);
}

void Joystick::OnPointerDown(engine::PointerEventData& eventData) {
    const Vector3 p(eventData.position.x, eventData.position.y, 0);
    // The touch point becomes the centre from which later drags are measured, so the stick starts
    // at rest wherever the finger lands.
    bottomPosition = p;
    if (top)
        top->SetPosition(p);
    if (bottom)
        bottom->SetPosition(p);
}

void Joystick::OnDrag(engine::PointerEventData& eventData) {
    const Vector3 p(eventData.position.x, eventData.position.y, 0);
    newTopPosition = p - bottomPosition;
    const float length = newTopPosition.magnitude();
    // Scales the offset back onto the circle, keeping its direction. With radius 100, a drag of
    // (300, 400) has length 500 and becomes (60, 80), so the axes read 0.6 and 0.8. The radius is
    // at least 10, so the division never meets a zero length.
    if (length > static_cast<float>(radius_)) {
        newTopPosition = newTopPosition * (static_cast<float>(radius_) / length);
    }
    const Vector3 knob = bottomPosition + newTopPosition;
    if (top)
        top->SetPosition(knob);
    UpdateVirtualAxes(knob);
}

void Joystick::OnPointerUp(engine::PointerEventData&) {
    // The centre must be restored before the axes are updated below: the position passed there
    // then equals the centre, and the enabled axes return to 0.
    bottomPosition = startBottomPosition;
    if (bottom) {
        bottom->SetPosition(startBottomPosition);
        bottom->SetLocalScale(Vector3::one());
    }
    if (top) {
        top->SetPosition(bottomPosition);
        top->SetLocalScale(startTopScale);
    }
    UpdateVirtualAxes(startBottomPosition);
}

void Joystick::UpdateVirtualAxes(const Vector3& position) {
    if (deactivate)
        return;
    const float r = static_cast<float>(radius_);
    // Both flags are false until CreateVirtualAxes has run, so drags before that move the knob but
    // publish nothing.
    if (use_x)
        VirtualInput::SetAxis(horizontalAxisName, (position.x - bottomPosition.x) / r);
    if (use_y)
        VirtualInput::SetAxis(verticalAxisName, (position.y - bottomPosition.y) / r);
}

void Joystick::CreateVirtualAxes() {
    use_x =
        axesToUse == JoystickAxisOption::Both || axesToUse == JoystickAxisOption::OnlyHorizontal;
    use_y = axesToUse == JoystickAxisOption::Both || axesToUse == JoystickAxisOption::OnlyVertical;
    // Setting an axis to 0 registers it without overriding the keys of that name.
    if (use_x)
        VirtualInput::SetAxis(horizontalAxisName, 0);
    if (use_y)
        VirtualInput::SetAxis(verticalAxisName, 0);
}

void Joystick::SetColor(const engine::Color& color) {
    for (auto& image : graphic) {
        // References to images that are unset or no longer exist are skipped.
        if (engine::ui::Image* live = image.get())
            live->SetColor(color);
    }
}

TESSERA_REFLECT(Input_SlideOnImage) {
    t.Field("m_delta", &Input_SlideOnImage::m_delta);
    t.Field("m_scale", &Input_SlideOnImage::m_scale);
}

void Input_SlideOnImage::Update() {
    const Vector3 position = engine::Input::mousePosition();
    // Drag events report movement, so a finger held still would otherwise leave the last delta in
    // place and the look would keep turning.
    if ((position - m_mousePos).sqrMagnitude() < 1e-10f)
        m_delta = engine::Vector2(0, 0);
    m_mousePos = position;
}

void Input_SlideOnImage::OnDrag(engine::PointerEventData& eventData) {
    m_delta = eventData.delta * m_scale;
}

void Input_SlideOnImage::OnPointerUp(engine::PointerEventData&) {
    m_delta = engine::Vector2(0, 0);
}

TESSERA_REFLECT(UIZoomButton) {
    t.Operation("ZoomAction", &UIZoomButton::ZoomAction);
}

void UIZoomButton::Start() {
    engine::ui::Button* button = GetComponent<engine::ui::Button>();
    if (!button) {
        engine::LogWarning("UIZoomButton has no button to listen to", this);
        return;
    }
    // The listener holds a reference that it checks on each click, not a bare pointer, because the
    // button may still call it after this component is gone.
    engine::Ref<UIZoomButton> self(this);
    button->onClick.AddListener([self] {
        if (UIZoomButton* live = self.get())
            live->ZoomAction();
    });
}

void UIZoomButton::ZoomAction() {
    engine::Log("Click on zoom button", this);
    // Looked up on each click, so no reference has to be kept; without an input control in the
    // scene the click is only logged.
    if (InputControl* control = engine::FindObjectOfType<InputControl>()) {
        control->OnZoomButtonClick();
    }
}

} // namespace game
