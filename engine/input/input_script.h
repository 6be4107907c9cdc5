#pragma once
// Scripted input for headless runs: a JSON file of events by frame or by time that presses,
// holds and releases anything a player can (keys, mouse, wheel, touches, virtual axes and
// buttons). docs/input-script.md describes the file.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/key_code.h"
#include "engine/math/vector2.h"

namespace engine {

struct InputScriptEvent {
    enum class Type {
        KeyDown,
        KeyUp,
        KeyPress,
        MouseDown,
        MouseUp,
        MousePress,
        MouseMove,
        Scroll,
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCanceled,
        Axis,
        AxisClear,
        ButtonDown,
        ButtonUp,
        ButtonPress,
        Text
    };
    Type type = Type::KeyDown;
    // Exactly one of the two: Time.frameCount (the first frame is 1), or real seconds since
    // start (the first frame whose realtimeSinceStartup reaches it).
    std::optional<int> frame;
    std::optional<double> time;
    KeyCode key = KeyCode::None;
    int button = 0;
    std::optional<Vector2> position;
    std::optional<Vector2> delta;
    int fingerId = 0;
    std::string name;   // axis or virtual button
    float value = 0;    // axis value
    int holdFrames = 1; // presses: frames the key or button stays held
    std::string text;
    int line = 0; // index in the file's event list, for messages
};

class InputScript {
public:
    // Nothing, with every problem found (one per line, naming the event), when the file
    // cannot be read or any event is malformed: a run must not go on with half a script.
    static std::optional<InputScript> Load(const std::string& path, std::string& error);
    static std::optional<InputScript> Parse(std::string_view json, std::string_view sourceName,
                                            std::string& error);

    const std::vector<InputScriptEvent>& events() const { return events_; }
    // Optional settings applied when the script starts playing.
    std::optional<bool> touchSupported;
    std::optional<bool> simulateTouchWithMouse;
    std::string sourceName;

private:
    std::vector<InputScriptEvent> events_;
};

// Plays a script into the current context's input: at each frame start (before input applies
// its events) every event that has come due is fed, in file order.
class InputScriptPlayer {
public:
    // Replaces a script already playing. Events whose frame or time has passed are fed in the
    // next frame.
    static void Play(const InputScript& script);
    static void Stop();
    // True while events (or the releases of presses) are still to come.
    static bool playing();
};

} // namespace engine
