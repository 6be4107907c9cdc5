#pragma once
// The weapon shop ("WeaponUpgrade"). The carousel picks a weapon; the screen shows its name,
// whether it is bought, its price and three bars (damage, speed, range), sells it for cubes,
// and sells and switches its upgrades through the upgrade slots and the buy-next-upgrade
// button. When the cubes do not reach, the not-enough-cubes popup offers a video for cubes; the
// free-cubes button does the same, the plus and magic buttons add cubes at once. Purchases and
// switches are stored at once. Other components find the screen through the Finder.

#include <string>
#include <vector>

#include "core/launch_controller.h"
#include "core/weapon.h"
#include "core/weapon_upgrade_types.h"
#include "engine/core/core.h"

namespace engine {
class Animator;
namespace ui {
class Slider;
class Text;
} // namespace ui
} // namespace engine

namespace game {

class UIButton;
class UIUpgradeSlot;
class UIUpgradeSlotManager;
class UIWeapon;
class WeaponAttachmentManager;
class WeaponStats;
class WeaponWorldSpacePage;
struct WeaponUpgrade;

class UIWeaponUpgradeScreen : public engine::Behaviour {
    TESSERA_TYPE(UIWeaponUpgradeScreen, engine::Behaviour)
public:
    int rewardedCubes = 0; // cubes a rewarded video or the plus button pays
    engine::Ref<engine::ui::Text> weaponName, weaponStatus, UICurrency, UIWeaponCost;
    engine::Ref<UIButton> closeButton, freeCubesButton, buyWeaponButton, plusButton, magicButton;
    engine::Ref<engine::ui::Text> freeCubesText; // label of the free-cubes button; never changed
    engine::Ref<UIUpgradeSlotManager> upgradeSlotManager;
    engine::Ref<WeaponWorldSpacePage> page; // the carousel
    // "Play" after a weapon purchase, after a cube payment.
    engine::Ref<engine::Animator> buyWeaponAnimator, currencyAnimator;
    Weapon::Values maxValues; // the bars' maxima: damage, fireRate (speed bar), range
    std::vector<engine::Ref<UIUpgradeSlot>> toggleUpgrade;    // the upgrade slots
    std::vector<engine::Ref<engine::ui::Slider>> statsSlider; // damage, speed, range
    engine::Ref<LaunchController> launchController;           // found when created; nothing uses it

    int RewardedCubes() const { return rewardedCubes; }

    // A slot pressed, or the buy-next-upgrade button: buys the upgrade when it is not bought,
    // else switches it.
    void ToggleUpgrade(WeaponUpgradeID id, bool on);
    // Refreshes everything the screen shows for this weapon.
    void UpdateSelectedWeapon(UIWeapon* selected);
    void UpdateBlockCurrencyText();
    void OnWeaponSelected(UIWeapon* selected);
    // The first slot selling that upgrade; nullptr when none does.
    UIUpgradeSlot* GetToggleButton(WeaponUpgradeID type) const;
    // The slot's price and cube show only while the upgrade's first attachment is not bought.
    void ToggleUpdatePrice(WeaponUpgradeID type, const WeaponAttachmentManager* attachManager);
    // The bars: the weapon template's values with the selected weapon's upgrades applied.
    void SetSliders(const WeaponStats& weaponStats);
    void BuyWeapon();
    void BuyUpgrade(WeaponUpgradeID id, WeaponStats& stats);
    // Shows the not-enough-cubes popup.
    void OpenPopup();
    // The free-cubes button: a rewarded video that pays through VideoGetRewardCube2.
    void FreeCubesAd();
    void VideoGetRewardCube2();
    // Pays rewardedCubes.
    void ShowAd();
    // Pays rewardedCubes with no video and counts it as an ad shown.
    void PlusButtonAd();
    // Pays 100 cubes.
    void AddCubes();
    // Back to the menu through the interface root's loading screen.
    void Close();
    // The menu has loaded: its button panel shows again, with the balance as the shop left it.
    static void InternalClose();

    UIWeapon* Selected() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void UpdateSlot(UIWeapon& selected, const WeaponUpgrade& upgrade, UIUpgradeSlot& slot);
    void RefreshSelected();

    std::vector<std::pair<engine::Ref<UIButton>, int>> wiredButtons_;
};

} // namespace game
