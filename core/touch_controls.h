#pragma once
// The on-screen controls of the touch interface: the floating joystick that publishes the
// virtual axes "Horizontal" and "Vertical", and the swipe-to-look area whose drag delta the
// input layer turns into look.

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/ui/event_system.h"

namespace engine::ui {
class Image;
class Slider;
} // namespace engine::ui

namespace game {

TESSERA_ENUM(JoystickAxisOption, int, Both, OnlyHorizontal, OnlyVertical)

// Knob travel for a sensitivity slider value: a higher setting gives a shorter, quicker stick.
// Never below kJoystickMinRadius, so a slider set past its usual range cannot stop the stick or
// make the axes divide by zero.
inline constexpr int kJoystickMinRadius = 10;
int JoystickRadiusForSlider(float sliderValue);

class Joystick : public engine::Behaviour,
                 public engine::IPointerDownHandler,
                 public engine::IDragHandler,
                 public engine::IPointerUpHandler {
    TESSERA_TYPE(Joystick, engine::Behaviour)
public:
    bool deactivate = false;
    // Scene values.
    JoystickAxisOption axesToUse = JoystickAxisOption::Both;
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";
    engine::Ref<engine::Transform> bottom; // base image
    engine::Ref<engine::Transform> top;    // knob image
    // Without a slider the radius follows the stored "Movement" setting.
    engine::Ref<engine::ui::Slider> sliderRadius;
    std::vector<engine::Ref<engine::ui::Image>> graphic;

    void Start() override;
    void Update() override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

    void CreateVirtualAxes();
    void SetColor(const engine::Color& color);
    void UpdateRadiusFromSlider();

    int radius() const { return radius_; }

private:
    void UpdateVirtualAxes(const engine::Vector3& position);

    engine::Vector3 newTopPosition;
    engine::Vector3 bottomPosition;
    engine::Vector3 startBottomPosition;
    engine::Vector3 startTopScale = engine::Vector3::one();
    bool use_x = false;
    bool use_y = false;
    int radius_ = 100;
};

class Input_SlideOnImage : public engine::Behaviour,
                           public engine::IDragHandler,
                           public engine::IPointerUpHandler {
    TESSERA_TYPE(Input_SlideOnImage, engine::Behaviour)
public:
    engine::Vector2 m_delta;
    float m_scale = 1;

    void Update() override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

private:
    engine::Vector3 m_mousePos;
};

// The touch interface's zoom button: each click toggles aiming on the scene's InputControl.
class UIZoomButton : public engine::Behaviour {
    TESSERA_TYPE(UIZoomButton, engine::Behaviour)
public:
    void Start() override;
    void ZoomAction();
};

} // namespace game
