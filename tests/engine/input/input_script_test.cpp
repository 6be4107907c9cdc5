/*
 * Parses input scripts from JSON, plays them through InputScriptPlayer while a Context steps, and
 * reads the outcome from Input as ordinary code would. Events are placed by frame number or by
 * seconds, and frame 1 is the first step after Play. Malformed, deeply nested and very long
 * scripts must be refused whole, with a reason that points to the trouble. The example in the docs
 * is parsed too, so it cannot drift away from what the parser accepts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/input/virtual_input.h"

namespace engine::input_script_test {

// Steps of 0.1 s put time 0.2 on frame 2 and time 0.4 on frame 4.
constexpr double kFrame = 0.1;

InputScript ParseOrFail(const char* text) {
    std::string error;
    auto script = InputScript::Parse(text, "test script", error);
    EXPECT_TRUE(script.has_value()) << error;
    // A failed parse is recorded above and yields an empty script, so the caller can carry on.
    // ASSERT cannot be used here because it returns without a value.
    return script.value_or(InputScript{});
}

// A snapshot of one frame. Edges such as wDown are gone after the next step, so they are saved for
// comparison once the loop has ended.
struct FrameRead {
    bool w, wDown, fire, jumpDown;
    float horizontal;
    Vector3 mouse;
    int touches;
};

FrameRead Read() {
    // The values are matched to the fields by position, so their order must follow the struct.
    return FrameRead{
        Input::GetKey(KeyCode::W),    Input::GetKeyDown(KeyCode::W),   Input::GetButton("Fire"),
        Input::GetButtonDown("Jump"), Input::GetAxisRaw("Horizontal"), Input::mousePosition(),
        Input::touchCount()};
}

TEST(InputScriptTest, EventsByFrameAndByTimeDriveKeysMouseTouchesAndVirtualAxes) {
    // The events are not listed in order of time: frame 3 stands before time 0.2, and both must
    // still fire when due.
    const InputScript script = ParseOrFail(R"({ "events": [
        { "frame": 1, "type": "keyDown", "key": "w" },
        { "frame": 3, "type": "keyUp", "key": "w" },
        { "time": 0.2, "type": "mouseMove", "position": [320, 180] },
        { "time": 0.2, "type": "mouseDown", "button": 0 },
        { "time": 0.4, "type": "mouseUp" },
        { "frame": 2, "type": "axis", "name": "Horizontal", "value": -0.5 },
        { "frame": 4, "type": "axisClear", "name": "Horizontal" },
        { "frame": 4, "type": "buttonPress", "name": "Jump" },
        { "frame": 2, "type": "touchBegan", "id": 1, "position": [5, 5] },
        { "frame": 3, "type": "touchEnded", "id": 1 }
    ]})");
    Context context;
    InputScriptPlayer::Play(script);
    std::vector<FrameRead> reads;
    // Six steps run past the last event, so the player has finished by the final check.
    for (int frame = 1; frame <= 6; ++frame) {
        context.Step(kFrame);
        reads.push_back(Read());
    }
    // frame:                            1      2      3      4      5
    EXPECT_EQ((std::vector<bool>{reads[0].w, reads[1].w, reads[2].w, reads[3].w}),
              (std::vector<bool>{true, true, false, false}));
    EXPECT_TRUE(reads[0].wDown);
    // The key is still held in frame 2, but the press edge belongs to frame 1 alone.
    EXPECT_FALSE(reads[1].wDown);
    // Fire follows mouse button 0, held in frames 2 and 3. The mouseUp event names no button and
    // still has to release it.
    EXPECT_EQ((std::vector<bool>{reads[0].fire, reads[1].fire, reads[2].fire, reads[3].fire}),
              (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(reads[1].mouse, Vector3(320, 180, 0));
    EXPECT_EQ(reads[1].horizontal, -0.5f);
    EXPECT_EQ(reads[3].horizontal, 0.0f);
    EXPECT_EQ((std::vector<bool>{reads[3].jumpDown, reads[4].jumpDown}),
              (std::vector<bool>{true, false}));
    // A touch that ends in frame 3 is still counted in that frame and is gone in frame 4.
    EXPECT_EQ(
        (std::vector<int>{reads[0].touches, reads[1].touches, reads[2].touches, reads[3].touches}),
        (std::vector<int>{0, 1, 1, 0}));
    EXPECT_FALSE(InputScriptPlayer::playing());
}

TEST(InputScriptTest, PressesHoldForTheirFramesAndFileFlagsApply) {
    const InputScript script = ParseOrFail(R"({
        "touchSupported": true, "simulateTouchWithMouse": true,
        "events": [
        { "frame": 2, "type": "keyPress", "key": "space", "frames": 3 },
        { "frame": 2, "type": "scroll", "delta": -1 },
        { "frame": 2, "type": "text", "text": "ok" }
    ]})");
    Context context;
    InputScriptPlayer::Play(script);
    // The flags of the script take effect in Play itself, before any step.
    EXPECT_TRUE(Input::touchSupported());
    EXPECT_TRUE(Input::simulateTouchWithMouse());
    std::vector<bool> held;
    for (int frame = 1; frame <= 6; ++frame) {
        context.Step(kFrame);
        held.push_back(Input::GetButton("Jump"));
        if (frame == 2) {
            // The single scroll event must show both as a press of this button and as -0.1 on the
            // wheel axis.
            EXPECT_TRUE(Input::GetButtonDown("Select Next Weapon"));
            EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), -0.1f);
            EXPECT_EQ(Input::inputString(), "ok");
        }
    }
    // Three frames starting at frame 2 are frames 2, 3 and 4; the release shows in frame 5.
    EXPECT_EQ(held, (std::vector<bool>{false, true, true, true, false, false}));
}

TEST(InputScriptTest, LoadReportsEveryMalformedEventAndRefusesTheScript) {
    const auto path = std::filesystem::temp_directory_path() / "tessera-input-script-test.json";
    {
        // The inner scope closes the file, so its text is written out before Load reads it.
        std::ofstream file(path);
        file << R"([
            { "frame": 1, "type": "keyDown", "key": "spcae" },
            { "type": "keyUp", "key": "w" },
            { "frame": 1, "time": 2, "type": "keyUp", "key": "w" },
            { "frame": 1, "type": "wiggle" },
            { "time": 1, "type": "mouseMove" },
            { "frame": 1, "type": "touchBegan", "id": 0, "position": [1] },
            { "frame": 1, "type": "keyUp", "key": "w" }
        ])";
    }
    std::string error;
    EXPECT_FALSE(InputScript::Load(path.string(), error).has_value());
    std::filesystem::remove(path);
    // Events are counted from 0. Event 0 has an unknown key, 1 has no time, 2 has both frame and
    // time, 4 lacks a position and 5 has one coordinate; event 3 is found by its type, wiggle.
    for (const char* part :
         {"event 0", "spcae", "event 1", "event 2", "wiggle", "event 4", "event 5"}) {
        EXPECT_NE(error.find(part), std::string::npos) << part << " in\n" << error;
    }
    // The last event is valid and must not be blamed, even though the script as a whole is
    // refused.
    EXPECT_EQ(error.find("event 6"), std::string::npos);

    EXPECT_FALSE(InputScript::Load("/no/such/script.json", error).has_value());
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
    EXPECT_FALSE(InputScript::Parse("{\"events\": 1}", "x", error).has_value());
}

// Hostile scripts: a value nested far too deep, and a bad value of a megabyte.
TEST(InputScriptTest, DeepOrHugeValuesAreRefusedWithAShortReason) {
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    const std::string huge = "\"" + std::string(1000000, 'x') + "\"";
    for (const std::string& value : {deep, huge}) {
        std::string error;
        const std::string text = R"([{"type": "keyUp", "key": "w", "frame": )" + value + "}]";
        EXPECT_FALSE(InputScript::Parse(text, "hostile.json", error).has_value());
        EXPECT_TRUE(error.starts_with("hostile.json: ")) << error.substr(0, 200);
        // Failure output is cut to 200 characters, since an overlong reason is the very thing
        // being tested for.
        EXPECT_LT(error.size(), 300u) << error.substr(0, 200);
    }
}

TEST(InputScriptTest, TheDocumentedExampleIsAValidScript) {
    std::ifstream file("docs/input-script.md");
    ASSERT_TRUE(file) << "run from the repository root";
    const std::string text((std::istreambuf_iterator<char>(file)), {});
    const std::size_t start = text.find("```json\n");
    ASSERT_NE(start, std::string::npos);
    // The opening fence with its newline is 8 characters long. Searching from its start would find
    // that fence again instead of the closing one.
    const std::size_t end = text.find("```", start + 8);
    std::string error;
    const auto script =
        InputScript::Parse(text.substr(start + 8, end - start - 8), "docs example", error);
    ASSERT_TRUE(script.has_value()) << error;
    EXPECT_EQ(script->events().size(), 7u);
}

TEST(InputScriptTest, UnknownNamesAreWarnedAboutWhenPlayStarts) {
    Context context;
    // The capture has to exist before Play, because the warning is expected there and no step
    // follows.
    LogCapture capture;
    SetConsoleLogging(false);
    InputScriptPlayer::Play(ParseOrFail(R"([
        { "frame": 1, "type": "buttonDown", "name": "Fier" },
        { "frame": 1, "type": "buttonDown", "name": "Fire" }
    ])"));
    SetConsoleLogging(true);
    // Fire is a known button, so only the misspelt name may count.
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(capture.Contains("Fier"));
}

} // namespace engine::input_script_test
