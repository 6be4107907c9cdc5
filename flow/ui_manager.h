#pragma once
// The interface root: the one UI object of the game. Its first instance survives scene loads
// (a copy a later scene brings is removed at once); it owns the canvases, bars, sliders and
// popups that other components switch, and switches its canvases by the name of each scene
// that loads. The player, the walker, the weapons, the rocket launcher, the head zones and the
// input layer find it in the Locator or through instance() and call it directly.

#include <functional>
#include <string>

#include "core/launch_controller.h"
#include "core/touch_controls.h"
#include "core/ui_input_manager.h"
#include "engine/core/core.h"
#include "engine/ui/ui.h"

namespace game {

class UIGamePlay;
class UILoading;

class UIManager : public engine::Behaviour {
    TESSERA_TYPE(UIManager, engine::Behaviour)
public:
    // The live interface root; nullptr when there is none.
    static UIManager* instance();

    engine::Ref<LaunchController> launchController; // from the Locator when missing
    engine::Ref<engine::GameObject> m_GamePlayCanvas, m_MenuCanvas, m_PowerUpCanvas;
    engine::Ref<engine::GameObject> m_HeadshotCanvas;
    engine::Ref<engine::GameObject> rateUsGameObject;
    engine::Ref<engine::GameObject> m_LevelCompleteCanvas;
    engine::Ref<engine::Component> saveMe;             // UISaveMe, the continue popup
    engine::Ref<engine::Component> m_SaveLifeButton;   // SaveLifeScript
    engine::Ref<engine::Component> m_EarnAmmoButton;   // EarnAmmoScript
    engine::Ref<engine::Component> m_EarnRocketButton; // EarnRocketScript
    engine::Ref<engine::ui::Slider> m_HealthBar, m_AmmoBar, m_StaminaBar; // 0..1
    engine::Ref<engine::GameObject> crouchButton, nightVisionGoggles, EarnRocketButton,
        ShootRocketButton;
    engine::Ref<engine::ui::Text> rocketText;
    engine::Ref<engine::GameObject> killStreakText, m_GamePlayButtons;
    engine::Ref<UIMovementTouch> m_CameraMovement;
    // Move and look sensitivity, 10 = 1.0; stored as whole numbers.
    engine::Ref<engine::ui::Slider> m_MovementSlider, m_CameraSlider;
    // The loading screen's bar and label, handed over by UILoading when it starts.
    engine::Ref<engine::ui::Slider> m_TipSlider;
    engine::Ref<engine::ui::Text> m_LoadingText;
    engine::Ref<engine::Component> m_CubeUIManager; // CubePickupUI
    engine::Ref<UIGamePlay> gameplay;
    engine::Ref<UILoading> loader;
    engine::Ref<engine::GameObject> SerchForm, SuccessForm, FailedForm;
    engine::Ref<engine::Component> difficultySelection; // UIDifficultySelection
    int adsCount = 0; // rewards granted in the current life; read only for logging
    engine::Ref<engine::GameObject> invulnerabilityPanel;
    engine::Ref<engine::ui::Text> invulnerabilityCountText; // first text under the panel
    int returnFromLevel = 0; // 1 while the mode-select popup is due; set with SetReturnFromLevel
    engine::Ref<engine::GameObject> modeSelectPopup, devMessagePanel;
    engine::Ref<engine::Component> devMessagePanelScript; // DevMessagePanel
    engine::Ref<Input_SlideOnImage> _Slide;

    UIGamePlay* GamePlay() const;
    UILoading* Loader() const;
    engine::Component* DifficultySelection() const { return difficultySelection.get(); }
    int AdsCount() const { return adsCount; }
    void SetAdsCount(int count) { adsCount = count; }
    // Sets returnFromLevel and checks it at once.
    void SetReturnFromLevel(int value);

    // Through the live root's loading screen; without one the scene loads with no screen (and
    // onLoaded is not called).
    static void LoadScene(const std::string& name);
    static void LoadScene(const std::string& name, std::function<void()> onLoaded);

    void CheckIfReturningFromLevel();
    // The stored "ReturnToMenuFromLevelFinished"; 0 when absent.
    int GetReturnFromWhereState() const;
    void RestoreDefaults();
    void InitSensitivity();
    void CameraChange();
    void MovementChange();
    float GetMovementSensitivity() const;
    float GetCameraSensitivity() const;
    void SetStamina(float current, float max);
    void SetAmmo(int current, int clipMax);
    void SetHealth(int current, int healthMax);
    void SetInvulnerabilityPanelStatus(bool on);
    void DisableInvulnerabilityPanelEvent();
    void UpdateInvulnerabilityShieldText(const std::string& text);
    void OpenPowerUpScreen();

    void Awake() override;
    void OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode mode) override;
    void OnDestroy() override;

private:
    void SetSensitivitySliders(float value);
    static void SetBar(engine::ui::Slider* bar, float value);
};

} // namespace game
