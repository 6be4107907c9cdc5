/*
 * Checks the on-screen joystick and the swipe area by calling their pointer handlers directly with
 * made-up events. A press moves the joystick's base to the finger, a drag writes the offset
 * divided by the radius to the virtual axes, and a release puts everything back. The radius comes
 * from a stored setting that is read again each frame, so changes to it need a step before they
 * count.
 */
#include <gtest/gtest.h>

#include "core/touch_controls.h"
#include "engine/core/core.h"
#include "engine/data/services.h"
#include "engine/input/input.h"
#include "engine/input/virtual_input.h"

namespace game::input_joystick_test {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using engine::VirtualInput;

constexpr double kFrame = 1.0 / 60.0;

// The radius is 200 minus 10 for each whole slider step: 10 gives 100, 19 gives 10, and 10.9 is
// cut to 10 first. From 20 on the result would be zero or negative, so the minimum takes over and
// the drag offset can still be divided by it.
TEST(JoystickRadius, FollowsTheSliderAndNeverReachesZero) {
    struct Case {
        float slider;
        int radius;
    };
    for (const Case& c : {Case{10, 100}, Case{0, 200}, Case{10.9f, 100}, Case{19, 10},
                          Case{20, kJoystickMinRadius}, Case{35, kJoystickMinRadius}}) {
        EXPECT_EQ(JoystickRadiusForSlider(c.slider), c.radius) << c.slider;
    }
}

class JoystickTest : public ::testing::Test {
protected:
    void SetUp() override {
        bottom = GameObject::Create("joystick_bottom")->transform();
        top = GameObject::Create("joystick_top_a")->transform();
        bottom->SetPosition({150, 150, 0});
        top->SetPosition({150, 150, 0});
        top->SetLocalScale({2, 2, 2});
    }

    // The chosen axes are set before CreateVirtualAxes, which registers only those. The step then
    // lets the stick start up and read its radius.
    Joystick* Make(JoystickAxisOption axes) {
        auto* stick = GameObject::Create("joystick_area")->AddComponent<Joystick>();
        stick->bottom = bottom;
        stick->top = top;
        stick->axesToUse = axes;
        stick->CreateVirtualAxes();
        context.Step(kFrame);
        return stick;
    }

    static engine::PointerEventData At(float x, float y) {
        engine::PointerEventData data;
        data.position = Vector2(x, y);
        return data;
    }

    engine::Context context;
    engine::Transform* bottom = nullptr;
    engine::Transform* top = nullptr;
};

TEST_F(JoystickTest, DragIsLimitedToTheRadiusAndReleaseReturnsToZero) {
    auto* stick = Make(JoystickAxisOption::Both);
    ASSERT_EQ(stick->radius(), 100) << "stored \"Movement\" defaults to 10";
    auto down = At(400, 300);
    stick->OnPointerDown(down);
    EXPECT_EQ(bottom->position(), Vector3(400, 300, 0));

    // 50 units to the right of the pressed point, over a radius of 100, gives 0.5.
    auto half = At(450, 300);
    stick->OnDrag(half);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), 0);

    // The knob stops at 300 - 100 = 200, and the axis stays at -1 instead of reaching -2.
    auto far = At(400, 100); // twice the radius below the base
    stick->OnDrag(far);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), -1);
    EXPECT_NEAR(top->position().y, 200, 1e-3f);

    auto up = At(400, 100);
    stick->OnPointerUp(up);
    EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0);
    EXPECT_EQ(VirtualInput::GetAxis("Vertical"), 0);
    EXPECT_EQ(bottom->position(), Vector3(150, 150, 0));
    EXPECT_EQ(top->position(), Vector3(150, 150, 0));
    EXPECT_EQ(top->localScale(), Vector3(2, 2, 2));
}

TEST_F(JoystickTest, RadiusFollowsTheStoredSettingEveryFrame) {
    auto* stick = Make(JoystickAxisOption::Both);
    engine::PlayerPrefs::SetInt("Movement", 15);
    context.Step(kFrame);
    EXPECT_EQ(stick->radius(), 50);
    // Beyond the slider's useful range, so the minimum radius applies and a long drag must still
    // give exactly 1.
    engine::PlayerPrefs::SetInt("Movement", 40);
    context.Step(kFrame);
    auto down = At(0, 0);
    stick->OnPointerDown(down);
    auto drag = At(1000, 0);
    stick->OnDrag(drag);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 1);
}

TEST_F(JoystickTest, OnlyTheChosenAxesAreWrittenAndDeactivateStopsThem) {
    auto* stick = Make(JoystickAxisOption::OnlyHorizontal);
    EXPECT_TRUE(VirtualInput::AxisExists("Horizontal"));
    EXPECT_FALSE(VirtualInput::AxisExists("Vertical"));
    auto down = At(100, 100);
    stick->OnPointerDown(down);
    auto drag = At(150, 150);
    stick->OnDrag(drag);
    EXPECT_GT(VirtualInput::GetAxis("Horizontal"), 0);
    EXPECT_EQ(VirtualInput::GetAxis("Vertical"), 0);

    stick->deactivate = true;
    // Left of the pressed point, so a stick that still wrote its axis would turn it negative.
    auto back = At(50, 100);
    stick->OnDrag(back);
    EXPECT_GT(VirtualInput::GetAxis("Horizontal"), 0) << "a deactivated stick leaves the axes";
}

// A drag event sets the delta to the movement times m_scale: (8, -4) * 0.5 = (4, -2). Update
// clears it on a frame in which the pointer stayed put, since no drag event arrives to say so.
TEST(InputSlide, DeltaLastsUntilThePointerStopsOrLifts) {
    engine::Context context;
    auto* slide = GameObject::Create("Slide")->AddComponent<Input_SlideOnImage>();
    slide->m_scale = 0.5f;
    context.Step(kFrame);
    engine::PointerEventData drag;
    drag.delta = Vector2(8, -4);
    slide->OnDrag(drag);
    EXPECT_EQ(slide->m_delta, Vector2(4, -2));
    engine::InputFeed::MouseMoveTo({30, 30});
    context.Step(kFrame);
    EXPECT_EQ(slide->m_delta, Vector2(4, -2)) << "the pointer moved: the delta stays";
    context.Step(kFrame);
    EXPECT_EQ(slide->m_delta, Vector2(0, 0)) << "the pointer stood still";
    slide->OnDrag(drag);
    // Lifting clears the delta at once, without waiting for a frame.
    slide->OnPointerUp(drag);
    EXPECT_EQ(slide->m_delta, Vector2(0, 0));
}

} // namespace game::input_joystick_test
