/*
 * Captures the objects of a loaded level into a record, places such a record back into a scene,
 * and reads and writes the UTC times that JSON records hold. CollectData fills one group per kind
 * of object plus the player's position, and AddDataToScene clears the tagged enemies, places the
 * groups and then starts an enemy manager on the parent that holds them. Barrels and spider bots
 * share one component, so a single test, isBarrel, decides which group an object joins. The
 * reference getters gather what the levels depend on, taking only the enemies of each level into
 * account.
 */
#include "proxies/level_proxy.h"

#include <charconv>
#include <cstdio>
#include <filesystem>

#include "core/ammo_pickup.h"
#include "core/explosive_object.h"
#include "core/health_pickup.h"
#include "core/player_weapons.h"
#include "core/weapon_pickup.h"
#include "enemies/remove_body.h"
#include "engine/base/format.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/character_controller.h"
#include "engine/scene/content.h"

namespace game {

namespace {

GameObjectProxyGroup GroupOf(const std::vector<engine::GameObject*>& objects) {
    return GameObjectProxyGroup(objects);
}

// Walks every ExplosiveObject and keeps those whose isBarrel result equals the argument, so the
// true and false calls split the explosives with none left out and none in both.
std::vector<engine::GameObject*> Explosives(bool barrels) {
    std::vector<engine::GameObject*> objects;
    for (ExplosiveObject* explosive : engine::FindObjectsOfType<ExplosiveObject>()) {
        if (LevelProxy::isBarrel(*explosive->gameObject()) == barrels) {
            objects.push_back(explosive->gameObject());
        }
    }
    return objects;
}

void Append(std::vector<AssetReference>& to, const std::vector<AssetReference>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

} // namespace

void LevelProxy::Reflect(engine::TypeBuilder<LevelProxy>& t) {
    t.Field("levelNumber", &LevelProxy::levelNumber);
    t.Field("enemies", &LevelProxy::enemies);
    t.Field("healthPickups", &LevelProxy::healthPickups);
    t.Field("weaponPickups", &LevelProxy::weaponPickups);
    t.Field("ammoPickups", &LevelProxy::ammoPickups);
    t.Field("explosiveBarrels", &LevelProxy::explosiveBarrels);
    t.Field("spiderBots", &LevelProxy::spiderBots);
    t.Field("ragdolls", &LevelProxy::ragdolls);
    t.Field("playerPosition", &LevelProxy::playerPosition);
}

void LevelProxy::CollectData() {
    // Enemies are found by tag, not by component; AddDataToScene deletes by the same tag before it
    // places this group.
    enemies = GroupOf(engine::GameObject::FindGameObjectsWithTag("Enemy"));
    healthPickups = AllItemsOfType<HealthPickup>();
    // The content carries both generations of weapon and ammunition pickups (WeaponPickup and
    // WeaponPickupC17, AmmoPickup and AmmoPickupC17); their shared bases find both.
    weaponPickups = AllItemsOfType<WeaponPickupBase>();
    ammoPickups = AllItemsOfType<AmmoPickupBase>();
    ragdolls = AllItemsOfType<RemoveBody>();
    explosiveBarrels = AllExplosiveBarrels();
    spiderBots = AllSpiderBots();
    playerPosition = GetPlayerPosition();
}

// A barrel is whatever fails the three signs of a moving explosive: a character controller, a
// navigation agent, or "Spider" anywhere in the name. The name test is case-sensitive, so "Old
// Spider 2" is no barrel, while "spider" alone doesn't rule one out.
bool LevelProxy::isBarrel(const engine::GameObject& obj) {
    return !obj.GetComponent<engine::CharacterController>() &&
           !obj.GetComponent<engine::NavMeshAgent>() &&
           obj.name().find("Spider") == std::string::npos;
}

GameObjectProxyGroup LevelProxy::AllExplosiveBarrels() {
    return GroupOf(Explosives(true));
}

GameObjectProxyGroup LevelProxy::AllSpiderBots() {
    return GroupOf(Explosives(false));
}

// The player is taken to be the direct parent of the object carrying PlayerWeapons. With no such
// component, or one at the root, the result is empty and AddDataToScene leaves the player alone.
std::optional<GameObjectProxy> LevelProxy::GetPlayerPosition() {
    const PlayerWeapons* weapons = engine::FindObjectOfType<PlayerWeapons>();
    engine::Transform* player = weapons ? weapons->transform()->parent() : nullptr;
    if (!player) {
        engine::LogWarning("Could not find player in scene");
        return std::nullopt;
    }
    return GameObjectProxy(*player->gameObject());
}

void LevelProxy::AddDataToScene() const {
    // This has to come before any placing: run later, it would also delete newly placed enemies
    // that carry the tag.
    DeleteGameObjects(engine::GameObject::FindGameObjectsWithTag("Enemy"));
    const GameObjectProxyGroup none;
    // An absent group is placed as an empty one, so there is still a result whose parent can be
    // tested below.
    const PlacedInSceneResults placedEnemies = enemies.value_or(none).PlaceInScene("Enemies");
    healthPickups.value_or(none).PlaceInScene("Health Pickups");
    weaponPickups.value_or(none).PlaceInScene("Weapon Pickups");
    ammoPickups.value_or(none).PlaceInScene("Ammo Pickups");
    if (explosiveBarrels) {
        explosiveBarrels->PlaceInScene("Barrels");
    }
    if (spiderBots) {
        spiderBots->PlaceInScene("Enemies");
    }
    if (ragdolls) {
        ragdolls->PlaceInScene("Ragdolls");
    }
    if (playerPosition) {
        playerPosition->PlaceInScene(nullptr);
    }
    // The manager type is looked up by name at run time. Without the type or the enemies' parent,
    // the method ends here with everything already placed and no manager added.
    const engine::TypeInfo* managerType = engine::TypeInfo::Find("EnemyManager");
    engine::GameObject* parent = placedEnemies.parent.get();
    if (!managerType || !parent) {
        return;
    }
    engine::Component* manager = parent->AddComponent(*managerType);
    if (!manager) {
        return;
    }
    // The operations run in the listed order, after all groups are in the scene. One that is
    // missing or fails is logged and the next still runs.
    for (const char* operation : {"FindCubeManager", "FindEnemies", "SetEnemies"}) {
        std::string error;
        const engine::OperationInfo* call = managerType->FindOperation(operation);
        if (!call || !call->call(*manager, {}, error)) {
            engine::LogError(engine::StringFormat("EnemyManager.{0}: {1}", operation,
                                                  call ? error : "no such operation"));
        }
    }
}

void LevelProxy::DeleteGameObjects(const std::vector<engine::GameObject*>& objects) {
    for (engine::GameObject* obj : objects) {
        engine::DestroyImmediate(obj);
    }
}

std::vector<AssetReference> LevelProxy::GetAllAssetReferences() const {
    return enemies ? enemies->GetAllAssetReferences() : std::vector<AssetReference>{};
}

std::set<std::string> LevelProxy::GetPrefabReferences() const {
    return enemies ? enemies->GetPrefabReferences() : std::set<std::string>{};
}

// ---------------------------------------------------------------------------------------------

void GameProxy::Reflect(engine::TypeBuilder<GameProxy>& t) {
    t.Field("exporterVersion", &GameProxy::exporterVersion);
    t.Field("prefabs", &GameProxy::prefabs);
    t.Field("levels", &GameProxy::levels);
    t.Field("bundleIdentifier", &GameProxy::bundleIdentifier);
    t.Field("productName", &GameProxy::productName);
    t.Field("companyName", &GameProxy::companyName);
    t.Field("version", &GameProxy::version);
    t.Field("bundleVersionCode", &GameProxy::bundleVersionCode);
    t.Field("timeStamp", &GameProxy::timeStamp);
    t.Field("title", &GameProxy::title);
}

// Returns a relative path such as "scenes/Level3.json" for 3, or an empty string when the scenes
// directory is absent. Only the directory is checked, so the level file itself may not exist.
std::string GameProxy::PathToLevel(int levelNumber) {
    const std::filesystem::path scenes = engine::ContentFile("scenes");
    std::error_code error;
    if (!std::filesystem::is_directory(scenes, error)) {
        return {};
    }
    return "scenes/Level" + std::to_string(levelNumber) + ".json";
}

// Duplicates are kept: an asset used by two levels appears twice. GetPrefabReferences returns a
// set, so there each name appears once.
std::vector<AssetReference> GameProxy::GetAllAssetReferences() const {
    std::vector<AssetReference> references;
    for (const LevelProxy& level : levels) {
        Append(references, level.GetAllAssetReferences());
    }
    references.push_back(title);
    Append(references, prefabs.GetAllAssetReferences());
    return references;
}

std::set<std::string> GameProxy::GetPrefabReferences() const {
    std::set<std::string> references;
    for (const LevelProxy& level : levels) {
        references.merge(level.GetPrefabReferences());
    }
    return references;
}

} // namespace game

// ---------------------------------------------------------------------------------------------

namespace engine {

namespace {

using Clock = std::chrono::system_clock;

} // namespace

Json FieldCodec<Clock::time_point>::Write(const Clock::time_point& v, RefWriter&) {
    using namespace std::chrono;
    // Rounding down, not toward zero, keeps the time of day non-negative before 1970: one second
    // before the epoch becomes day -1 plus 23:59:59.
    const auto day = floor<days>(v);
    const year_month_day date{day};
    const hh_mm_ss<Clock::duration> time{v - day};
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    std::string out = text;
    // The fraction to the clock's precision, trailing zeros dropped.
    long long fraction = time.subseconds().count();
    if (fraction != 0) {
        std::string digits = std::to_string(fraction);
        // The width is the number of decimal digits in one clock tick: a denominator of 1000000000
        // has ten characters, giving 9. Leading zeros matter, so 5000000 ticks are padded to
        // "005000000" and then trimmed to "005". The trimming loop ends because the fraction isn't
        // zero.
        const std::size_t width = std::to_string(Clock::period::den).size() - 1;
        digits.insert(0, width - digits.size(), '0');
        while (digits.back() == '0') {
            digits.pop_back();
        }
        out += "." + digits;
    }
    return out + "Z";
}

bool FieldCodec<Clock::time_point>::Read(const Json& j, Clock::time_point& v, RefReader&,
                                         std::string& error) {
    using namespace std::chrono;
    if (!j.is_string()) {
        error = "expected a UTC time like \"2024-05-01T12:00:00Z\", got " + j.dump();
        return false;
    }
    const std::string& s = j.get_ref<const std::string&>();
    int y = 0;
    unsigned mo = 0;
    unsigned d = 0;
    int h = 0;
    int mi = 0;
    int sec = 0;
    int used = 0;
    // %n stores how many characters were consumed and isn't counted in the 6; the fraction and the
    // Z are parsed from that offset.
    const bool parsed =
        std::sscanf(s.c_str(), "%4d-%2u-%2uT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &sec, &used) == 6;
    const year_month_day date{year{y}, month{mo}, day{d}};
    // date.ok() refuses impossible days such as February 30. The signed fields need the negative
    // checks because %2d accepts a minus sign. A leap second, 60, is refused.
    if (!parsed || !date.ok() || h > 23 || mi > 59 || sec > 59 || h < 0 || mi < 0 || sec < 0) {
        error = "expected a UTC time like \"2024-05-01T12:00:00Z\", got " + j.dump();
        return false;
    }
    std::string_view rest = std::string_view(s).substr(static_cast<std::size_t>(used));
    Clock::duration fraction{0};
    if (rest.starts_with('.')) {
        const std::size_t end = rest.find_first_not_of("0123456789", 1);
        // end counts from the dot, so end - 1 is the number of digits: for ".25Z" end is 3, the
        // digits are "25" and rest becomes "Z".
        std::string digits(rest.substr(1, end == std::string_view::npos ? end : end - 1));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
        const std::size_t width = std::to_string(Clock::period::den).size() - 1;
        // More digits than the clock can hold are refused rather than rounded, which also keeps
        // the number within stoll's range.
        if (digits.empty() || digits.size() > width) {
            error = "the fraction of a second is not 1 to " + std::to_string(width) +
                    " digits: " + j.dump();
            return false;
        }
        // Zeros go on the right to turn the digits into ticks: with a width of 9, "25" becomes
        // 250000000, a quarter of a second.
        digits.append(width - digits.size(), '0');
        fraction = Clock::duration(std::stoll(digits));
    }
    // Exactly "Z" must remain, so an offset such as "+02:00" or any trailing text is an error.
    if (rest != "Z") {
        error = "expected a UTC time ending in Z, got " + j.dump();
        return false;
    }
    // v is assigned only here, so a failed read leaves the caller's value unchanged.
    v = Clock::time_point(sys_days{date}) + hours{h} + minutes{mi} + seconds{sec} + fraction;
    return true;
}

} // namespace engine
