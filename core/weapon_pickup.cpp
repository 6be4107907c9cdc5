/*
 * Turns a touch or a direct call into a weapon, or more ammunition, for the player. Start looks up
 * the player and the inventory; trigger and collision callbacks both go through OnTouch, which
 * asks the family's TouchCollects before calling its PickUpItem. The families share the steps for
 * topping up, unlocking, spawning and removal, and differ in their order and in whether Drop runs.
 * Both look the weapon up by weaponID and stop with a warning when there is no inventory.
 */
#include "core/weapon_pickup.h"

#include <algorithm>
#include <string>

#include "core/fps_player.h"
#include "core/locator.h"
#include "core/player_weapons.h"
#include "core/weapon.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"

namespace game {

TESSERA_REFLECT(WeaponPickupBase) {
    t.Field("playerGameObject", &WeaponPickupBase::playerGameObject);
    t.Field("playerWeapons", &WeaponPickupBase::playerWeapons);
    t.Field("removeOnUse", &WeaponPickupBase::removeOnUse);
    t.Field("weaponID", &WeaponPickupBase::weaponID);
    t.Field("weaponNumber", &WeaponPickupBase::weaponNumber);
    t.Field("pickupSound", &WeaponPickupBase::pickupSound);
    t.Field("fullSound", &WeaponPickupBase::fullSound);
    t.Field("weaponPickupReticle", &WeaponPickupBase::weaponPickupReticle);
    // Bound through the base, where it is pure virtual, so the call reaches the override of the
    // actual family.
    t.Operation("PickUpItem", &WeaponPickupBase::PickUpItem);
    t.Operation("RemovePickup", &WeaponPickupBase::RemovePickup);
    t.Operation("SetID", &WeaponPickupBase::SetID);
}
TESSERA_REFLECT(WeaponPickup) {}
TESSERA_REFLECT(WeaponPickupC17) {}

// A failed lookup leaves the field as it was, so a reference set beforehand survives.
void WeaponPickupBase::Start() {
    if (auto* player = Locator::Get<FPSPlayer>()) {
        playerGameObject = player->gameObject();
    }
    if (auto* weapons = Locator::Get<PlayerWeapons>()) {
        playerWeapons = weapons;
    }
}

void WeaponPickupBase::OnTriggerEnter(engine::Collider& other) {
    OnTouch(other.transform());
}

void WeaponPickupBase::OnCollisionEnter(const engine::Collision& collision) {
    OnTouch(collision.transform.get());
}

void WeaponPickupBase::OnTouch(const engine::Transform* touched) {
    // Transforms are compared by identity, so touching a child object of the player that has its
    // own transform does not count.
    if (!touched || !playerGameObject || touched != playerGameObject->transform()) {
        return;
    }
    if (TouchCollects()) {
        PickUpItem();
    }
}

bool WeaponPickupBase::TouchCollects() const {
    return true;
}

void WeaponPickupBase::GiveAmmo(Weapon& weapon) {
    if (weapon.ammo >= weapon.maxAmmo || !removeOnUse || weapon.meleeSwingDelay != 0) {
        return;
    }
    // With ammo 25, maxAmmo 30 and bulletsPerClip 10 the sum is 35, so the weapon ends at 30.
    weapon.ammo = std::min(weapon.maxAmmo, weapon.ammo + weapon.bulletsPerClip);
}

void WeaponPickupBase::Unlock(Weapon& weapon) {
    // Set before the recount below, so that UpdateTotalWeapons sees the weapon as owned.
    weapon.unlocked = true;
    weapon.dropWillDupe = !removeOnUse;
    if (playerWeapons) {
        playerWeapons->UpdateTotalWeapons();
    }
}

engine::Ref<Weapon> WeaponPickupBase::SpawnWeapon() {
    if (!playerWeapons) {
        return {};
    }
    engine::Ref<Weapon> weapon = playerWeapons->SpawnWeapon(weaponID);
    if (weapon) {
        Unlock(*weapon);
    }
    return weapon;
}

void WeaponPickupBase::Drop(Weapon* weapon, Weapon* activeWeapon) {
    // Without a weapon (no template for the id) there is nothing to make room for.
    if (!weapon || !playerWeapons) {
        return;
    }
    PlayerWeapons& inventory = *playerWeapons;
    // Relies on Unlock having recounted already: with maxWeapons 10, only a total of exactly 11
    // makes room.
    if (inventory.totalWeapons != inventory.maxWeapons + 1 || !weapon->addsToTotalWeaps) {
        return;
    }
    // The held weapon goes first; if there is none, or it is not droppable or is the one just
    // collected, the inventory is searched instead.
    if (activeWeapon && activeWeapon->droppable && activeWeapon != weapon) {
        inventory.DropWeapon(inventory.currentWeaponID);
        return;
    }
    // The first other droppable owned entry; when none qualifies the search ends on the last one.
    Weapon* entry = nullptr;
    for (const engine::Ref<Weapon>& candidate : inventory.weapons) {
        entry = candidate.get();
        if (entry && entry->droppable && entry != weapon && entry->unlocked) {
            break;
        }
    }
    if (!entry) {
        return;
    }
    // After a fresh Unlock both tests agree; they can differ for a weapon already owned, which
    // keeps the mark from its earlier unlock.
    if (removeOnUse && !weapon->dropWillDupe) {
        inventory.DropWeapon(entry->id);
    } else {
        // The old weapon is given up silently: no pickup is thrown for it.
        entry->unlocked = false;
        entry->dropWillDupe = false;
        weapon->dropWillDupe = true;
    }
}

void WeaponPickupBase::RemovePickup() {
    if (removeOnUse) {
        engine::Destroy(gameObject());
    }
}

void WeaponPickupBase::SetID() {
    const std::string name = engine::ToLower(gameObject()->name());
    for (const engine::EnumEntry& entry : engine::EnumEntries<WeaponID>()) {
        // Later matches overwrite earlier ones: "redsword_01" matches Sword, then RedSword, and
        // ends as RedSword. Without a match weaponID is unchanged.
        if (name.find(engine::ToLower(entry.name)) != std::string::npos) {
            weaponID = static_cast<WeaponID>(entry.value);
        }
    }
}

void WeaponPickup::PickUpItem() {
    if (!playerWeapons) {
        engine::LogWarning("WeaponPickup: no player weapons to give " + engine::EnumName(weaponID) +
                           " to");
        return;
    }
    // Read before anything is unlocked or spawned, so Drop judges the weapon held before this
    // pickup.
    Weapon* active = playerWeapons->activeWeapon.get();
    engine::Ref<Weapon> weapon = playerWeapons->Item(weaponID);
    if (weapon && weapon->unlocked) {
        GiveAmmo(*weapon);
    } else if (weapon) {
        Unlock(*weapon);
    } else {
        weapon = SpawnWeapon();
    }
    // Must follow the unlock or spawn, which raises the total that Drop tests, and precede the
    // selection of the new weapon.
    Drop(weapon.get(), active);
    RemovePickup();
    playerWeapons->SelectWeapon(weaponID);
}

bool WeaponPickup::TouchCollects() const {
    return playerWeapons && playerWeapons->totalWeapons == 0;
}

void WeaponPickupC17::PickUpItem() {
    if (!playerWeapons) {
        engine::LogWarning("WeaponPickupC17: no player weapons to give " +
                           engine::EnumName(weaponID) + " to");
        return;
    }
    engine::Ref<Weapon> weapon = playerWeapons->Item(weaponID);
    if (weapon && weapon->unlocked) {
        GiveAmmo(*weapon);
    }
    if (!weapon) {
        weapon = SpawnWeapon();
    }
    RemovePickup();
    // An empty weapon here means the spawn failed, so there is nothing to select.
    if (playerWeapons->currentWeaponID == WeaponID::Unarmed && weapon) {
        playerWeapons->SelectWeapon(weaponID);
    }
}

} // namespace game
