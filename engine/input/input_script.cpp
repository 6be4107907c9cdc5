/*
 * Turns a JSON list of timed input events into an InputScript and plays it into the current
 * context's input. Parsing sends each list entry through one reader that appends to a shared
 * problem list, and a single problem anywhere makes the whole parse return nothing. Playing copies
 * the events into a PlayerState kept by the context, and a frame-start hook feeds those that are
 * due to InputFeed or VirtualInput. A press feeds its down half at once and queues its release as
 * a new event for a later frame. The queue therefore holds both script events and releases, and
 * playback ends when it is empty.
 */
#include "engine/input/input_script.h"

#include <fstream>
#include <sstream>

#include "engine/base/log.h"
#include "engine/core/context.h"
#include "engine/core/json.h"
#include "engine/input/input.h"
#include "engine/input/input_local.h"
#include "engine/input/virtual_input.h"

namespace engine {

namespace {

using Json = nlohmann::json;
using Type = InputScriptEvent::Type;

struct TypeName {
    std::string_view name;
    Type type;
};

constexpr TypeName kTypes[] = {
    {"keyDown", Type::KeyDown},
    {"keyUp", Type::KeyUp},
    {"keyPress", Type::KeyPress},
    {"mouseDown", Type::MouseDown},
    {"mouseUp", Type::MouseUp},
    {"mousePress", Type::MousePress},
    {"mouseMove", Type::MouseMove},
    {"scroll", Type::Scroll},
    {"touchBegan", Type::TouchBegan},
    {"touchMoved", Type::TouchMoved},
    {"touchEnded", Type::TouchEnded},
    {"touchCanceled", Type::TouchCanceled},
    {"axis", Type::Axis},
    {"axisClear", Type::AxisClear},
    {"buttonDown", Type::ButtonDown},
    {"buttonUp", Type::ButtonUp},
    {"buttonPress", Type::ButtonPress},
    {"text", Type::Text},
};

// Collects what is wrong with one event.
class EventReader {
public:
    // Keeps references to the JSON and the problem list, so both must outlive the reader. The
    // prefix is put before each message, which is why the texts passed to Problem read as the rest
    // of a sentence.
    EventReader(const Json& json, std::vector<std::string>& problems, std::string prefix)
        : json_(json), problems_(problems), prefix_(std::move(prefix)) {}

    void Problem(const std::string& text) { problems_.push_back(prefix_ + text); }

    // Returns a pointer into the event's JSON, or null when the field is absent. Only a required
    // field leaves a problem behind, so for an optional one null simply means "not given".
    const Json* Field(const char* name, bool required) {
        auto it = json_.find(name);
        if (it == json_.end()) {
            if (required) {
                Problem(std::string("needs \"") + name + "\"");
            }
            return nullptr;
        }
        return &*it;
    }

    // An absent optional point gives nothing silently, but a malformed one is a problem even when
    // optional. For example [3, 4.5] gives Vector2(3, 4.5), while [3] or [3, "4"] is reported.
    std::optional<Vector2> Point(const char* name, bool required) {
        const Json* value = Field(name, required);
        if (!value) {
            return std::nullopt;
        }
        if (!value->is_array() || value->size() != 2 || !(*value)[0].is_number() ||
            !(*value)[1].is_number()) {
            Problem(std::string("\"") + name + "\" is not [x, y]: " + JsonExcerpt(*value));
            return std::nullopt;
        }
        return Vector2((*value)[0].get<float>(), (*value)[1].get<float>());
    }

    // An empty result means that a problem has already been recorded, since an empty text in the
    // file is itself refused. Callers can test for empty and return without reporting again.
    std::string Text(const char* name) {
        const Json* value = Field(name, true);
        if (value && (!value->is_string() || value->get<std::string>().empty())) {
            Problem(std::string("\"") + name +
                    "\" is not a non-empty text: " + JsonExcerpt(*value));
            return {};
        }
        return value ? value->get<std::string>() : std::string();
    }

    // An absent field gives the fallback without a problem; a wrong one also gives the fallback,
    // but the recorded problem makes ReadEvent drop the event.
    int Integer(const char* name, int fallback, int min, int max) {
        const Json* value = Field(name, false);
        if (!value) {
            return fallback;
        }
        // The range is checked as long long before narrowing to int, so 5000000000 is refused
        // instead of wrapping into range. A value written as 1.0 is refused too, because JSON
        // parsing stores it as a floating-point number.
        if (!value->is_number_integer() || value->get<long long>() < min ||
            value->get<long long>() > max) {
            Problem(std::string("\"") + name + "\" is not a whole number from " +
                    std::to_string(min) + " to " + std::to_string(max) + ": " +
                    JsonExcerpt(*value));
            return fallback;
        }
        return value->get<int>();
    }

private:
    const Json& json_;
    std::vector<std::string>& problems_;
    std::string prefix_;
};

// Sets exactly one of event.frame and event.time, or records a problem. IsDue depends on this: it
// dereferences time whenever frame is empty.
void ReadWhen(const Json& json, EventReader& reader, InputScriptEvent& event) {
    const bool hasFrame = json.contains("frame");
    const bool hasTime = json.contains("time");
    // Equal flags cover both wrong cases at once: neither field given, or both.
    if (hasFrame == hasTime) {
        reader.Problem("needs exactly one of \"frame\" and \"time\"");
        return;
    }
    if (hasFrame) {
        const Json& frame = json["frame"];
        // The ceiling of 1'000'000'000 keeps the later get<int> within range. Frame 0 is accepted
        // and comes due at the first frame fed, because IsDue compares with <=.
        if (!frame.is_number_integer() || frame.get<long long>() < 0 ||
            frame.get<long long>() > 1'000'000'000) {
            reader.Problem("\"frame\" is not a whole number >= 0: " + JsonExcerpt(frame));
            return;
        }
        event.frame = frame.get<int>();
    } else {
        const Json& time = json["time"];
        if (!time.is_number() || time.get<double>() < 0) {
            reader.Problem("\"time\" is not a number of seconds >= 0: " + JsonExcerpt(time));
            return;
        }
        event.time = time.get<double>();
    }
}

void ReadKey(EventReader& reader, InputScriptEvent& event) {
    const std::string name = reader.Text("key");
    if (name.empty()) {
        return;
    }
    // The lookup ignores case and surrounding blanks, so " Space " and "space" give the same key.
    const auto key = KeyCodeFromName(name);
    if (!key) {
        reader.Problem("\"key\" names no key: \"" + name + "\"");
        return;
    }
    event.key = *key;
}

// Reads just the fields that belong to the event's type; other fields in the entry are not looked
// at. The press cases read their hold length first and then fall through to share the key, button
// or name handling of the down and up cases. A new type needs a case here, one in Feed and a row
// in kTypes.
void ReadBody(const Json& json, EventReader& reader, InputScriptEvent& event) {
    switch (event.type) {
    case Type::KeyPress:
        event.holdFrames = reader.Integer("frames", 1, 1, 1'000'000);
        [[fallthrough]];
    case Type::KeyDown:
    case Type::KeyUp:
        ReadKey(reader, event);
        break;
    case Type::MousePress:
        event.holdFrames = reader.Integer("frames", 1, 1, 1'000'000);
        [[fallthrough]];
    case Type::MouseDown:
    case Type::MouseUp:
        event.button = reader.Integer("button", 0, 0, 6);
        break;
    case Type::MouseMove:
        event.position = reader.Point("position", false);
        event.delta = reader.Point("delta", false);
        // Tests whether the fields are present, not whether they were read. A malformed "position"
        // has already been reported by Point, and testing event.position would add a second,
        // misleading message.
        if (!json.contains("position") && !json.contains("delta")) {
            reader.Problem("needs \"position\", \"delta\" or both");
        }
        break;
    case Type::Scroll: {
        const Json* delta = reader.Field("delta", true);
        // A plain number is vertical scrolling, so 2 becomes (0, 2). Anything else goes to Point,
        // which accepts [x, y] or reports the value.
        if (delta && delta->is_number()) {
            event.delta = Vector2(0, delta->get<float>());
        } else if (delta) {
            event.delta = reader.Point("delta", true);
        }
        break;
    }
    case Type::TouchBegan:
    case Type::TouchMoved:
        event.position = reader.Point("position", true);
        [[fallthrough]];
    // A cancelled touch takes only a finger id, so it joins after the position has been read for
    // the began and moved cases.
    case Type::TouchCanceled:
        event.fingerId = reader.Integer("id", 0, 0, 1000);
        break;
    case Type::TouchEnded:
        // Optional here, unlike for began and moved; Feed passes the absence on to
        // InputFeed::TouchEnded.
        event.position = reader.Point("position", false);
        event.fingerId = reader.Integer("id", 0, 0, 1000);
        break;
    case Type::Axis: {
        event.name = reader.Text("name");
        const Json* value = reader.Field("value", true);
        if (value && !value->is_number()) {
            reader.Problem("\"value\" is not a number: " + JsonExcerpt(*value));
        } else if (value) {
            event.value = value->get<float>();
        }
        break;
    }
    case Type::ButtonPress:
        event.holdFrames = reader.Integer("frames", 1, 1, 1'000'000);
        [[fallthrough]];
    case Type::AxisClear:
    case Type::ButtonDown:
    case Type::ButtonUp:
        event.name = reader.Text("name");
        break;
    case Type::Text:
        event.text = reader.Text("text");
        break;
    }
}

// Gives the event only if reading it added no problem. The index goes into both the messages and
// event.line, so later warnings can name the same entry.
std::optional<InputScriptEvent> ReadEvent(const Json& json, int index,
                                          std::vector<std::string>& problems,
                                          std::string_view sourceName) {
    // The list is shared by all entries, so it may already hold problems of earlier ones.
    // Comparing sizes at the end tells whether this entry added its own.
    const std::size_t before = problems.size();
    EventReader reader(json, problems,
                       std::string(sourceName) + ": event " + std::to_string(index) + " ");
    if (!json.is_object()) {
        reader.Problem("is not an object");
        return std::nullopt;
    }
    InputScriptEvent event;
    event.line = index;
    const Json* type = reader.Field("type", true);
    if (!type) {
        return std::nullopt;
    }
    bool known = false;
    for (const TypeName& entry : kTypes) {
        // The is_string test comes first because get<std::string> throws on another JSON type. A
        // "type" of 5 therefore matches no row and is reported as unknown.
        if (type->is_string() && type->get<std::string>() == entry.name) {
            event.type = entry.type;
            known = true;
        }
    }
    if (!known) {
        reader.Problem("has an unknown \"type\": " + JsonExcerpt(*type));
        return std::nullopt;
    }
    // Both readers run even if the first one fails, so one pass reports bad timing and bad fields
    // together.
    ReadWhen(json, reader, event);
    ReadBody(json, reader, event);
    if (problems.size() != before) {
        return std::nullopt;
    }
    return event;
}

// Three outcomes: absent gives nothing, and true or false gives that value. A wrong type gives
// nothing too, but adds a problem that makes Parse fail. When the root is a bare list there is no
// place for flags, so they count as absent.
std::optional<bool> ReadFlag(const Json& root, const char* name, std::vector<std::string>& problems,
                             std::string_view sourceName) {
    if (!root.is_object() || !root.contains(name)) {
        return std::nullopt;
    }
    if (!root[name].is_boolean()) {
        problems.push_back(std::string(sourceName) + ": \"" + name + "\" is not true or false");
        return std::nullopt;
    }
    return root[name].get<bool>();
}

// ---------------------------------------------------------------------------------------------
// Playing

struct PlayerState {
    // Events not fed yet, in file order, followed by the releases of presses already fed.
    std::vector<InputScriptEvent> pending;
    // Set once the frame hook is added, so that repeated Play calls in one context do not feed the
    // queue several times per frame.
    bool hooked = false;
};

// Applies one event now. Releases go to a separate vector because the caller is still iterating
// over the pending list, and growing that list would invalidate its iterators.
void Feed(const InputScriptEvent& event, std::vector<InputScriptEvent>& releases) {
    const int frame = Time::frameCount();
    auto releaseLater = [&](Type type) {
        // The copy carries over the key, button or name, so the release hits what was pressed. Its
        // frame counts from the frame in which the press was really fed: fed in frame 10 with
        // holdFrames 3, the release is due in frame 13. Dropping the time keeps a press scheduled
        // by seconds to the rule of one schedule per event.
        InputScriptEvent release = event;
        release.type = type;
        release.time.reset();
        release.frame = frame + event.holdFrames;
        releases.push_back(release);
    };
    switch (event.type) {
    case Type::KeyDown:
        InputFeed::KeyDown(event.key);
        break;
    case Type::KeyUp:
        InputFeed::KeyUp(event.key);
        break;
    case Type::KeyPress:
        InputFeed::KeyDown(event.key);
        releaseLater(Type::KeyUp);
        break;
    case Type::MouseDown:
        InputFeed::MouseButtonDown(event.button);
        break;
    case Type::MouseUp:
        InputFeed::MouseButtonUp(event.button);
        break;
    case Type::MousePress:
        InputFeed::MouseButtonDown(event.button);
        releaseLater(Type::MouseUp);
        break;
    case Type::MouseMove:
        InputFeed::MouseMotion(event.position, event.delta);
        break;
    case Type::Scroll:
        // Parse refuses a scroll without a delta, so the zero is only a fallback for unwrapping
        // the optional. The same holds for the positions of began and moved touches.
        InputFeed::Scroll(event.delta.value_or(Vector2::zero()));
        break;
    case Type::TouchBegan:
        InputFeed::TouchBegan(event.fingerId, event.position.value_or(Vector2::zero()));
        break;
    case Type::TouchMoved:
        InputFeed::TouchMoved(event.fingerId, event.position.value_or(Vector2::zero()));
        break;
    case Type::TouchEnded:
        InputFeed::TouchEnded(event.fingerId, event.position);
        break;
    case Type::TouchCanceled:
        InputFeed::TouchCanceled(event.fingerId);
        break;
    case Type::Axis:
        VirtualInput::SetAxis(event.name, event.value);
        break;
    case Type::AxisClear:
        VirtualInput::ClearAxis(event.name);
        break;
    case Type::ButtonDown:
        VirtualInput::SetButtonDown(event.name);
        break;
    case Type::ButtonUp:
        VirtualInput::SetButtonUp(event.name);
        break;
    case Type::ButtonPress:
        VirtualInput::SetButtonDown(event.name);
        releaseLater(Type::ButtonUp);
        break;
    case Type::Text:
        InputFeed::Text(event.text);
        break;
    }
}

// Both comparisons accept the past, so an event whose moment fell between frames, or before Play
// was called, is still fed at the next chance.
bool IsDue(const InputScriptEvent& event, int frame, double now) {
    // A little slack so that "time": 0.5 lands on the frame that ends at 0.5 s despite
    // the clock's rounding.
    constexpr double slack = 1e-7;
    return event.frame ? *event.frame <= frame : *event.time <= now + slack;
}

// Runs once per frame from the hook and splits the queue into events fed now and events still
// waiting, keeping their order.
void FeedDueEvents(PlayerState& state) {
    if (state.pending.empty()) {
        return;
    }
    const int frame = Time::frameCount();
    const double now = Context::Current().time().realtime;
    std::vector<InputScriptEvent> releases;
    std::vector<InputScriptEvent> waiting;
    for (const InputScriptEvent& event : state.pending) {
        if (IsDue(event, frame, now)) {
            Feed(event, releases);
        } else {
            waiting.push_back(event);
        }
    }
    // Releases go behind the waiting events. If a press of "a" in frame 10 lasts one frame and the
    // script has a keyDown of "a" in frame 11, frame 11 feeds the keyDown first and then the
    // release. Since holdFrames is at least 1, a release is not due in the frame of its press.
    waiting.insert(waiting.end(), releases.begin(), releases.end());
    state.pending.swap(waiting);
}

// Only logs; the events are played all the same. Clearing an axis or releasing a button is not
// checked, just the events that set something.
void WarnAboutUnknownNames(const InputScript& script) {
    for (const InputScriptEvent& event : script.events()) {
        if (!event.name.empty() && !Input::HasAxisOrButton(event.name) &&
            (event.type == Type::Axis || event.type == Type::ButtonDown ||
             event.type == Type::ButtonPress)) {
            LogWarning(script.sourceName + ": event " + std::to_string(event.line) + " sets \"" +
                       event.name +
                       "\", which the input settings do not name; only code that reads it "
                       "by that name sees it");
        }
    }
}

} // namespace

std::optional<InputScript> InputScript::Parse(std::string_view json, std::string_view sourceName,
                                              std::string& error) {
    std::string why;
    const std::optional<Json> parsed = ParseJson(json, why);
    if (!parsed) {
        error = std::string(sourceName) + ": " + why;
        return std::nullopt;
    }
    const Json& root = *parsed;
    const Json* list = root.is_array() ? &root : nullptr;
    // The contains test must come first, because operator[] on a const JSON object requires the
    // key to exist. If "events" is there but is not a list, the list pointer stays null and the
    // error below is returned.
    if (root.is_object() && root.contains("events") && root["events"].is_array()) {
        list = &root["events"];
    }
    if (!list) {
        error = std::string(sourceName) + ": expected a list of events or {\"events\": [...]}";
        return std::nullopt;
    }
    InputScript script;
    script.sourceName = std::string(sourceName);
    std::vector<std::string> problems;
    script.touchSupported = ReadFlag(root, "touchSupported", problems, sourceName);
    script.simulateTouchWithMouse = ReadFlag(root, "simulateTouchWithMouse", problems, sourceName);
    int index = 0;
    for (const Json& entry : *list) {
        if (auto event = ReadEvent(entry, index, problems, sourceName)) {
            script.events_.push_back(std::move(*event));
        }
        // Counts refused entries as well, so the numbers in messages match positions in the file,
        // starting at 0.
        ++index;
    }
    if (!problems.empty()) {
        std::string joined;
        for (const std::string& problem : problems) {
            joined += (joined.empty() ? "" : "\n") + problem;
        }
        error = joined;
        return std::nullopt;
    }
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream text;
    text << file.rdbuf();
    return Parse(text.str(), path, error);
}

void InputScriptPlayer::Play(const InputScript& script) {
    // Input must hook into the frame before the player does, or the first events would be
    // applied a frame late.
    input_detail::State();
    Context& context = Context::Current();
    PlayerState& state = context.State<PlayerState>();
    if (!state.hooked) {
        // The hook holds a reference to the state, so it relies on the context keeping that object
        // in place for as long as the hook can run.
        context.AddHook(
            Phase::FrameStart, [&state] { FeedDueEvents(state); }, kInputScriptHookOrder);
        state.hooked = true;
    }
    // Copies the events, so the script need not outlive this call. Whatever an earlier script
    // still had queued is replaced, including releases.
    state.pending = script.events();
    // Tests whether the setting was given, not its value: an explicit false is applied, and an
    // absent one leaves the current setting alone.
    if (script.touchSupported) {
        Input::SetTouchSupported(*script.touchSupported);
    }
    if (script.simulateTouchWithMouse) {
        Input::SetSimulateTouchWithMouse(*script.simulateTouchWithMouse);
    }
    WarnAboutUnknownNames(script);
}

// Drops queued releases along with the events. The hook stays registered and returns early on the
// empty queue. If nothing was ever played in this context, there is no state to clear.
void InputScriptPlayer::Stop() {
    if (PlayerState* state = Context::Current().FindState<PlayerState>()) {
        state->pending.clear();
    }
}

bool InputScriptPlayer::playing() {
    const PlayerState* state = Context::Current().FindState<PlayerState>();
    return state && !state->pending.empty();
}

} // namespace engine
