#pragma once
// One attachment model on a weapon and its stored state: bought (unlocked) and switched on.
// The state lives in the preference store under "{weapon}_{upgrade}_{kind}_unlocked" / "_on";
// attachments that belong to no upgrade are never stored.

#include "core/weapon_id.h"
#include "core/weapon_upgrade_types.h"
#include "engine/core/core.h"

namespace game {

struct WeaponAttachment {
    WeaponUpgradeID _upgradeID = WeaponUpgradeID::None;
    WeaponAttachType _type = WeaponAttachType::None;
    bool unlocked = false;
    bool on = false;
    engine::Ref<engine::GameObject> _model; // may be missing

    WeaponUpgradeID upgradeID() const { return _upgradeID; }
    int upgradeIDToInt() const { return static_cast<int>(_upgradeID); }
    WeaponAttachType type() const { return _type; }
    const engine::Ref<engine::GameObject>& model() const { return _model; }
    // The model exists and is active; what decides whether a higher upgrade hides a lower one.
    bool modelActive() const;

    void Set(bool value) { on = value; }
    void Set(bool isUnlocked, bool isOn) {
        unlocked = isUnlocked;
        on = isOn;
    }
    void Save(WeaponID id) const;
    void Load(WeaponID id);
    // Shows or hides the model when there is one.
    void SetActive(bool value);

    static void Reflect(engine::TypeBuilder<WeaponAttachment>& t);
};

} // namespace game
