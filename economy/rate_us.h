#pragma once
// The rate-us popup, shown over the level's HUD after a level: the player gives one to five
// stars. Four or five open the store page, one to three a feedback mail to the studio, either
// at once with the answer button or after 7 s of real time; then the popup closes and the menu
// loads. Once a star is pressed the popup is not asked again unless it is opened from the
// settings (Prompted). A back-key popup.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "flow/i_popup.h"

namespace engine {
class Sprite;
namespace ui {
class Image;
class Text;
} // namespace ui
} // namespace engine

namespace game {

class LaunchController;
class UIGamePlay;

class RateUsManager : public engine::Behaviour, public IPopup {
    TESSERA_TYPE(RateUsManager, engine::Behaviour)
public:
    static constexpr const char* kDontAskKey = "DontAsk"; // 1: do not ask again
    static constexpr const char* kStarKeyPrefix = "Star"; // "Star0" .. "Star4": 1 = gold
    static constexpr const char* kReturnKey = "ReturnToMenuFromLevelFinished";
    static constexpr float kAutomationSeconds = 7; // real time

    engine::Ref<LaunchController> launchController; // from the Locator when missing; not used
    int m_IndexHolder = 0; // the star pressed: 0 = one star .. 4 = five stars
    bool dontAsk = false;
    engine::Ref<UIGamePlay> gameplayUI; // the level's HUD, from the Locator when created
    bool fromSettings = false;          // opened from the settings: shows even with "DontAsk"
    engine::Ref<engine::GameObject> panelA, panleB; // the star panel and the answer panel
    engine::Ref<engine::GameObject> settingsObject; // not used
    engine::Ref<engine::ui::Text> message;          // the answer text
    engine::Ref<engine::ui::Image> m_Face;          // the answer face
    engine::Ref<engine::Sprite> m_GreyStar, m_GoldStar;
    std::vector<engine::Ref<engine::Sprite>> m_Faces;     // 3: unhappy, pleased, delighted
    std::vector<engine::Ref<engine::GameObject>> m_Stars; // 5, each with an image
    std::vector<std::string> messageText;                 // 5 answer texts

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // A star pressed (0 to 4): stores the stars and "DontAsk", shows the answer and starts the
    // 7-second automation.
    void SetStars(int starIndex);
    // The answer button: the store page for four or five stars, else the feedback mail; then
    // Close.
    void ConfirmEmail();
    void DontAskAgain();
    // Hides the popup, stops the automation, stores "ReturnToMenuFromLevelFinished" = 1, tells
    // the interface root and loads "Menu" through it.
    void Close();
    void RemovePopup() override { Close(); }
    void Prompted() { fromSettings = true; }
    void OverrideDontAsk() { dontAsk = false; }
    // Run once, at the next enable or disable.
    void AddEnableListener(std::function<void()> call);
    void AddDisableListener(std::function<void()> call);
    void LoadStars();
    // Switches the HUD's crosshairs, tap icon and joystick, and shows or hides its popups;
    // parts the HUD lacks are skipped.
    void ActiveGamePlayUIElements(bool value);
    // Opens the feedback mail to the studio's address.
    void SendBadEmail();
    void OpenStorePage();
    // Escaped for an address, spaces as "%20".
    static std::string MyEscapeURL(const std::string& url);
    // The mail's address: "mailto:<Email>?subject=...&body=...".
    static std::string FeedbackMailUrl();

    engine::Routine StartEmailAutomation();

private:
    static void RunOnce(std::vector<std::function<void()>>& listeners);
    std::vector<std::function<void()>> m_EnableListeners, m_DisableListeners;
    engine::RoutineHandle m_Automation;
};

} // namespace game
