#pragma once
// Weapon pickups: objects that give the player a weapon when touched, used (the use ray sends
// "PickUpItem") or, for the newer level layouts, shot. Two families share their data and most of
// their steps on one base:
//
//   WeaponPickup     the older layouts: a touch collects only while the player owns no
//                    droppable weapon, and a pickup over the weapon limit drops one to make room
//   WeaponPickupC17  the layouts of format 17: any touch collects, a shot on layer 31 collects,
//                    a dropped inventory entry is not unlocked again, and nothing is dropped
//
// A pickup with removeOnUse clear is a permanent dispenser: it gives no ammunition and marks its
// weapon dropWillDupe, so the drop key cannot throw that weapon away.

#include "core/weapon_id.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/core.h"
#include "engine/render/texture.h"

namespace game {

class PlayerWeapons;
class Weapon;

class WeaponPickupBase : public engine::Behaviour {
    TESSERA_TYPE(WeaponPickupBase, engine::Behaviour)
public:
    // Who may touch it: the object of the Locator's FPSPlayer, taken at start.
    engine::Ref<engine::GameObject> playerGameObject;
    engine::Ref<PlayerWeapons> playerWeapons; // the inventory, from the Locator at start
    // Destroyed when collected. A pickup that stays gives no ammunition and makes its weapon one
    // whose drop duplicates (dropWillDupe).
    bool removeOnUse = true;
    WeaponID weaponID = WeaponID::Unarmed;      // the weapon it gives
    int weaponNumber = 0;                       // kept for the content tools; nothing reads it
    engine::Ref<engine::AudioClip> pickupSound; // not played
    engine::Ref<engine::AudioClip> fullSound;   // not played
    engine::Ref<engine::Texture2D> weaponPickupReticle; // crosshair icon while aimed at

    // Collects the pickup; also the message "PickUpItem" (no argument) and a shot on layer 31.
    virtual void PickUpItem() = 0;

    // Tops up an owned weapon by one clip, capped at maxAmmo. Nothing for a full or melee weapon
    // or from a dispenser (removeOnUse clear).
    void GiveAmmo(Weapon& weapon);
    // Marks the weapon owned; dropWillDupe = not removeOnUse; recounts the inventory.
    void Unlock(Weapon& weapon);
    // Creates weaponID's weapon in the inventory (PlayerWeapons.SpawnWeapon) and unlocks it.
    // Empty when the settings asset has no template for the id.
    engine::Ref<Weapon> SpawnWeapon();
    // Makes room after a pickup took the player one weapon over the limit (the older family
    // only). Either argument may be null (no template, no active weapon): then nothing happens.
    void Drop(Weapon* weapon, Weapon* activeWeapon);
    // Destroys the pickup object when removeOnUse is set.
    void RemovePickup();
    // weaponID = the last WeaponID whose lower-case name is in the object's lower-case name.
    void SetID();

    void Start() override;
    // A touch: the other collider's transform (trigger) or the colliding transform (collision)
    // is playerGameObject's transform, and TouchCollects() allows it.
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

protected:
    WeaponPickupBase() = default;
    // Whether a touch by the player collects now; the family decides.
    virtual bool TouchCollects() const;
    // The player object's transform is `touched`; PickUpItem when TouchCollects().
    void OnTouch(const engine::Transform* touched);
};

class WeaponPickup : public WeaponPickupBase {
    TESSERA_TYPE(WeaponPickup, WeaponPickupBase)
public:
    // Ammunition or unlock for an inventory entry, else a new weapon; then drop to make room,
    // remove the pickup and select the weapon by id.
    void PickUpItem() override;

protected:
    // Only while the player owns no droppable weapon (PlayerWeapons.totalWeapons is 0).
    bool TouchCollects() const override;
};

class WeaponPickupC17 : public WeaponPickupBase {
    TESSERA_TYPE(WeaponPickupC17, WeaponPickupBase)
public:
    // Ammunition for an owned weapon, else a new weapon (a dropped entry stays dropped); remove
    // the pickup; select the weapon only while the player is unarmed.
    void PickUpItem() override;
};

} // namespace game
