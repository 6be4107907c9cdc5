/*
 * Turns a level into a weapon through the settings' unlockables, finds the element holding that
 * weapon's pictures, and picks one by the stored unlock. The flag is read on each GetSprite call,
 * so a weapon bought in between changes the picture.
 */
#include "economy/ui_weapon_reward.h"

#include <string>

#include "core/data.h"
#include "engine/base/log.h"

namespace game {

void UIWeaponReward::Element::Reflect(engine::TypeBuilder<Element>& t) {
    t.Field("id", &Element::id);
    t.Field("sprUnlock", &Element::sprUnlock);
    t.Field("sprLock", &Element::sprLock);
}

void UIWeaponReward::Reflect(engine::TypeBuilder<UIWeaponReward>& t) {
    t.Field("settings", &UIWeaponReward::settings);
    t.Field("element", &UIWeaponReward::element);
}

engine::Ref<engine::Sprite> UIWeaponReward::Element::GetSprite() const {
    if (Data::WeaponUnlocked(id)) {
        return sprUnlock;
    }
    return sprLock;
}

UIWeaponReward::Element UIWeaponReward::GetElement(int level) const {
    if (!settings) {
        engine::LogWarning("UIWeaponReward: no weapon settings");
        return {};
    }
    const std::vector<WeaponID>& unlockables = settings->unlockables;
    // Levels count from zero: with two unlockables, levels 0 and 1 give a weapon, while 2 and -1
    // log a warning and give the empty element.
    if (level < 0 || static_cast<std::size_t>(level) >= unlockables.size()) {
        engine::LogWarning("UIWeaponReward: no weapon won at level " + std::to_string(level));
        return {};
    }
    const WeaponID won = unlockables[static_cast<std::size_t>(level)];
    for (const Element& e : element) {
        if (e.id == won) {
            return e;
        }
    }
    return {};
}

engine::Ref<engine::Sprite> UIWeaponReward::GetSprite(int level) const {
    // For an empty element both pictures are null, so the answer is null whichever way the unlock
    // reads.
    return GetElement(level).GetSprite();
}

void UIWeaponReward::SetWeaponsID(const std::vector<WeaponID>& ids) {
    // Stops at the shorter list, and pictures stay where they are, so ids must come in element
    // order.
    for (std::size_t i = 0; i < ids.size() && i < element.size(); ++i) {
        element[i].id = ids[i];
    }
}

} // namespace game
