#pragma once
// Keyboard, mouse, touch and the named axes and buttons, read the way the familiar engine's
// static Input class reads them. The state belongs to the current engine context.
//
// When things change: devices (the window, an input script, a test) report events through
// InputFeed at any time; the events are applied together at the start of the next frame
// (Phase::FrameStart), so every read inside one frame sees the same state. A key is "down" only
// in the first frame it is held and "up" only in the frame it is released. A key pressed and
// released between two frames still counts: it is held and down in the next frame and up in
// the one after (each key changes at most once per frame; later changes wait a frame, in order).
//
// Coordinates are pixels with the origin at the bottom left of the screen, y up.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/reflect.h"
#include "engine/input/key_code.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

TESSERA_ENUM(TouchPhase, int, Began, Moved, Stationary, Ended, Canceled)

struct Touch {
    int fingerId = -1; // small number, stable while the finger is down
    TouchPhase phase = TouchPhase::Canceled;
    Vector2 position;      // pixels, bottom-left origin
    Vector2 deltaPosition; // movement since the last frame, pixels
    float deltaTime = 0;   // real seconds since the touch last changed
    int tapCount = 0;      // 1 for a single tap; counts quick taps in one place
};

// Where the input hooks sit in Phase::FrameStart: scripts feed events before they are applied.
inline constexpr int kInputScriptHookOrder = -200;
inline constexpr int kInputHookOrder = -100;

class Input {
public:
    // The key the platform's "back" action arrives as.
    static constexpr KeyCode backKey = KeyCode::Escape;

    // --- keys (mouse buttons included as Mouse0..Mouse6) ---
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // By name ("space", "left shift", "a", "mouse 0"; see KeyCodeFromName). An unknown name logs
    // once and reads false.
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    // Held or pressed this frame: any key or mouse button (not the wheel keys).
    static bool anyKey();
    static bool anyKeyDown();
    // Characters typed this frame, UTF-8; backspace arrives as '\b' and return as '\n'.
    static const std::string& inputString();

    // --- mouse ---
    // 0 left, 1 right, 2 middle, up to 6. Out of range logs once and reads false.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Pixels, bottom-left origin, z = 0.
    static Vector3 mousePosition();
    // The mouse movement of this frame in pixels, y up; also while the mouse is captured, when
    // the position stays put.
    static Vector2 mousePositionDelta();
    // Wheel turned this frame: y > 0 away from the player, in notches.
    static Vector2 mouseScrollDelta();

    // --- touch ---
    static int touchCount();
    // Out of range logs once and gives a Touch with fingerId -1.
    static Touch GetTouch(int index);
    // Valid until the next frame starts.
    static std::span<const Touch> touches();
    // Set by the window from the devices it finds; scripts and tests may set it.
    static bool touchSupported();
    static void SetTouchSupported(bool supported);
    // While on (the game turns it on with its on-screen controls), the left mouse button stands
    // in for one touch with fingerId 0: pressing it begins the touch at the mouse position,
    // moving moves it, releasing ends it. It does so only while no real finger is down; turning
    // it off cancels a touch it made. The mouse still reads as a mouse.
    static bool simulateTouchWithMouse();
    static void SetSimulateTouchWithMouse(bool on);

    // --- named axes and buttons (content/input.json) ---
    // Smoothed: a key axis moves toward its target at `sensitivity` per second and back to 0 at
    // `gravity` per second; with `snap` it jumps to 0 first when the opposite way is pressed.
    // Values nearer 0 than `dead` read 0. A mouse axis is this frame's movement times its
    // sensitivity. Several entries with one name: the one farthest from 0 wins.
    // A virtual axis of the same name overrides all of it while set to a non-zero value (see
    // VirtualInput). An unknown name logs once and reads 0.
    static float GetAxis(std::string_view name);
    // Without smoothing: -1, 0 or 1 for keys; mouse axes as GetAxis.
    static float GetAxisRaw(std::string_view name);
    // Held while a positive key of any entry of that name is held, or the virtual button of that
    // name; down and up are the edges of that combined state. Unknown names log once.
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    // True when the name is configured or a virtual axis or button of that name exists.
    static bool HasAxisOrButton(std::string_view name);

    // Releases every key and button without "up" events and sets every axis to 0.
    static void ResetInputAxes();

    // Replaces the axis and button settings. The context loads <contentRoot>/input.json on
    // first use of input. False, with the reason logged, when the file or text is unusable:
    // the settings are then left as they were.
    static bool LoadSettings(const std::string& path);
    static bool LoadSettingsFromText(std::string_view json, std::string_view sourceName);
};

// What devices call to report input. Everything takes effect at the start of the next frame.
class InputFeed {
public:
    static void KeyDown(KeyCode key);
    static void KeyUp(KeyCode key);
    static void MouseButtonDown(int button);
    static void MouseButtonUp(int button);
    // A motion with the new position, the movement, or both (a captured mouse reports movement
    // with an unchanged position). With only a position the movement is the difference; with
    // only a movement the position moves by it.
    static void MouseMotion(std::optional<Vector2> position, std::optional<Vector2> delta);
    static void MouseMoveTo(const Vector2& position) { MouseMotion(position, std::nullopt); }
    static void MouseMoveBy(const Vector2& delta) { MouseMotion(std::nullopt, delta); }
    // In notches, y > 0 away from the player. Also presses the WheelUp or WheelDown key.
    static void Scroll(const Vector2& delta);
    static void TouchBegan(int fingerId, const Vector2& position);
    static void TouchMoved(int fingerId, const Vector2& position);
    // Without a position the touch ends where it last was.
    static void TouchEnded(int fingerId, std::optional<Vector2> position = std::nullopt);
    static void TouchCanceled(int fingerId);
    static void Text(std::string_view utf8);
    // Every held key and mouse button is released (the window lost focus).
    static void ReleaseAll();
};

} // namespace engine
