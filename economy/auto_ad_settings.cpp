/*
 * Text sent by the host enters at Receiver, which cuts it into lines and hands each to CmdManager.
 * CmdManager looks the first word up in a fixed table, and the executor found there reads or
 * changes the one live AutoAdSettings. After the whole batch the refresh listeners run; the
 * component's own listener copies the platform to the ad component and initialises it again. The
 * live instance and the listeners are kept in per-context state, so Awake must have run before a
 * command can succeed.
 */
#include "economy/auto_ad_settings.h"

#include "economy/ad_component.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/window/screen.h"

namespace game {

namespace {

// Ids count up from 1 and are not reused after a removal, which leaves 0 free to mean "not
// registered". The map is ordered by id, so listeners run in the order they were added.
struct SettingsState {
    engine::Ref<AutoAdSettings> instance;
    std::map<int, std::function<void()>> refresh;
    int lastListener = 0;
};

SettingsState& State() {
    return engine::Context::Current().State<SettingsState>();
}

// Callers deal with an empty list first, so this answers two or more values. A trailing space is
// enough: "SetOrientation 1 " gives "1" and an empty value, and is refused.
std::optional<CmdException> WrongCount() {
    return CmdException{"expected no value or one"};
}

} // namespace

const std::vector<std::string> CmdManager::Empty;

std::optional<CmdException> SetPlatform::Execute(const std::vector<std::string>& values) {
    AutoAdSettings* settings = AutoAdSettings::Instance();
    if (!settings) {
        return CmdException{"there is no AutoAdSettings"};
    }
    if (values.empty()) {
        engine::Log("Current Platform:" + engine::EnumName(settings->platform));
        return std::nullopt;
    }
    if (values.size() != 1) {
        return WrongCount();
    }
    GamePlatform platform{};
    // Parsed into a local, so an unknown name leaves the current platform in place.
    if (!engine::EnumParse(values[0], platform)) {
        return CmdException{"no platform is named \"" + values[0] + "\""};
    }
    settings->platform = platform;
    return std::nullopt;
}

std::optional<CmdException> SetOrientation::Execute(const std::vector<std::string>& values) {
    AutoAdSettings* settings = AutoAdSettings::Instance();
    if (!settings) {
        return CmdException{"there is no AutoAdSettings"};
    }
    if (values.empty()) {
        engine::Log(std::to_string(settings->orientation));
        return std::nullopt;
    }
    if (values.size() != 1) {
        return WrongCount();
    }
    const std::optional<int> value = engine::ParseInt(values[0]);
    if (!value) {
        return CmdException{"\"" + values[0] + "\" is not an integer"};
    }
    // Overrides the 0 or 1 that Awake derived from the screen size.
    settings->orientation = *value;
    return std::nullopt;
}

std::optional<CmdException> EyePanel::Execute(const std::vector<std::string>& values) {
    AutoAdSettings* settings = AutoAdSettings::Instance();
    if (!settings) {
        return CmdException{"there is no AutoAdSettings"};
    }
    if (values.empty()) {
        engine::Log(settings->EyePanelActive() ? "True" : "False");
        return std::nullopt;
    }
    if (values.size() != 1) {
        return WrongCount();
    }
    // Case is ignored, so the "True" or "False" logged above can be sent back as a value. Both
    // words are tested, because otherwise a misspelt "true" would quietly switch the panel off.
    const std::string value = engine::ToLower(engine::Trim(values[0]));
    if (value != "true" && value != "false") {
        return CmdException{"\"" + values[0] + "\" is not True or False"};
    }
    settings->SetEyePanelActive(value == "true");
    return std::nullopt;
}

// The executors are function statics declared before the map, so they exist before it stores their
// addresses and are destroyed after it.
const std::map<std::string, ICmdExecutor*, std::less<>>& CmdManager::Executors() {
    // A fixed table: the host can run these and nothing else.
    static SetPlatform setPlatform;
    static SetOrientation setOrientation;
    static EyePanel eyePanel;
    // std::less<> lets Execute look up a string_view without building a string.
    static const std::map<std::string, ICmdExecutor*, std::less<>> executors = {
        {"SetPlatform", &setPlatform},
        {"SetOrientation", &setOrientation},
        {"EyePanel", &eyePanel},
    };
    return executors;
}

bool CmdManager::Execute(std::string_view token) {
    const std::size_t space = token.find(' ');
    // For "SetOrientation 1" the space is at 14, giving that name and the value "1". With no space
    // the count is npos, so the whole token is the name and the values stay empty, which the
    // executors treat as a request to log the current setting.
    const std::string_view name = token.substr(0, space);
    std::vector<std::string> values;
    if (space != std::string_view::npos) {
        values = engine::Split(token.substr(space + 1), ' ');
    }
    std::string error;
    const auto it = Executors().find(name);
    if (it == Executors().end()) {
        error = "no executor is named \"" + std::string(name) + "\"";
    } else if (const std::optional<CmdException> failure = it->second->Execute(values)) {
        error = "CmdException" + (failure->message.empty() ? "" : ": " + failure->message);
    } else {
        return true;
    }
    engine::LogError(engine::StringFormat("Invalid token : {0}\n {1}", token, error));
    return false;
}

TESSERA_REFLECT(AutoAdSettings) {
    t.Field("模拟激励", &AutoAdSettings::simulatedIncentive);
    t.Field("orientation", &AutoAdSettings::orientation);
    t.Field("platform", &AutoAdSettings::platform);
    t.Operation("Receiver", &AutoAdSettings::Receiver);
}

AutoAdSettings* AutoAdSettings::Instance() {
    return State().instance.get();
}

int AutoAdSettings::AddRefreshListener(std::function<void()> listener) {
    SettingsState& state = State();
    state.refresh[++state.lastListener] = std::move(listener);
    return state.lastListener;
}

void AutoAdSettings::RemoveRefreshListener(int id) {
    State().refresh.erase(id);
}

void AutoAdSettings::Awake() {
    SettingsState& state = State();
    if (state.instance && state.instance.get() != this) {
        // A second instance leaves before it registers a listener, so its m_RefreshListener stays
        // 0.
        engine::Destroy(gameObject());
        return;
    }
    state.instance = this;
    engine::DontDestroyOnLoad(gameObject());
    gameObject()->SetName(kObjectName);
    // A square screen counts as 1: 1080 x 1920 and 1000 x 1000 give 1, 1920 x 1080 gives 0.
    orientation = engine::Screen::width() <= engine::Screen::height() ? 1 : 0;
    engine::Log(engine::StringFormat("orientation:{0}", orientation));
    // The lambda holds a bare this, so OnDestroy has to remove it before the component goes away.
    m_RefreshListener = AddRefreshListener([this] { Refresh(); });
}

void AutoAdSettings::Start() {
    if (AdComponent* ad = PublisherRoot::Get().Ad()) {
        ad->m_CurrentGamePlatformType = platform;
    }
}

void AutoAdSettings::OnDestroy() {
    if (m_RefreshListener) {
        RemoveRefreshListener(m_RefreshListener);
    }
}

void AutoAdSettings::Receiver(const std::string& msg) {
    std::string lines = engine::Replace(msg, "\r", "\n");
    // The result of Execute is dropped on purpose of the loop: a refused line does not stop the
    // ones after it, and the listeners run even if all were refused.
    for (const std::string& line : engine::Split(lines, '\n', true)) {
        CmdManager::Execute(line);
    }
    // Subscribers may add or remove listeners: call a copy.
    const std::map<int, std::function<void()>> listeners = State().refresh;
    // Because this is a copy, a listener removed by an earlier one is still called in this round,
    // and one added now waits for the next batch.
    for (const auto& [id, listener] : listeners) {
        listener();
    }
}

void AutoAdSettings::Refresh() {
    AdComponent* ad = PublisherRoot::Get().Ad();
    if (!ad) {
        return;
    }
    // The platform goes in before Init, so that Init runs with the new value already set.
    ad->m_CurrentGamePlatformType = platform;
    ad->Init();
}

} // namespace game
