/*
 * Keeps one shop weapon in step with its stored unlock and passes upgrade changes on to its
 * attachment manager. The store is the authority: Set(bool) writes it first, and ActiveLock reads
 * it back before showing or hiding the padlock, so the unlocked field is a copy that holds until
 * the next Load. Set() gathers the renderers that SetMaterial later walks, which is why Awake runs
 * it before anything else when the list is empty.
 */
#include "economy/ui_weapon.h"

#include <filesystem>

#include "core/data.h"
#include "economy/weapon_attachment_manager.h"
#include "economy/weapon_stats.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/assets.h"

namespace game {

namespace {

// Materials loaded from files carry no name of their own: their file name stands in for it.
std::string MaterialName(const engine::Material& material) {
    if (!material.name().empty()) {
        return material.name();
    }
    return std::filesystem::path(engine::Assets::PathOf(material)).stem().string();
}

void Show(const engine::Ref<engine::SpriteRenderer>& sprite, bool shown) {
    if (sprite) {
        sprite->SetEnabled(shown);
    }
}

} // namespace

TESSERA_REFLECT(UIWeapon) {
    t.Field("id", &UIWeapon::id);
    t.Field("unlocked", &UIWeapon::unlocked);
    t.Field("locked", &UIWeapon::locked);
    t.Field("lockedIcon", &UIWeapon::lockedIcon);
    t.Field("_stats", &UIWeapon::_stats);
    t.Field("attachmentManager", &UIWeapon::attachmentManager);
    t.Field("renderer", &UIWeapon::renderer);
    t.Operation("ActiveLock", &UIWeapon::ActiveLock);
}

void UIWeapon::Awake() {
    if (renderer.empty()) {
        Set();
    }
    Load();
    if (WeaponAttachmentManager* manager = attachmentManager.get()) {
        // The id goes in before Initialize, so the manager knows its weapon when it sets itself
        // up.
        manager->Set(id);
        manager->Initialize();
    }
}

const std::vector<WeaponAttachment>& UIWeapon::attachment() const {
    // The method returns a reference, so the empty answer needs an object that outlives the call.
    static const std::vector<WeaponAttachment> kNone;
    return attachmentManager ? attachmentManager->attachment : kNone;
}

const engine::Vector3& UIWeapon::localPosition() const {
    return transform()->localPosition();
}

void UIWeapon::SetLocalPosition(const engine::Vector3& position) {
    transform()->SetLocalPosition(position);
}

void UIWeapon::Load() {
    unlocked = Data::WeaponUnlocked(id);
}

void UIWeapon::Set(bool isUnlocked) {
    Data::WeaponUnlocked(id, isUnlocked);
    ActiveLock();
}

void UIWeapon::ActiveLock() {
    Load();
    Show(locked, !unlocked);
    Show(lockedIcon, !unlocked);
}

void UIWeapon::SetAttachment(WeaponUpgradeID upgradeID, bool isUnlocked, bool on) {
    if (WeaponAttachmentManager* manager = attachmentManager.get()) {
        manager->SetAttachment(upgradeID, isUnlocked, on);
    }
}

void UIWeapon::Set() {
    // Clearing first lets the method run again without listing a renderer twice.
    renderer.clear();
    std::vector<engine::SpriteRenderer*> sprites;
    for (engine::Renderer* r : GetComponentsInChildren<engine::Renderer>(true)) {
        renderer.emplace_back(r);
        if (auto* sprite = dynamic_cast<engine::SpriteRenderer*>(r)) {
            sprites.push_back(sprite);
        }
    }
    // The padlock is picked by position in the search result: with one sprite lockedIcon stays
    // null, with none both do, and Show skips null references.
    locked = sprites.size() > 0 ? sprites[0] : nullptr;
    lockedIcon = sprites.size() > 1 ? sprites[1] : nullptr;
}

void UIWeapon::SetActive(bool value) {
    gameObject()->SetActive(value);
}

void UIWeapon::SetMaterial(engine::Material* material) {
    if (!material) {
        return;
    }
    const bool transparent = MaterialName(*material).find("Transparent") != std::string::npos;
    for (const engine::Ref<engine::Renderer>& r : renderer) {
        if (!r) {
            continue;
        }
        if (auto* sprite = dynamic_cast<engine::SpriteRenderer*>(r.get())) {
            // White leaves the picture's own colours as they are, so just the alpha changes: 0.5
            // or 1. This overwrites a tint set earlier.
            sprite->color = engine::Color(1, 1, 1, transparent ? 0.5f : 1);
        } else {
            r->SetSharedMaterial(material);
        }
    }
}

} // namespace game
