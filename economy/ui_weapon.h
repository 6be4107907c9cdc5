#pragma once
// One weapon model on the shop's carousel: the weapon it stands for, whether it is bought, its
// shop record and its attachments, and the padlock shown over it while it is locked. The
// carousel swaps the model's materials to show it in front or set back.

#include <vector>

#include "core/weapon_id.h"
#include "economy/weapon_attachment.h"
#include "economy/weapon_attachment_manager.h"
#include "economy/weapon_stats.h"
#include "engine/core/core.h"
#include "engine/math/vector3.h"

namespace engine {
class Material;
class Renderer;
class SpriteRenderer;
} // namespace engine

namespace game {

class UIWeapon : public engine::Behaviour {
    TESSERA_TYPE(UIWeapon, engine::Behaviour)
public:
    WeaponID id = WeaponID::Unarmed;
    bool unlocked = false; // bought; reloaded from the store by Load and ActiveLock
    engine::Ref<engine::SpriteRenderer> locked;             // padlock picture, shown while locked
    engine::Ref<engine::SpriteRenderer> lockedIcon;         // padlock icon, shown while locked
    engine::Ref<WeaponStats> _stats;                        // the shop record; may be missing
    engine::Ref<WeaponAttachmentManager> attachmentManager; // may be missing
    // Every renderer of the model, inactive ones included; collected by Set() when left empty.
    std::vector<engine::Ref<engine::Renderer>> renderer;

    bool Unlocked() const { return unlocked; }
    WeaponStats* stats() const { return _stats.get(); }
    WeaponAttachmentManager* AttachmentManager() const { return attachmentManager.get(); }
    // The attachments of the manager; empty without one.
    const std::vector<WeaponAttachment>& attachment() const;
    const engine::Vector3& localPosition() const;
    void SetLocalPosition(const engine::Vector3& position);

    // Reloads the stored unlock.
    void Load();
    // Stores the unlock, then ActiveLock.
    void Set(bool isUnlocked);
    // Reloads the unlock; the padlock shows exactly while the weapon is locked.
    void ActiveLock();
    // Buys or switches an upgrade through the attachment manager (stored at once).
    void SetAttachment(WeaponUpgradeID upgradeID, bool isUnlocked, bool on);
    // Collects the renderers below the model; the first two sprite renderers are the padlock.
    void Set();
    void SetActive(bool value);
    // Sprite renderers turn half transparent for a material named "...Transparent...", opaque
    // for any other; every other renderer takes the material.
    void SetMaterial(engine::Material* material);

    // When created: the stored unlock; the attachments get the id and settle their models.
    void Awake() override;
};

} // namespace game
