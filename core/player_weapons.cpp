#include "core/player_weapons.h"

namespace game {

PlayerWeaponsHooks& PlayerWeaponsHooks::Hooks() {
    return engine::Context::Current().State<PlayerWeaponsHooks>();
}

// The walker, player, sights and camera kick are collaborators read at start, not scene data.
TESSERA_REFLECT(PlayerWeapons) {
    t.Field("backupWeaponID", &PlayerWeapons::backupWeaponID);
    t.Field("InputComponent", &PlayerWeapons::InputComponent);
    t.Field("activeWeapon", &PlayerWeapons::activeWeapon);
    t.Field("maxWeapons", &PlayerWeapons::maxWeapons);
    t.Field("totalWeapons", &PlayerWeapons::totalWeapons);
    t.Field("currentWeaponID", &PlayerWeapons::currentWeaponID);
    t.Field("changesnd", &PlayerWeapons::changesnd);
    t.Field("settings", &PlayerWeapons::settings);
    t.Field("weapons", &PlayerWeapons::weapons);
    t.Field("playerObj", &PlayerWeapons::playerObj);
    t.Field("cameraObj", &PlayerWeapons::cameraObj);
    t.Field("weaponObj", &PlayerWeapons::weaponObj);
    t.Field("mainCamTransform", &PlayerWeapons::mainCamTransform);
    t.Field("waterMuzzleFlashColor", &PlayerWeapons::waterMuzzleFlashColor);
    t.Field("switchTime", &PlayerWeapons::switchTime);
    t.Field("sprintSwitchTime", &PlayerWeapons::sprintSwitchTime);
    t.Field("switching", &PlayerWeapons::switching);
    t.Field("sprintSwitching", &PlayerWeapons::sprintSwitching);
    t.Field("proneMove", &PlayerWeapons::proneMove);
    t.Field("deadDropped", &PlayerWeapons::deadDropped);
    t.Field("audioPaused", &PlayerWeapons::audioPaused);
    t.Field("aSources", &PlayerWeapons::aSources);
    t.Operation("SwitchToNext", &PlayerWeapons::SwitchToNext);
    t.Operation("SwitchToPrevious", &PlayerWeapons::SwitchToPrevious);
    t.Operation("StartWeaponSelect", &PlayerWeapons::StartWeaponSelect);
    t.Routine("SelectWeaponByIndex", &PlayerWeapons::SelectWeaponByIndex);
}

// Stubs: the behaviour lands with the inventory's implementation.

int PlayerWeapons::CurrentWeaponIndex() const {
    return -1;
}

const std::vector<WeaponID>& PlayerWeapons::UnlockableIDs() const {
    static const std::vector<WeaponID> none;
    return settings ? settings->unlockables : none;
}

const std::vector<engine::Ref<engine::GameObject>>& PlayerWeapons::Persistent() const {
    static const std::vector<engine::Ref<engine::GameObject>> none;
    return settings ? settings->weapons : none;
}

engine::Ref<Weapon> PlayerWeapons::Item(int /*index*/) const {
    return {};
}
engine::Ref<Weapon> PlayerWeapons::Item(WeaponID /*id*/) const {
    return {};
}
engine::Ref<Weapon> PlayerWeapons::SpawnWeapon(WeaponID /*id*/) {
    return {};
}
void PlayerWeapons::SpawnInitialWeapons() {}
void PlayerWeapons::SetAmmoPrefs() {}
void PlayerWeapons::UpdateTotalWeapons() {}
void PlayerWeapons::AddWeaponNamesToTimeManager() {}
bool PlayerWeapons::WeaponExists(WeaponID /*id*/) const {
    return false;
}
bool PlayerWeapons::IsUnlockable(WeaponID /*id*/) const {
    return false;
}
bool PlayerWeapons::IsUnlocked(WeaponID /*id*/) const {
    return false;
}
void PlayerWeapons::SelectWeapon(WeaponID /*id*/) {}
void PlayerWeapons::SelectWeapon(int /*index*/) {}
void PlayerWeapons::StartWeaponSelect(int /*index*/) {}
void PlayerWeapons::SwitchToNext() {}
void PlayerWeapons::SwitchToPrevious() {}
void PlayerWeapons::DropWeapon(WeaponID /*id*/) {}
void PlayerWeapons::PrepareWeaponSwitching() {}
void PlayerWeapons::UnsetActiveWeapon() {}
void PlayerWeapons::SetActiveWeapon(engine::Ref<Weapon> /*newWeapon*/) {}

void PlayerWeapons::Awake() {}
void PlayerWeapons::Start() {}
void PlayerWeapons::Update() {}
void PlayerWeapons::LateUpdate() {}

engine::Routine PlayerWeapons::SelectWeaponByIndex(int /*index*/) {
    co_return;
}
engine::Routine PlayerWeapons::SelectWeaponByID(WeaponID /*id*/) {
    co_return;
}
engine::Routine PlayerWeapons::Selection(engine::Ref<Weapon> /*found*/) {
    co_return;
}

} // namespace game
