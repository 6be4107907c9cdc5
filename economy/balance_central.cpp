/*
 * Balance percentages travel from JSON text to the objects of a level. BalanceCentral downloads
 * the text or falls back to a cached copy, checks all of it, and only then stores the numbers in
 * its per-level fields. LevelBalanceManager later asks it for the percentages of the active scene
 * and scales pickups, enemies and the player's walker once, in its Awake. Values that arrive after
 * that Awake therefore do not reach the level already running. The two meet only through the
 * instance kept in per-context state. A separate small component switches off one configured
 * object at start.
 */
#include "economy/balance_central.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>

#include "core/ammo_pickup.h"
#include "core/fps_rigid_body_walker.h"
#include "core/health_pickup.h"
#include "core/stats.h"
#include "enemies/enemy_weapon.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/json.h"
#include "engine/data/services.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/service_settings.h"

namespace game {

namespace {

// Holds the one BalanceCentral that Awake accepted; the getters used by LevelBalanceManager all go
// through it.
struct BalanceState {
    engine::Ref<BalanceCentral> instance;
};

BalanceState& Balance() {
    return engine::Context::Current().State<BalanceState>();
}

constexpr const char* kInvulnerabilityKey = "OTHERS_INVULNERABILITYDURATION";

// The level of the active scene, 1 to 6, by its exact name; 0 for any other scene.
int ActiveLevel() {
    const std::string& scene = engine::SceneManager::GetActiveScene().name();
    // The length test comes first, so scene[5] exists when it is read. "Level3" gives 3, while
    // "Level10" has seven characters and "Level7" is past the last digit, so both give 0.
    if (scene.size() == 6 && scene.rfind("Level", 0) == 0 && scene[5] >= '1' && scene[5] <= '6') {
        return scene[5] - '0';
    }
    return 0;
}

// A value as its text: a JSON text as it stands, anything else as JSON writes it.
std::string TextForm(const engine::Json& value) {
    // Lets a file write a number either way: 25 and "25" both become the text 25. Dumping a JSON
    // string instead would keep its quotes, and the number parsers would be handed those too.
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// value + the whole part (toward zero) of percent x value / 100.
float AddPercentTruncated(float value, float percent) {
    // Only the added part is truncated, not the sum. With 50 and 15 percent, 7.5 becomes 7 and the
    // result is 57; with -15 percent it is 43. A small base may not move at all: 10 percent of 5
    // is 0.5, which truncates to 0.
    return value + std::trunc(percent * value / 100.0f);
}

} // namespace

std::string RemoteTimestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    // localtime_r fills the caller's own struct, where localtime would return a shared buffer.
    localtime_r(&now, &local);
    // Hours run from 12 through 11, so midnight and noon both print as 12; only the "AM" suffix
    // tells them apart. 15:04:09 on 5 January's counterpart "5/1/2024" gives "51202430409", with
    // no suffix.
    const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    char text[64];
    std::snprintf(text, sizeof text, "%d%d%d%d%02d%02d%s", local.tm_mon + 1, local.tm_mday,
                  local.tm_year + 1900, hour12, local.tm_min, local.tm_sec,
                  local.tm_hour < 12 ? "AM" : "");
    return text;
}

// --- BalanceCentral ---

TESSERA_REFLECT(BalanceCentral) {
    t.Field("dynamicBalanceURL", &BalanceCentral::dynamicBalanceURL);
    t.Field("others_invulnerabilityDuration", &BalanceCentral::others_invulnerabilityDuration);
// Pastes the level number into both the reflected name and the member, so n = 3 ties
// "level3_ammoDrops" to level3_ammoDrops. A new quantity needs a line here as well as in the
// header's field macro, the enum, QuantityKey and the table in Value.
#define TESSERA_BALANCE_REFLECT(n)                                                                 \
    t.Field("level" #n "_numberOfClips", &BalanceCentral::level##n##_numberOfClips);               \
    t.Field("level" #n "_ammoDrops", &BalanceCentral::level##n##_ammoDrops);                       \
    t.Field("level" #n "_aiDamage", &BalanceCentral::level##n##_aiDamage);                         \
    t.Field("level" #n "_aiHealthPoints", &BalanceCentral::level##n##_aiHealthPoints);             \
    t.Field("level" #n "_healthPacks", &BalanceCentral::level##n##_healthPacks);                   \
    t.Field("level" #n "_playerSpeed", &BalanceCentral::level##n##_playerSpeed);
    TESSERA_BALANCE_REFLECT(1)
    TESSERA_BALANCE_REFLECT(2)
    TESSERA_BALANCE_REFLECT(3)
    TESSERA_BALANCE_REFLECT(4)
    TESSERA_BALANCE_REFLECT(5)
    TESSERA_BALANCE_REFLECT(6)
#undef TESSERA_BALANCE_REFLECT
    t.Field("jsonToRead", &BalanceCentral::jsonToRead);
    t.Field("dataPath", &BalanceCentral::dataPath);
    t.Operation("UseNewSettings", &BalanceCentral::UseNewSettings);
    t.Operation("UseCurrentSettings", &BalanceCentral::UseCurrentSettings);
    t.Operation("ParseJson", &BalanceCentral::ParseJson);
}

const char* BalanceCentral::QuantityKey(Quantity quantity) {
    // Indexed directly by Quantity, so the order must match the enum; a swapped pair would load
    // one adjustment into another's field.
    static const char* const kKeys[kQuantities] = {"NUMBEROFCLIPS",  "AMMODROPS",   "AIDAMAGE",
                                                   "AIHEALTHPOINTS", "HEALTHPACKS", "PLAYERSPEED"};
    return kKeys[quantity];
}

// Finds the field through a table of member pointers, one row per level and one column per
// Quantity in enum order. Level 3 with AIDamage reads row 2, column 2, which is level3_aiDamage.
// Neither index is checked: the level must be 1 to 6, and callers such as Get must filter out 0
// first.
float& BalanceCentral::Value(int level, Quantity quantity) {
#define TESSERA_BALANCE_ROW(n)                                                                     \
    {                                                                                              \
        &BalanceCentral::level##n##_numberOfClips, &BalanceCentral::level##n##_ammoDrops,          \
            &BalanceCentral::level##n##_aiDamage, &BalanceCentral::level##n##_aiHealthPoints,      \
            &BalanceCentral::level##n##_healthPacks, &BalanceCentral::level##n##_playerSpeed       \
    }
    static float BalanceCentral::*const kFields[kLevels][kQuantities] = {
        TESSERA_BALANCE_ROW(1), TESSERA_BALANCE_ROW(2), TESSERA_BALANCE_ROW(3),
        TESSERA_BALANCE_ROW(4), TESSERA_BALANCE_ROW(5), TESSERA_BALANCE_ROW(6)};
#undef TESSERA_BALANCE_ROW
    return this->*kFields[level - 1][quantity];
}

float BalanceCentral::Value(int level, Quantity quantity) const {
    // Casting const away lets both overloads share one table; the reference is only read here, so
    // the object is not changed.
    return const_cast<BalanceCentral*>(this)->Value(level, quantity);
}

BalanceCentral* BalanceCentral::instance() {
    return Balance().instance.get();
}

std::string BalanceCentral::BalanceUrl() {
    const std::string server = engine::ServiceSettings::Server("settings");
    if (server.empty()) {
        // Download takes an empty address as the sign that there is nothing to ask.
        return {};
    }
    return server + "/DynamicVariables/" + engine::ServiceSettings::applicationId() +
           "/balance-settings.json?q=" + RemoteTimestamp();
}

void BalanceCentral::Awake() {
    // Built at run time, so whatever address was set on the object is overwritten.
    dynamicBalanceURL = BalanceUrl();
    BalanceState& state = Balance();
    if (state.instance && state.instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    state.instance = this;
}

void BalanceCentral::Start() {
    // Keeps a component that Awake turned away from starting a second download or being kept
    // across scenes.
    if (instance() != this) {
        return;
    }
    engine::DontDestroyOnLoad(gameObject());
    dataPath = engine::Context::Current().dataFolder() + "/" + kCacheFileName;
    StartRoutine(Download());
}

engine::Routine BalanceCentral::Download() {
    if (dynamicBalanceURL.empty()) {
        co_return; // no settings server: the values set on the object hold
    }
    m_Request = engine::Http::Get(dynamicBalanceURL);
    const engine::HttpResult reply = co_await m_Request;
    // UseNewSettings is tried only on a successful reply, and its false sends control on to the
    // cache, so a failed request and an unreadable body are handled alike.
    if (reply.ok() && UseNewSettings(reply.body)) {
        engine::Log("Balance settings downloaded", name());
        co_return;
    }
    // With this check a first run without a cache keeps the values set on the object.
    // UseCurrentSettings alone would go on to the packaged resource.
    if (engine::DataFiles().Exists(kCacheFileName)) {
        engine::Log("Balance settings: using the cached file", name());
        UseCurrentSettings();
    }
}

bool BalanceCentral::UseNewSettings(const std::string& jsonText) {
    // The old text is kept so that jsonToRead can be put back if the new one does not parse;
    // ParseJson works on that member and takes no argument.
    const std::string previous = std::move(jsonToRead);
    jsonToRead = jsonText;
    if (!ParseJson()) {
        jsonToRead = previous;
        return false;
    }
    // Cached only once it has read: a broken reply never replaces a good file.
    engine::DataFiles().WriteText(kCacheFileName, jsonText);
    return true;
}

bool BalanceCentral::UseCurrentSettings() {
    std::optional<std::string> text = engine::DataFiles().ReadText(kCacheFileName);
    // The resource is tried only when no cached text could be read. A cached text that is read but
    // does not parse is not followed by a second try with the resource.
    if (!text) {
        text = engine::ContentResources().LoadText(balanceSettingsFileName);
    }
    if (!text) {
        engine::LogWarning("No balance settings: neither a cached file nor the resource \"" +
                               std::string(balanceSettingsFileName) + "\"",
                           name());
        return false;
    }
    jsonToRead = std::move(*text);
    return ParseJson();
}

// Works in two passes: the first matches keys and parses their values into a list, the second
// writes the fields. An object with no known key, even an empty one, succeeds and changes nothing,
// so UseNewSettings will cache it too.
bool BalanceCentral::ParseJson() {
    std::string error;
    const std::optional<engine::Json> json = engine::ParseJson(jsonToRead, error);
    // Valid JSON of another kind, such as an array or a bare number, is refused here; error may
    // then be empty, which the message allows for.
    if (!json || !json->is_object()) {
        engine::LogWarning("The balance settings are not a JSON object" +
                               (error.empty() ? std::string() : ": " + error),
                           name());
        return false;
    }
    // Every value is read before any is taken, so a bad one changes nothing.
    struct Update {
        // Points straight at a member of this component, so the second pass needs no level or
        // quantity.
        float* field = nullptr;
        float value = 0;
    };
    std::vector<Update> updates;
    std::optional<int> invulnerability;
    for (const auto& [rawKey, value] : json->items()) {
        // Upper-casing makes keys case-insensitive: "level3_aiDamage" becomes "LEVEL3_AIDAMAGE"
        // and matches level 3, AIDamage. If two spellings of one key occur, both are queued and
        // the later one in iteration order wins.
        const std::string key = engine::ToUpper(rawKey);
        if (key == kInvulnerabilityKey) {
            // Parsed as an integer, unlike the percentages, because the field is an int.
            invulnerability = engine::ParseInt(TextForm(value));
            if (!invulnerability) {
                engine::LogWarning("Balance settings: " + key +
                                       " is not a whole number: " + engine::JsonExcerpt(value),
                                   name());
                return false;
            }
            continue;
        }
        for (int level = 1; level <= kLevels; ++level) {
            const std::string prefix = "LEVEL" + std::to_string(level) + "_";
            for (int q = 0; q < kQuantities; ++q) {
                if (key != prefix + QuantityKey(static_cast<Quantity>(q))) {
                    continue;
                }
                const std::optional<float> number = engine::ParseFloat(TextForm(value));
                // An infinity or NaN would spread into every damage, health or speed value scaled
                // by it, so it is rejected like text that is no number.
                if (!number || !std::isfinite(*number)) {
                    engine::LogWarning("Balance settings: " + key +
                                           " is not a number: " + engine::JsonExcerpt(value),
                                       name());
                    return false;
                }
                updates.push_back({&Value(level, static_cast<Quantity>(q)), *number});
            }
        }
    }
    // Nothing from here on can fail, so the update is never left half done.
    for (const Update& u : updates) {
        *u.field = u.value;
    }
    if (invulnerability) {
        others_invulnerabilityDuration = *invulnerability;
    }
    return true;
}

float BalanceCentral::Get(Quantity quantity) const {
    const int level = ActiveLevel();
    // Outside the six levels the percentage is 0, which makes each pass of LevelBalanceManager
    // leave its values as they were. The test also protects Value from level 0, which would index
    // row -1.
    return level == 0 ? 0.0f : Value(level, quantity);
}

// --- LevelBalanceManager ---

TESSERA_REFLECT(LevelBalanceManager) {
    t.Field("ammoPickupsParent", &LevelBalanceManager::ammoPickupsParent);
    t.Field("enemiesParent", &LevelBalanceManager::enemiesParent);
    t.Field("healthPacksParent", &LevelBalanceManager::healthPacksParent);
    t.Field("FPSPlayer", &LevelBalanceManager::FPSPlayer);
    t.Field("ammoPickupsC17", &LevelBalanceManager::ammoPickupsC17);
    t.Field("enemiesWeapon", &LevelBalanceManager::enemiesWeapon);
    t.Field("enemiesStats", &LevelBalanceManager::enemiesStats);
    t.Field("healthPickups", &LevelBalanceManager::healthPickups);
    t.Field("ridigBodyWalker", &LevelBalanceManager::ridigBodyWalker);
    t.Operation("FindParents", &LevelBalanceManager::FindParents);
}

void LevelBalanceManager::Awake() {
    // The ammunition, enemy and health passes use instance() without a check, so this test is what
    // makes calling them possible.
    if (!BalanceCentral::instance()) {
        return;
    }
    // A level file cannot list the components inside its template copies: a manager placed
    // with nothing set finds them under the level's groups by name.
    if (ammoPickupsC17.empty() && enemiesWeapon.empty() && enemiesStats.empty() &&
        healthPickups.empty() && !ridigBodyWalker) {
        // One entry in any of the lists, or a walker, is enough to skip the search, so a manager
        // filled in by hand has to be filled in completely.
        FindParents();
    }
    // The passes write over the base values and keep no original, so each must run only once per
    // object. At 50 percent, 40 rounds become 60, and a second run would make them 90.
    ChangeBalance_AmmoPickups();
    ChangeBalance_EnemyDamage();
    ChangeBalance_EnemyHP();
    ChangeBalance_HealthPickups();
    ChangeBalance_PlayerSpeed();
}

void LevelBalanceManager::ChangeBalance_AmmoPickups() {
    const float percent = BalanceCentral::instance()->GetAmmoDrops();
    for (const engine::Ref<AmmoPickupC17>& pickup : ammoPickupsC17) {
        if (pickup) {
            // ammoToAdd is an int, so the truncated share is cast before it is added: 25 percent
            // of 30 is 7.5, which adds 7 and gives 37.
            pickup->ammoToAdd += static_cast<int>(std::trunc(percent * pickup->ammoToAdd / 100.0f));
        }
    }
}

void LevelBalanceManager::ChangeBalance_EnemyDamage() {
    const float percent = BalanceCentral::instance()->GetAIDamage();
    for (const engine::Ref<EnemyWeapon>& weapon : enemiesWeapon) {
        if (weapon) {
            // Damage is read and written through the weapon's accessors, and the percentage
            // applies to whatever damage() returns at this moment.
            weapon->SetDamage(AddPercentTruncated(weapon->damage(), percent));
        }
    }
}

void LevelBalanceManager::ChangeBalance_EnemyHP() {
    const float percent = BalanceCentral::instance()->GetAIHealthPoints();
    for (const engine::Ref<Stats>& stats : enemiesStats) {
        if (stats) {
            // Only maxHealth is scaled. This has to happen before the enemies start if they are to
            // begin with the balanced health.
            stats->maxHealth = AddPercentTruncated(stats->maxHealth, percent);
        }
    }
}

void LevelBalanceManager::ChangeBalance_HealthPickups() {
    const float percent = BalanceCentral::instance()->GetHealthPacks();
    for (const engine::Ref<HealthPickup>& pickup : healthPickups) {
        if (pickup) {
            pickup->healthToAdd = AddPercentTruncated(pickup->healthToAdd, percent);
        }
    }
}

void LevelBalanceManager::ChangeBalance_PlayerSpeed() {
    // The walker is optional: a level without one still gets the other four passes.
    if (!ridigBodyWalker) {
        return;
    }
    const float percent = BalanceCentral::instance()->GetPlayerSpeed();
    FPSRigidBodyWalker& walker = *ridigBodyWalker;
    // No truncation here, since speeds are small and a whole-number step would lose most changes:
    // 10 percent on 4 gives 4.4, where truncation would leave 4. Both speeds take the same
    // percentage, so their ratio is kept.
    walker.walkSpeed += percent * walker.walkSpeed / 100.0f;
    walker.sprintSpeed += percent * walker.sprintSpeed / 100.0f;
}

namespace {

// A missing parent gives an empty list, so a level without one of the groups simply has nothing to
// scale there.
template <class T>
std::vector<engine::Ref<T>> ComponentsBelow(engine::GameObject* parent) {
    std::vector<engine::Ref<T>> found;
    if (parent) {
        for (T* component : parent->GetComponentsInChildren<T>(true)) {
            found.emplace_back(component);
        }
    }
    return found;
}

} // namespace

// Replaces every list and reference, including those set by hand. The objects are found by exact
// name, so renaming a group in a level silently drops it from balancing.
void LevelBalanceManager::FindParents() {
    ammoPickupsParent = engine::GameObject::Find("Ammo Pickups");
    ammoPickupsC17 = ComponentsBelow<AmmoPickupC17>(ammoPickupsParent.get());
    enemiesParent = engine::GameObject::Find("Enemies");
    enemiesWeapon = ComponentsBelow<EnemyWeapon>(enemiesParent.get());
    // Weapons and stats are gathered separately below the same parent, so equal positions in the
    // two lists need not belong to the same enemy.
    enemiesStats = ComponentsBelow<Stats>(enemiesParent.get());
    healthPacksParent = engine::GameObject::Find("Health Pickups");
    healthPickups = ComponentsBelow<HealthPickup>(healthPacksParent.get());
    FPSPlayer = engine::GameObject::Find("FPS Player");
    ridigBodyWalker =
        FPSPlayer ? FPSPlayer->GetComponentInChildren<FPSRigidBodyWalker>(true) : nullptr;
}

// --- ABTest_LoadBalanceSettings ---

TESSERA_REFLECT(LoadBalanceSettings) {}

TESSERA_REFLECT(ABTest_LoadBalanceSettings) {
    t.Field("loadBalanceSettings", &ABTest_LoadBalanceSettings::loadBalanceSettings);
    t.Field("ENVIRONMENT_KEY", &ABTest_LoadBalanceSettings::ENVIRONMENT_KEY);
    t.Field("COLLECT_URL", &ABTest_LoadBalanceSettings::COLLECT_URL);
    t.Field("ENGAGE_URL", &ABTest_LoadBalanceSettings::ENGAGE_URL);
    t.Field("loadBalanceSettingsParent", &ABTest_LoadBalanceSettings::loadBalanceSettingsParent);
    t.Operation("BalanceEngagement", &ABTest_LoadBalanceSettings::BalanceEngagement);
}

void ABTest_LoadBalanceSettings::Start() {
    // An object set beforehand is used as it is, and the search is skipped.
    if (!loadBalanceSettings) {
        loadBalanceSettingsParent = engine::GameObject::Find("LoadBalanceSettingsParent");
        if (loadBalanceSettingsParent) {
            engine::Transform* parent = loadBalanceSettingsParent->transform();
            // Guards GetChild(0) against a parent with no children; the reference then stays empty
            // and nothing is switched off.
            if (parent->childCount() > 0) {
                loadBalanceSettings = parent->GetChild(0)->gameObject();
            }
        }
    }
    if (loadBalanceSettings) {
        loadBalanceSettings->SetActive(false);
    }
}

} // namespace game
