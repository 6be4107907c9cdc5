#pragma once
// The picture of the weapon won at a level: unlocked or locked art, chosen by the weapon's stored
// unlock flag.

#include <vector>

#include "core/player_weapon_settings.h"
#include "core/weapon_id.h"
#include "engine/core/core.h"
#include "engine/render/texture.h"

namespace game {

struct UIWeaponReward {
    struct Element {
        WeaponID id = WeaponID::Unarmed; // Unarmed and no pictures: the "no element" answer
        engine::Ref<engine::Sprite> sprUnlock;
        engine::Ref<engine::Sprite> sprLock;

        // sprUnlock when the weapon is unlocked (Data::WeaponUnlocked), else sprLock.
        engine::Ref<engine::Sprite> GetSprite() const;

        static void Reflect(engine::TypeBuilder<Element>& t);
    };

    engine::Ref<PlayerWeaponSettings> settings;
    std::vector<Element> element;

    // The first element for the weapon won at `level`; an empty element when there is none, the
    // settings are missing or the level is outside the unlockables.
    Element GetElement(int level) const;
    engine::Ref<engine::Sprite> GetSprite(int level) const;
    void SetWeaponsID(const std::vector<WeaponID>& ids);

    static void Reflect(engine::TypeBuilder<UIWeaponReward>& t);
};

} // namespace game
