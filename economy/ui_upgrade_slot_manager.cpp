/*
 * Chooses which upgrade the buy button offers and wires its release to the upgrade screen.
 * CheckUnlockedSlots scans the slots afresh at each call and passes the first one not bought to
 * SetBuyUpgradeButton. The button's texts are copied from that slot's labels, so the slots must be
 * filled in before the check and the check repeated after a purchase.
 */
#include "economy/ui_upgrade_slot_manager.h"

#include "core/locator.h"
#include "economy/ui_upgrade_slot.h"
#include "economy/ui_weapon.h"
#include "economy/ui_weapon_upgrade_screen.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/ui_button.h"

namespace game {

TESSERA_REFLECT(UIUpgradeSlotManager) {
    t.Field("slots", &UIUpgradeSlotManager::slots);
    t.Field("buyUpgradeButton", &UIUpgradeSlotManager::buyUpgradeButton);
    t.Field("buyUpgradeButtonText", &UIUpgradeSlotManager::buyUpgradeButtonText);
    t.Field("buyUpgradeButtonCostText", &UIUpgradeSlotManager::buyUpgradeButtonCostText);
    t.Field("blockIcon", &UIUpgradeSlotManager::blockIcon);
    t.Field("wuScreen", &UIUpgradeSlotManager::wuScreen);
}

UIWeaponUpgradeScreen* UIUpgradeSlotManager::Screen() {
    if (!wuScreen) {
        wuScreen = Finder::Get<UIWeaponUpgradeScreen>();
    }
    return wuScreen.get();
}

void UIUpgradeSlotManager::ShowButton(bool shown) {
    if (buyUpgradeButton) {
        buyUpgradeButton->gameObject()->SetActive(shown);
    }
}

void UIUpgradeSlotManager::CheckUnlockedSlots(UIWeapon& weapon, WeaponStats& stats) {
    ShowButton(weapon.Unlocked());
    if (!weapon.Unlocked()) {
        return;
    }
    // Missing entries are skipped. If the first slot is bought and the second and third are not,
    // the second is offered.
    for (const engine::Ref<UIUpgradeSlot>& slot : slots) {
        if (slot && !slot->Unlocked()) {
            SetBuyUpgradeButton(*slot, stats);
            return;
        }
    }
    // Also reached when the list is empty, undoing the show at the top.
    ShowButton(false);
}

void UIUpgradeSlotManager::SetBuyUpgradeButton(UIUpgradeSlot& slot, WeaponStats& /*stats*/) {
    ShowButton(true);
    if (buyUpgradeButtonText) {
        buyUpgradeButtonText->SetText("购买 " + slot.TitleLabel());
    }
    if (buyUpgradeButtonCostText) {
        buyUpgradeButtonCostText->SetText(slot.CostLabel());
    }
    if (blockIcon) {
        blockIcon->gameObject()->SetActive(true);
    }
    if (!buyUpgradeButton) {
        return;
    }
    // The release acts on the slot offered now, replacing what it did for an earlier one.
    const WeaponUpgradeID upgrade = slot.id();
    // Captures the upgrade's id by value instead of the slot, and looks the screen up only at the
    // release; without a manager or a screen the release does nothing.
    buyUpgradeButton->up = [self = engine::Ref<UIUpgradeSlotManager>(this), upgrade] {
        UIWeaponUpgradeScreen* screen = self ? self->Screen() : nullptr;
        if (screen) {
            screen->ToggleUpgrade(upgrade, true);
        }
    };
}

} // namespace game
