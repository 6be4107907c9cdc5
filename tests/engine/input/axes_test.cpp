/*
 * Checks input axes and named buttons from their JSON settings to the values read in each frame. A
 * fixture loads a few small axes and steps 0.1 s at a time, so every expected number can be worked
 * out by hand. Keys, mouse and virtual buttons are fed first and read after a step, while a
 * virtual axis shows at once. The remaining tests give the settings parser malformed, deeply
 * nested and very long input, and compare content/input.json with the names the game reads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/input/input_settings.h"
#include "engine/input/virtual_input.h"

namespace engine::axes_test {

constexpr double kFrame = 0.1;

// One key axis with round numbers: 0.3 per 0.1 s frame toward the target, 0.2 back.
constexpr const char* kSettings = R"({ "axes": [
    { "name": "Move", "negative": "a", "positive": "d", "gravity": 2, "sensitivity": 3,
      "dead": 0.001, "snap": false },
    { "name": "Snappy", "negative": "a", "positive": "d", "gravity": 2, "sensitivity": 3,
      "snap": true },
    { "name": "Deadish", "negative": "a", "positive": "d", "gravity": 2, "sensitivity": 3,
      "dead": 0.5 },
    { "name": "Flipped", "negative": "a", "positive": "d", "sensitivity": 3, "invert": true },
    { "name": "Look", "type": "mouse", "axis": "x", "sensitivity": 0.5 },
    { "name": "Look", "negative": "left", "positive": "right" }
]})";

class AxisTest : public ::testing::Test {
protected:
    // The context member already exists when this runs, and a failed ASSERT here keeps the test
    // body from running.
    void SetUp() override { ASSERT_TRUE(Input::LoadSettingsFromText(kSettings, "test")); }

    // Steps one frame with the keys in the state given and returns the named axis.
    float Frame(bool left, bool right, const char* axis = "Move") {
        (left ? InputFeed::KeyDown : InputFeed::KeyUp)(KeyCode::A);
        (right ? InputFeed::KeyDown : InputFeed::KeyUp)(KeyCode::D);
        // The keys are fed before the step so that this frame already counts them. A held key gets
        // KeyDown again in each call, and the expected values treat that as plain holding.
        context.Step(kFrame);
        return Input::GetAxis(axis);
    }

    Context context;
};

TEST_F(AxisTest, KeysMoveTowardTheTargetAtSensitivityAndFallBackAtGravity) {
    // Each pair is the state of the positive key and the value expected after that frame. The
    // fourth frame would reach 0.9 + 0.3 = 1.2 and stops at 1; after release five steps of 0.2
    // lead to 0, and the last frame shows that it does not pass below.
    const std::vector<std::pair<bool, float>> frames = {
        {true, 0.3f},  {true, 0.6f},  {true, 0.9f},  {true, 1.0f},  {true, 1.0f}, // capped at 1
        {false, 0.8f}, {false, 0.6f}, {false, 0.4f}, {false, 0.2f}, {false, 0.0f}, {false, 0.0f},
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_NEAR(Frame(false, frames[i].first), frames[i].second, 1e-5) << "frame " << i;
        // The raw value skips the smoothing, so it is 1 on the first frame while the smoothed one
        // is still 0.3.
        EXPECT_EQ(Input::GetAxisRaw("Move"), frames[i].first ? 1.0f : 0.0f);
    }
}

TEST_F(AxisTest, BothKeysCancelAndReversingSnapsOnlyWithSnap) {
    Frame(false, true);
    Frame(false, true);
    // Two frames gave 0.6, and one step of gravity leaves 0.6 - 0.2 = 0.4.
    EXPECT_NEAR(Frame(true, true), 0.4f, 1e-5) << "both held: no target, gravity pulls back";
    EXPECT_EQ(Input::GetAxisRaw("Move"), 0.0f);
    EXPECT_NEAR(Frame(false, true), 0.7f, 1e-5);

    // Reversing moves at sensitivity, not gravity: 0.7 - 0.3 = 0.4.
    EXPECT_NEAR(Frame(true, false), 0.4f, 1e-5) << "without snap it travels back";
    // This axis saw the same keys and also stood at 0.7, but snap drops it to 0 before the 0.3
    // step toward -1.
    EXPECT_NEAR(Input::GetAxis("Snappy"), -0.3f, 1e-5) << "with snap it restarts from 0";
    EXPECT_EQ(Input::GetAxisRaw("Snappy"), -1.0f);
}

TEST_F(AxisTest, DeadZoneReadsZeroBelowItAndInvertFlips) {
    // Only the reading is zeroed. The smoothing goes on beneath the dead zone, so the next frame
    // reads 0.6 and not 0.3.
    EXPECT_EQ(Frame(false, true, "Deadish"), 0.0f); // 0.3 < 0.5
    EXPECT_NEAR(Frame(false, true, "Deadish"), 0.6f, 1e-5);
    // The same two frames moved this axis to 0.6, and inverting turns the sign of both the
    // smoothed and the raw value.
    EXPECT_NEAR(Input::GetAxis("Flipped"), -0.6f, 1e-5);
    EXPECT_EQ(Input::GetAxisRaw("Flipped"), -1.0f);
}

TEST_F(AxisTest, EntriesSharingANameGiveTheOneFarthestFromZero) {
    // The mouse entry gives -4 * 0.5 = -2, with no cap at 1 and no scaling by the frame time.
    InputFeed::MouseMoveBy({-4, 0});
    InputFeed::KeyDown(KeyCode::RightArrow);
    context.Step(kFrame);
    EXPECT_FLOAT_EQ(Input::GetAxis("Look"), -2.0f); // mouse -2 beats keys +1
    // Mouse movement counts for one frame, while the arrow key is still held, so a step without
    // new events leaves the keys' value.
    context.Step(kFrame);
    EXPECT_FLOAT_EQ(Input::GetAxis("Look"), 1.0f); // the mouse stopped
}

TEST_F(AxisTest, VirtualAxisOverridesTheKeysWhileNotZero) {
    // Two frames bring the key side to 0.6 before the virtual axis covers it.
    Frame(false, true);
    Frame(false, true);
    VirtualInput::SetAxis("Move", -0.25f);
    EXPECT_EQ(Input::GetAxis("Move"), -0.25f) << "a virtual axis is a level, set at once";
    EXPECT_EQ(Input::GetAxisRaw("Move"), -0.25f);
    // The covered key value keeps moving during this step, from 0.6 to 0.9, although the reading
    // stays at -0.25.
    EXPECT_EQ(Frame(false, true), -0.25f);
    EXPECT_EQ(VirtualInput::GetAxis("Move"), -0.25f);
    VirtualInput::ClearAxis("Move");
    EXPECT_EQ(VirtualInput::GetAxis("Move"), 0.0f) << "the keys are no virtual value";
    // Sets the axis again after the clear, so that the 0 written next releases a live value.
    VirtualInput::SetAxis("Move", -0.25f);

    // A released stick writes 0: the keys show through, smoothed as if never covered.
    VirtualInput::SetAxis("Move", 0);
    // The hidden 0.9 plus 0.3 is capped at 1. Had the smoothing paused under the virtual axis,
    // this would read 0.9.
    EXPECT_NEAR(Frame(false, true), 1.0f, 1e-5);
    VirtualInput::SetAxis("Move", 0.5f);
    EXPECT_EQ(Input::GetAxis("Move"), 0.5f);
    VirtualInput::ClearAxis("Move");
    EXPECT_FALSE(VirtualInput::AxisExists("Move"));
    // The key value is back without a step in between, because clearing only uncovers it.
    EXPECT_NEAR(Input::GetAxis("Move"), 1.0f, 1e-5);

    // A name only the on-screen controls know is no error.
    LogCapture capture;
    VirtualInput::SetAxis("Stick", 0.75f);
    EXPECT_EQ(Input::GetAxis("Stick"), 0.75f);
    VirtualInput::SetAxis("Stick", 0);
    EXPECT_EQ(Input::GetAxis("Stick"), 0.0f);
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

TEST_F(AxisTest, VirtualButtonsAreEventsSharingTheNamedButtonsEdges) {
    // The fixture's axes have no Jump, so this test loads its own settings.
    ASSERT_TRUE(Input::LoadSettingsFromText(R"({"axes": [{"name": "Jump", "positive": "space"}]})",
                                            "test"));
    VirtualInput::SetButtonDown("Jump");
    EXPECT_FALSE(Input::GetButton("Jump")) << "applied at the next frame start";
    context.Step(kFrame);
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(VirtualInput::GetButtonDown("Jump"));

    InputFeed::KeyDown(KeyCode::Space); // the key joins while the virtual button is held
    // The key goes down in the same frame as the virtual button goes up. The named button is
    // therefore held throughout and shows neither edge.
    VirtualInput::SetButtonUp("Jump");
    context.Step(kFrame);
    EXPECT_TRUE(Input::GetButton("Jump"));
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    EXPECT_FALSE(Input::GetButtonUp("Jump"));
    // The virtual reads see the on-screen button alone: the key does not hold it.
    EXPECT_FALSE(VirtualInput::GetButton("Jump"));
    EXPECT_TRUE(VirtualInput::GetButtonUp("Jump"));

    InputFeed::KeyUp(KeyCode::Space);
    context.Step(kFrame);
    // The release edge comes only now, when the last of the two sources has let go.
    EXPECT_TRUE(Input::GetButtonUp("Jump"));

    // A tap on an on-screen button between frames, on a name only it knows.
    VirtualInput::SetButtonDown("Pick Up");
    // Down and up are both queued before a single step. The press shows in the first frame and the
    // release waits for the second, so a tap shorter than a frame is still seen.
    VirtualInput::SetButtonUp("Pick Up");
    EXPECT_TRUE(VirtualInput::ButtonExists("Pick Up"));
    context.Step(kFrame);
    EXPECT_TRUE(Input::GetButtonDown("Pick Up"));
    context.Step(kFrame);
    EXPECT_TRUE(Input::GetButtonUp("Pick Up"));
    EXPECT_FALSE(Input::GetButton("Pick Up"));
}

TEST(AxisSettingsTest, BadEntriesAreSkippedWithAReasonAndBadFilesKeepTheOldSettings) {
    std::string error;
    // Good, Typo and Wheel are kept; the nameless entry and the gamepad one are dropped. The two
    // mistakes in Typo share one problem text, which makes three problems in all.
    const auto parsed = ParseInputSettings(R"({"axes": [
        {"name": "Good", "positive": "space"},
        {"name": "Typo", "positive": "spcae", "sensitivty": 2},
        {"positive": "a"},
        {"name": "Odd", "type": "gamepad"},
        {"name": "Wheel", "type": "mouse", "axis": "wheel"}
    ]})",
                                           "test", error);
    ASSERT_TRUE(parsed.has_value()) << error;
    ASSERT_EQ(parsed->axes.size(), 3u);
    // An unknown key name leaves the entry in place with no key bound.
    EXPECT_EQ(parsed->axes[1].positive, KeyCode::None);
    EXPECT_EQ(parsed->axes[2].mouseAxis, MouseAxis::Wheel);
    // Wheel states no sensitivity, so 0.1 is the default being checked.
    EXPECT_FLOAT_EQ(parsed->axes[2].sensitivity, 0.1f);
    ASSERT_EQ(parsed->problems.size(), 3u);
    EXPECT_NE(parsed->problems[0].find("spcae"), std::string::npos);
    EXPECT_NE(parsed->problems[0].find("sensitivty"), std::string::npos);
    EXPECT_NE(parsed->problems[2].find("gamepad"), std::string::npos);

    // In turn: JSON that is cut off, a root that is not an object, and axes that are not a list.
    for (const char* text : {"{", "[]", R"({"axes": 3})"}) {
        EXPECT_FALSE(ParseInputSettings(text, "test", error).has_value()) << text;
    }
    Context context;
    // The two failed loads below are expected, so their messages are kept off the console until
    // logging is turned back on.
    SetConsoleLogging(false);
    EXPECT_FALSE(Input::LoadSettingsFromText("{", "broken"));
    EXPECT_FALSE(Input::LoadSettings("/no/such/input.json"));
    SetConsoleLogging(true);
    EXPECT_TRUE(Input::HasAxisOrButton("Horizontal")) << "content/input.json is still in use";
}

TEST(AxisSettingsTest, DeepOrHugeValuesGiveAShortReason) {
    std::string error;
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    EXPECT_FALSE(
        ParseInputSettings(R"({"axes": [{"name": "A", "positive": )" + deep + "}]}", "deep", error)
            .has_value());
    // The exact text shows that the reason names the source and the limit without quoting the
    // input.
    EXPECT_EQ(error, "deep: nested deeper than 256 levels");

    const std::string huge = "\"" + std::string(1000000, 'x') + "\"";
    const auto parsed =
        ParseInputSettings(R"({"axes": [{"name": "A", "positive": )" + huge + "}]}", "huge", error);
    ASSERT_TRUE(parsed.has_value()) << error;
    ASSERT_EQ(parsed->problems.size(), 1u);
    // The bad value is a million characters long, so the problem text has to shorten it.
    EXPECT_LT(parsed->problems[0].size(), 300u);
}

// The names the game's input layer reads, letter for letter.
TEST(ContentInputTest, EveryNameTheGameReadsIsSetUpWithoutProblems) {
    std::ifstream file("content/input.json");
    ASSERT_TRUE(file) << "run from the repository root";
    std::stringstream text;
    text << file.rdbuf();
    std::string error;
    const auto parsed = ParseInputSettings(text.str(), "content/input.json", error);
    ASSERT_TRUE(parsed.has_value()) << error;
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(parsed->problems.empty()) << parsed->problems.front();

    Context context;
    const std::vector<std::string> familiar = {
        "Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel", "Fire1", "Fire2",
        "Fire3",      "Jump",     "Submit",  "Cancel"};
    std::vector<std::string> gameButtons = {"Left",
                                            "Right",
                                            "Forward",
                                            "Back",
                                            "Fire",
                                            "Zoom",
                                            "Reload",
                                            "Fire Mode",
                                            "Jump",
                                            "Crouch",
                                            "Prone",
                                            "Sprint",
                                            "Lean Left",
                                            "Lean Right",
                                            "Use",
                                            "Holster Weapon",
                                            "Drop Weapon",
                                            "Bullet Time",
                                            "Move Object",
                                            "Throw Object",
                                            "Help",
                                            "Pause",
                                            "Restart",
                                            "Select Next Weapon",
                                            "Select Previous Weapon"};
    for (int i = 0; i <= 9; ++i) {
        gameButtons.push_back("Select Weapon " + std::to_string(i));
    }
    const std::vector<std::string> gameAxes = {
        "Joystick Move X", "Joystick Move Y", "Joystick Look X",   "Joystick Look Y",
        "Mouse X",         "Mouse Y",         "Xbox R Trigger",    "Xbox L Trigger",
        "Xbox Dpad X",     "Xbox Dpad Y",     "Mouse Scroll Wheel"};
    // Jump and Mouse X stand in more than one list and are simply checked twice.
    std::vector<std::string> all = familiar;
    all.insert(all.end(), gameButtons.begin(), gameButtons.end());
    all.insert(all.end(), gameAxes.begin(), gameAxes.end());
    for (const std::string& name : all) {
        EXPECT_TRUE(Input::HasAxisOrButton(name)) << name;
    }

    // No two of the game's held or pressed buttons share a key, so one press means one intent.
    std::map<KeyCode, std::string> owner;
    for (const InputAxisSettings& axis : parsed->axes) {
        // Only names from gameButtons count, so a familiar name such as Fire1 may share a key with
        // Fire.
        const bool gameButton =
            std::find(gameButtons.begin(), gameButtons.end(), axis.name) != gameButtons.end();
        if (!gameButton || axis.type != InputAxisType::KeyOrMouseButton) {
            continue;
        }
        for (KeyCode key : {axis.positive, axis.altPositive}) {
            // None marks an unused slot; without this skip, all entries with a free slot would
            // appear to clash.
            if (key == KeyCode::None) {
                continue;
            }
            // emplace leaves an existing entry alone, so on a clash the iterator still names the
            // first button that took the key.
            auto [it, fresh] = owner.emplace(key, axis.name);
            EXPECT_TRUE(fresh) << KeyName(key) << " is bound to " << it->second << " and "
                               << axis.name;
        }
    }
}

} // namespace engine::axes_test
