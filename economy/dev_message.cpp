/*
 * Fetches one JSON message from the message server, decides whether this player should see it, and
 * shows it on a panel whose button leads to a web page. Start launches Download, which builds the
 * address, waits for the reply, has ParseJSON check and store it, waits until the panel exists and
 * then calls ShowMessage. The manager holds the message texts and hands them to the panel through
 * FillData before the panel is switched on. The count of finished modes is kept in the player
 * preferences and goes back to 0 when a message shows.
 */
#include "economy/dev_message.h"

#include <optional>

#include "economy/ad_slot_downloads.h"
#include "economy/balance_central.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/json.h"
#include "engine/data/services.h"
#include "engine/services/analytics.h"
#include "engine/services/service_settings.h"
#include "engine/services/url_opener.h"
#include "engine/ui/text.h"
#include "flow/ui_manager.h"

namespace game {

namespace {

// The text under `key`, or nothing when it is missing or not a text.
std::optional<std::string> TextOf(const engine::Json& json, const char* key) {
    const auto it = json.find(key);
    if (it == json.end() || !it->is_string()) {
        return std::nullopt;
    }
    return it->get<std::string>();
}

void SetText(const engine::Ref<engine::ui::Text>& label, const std::string& text) {
    if (label) {
        label->SetText(text);
    }
}

} // namespace

// --- DevMessageManager ---

TESSERA_REFLECT(DevMessageManager) {
    t.Field("messageURL", &DevMessageManager::messageURL);
    t.Field("validMessage", &DevMessageManager::validMessage);
    t.Field("validCountries", &DevMessageManager::validCountries);
    t.Field("title", &DevMessageManager::title);
    t.Field("content", &DevMessageManager::content);
    t.Field("buttonTxt", &DevMessageManager::buttonTxt);
    t.Field("buttonWarning", &DevMessageManager::buttonWarning);
    t.Field("modes", &DevMessageManager::modes);
    t.Field("link", &DevMessageManager::link);
    t.Operation("ParseJSON", &DevMessageManager::ParseJSON);
    t.Operation("ShowMessage", &DevMessageManager::ShowMessage);
}

std::string DevMessageManager::MessageUrl() {
    const std::string server = engine::ServiceSettings::Server("message");
    if (server.empty()) {
        return {};
    }
    return server + "/MessageSystem/" + engine::ServiceSettings::applicationId() +
           "/dev-message.json?q=" + RemoteTimestamp();
}

void DevMessageManager::Start() {
    engine::DontDestroyOnLoad(gameObject());
    StartRoutine(Download());
}

// Runs once per Start. A missing server, a failed or empty reply, or a message that ParseJSON
// turns down ends the routine without another try.
engine::Routine DevMessageManager::Download() {
    messageURL = MessageUrl();
    if (messageURL.empty()) {
        co_return; // no message server: there is no message to show
    }
    m_Request = engine::Http::Get(messageURL);
    const engine::HttpResult reply = co_await m_Request;
    if (!reply.ok() || reply.body.empty()) {
        engine::Log("NO INTERNET, NO MESSAGE, OR JUST A PROBLEM", name());
        co_return;
    }
    // The log gets a shortened copy; ParseJSON below still reads the whole body.
    engine::Log(engine::Abbreviate(reply.body, 300), name());
    if (!ParseJSON(reply.body)) {
        co_return;
    }
    // The message may arrive before the menu side of the interface root is there.
    co_await engine::WaitUntil{[] { return Panel() != nullptr; }};
    // The result is not looked at: when too few modes are finished, this routine ends and does not
    // ask again later.
    ShowMessage();
}

bool DevMessageManager::ParseJSON(const std::string& jsonTxt) {
    std::string error;
    const std::optional<engine::Json> parsed = engine::ParseJson(jsonTxt, error);
    if (!parsed || !parsed->is_object()) {
        engine::LogWarning("The developer message is not a JSON object" +
                               (error.empty() ? std::string() : ": " + error),
                           name());
        return false;
    }
    const engine::Json& json = *parsed;
    const auto valid = json.find("validMessage");
    const std::optional<std::string> countries = TextOf(json, "messageForCountries");
    // At this point just the two keys that decide who sees the message are required. A message
    // switched off with "validMessage": false can therefore leave out its texts and is still
    // turned down quietly below instead of with a warning.
    if (valid == json.end() || !valid->is_boolean() || !countries) {
        engine::LogWarning("The developer message lacks \"validMessage\" or "
                           "\"messageForCountries\"",
                           name());
        return false;
    }
    // Both fields are stored before the test because IsCountryValid reads the list from
    // validCountries. They change even when the message is then turned down.
    validMessage = valid->get<bool>();
    validCountries = SplitData(*countries);
    if (!validMessage || !IsCountryValid()) {
        engine::Log("We cannot proceed :(", name());
        return false;
    }
    engine::Log("We can proceed", name());
    const std::optional<std::string> newTitle = TextOf(json, "title");
    const std::optional<std::string> newContent = TextOf(json, "content");
    const std::optional<std::string> newButton = TextOf(json, "buttonText");
    const std::optional<std::string> newWarning = TextOf(json, "buttonWarning");
    const std::optional<std::string> newLink = TextOf(json, "link");
    const auto newModes = json.find("modes");
    // Every remaining key is checked before the first one is stored, so an incomplete message
    // leaves the earlier title, texts, link and mode count untouched instead of mixing two
    // messages.
    if (!newTitle || !newContent || !newButton || !newWarning || !newLink ||
        newModes == json.end() || !newModes->is_number_integer()) {
        engine::LogWarning("The developer message lacks one of its keys, or one has the wrong "
                           "kind of value",
                           name());
        return false;
    }
    title = *newTitle;
    content = *newContent;
    buttonTxt = *newButton;
    buttonWarning = *newWarning;
    link = *newLink;
    const long long needed = newModes->get<long long>();
    // Limits the number to 0 .. 1000000 before it becomes an int, so the cast cannot lose digits:
    // -5 gives 0, 3 stays 3 and 5000000 gives 1000000.
    modes = needed > 1'000'000 ? 1'000'000 : static_cast<int>(needed < 0 ? 0 : needed);
    return true;
}

// Spaces stay part of the entries: "US, IT" gives "US" and " IT", and IsCountryValid would then
// not match a stored "IT".
std::vector<std::string> DevMessageManager::SplitData(const std::string& info) {
    return engine::Split(info, ',');
}

bool DevMessageManager::IsCountryValid() const {
    const std::string country = engine::PlayerPrefs::GetString(LocationManager::kCountryKey, "");
    for (const std::string& valid : validCountries) {
        if (valid == country) {
            return true;
        }
    }
    return false;
}

// Null while there is no interface root, while its panel reference is empty, or when that
// reference is of another type. Download keeps waiting as long as this is null, and ShowMessage
// gives up.
DevMessagePanel* DevMessageManager::Panel() {
    UIManager* ui = UIManager::instance();
    return ui ? dynamic_cast<DevMessagePanel*>(ui->devMessagePanelScript.get()) : nullptr;
}

bool DevMessageManager::ShowMessage() {
    DevMessagePanel* panel = Panel();
    if (!panel) {
        engine::LogWarning("There is no developer-message panel to show the message on", name());
        return false;
    }
    // The panel is filled even when the mode count below keeps it hidden, so its texts and link
    // already belong to this message if something else opens it.
    panel->FillData(title, content, buttonTxt, buttonWarning, link);
    // With modes at 3, a stored count of 2 stops here and a count of 3 goes on. With modes at 0 a
    // count of 0 is already enough.
    if (engine::PlayerPrefs::GetInt(kModesFinishedKey, 0) < modes) {
        return false;
    }
    // Starting the count again makes the player finish the required number of modes anew before
    // another message shows.
    engine::PlayerPrefs::SetInt(kModesFinishedKey, 0);
    panel->ShowMessage();
    engine::Analytics::CustomEvent("DevMessage_Shown");
    return true;
}

// --- DevMessagePanel ---

TESSERA_REFLECT(DevMessagePanel) {
    t.Field("titleTxt", &DevMessagePanel::titleTxt);
    t.Field("contentTxt", &DevMessagePanel::contentTxt);
    t.Field("buttonText", &DevMessagePanel::buttonText);
    t.Field("warningText", &DevMessagePanel::warningText);
    t.Field("url", &DevMessagePanel::url);
    t.Operation("ShowMessage", &DevMessagePanel::ShowMessage);
    t.Operation("GoToURL", &DevMessagePanel::GoToURL);
    t.Operation("Close", &DevMessagePanel::Close);
}

void DevMessagePanel::FillData(const std::string& title, const std::string& content,
                               const std::string& buttonTxt, const std::string& buttonWarning,
                               const std::string& link) {
    SetText(titleTxt, title);
    SetText(contentTxt, content);
    SetText(buttonText, buttonTxt);
    SetText(warningText, buttonWarning);
    // Kept as received; the check comes in GoToURL, when the button is pressed.
    url = link;
}

void DevMessagePanel::ShowMessage() {
    gameObject()->SetActive(true);
}

void DevMessagePanel::Close() {
    gameObject()->SetActive(false);
}

bool DevMessagePanel::IsWebAddress(const std::string& address) {
    const std::string lower = engine::ToLower(address);
    return (engine::StartsWith(lower, "http://") || engine::StartsWith(lower, "https://")) &&
           engine::UrlOpener::IsAllowed(address);
}

void DevMessagePanel::GoToURL() {
    // Sent before the address is checked, so a press on a refused link is counted as well.
    engine::Analytics::CustomEvent("DevMessage_ClickedLink");
    if (!IsWebAddress(url)) {
        engine::LogWarning("The developer message's link is not a web address; it is not opened",
                           name());
        return;
    }
    engine::UrlOpener::Open(url);
}

} // namespace game
