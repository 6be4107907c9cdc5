#include "flow/settings_manager.h"

#include "core/launch_controller.h"
#include "core/legacy_texts.h"
#include "core/locator.h"
#include "core/scene_management.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/back_button.h"

namespace game {

namespace {

// The menu is active when the active scene has the build index of the loaded "Menu". Without a
// loaded "Menu" no scene is the menu, not even one outside the build list (index -1 as well).
bool MenuIsActive() {
    const int menuIndex = SceneManagement::MenuIndex();
    return menuIndex >= 0 && SceneManagement::Index() == menuIndex;
}

void SetActive(const engine::Ref<engine::GameObject>& obj, bool active) {
    if (obj) {
        obj->SetActive(active);
    }
}

} // namespace

void SettingsManager::ToggleButton::Reflect(engine::TypeBuilder<ToggleButton>& t) {
    t.Field("on", &ToggleButton::on);
    t.Field("left", &ToggleButton::left);
    t.Field("right", &ToggleButton::right);
    t.Field("onSprite", &ToggleButton::onSprite);
    t.Field("offSprite", &ToggleButton::offSprite);
}

TESSERA_REFLECT(SettingsManager) {
    t.Field("m_RateUsClicked", &SettingsManager::m_RateUsClicked);
    t.Field("m_CameraMoveTouch", &SettingsManager::m_CameraMoveTouch);
    t.Field("MyPauseCanvas", &SettingsManager::MyPauseCanvas);
    t.Field("rateUsButton", &SettingsManager::rateUsButton);
    t.Field("privacyPolicyButton", &SettingsManager::privacyPolicyButton);
    t.Field("m_SettingsText", &SettingsManager::m_SettingsText);
    t.Field("m_FpsText", &SettingsManager::m_FpsText);
    t.Field("toggleButton", &SettingsManager::toggleButton);
    t.Operation("CloseButtonClicked", &SettingsManager::CloseButtonClicked);
    t.Operation("RemovePopup", &SettingsManager::RemovePopup);
    t.Operation("RateUsClicked", &SettingsManager::RateUsClicked);
    t.Operation("ToggleFPS", &SettingsManager::ToggleFPS);
}

void SettingsManager::ToggleButton::TurnOn(bool value) {
    on = value;
    if (left) {
        left->SetSprite(on ? onSprite.get() : offSprite.get());
    }
    if (right) {
        right->SetSprite(on ? offSprite.get() : onSprite.get());
    }
}

void SettingsManager::Start() {
    toggleButton.TurnOn(false);
}

void SettingsManager::OnEnable() {
    BackButton::AddPopup(this);
    m_RateUsClicked = false;
    // Touches on the panel must not turn the menu camera behind it.
    SetActive(m_CameraMoveTouch, false);
}

void SettingsManager::OnDisable() {
    BackButton::RemovePopup(this);
    if (!MenuIsActive()) {
        return;
    }
    // Pressing rate-us hands the paused menu on to the rate-us popup, so it stays paused.
    if (engine::Time::timeScale() == 0 && !m_RateUsClicked) {
        engine::Time::SetTimeScale(1);
    }
    SetActive(m_CameraMoveTouch, true);
}

void SettingsManager::CloseButtonClicked() {
    gameObject()->SetActive(false);
    // Inside levels the panel is opened from the pause screen, which it goes back to.
    SetActive(MyPauseCanvas, SceneManagement::IsLevel());
}

void SettingsManager::ToggleFPS() {
    const LaunchController* launch = Locator::Get<LaunchController>();
    FPSDisplay* overlay = launch ? launch->GetComponent<FPSDisplay>() : nullptr;
    if (!overlay) {
        engine::LogWarning(
            "SettingsManager.ToggleFPS: no frame-rate overlay on the launch settings", name());
        return;
    }
    toggleButton.Press();
    overlay->SetEnabled(toggleButton.on);
}

} // namespace game
