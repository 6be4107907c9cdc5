#pragma once
// Virtual axes and buttons: what on-screen controls (a joystick, fire and jump buttons) set and
// the game's input layer reads, in the style of a cross-platform input package. They live in
// the current engine context next to the keys and take part in the named reads of Input:
//
// - Axes. SetAxis(name, v) sets the axis at once (it is a level, not an event). While its value
//   is not 0, Input::GetAxis and GetAxisRaw of that name return exactly v: no smoothing, dead
//   zone or invert, and the keys of that name are not read. At 0 (a released stick) or after
//   ClearAxis the keys are read again; their smoothing goes on underneath all along, so a key
//   held while the stick was in use reads as held when the stick lets go.
// - Buttons. SetButtonDown and SetButtonUp are events like key presses: they take effect at the
//   start of the next frame, with the same one-change-per-frame rule. Input::GetButton of that
//   name is held while the virtual button or any key of the name is held; down and up are edges
//   of that combined state.
//
// The reads here see the virtual registry only, as the touch path of the game wants: a mouse
// click that stands in for a touch on the joystick must not read as the "Fire" key. Unknown
// names (neither virtual nor configured) log once and read 0 or false.

#include <string_view>

namespace engine {

class VirtualInput {
public:
    static void SetAxis(std::string_view name, float value);
    static void ClearAxis(std::string_view name);
    static bool AxisExists(std::string_view name);
    // The virtual value, 0 when there is none. Raw and smoothed are the same.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name) { return GetAxis(name); }

    static void SetButtonDown(std::string_view name);
    static void SetButtonUp(std::string_view name);
    static bool ButtonExists(std::string_view name);
    // The virtual button alone, with its own edges.
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);

    // Removes every virtual axis and releases every virtual button (no "up" events).
    static void Clear();
};

} // namespace engine
