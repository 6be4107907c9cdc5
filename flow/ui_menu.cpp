/*
 * Answers the main menu's buttons: some open a popup or change the scene, others pay cubes, ask
 * for an ad or open a publisher page. Play, tutorial, weapon shop and plus get their handlers
 * while the panel is enabled and lose them when it is disabled; the remaining handlers are reached
 * through their registered operation names. Start must have fetched the interface root before a
 * scene change can switch the root's own objects. The shown balance is read from stored
 * preferences, not kept in a member.
 */
#include "flow/ui_menu.h"

#include <string>

#include "core/locator.h"
#include "core/scene_management.h"
#include "economy/ad_central.h"
#include "economy/ad_component.h"
#include "economy/analytics_manager.h"
#include "economy/block_currency.h"
#include "economy/power_up.h"
#include "engine/base/log.h"
#include "engine/data/services.h"
#include "flow/ui_game_play.h"
#include "flow/ui_manager.h"

namespace game {

namespace {

// Counts a shown ad for the A/B test when its recorder runs.
void CountAd(const char* section, const char* subSection) {
    if (ABTest_AdCounter* counter = ABTest_AdCounter::instance()) {
        counter->IncreaseAdCounter();
        counter->AdShownEvent("", section, subSection);
    }
}

} // namespace

TESSERA_REFLECT(UIMenu) {
    t.Field("UI", &UIMenu::UI);
    t.Field("playButton", &UIMenu::playButton);
    t.Field("weaponButton", &UIMenu::weaponButton);
    t.Field("tutorialButton", &UIMenu::tutorialButton);
    t.Field("plusButton", &UIMenu::plusButton);
    t.Field("selectModePopup", &UIMenu::selectModePopup);
    t.Field("rewardedCubes", &UIMenu::rewardedCubes);
    t.Field("UICurrency", &UIMenu::UICurrency);
    t.Field("currencyAnimator", &UIMenu::currencyAnimator);
    t.Operation("PlayButton", &UIMenu::PlayButton);
    t.Operation("CloseSelectModePopup", &UIMenu::CloseSelectModePopup);
    t.Operation("LoadTutorial", &UIMenu::LoadTutorial);
    t.Operation("LoadWeaponUpgrade", &UIMenu::LoadWeaponUpgrade);
    t.Operation("CreditButton", &UIMenu::CreditButton);
    t.Operation("PlusButtonAd", &UIMenu::PlusButtonAd);
    t.Operation("ShowAd", &UIMenu::ShowAd);
    t.Operation("UpdateBlockCurrencyText", &UIMenu::UpdateBlockCurrencyText);
    t.Operation("MoreGamesButton", &UIMenu::MoreGamesButton);
    t.Operation("TrailerButton", &UIMenu::TrailerButton);
    t.Operation("OnClickYinsi", &UIMenu::OnClickYinsi);
    t.Operation("OnClickKefu", &UIMenu::OnClickKefu);
    t.Operation("CreatePrefsForLevelSelect", &UIMenu::CreatePrefsForLevelSelect);
}

void UIMenu::Awake() {
    Locator::Add(this, false);
}

void UIMenu::Start() {
    UI = Locator::Get<UIManager>();
    UpdateBlockCurrencyText();
}

// Hooks one button to a member function and remembers the id AddOnUp returned, which OnDisable
// needs to take it off again. An unassigned button is skipped and leaves no entry. The handler
// holds a Ref instead of a raw this, so a press finds no menu and does nothing once the Ref is
// empty.
void UIMenu::Bind(const engine::Ref<UIButton>& button, void (UIMenu::*handler)()) {
    UIButton* target = button.get();
    if (!target)
        return;
    engine::Ref<UIMenu> self(this);
    const int id = target->AddOnUp([self, handler] {
        if (UIMenu* menu = self.get())
            (menu->*handler)();
    });
    bindings.push_back({button, id});
}

void UIMenu::OnEnable() {
    Bind(playButton, &UIMenu::PlayButton);
    Bind(tutorialButton, &UIMenu::LoadTutorial);
    Bind(weaponButton, &UIMenu::LoadWeaponUpgrade);
    Bind(plusButton, &UIMenu::PlusButtonAd);
}

// Removal goes by id, so handlers others put on the same button stay. Without it, a panel disabled
// and enabled once would run each handler twice per press; without the clear, the list would grow
// from four entries to eight.
void UIMenu::OnDisable() {
    for (const Binding& binding : bindings) {
        if (UIButton* button = binding.button.get())
            button->RemoveOnUp(binding.id);
    }
    bindings.clear();
}

void UIMenu::PlayButton() {
    engine::Log("开始摸金", this);
    PowerUp::WaitedForPlay();
    engine::PlayerPrefs::SetInt("ComesFromMenu", 0);
    if (engine::GameObject* popup = selectModePopup.get())
        popup->SetActive(true);
}

void UIMenu::CloseSelectModePopup() {
    if (engine::GameObject* popup = selectModePopup.get())
        popup->SetActive(false);
}

// The panel hides as soon as the load is requested, even when there is no root; only the gameplay
// HUD needs the root.
void UIMenu::LoadTutorial() {
    UIManager::LoadScene("Tutorial");
    gameObject()->SetActive(false);
    UIManager* root = UI.get();
    if (UIGamePlay* hud = root ? root->GamePlay() : nullptr)
        hud->gameObject()->SetActive(true);
}

// Here the hiding waits for the loaded callback, so the menu stays up until then. With no live
// root the callback is not called and the menu stays active. The analytics event does not wait for
// the load.
void UIMenu::LoadWeaponUpgrade() {
    engine::Ref<UIMenu> self(this);
    UIManager::LoadScene("WeaponUpgrade", [self] {
        if (UIMenu* menu = self.get())
            menu->InternalLoadWeaponUpgrade();
    });
    if (MenuAnalytics* analytics = engine::FindObjectOfType<MenuAnalytics>())
        analytics->EnterWeaponStore();
}

void UIMenu::InternalLoadWeaponUpgrade() {
    gameObject()->SetActive(false);
    if (UIManager* root = UI.get())
        root->gameObject()->SetActive(false);
}

void UIMenu::CreditButton() {
    SceneManagement::Load("Credits");
}

void UIMenu::PlusButtonAd() {
    ShowAd();
    CountAd("Weapon upgrade", "Plus button");
}

void UIMenu::ShowAd() {
    // The payout comes before the refresh because the text is read back from the store, not worked
    // out from rewardedCubes.
    BlockCurrency::Add(rewardedCubes);
    UpdateBlockCurrencyText();
    if (engine::Animator* animator = currencyAnimator.get())
        animator->SetTrigger("Play");
}

void UIMenu::UpdateBlockCurrencyText() {
    if (engine::ui::Text* text = UICurrency.get())
        text->SetText(std::to_string(engine::PlayerPrefs::GetInt("CubesPickup")));
}

void UIMenu::MoreGamesButton() {
    AdCentral::ShowAd("Ad3MoreGame");
    CountAd("Main menu", "More games button");
}

void UIMenu::TrailerButton() {
    AdCentral::ShowAd("Ad4Trailers");
    CountAd("Main menu", "Game Trailers button");
}

void UIMenu::OnClickYinsi() {
    if (AdComponent* ad = PublisherRoot::Get().Ad())
        ad->PrivacyPolicy();
}

void UIMenu::OnClickKefu() {
    if (AdComponent* ad = PublisherRoot::Get().Ad())
        ad->ContactCustomerService();
}

void UIMenu::CreatePrefsForLevelSelect() {
    if (!engine::PlayerPrefs::HasKey("ComesFromMenu"))
        engine::PlayerPrefs::SetInt("ComesFromMenu", 0);
    if (engine::PlayerPrefs::HasKey("LevelToZoom"))
        engine::PlayerPrefs::SetInt("LevelToZoom", 1);
}

} // namespace game
