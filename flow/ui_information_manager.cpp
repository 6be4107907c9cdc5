/*
 * Holds the references to the HUD texts and publishes the first live holder through a slot in the
 * engine context. The texts themselves are written from outside; the behaviour here is limited to
 * claiming and freeing the slot, hiding the skip button after scene loads and passing a skip
 * request on to the tutorial manager.
 */
#include "flow/ui_information_manager.h"

#include "core/locator.h"
#include "economy/weapon_image_swap.h"
#include "flow/tutorial_manager.h"

namespace game {

namespace {

struct InformationInstance {
    engine::Ref<UIInformationManager> instance;
};

InformationInstance& Slot() {
    return engine::Context::Current().State<InformationInstance>();
}

} // namespace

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

// A later registry is left alive but unpublished, and it does not take over when the first one
// goes.
void UIInformationManager::Awake() {
    if (Slot().instance)
        return;
    Slot().instance = this;
}

// Without this test, destroying an unpublished registry would empty the slot under the published
// one.
void UIInformationManager::OnDestroy() {
    if (Slot().instance.get() != this)
        return;
    Slot().instance = {};
}

// The engine delivers the scene-loaded notification to every behaviour here, so the
// subscription and the scene-loaded callback are one.
void UIInformationManager::OnSceneLoaded(const engine::Scene& /*scene*/,
                                         engine::LoadSceneMode /*mode*/) {
    // Runs on unpublished registries too, since it does not look at the slot. The button starts
    // hidden after a load and has to be shown again by whoever offers the skip.
    HideSkipTutorialButton();
}

void UIInformationManager::HideSkipTutorialButton() {
    if (engine::GameObject* button = SkipTutorialButton.get())
        button->SetActive(false);
}

// The manager is looked up at the press, so a scene without one simply ignores it.
void UIInformationManager::SkipTutorial() {
    if (TutorialManager* tutorial = Locator::Get<TutorialManager>())
        tutorial->Skip();
}

} // namespace game
