/*
 * Runs the shop around the carousel's selected weapon: button presses, slot toggles and selection
 * changes come in through callbacks wired in OnEnable, and nearly every path ends in
 * UpdateSelectedWeapon, which redraws from current data. The selected weapon is asked from the
 * page each time and not cached here. Purchases check the balance, store the unlock, take the
 * cubes and then refresh; the refresh has to come last because UpdateSlot reads the balance to
 * decide what can be bought. BuyWeapon sells the weapon itself, while ToggleUpgrade either sells
 * an upgrade through BuyUpgrade or switches one already bought.
 */
#include "economy/ui_weapon_upgrade_screen.h"

#include <regex>

#include "core/data.h"
#include "core/locator.h"
#include "economy/ad_utils.h"
#include "economy/analytics_manager.h"
#include "economy/block_currency.h"
#include "economy/ui_upgrade_slot.h"
#include "economy/ui_upgrade_slot_manager.h"
#include "economy/ui_weapon.h"
#include "economy/ui_weapon_upgrade_popup.h"
#include "economy/weapon_attachment_manager.h"
#include "economy/weapon_stats.h"
#include "economy/weapon_world_space_page.h"
#include "engine/anim/animator.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/services/analytics.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "flow/ui_button.h"
#include "flow/ui_manager.h"
#include "flow/ui_menu.h"

namespace game {

namespace {

// The weapon's name as the shop shows it: "HuntingRifle" reads "Hunting Rifle", "AK47" stays.
std::string ShownName(WeaponID id) {
    // A space goes in just where a small letter meets a capital, so digits and runs of capitals
    // stay joined. Being static, the pattern is compiled once.
    static const std::regex kWordStart("([a-z])([A-Z])");
    return std::regex_replace(engine::EnumName(id), kWordStart, "$1 $2");
}

void SetText(const engine::Ref<engine::ui::Text>& text, std::string value) {
    if (text) {
        text->SetText(std::move(value));
    }
}

void Play(const engine::Ref<engine::Animator>& animator) {
    if (animator) {
        animator->SetTrigger("Play");
    }
}

engine::ui::Slider* Bar(const std::vector<engine::Ref<engine::ui::Slider>>& bars,
                        std::size_t index) {
    // The bar list is filled from outside and may be short or hold empty entries; both give null,
    // and callers skip that bar.
    return index < bars.size() ? bars[index].get() : nullptr;
}

} // namespace

TESSERA_REFLECT(UIWeaponUpgradeScreen) {
    t.Field("rewardedCubes", &UIWeaponUpgradeScreen::rewardedCubes);
    t.Field("weaponName", &UIWeaponUpgradeScreen::weaponName);
    t.Field("weaponStatus", &UIWeaponUpgradeScreen::weaponStatus);
    t.Field("UICurrency", &UIWeaponUpgradeScreen::UICurrency);
    t.Field("UIWeaponCost", &UIWeaponUpgradeScreen::UIWeaponCost);
    t.Field("closeButton", &UIWeaponUpgradeScreen::closeButton);
    t.Field("freeCubesButton", &UIWeaponUpgradeScreen::freeCubesButton);
    t.Field("buyWeaponButton", &UIWeaponUpgradeScreen::buyWeaponButton);
    t.Field("plusButton", &UIWeaponUpgradeScreen::plusButton);
    t.Field("magicButton", &UIWeaponUpgradeScreen::magicButton);
    t.Field("freeCubesText", &UIWeaponUpgradeScreen::freeCubesText);
    t.Field("upgradeSlotManager", &UIWeaponUpgradeScreen::upgradeSlotManager);
    t.Field("page", &UIWeaponUpgradeScreen::page);
    t.Field("buyWeaponAnimator", &UIWeaponUpgradeScreen::buyWeaponAnimator);
    t.Field("currencyAnimator", &UIWeaponUpgradeScreen::currencyAnimator);
    t.Field("maxValues", &UIWeaponUpgradeScreen::maxValues);
    t.Field("toggleUpgrade", &UIWeaponUpgradeScreen::toggleUpgrade);
    t.Field("statsSlider", &UIWeaponUpgradeScreen::statsSlider);
    t.Field("launchController", &UIWeaponUpgradeScreen::launchController);
    t.Operation("UpdateBlockCurrencyText", &UIWeaponUpgradeScreen::UpdateBlockCurrencyText);
    t.Operation("BuyWeapon", &UIWeaponUpgradeScreen::BuyWeapon);
    t.Operation("OpenPopup", &UIWeaponUpgradeScreen::OpenPopup);
    t.Operation("FreeCubesAd", &UIWeaponUpgradeScreen::FreeCubesAd);
    t.Operation("VideoGetRewardCube2", &UIWeaponUpgradeScreen::VideoGetRewardCube2);
    t.Operation("ShowAd", &UIWeaponUpgradeScreen::ShowAd);
    t.Operation("PlusButtonAd", &UIWeaponUpgradeScreen::PlusButtonAd);
    t.Operation("AddCubes", &UIWeaponUpgradeScreen::AddCubes);
    t.Operation("Close", &UIWeaponUpgradeScreen::Close);
}

void UIWeaponUpgradeScreen::Awake() {
    launchController = Locator::Get<LaunchController>();
}

void UIWeaponUpgradeScreen::OnEnable() {
    engine::Analytics::CustomEvent("EnterWeaponUpgradeSystem", {});
    UpdateBlockCurrencyText();

    // Adds one listener and remembers the button with its listener id, so OnDisable can remove
    // exactly what was added. The inner lambda copies the member function pointer, since it
    // outlives this call. Buttons left unset are skipped.
    const auto wire = [this](const engine::Ref<UIButton>& button,
                             void (UIWeaponUpgradeScreen::*action)()) {
        if (button) {
            wiredButtons_.emplace_back(button,
                                       button->AddOnUp([this, action] { (this->*action)(); }));
        }
    };
    wire(buyWeaponButton, &UIWeaponUpgradeScreen::BuyWeapon);
    wire(closeButton, &UIWeaponUpgradeScreen::Close);
    wire(freeCubesButton, &UIWeaponUpgradeScreen::FreeCubesAd);
    wire(plusButton, &UIWeaponUpgradeScreen::PlusButtonAd);
    wire(magicButton, &UIWeaponUpgradeScreen::AddCubes);
    for (const engine::Ref<UIUpgradeSlot>& slot : toggleUpgrade) {
        if (slot) {
            // Slots and the page hold a single callback each, so assigning replaces the former one
            // and no id is kept; OnDisable resets them to null.
            slot->onToggle = [this](WeaponUpgradeID id, bool on) { ToggleUpgrade(id, on); };
        }
    }
    if (page) {
        page->onWeaponSelected = [this](UIWeapon* selected) { OnWeaponSelected(selected); };
    }

    // The order damage, speed, range must match statsSlider and the array in SetSliders, as the
    // three are paired by index. The maxima don't depend on the weapon, so setting them once per
    // enable is enough.
    const float maxima[] = {static_cast<float>(maxValues.damage), maxValues.fireRate,
                            maxValues.range};
    for (std::size_t i = 0; i < 3; ++i) {
        if (engine::ui::Slider* bar = Bar(statsSlider, i)) {
            bar->SetMaxValue(maxima[i]);
        }
    }
}

void UIWeaponUpgradeScreen::OnDisable() {
    for (const auto& [button, listener] : wiredButtons_) {
        if (button) {
            button->RemoveOnUp(listener);
        }
    }
    // Without this, the next OnEnable would append to the old entries and the following OnDisable
    // would remove stale listener ids as well.
    wiredButtons_.clear();
    for (const engine::Ref<UIUpgradeSlot>& slot : toggleUpgrade) {
        if (slot) {
            slot->onToggle = nullptr;
        }
    }
    if (page) {
        page->onWeaponSelected = nullptr;
    }
}

UIWeapon* UIWeaponUpgradeScreen::Selected() const {
    return page ? page->Selected() : nullptr;
}

void UIWeaponUpgradeScreen::RefreshSelected() {
    // Having no selection is normal here, so it is checked first and UpdateSelectedWeapon logs no
    // warning.
    if (UIWeapon* selected = Selected()) {
        UpdateSelectedWeapon(selected);
    }
}

void UIWeaponUpgradeScreen::OnWeaponSelected(UIWeapon* selected) {
    UpdateSelectedWeapon(selected);
}

void UIWeaponUpgradeScreen::UpdateBlockCurrencyText() {
    SetText(UICurrency, std::to_string(BlockCurrency::Balance()));
}

UIUpgradeSlot* UIWeaponUpgradeScreen::GetToggleButton(WeaponUpgradeID type) const {
    for (const engine::Ref<UIUpgradeSlot>& slot : toggleUpgrade) {
        if (slot && slot->_type == type) {
            return slot.get();
        }
    }
    return nullptr;
}

void UIWeaponUpgradeScreen::ToggleUpdatePrice(WeaponUpgradeID type,
                                              const WeaponAttachmentManager* attachManager) {
    UIUpgradeSlot* slot = GetToggleButton(type);
    if (!slot) {
        return;
    }
    const WeaponAttachment* first = nullptr;
    if (attachManager) {
        for (const WeaponAttachment& a : attachManager->attachment) {
            if (a._upgradeID == type) {
                first = &a;
                break;
            }
        }
    }
    // A missing manager or an upgrade without an attachment counts as not bought, so the price
    // shows in those cases too.
    slot->SetActiveCostAndIcon(!(first && first->unlocked));
}

// Name, status and buy button need just the weapon and are set first. Slots, price and bars need
// the shop record, so a weapon without one returns before them and they keep their earlier
// contents.
void UIWeaponUpgradeScreen::UpdateSelectedWeapon(UIWeapon* selected) {
    if (!selected) {
        engine::LogWarning("UIWeaponUpgradeScreen: no weapon is selected", this);
        return;
    }
    if (buyWeaponButton) {
        buyWeaponButton->gameObject()->SetActive(!selected->Unlocked());
    }
    engine::LogFormat("weaponName {0}", engine::EnumName(selected->id));
    engine::LogFormat("selected {0}, selectedID {1}", selected->name(),
                      engine::EnumName(selected->id));
    SetText(weaponName, ShownName(selected->id));
    SetText(weaponStatus, selected->Unlocked() ? "Unlocked" : "Locked");

    WeaponStats* stats = selected->stats();
    if (!stats) {
        engine::LogWarning("UIWeaponUpgradeScreen: " + engine::EnumName(selected->id) +
                               " has no shop record; nothing of it is for sale",
                           this);
        return;
    }
    for (const WeaponUpgrade& upgrade : stats->upgrade) {
        // An entry with id None stands for no upgrade and must not be matched to a slot whose type
        // is also None.
        if (upgrade.id == WeaponUpgradeID::None) {
            continue;
        }
        if (UIUpgradeSlot* slot = GetToggleButton(upgrade.id)) {
            UpdateSlot(*selected, upgrade, *slot);
        }
    }
    if (upgradeSlotManager) {
        upgradeSlotManager->CheckUnlockedSlots(*selected, *stats);
    }
    SetText(UIWeaponCost, std::to_string(stats->cost));
    SetSliders(*stats);
}

// Makes one slot match one upgrade. It can be pressed when the weapon is owned and the upgrade is
// either bought already, for switching, or within the balance, for buying. A missing attachment
// leaves it disabled, though its cost is still written.
void UIWeaponUpgradeScreen::UpdateSlot(UIWeapon& selected, const WeaponUpgrade& upgrade,
                                       UIUpgradeSlot& slot) {
    WeaponAttachmentManager* manager = selected.AttachmentManager();
    slot.SetCost(upgrade.cost);
    ToggleUpdatePrice(upgrade.id, manager);
    const WeaponAttachment* first = manager ? manager->GetFirst(upgrade.id) : nullptr;
    if (selected.Unlocked() && first) {
        if (first->unlocked) {
            slot.SetInteractable(true);
        } else {
            // The exact price is enough: at a cost of 50, a balance of 50 enables the slot and 49
            // disables it.
            const bool affordable = BlockCurrency::Balance() >= upgrade.cost;
            slot.SetInteractable(affordable);
            if (affordable) {
                slot.playBuyable = true;
            }
        }
    } else {
        slot.SetInteractable(false);
    }
    // A locked weapon's slots show its own upgrades too, not those of the weapon seen before.
    if (first) {
        slot.Set(*first);
    }
    // The flag is cleared once the effect has played, so one request gives one effect. A refresh
    // that finds the upgrade affordable but unbought raises it again.
    if (slot.interactable() && !slot.Unlocked() && slot.playBuyable) {
        slot.FXPlayBuyable();
        slot.playBuyable = false;
    }
}

// The record comes from the argument but the attachments from the carousel's current weapon, so
// callers must pass the selected weapon's own record or the bars mix two weapons.
void UIWeaponUpgradeScreen::SetSliders(const WeaponStats& weaponStats) {
    const Weapon* original = weaponStats.weapon().get();
    if (!original) {
        engine::LogWarning("UIWeaponUpgradeScreen: the shop record of " +
                               engine::EnumName(weaponStats.id()) +
                               " names no weapon template; the bars start from zero",
                           this);
    }
    const UIWeapon* selected = Selected();
    const Weapon::Values v =
        weaponStats.GetValues(original ? original->values() : Weapon::Values{},
                              selected ? selected->AttachmentManager() : nullptr);
    // A smaller fireRate makes a longer speed bar: 0.2 shows as 0.8 and 0.7 as 0.3. So
    // maxValues.fireRate is compared with this inverted value, not with the raw one.
    const float shown[] = {static_cast<float>(v.damage), 1 - v.fireRate, v.range};
    for (std::size_t i = 0; i < 3; ++i) {
        if (engine::ui::Slider* bar = Bar(statsSlider, i)) {
            bar->SetValue(shown[i]);
        }
    }
}

void UIWeaponUpgradeScreen::BuyWeapon() {
    UIWeapon* selected = Selected();
    WeaponStats* stats = selected ? selected->stats() : nullptr;
    // A non-null record implies a selected weapon, so the second test can use the pointer. A
    // weapon already owned is never charged again.
    if (!stats || selected->Unlocked()) {
        return;
    }
    const int cost = stats->cost;
    if (BlockCurrency::Balance() < cost) {
        OpenPopup();
        return;
    }
    // The store is written before ActiveLock, which reloads the flag from it; in the opposite
    // order the padlock would stay and the refresh would still show the weapon as locked.
    Data::WeaponUnlocked(selected->id, true);
    selected->ActiveLock();
    BlockCurrency::Remove(cost);
    UpdateBlockCurrencyText();
    UpdateSelectedWeapon(selected);
    const Weapon* original = stats->weapon().get();
    // The template's id is preferred to the model's, which serves when the record names no
    // template.
    Data::LastWeapon(static_cast<int>(original ? original->id : selected->id));
    Play(buyWeaponAnimator);
    engine::Analytics::CustomEvent("BuyWeaponWeaponUpgradeSystem", {});
}

void UIWeaponUpgradeScreen::ToggleUpgrade(WeaponUpgradeID id, bool on) {
    UIWeapon* selected = Selected();
    WeaponStats* stats = selected ? selected->stats() : nullptr;
    WeaponAttachmentManager* manager = selected ? selected->AttachmentManager() : nullptr;
    const WeaponAttachment* first = manager ? manager->GetFirst(id) : nullptr;
    if (!stats || !selected->Unlocked() || !first) {
        return;
    }
    // For an upgrade not yet bought the on argument is ignored: BuyUpgrade both unlocks it and
    // switches it on.
    if (!first->unlocked) {
        BuyUpgrade(id, *stats);
        return;
    }
    selected->SetAttachment(id, true, on);
    UpdateSelectedWeapon(selected);
}

void UIWeaponUpgradeScreen::BuyUpgrade(WeaponUpgradeID id, WeaponStats& stats) {
    const WeaponUpgrade* upgrade = stats.GetUpgrade(id);
    UIWeapon* selected = Selected();
    if (!upgrade || !selected) {
        engine::LogWarning("UIWeaponUpgradeScreen: " + engine::EnumName(stats.id()) + " sells no " +
                               engine::EnumName(id),
                           this);
        return;
    }
    // Checked here although UpdateSlot disables slots that cost too much, because the
    // buy-next-upgrade button reaches this path as well.
    if (BlockCurrency::Balance() < upgrade->cost) {
        OpenPopup();
        return;
    }
    selected->SetAttachment(id, true, true);
    // The new attachment is already on at this point, so the bars include its effect.
    SetSliders(stats);
    BlockCurrency::Remove(upgrade->cost);
    UpdateBlockCurrencyText();
    ToggleUpdatePrice(id, selected->AttachmentManager());
    if (UIUpgradeSlot* slot = GetToggleButton(id)) {
        slot->FXPlayEquippable();
    }
    // Runs after the cubes are gone, so other slots are judged by what is left: from 100 cubes,
    // buying for 60 leaves 40 and disables an unbought upgrade costing 50.
    UpdateSelectedWeapon(selected);
    engine::Analytics::CustomEvent("BuyUpgradeWeaponUpgradeSystem", {});
}

void UIWeaponUpgradeScreen::OpenPopup() {
    if (UIWeaponUpgradePopup* popup = Finder::Get<UIWeaponUpgradePopup>()) {
        popup->gameObject()->SetActive(true);
    } else {
        engine::LogWarning("UIWeaponUpgradeScreen: no not-enough-cubes popup in the Finder", this);
    }
}

void UIWeaponUpgradeScreen::FreeCubesAd() {
    engine::Log("点击免费金币");
    // The reward comes back by name, so this text must equal the operation registered above.
    ADManager::Instance::ShowRewardAD(gameObject()->name(), "VideoGetRewardCube2");
}

void UIWeaponUpgradeScreen::VideoGetRewardCube2() {
    engine::Analytics::CustomEvent("WeaponUpgradesFreeCubes", {});
    ShowAd();
}

void UIWeaponUpgradeScreen::ShowAd() {
    BlockCurrency::Add(rewardedCubes);
    UpdateBlockCurrencyText();
    // More cubes can bring an upgrade within reach: with 80 cubes and a reward of 50, a slot
    // costing 120 becomes available at 130.
    RefreshSelected();
    Play(currencyAnimator);
}

void UIWeaponUpgradeScreen::PlusButtonAd() {
    engine::Analytics::CustomEvent("WeaponUpgradesPlusButton", {});
    ShowAd();
    if (ABTest_AdCounter* counter = ABTest_AdCounter::instance()) {
        counter->IncreaseAdCounter();
        counter->AdShownEvent("", "Weapon upgrade", "Plus button");
    }
}

void UIWeaponUpgradeScreen::AddCubes() {
    BlockCurrency::Add(100);
    UpdateBlockCurrencyText();
    RefreshSelected();
}

void UIWeaponUpgradeScreen::Close() {
    // The menu hid the whole interface root on the way in; its loading screen runs inside it.
    if (UIManager* root = UIManager::instance()) {
        root->gameObject()->SetActive(true);
    }
    // InternalClose is static and finds the menu through the Locator, so the callback carries no
    // pointer to this screen.
    UIManager::LoadScene("Menu", &UIWeaponUpgradeScreen::InternalClose);
}

void UIWeaponUpgradeScreen::InternalClose() {
    if (UIMenu* menu = Locator::Get<UIMenu>()) {
        menu->gameObject()->SetActive(true);
        // The menu showed the balance before the shop spent it.
        menu->UpdateBlockCurrencyText();
    }
}

} // namespace game
