/*
 * Feeds raw key, mouse, wheel and text events into the engine and checks what polling code reads
 * back, by key, by mouse button, by named button and by axis. Fed events wait in a queue until the
 * Context steps, so the press tests work in the order feed, step, read. A step also retires the
 * previous frame's edges and deltas, which is why several tests step again without feeding
 * anything. The name tests stand apart: they translate between spellings and key codes and need no
 * Context.
 */
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/input/input.h"

namespace engine::keys_test {

constexpr double kFrame = 0.1;

// One spelling and the code it must resolve to. Several spellings may share a code, as "left
// shift" and "LeftShift" do, so the test cannot demand that KeyName returns the spelling it
// started from.
struct NameCase {
    const char* name;
    KeyCode key;
};

class KeyNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(KeyNameTest, NamesAndCodesAgree) {
    const NameCase c = GetParam();
    // The lookup returns an optional, and an empty optional compares unequal to a key code, so an
    // unknown name fails here without being dereferenced. ASSERT then ends the case before the
    // round trip below.
    ASSERT_EQ(KeyCodeFromName(c.name), c.key) << c.name;
    // The familiar name comes back out, so bindings written from KeyName read back the same.
    EXPECT_EQ(KeyCodeFromName(KeyName(c.key)), c.key);
}

// The rows include pairs that are easy to mix up: "1" is the digit row while "[1]" is the keypad,
// a lone "[" is the bracket key itself, and "enter" is the keypad's key while "return" is the main
// one. "a" and "Z" cover both letter cases.
INSTANTIATE_TEST_SUITE_P(
    FamiliarNames, KeyNameTest,
    ::testing::Values(NameCase{"space", KeyCode::Space}, NameCase{"left shift", KeyCode::LeftShift},
                      NameCase{"a", KeyCode::A}, NameCase{"Z", KeyCode::Z},
                      NameCase{"1", KeyCode::Alpha1}, NameCase{"[1]", KeyCode::Keypad1},
                      NameCase{"enter", KeyCode::KeypadEnter}, NameCase{"return", KeyCode::Return},
                      NameCase{"escape", KeyCode::Escape}, NameCase{"up", KeyCode::UpArrow},
                      NameCase{"page down", KeyCode::PageDown},
                      NameCase{"right ctrl", KeyCode::RightControl}, NameCase{"f12", KeyCode::F12},
                      NameCase{"mouse 0", KeyCode::Mouse0}, NameCase{"mouse 6", KeyCode::Mouse6},
                      NameCase{"[", KeyCode::LeftBracket}, NameCase{"wheel up", KeyCode::WheelUp},
                      // the enum's own names are accepted too
                      NameCase{"LeftShift", KeyCode::LeftShift},
                      NameCase{"Alpha0", KeyCode::Alpha0}, NameCase{"Mouse1", KeyCode::Mouse1}));

// These names must give an empty optional, not a fallback key. "mouse 7" is one past the highest
// button accepted above, and "None" is refused although other enum names are accepted.
TEST(KeyNameTest, UnknownNamesAreRefused) {
    for (const char* name : {"", "spcae", "mouse 7", "f16", "[10]", "None"}) {
        EXPECT_FALSE(KeyCodeFromName(name).has_value()) << name;
    }
}

class PressTest : public ::testing::Test {
protected:
    // gtest builds the fixture anew for each test, so a test begins with its own Context. Stepping
    // it is what makes fed events visible to Input.
    Context context;
};

// GetKey reports the held state, GetKeyDown and GetKeyUp the changes of it. Four steps take W
// through press, repeat, release and idle.
TEST_F(PressTest, KeyIsDownOnlyInItsFirstFrameAndUpOnlyWhenReleased) {
    InputFeed::KeyDown(KeyCode::W);
    EXPECT_FALSE(Input::GetKey(KeyCode::W)) << "events wait for the frame start";
    context.Step(kFrame);
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKeyDown("w"));
    EXPECT_TRUE(Input::anyKeyDown());

    InputFeed::KeyDown(KeyCode::W); // the platform's key repeat
    context.Step(kFrame);
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
    EXPECT_FALSE(Input::anyKeyDown());
    EXPECT_TRUE(Input::anyKey());

    InputFeed::KeyUp(KeyCode::W);
    context.Step(kFrame);
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_TRUE(Input::GetKeyUp("w"));
    // Nothing was fed for this step: the release edge has to expire with the frame, without
    // another event to clear it.
    context.Step(kFrame);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::W));
    EXPECT_FALSE(Input::anyKey());
}

// Four events are queued before the first step. Applying them all in one frame would leave the key
// up and lose both taps, so one change of the same key is played per frame: four frames of edges,
// then an idle fifth.
TEST_F(PressTest, TapBetweenTwoFramesIsSeenForOneFrame) {
    InputFeed::KeyDown(KeyCode::Space);
    InputFeed::KeyUp(KeyCode::Space);
    InputFeed::KeyDown(KeyCode::Space);
    InputFeed::KeyUp(KeyCode::Space);
    const std::vector<std::array<bool, 3>> expected = {
        {true, true, false},  // held, down
        {false, false, true}, // released
        {true, true, false},  // the second tap
        {false, false, true}, {false, false, false},
    };
    for (std::size_t frame = 0; frame < expected.size(); ++frame) {
        context.Step(kFrame);
        EXPECT_EQ(Input::GetKey(KeyCode::Space), expected[frame][0]) << frame;
        EXPECT_EQ(Input::GetKeyDown(KeyCode::Space), expected[frame][1]) << frame;
        EXPECT_EQ(Input::GetKeyUp(KeyCode::Space), expected[frame][2]) << frame;
    }
}

// One physical press has to show through three routes: the mouse button index, the Mouse0 key code
// and the named buttons bound to it.
TEST_F(PressTest, MouseButtonsAreKeysAndNamedButtonsFollowTheSameEdges) {
    InputFeed::MouseButtonDown(0);
    context.Step(kFrame);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetKey(KeyCode::Mouse0));
    EXPECT_TRUE(Input::GetButtonDown("Fire")); // "mouse 0" in content/input.json
    EXPECT_TRUE(Input::GetButtonDown("Fire1"));
    EXPECT_FALSE(Input::GetMouseButton(1));
    // No event here: the button stays held while its down edge expires.
    context.Step(kFrame);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetButton("Fire"));
    EXPECT_FALSE(Input::GetButtonDown("Fire"));
    InputFeed::MouseButtonUp(0);
    context.Step(kFrame);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetButtonUp("Fire"));
    EXPECT_FALSE(Input::GetButton("Fire"));
}

// A named button is held while at least one of its keys is. Its down edge needs a change from no
// key held to one, so Space adds none while Return is down, and letting go of Return gives no up
// edge while Space still holds the button.
TEST_F(PressTest, SecondKeyOfAHeldButtonIsNoNewPress) {
    InputFeed::KeyDown(KeyCode::Return);
    context.Step(kFrame);
    EXPECT_TRUE(Input::GetButtonDown("Submit"));
    InputFeed::KeyDown(KeyCode::Space); // Submit's other entry
    context.Step(kFrame);
    EXPECT_FALSE(Input::GetButtonDown("Submit"));
    InputFeed::KeyUp(KeyCode::Return);
    context.Step(kFrame);
    EXPECT_TRUE(Input::GetButton("Submit"));
    EXPECT_FALSE(Input::GetButtonUp("Submit"));
}

TEST_F(PressTest, MouseMovesWheelTurnsAndTextArriveForOneFrame) {
    InputFeed::MouseMoveTo({100, 50});
    InputFeed::MouseMoveTo({110, 40});
    InputFeed::Scroll({0, 1});
    InputFeed::KeyDown(KeyCode::Backspace);
    InputFeed::Text("é");
    context.Step(kFrame);
    EXPECT_EQ(Input::mousePosition(), Vector3(110, 40, 0));
    // The delta is the sum of the frame's moves, starting from (0, 0): (100, 50) plus (10, -10)
    // gives (110, 40).
    EXPECT_EQ(Input::mousePositionDelta(), Vector2(110, 40));
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 1));
    // A wheel turn also counts as a key press, which is how a named button can be bound to it.
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::WheelUp));
    EXPECT_TRUE(Input::GetButtonDown("Select Previous Weapon"));
    // Backspace is fed as a key, not as text, yet it contributes "\b", in the order the events
    // came.
    EXPECT_EQ(Input::inputString(), "\bé");
    // The mouse axes read a tenth of the raw delta here: 110 gives 11, 40 gives 4 and one wheel
    // notch gives 0.1.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 11.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 4.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.1f);

    // A captured mouse reports movement while its position stays.
    InputFeed::MouseMotion(Vector2(110, 40), Vector2(-3, 2));
    context.Step(kFrame);
    EXPECT_EQ(Input::mousePosition(), Vector3(110, 40, 0));
    // This comes from the event's own movement argument; the difference between positions would be
    // zero.
    EXPECT_EQ(Input::mousePositionDelta(), Vector2(-3, 2));
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2::zero());
    // The wheel has no release event, so the key lets go by itself one frame later.
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::WheelUp));
    EXPECT_TRUE(Input::inputString().empty());
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), -0.3f);
    context.Step(kFrame);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
}

// ReleaseAll must still produce up edges, so that code waiting for GetKeyUp or GetMouseButtonUp is
// not left thinking the key is held.
TEST_F(PressTest, FocusLossReleasesEverything) {
    InputFeed::KeyDown(KeyCode::W);
    InputFeed::MouseButtonDown(1);
    context.Step(kFrame);
    InputFeed::ReleaseAll();
    context.Step(kFrame);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_FALSE(Input::anyKey());
}

TEST_F(PressTest, BadNamesLogOnceAndReadAsNothing) {
    LogCapture capture;
    // Keeps the expected errors off the console; the capture still counts them. It is switched
    // back on before the final checks.
    SetConsoleLogging(false);
    for (int frame = 0; frame < 3; ++frame) {
        context.Step(kFrame);
        EXPECT_FALSE(Input::GetKey("spcae"));
        EXPECT_FALSE(Input::GetButton("Jmup"));
        EXPECT_EQ(Input::GetAxis("Jmup"), 0.0f);
        EXPECT_FALSE(Input::GetMouseButton(9));
        // With no touch at that index, a placeholder with finger id -1 comes back.
        EXPECT_EQ(Input::GetTouch(0).fingerId, -1);
    }
    SetConsoleLogging(true);
    // Five bad reads in each of three frames make 15 reads, yet four lines are expected in total,
    // so repeated reads must not log again.
    EXPECT_EQ(capture.Count(LogLevel::Error), 4) << "one line per bad name, not per read";
    EXPECT_TRUE(capture.Contains("spcae"));
    EXPECT_TRUE(capture.Contains("Jmup"));
}

} // namespace engine::keys_test
