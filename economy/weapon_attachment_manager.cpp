/*
 * Settles which attachment models of a weapon are visible and keeps their stored flags in step.
 * Initialize loads the flags and then passes the unlocked attachments to ShowUnlocked;
 * SetAttachment changes and saves the flags of one upgrade and takes the same path. ShowUnlocked
 * decides on one model and then has ActivePreviousOfType decide again on the lower upgrades of
 * that kind. The decisions read the models' current active state through GreaterActiveOfType, so
 * the order in which models are switched matters. The Get functions are plain lookups over the
 * same array.
 */
#include "economy/weapon_attachment_manager.h"

#include <string>

#include "engine/base/log.h"

namespace game {

TESSERA_REFLECT(WeaponAttachmentManager) {
    t.Field("id", &WeaponAttachmentManager::id);
    t.Field("attachment", &WeaponAttachmentManager::attachment);
}

void WeaponAttachmentManager::Initialize() {
    Load();
    // Kinds are settled one after another, in array order within a kind. A lower upgrade that was
    // shown first is hidden again when a higher one that is on becomes visible, because
    // ShowUnlocked goes back over the lower ones.
    for (const engine::EnumEntry& entry : engine::EnumEntries<WeaponAttachType>()) {
        const auto kind = static_cast<WeaponAttachType>(entry.value);
        for (std::size_t i = 0; i < attachment.size(); ++i) {
            if (attachment[i]._type == kind && attachment[i].unlocked) {
                ShowUnlocked(i);
            }
        }
    }
}

void WeaponAttachmentManager::ShowUnlocked(std::size_t index) {
    WeaponAttachment& x = attachment[index];
    if (x.on) {
        x.SetActive(!GreaterActiveOfType(x._upgradeID, x._type));
    } else {
        x.SetActive(false);
    }
    // Needed in both cases: a model just shown must hide the lower ones, and a model just hidden
    // may let a lower one return.
    ActivePreviousOfType(attachment[index]._upgradeID, false, attachment[index]._type);
}

void WeaponAttachmentManager::Load() {
    for (WeaponAttachment& a : attachment) {
        a.Load(id);
    }
}

void WeaponAttachmentManager::Save() {
    for (const WeaponAttachment& a : attachment) {
        a.Save(id);
    }
}

std::vector<WeaponAttachment*> WeaponAttachmentManager::Get(WeaponAttachType type) {
    std::vector<WeaponAttachment*> found;
    for (WeaponAttachment& a : attachment) {
        if (a._type == type) {
            found.push_back(&a);
        }
    }
    return found;
}

std::vector<WeaponAttachment*> WeaponAttachmentManager::Get(WeaponUpgradeID upgradeID) {
    std::vector<WeaponAttachment*> found;
    for (WeaponAttachment& a : attachment) {
        if (a._upgradeID == upgradeID) {
            found.push_back(&a);
        }
    }
    return found;
}

WeaponAttachment* WeaponAttachmentManager::Get(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= attachment.size()) {
        engine::LogWarning("WeaponAttachmentManager: no attachment at index " +
                           std::to_string(index));
        return nullptr;
    }
    return &attachment[static_cast<std::size_t>(index)];
}

WeaponAttachment* WeaponAttachmentManager::GetFirst(WeaponUpgradeID upgradeID) {
    for (WeaponAttachment& a : attachment) {
        if (a._upgradeID == upgradeID) {
            return &a;
        }
    }
    return nullptr;
}

WeaponAttachment* WeaponAttachmentManager::GetFirst(WeaponAttachType type) {
    for (WeaponAttachment& a : attachment) {
        if (a._type == type) {
            return &a;
        }
    }
    return nullptr;
}

const WeaponAttachment* WeaponAttachmentManager::GetFirstEnable(WeaponUpgradeID upgradeID) const {
    for (const WeaponAttachment& a : attachment) {
        // Both flags count: an attachment still marked on but not unlocked is passed over.
        // WeaponStats relies on this to apply only usable upgrades.
        if (a._upgradeID == upgradeID && a.unlocked && a.on) {
            return &a;
        }
    }
    return nullptr;
}

const WeaponAttachment* WeaponAttachmentManager::GetFirstEnable(WeaponAttachType type) const {
    for (const WeaponAttachment& a : attachment) {
        if (a._type == type && a.unlocked && a.on) {
            return &a;
        }
    }
    return nullptr;
}

bool WeaponAttachmentManager::GreaterActiveOfType(WeaponUpgradeID upgradeID,
                                                  WeaponAttachType type) const {
    for (const WeaponAttachment& a : attachment) {
        // The comparison is strict, so an attachment does not hide itself. Requiring an active
        // model means that a higher upgrade without a model leaves the lower one visible.
        if (a._type == type && a._upgradeID > upgradeID && a.on && a.modelActive()) {
            return true;
        }
    }
    return false;
}

void WeaponAttachmentManager::ActivePreviousOfType(WeaponUpgradeID upgradeID, bool /*active*/,
                                                   WeaponAttachType type) {
    for (WeaponAttachment& y : attachment) {
        if (y._type != type || y._upgradeID >= upgradeID) {
            continue;
        }
        y.SetActive(y.on && !GreaterActiveOfType(y._upgradeID, type));
    }
}

void WeaponAttachmentManager::SetAttachment(WeaponUpgradeID upgradeID, bool unlocked, bool on) {
    // Goes through the whole array because one upgrade may have several attachments, possibly of
    // different kinds.
    for (std::size_t i = 0; i < attachment.size(); ++i) {
        if (attachment[i]._upgradeID != upgradeID) {
            continue;
        }
        attachment[i].Set(unlocked, on);
        attachment[i].Save(id);
        if (attachment[i].unlocked) {
            ShowUnlocked(i);
        }
    }
}

} // namespace game
