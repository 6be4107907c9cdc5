/*
 * Turns raw input events into per-frame answers about keys, mouse, touches, text, named axes and
 * buttons. InputFeed and the virtual button setters only queue events; BeginFrame, hooked to the
 * frame start, clears the last frame's changes, applies the queue in order and then derives the
 * mouse touch, the axes and the buttons. An event that would hide an earlier change of the same
 * key, finger or virtual button is deferred to the next frame, so a press and release arriving
 * together are both seen. Virtual axes, new settings and resets skip the queue and act at once.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/log.h"
#include "engine/core/context.h"
#include "engine/input/input_local.h"
#include "engine/input/virtual_input.h"
#include "engine/math/mathf.h"

namespace engine {

namespace input_detail {

namespace {

// Quick taps closer than this in time and space count as one multi-tap.
constexpr double kMultiTapSeconds = 0.5;
constexpr float kMultiTapPixels = 40;
// The finger the mouse stands in for.
constexpr int kMouseFingerId = 0;

// Both kinds of ending count. Such a touch stays listed for the rest of its frame, and the next
// StartFrame removes it.
bool HasEnded(const Touch& touch) {
    return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
}

// ApplyScroll reports wheel turns as key presses; with these two bits left in, scrolling would
// count as "any key".
std::bitset<kKeyCodeCount> AnyKeyMask() {
    std::bitset<kKeyCodeCount> mask;
    mask.set();
    mask.reset(static_cast<int>(KeyCode::WheelUp));
    mask.reset(static_cast<int>(KeyCode::WheelDown));
    return mask;
}

} // namespace

InputState& State() {
    // Looked up on each call and not kept in a static, so the state follows the current context.
    return Context::Current().State<InputState>();
}

std::optional<std::string> ReadTextFile(const std::filesystem::path& path) {
    std::ifstream file(path);
    // Nothing means the file could not be opened. An empty file gives empty text and is left to
    // the parser to judge.
    if (!file) {
        return std::nullopt;
    }
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// `otherwise` says what happens when the text is unusable.
bool ApplySettingsText(InputState& state, std::string_view json, std::string_view sourceName,
                       std::string_view otherwise) {
    std::string error;
    auto parsed = ParseInputSettings(json, sourceName, error);
    if (!parsed) {
        LogError("Input settings " + error + "; " + std::string(otherwise));
        return false;
    }
    // These problems do not stop the load: they are logged, and the axes that were understood
    // replace the old ones. Only a failed parse, above, leaves the old settings standing.
    for (const std::string& problem : parsed->problems) {
        LogError("Input settings " + problem);
    }
    state.SetSettings(std::move(parsed->axes));
    return true;
}

InputState::InputState() {
    Context& context = Context::Current();
    context.AddHook(
        Phase::FrameStart, [this] { BeginFrame(); }, kInputHookOrder);
    constexpr std::string_view otherwise = "no named axes or buttons are set up";
    const std::filesystem::path path =
        std::filesystem::path(context.options().contentRoot) / "input.json";
    if (const auto text = ReadTextFile(path)) {
        // Passes *this, because State() would ask the context for the very object that is still
        // being constructed here.
        ApplySettingsText(*this, *text, path.string(), otherwise);
    } else {
        LogError("Input settings " + path.string() + " cannot be read; " + std::string(otherwise));
    }
}

void InputState::LogOnce(const std::string& key, const std::string& message) {
    // The key decides what counts as a repeat, not the message, so a bad name queried in every
    // frame logs a single line.
    if (logged_.insert(key).second) {
        LogError(message);
    }
}

std::optional<KeyCode> InputState::KeyByName(std::string_view name) {
    const auto key = KeyCodeFromName(name);
    if (!key) {
        LogOnce("key:" + std::string(name),
                "Input: \"" + std::string(name) + "\" names no key; it reads as not pressed");
    }
    return key;
}

bool InputState::anyKey() const {
    static const std::bitset<kKeyCodeCount> mask = AnyKeyMask();
    return (held_ & mask).any();
}

bool InputState::anyKeyDown() const {
    static const std::bitset<kKeyCodeCount> mask = AnyKeyMask();
    return (down_ & mask).any();
}

// ---------------------------------------------------------------------------------------------
// The frame start

void InputState::BeginFrame() {
    StartFrame();
    // Events held back from the last frame are older than the ones queued since.
    std::vector<InputEvent> events;
    // Swapped out before anything is applied, because Apply may defer events again. Down, up, down
    // of one key queued together therefore spread over three frames, one change in each.
    events.swap(deferred_);
    events.insert(events.end(), std::make_move_iterator(queue_.begin()),
                  std::make_move_iterator(queue_.end()));
    queue_.clear();
    for (const InputEvent& event : events) {
        Apply(event);
    }
    // This order matters from here on. The mouse touch needs the button and position the events
    // have just set, the visible list must include that touch, and UpdateButtons reads the
    // positiveHeld flags written by UpdateAxes.
    UpdateMouseTouch();
    RebuildVisibleTouches();
    UpdateAxes(Context::Current().time().unscaledDeltaTime);
    UpdateButtons();
}

void InputState::StartFrame() {
    now_ = Context::Current().time().realtime;
    // Only the per-frame changes are cleared. held_ carries over, since a key stays down until an
    // event releases it.
    down_.reset();
    up_.reset();
    changed_.reset();
    inputString_.clear();
    mouseDelta_ = Vector2::zero();
    scrollDelta_ = Vector2::zero();
    for (auto& [name, button] : virtualButtons_) {
        button.down = button.up = button.changed = false;
    }
    // Must come before the loop below, which would turn an ended touch back into a stationary one.
    std::erase_if(touches_, [](const TrackedTouch& t) { return HasEnded(t.touch); });
    for (TrackedTouch& t : touches_) {
        // The phase for a finger that sends nothing in this frame; ApplyTouch and UpdateMouseTouch
        // change it when there is news.
        t.touch.phase = TouchPhase::Stationary;
        t.touch.deltaPosition = Vector2::zero();
        t.changed = false;
    }
    // The waiting events are about to be replayed. A finger left in this set would have them
    // deferred again, frame after frame.
    deferredFingers_.clear();
}

void InputState::Apply(const InputEvent& event) {
    using Kind = InputEvent::Kind;
    switch (event.kind) {
    case Kind::KeyDown:
        ApplyKey(event, true);
        break;
    case Kind::KeyUp:
        ApplyKey(event, false);
        break;
    case Kind::MouseMotion:
        ApplyMouseMotion(event);
        break;
    case Kind::Scroll:
        ApplyScroll(event);
        break;
    case Kind::TouchBegan:
    case Kind::TouchMoved:
    case Kind::TouchEnded:
    case Kind::TouchCanceled:
        ApplyTouch(event);
        break;
    case Kind::VirtualButtonDown:
        ApplyVirtualButton(event, true);
        break;
    case Kind::VirtualButtonUp:
        ApplyVirtualButton(event, false);
        break;
    case Kind::Text:
        inputString_ += event.text;
        break;
    case Kind::ReleaseAll:
        ReleaseAll();
        break;
    }
}

void InputState::ApplyKey(const InputEvent& event, bool down) {
    const int i = Index(event.key);
    // A key without a slot is dropped, which keeps the bitset accesses below in range.
    if (i < 0) {
        return;
    }
    // Must be tested before the repeat check. For down, up, down within one frame the up is
    // deferred; the second down would then look like a repeat of the held key and be lost, leaving
    // the key released.
    if (changed_[i]) {
        Defer(event);
        return;
    }
    if (held_[i] == down) {
        return; // a repeat, or a release of a key that was never seen going down
    }
    held_[i] = down;
    changed_[i] = true;
    (down ? down_ : up_)[i] = true;
    // Puts backspace and line breaks into the typed text, so a text field can work from
    // inputString alone. Repeats have returned above, so each press adds one character.
    if (down && event.key == KeyCode::Backspace) {
        inputString_ += '\b';
    } else if (down && (event.key == KeyCode::Return || event.key == KeyCode::KeypadEnter)) {
        inputString_ += '\n';
    }
}

void InputState::ApplyMouseMotion(const InputEvent& event) {
    if (event.position) {
        // A delta sent with the position wins over the difference between positions. Without one,
        // going from (100, 50) to (110, 50) counts as (10, 0). Several motions in one frame add
        // up.
        const Vector2 moved = event.delta ? *event.delta : *event.position - mousePosition_;
        mousePosition_ = *event.position;
        mouseDelta_ += moved;
    } else if (event.delta) {
        // With only a relative movement, the position is carried along by the same amount.
        mousePosition_ += *event.delta;
        mouseDelta_ += *event.delta;
    }
}

void InputState::ApplyScroll(const InputEvent& event) {
    if (!event.delta) {
        return;
    }
    scrollDelta_ += *event.delta;
    // A purely sideways scroll adds to scrollDelta_ but presses no wheel key.
    if (event.delta->y == 0) {
        return;
    }
    // The wheel key is held for one frame per turn; turns that come while it is still held or
    // changing merge into that one press, so a spinning wheel does not build a backlog.
    const KeyCode wheel = event.delta->y > 0 ? KeyCode::WheelUp : KeyCode::WheelDown;
    const int i = static_cast<int>(wheel);
    if (held_[i] || changed_[i]) {
        return;
    }
    InputEvent press;
    press.kind = InputEvent::Kind::KeyDown;
    press.key = wheel;
    ApplyKey(press, true);
    press.kind = InputEvent::Kind::KeyUp;
    ApplyKey(press, false); // deferred to the next frame
}

TrackedTouch* InputState::FindTouch(int fingerId) {
    for (TrackedTouch& t : touches_) {
        // The simulated mouse touch uses finger id 0, which a real finger may have as well, so it
        // is skipped here; otherwise events of that finger would move it.
        if (t.touch.fingerId == fingerId && !t.fromMouse) {
            return &t;
        }
    }
    return nullptr;
}

// Continues the count of the last tap when the new touch is both soon and close enough, else
// starts at 1. After a single tap that ended at 10.0 s, a touch at 10.3 s and 25 pixels away
// counts 2; at 10.6 s it counts 1. A negative lastTapEnd_ means there was no tap to continue.
int InputState::TapCount(const Vector2& position) const {
    const bool quick = lastTapEnd_ >= 0 && now_ - lastTapEnd_ <= kMultiTapSeconds;
    const bool near = (position - lastTapPosition_).magnitude() <= kMultiTapPixels;
    return quick && near ? lastTapCount_ + 1 : 1;
}

void InputState::ApplyTouch(const InputEvent& event) {
    using Kind = InputEvent::Kind;
    // Once one event of a finger waits, its later ones must wait too, or they would be applied out
    // of order.
    if (deferredFingers_.contains(event.fingerId)) {
        Defer(event);
        return;
    }
    TrackedTouch* t = FindTouch(event.fingerId);
    // A touch shows each of its phases for at least one frame: what comes after its end, or
    // an end right after its beginning, waits for the next frame.
    const bool ended = t && HasEnded(t->touch);
    const bool ending = event.kind == Kind::TouchEnded || event.kind == Kind::TouchCanceled;
    if (ended || (t && ending && t->touch.phase == TouchPhase::Began)) {
        deferredFingers_.insert(event.fingerId);
        Defer(event);
        return;
    }
    if (!t) {
        // Only a beginning can create a touch; a stray move or end has nothing to act on.
        if (event.kind != Kind::TouchBegan) {
            LogOnce("touch:" + std::to_string(event.fingerId), "Input: a touch event for finger " +
                                                                   std::to_string(event.fingerId) +
                                                                   " that is not down is ignored");
            return;
        }
        TrackedTouch began;
        began.touch.fingerId = event.fingerId;
        began.touch.phase = TouchPhase::Began;
        began.touch.position = event.position.value_or(Vector2::zero());
        began.touch.tapCount = TapCount(began.touch.position);
        began.lastChange = now_;
        began.changed = true;
        touches_.push_back(began);
        return;
    }
    // Measured on the first change in a frame only. now_ is fixed within the frame, so after a
    // step from 2.00 s to 2.05 s a second event would overwrite 0.05 with 0.
    if (!t->changed) {
        t->touch.deltaTime = static_cast<float>(now_ - t->lastChange);
        t->lastChange = now_;
        t->changed = true;
    }
    // Runs before the position is overwritten, since it needs the old one. Moves within a frame
    // add up: x from 100 to 104 to 110 gives 10. A touch in its first frame takes the new position
    // but reports no movement.
    if (event.position && t->touch.phase != TouchPhase::Began) {
        t->touch.deltaPosition += *event.position - t->touch.position;
    }
    if (event.position) {
        t->touch.position = *event.position;
    }
    if (ending) {
        t->touch.phase = event.kind == Kind::TouchEnded ? TouchPhase::Ended : TouchPhase::Canceled;
        // A cancelled touch is no tap and leaves the multi-tap memory alone.
        if (event.kind == Kind::TouchEnded) {
            lastTapEnd_ = now_;
            lastTapPosition_ = t->touch.position;
            lastTapCount_ = t->touch.tapCount;
        }
    } else if (t->touch.phase == TouchPhase::Stationary) {
        // Only a stationary touch becomes Moved; one that began in this frame keeps showing Began.
        t->touch.phase = TouchPhase::Moved;
    }
}

void InputState::ApplyVirtualButton(const InputEvent& event, bool down) {
    VirtualButton& button = virtualButtons_[event.text];
    // The same rule as for keys: one change per frame, and this test comes before the repeat check
    // so that a quick second press is not lost.
    if (button.changed) {
        Defer(event);
        return;
    }
    if (button.held == down) {
        return;
    }
    button.held = down;
    button.changed = true;
    (down ? button.down : button.up) = true;
}

// Goes through ApplyKey, so each release is reported as a key-up. A key that already changed in
// this frame has its release deferred. Touches and virtual buttons are not affected.
void InputState::ReleaseAll() {
    for (int i = 0; i < kKeyCodeCount; ++i) {
        if (held_[i]) {
            InputEvent release;
            release.kind = InputEvent::Kind::KeyUp;
            release.key = static_cast<KeyCode>(i);
            ApplyKey(release, false);
        }
    }
}

void InputState::UpdateMouseTouch() {
    auto mouse = std::find_if(touches_.begin(), touches_.end(),
                              [](const TrackedTouch& t) { return t.fromMouse; });
    TrackedTouch* touch = mouse == touches_.end() ? nullptr : &*mouse;
    if (touch && HasEnded(touch->touch)) {
        return;
    }
    if (!simulateTouchWithMouse) {
        if (touch) {
            // Switching the simulation off during a press cancels the touch and does not end it,
            // so no tap is recorded.
            touch->touch.phase = TouchPhase::Canceled;
        }
        return;
    }
    const int left = static_cast<int>(KeyCode::Mouse0);
    if (!touch) {
        const bool fingerDown =
            std::any_of(touches_.begin(), touches_.end(),
                        [](const TrackedTouch& t) { return !HasEnded(t.touch); });
        // Starts only in the frame of the press and only when no finger is down. A press made
        // while a finger was down does not become a touch later, when the finger lifts.
        if (down_[left] && !fingerDown) {
            TrackedTouch began;
            began.fromMouse = true;
            began.touch.fingerId = kMouseFingerId;
            began.touch.phase = TouchPhase::Began;
            began.touch.position = mousePosition_;
            began.touch.tapCount = TapCount(mousePosition_);
            began.lastChange = now_;
            touches_.push_back(began);
        }
        return;
    }
    const Vector2 moved = mousePosition_ - touch->touch.position;
    // The release cannot fall in the frame the touch began: ApplyKey defers a key-up that follows
    // its key-down in the same frame.
    const bool released = !held_[left];
    // Without movement or release the touch keeps the Stationary phase StartFrame gave it. A
    // release that comes with movement still reports that last movement.
    if (moved.sqrMagnitude() > 0 || released) {
        touch->touch.deltaTime = static_cast<float>(now_ - touch->lastChange);
        touch->lastChange = now_;
        touch->touch.deltaPosition = moved;
        touch->touch.position = mousePosition_;
        touch->touch.phase = released ? TouchPhase::Ended : TouchPhase::Moved;
    }
    if (released) {
        lastTapEnd_ = now_;
        lastTapPosition_ = touch->touch.position;
        lastTapCount_ = touch->touch.tapCount;
    }
}

void InputState::RebuildVisibleTouches() {
    // Callers get plain copies without the tracking fields, in the order the touches began.
    visibleTouches_.clear();
    for (const TrackedTouch& t : touches_) {
        visibleTouches_.push_back(t.touch);
    }
}

// ---------------------------------------------------------------------------------------------
// Named axes and buttons

void InputState::SetSettings(std::vector<InputAxisSettings> axes) {
    // Both are cleared together, because the entries in named_ are indices into axes_. Axis values
    // and button states start afresh.
    axes_.clear();
    named_.clear();
    for (InputAxisSettings& settings : axes) {
        const int index = static_cast<int>(axes_.size());
        // The name is read before the next line moves the settings away. Axes may share a name:
        // two called "Horizontal" at positions 0 and 1 give one NamedInput with the entries 0 and
        // 1.
        named_[settings.name].entries.push_back(index);
        axes_.push_back(AxisEntry{std::move(settings)});
    }
}

void InputState::UpdateAxes(float dt) {
    for (AxisEntry& entry : axes_) {
        const InputAxisSettings& s = entry.settings;
        const float sign = s.invert ? -1.0f : 1.0f;
        switch (s.type) {
        case InputAxisType::KeyOrMouseButton: {
            const bool positive = key(s.positive) || key(s.altPositive);
            const bool negative = key(s.negative) || key(s.altNegative);
            // Both directions pressed cancel out to 0, so the value then falls back as if nothing
            // were held.
            const float target = sign * ((positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f));
            if (target != 0) {
                // With snap, a reversal starts from 0. At value 0.6, target -1, sensitivity 3 and
                // dt 0.1 the result is -0.3; without snap it would be 0.3.
                if (s.snap && entry.value * target < 0) {
                    entry.value = 0;
                }
                entry.value = Mathf::MoveTowards(entry.value, target, s.sensitivity * dt);
            } else {
                entry.value = Mathf::MoveTowards(entry.value, 0, s.gravity * dt);
            }
            entry.raw = target;
            // Buttons follow the positive keys alone, whatever invert and the negative keys say.
            entry.positiveHeld = positive;
            break;
        }
        case InputAxisType::MouseMovement: {
            const float movement = s.mouseAxis == MouseAxis::X   ? mouseDelta_.x
                                   : s.mouseAxis == MouseAxis::Y ? mouseDelta_.y
                                                                 : scrollDelta_.y;
            // Not scaled by dt, as the movement already is the amount for this frame: 4 units at
            // sensitivity 0.1 give 0.4. Nothing is smoothed, so raw and value are equal.
            entry.value = entry.raw = sign * movement * s.sensitivity;
            entry.positiveHeld = false;
            break;
        }
        case InputAxisType::Virtual:
            // Such an entry only makes the name known; its value comes from virtualAxes_, which
            // Axis() asks first.
            entry.value = entry.raw = 0;
            entry.positiveHeld = false;
            break;
        }
    }
}

void InputState::UpdateButtons() {
    for (auto& [name, named] : named_) {
        bool held = false;
        for (int index : named.entries) {
            held = held || axes_[index].positiveHeld;
        }
        if (const VirtualButton* button = FindVirtualButton(name)) {
            held = held || button->held;
        }
        // Compared with the previous held state, so named.held must be updated last. When one key
        // of a button takes over from another within a frame, held stays true and neither down nor
        // up is reported.
        named.down = held && !named.held;
        named.up = !held && named.held;
        named.held = held;
    }
}

const NamedInput* InputState::FindNamed(std::string_view name) const {
    auto it = named_.find(name);
    return it == named_.end() ? nullptr : &it->second;
}

bool InputState::Known(std::string_view name) const {
    return FindNamed(name) || VirtualAxis(name) || FindVirtualButton(name);
}

float InputState::Axis(std::string_view name, bool raw) {
    const float* virtualValue = VirtualAxis(name);
    // A virtual axis at 0 steps aside, so the keyboard or mouse axis of the same name still works.
    if (virtualValue && *virtualValue != 0) {
        return *virtualValue;
    }
    const NamedInput* named = FindNamed(name);
    if (!named) {
        LogUnknownName(name);
        return 0;
    }
    float best = 0;
    for (int index : named->entries) {
        const AxisEntry& entry = axes_[index];
        float value = raw ? entry.raw : entry.value;
        // The dead zone applies to the smoothed value only. With dead at 0.1, a value of 0.05
        // reads as 0.
        if (!raw && Mathf::Abs(value) < entry.settings.dead) {
            value = 0;
        }
        // The entry furthest from zero wins, with its sign: 0.4 and -0.7 give -0.7. On a tie the
        // earlier entry stays.
        if (Mathf::Abs(value) > Mathf::Abs(best)) {
            best = value;
        }
    }
    return best;
}

namespace {
// The selector passed down by the Input and VirtualInput queries: 0 is held, 1 went down in this
// frame, 2 went up.
bool Pick(int which, bool held, bool down, bool up) {
    return which == 0 ? held : which == 1 ? down : up;
}
} // namespace

void InputState::LogUnknownName(std::string_view name) {
    // A name may exist as another kind than the one asked for, or as a virtual axis at 0. That
    // reads as 0 or false without a log line.
    if (!Known(name)) {
        LogOnce("name:" + std::string(name),
                "Input: no axis or button is named \"" + std::string(name) + "\"; it reads 0");
    }
}

bool InputState::Button(std::string_view name, int which) {
    // UpdateButtons has already merged the virtual button of the same name into this state, so the
    // fallback is needed only for names without settings.
    if (const NamedInput* named = FindNamed(name)) {
        return Pick(which, named->held, named->down, named->up);
    }
    return VirtualButtonOnly(name, which);
}

bool InputState::VirtualButtonOnly(std::string_view name, int which) {
    if (const VirtualButton* button = FindVirtualButton(name)) {
        return Pick(which, button->held, button->down, button->up);
    }
    LogUnknownName(name);
    return false;
}

// Ignores the axes from the settings: a name that exists only there reads as 0.
float InputState::VirtualAxisOnly(std::string_view name) {
    if (const float* value = VirtualAxis(name)) {
        return *value;
    }
    LogUnknownName(name);
    return 0;
}

void InputState::SetVirtualAxis(std::string_view name, float value) {
    auto it = virtualAxes_.find(name);
    if (it == virtualAxes_.end()) {
        // The string is built only for a new name; updating an existing axis allocates nothing.
        virtualAxes_.emplace(std::string(name), value);
    } else {
        it->second = value;
    }
}

void InputState::ClearVirtualAxis(std::string_view name) {
    auto it = virtualAxes_.find(name);
    if (it != virtualAxes_.end()) {
        virtualAxes_.erase(it);
    }
}

const float* InputState::VirtualAxis(std::string_view name) const {
    auto it = virtualAxes_.find(name);
    return it == virtualAxes_.end() ? nullptr : &it->second;
}

const VirtualButton* InputState::FindVirtualButton(std::string_view name) const {
    auto it = virtualButtons_.find(name);
    return it == virtualButtons_.end() ? nullptr : &it->second;
}

void InputState::RegisterVirtualButton(std::string_view name) {
    // An existing button is left alone, so registering it again does not lose its held state.
    if (!FindVirtualButton(name)) {
        virtualButtons_.emplace(std::string(name), VirtualButton{});
    }
}

void InputState::ClearVirtual() {
    virtualAxes_.clear();
    for (auto& [name, button] : virtualButtons_) {
        // Buttons go back to released but keep their names registered, while the axes above are
        // forgotten. A named button that was held only this way reports its release at the next
        // UpdateButtons.
        button = VirtualButton{};
    }
}

void InputState::ResetAxes() {
    // Clears without reporting any key-up. A key still held reads as released until its next
    // key-down event, and its later key-up is ignored. Touches, virtual axis values and events
    // still waiting are kept.
    held_.reset();
    down_.reset();
    up_.reset();
    mouseDelta_ = Vector2::zero();
    scrollDelta_ = Vector2::zero();
    for (AxisEntry& entry : axes_) {
        entry.value = entry.raw = 0;
        entry.positiveHeld = false;
    }
    for (auto& [name, named] : named_) {
        named.held = named.down = named.up = false;
    }
    for (auto& [name, button] : virtualButtons_) {
        button.held = button.down = button.up = false;
    }
}

} // namespace input_detail

using input_detail::InputEvent;
using input_detail::State;

namespace {

void QueueKey(KeyCode key, bool down) {
    InputEvent event;
    event.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
    event.key = key;
    State().Queue(std::move(event));
}

// Shared by the queries and the feed. The None it returns for a bad number is passed on as an
// ordinary key code.
KeyCode MouseKeyOrLog(int button) {
    const KeyCode key = MouseButtonKey(button);
    if (key == KeyCode::None) {
        State().LogOnce("mouse:" + std::to_string(button),
                        "Input: there is no mouse button " + std::to_string(button) +
                            " (0 to 6); it reads as not pressed");
    }
    return key;
}

void QueueTouch(InputEvent::Kind kind, int fingerId, std::optional<Vector2> position) {
    InputEvent event;
    event.kind = kind;
    event.fingerId = fingerId;
    event.position = position;
    State().Queue(std::move(event));
}

std::optional<KeyCode> Named(std::string_view name) {
    return State().KeyByName(name);
}

} // namespace

// --- Input ---

bool Input::GetKey(KeyCode key) {
    return State().key(key);
}
bool Input::GetKeyDown(KeyCode key) {
    return State().keyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    return State().keyUp(key);
}
bool Input::GetKey(std::string_view name) {
    const auto key = Named(name);
    return key && GetKey(*key);
}
bool Input::GetKeyDown(std::string_view name) {
    const auto key = Named(name);
    return key && GetKeyDown(*key);
}
bool Input::GetKeyUp(std::string_view name) {
    const auto key = Named(name);
    return key && GetKeyUp(*key);
}
bool Input::anyKey() {
    return State().anyKey();
}
bool Input::anyKeyDown() {
    return State().anyKeyDown();
}
const std::string& Input::inputString() {
    return State().inputString();
}

bool Input::GetMouseButton(int button) {
    return GetKey(MouseKeyOrLog(button));
}
bool Input::GetMouseButtonDown(int button) {
    return GetKeyDown(MouseKeyOrLog(button));
}
bool Input::GetMouseButtonUp(int button) {
    return GetKeyUp(MouseKeyOrLog(button));
}
Vector3 Input::mousePosition() {
    return Vector3(State().mousePosition());
}
Vector2 Input::mousePositionDelta() {
    return State().mouseDelta();
}
Vector2 Input::mouseScrollDelta() {
    return State().scrollDelta();
}

int Input::touchCount() {
    return static_cast<int>(State().touches().size());
}
Touch Input::GetTouch(int index) {
    const std::vector<Touch>& touches = State().touches();
    // Valid indices run from 0 to touchCount() - 1 and hold for the current frame; the list is
    // rebuilt at the next frame start.
    if (index < 0 || index >= static_cast<int>(touches.size())) {
        State().LogOnce("touch-index", "Input: GetTouch(" + std::to_string(index) + ") with " +
                                           std::to_string(touches.size()) +
                                           " touches down gives an empty touch");
        return Touch{};
    }
    return touches[index];
}
std::span<const Touch> Input::touches() {
    return State().touches();
}
bool Input::touchSupported() {
    return State().touchSupported;
}
void Input::SetTouchSupported(bool supported) {
    State().touchSupported = supported;
}
bool Input::simulateTouchWithMouse() {
    return State().simulateTouchWithMouse;
}
void Input::SetSimulateTouchWithMouse(bool on) {
    State().simulateTouchWithMouse = on;
}

float Input::GetAxis(std::string_view name) {
    return State().Axis(name, false);
}
float Input::GetAxisRaw(std::string_view name) {
    return State().Axis(name, true);
}
bool Input::GetButton(std::string_view name) {
    return State().Button(name, 0);
}
bool Input::GetButtonDown(std::string_view name) {
    return State().Button(name, 1);
}
bool Input::GetButtonUp(std::string_view name) {
    return State().Button(name, 2);
}
bool Input::HasAxisOrButton(std::string_view name) {
    return State().Known(name);
}
void Input::ResetInputAxes() {
    State().ResetAxes();
}

bool Input::LoadSettingsFromText(std::string_view json, std::string_view sourceName) {
    return input_detail::ApplySettingsText(State(), json, sourceName,
                                           "the settings in use are kept");
}

bool Input::LoadSettings(const std::string& path) {
    const auto text = input_detail::ReadTextFile(path);
    if (!text) {
        LogError("Input settings " + path + " cannot be read; the settings in use are kept");
        return false;
    }
    return LoadSettingsFromText(*text, path);
}

// --- InputFeed ---

void InputFeed::KeyDown(KeyCode key) {
    QueueKey(key, true);
}
void InputFeed::KeyUp(KeyCode key) {
    QueueKey(key, false);
}
void InputFeed::MouseButtonDown(int button) {
    QueueKey(MouseKeyOrLog(button), true);
}
void InputFeed::MouseButtonUp(int button) {
    QueueKey(MouseKeyOrLog(button), false);
}
void InputFeed::MouseMotion(std::optional<Vector2> position, std::optional<Vector2> delta) {
    InputEvent event;
    event.kind = InputEvent::Kind::MouseMotion;
    event.position = position;
    event.delta = delta;
    State().Queue(std::move(event));
}
void InputFeed::Scroll(const Vector2& delta) {
    InputEvent event;
    event.kind = InputEvent::Kind::Scroll;
    event.delta = delta;
    State().Queue(std::move(event));
}
void InputFeed::TouchBegan(int fingerId, const Vector2& position) {
    QueueTouch(InputEvent::Kind::TouchBegan, fingerId, position);
}
void InputFeed::TouchMoved(int fingerId, const Vector2& position) {
    QueueTouch(InputEvent::Kind::TouchMoved, fingerId, position);
}
void InputFeed::TouchEnded(int fingerId, std::optional<Vector2> position) {
    // Without a position the touch ends where it was last seen.
    QueueTouch(InputEvent::Kind::TouchEnded, fingerId, position);
}
void InputFeed::TouchCanceled(int fingerId) {
    QueueTouch(InputEvent::Kind::TouchCanceled, fingerId, std::nullopt);
}
void InputFeed::Text(std::string_view utf8) {
    InputEvent event;
    event.kind = InputEvent::Kind::Text;
    event.text = std::string(utf8);
    State().Queue(std::move(event));
}
void InputFeed::ReleaseAll() {
    InputEvent event;
    event.kind = InputEvent::Kind::ReleaseAll;
    State().Queue(std::move(event));
}

// --- VirtualInput ---

void VirtualInput::SetAxis(std::string_view name, float value) {
    // Not queued, so the value can be read back in the same frame. It stays until it is set again
    // or cleared.
    State().SetVirtualAxis(name, value);
}
void VirtualInput::ClearAxis(std::string_view name) {
    State().ClearVirtualAxis(name);
}
bool VirtualInput::AxisExists(std::string_view name) {
    // An axis exists once it has been set, even to 0.
    return State().VirtualAxis(name) != nullptr;
}
float VirtualInput::GetAxis(std::string_view name) {
    return State().VirtualAxisOnly(name);
}

namespace {
void QueueVirtualButton(std::string_view name, bool down) {
    InputEvent event;
    event.kind = down ? InputEvent::Kind::VirtualButtonDown : InputEvent::Kind::VirtualButtonUp;
    event.text = std::string(name);
    State().Queue(std::move(event));
}
} // namespace

void VirtualInput::SetButtonDown(std::string_view name) {
    // Registered at once, so the name is known in this frame; the press itself shows from the next
    // frame start.
    State().RegisterVirtualButton(name);
    QueueVirtualButton(name, true);
}
void VirtualInput::SetButtonUp(std::string_view name) {
    State().RegisterVirtualButton(name);
    QueueVirtualButton(name, false);
}
bool VirtualInput::ButtonExists(std::string_view name) {
    return State().FindVirtualButton(name) != nullptr;
}
bool VirtualInput::GetButton(std::string_view name) {
    return State().VirtualButtonOnly(name, 0);
}
bool VirtualInput::GetButtonDown(std::string_view name) {
    return State().VirtualButtonOnly(name, 1);
}
bool VirtualInput::GetButtonUp(std::string_view name) {
    return State().VirtualButtonOnly(name, 2);
}
void VirtualInput::Clear() {
    State().ClearVirtual();
}

} // namespace engine
