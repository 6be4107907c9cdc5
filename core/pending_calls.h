#pragma once
// Calls into game classes that are not written yet: the one list of them. Each group names the
// class that will take its calls; the change that writes that class replaces every caller's use
// of the group with a direct call and deletes the group. A caller checks that a slot is set and
// otherwise skips the call, or uses the default given on the slot's line.
//
// One set per engine context; tests fill a slot to stand in for the missing class. Component&
// and GameObject& arguments are valid for the call only, and so are returned pointers.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Component;
class GameObject;
} // namespace engine

namespace game {

struct PendingCalls {
    // PowerUp (economy): the start power-ups.
    struct PowerUpCalls {
        std::function<int()> armor;                     // PowerUp.armor: 1 while active. Unset: 0.
        std::function<int()> speed;                     // PowerUp.speed: 1 while active. Unset: 0.
        std::function<float()> speedIncreasePercentage; // added fraction (0.25 is +25%). Unset: 0.
        std::function<bool()> bullet;                   // PowerUp.bullet: +25% damage. Unset: off.
        std::function<bool()> bulletRIP;                // PowerUp.bulletRIP: +50%. Unset: off.
        std::function<void()> noPowerUp;                // PowerUp.NoPowerUp(): all of them end.
        std::function<bool()> noStartPowerUp;           // PowerUp.m_NoPowerUp. Unset: true.
        std::function<void()> playerDied;               // PowerUp.PlayerDied()
        std::function<void()> reset;                    // PowerUp.Reset()
        std::function<void()> waitedForPlay;            // PowerUp.WaitedForPlay(), menu's Play
    } powerUp;

    // BloodController (flow): the blood overlay's fade.
    struct BloodControllerCalls {
        // ResetFade on the player's painFadeObj (already shown by the caller).
        std::function<void(engine::GameObject& painFadeObj)> resetFade;
    } bloodController;

    // ProbPrefabsSrc (flow): a loot spot of the loot-and-evacuation mode.
    struct ProbPrefabsSrcCalls {
        // The item type (ItemType as int) of the object's ProbPrefabsSrc; nullopt without one.
        std::function<std::optional<int>(engine::GameObject& obj)> itemType;
        // The ItemType value's name, for the log. Unset: the number.
        std::function<std::string(int itemType)> itemTypeName;
    } probPrefabsSrc;

    // EarnAmmoScript (economy): the rewarded ammunition refill.
    struct EarnAmmoScriptCalls {
        // RewardAmmo on the UI root's m_EarnAmmoButton: asks the ad layer for the refill.
        std::function<void(engine::Component& earnAmmo)> rewardAmmo;
    } earnAmmoScript;

    // EarnRocketScript (economy): the rewarded rocket refill.
    struct EarnRocketScriptCalls {
        // RewardRocket on the UI root's m_EarnRocketButton: asks the ad layer for the rockets.
        std::function<void(engine::Component& earnRocket)> rewardRocket;
    } earnRocketScript;

    // ABTest_HordeModeManager (flow): the wave manager of the sniper, vehicle and horde scenes.
    struct HordeModeManagerCalls {
        // The scene's wave manager, found by type; nullptr without one.
        std::function<engine::Component*()> find;
        // isSpecialShot, read and written.
        std::function<bool(engine::Component& horde)> isSpecialShot;
        std::function<void(engine::Component& horde, bool value)> setSpecialShot;
        // otherEnemyCounter (live helicopters of the wave), read and written.
        std::function<int(engine::Component& horde)> otherEnemyCounter;
        std::function<void(engine::Component& horde, int value)> setOtherEnemyCounter;
    } hordeModeManager;

    // killstreak (flow): the kill-streak counter of the HUD.
    struct KillstreakCalls {
        // enemiesKilled += 1, countdown = killTimer, on the EnemyManager's killstreakCounter.
        std::function<void(engine::Component& killstreakCounter)> countKill;
    } killstreak;

    // ReadLoadBVC (economy): the build code the test bot reads.
    struct ReadLoadBVCCalls {
        std::function<std::string()> bvc; // ReadLoadBVC.BVC. Unset: empty.
    } readLoadBVC;

    // TutorialManager (flow): the tutorial's stage machine, registered in the Locator.
    struct TutorialManagerCalls {
        std::function<void()> skip;               // Skip(), from the HUD's skip button
        std::function<void()> skipWithBackButton; // SkipWithBackButton(), from the back key
    } tutorialManager;

    // UIWeaponUpgradeScreen (economy): the weapon shop, registered in the Locator.
    struct UIWeaponUpgradeScreenCalls {
        std::function<void()> close; // Close(), from the back key
    } weaponUpgradeScreen;

    // Radar (flow): the HUD's radar.
    struct RadarCalls {
        // distance, read and written.
        std::function<std::optional<int>(engine::Component& radar)> distance;
        std::function<void(engine::Component& radar, int distance)> setDistance;
    } radar;

    // The calls of the current engine context.
    static PendingCalls& Get();
};

} // namespace game
