/*
 * Pays the player for a watched video and hands control back to the shop. While enabled it listens
 * to its two buttons and is registered with BackButton; OnDisable undoes both with the listener
 * ids kept from OnEnable. The screen is looked up through the Finder at each use, so the popup
 * holds no pointer to it and still closes when there is none.
 */
#include "economy/ui_weapon_upgrade_popup.h"

#include "core/locator.h"
#include "economy/ad_utils.h"
#include "economy/block_currency.h"
#include "economy/ui_weapon_upgrade_screen.h"
#include "engine/anim/animator.h"
#include "engine/base/log.h"
#include "engine/services/analytics.h"
#include "flow/back_button.h"
#include "flow/ui_button.h"

namespace game {

TESSERA_REFLECT(UIWeaponUpgradePopup) {
    t.Field("closeButton", &UIWeaponUpgradePopup::closeButton);
    t.Field("wacthVideosButton", &UIWeaponUpgradePopup::wacthVideosButton);
    t.Field("currencyAnimator", &UIWeaponUpgradePopup::currencyAnimator);
    t.Operation("Close", &UIWeaponUpgradePopup::Close);
    t.Operation("ShowAd", &UIWeaponUpgradePopup::ShowAd);
    t.Operation("VideoGetReardCube", &UIWeaponUpgradePopup::VideoGetReardCube);
    t.Operation("RemovePopup", &UIWeaponUpgradePopup::RemovePopup);
}

void UIWeaponUpgradePopup::OnEnable() {
    if (closeButton) {
        closeListener_ = closeButton->AddOnUp([this] { Close(); });
    }
    if (wacthVideosButton) {
        videoListener_ = wacthVideosButton->AddOnUp([this] { ShowAd(); });
    }
    BackButton::AddPopup(this);
}

void UIWeaponUpgradePopup::OnDisable() {
    if (closeButton) {
        closeButton->RemoveOnUp(closeListener_);
    }
    if (wacthVideosButton) {
        wacthVideosButton->RemoveOnUp(videoListener_);
    }
    BackButton::RemovePopup(this);
}

void UIWeaponUpgradePopup::Close() {
    gameObject()->SetActive(false);
    if (UIWeaponUpgradeScreen* screen = Finder::Get<UIWeaponUpgradeScreen>()) {
        // With no weapon selected this passes null, which the screen answers with a warning and no
        // refresh.
        screen->UpdateSelectedWeapon(screen->Selected());
    }
}

void UIWeaponUpgradePopup::ShowAd() {
    // The text must match the operation name registered above, letter for letter.
    ADManager::Instance::ShowRewardAD(gameObject()->name(), "VideoGetReardCube");
}

void UIWeaponUpgradePopup::VideoGetReardCube() {
    engine::Analytics::CustomEvent("WeaponUpgradesFreeCubesPopUp", {});
    UIWeaponUpgradeScreen* screen = Finder::Get<UIWeaponUpgradeScreen>();
    // The cubes are added before Close, because the refresh there compares upgrade prices with the
    // balance; the other way round, slots would be judged by the old amount.
    BlockCurrency::Add(screen ? screen->RewardedCubes() : 0);
    if (screen) {
        screen->UpdateBlockCurrencyText();
    }
    Close();
    if (currencyAnimator) {
        currencyAnimator->SetTrigger("Play");
    }
    engine::Log("钱不够获得金币");
}

} // namespace game
