/*
 * Keeps the state of one shop slot and draws it. The state arrives from outside through Set, or
 * changes here when the pointer is released; both ways end in Refresh, which redraws the info text
 * and the face from `unlocked` and `on`. A release then reports the upgrade and its new `on` value
 * through onToggle. Labels, images and animators are optional, and a missing one is skipped.
 */
#include "economy/ui_upgrade_slot.h"

#include "economy/weapon_attachment.h"
#include "engine/anim/animator.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace game {

namespace {

void SetActive(const engine::Ref<engine::GameObject>& obj, bool active) {
    if (obj) {
        obj->SetActive(active);
    }
}

void Play(const engine::Ref<engine::Animator>& animator) {
    if (animator) {
        animator->SetTrigger("Play");
    }
}

// The object is `root` or lies below it.
bool IsUnder(const engine::GameObject* obj, const engine::GameObject& root) {
    // Climbs from the object through its parents, so a release over a label or picture inside the
    // slot counts as over the slot. A null object skips the loop and gives false.
    for (const engine::Transform* t = obj ? obj->transform() : nullptr; t; t = t->parent()) {
        if (t->gameObject() == &root) {
            return true;
        }
    }
    return false;
}

} // namespace

void UIUpgradeSlot::Icon::Reflect(engine::TypeBuilder<Icon>& t) {
    t.Field("type", &Icon::type);
    t.Field("icon", &Icon::icon);
}

void UIUpgradeSlot::FX::Reflect(engine::TypeBuilder<FX>& t) {
    t.Field("animatorBuyable", &FX::animatorBuyable);
    t.Field("animatorEquipped", &FX::animatorEquipped);
}

TESSERA_REFLECT(UIUpgradeSlot) {
    t.Field("_type", &UIUpgradeSlot::_type);
    t.Field("icon", &UIUpgradeSlot::icon);
    t.Field("activeIcon", &UIUpgradeSlot::activeIcon);
    t.Field("button", &UIUpgradeSlot::button);
    t.Field("playBuyable", &UIUpgradeSlot::playBuyable);
    t.Field("unlocked", &UIUpgradeSlot::unlocked);
    t.Field("on", &UIUpgradeSlot::on);
    t.Field("invert", &UIUpgradeSlot::invert);
    t.Field("titleLabel", &UIUpgradeSlot::titleLabel);
    t.Field("costLabel", &UIUpgradeSlot::costLabel);
    t.Field("infoLabel", &UIUpgradeSlot::infoLabel);
    t.Field("cubeIcon", &UIUpgradeSlot::cubeIcon);
    t.Field("image", &UIUpgradeSlot::image);
    t.Field("spriteOn", &UIUpgradeSlot::spriteOn);
    t.Field("spriteOff", &UIUpgradeSlot::spriteOff);
    t.Field("fx", &UIUpgradeSlot::fx);
    t.Operation("Toggle", &UIUpgradeSlot::Toggle);
    t.Operation("BuyAndEquip", &UIUpgradeSlot::BuyAndEquip);
}

std::string UIUpgradeSlot::KindName(WeaponAttachType type) {
    switch (type) {
    case WeaponAttachType::None:
        return "无";
    case WeaponAttachType::Clip:
        return "弹夹";
    case WeaponAttachType::Scope:
        return "范围";
    case WeaponAttachType::Muzzle:
        return "枪口";
    case WeaponAttachType::Other:
        return "其他";
    }
    // Reached for a value outside the cases. The switch has no default, so a compiler can warn
    // when a new kind is not handled.
    return "";
}

void UIUpgradeSlot::Awake() {
    if (!button) {
        button = GetComponent<engine::ui::Button>();
    }
    // Fills in a picture only when none was assigned. The entry is copied but not activated here.
    if (!activeIcon.icon && !icon.empty()) {
        activeIcon = icon.front();
    }
}

bool UIUpgradeSlot::interactable() const {
    return button && button->interactable();
}

void UIUpgradeSlot::SetInteractable(bool value) {
    if (button) {
        button->SetInteractable(value);
    }
}

std::string UIUpgradeSlot::TitleLabel() const {
    return titleLabel ? titleLabel->text() : std::string();
}

std::string UIUpgradeSlot::CostLabel() const {
    return costLabel ? costLabel->text() : std::string();
}

void UIUpgradeSlot::Set(const WeaponAttachment& attach) {
    // Must come before the title, which reads the kind from activeIcon.
    SetIcon(attach._type);
    if (titleLabel) {
        titleLabel->SetText(KindName(activeIcon.type));
    }
    on = attach.on;
    unlocked = attach.unlocked;
    Refresh();
}

void UIUpgradeSlot::SetIcon(WeaponAttachType attType) {
    // The kind alone is not enough to return early: the picture taken in Awake may still be
    // inactive and has to be switched on below.
    if (activeIcon.type == attType && activeIcon.icon && activeIcon.icon->activeSelf()) {
        return;
    }
    // Hidden before activeIcon is replaced, as the reference to the old picture is lost after
    // that.
    SetActive(activeIcon.icon, false);
    activeIcon = GetIcon(attType);
    SetActive(activeIcon.icon, true);
}

UIUpgradeSlot::Icon UIUpgradeSlot::GetIcon(WeaponAttachType attType) const {
    for (const Icon& candidate : icon) {
        if (candidate.type == attType) {
            return candidate;
        }
    }
    // Keeps the requested kind even without a picture, so Set still shows the right title.
    return Icon{attType, {}};
}

void UIUpgradeSlot::SetInfo() {
    if (!infoLabel) {
        return;
    }
    // `on` matters only once the upgrade is bought: bought and on gives the equipped text, bought
    // and off the other, and not bought the enum name whatever `on` holds.
    infoLabel->SetText(unlocked ? (on ? "已装备" : "未装备") : engine::EnumName(_type));
}

void UIUpgradeSlot::SetSprite() {
    if (image) {
        // Follows `on` alone; whether the upgrade is bought does not affect the face.
        image->SetSprite(on ? spriteOn.get() : spriteOff.get());
    }
}

void UIUpgradeSlot::Refresh() {
    SetInfo();
    SetSprite();
}

void UIUpgradeSlot::SetCost(const std::string& text) {
    if (costLabel) {
        costLabel->SetText(text);
    }
}

void UIUpgradeSlot::SetCost(int cost) {
    SetCost(std::to_string(cost));
}

void UIUpgradeSlot::SetActiveCostAndIcon(bool value) {
    if (costLabel) {
        costLabel->gameObject()->SetActive(value);
    }
    if (cubeIcon) {
        cubeIcon->gameObject()->SetActive(value);
    }
}

void UIUpgradeSlot::Toggle() {
    on = !on;
    Refresh();
}

void UIUpgradeSlot::BuyAndEquip() {
    unlocked = true;
    playBuyable = false;
    // Flips rather than sets, so the slot ends equipped when `on` was false before.
    Toggle();
}

void UIUpgradeSlot::FXPlayEquippable() {
    Play(fx.animatorEquipped);
}

void UIUpgradeSlot::FXPlayBuyable() {
    Play(fx.animatorBuyable);
}

void UIUpgradeSlot::OnPointerDown(engine::PointerEventData& /*eventData*/) {}

void UIUpgradeSlot::OnPointerUp(engine::PointerEventData& eventData) {
    // A press that slid off the slot before the release is no press.
    if (!interactable() ||
        !IsUnder(eventData.pointerCurrentRaycast.gameObject.get(), *gameObject())) {
        return;
    }
    // A first release on a slot not bought and off makes it bought and on, and reports true; the
    // next release only switches it off and reports false.
    if (!unlocked) {
        unlocked = true;
        playBuyable = false;
    }
    Toggle();
    // Called last, so the listener finds the slot's flags and face already updated.
    if (onToggle) {
        onToggle(_type, on);
    }
}

} // namespace game
