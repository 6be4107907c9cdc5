/*
 * Feeds finger events, or mouse events standing in for them, and checks the list of touches a
 * polling caller sees after each step. A touch moves from Began through Moved or Stationary to
 * Ended or Canceled, with one phase shown per frame, and leaves the list on the step after its
 * last phase. Events do nothing until the Context steps, so the tests feed first and read
 * afterwards.
 */
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/input/input.h"

namespace engine::touch_test {

// Seconds per step. The deltaTime check and the ten-frame wait that adds up to one second both
// depend on it.
constexpr double kFrame = 0.1;

class TouchTest : public ::testing::Test {
protected:
    Context context;
};

TEST_F(TouchTest, FingerGoesThroughItsPhasesOneFrameEach) {
    InputFeed::TouchBegan(3, {10, 20});
    context.Step(kFrame);
    ASSERT_EQ(Input::touchCount(), 1);
    Touch touch = Input::GetTouch(0);
    EXPECT_EQ(touch.fingerId, 3);
    EXPECT_EQ(touch.phase, TouchPhase::Began);
    EXPECT_EQ(touch.position, Vector2(10, 20));
    EXPECT_EQ(touch.tapCount, 1);

    // From (10, 20) the finger goes by (5, 0) and then (3, 4), so the frame's delta is (8, 4).
    InputFeed::TouchMoved(3, {15, 20});
    InputFeed::TouchMoved(3, {18, 24});
    context.Step(kFrame);
    touch = Input::GetTouch(0);
    EXPECT_EQ(touch.phase, TouchPhase::Moved);
    EXPECT_EQ(touch.deltaPosition, Vector2(8, 4)) << "moves within a frame add up";
    EXPECT_NEAR(touch.deltaTime, 0.1f, 1e-5);

    // With no event for the finger, the step itself turns Moved into Stationary and clears the
    // delta.
    context.Step(kFrame);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2::zero());

    InputFeed::TouchEnded(3);
    // An ended touch stays listed for one frame at its last position, so pollers can see the end;
    // the next step removes it.
    context.Step(kFrame);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(18, 24));
    context.Step(kFrame);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(TouchTest, QuickTapIsSeenBeganThenEndedAndRepeatedTapsCount) {
    for (int tap = 1; tap <= 2; ++tap) {
        InputFeed::TouchBegan(0, {50, 50});
        InputFeed::TouchEnded(0);
        // Both events are already queued, but this step shows just Began. Ended is held back for
        // the next step, otherwise a quick tap would go unseen.
        context.Step(kFrame);
        ASSERT_EQ(Input::touchCount(), 1);
        EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
        // The second tap lands on the same spot two frames after the first, so the count rises to
        // 2.
        EXPECT_EQ(Input::GetTouch(0).tapCount, tap);
        context.Step(kFrame);
        EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    }
    context.StepFrames(10, kFrame); // a second later it is a fresh tap
    InputFeed::TouchBegan(0, {50, 50});
    context.Step(kFrame);
    EXPECT_EQ(Input::GetTouch(0).tapCount, 1);
}

TEST_F(TouchTest, LeftMouseButtonStandsInForOneTouchWhileTheFlagIsOn) {
    InputFeed::MouseMoveTo({100, 200});
    InputFeed::MouseButtonDown(0);
    context.Step(kFrame);
    EXPECT_EQ(Input::touchCount(), 0) << "off by default";
    // The button must be up before the flag goes on, so that the press below is a new one.
    InputFeed::MouseButtonUp(0);
    context.Step(kFrame);

    Input::SetSimulateTouchWithMouse(true);
    InputFeed::MouseButtonDown(0);
    context.Step(kFrame);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, 200));
    EXPECT_TRUE(Input::GetMouseButtonDown(0)) << "the mouse still reads as a mouse";

    InputFeed::MouseMoveTo({130, 190});
    context.Step(kFrame);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // From (100, 200) to (130, 190) is (30, -10).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(30, -10));
    context.Step(kFrame);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    InputFeed::MouseButtonUp(0);
    context.Step(kFrame);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    context.Step(kFrame);
    EXPECT_EQ(Input::touchCount(), 0);

    // Turning the controls off mid-press cancels the touch the mouse made.
    InputFeed::MouseButtonDown(0);
    context.Step(kFrame);
    Input::SetSimulateTouchWithMouse(false);
    context.Step(kFrame);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    context.Step(kFrame);
    EXPECT_EQ(Input::touchCount(), 0);
}

// Finger and mouse button go down in the same frame, and one touch must result. Its position, (10,
// 10), shows that it is the finger's.
TEST_F(TouchTest, MouseDoesNotStandInWhileARealFingerIsDown) {
    Input::SetSimulateTouchWithMouse(true);
    InputFeed::TouchBegan(0, {10, 10});
    InputFeed::MouseButtonDown(0);
    context.Step(kFrame);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(10, 10));
}

} // namespace engine::touch_test
