/*
 * Gives the player ammunition when a pickup is touched or told to be collected. Start caches the
 * player and the inventory, the touch handlers let only that player through, and PickUpItem tops
 * up the weapon or banks the rounds before PickAndDestroy. A full weapon leaves that path early
 * through OnWeaponFull, which AmmoPickupC17 overrides to show a timed notice.
 */
#include "core/ammo_pickup.h"

#include <algorithm>
#include <string>

#include "core/fps_player.h"
#include "core/locator.h"
#include "core/player_weapons.h"
#include "core/scene_management.h"
#include "core/weapon.h"
#include "engine/base/log.h"
#include "engine/data/services.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"

namespace game {

TESSERA_REFLECT(AmmoPickupBase) {
    t.Field("playerGameObject", &AmmoPickupBase::playerGameObject);
    t.Field("playerWeapons", &AmmoPickupBase::playerWeapons);
    t.Field("weaponID", &AmmoPickupBase::weaponID);
    t.Field("weaponNumber", &AmmoPickupBase::weaponNumber);
    t.Field("removeOnUse", &AmmoPickupBase::removeOnUse);
    t.Field("pickupSound", &AmmoPickupBase::pickupSound);
    t.Field("fullSound", &AmmoPickupBase::fullSound);
    t.Field("ammoPickupReticle", &AmmoPickupBase::ammoPickupReticle);
    t.Field("ammoToAdd", &AmmoPickupBase::ammoToAdd);
    t.Operation("PickUpItem", &AmmoPickupBase::PickUpItem);
    t.Operation("SaveAmmoForLater", &AmmoPickupBase::SaveAmmoForLater);
    t.Operation("PickAndDestroy", &AmmoPickupBase::PickAndDestroy);
}
TESSERA_REFLECT(AmmoPickup) {}
TESSERA_REFLECT(AmmoPickupC17) {
    t.Field("fullText", &AmmoPickupC17::fullText);
    t.Field("time", &AmmoPickupC17::time);
}

void AmmoPickupBase::Start() {
    if (auto* player = Locator::Get<FPSPlayer>()) {
        playerGameObject = player->gameObject();
    }
    if (auto* weapons = Locator::Get<PlayerWeapons>()) {
        playerWeapons = weapons;
    }
}

void AmmoPickupBase::OnTriggerEnter(engine::Collider& other) {
    if (playerGameObject && other.transform() == playerGameObject->transform()) {
        PickUpItem();
    }
}

void AmmoPickupBase::OnCollisionEnter(const engine::Collision& collision) {
    if (playerGameObject && collision.transform.get() == playerGameObject->transform()) {
        PickUpItem();
    }
}

void AmmoPickupBase::PickUpItem() {
    // Empty both without an inventory and when the inventory yields no weapon, so either case
    // banks the rounds.
    engine::Ref<Weapon> weapon =
        playerWeapons ? playerWeapons->Item(weaponID) : engine::Ref<Weapon>();
    if (weapon) {
        if (weapon->ammo >= weapon->maxAmmo) {
            OnWeaponFull();
            return;
        }
        // With maxAmmo 30, ammo 25 and ammoToAdd 10 the weapon ends at 30; the other 5 rounds are
        // lost and the pickup still counts as collected.
        weapon->ammo = std::min(weapon->maxAmmo, weapon->ammo + ammoToAdd);
    } else {
        SaveAmmoForLater();
    }
    PickAndDestroy();
}

void AmmoPickupBase::SaveAmmoForLater() {
    // The enumerator's name is the storage key, so renaming one would strand rounds already banked
    // under the old name.
    const std::string key = engine::EnumName(weaponID);
    const int banked = engine::PlayerPrefs::GetInt(key, 0) + ammoToAdd;
    engine::PlayerPrefs::SetInt(key, banked);
    engine::Log(key + " " + std::to_string(banked));
}

void AmmoPickupBase::PickAndDestroy() {
    if (removeOnUse) {
        engine::Destroy(gameObject());
    }
}

void AmmoPickupC17::OnWeaponFull() {
    if (fullText && SceneManagement::Name().find("Sniper") != std::string::npos) {
        // Without the stop, an earlier wait would hide the new notice too soon: with time 3 and
        // touches at 0 s and 2 s, the text goes at 5 s, not 3 s.
        StopRoutine(noticeRoutine_);
        noticeRoutine_ = StartRoutine(ShowFullNotice());
    }
}

engine::Routine AmmoPickupC17::ShowFullNotice() {
    fullText->SetActive(true);
    co_await engine::WaitForSeconds{static_cast<float>(time)};
    // The text object may have been destroyed during the wait.
    if (fullText) {
        fullText->SetActive(false);
    }
}

} // namespace game
