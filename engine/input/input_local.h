#pragma once
// The input state of one engine context. Internal to engine/input and its tests.

#include <bitset>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/input_settings.h"

namespace engine::input_detail {

// Lets maps keyed by std::string be searched with a string_view.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        return std::hash<std::string_view>{}(text);
    }
};
template <class T>
using NameMap = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;

struct InputEvent {
    enum class Kind {
        KeyDown,
        KeyUp,
        MouseMotion,
        Scroll,
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCanceled,
        VirtualButtonDown,
        VirtualButtonUp,
        Text,
        ReleaseAll
    };
    Kind kind = Kind::KeyDown;
    KeyCode key = KeyCode::None;
    std::optional<Vector2> position;
    std::optional<Vector2> delta;
    int fingerId = -1;
    std::string text; // the virtual button's name, or typed text
};

// A configured entry with what it reads this frame.
struct AxisEntry {
    InputAxisSettings settings;
    float value = 0; // smoothed
    float raw = 0;
    bool positiveHeld = false;
};

// Every entry of one name, and the button edges of the whole name.
struct NamedInput {
    std::vector<int> entries; // indices into InputState::axes_
    bool held = false;
    bool down = false;
    bool up = false;
};

struct VirtualButton {
    bool held = false;
    bool down = false;
    bool up = false;
    bool changed = false; // changed this frame: later events wait for the next one
};

struct TrackedTouch {
    Touch touch;
    double lastChange = 0; // real time of the last recorded change
    bool changed = false;  // its phase changed this frame: later events wait
    bool fromMouse = false;
};

class InputState {
public:
    InputState();
    InputState(const InputState&) = delete;
    InputState& operator=(const InputState&) = delete;

    void Queue(InputEvent event) { queue_.push_back(std::move(event)); }
    // The frame-start hook: applies queued events and updates the named axes.
    void BeginFrame();

    bool key(KeyCode key) const { return Index(key) >= 0 && held_[Index(key)]; }
    bool keyDown(KeyCode key) const { return Index(key) >= 0 && down_[Index(key)]; }
    bool keyUp(KeyCode key) const { return Index(key) >= 0 && up_[Index(key)]; }
    // Logs once per unknown name.
    std::optional<KeyCode> KeyByName(std::string_view name);
    bool anyKey() const;
    bool anyKeyDown() const;
    const std::string& inputString() const { return inputString_; }

    const Vector2& mousePosition() const { return mousePosition_; }
    const Vector2& mouseDelta() const { return mouseDelta_; }
    const Vector2& scrollDelta() const { return scrollDelta_; }

    const std::vector<Touch>& touches() const { return visibleTouches_; }
    bool touchSupported = false;
    bool simulateTouchWithMouse = false;

    float Axis(std::string_view name, bool raw);
    // Which edge: 0 held, 1 down, 2 up.
    bool Button(std::string_view name, int which);
    // The virtual registry alone.
    float VirtualAxisOnly(std::string_view name);
    bool VirtualButtonOnly(std::string_view name, int which);
    bool Known(std::string_view name) const;

    void SetVirtualAxis(std::string_view name, float value);
    void ClearVirtualAxis(std::string_view name);
    const float* VirtualAxis(std::string_view name) const;
    const VirtualButton* FindVirtualButton(std::string_view name) const;
    // Makes the button known at once, so its name reads without an error before its first event.
    void RegisterVirtualButton(std::string_view name);
    void ClearVirtual();

    void ResetAxes();
    void SetSettings(std::vector<InputAxisSettings> axes);
    const std::vector<AxisEntry>& axes() const { return axes_; }

    // Logs the message the first time `key` is seen (per kind of problem and name).
    void LogOnce(const std::string& key, const std::string& message);
    void LogUnknownName(std::string_view name);

private:
    static int Index(KeyCode key) {
        const int code = static_cast<int>(key);
        return code > 0 && code < kKeyCodeCount ? code : -1;
    }
    void StartFrame();
    void Apply(const InputEvent& event);
    void ApplyKey(const InputEvent& event, bool down);
    void ApplyMouseMotion(const InputEvent& event);
    void ApplyScroll(const InputEvent& event);
    void ApplyTouch(const InputEvent& event);
    void ApplyVirtualButton(const InputEvent& event, bool down);
    void ReleaseAll();
    void UpdateMouseTouch();
    void UpdateAxes(float dt);
    void UpdateButtons();
    void RebuildVisibleTouches();
    TrackedTouch* FindTouch(int fingerId);
    int TapCount(const Vector2& position) const;
    void Defer(const InputEvent& event) { deferred_.push_back(event); }
    const NamedInput* FindNamed(std::string_view name) const;

    std::bitset<kKeyCodeCount> held_;
    std::bitset<kKeyCodeCount> down_;
    std::bitset<kKeyCodeCount> up_;
    std::bitset<kKeyCodeCount> changed_;
    std::string inputString_;

    Vector2 mousePosition_;
    Vector2 mouseDelta_;
    Vector2 scrollDelta_;

    std::vector<TrackedTouch> touches_;
    std::vector<Touch> visibleTouches_;
    std::unordered_set<int> deferredFingers_;
    double lastTapEnd_ = -1;
    Vector2 lastTapPosition_;
    int lastTapCount_ = 0;

    std::vector<AxisEntry> axes_;
    NameMap<NamedInput> named_;
    NameMap<float> virtualAxes_;
    NameMap<VirtualButton> virtualButtons_;

    std::vector<InputEvent> queue_;
    std::vector<InputEvent> deferred_;
    std::unordered_set<std::string> logged_;
    double now_ = 0;
};

// The current context's input state, made (with its frame hook) on first use.
InputState& State();

std::optional<std::string> ReadTextFile(const std::filesystem::path& path);
// Replaces the state's settings with the parsed text, logging each problem. `otherwise` ends
// the log line when the text is unusable (and the settings stay).
bool ApplySettingsText(InputState& state, std::string_view json, std::string_view sourceName,
                       std::string_view otherwise);

} // namespace engine::input_detail
