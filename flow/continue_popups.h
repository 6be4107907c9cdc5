#pragma once
// The continue popups shown when the player dies: each counts the death (in "Deaths" and in the
// difficulty service), freezes the game and offers to continue or to give up through the revive
// logic (SaveLifeScript) on the same object. UISaveMe is the interface root's popup (saveMe),
// with a countdown label; UIContinueGameplay is a second form whose continue button is a
// UIButton, and which can also stand as a menu panel that leaves the clock alone.
//
// Both hide the on-screen touch controls while open and put back what was there when they close.

#include "core/launch_controller.h"
#include "engine/core/core.h"
#include "engine/ui/ui.h"
#include "flow/i_popup.h"

namespace game {

class SaveLifeScript;
class UIButton;
class UIManager;

// The stored death count, one more, stored and flushed; the difficulty service hears of it too.
int CountDeath();

class UISaveMe : public engine::Behaviour, public IPopup {
    TESSERA_TYPE(UISaveMe, engine::Behaviour)
public:
    static constexpr const char* kDeathsKey = "Deaths";
    static constexpr const char* kCountdownFormat =
        "This message will self-destruct in {0} Seconds";

    int closeSeconds = -1; // seconds counted by the countdown
    int deaths = 0;        // the stored "Deaths" after this death
    engine::Ref<UIManager> UI;
    engine::Ref<engine::GameObject> touchControls; // the HUD's touch group, found by type
    engine::Ref<SaveLifeScript> saveLife;          // the revive logic on this object
    engine::Ref<engine::GameObject> saveButtonGameObject, noInternetGameObject;
    engine::Ref<engine::ui::Text> selfDestructLabel;

    void Open();
    void InternetAvailable();
    // The back key: the player gives up (ignored, like the buttons, in the first real second).
    void RemovePopup() override;
    engine::Routine Close();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Find();
    bool touchWasShown = false;
};

class UIContinueGameplay : public engine::Behaviour, public IPopup {
    TESSERA_TYPE(UIContinueGameplay, engine::Behaviour)
public:
    int closeSeconds = -1;
    int deaths = 0;
    engine::Ref<UIManager> UI;
    engine::Ref<engine::GameObject> touchControls;
    bool m_SafeGuard = false;
    engine::Ref<LaunchController> launchController;
    engine::Ref<UIButton> watchVideo; // the continue button
    engine::Ref<engine::GameObject> noInternetGameObject;
    engine::Ref<SaveLifeScript> saveLife;
    bool isMenuPanel = false; // a menu panel: no revive logic and the clock keeps running

    bool IsMenuPanel() const { return isMenuPanel; }

    void Open();
    void InternetAvailable();
    void InitializeButtons();
    void UnsetButtons();
    void WatchVideo();
    // The give-up path of the level popup (and the back key): the revive logic decides, and
    // the popup only closes once it has; a menu panel just closes.
    void ClosePopup();
    void RemovePopup() override { ClosePopup(); }
    engine::Routine SafeGuard();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Find();
    int watchListener = -1;
    bool touchWasShown = false;
};

} // namespace game
