#pragma once
// The named axes and buttons, as content/input.json declares them:
//
//     { "axes": [
//         { "name": "Horizontal", "negative": "left", "positive": "right",
//           "altNegative": "a", "altPositive": "d", "gravity": 3, "sensitivity": 3,
//           "dead": 0.001, "snap": true },
//         { "name": "Mouse X", "type": "mouse", "axis": "x", "sensitivity": 0.1 },
//         { "name": "Jump", "positive": "space" },
//         { "name": "Joystick Move X", "type": "virtual" } ] }
//
// "type" is "keys" (the default), "mouse" or "virtual" (no device: only a virtual axis or
// button of that name moves it; the name is known, so reading it is not an error). Key names
// are those of KeyCodeFromName. A name may appear in several entries; see Input::GetAxis.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/reflect.h"
#include "engine/input/key_code.h"

namespace engine {

TESSERA_ENUM(InputAxisType, int, KeyOrMouseButton, MouseMovement, Virtual)
TESSERA_ENUM(MouseAxis, int, X, Y, Wheel)

struct InputAxisSettings {
    std::string name;
    InputAxisType type = InputAxisType::KeyOrMouseButton;
    KeyCode negative = KeyCode::None;
    KeyCode positive = KeyCode::None;
    KeyCode altNegative = KeyCode::None;
    KeyCode altPositive = KeyCode::None;
    MouseAxis mouseAxis = MouseAxis::X; // mouse entries only
    // Keys: units per second back toward 0 when no key is held; the default makes it instant.
    float gravity = 1000;
    // Values nearer 0 than this read 0.
    float dead = 0.001f;
    // Keys: units per second toward the target; mouse: value per pixel (per notch for the wheel).
    float sensitivity = 1000;
    bool snap = false; // keys: jump to 0 before moving the opposite way
    bool invert = false;
};

struct InputSettingsParse {
    std::vector<InputAxisSettings> axes;
    // One line per entry or field that was skipped; the rest of the file still counts.
    std::vector<std::string> problems;
};

// Nothing, with the reason in error, when the text is not JSON or has no "axes" list.
std::optional<InputSettingsParse>
ParseInputSettings(std::string_view json, std::string_view sourceName, std::string& error);

} // namespace engine
