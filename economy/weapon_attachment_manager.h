#pragma once
// The attachments of one weapon object, their stored state and which of them are shown. For each
// kind the highest-numbered upgrade that is switched on stays visible and hides the lower ones;
// switching the highest off shows the next lower one that is on.

#include <vector>

#include "core/weapon_id.h"
#include "core/weapon_upgrade_types.h"
#include "economy/weapon_attachment.h"
#include "engine/core/core.h"

namespace game {

class WeaponAttachmentManager : public engine::Component {
    TESSERA_TYPE(WeaponAttachmentManager, engine::Component)
public:
    WeaponID id = WeaponID::Unarmed;
    std::vector<WeaponAttachment> attachment; // fixed order

    std::vector<WeaponAttachment>& Attachment() { return attachment; }
    const std::vector<WeaponAttachment>& Attachment() const { return attachment; }

    void Set(WeaponID weapon) { id = weapon; }
    // Load, then settle every kind's visibility.
    void Initialize();
    void Load();
    void Save();

    // Pointers into `attachment`, in array order; valid until the array changes.
    std::vector<WeaponAttachment*> Get(WeaponAttachType type);
    std::vector<WeaponAttachment*> Get(WeaponUpgradeID upgradeID);
    // nullptr (and a warning) for an index outside the array.
    WeaponAttachment* Get(int index);
    WeaponAttachment* GetFirst(WeaponUpgradeID upgradeID);
    WeaponAttachment* GetFirst(WeaponAttachType type);
    const WeaponAttachment* GetFirstEnable(WeaponUpgradeID upgradeID) const;
    const WeaponAttachment* GetFirstEnable(WeaponAttachType type) const;

    // Some attachment of the kind with an upgrade above upgradeID is on and its model active.
    bool GreaterActiveOfType(WeaponUpgradeID upgradeID, WeaponAttachType type) const;
    // Shows or hides every attachment of the kind below upgradeID; `active` is not used.
    void ActivePreviousOfType(WeaponUpgradeID upgradeID, bool active, WeaponAttachType type);
    // Called by the shop on buying or toggling: set, save and show every attachment of upgradeID.
    void SetAttachment(WeaponUpgradeID upgradeID, bool unlocked, bool on);

private:
    // Visibility steps for one unlocked attachment (index into `attachment`).
    void ShowUnlocked(std::size_t index);
};

} // namespace game
