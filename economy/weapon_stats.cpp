/*
 * Looks up a weapon's upgrades and works out its effective values from the attachments that the
 * manager reports as enabled. The caller's values are copied and left untouched.
 */
#include "economy/weapon_stats.h"

#include "economy/weapon_attachment_manager.h"

namespace game {

TESSERA_REFLECT(WeaponStats) {
    t.Field("_id", &WeaponStats::_id);
    t.Field("cost", &WeaponStats::cost);
    t.Field("_weapon", &WeaponStats::_weapon);
    t.Field("upgrade", &WeaponStats::upgrade);
}

const WeaponUpgrade* WeaponStats::GetUpgrade(WeaponUpgrade::ID upgradeID) const {
    for (const WeaponUpgrade& u : upgrade) {
        if (u.id == upgradeID) {
            return &u;
        }
    }
    return nullptr;
}

Weapon::Values WeaponStats::GetValues(const Weapon::Values& values,
                                      const WeaponAttachmentManager* attachManager) const {
    Weapon::Values result = values;
    if (!attachManager) {
        return result;
    }
    for (const WeaponUpgrade& u : upgrade) {
        // Only the first enabled attachment of the upgrade is used, so its kind alone decides
        // about fov below.
        const WeaponAttachment* a = attachManager->GetFirstEnable(u.id);
        if (!a) {
            continue;
        }
        result.damage += u.values.damage;
        // Subtracted because fireRate is an interval: 0.2 with an upgrade value of 0.05 becomes
        // 0.15, which is faster.
        result.fireRate -= u.values.fireRate;
        result.range += u.values.range;
        if (a->_type == WeaponAttachType::Scope) {
            result.fov = u.values.fov;
        }
    }
    return result;
}

} // namespace game
