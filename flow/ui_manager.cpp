/*
 * Keeps one interface root alive across scenes and switches its canvases to suit the scene that
 * was loaded. Awake claims the slot in the engine context, registers the root and its HUD in the
 * Locator and stores the first-run settings; a duplicate root is destroyed before any of that.
 * OnSceneLoaded then picks the canvases by scene name, while LoadScene sends scene changes through
 * the loading screen when there is one. The remaining methods translate between game values,
 * stored preferences and sliders, and tolerate widgets that are not set.
 */
#include "flow/ui_manager.h"

#include "core/locator.h"
#include "core/scene_management.h"
#include "engine/anim/animator.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/data/services.h"
#include "flow/ui_game_play.h"
#include "flow/ui_loading.h"

namespace game {

namespace {

struct UIRootInstance {
    engine::Ref<UIManager> instance;
};

UIRootInstance& Slot() {
    return engine::Context::Current().State<UIRootInstance>();
}

// Accepts null, so callers can pass an unset scene reference without a test of their own.
void Show(engine::GameObject* object, bool shown) {
    if (object)
        object->SetActive(shown);
}

// Sensitivity settings are multiplied by 0.1 when read, so 10 means a factor of 1.
constexpr int kDefaultSensitivity = 10;

} // namespace

TESSERA_REFLECT(UIManager) {
    t.Field("launchController", &UIManager::launchController);
    t.Field("m_GamePlayCanvas", &UIManager::m_GamePlayCanvas);
    t.Field("m_MenuCanvas", &UIManager::m_MenuCanvas);
    t.Field("m_PowerUpCanvas", &UIManager::m_PowerUpCanvas);
    t.Field("m_HeadshotCanvas", &UIManager::m_HeadshotCanvas);
    t.Field("rateUsGameObject", &UIManager::rateUsGameObject);
    t.Field("m_LevelCompleteCanvas", &UIManager::m_LevelCompleteCanvas);
    t.Field("saveMe", &UIManager::saveMe);
    t.Field("m_SaveLifeButton", &UIManager::m_SaveLifeButton);
    t.Field("m_EarnAmmoButton", &UIManager::m_EarnAmmoButton);
    t.Field("m_EarnRocketButton", &UIManager::m_EarnRocketButton);
    t.Field("m_HealthBar", &UIManager::m_HealthBar);
    t.Field("m_AmmoBar", &UIManager::m_AmmoBar);
    t.Field("m_StaminaBar", &UIManager::m_StaminaBar);
    t.Field("crouchButton", &UIManager::crouchButton);
    t.Field("nightVisionGoggles", &UIManager::nightVisionGoggles);
    t.Field("EarnRocketButton", &UIManager::EarnRocketButton);
    t.Field("ShootRocketButton", &UIManager::ShootRocketButton);
    t.Field("rocketText", &UIManager::rocketText);
    t.Field("killStreakText", &UIManager::killStreakText);
    t.Field("m_GamePlayButtons", &UIManager::m_GamePlayButtons);
    t.Field("m_CameraMovement", &UIManager::m_CameraMovement);
    t.Field("m_MovementSlider", &UIManager::m_MovementSlider);
    t.Field("m_CameraSlider", &UIManager::m_CameraSlider);
    t.Field("m_TipSlider", &UIManager::m_TipSlider);
    t.Field("m_LoadingText", &UIManager::m_LoadingText);
    t.Field("m_CubeUIManager", &UIManager::m_CubeUIManager);
    t.Field("gameplay", &UIManager::gameplay);
    t.Field("loader", &UIManager::loader);
    t.Field("SerchForm", &UIManager::SerchForm);
    t.Field("SuccessForm", &UIManager::SuccessForm);
    t.Field("FailedForm", &UIManager::FailedForm);
    t.Field("difficultySelection", &UIManager::difficultySelection);
    t.Field("adsCount", &UIManager::adsCount);
    t.Field("invulnerabilityPanel", &UIManager::invulnerabilityPanel);
    t.Field("invulnerabilityCountText", &UIManager::invulnerabilityCountText);
    t.Field("returnFromLevel", &UIManager::returnFromLevel);
    t.Field("modeSelectPopup", &UIManager::modeSelectPopup);
    t.Field("devMessagePanel", &UIManager::devMessagePanel);
    t.Field("devMessagePanelScript", &UIManager::devMessagePanelScript);
    t.Field("_Slide", &UIManager::_Slide);
    t.Operation("CheckIfReturningFromLevel", &UIManager::CheckIfReturningFromLevel);
    t.Operation("RestoreDefaults", &UIManager::RestoreDefaults);
    t.Operation("InitSensitivity", &UIManager::InitSensitivity);
    t.Operation("CameraChange", &UIManager::CameraChange);
    t.Operation("MovementChange", &UIManager::MovementChange);
    t.Operation("SetInvulnerabilityPanelStatus", &UIManager::SetInvulnerabilityPanelStatus);
    t.Operation("DisableInvulnerabilityPanelEvent", &UIManager::DisableInvulnerabilityPanelEvent);
    t.Operation("UpdateInvulnerabilityShieldText", &UIManager::UpdateInvulnerabilityShieldText);
    t.Operation("OpenPowerUpScreen", &UIManager::OpenPowerUpScreen);
}

UIManager* UIManager::instance() {
    return Slot().instance.get();
}

UIGamePlay* UIManager::GamePlay() const {
    return gameplay.get();
}
UILoading* UIManager::Loader() const {
    return loader.get();
}

// Passing 1 opens the mode popup at once and leaves the field at 0 again; another value is just
// stored and logged.
void UIManager::SetReturnFromLevel(int value) {
    returnFromLevel = value;
    CheckIfReturningFromLevel();
}

void UIManager::Awake() {
    if (Slot().instance) {
        // The first root keeps all its state; this copy goes before anything on it starts.
        DestroyDuplicate(*this);
        return;
    }
    // UIGamePlay does not register itself in its Awake, so the root does it. As a duplicate root
    // has already returned, its HUD cannot replace the registered one.
    if (UIGamePlay* hud = gameplay.get())
        Locator::Add(hud, false);
    Locator::Add(this, false);
    Slot().instance = this;
    engine::DontDestroyOnLoad(gameObject());
    if (UIGamePlay* hud = gameplay.get()) {
        if (Joystick* joystick = hud->joystick())
            joystick->CreateVirtualAxes();
    }

    // On the first run both the preferences and the sliders get the default. On later runs the
    // sliders keep their scene values until InitSensitivity copies the stored settings in.
    if (engine::PlayerPrefs::GetInt("FirstTime") != 1) {
        engine::PlayerPrefs::SetInt("FirstTime", 1);
        engine::PlayerPrefs::SetInt("Movement", kDefaultSensitivity);
        engine::PlayerPrefs::SetInt("Camera", kDefaultSensitivity);
        SetSensitivitySliders(kDefaultSensitivity);
    }
    if (engine::GameObject* panel = invulnerabilityPanel.get()) {
        // The search includes inactive children, so the label is found even if the panel is saved
        // hidden. It replaces the scene value of the field.
        invulnerabilityCountText = panel->GetComponentInChildren<engine::ui::Text>(true);
        panel->SetActive(false);
    }
}

// A duplicate passes through here as well and must leave the first root's slot alone.
void UIManager::OnDestroy() {
    if (Slot().instance.get() != this)
        return;
    Slot().instance = {};
}

void UIManager::OnSceneLoaded(const engine::Scene& /*scene*/, engine::LoadSceneMode /*mode*/) {
    // The notification can also reach a duplicate root, which must not switch canvases.
    if (Slot().instance.get() != this)
        return;
    // Tried again at each scene load until a controller is registered. Until then no scene counts
    // as a level and the gameplay canvas is not opened.
    if (!launchController)
        launchController = Locator::Get<LaunchController>();
    const std::string& name = SceneManagement::Name();
    if (LaunchController* launch = launchController.get()) {
        // Level scenes are recognised by exact name: with a count of 3, "Level2" matches at i = 2,
        // while "Level4" and "LevelSelect" match nothing. At most one number can match, so the
        // body runs at most once.
        for (int i = 1; i <= launch->levelCount(); ++i) {
            if (name != "Level" + std::to_string(i))
                continue;
            Show(m_PowerUpCanvas.get(), false);
            Show(m_GamePlayCanvas.get(), true);
            if (UIGamePlay* hud = gameplay.get()) {
                if (Joystick* joystick = hud->joystick())
                    joystick->SetEnabled(true);
                // Clears a tap prompt left over from the previous level. The crosshairs come back
                // just in that case; with no prompt showing, their state is left as it was.
                engine::ui::Image* tapIcon = hud->tapIcon();
                if (tapIcon && tapIcon->gameObject()->activeSelf()) {
                    if (engine::ui::Text* label = hud->tapLabel())
                        label->gameObject()->SetActive(false);
                    tapIcon->gameObject()->SetActive(false);
                    if (engine::ui::Image* crosshairs = hud->crosshairs())
                        crosshairs->gameObject()->SetActive(true);
                }
            }
            Show(invulnerabilityPanel.get(), false);
        }
    }
    if (name == "LevelSelect") {
        Show(m_MenuCanvas.get(), false);
        Show(m_GamePlayCanvas.get(), false);
        UILoading* loading = loader.get();
        // While the loading screen still covers the view, the power-up screen waits for it to
        // close; OnDisable of the loader runs the callback. If the loader is absent or hidden, no
        // such close is coming, so the screen opens right away.
        if (loading && loading->gameObject()->activeInHierarchy()) {
            // The callback holds a Ref and tests it, because the root may be gone by the time the
            // loader closes.
            engine::Ref<UIManager> self(this);
            loading->AddOnClose([self] {
                if (UIManager* root = self.get())
                    root->OpenPowerUpScreen();
            });
            return;
        }
        OpenPowerUpScreen();
    }
    if (name == "Menu") {
        Show(m_MenuCanvas.get(), true);
        Show(m_GamePlayCanvas.get(), false);
        Show(m_PowerUpCanvas.get(), false);
    }
}

// Static, so callers need no root: with neither a root nor a loader, the scene loads without a
// loading screen.
void UIManager::LoadScene(const std::string& name) {
    UIManager* root = instance();
    if (UILoading* loading = root ? root->loader.get() : nullptr) {
        loading->LoadAsync(name);
        return;
    }
    SceneManagement::LoadAsync(name);
}

void UIManager::LoadScene(const std::string& name, std::function<void()> onLoaded) {
    UIManager* root = instance();
    if (UILoading* loading = root ? root->loader.get() : nullptr) {
        // The loader runs the callback after it has hidden itself, once the bar is full, not at
        // the moment the scene becomes ready.
        loading->LoadAsync(name, std::move(onLoaded));
        return;
    }
    SceneManagement::LoadAsync(name);
}

// Opens the mode popup once per return. Both the field and the stored preference are cleared along
// with it, so a second call finds 0 and opens nothing. With a value other than 1 neither is
// touched.
void UIManager::CheckIfReturningFromLevel() {
    engine::Log(engine::StringFormat("Is returning from level? {0}", returnFromLevel), this);
    if (returnFromLevel != 1)
        return;
    Show(modeSelectPopup.get(), true);
    returnFromLevel = 0;
    engine::PlayerPrefs::SetInt("ReturnToMenuFromLevelFinished", 0);
}

// Reads the stored preference, which is separate from returnFromLevel: SetReturnFromLevel does not
// write its value there.
int UIManager::GetReturnFromWhereState() const {
    return engine::PlayerPrefs::GetInt("ReturnToMenuFromLevelFinished", 0);
}

void UIManager::SetSensitivitySliders(float value) {
    if (engine::ui::Slider* slider = m_MovementSlider.get())
        slider->SetValue(value);
    if (engine::ui::Slider* slider = m_CameraSlider.get())
        slider->SetValue(value);
}

// Moves the sliders alone. The stored settings follow when MovementChange and CameraChange run.
void UIManager::RestoreDefaults() {
    SetSensitivitySliders(kDefaultSensitivity);
}

// No fallback is passed for the two keys, since Awake stores both on the first run.
void UIManager::InitSensitivity() {
    if (engine::ui::Slider* slider = m_MovementSlider.get())
        slider->SetValue(static_cast<float>(engine::PlayerPrefs::GetInt("Movement")));
    if (engine::ui::Slider* slider = m_CameraSlider.get())
        slider->SetValue(static_cast<float>(engine::PlayerPrefs::GetInt("Camera")));
}

// The fraction is cut off: a slider at 7.8 stores 7, so the next InitSensitivity puts it at 7.
void UIManager::CameraChange() {
    if (engine::ui::Slider* slider = m_CameraSlider.get())
        engine::PlayerPrefs::SetInt("Camera", static_cast<int>(slider->value()));
}

void UIManager::MovementChange() {
    if (engine::ui::Slider* slider = m_MovementSlider.get())
        engine::PlayerPrefs::SetInt("Movement", static_cast<int>(slider->value()));
}

// The factor reads the slider as it shows (not the stored whole number); without a slider, the
// stored setting.
float UIManager::GetMovementSensitivity() const {
    const engine::ui::Slider* slider = m_MovementSlider.get();
    const float value =
        slider ? slider->value()
               : static_cast<float>(engine::PlayerPrefs::GetInt("Movement", kDefaultSensitivity));
    // A slider at 5 gives a factor of 0.5.
    return value * 0.1f;
}

float UIManager::GetCameraSensitivity() const {
    const engine::ui::Slider* slider = m_CameraSlider.get();
    // Same rule as for movement: a slider at 7.8 gives 0.78, although 7 is what CameraChange
    // stores.
    const float value =
        slider ? slider->value()
               : static_cast<float>(engine::PlayerPrefs::GetInt("Camera", kDefaultSensitivity));
    return value * 0.1f;
}

void UIManager::SetBar(engine::ui::Slider* bar, float value) {
    if (bar)
        bar->SetValue(value);
}

// The bar gets a fraction: 30 of 120 sets 0.25. The early exit for a maximum of 0 or less avoids a
// division by zero; values outside 0 to 1 are passed on to the slider unclamped.
void UIManager::SetStamina(float current, float max) {
    if (max <= 0) {
        engine::LogWarning("UIManager.SetStamina: maximum is not positive, the bar shows empty",
                           this);
        SetBar(m_StaminaBar.get(), 0);
        return;
    }
    SetBar(m_StaminaBar.get(), current / max);
}

void UIManager::SetAmmo(int current, int clipMax) {
    // Bare hands and blades have no clip and report 0 every step: an empty bar, said nothing.
    if (clipMax <= 0) {
        if (clipMax < 0)
            engine::LogWarning("UIManager.SetAmmo: clip size is negative, the bar shows empty",
                               this);
        SetBar(m_AmmoBar.get(), 0);
        return;
    }
    // Converted before dividing, because 7 / 30 in whole numbers would be 0 and the bar would stay
    // empty until the clip was full.
    SetBar(m_AmmoBar.get(), static_cast<float>(current) / static_cast<float>(clipMax));
}

void UIManager::SetHealth(int current, int healthMax) {
    // Health above the maximum shows a full bar instead of a fraction over 1. This test comes
    // before the one on the maximum, so 5 of 0 shows full without a warning, while 0 of 0 warns
    // and shows empty.
    if (current > healthMax) {
        SetBar(m_HealthBar.get(), 1);
        return;
    }
    if (healthMax <= 0) {
        engine::LogWarning("UIManager.SetHealth: maximum is not positive, the bar shows empty",
                           this);
        SetBar(m_HealthBar.get(), 0);
        return;
    }
    SetBar(m_HealthBar.get(), static_cast<float>(current) / static_cast<float>(healthMax));
}

// Opening and closing are not symmetrical. Opening switches the object itself, while closing just
// fires the animator's trigger and leaves the panel active; DisableInvulnerabilityPanelEvent is
// the method that hides it. Without an Animator, a close request changes nothing.
void UIManager::SetInvulnerabilityPanelStatus(bool on) {
    engine::GameObject* panel = invulnerabilityPanel.get();
    if (!panel)
        return;
    if (on) {
        // Hidden first so that showing it restarts the opening animation.
        panel->SetActive(false);
        panel->SetActive(true);
        return;
    }
    if (engine::Animator* animator = panel->GetComponent<engine::Animator>())
        animator->SetTrigger("CloseShieldTrigger");
}

void UIManager::DisableInvulnerabilityPanelEvent() {
    Show(invulnerabilityPanel.get(), false);
}

// The label is the one Awake found under the panel; without a panel it is the scene value, and if
// that is empty the text is dropped.
void UIManager::UpdateInvulnerabilityShieldText(const std::string& text) {
    if (engine::ui::Text* label = invulnerabilityCountText.get())
        label->SetText(text);
}

// Runs either straight from OnSceneLoaded or later, as the loader's close callback.
void UIManager::OpenPowerUpScreen() {
    engine::GameObject* canvas = m_PowerUpCanvas.get();
    if (!canvas)
        return;
    canvas->SetActive(true);
    // The first child is activated separately, because showing the canvas does not bring back a
    // child that was switched off on its own. The count is tested first so that an empty canvas
    // does not ask for child 0.
    if (canvas->transform()->childCount() > 0)
        canvas->transform()->GetChild(0)->gameObject()->SetActive(true);
}

} // namespace game
