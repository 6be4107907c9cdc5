#pragma once
// The weapon shop's buy-next-upgrade button: while the selected weapon is bought it offers the
// first of the upgrade slots not bought yet, with its title and price, and disappears once all
// of them are bought.

#include <vector>

#include "engine/core/core.h"

namespace engine::ui {
class Image;
class Text;
} // namespace engine::ui

namespace game {

class UIButton;
class UIUpgradeSlot;
class UIWeapon;
class UIWeaponUpgradeScreen;
class WeaponStats;

class UIUpgradeSlotManager : public engine::Behaviour {
    TESSERA_TYPE(UIUpgradeSlotManager, engine::Behaviour)
public:
    std::vector<engine::Ref<UIUpgradeSlot>> slots; // in the order they are offered
    engine::Ref<UIButton> buyUpgradeButton;
    engine::Ref<engine::ui::Text> buyUpgradeButtonText;     // "购买 " and the slot's title
    engine::Ref<engine::ui::Text> buyUpgradeButtonCostText; // the slot's price
    engine::Ref<engine::ui::Image> blockIcon;               // the cube beside the price
    engine::Ref<UIWeaponUpgradeScreen> wuScreen;            // from the Finder on first use

    // Offers the first slot not bought while the weapon is bought; hides the button otherwise.
    void CheckUnlockedSlots(UIWeapon& weapon, WeaponStats& stats);
    // Shows the button for that slot: its release buys the slot's upgrade and switches it on.
    void SetBuyUpgradeButton(UIUpgradeSlot& slot, WeaponStats& stats);

private:
    void ShowButton(bool shown);
    UIWeaponUpgradeScreen* Screen();
};

} // namespace game
