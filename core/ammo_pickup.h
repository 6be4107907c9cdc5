#pragma once
// Ammunition pickups: collected by touch or by the message "PickUpItem"; the newer family
// (AmmoPickupC17, level layouts of format 17) also by a shot on layer 31. Ammunition goes to the
// inventory entry of weaponID, owned or dropped; for a weapon the player has never had it is
// banked under the WeaponID name in the preferences, and the weapon takes the bank when it is
// first activated. A pickup for a full weapon stays in the world.

#include "core/weapon_id.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/core.h"
#include "engine/render/texture.h"

namespace game {

class PlayerWeapons;

class AmmoPickupBase : public engine::Behaviour {
    TESSERA_TYPE(AmmoPickupBase, engine::Behaviour)
public:
    // Who may touch it: the object of the Locator's FPSPlayer, taken at start.
    engine::Ref<engine::GameObject> playerGameObject;
    engine::Ref<PlayerWeapons> playerWeapons;   // the inventory, from the Locator at start
    WeaponID weaponID = WeaponID::Unarmed;      // whose ammunition it carries
    int weaponNumber = 0;                       // kept for the content tools; nothing reads it
    bool removeOnUse = true;                    // destroyed when collected
    engine::Ref<engine::AudioClip> pickupSound; // not played
    engine::Ref<engine::AudioClip> fullSound;   // not played
    engine::Ref<engine::Texture2D> ammoPickupReticle; // crosshair icon while aimed at
    int ammoToAdd = 1; // rounds given; the balance pass and enemy drops may raise it

    // Collects the pickup; also the message "PickUpItem" (no argument).
    void PickUpItem();
    // For a weapon not in the inventory: the preference under the WeaponID name += ammoToAdd,
    // with one log line "<key> <new value>".
    void SaveAmmoForLater();
    // Destroys the pickup object when removeOnUse is set.
    void PickAndDestroy();

    void Start() override;
    // A touch: the other collider's transform (trigger) or the colliding transform (collision)
    // is playerGameObject's transform.
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

protected:
    AmmoPickupBase() = default;
    // The weapon is at maxAmmo and the pickup stays; the newer family shows its notice.
    virtual void OnWeaponFull() {}
};

class AmmoPickup : public AmmoPickupBase {
    TESSERA_TYPE(AmmoPickup, AmmoPickupBase)
};

class AmmoPickupC17 : public AmmoPickupBase {
    TESSERA_TYPE(AmmoPickupC17, AmmoPickupBase)
public:
    // The "full" notice shown in "Sniper" scenes when the weapon cannot take more.
    engine::Ref<engine::GameObject> fullText;
    int time = 0; // seconds the notice shows

protected:
    void OnWeaponFull() override;

private:
    // Shows fullText, waits `time` game seconds, hides it.
    engine::Routine ShowFullNotice();
    engine::RoutineHandle noticeRoutine_; // the notice showing now, restarted by a new touch
};

} // namespace game
