#include "flow/ui_information_manager.h"

#include "core/fps_player.h"
#include "core/weapon.h"

namespace game {

namespace {

struct InformationInstance {
    engine::Ref<UIInformationManager> instance;
};

InformationInstance& Slot() {
    return engine::Context::Current().State<InformationInstance>();
}

void SetText(engine::Ref<engine::ui::Text> UIInformationManager::*field, const std::string& text) {
    UIInformationManager* info = UIInformationManager::Instance();
    if (!info)
        return;
    if (engine::ui::Text* label = (info->*field).get())
        label->SetText(text);
}

void FillHooks() {
    FPSPlayerHooks& player = FPSPlayerHooks::Hooks();
    player.setHealthText = [](const std::string& text, const engine::Color& color) {
        SetText(&UIInformationManager::m_HealthText, text);
        UIInformationManager* info = UIInformationManager::Instance();
        if (info && info->m_HealthText)
            info->m_HealthText->SetColor(color);
    };
    player.setTimerText = [](const std::string& text) {
        SetText(&UIInformationManager::m_TimerText, text);
    };
    player.setTimerTextColor = [](const engine::Color& color) {
        UIInformationManager* info = UIInformationManager::Instance();
        if (info && info->m_TimerText)
            info->m_TimerText->SetColor(color);
    };
    WeaponHooks::Hooks().setAmmoText = [](const std::string& text) {
        SetText(&UIInformationManager::m_AmmoText, text);
    };
}

void ClearHooks() {
    FPSPlayerHooks& player = FPSPlayerHooks::Hooks();
    player.setHealthText = nullptr;
    player.setTimerText = nullptr;
    player.setTimerTextColor = nullptr;
    WeaponHooks::Hooks().setAmmoText = nullptr;
}

} // namespace

InformationHooks& InformationHooks::Hooks() {
    return engine::Context::Current().State<InformationHooks>();
}

TESSERA_REFLECT(UIInformationManager) {
    t.Field("m_LevelText", &UIInformationManager::m_LevelText);
    t.Field("m_TimerText", &UIInformationManager::m_TimerText);
    t.Field("m_EnemyText", &UIInformationManager::m_EnemyText);
    t.Field("m_HealthText", &UIInformationManager::m_HealthText);
    t.Field("m_AmmoText", &UIInformationManager::m_AmmoText);
    t.Field("m_LevelCompleteEnemyText", &UIInformationManager::m_LevelCompleteEnemyText);
    t.Field("m_LevelCompleteTimerText", &UIInformationManager::m_LevelCompleteTimerText);
    t.Field("m_LevelCompletedInTimeText", &UIInformationManager::m_LevelCompletedInTimeText);
    t.Field("m_LevelCompleteWeaponText", &UIInformationManager::m_LevelCompleteWeaponText);
    t.Field("SkipTutorialButton", &UIInformationManager::SkipTutorialButton);
    t.Field("m_CongratsWeaponImage", &UIInformationManager::m_CongratsWeaponImage);
    t.Operation("SkipTutorial", &UIInformationManager::SkipTutorial);
}

UIInformationManager* UIInformationManager::Instance() {
    return Slot().instance.get();
}

void UIInformationManager::Awake() {
    if (Slot().instance)
        return;
    Slot().instance = this;
    FillHooks();
}

void UIInformationManager::OnDestroy() {
    if (Slot().instance.get() != this)
        return;
    Slot().instance = {};
    ClearHooks();
}

// The engine delivers the scene-loaded notification to every behaviour here, so the
// subscription and the scene-loaded callback are one.
void UIInformationManager::OnSceneLoaded(const engine::Scene& /*scene*/,
                                         engine::LoadSceneMode /*mode*/) {
    HideSkipTutorialButton();
}

void UIInformationManager::HideSkipTutorialButton() {
    if (engine::GameObject* button = SkipTutorialButton.get())
        button->SetActive(false);
}

void UIInformationManager::SkipTutorial() {
    if (const auto& skip = InformationHooks::Hooks().skipTutorial)
        skip();
}

} // namespace game
