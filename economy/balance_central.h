#pragma once
// The remote balance: per-level percentages that scale ammunition pickups, enemy damage and
// health, health packs and the player's speed (BalanceCentral), and the pass that applies the
// current level's percentages when a level starts (LevelBalanceManager).
//
// The values in force are those set on the BalanceCentral object in the launch scene. When
// services.json names a settings server, BalanceCentral asks it once per run for
// balance-settings.json: a reply that reads as balance JSON replaces the values and is cached
// as DynamicBalanceSettings.json in the data folder; when the server cannot be reached, or its
// reply does not read, the cached file (if any) is used and left as it was. With no server
// nothing is asked and the scene's values hold.

#include <string>
#include <string_view>

#include "engine/core/core.h"
#include "engine/net/http.h"

namespace game {

class AmmoPickupC17;
class EnemyWeapon;
class FPSRigidBodyWalker;
class HealthPickup;
class Stats;

// The cache-breaking query value of the remote settings files: the local date and time as
// "M/d/yyyy h:mm:ss tt" reads, with every "/", ":", " " and "PM" taken out
// ("5/1/2024 10:00:00 AM" -> "512024100000AM").
std::string RemoteTimestamp();

#define TESSERA_BALANCE_LEVEL_FIELDS(n)                                                            \
    float level##n##_numberOfClips = 0;                                                            \
    float level##n##_ammoDrops = 0;                                                                \
    float level##n##_aiDamage = 0;                                                                 \
    float level##n##_aiHealthPoints = 0;                                                           \
    float level##n##_healthPacks = 0;                                                              \
    float level##n##_playerSpeed = 0;

class BalanceCentral : public engine::Behaviour {
    TESSERA_TYPE(BalanceCentral, engine::Behaviour)
public:
    static constexpr const char* balanceSettingsFileName = "DynamicBalanceSettings"; // resource
    static constexpr const char* kCacheFileName = "DynamicBalanceSettings.json";     // data file

    // The six adjustments of a level, in the order of the JSON key suffixes.
    enum Quantity { NumberOfClips, AmmoDrops, AIDamage, AIHealthPoints, HealthPacks, PlayerSpeed };
    static constexpr int kLevels = 6;
    static constexpr int kQuantities = 6;
    // "NUMBEROFCLIPS", "AMMODROPS", "AIDAMAGE", "AIHEALTHPOINTS", "HEALTHPACKS", "PLAYERSPEED".
    static const char* QuantityKey(Quantity quantity);

    // The remote address: the settings server's
    // "/DynamicVariables/<application id>/balance-settings.json?q=<RemoteTimestamp()>", built
    // when the component is created; empty when services.json names no settings server.
    std::string dynamicBalanceURL;
    int others_invulnerabilityDuration = 0; // seconds; "OTHERS_INVULNERABILITYDURATION"
    // Percentages added to the base values, per level ("LEVEL1_NUMBEROFCLIPS", ...).
    TESSERA_BALANCE_LEVEL_FIELDS(1)
    TESSERA_BALANCE_LEVEL_FIELDS(2)
    TESSERA_BALANCE_LEVEL_FIELDS(3)
    TESSERA_BALANCE_LEVEL_FIELDS(4)
    TESSERA_BALANCE_LEVEL_FIELDS(5)
    TESSERA_BALANCE_LEVEL_FIELDS(6)
    std::string jsonToRead; // the balance JSON last given to ParseJson
    std::string dataPath;   // where the cache lives: <data folder>/DynamicBalanceSettings.json

    // The surviving instance; nullptr when there is none.
    static BalanceCentral* instance();
    const std::string& DynamicBalanceURL() const { return dynamicBalanceURL; }

    // The first instance wins; a later one removes its object.
    void Awake() override;
    // Keeps the object across scene loads and asks the settings server, when one is named.
    void Start() override;
    engine::Routine Download();

    // Reads jsonText; when it is balance JSON, caches it and takes its values. False, with a
    // log line and nothing changed or written, when it is not.
    bool UseNewSettings(const std::string& jsonText);
    // Takes the values of the cache, or of the resource "DynamicBalanceSettings" when there is
    // no cache. False when the text does not read (nothing changes).
    bool UseCurrentSettings();
    // Takes the values of jsonToRead: keys matched in upper case, other keys ignored, missing
    // keys left as they are. Every known key's value must read as a number (its text form is
    // parsed), or nothing changes.
    bool ParseJson();

    // The percentage of the active scene, "Level1" to "Level6"; 0 in any other scene.
    float Get(Quantity quantity) const;
    float GetNumberOfClips() const { return Get(NumberOfClips); }
    float GetAmmoDrops() const { return Get(AmmoDrops); }
    float GetAIDamage() const { return Get(AIDamage); }
    float GetAIHealthPoints() const { return Get(AIHealthPoints); }
    float GetHealthPacks() const { return Get(HealthPacks); }
    float GetPlayerSpeed() const { return Get(PlayerSpeed); }
    int GetInvulnerabilityDuration() const { return others_invulnerabilityDuration; }

    // The field of a level (1 to 6) and quantity.
    float& Value(int level, Quantity quantity);
    float Value(int level, Quantity quantity) const;

    static std::string BalanceUrl();

private:
    engine::HttpCall m_Request;
};

#undef TESSERA_BALANCE_LEVEL_FIELDS

// Applies the level's balance once, when the level starts, to the listed pickups, enemies and
// the player's walker. Fields are set on the object; FindParents fills them from the level's
// "Ammo Pickups", "Enemies", "Health Pickups" and "FPS Player" objects, and a manager that
// starts with none of them set calls it itself.
class LevelBalanceManager : public engine::Behaviour {
    TESSERA_TYPE(LevelBalanceManager, engine::Behaviour)
public:
    engine::Ref<engine::GameObject> ammoPickupsParent, enemiesParent, healthPacksParent, FPSPlayer;
    std::vector<engine::Ref<AmmoPickupC17>> ammoPickupsC17;
    std::vector<engine::Ref<EnemyWeapon>> enemiesWeapon;
    std::vector<engine::Ref<Stats>> enemiesStats;
    std::vector<engine::Ref<HealthPickup>> healthPickups;
    engine::Ref<FPSRigidBodyWalker> ridigBodyWalker;

    // Runs the five passes in order, only while a BalanceCentral exists. It runs when the
    // level's objects are made, before any of them starts, so the enemies start with the
    // balanced health and shot damage.
    void Awake() override;

    // Each adds the whole part (toward zero) of percentage x value / 100 to its values.
    void ChangeBalance_AmmoPickups();
    void ChangeBalance_EnemyDamage();
    void ChangeBalance_EnemyHP();
    void ChangeBalance_HealthPickups();
    // Walking and sprinting speed keep their fractions.
    void ChangeBalance_PlayerSpeed();
    void FindParents();
};

// A marker: its object is switched off by ABTest_LoadBalanceSettings.
class LoadBalanceSettings : public engine::Behaviour {
    TESSERA_TYPE(LoadBalanceSettings, engine::Behaviour)
};

class ABTest_LoadBalanceSettings : public engine::Behaviour {
    TESSERA_TYPE(ABTest_LoadBalanceSettings, engine::Behaviour)
public:
    engine::Ref<engine::GameObject> loadBalanceSettings;
    std::string ENVIRONMENT_KEY, COLLECT_URL, ENGAGE_URL; // empty; nothing reads them
    engine::Ref<engine::GameObject> loadBalanceSettingsParent;

    // Without loadBalanceSettings: the first object below "LoadBalanceSettingsParent" (inactive
    // ones too); that object is switched off.
    void Start() override;
    void BalanceEngagement() {}
};

} // namespace game
