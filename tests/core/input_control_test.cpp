#include <gtest/gtest.h>

#include <initializer_list>

#include "core/input_control.h"
#include "core/touch_controls.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/data/services.h"
#include "engine/input/input.h"
#include "engine/input/virtual_input.h"
#include "engine/ui/ui.h"

namespace game::input_control_test {

using engine::GameObject;
using engine::InputFeed;
using engine::KeyCode;
using engine::Vector2;
using engine::VirtualInput;

constexpr double kFrame = 1.0 / 60.0;

InputControl* Make(bool keyboard) {
    auto* control = GameObject::Create("FPS Player")->AddComponent<InputControl>();
    control->keyboard = keyboard;
    return control;
}

class InputControlTest : public ::testing::Test {
protected:
    void SetUp() override { engine::SetConsoleLogging(false); }
    void TearDown() override { engine::SetConsoleLogging(true); }

    engine::Context context;
    engine::LogCapture capture;
};

TEST(InputDeadZone, StretchesTheTravelOutsideTheDeadZone) {
    struct Case {
        Vector2 stick;
        float deadzone;
        float length;
    };
    for (const Case& c :
         {Case{{0.2f, 0}, 0.25f, 0}, Case{{0, 1}, 0.25f, 1}, Case{{0.625f, 0}, 0.25f, 0.5f},
          Case{{0, 0}, 0, 0}, Case{{0.6f, 0.8f}, 0.25f, 1}, Case{{1, 0}, 1, 0}}) {
        const Vector2 out = ApplyDeadZone(c.stick, c.deadzone);
        EXPECT_NEAR(out.magnitude(), c.length, 1e-5f) << c.stick.x << "," << c.stick.y;
        if (c.length > 0) {
            EXPECT_NEAR(out.x * c.stick.y - out.y * c.stick.x, 0, 1e-5f) << "keeps the direction";
        }
    }
}

TEST(InputTouchLook, FactorFollowsTheCameraPitch) {
    struct Case {
        float pitch;
        float factor;
    };
    for (const Case& c : {Case{10, 1}, Case{350, 1}, Case{30, 1}, Case{45, 0.5f}, Case{315, 0.5f},
                          Case{60, 0.5f}, Case{70, 0.25f}, Case{290, 0.25f}, Case{300, 0.5f}}) {
        EXPECT_FLOAT_EQ(TouchLookFactor(c.pitch, 0.5f, 0.25f), c.factor) << c.pitch;
    }
}

TEST(InputControlTable, DirectionKeysGiveButtonAxes) {
    struct Case {
        std::initializer_list<KeyCode> keys;
        float x, y;
    };
    for (const Case& c :
         {Case{{KeyCode::A}, -1, 0}, Case{{KeyCode::D}, 1, 0}, Case{{KeyCode::A, KeyCode::D}, 0, 0},
          Case{{KeyCode::W}, 0, 1}, Case{{KeyCode::S}, 0, -1},
          Case{{KeyCode::W, KeyCode::S, KeyCode::D}, 1, 0}}) {
        engine::Context fresh;
        auto* control = Make(true);
        for (KeyCode key : c.keys)
            InputFeed::KeyDown(key);
        fresh.Step(kFrame);
        EXPECT_EQ(control->moveXButton, c.x);
        EXPECT_EQ(control->moveYButton, c.y);
        EXPECT_EQ(control->moveX, c.x);
        EXPECT_EQ(control->moveY, c.y);
    }
}

TEST_F(InputControlTest, StickAddsToButtonsAfterTheDeadZone) {
    auto* control = Make(true);
    InputFeed::KeyDown(KeyCode::D);
    VirtualInput::SetAxis("Joystick Move X", 1);
    VirtualInput::SetAxis("Joystick Move Y", 0.2f);
    context.Step(kFrame);
    EXPECT_NEAR(control->moveX, 1 + (std::sqrt(1.04f) - 0.25f) / 0.75f / std::sqrt(1.04f), 1e-4f);
    EXPECT_GT(control->moveY, 0) << "a deflection inside the dead zone on one axis still counts";
}

TEST_F(InputControlTest, PressesLastOneFrameAndHoldsLastWhileHeld) {
    auto* control = Make(true);
    InputFeed::KeyDown(KeyCode::R);
    InputFeed::KeyDown(KeyCode::Space);
    InputFeed::KeyDown(KeyCode::Alpha3);
    context.Step(kFrame);
    EXPECT_TRUE(control->reloadPress);
    EXPECT_TRUE(control->jumpPress);
    EXPECT_TRUE(control->jumpHold);
    EXPECT_TRUE(control->selectWeap3Press);
    for (int frame = 0; frame < 3; ++frame) {
        context.Step(kFrame);
        EXPECT_FALSE(control->reloadPress);
        EXPECT_FALSE(control->jumpPress);
        EXPECT_FALSE(control->selectWeap3Press);
        EXPECT_TRUE(control->jumpHold);
    }
    InputFeed::KeyUp(KeyCode::Space);
    context.Step(kFrame);
    EXPECT_FALSE(control->jumpHold);
}

TEST_F(InputControlTest, DpadPressesOncePerPushOfASide) {
    auto* control = Make(true);
    struct Step {
        float x;
        bool rightHold, rightPress, leftHold, leftPress;
    };
    for (const Step& s : {Step{1, true, true, false, false}, Step{1, true, false, false, false},
                          Step{-1, false, false, true, true}, Step{-1, false, false, true, false},
                          Step{1, true, true, false, false}, Step{0, false, false, false, false},
                          Step{1, true, true, false, false}}) {
        VirtualInput::SetAxis("Xbox Dpad X", s.x);
        context.Step(kFrame);
        EXPECT_EQ(control->xboxDpadRightHold, s.rightHold) << s.x;
        EXPECT_EQ(control->xboxDpadRightPress, s.rightPress) << s.x;
        EXPECT_EQ(control->xboxDpadLeftHold, s.leftHold) << s.x;
        EXPECT_EQ(control->xboxDpadLeftPress, s.leftPress) << s.x;
    }
}

TEST_F(InputControlTest, TriggersHoldFireAndZoomOnBothPaths) {
    auto* keys = Make(true);
    auto* touch = Make(false);
    VirtualInput::SetAxis("Xbox R Trigger", 0.05f);
    VirtualInput::SetAxis("Xbox L Trigger", 0.5f);
    context.Step(kFrame);
    for (InputControl* control : {keys, touch}) {
        EXPECT_FALSE(control->fireHold);
        EXPECT_TRUE(control->zoomHold);
    }
}

TEST(InputControlTable, KeyboardAndTouchPathsGiveTheSameMoveIntents) {
    struct Case {
        std::initializer_list<KeyCode> keys;
        float stickX, stickY;
    };
    for (const Case& c : {Case{{KeyCode::W}, 0, 0}, Case{{KeyCode::A, KeyCode::S}, 0, 0},
                          Case{{}, 0.7f, -0.7f}, Case{{KeyCode::D}, -0.3f, 0.9f}}) {
        engine::Context fresh;
        auto* keys = Make(true);
        auto* touch = Make(false);
        for (KeyCode key : c.keys)
            InputFeed::KeyDown(key);
        VirtualInput::SetAxis("Joystick Move X", c.stickX);
        VirtualInput::SetAxis("Joystick Move Y", c.stickY);
        fresh.Step(kFrame);
        EXPECT_EQ(keys->leftHold, touch->leftHold);
        EXPECT_EQ(keys->rightHold, touch->rightHold);
        EXPECT_EQ(keys->forwardHold, touch->forwardHold);
        EXPECT_EQ(keys->backHold, touch->backHold);
        EXPECT_FLOAT_EQ(keys->moveX, touch->moveX);
        EXPECT_FLOAT_EQ(keys->moveY, touch->moveY);
        EXPECT_TRUE(keys->moveX != 0 || keys->moveY != 0);
    }
}

TEST_F(InputControlTest, TouchReadsTheVirtualButtons) {
    auto* touch = Make(false);
    VirtualInput::SetButtonDown("Fire");
    VirtualInput::SetButtonDown("Use");
    VirtualInput::SetButtonDown("Holster Weapon");
    context.Step(kFrame);
    EXPECT_TRUE(touch->fireHold);
    EXPECT_TRUE(touch->useHold);
    EXPECT_TRUE(touch->holsterPress);
    context.Step(kFrame);
    EXPECT_TRUE(touch->fireHold);
    EXPECT_FALSE(touch->holsterPress);
}

TEST(InputControlTable, TouchLookIsScaledByPitchAndSensitivity) {
    struct Case {
        float pitch;
        bool walking;
        float lookX, lookY;
    };
    // Swipe (10, 4); slow factors 0.5 and 0.25; camera slider at 20 doubles everything.
    for (const Case& c : {Case{10, false, 20, 8}, Case{45, false, 10, 8}, Case{45, true, 10, 4},
                          Case{70, false, 5, 8}, Case{70, true, 5, 2}}) {
        engine::Context fresh;
        engine::PlayerPrefs::SetInt("Camera", 20);
        auto* touch = Make(false);
        touch->m_XLookSlow1 = 0.5f;
        touch->m_XLookSlow2 = 0.25f;
        auto* camera = GameObject::Create("Main Camera")->transform();
        camera->SetLocalEulerAngles({c.pitch, 0, 0});
        touch->m_Camera = camera;
        auto* slide = GameObject::Create("Slide")->AddComponent<Input_SlideOnImage>();
        touch->_Slide = slide;
        if (c.walking)
            InputFeed::KeyDown(KeyCode::W);
        fresh.Step(kFrame);
        // Set after the frame's own update so the still pointer does not clear it first.
        slide->m_delta = Vector2(10, 4);
        touch->Update();
        EXPECT_NEAR(touch->lookX, c.lookX, 1e-4f) << c.pitch;
        EXPECT_NEAR(touch->lookY, c.lookY, 1e-4f) << c.pitch;
    }
}

TEST_F(InputControlTest, TouchPitchStopsWhenTheSwipeStops) {
    auto* touch = Make(false);
    auto* slide = GameObject::Create("Slide")->AddComponent<Input_SlideOnImage>();
    touch->_Slide = slide;
    context.Step(kFrame);
    slide->m_delta = Vector2(0, 6);
    touch->Update();
    EXPECT_NE(touch->lookY, 0);
    context.Step(kFrame); // the pointer did not move: the swipe area clears its delta
    EXPECT_EQ(slide->m_delta.y, 0);
    context.Step(kFrame); // the control may have updated before the swipe area did
    EXPECT_EQ(touch->lookY, 0);
}

TEST_F(InputControlTest, ZoomButtonTogglesAndLogs) {
    auto* touch = Make(false);
    const bool first = touch->zoomHold;
    touch->OnZoomButtonClick();
    EXPECT_NE(touch->zoomHold, first);
    EXPECT_TRUE(capture.Contains("zoom hold: True"));
    touch->OnZoomButtonClick();
    EXPECT_EQ(touch->zoomHold, first);
    EXPECT_TRUE(capture.Contains("zoom hold: False"));
}

TEST_F(InputControlTest, ZoomButtonClickReachesTheSceneInputControl) {
    auto* touch = Make(false);
    GameObject* buttonObject = GameObject::Create("ZoomButton");
    auto* button = buttonObject->AddComponent<engine::ui::Button>();
    buttonObject->AddComponent<UIZoomButton>();
    context.Step(kFrame);
    button->onClick.Invoke();
    EXPECT_TRUE(capture.Contains("Click on zoom button"));
    EXPECT_TRUE(touch->zoomHold);
    button->onClick.Invoke();
    EXPECT_FALSE(touch->zoomHold);
}

} // namespace game::input_control_test
