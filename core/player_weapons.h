#pragma once
// The player's weapon holder and inventory. It sits under the camera, owns one Weapon instance for
// every weapon the player has in this level (made from the settings asset at level start or on
// pick-up), and selects, switches, drops and cycles them.
//
// A selection is a two-phase change: prepare (the old weapon is lowered, 0.2 s after the first 2 s
// of the level), then unset and set. `switching` stays set 0.87 s from its start; meanwhile the
// weapon cannot fire and the holder ignores selection input. A dropped weapon keeps its instance
// with `unlocked` clear, so picking it up again reuses it.

#include <vector>

#include "core/input_control.h"
#include "core/player_weapon_settings.h"
#include "core/weapon.h"
#include "core/weapon_id.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/core.h"
#include "engine/math/color.h"

namespace engine {
class AnimationState;
} // namespace engine

namespace game {

class CameraKick;
class FPSPlayer;
class FPSRigidBodyWalker;
class Ironsights;

class PlayerWeapons : public engine::Behaviour {
    TESSERA_TYPE(PlayerWeapons, engine::Behaviour)
public:
    // Taken up when the last droppable weapon is dropped; read as a list index of `weapons` too,
    // so the settings are expected to place that weapon at that index.
    WeaponID backupWeaponID = WeaponID::Machete;
    engine::Ref<InputControl> InputComponent;           // from playerObj at start
    engine::Ref<FPSRigidBodyWalker> FPSWalkerComponent; // from playerObj at start
    engine::Ref<FPSPlayer> FPSPlayerComponent;          // from playerObj at start
    engine::Ref<Weapon> activeWeapon;                   // the weapon in hand; Unarmed at start
    engine::Ref<Ironsights> IronsightsComponent;        // from playerObj at start
    engine::Ref<CameraKick> CameraKickComponent;        // from the camera at start
    int maxWeapons = 10;  // plus 1 per droppable weapon spawned at level start; read by pickups
    int totalWeapons = 0; // owned droppable weapons from index 1 on (UpdateTotalWeapons)
    WeaponID currentWeaponID = WeaponID::Unarmed; // id of activeWeapon
    engine::Ref<engine::AudioClip> changesnd;     // not used
    engine::Ref<PlayerWeaponSettings> settings;   // the weapon table
    // The inventory in spawn order; index 0 is the first spawned (the Unarmed entry in practice).
    std::vector<engine::Ref<Weapon>> weapons;
    engine::Ref<engine::GameObject> playerObj; // its components are read at start
    engine::Ref<engine::GameObject> cameraObj;
    engine::Ref<engine::GameObject> weaponObj;       // the weapon root
    engine::Ref<engine::Transform> mainCamTransform; // followed after every frame
    engine::Color waterMuzzleFlashColor;             // muzzle flash tint under water
    float switchTime = 0;                            // seconds, start of the last switch
    float sprintSwitchTime = 0;   // seconds, last change of the sprint pose (stamped by weapons)
    bool switching = false;       // a switch is in progress (0.87 s)
    bool sprintSwitching = false; // the sprint pose changes (0.44 s)
    bool proneMove = false;       // never set by the holder; read by the switch steps
    bool deadDropped = false;     // the player's death has been handled (once per holder)
    bool audioPaused = false;     // the second audio source was paused for a pause
    // The holder's sources: the first plays shots, the second every other weapon sound.
    std::vector<engine::Ref<engine::AudioSource>> aSources;

    // --- Read-only views ---
    int Count() const { return static_cast<int>(weapons.size()); }
    // Index of activeWeapon in weapons; -1 when absent.
    int CurrentWeaponIndex() const;
    PlayerWeaponSettings* Settings() const { return settings.get(); }
    // settings.unlockables and settings.weapons; empty when there are no settings.
    const std::vector<WeaponID>& UnlockableIDs() const;
    const std::vector<engine::Ref<engine::GameObject>>& Persistent() const;
    const std::vector<engine::Ref<Weapon>>& Weapons() const { return weapons; }
    // weapons[index]; empty Ref outside the list.
    engine::Ref<Weapon> Item(int index) const;
    // The first entry with that id; empty Ref when none.
    engine::Ref<Weapon> Item(WeaponID id) const;

    // --- Inventory ---
    // The entry with that id, spawning it from the settings when absent (unlocked, inactive);
    // empty Ref when no template has that id or the instance could not be made.
    engine::Ref<Weapon> SpawnWeapon(WeaponID id);
    // Spawns every started or unlocked template; droppable ones raise maxWeapons by 1.
    void SpawnInitialWeapons();
    // Stores 0 under the banked-ammunition keys of the 17 level-only weapons.
    void SetAmmoPrefs();
    void UpdateTotalWeapons();
    // TimeManager.SetWeaponWonID(i, unlockables[i]) for every unlockable, when one exists.
    void AddWeaponNamesToTimeManager();
    bool WeaponExists(WeaponID id) const;
    // Both: id is in settings.unlockables and its unlock flag is stored.
    bool IsUnlockable(WeaponID id) const;
    bool IsUnlocked(WeaponID id) const;

    // --- Selection ---
    // Start the selection routine by id (pickups, the pause screen) or by index (no caller).
    void SelectWeapon(WeaponID id);
    void SelectWeapon(int index);
    void StartWeaponSelect(int index);
    // Step with wrap-around to the next/previous unlocked entry; nothing with fewer than 2
    // entries. With no active entry the steps start from index 0.
    void SwitchToNext();
    void SwitchToPrevious();
    // Clears the entry's unlocked, throws its weaponDropObj and selects a follow-up. An id that
    // is not in the inventory logs and changes nothing.
    void DropWeapon(WeaponID id);
    // Steps of the selection routines.
    void PrepareWeaponSwitching();
    void UnsetActiveWeapon();
    void SetActiveWeapon(engine::Ref<Weapon> newWeapon);

    // Creation: registers with the Locator (surviving) and spawns the inventory.
    void Awake() override;
    void Start() override;
    // Input, switch timers, pause audio.
    void Update() override;
    // The holder follows the camera.
    void LateUpdate() override;

private:
    // The selection routines: prepare, wait 0.2 s (after the first 2 s of the level), unset, set.
    engine::Routine SelectWeaponByIndex(int index); // "SelectWeaponByIndex"
    engine::Routine SelectWeaponByID(WeaponID id);
    engine::Routine Selection(engine::Ref<Weapon> found);

    // SwitchToNext / SwitchToPrevious: up to Count steps with wrap-around to an unlocked entry.
    void StepToUnlocked(bool forward);
    // The player's hit points; 100 (alive) when there is no player to ask.
    float PlayerHitPoints() const;
    // Selection input and the switch dip wait for the level's first 2 s.
    static bool PastLevelIntro();
    // The weapon object's sprint animation state ("PistolSprinting" or "RifleSprinting"), if any.
    static engine::AnimationState* SprintAnimation(const Weapon& weapon);
    bool WalkerRunsOrCrawls() const;
};

} // namespace game
