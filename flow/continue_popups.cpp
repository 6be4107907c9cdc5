/*
 * Runs two popups shown after a death, which leave the player's decision to SaveLifeScript.
 * Enabling either one puts it on the BackButton stack, hides the touch controls and counts the
 * death; disabling it takes it off the stack and shows the touch controls again if they were
 * showing. UISaveMe stops the clock and counts down on a label. UIContinueGameplay listens to a
 * button instead, and as a menu panel it leaves the clock alone.
 */
#include "flow/continue_popups.h"

#include <string>

#include "core/locator.h"
#include "core/ui_input_manager.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/data/services.h"
#include "flow/back_button.h"
#include "flow/dynamic_difficulty_manager.h"
#include "flow/save_life_script.h"
#include "flow/ui_button.h"
#include "flow/ui_manager.h"

namespace game {

TESSERA_REFLECT(UISaveMe) {
    t.Field("closeSeconds", &UISaveMe::closeSeconds);
    t.Field("deaths", &UISaveMe::deaths);
    t.Field("UI", &UISaveMe::UI);
    t.Field("touchControls", &UISaveMe::touchControls);
    t.Field("saveLife", &UISaveMe::saveLife);
    t.Field("saveButtonGameObject", &UISaveMe::saveButtonGameObject);
    t.Field("noInternetGameObject", &UISaveMe::noInternetGameObject);
    t.Field("selfDestructLabel", &UISaveMe::selfDestructLabel);
    t.Operation("Open", &UISaveMe::Open);
    t.Operation("InternetAvailable", &UISaveMe::InternetAvailable);
    t.Operation("RemovePopup", &UISaveMe::RemovePopup);
    t.Routine("Close", &UISaveMe::Close);
}

TESSERA_REFLECT(UIContinueGameplay) {
    t.Field("closeSeconds", &UIContinueGameplay::closeSeconds);
    t.Field("deaths", &UIContinueGameplay::deaths);
    t.Field("UI", &UIContinueGameplay::UI);
    t.Field("touchControls", &UIContinueGameplay::touchControls);
    t.Field("m_SafeGuard", &UIContinueGameplay::m_SafeGuard);
    t.Field("launchController", &UIContinueGameplay::launchController);
    t.Field("watchVideo", &UIContinueGameplay::watchVideo);
    t.Field("noInternetGameObject", &UIContinueGameplay::noInternetGameObject);
    t.Field("saveLife", &UIContinueGameplay::saveLife);
    t.Field("isMenuPanel", &UIContinueGameplay::isMenuPanel);
    t.Operation("Open", &UIContinueGameplay::Open);
    t.Operation("InternetAvailable", &UIContinueGameplay::InternetAvailable);
    t.Operation("InitializeButtons", &UIContinueGameplay::InitializeButtons);
    t.Operation("UnsetButtons", &UIContinueGameplay::UnsetButtons);
    t.Operation("WatchVideo", &UIContinueGameplay::WatchVideo);
    t.Operation("ClosePopup", &UIContinueGameplay::ClosePopup);
    t.Operation("RemovePopup", &UIContinueGameplay::RemovePopup);
    t.Routine("SafeGuard", &UIContinueGameplay::SafeGuard);
}

namespace {

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object)
        object->SetActive(shown);
}

// The touch group is the object carrying UIInputManager. Without one the result is null, and the
// steps that hide and restore the group are skipped.
engine::GameObject* FindTouchControls() {
    UIInputManager* input = engine::FindObjectOfType<UIInputManager>(true);
    return input ? input->gameObject() : nullptr;
}

// Hides the touch group and tells whether it was showing, so closing can put back what was
// there: on the desktop the group stays hidden.
bool HideTouch(const engine::Ref<engine::GameObject>& touch) {
    if (!touch)
        return false;
    const bool shown = touch->activeSelf();
    touch->SetActive(false);
    return shown;
}

} // namespace

// Raises the saved total by one and returns it, so a stored 4 gives 5. Both popups add to the same
// key, and each call counts as a death, even when the popup is already open.
int CountDeath() {
    const int deaths = engine::PlayerPrefs::GetInt(UISaveMe::kDeathsKey) + 1;
    if (const engine::Ref<DynamicDifficultyManager> difficulty =
            DynamicDifficultyManager::Instance())
        difficulty->IncrementDeath();
    engine::PlayerPrefs::SetInt(UISaveMe::kDeathsKey, deaths);
    engine::PlayerPrefs::Save();
    return deaths;
}

// --- UISaveMe ---

void UISaveMe::Find() {
    // Only empty references are filled, so values set in the scene win and calling this from both
    // OnEnable and Start does no harm.
    if (!saveLife)
        saveLife = GetComponent<SaveLifeScript>();
    if (!UI)
        UI = UIManager::instance();
    if (!touchControls)
        touchControls = FindTouchControls();
}

void UISaveMe::Start() {
    Find();
}

void UISaveMe::OnEnable() {
    // Shown before Start on the first death: the references are fetched here as well.
    Find();
    // While this popup is on top of the stack, the back key calls its RemovePopup, which turns the
    // offer down.
    BackButton::AddPopup(this);
    InternetAvailable();
    Open();
    engine::Time::SetTimeScale(0);
}

void UISaveMe::OnDisable() {
    // The scale becomes 1 whatever it was before the popup opened.
    engine::Time::SetTimeScale(1);
    if (touchControls && touchWasShown)
        touchControls->SetActive(true);
    touchWasShown = false;
    BackButton::RemovePopup(this);
}

void UISaveMe::InternetAvailable() {
    // The continue is free: the group that needs no video is the one shown.
    SetShown(saveButtonGameObject, false);
    SetShown(noInternetGameObject, true);
}

void UISaveMe::Open() {
    engine::Log("打开打败界面");
    // HideTouch stands first so that it runs even when the flag is already set. The old flag is
    // kept because a second Open finds the group hidden and gets false, yet OnDisable still has to
    // show it again.
    touchWasShown = HideTouch(touchControls) || touchWasShown;
    deaths = CountDeath();
    StopRoutine("Close");
    StartRoutine(Close());
}

// Counts down on the label and hides nothing itself. Starting from -1 with a total of 15, the
// first pass raises closeSeconds to 0 and shows 15, and the last raises it to 15 and shows 0: 16
// passes, one real second apart. The total is also 15 when no launch controller is registered.
engine::Routine UISaveMe::Close() {
    engine::Log("关闭");
    closeSeconds = -1;
    const LaunchController* launch = Locator::Get<LaunchController>();
    const int total = launch ? launch->autoWatchTime() : 15;
    // Real seconds: the game is frozen while the popup shows. At 0 the popup stays for the
    // player's choice.
    while (closeSeconds < total) {
        closeSeconds += 1;
        if (selfDestructLabel)
            selfDestructLabel->SetText(
                engine::StringFormat(kCountdownFormat, total - closeSeconds));
        co_await engine::WaitForSecondsRealtime{1};
    }
    if (UI)
        engine::Log("关了");
}

// This is the popup's own answer to the back key, not BackButton::RemovePopup, which only edits
// the stack. Without saveLife it does nothing.
void UISaveMe::RemovePopup() {
    if (saveLife)
        saveLife->DontSave();
}

// --- UIContinueGameplay ---

void UIContinueGameplay::Find() {
    if (!launchController)
        launchController = Locator::Get<LaunchController>();
    if (!UI)
        UI = UIManager::instance();
    if (!touchControls)
        touchControls = FindTouchControls();
}

void UIContinueGameplay::Awake() {
    // Assigned without a test, so the lookups replace scene values here, whereas Find later fills
    // only what is still empty.
    launchController = Locator::Get<LaunchController>();
    UI = UIManager::instance();
}

void UIContinueGameplay::Start() {
    if (!touchControls)
        touchControls = FindTouchControls();
}

void UIContinueGameplay::OnEnable() {
    Find();
    BackButton::AddPopup(this);
    if (!isMenuPanel)
        InitializeButtons();
    m_SafeGuard = false;
    StartRoutine(SafeGuard());
    InternetAvailable();
    Open();
}

void UIContinueGameplay::OnDisable() {
    // The listener captures this component, so it must be gone before the button can be pressed
    // for a popup that is no longer shown.
    UnsetButtons();
    if (touchControls && touchWasShown)
        touchControls->SetActive(true);
    touchWasShown = false;
    if (UI)
        UI->adsCount = 0;
    BackButton::RemovePopup(this);
}

engine::Routine UIContinueGameplay::SafeGuard() {
    co_await engine::WaitForSecondsRealtime{1};
}

void UIContinueGameplay::InternetAvailable() {
    SetShown(noInternetGameObject, true);
}

void UIContinueGameplay::Open() {
    // As in UISaveMe::Open, the earlier flag survives a repeated call.
    touchWasShown = HideTouch(touchControls) || touchWasShown;
    deaths = CountDeath();
    if (!isMenuPanel)
        engine::Time::SetTimeScale(0);
}

void UIContinueGameplay::InitializeButtons() {
    // The listener id doubles as the wired flag, with a negative value meaning none. A repeated
    // call therefore adds no second listener, and one press runs WatchVideo once.
    if (watchVideo && watchListener < 0)
        watchListener = watchVideo->AddOnDown([this] { WatchVideo(); });
}

void UIContinueGameplay::UnsetButtons() {
    if (watchVideo && watchListener >= 0)
        watchVideo->RemoveOnDown(watchListener);
    // Back to -1 so that the next OnEnable can wire the button again.
    watchListener = -1;
}

void UIContinueGameplay::WatchVideo() {
    if (!saveLife) {
        engine::LogWarning("UIContinueGameplay: no revive logic to continue with", name());
        return;
    }
    // The revive logic ignores a press in its first real second; the popup then waits for the
    // next press instead of closing over a stopped clock.
    if (!saveLife->m_SafeGuard)
        return;
    saveLife->SaveLife();
    // Deactivating leads to OnDisable, which unhooks the button, restores the touch group and
    // leaves the popup stack.
    gameObject()->SetActive(false);
}

// A menu panel simply hides. During a run the popup hides only once DontSave has been called or,
// with no revive logic, the clock is running again.
void UIContinueGameplay::ClosePopup() {
    if (!isMenuPanel) {
        if (!saveLife) {
            // Nothing can decide the run: the game goes on rather than staying frozen.
            engine::LogWarning("UIContinueGameplay: no revive logic; closing", name());
            engine::Time::SetTimeScale(1);
        } else if (!saveLife->m_SafeGuard) {
            return; // too early to decide: the popup and the frozen clock stay
        } else {
            saveLife->DontSave();
        }
    }
    gameObject()->SetActive(false);
}

} // namespace game
