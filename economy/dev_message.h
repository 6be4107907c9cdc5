#pragma once
// The developer message: a small JSON file on the message server that the makers use to talk
// to players (DevMessageManager), shown on the interface root's message panel
// (DevMessagePanel) with a title, a text and a button that opens a web page.
//
// The message is asked for once each time its object starts, only from a message server that
// services.json names. It shows when it is marked valid, the player's stored country is one
// of its countries, and the player has finished at least its number of game modes since the
// last message was shown. Its link opens only when it is an http or https address.

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/net/http.h"

namespace engine::ui {
class Text;
} // namespace engine::ui

namespace game {

class DevMessagePanel;

class DevMessageManager : public engine::Behaviour {
    TESSERA_TYPE(DevMessageManager, engine::Behaviour)
public:
    static constexpr const char* kModesFinishedKey = "ModesFinished";

    std::string messageURL; // the address of the last request
    bool validMessage = false;
    std::vector<std::string> validCountries; // "messageForCountries" split at every comma
    std::string title, content, buttonTxt, buttonWarning;
    int modes = 0; // finished game modes needed before the message shows
    std::string link;

    // Keeps the object until the message is asked and shown, across the scene loads between.
    void Start() override;
    engine::Routine Download();
    // Reads the message into the fields. True when it is valid and meant for this player's
    // country, and every key is there with its kind of value; false ends the processing.
    bool ParseJSON(const std::string& jsonTxt);
    // Splits at every comma; nothing is trimmed.
    static std::vector<std::string> SplitData(const std::string& info);
    // The stored "CountryCode" (empty when absent) is one of validCountries, exactly.
    bool IsCountryValid() const;
    // Fills the interface root's panel with the message and, with at least `modes` finished
    // modes, sets the counter back to 0, shows the panel and sends "DevMessage_Shown". False
    // when it did not show (no panel, or too few modes).
    bool ShowMessage();

    // The message server's "/MessageSystem/<application id>/dev-message.json?q=<timestamp>";
    // empty when services.json names none.
    static std::string MessageUrl();

private:
    // The interface root's message panel, once the menu side of the root is there.
    static DevMessagePanel* Panel();
    engine::HttpCall m_Request;
};

class DevMessagePanel : public engine::Behaviour {
    TESSERA_TYPE(DevMessagePanel, engine::Behaviour)
public:
    engine::Ref<engine::ui::Text> titleTxt, contentTxt, buttonText, warningText;
    std::string url;

    void FillData(const std::string& title, const std::string& content,
                  const std::string& buttonTxt, const std::string& buttonWarning,
                  const std::string& link);
    void ShowMessage();
    // The panel's button: sends "DevMessage_ClickedLink" and opens url when it is an http or
    // https address (anything else is refused with a log line).
    void GoToURL();
    void Close();

    static bool IsWebAddress(const std::string& address);
};

} // namespace game
