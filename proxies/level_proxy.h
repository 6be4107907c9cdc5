#pragma once
// The content of an open level as records (enemies, pickups, barrels, spider bots, ragdolls and
// the player's start), rebuilt into a scene from them; and the record of a whole game export.

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "proxies/game_object_proxy.h"

namespace game {

class LevelProxy {
public:
    int levelNumber = 0;
    std::optional<GameObjectProxyGroup> enemies;
    std::optional<GameObjectProxyGroup> healthPickups;
    std::optional<GameObjectProxyGroup> weaponPickups;
    std::optional<GameObjectProxyGroup> ammoPickups;
    // Absent in records made before these groups existed.
    std::optional<GameObjectProxyGroup> explosiveBarrels;
    std::optional<GameObjectProxyGroup> spiderBots;
    std::optional<GameObjectProxyGroup> ragdolls;
    std::optional<GameObjectProxy> playerPosition; // the player object; absent without one

    LevelProxy() = default;
    explicit LevelProxy(int levelNumber) : levelNumber(levelNumber) {}

    // Captures the loaded scenes: objects tagged "Enemy", the pickups of both generations
    // (weapon and ammunition pickups older and newer), health packs, ragdolls, barrels, spider
    // bots and the player.
    void CollectData();
    // Every active object with a component that is a T, in find order.
    template <class T>
    static GameObjectProxyGroup AllItemsOfType();
    // An explosive without a character controller or navigation agent whose name does not say
    // "Spider".
    static bool isBarrel(const engine::GameObject& obj);
    static GameObjectProxyGroup AllExplosiveBarrels();
    static GameObjectProxyGroup AllSpiderBots();
    // The object above the player's weapon holder; absent, with a warning, without one.
    static std::optional<GameObjectProxy> GetPlayerPosition();

    // Destroys the scene's enemies and places every group under its parent ("Enemies",
    // "Health Pickups", "Weapon Pickups", "Ammo Pickups", "Barrels", "Ragdolls") and the player
    // at the root; then gives the enemies an EnemyManager that finds them.
    void AddDataToScene() const;
    // Destroys each object at once.
    static void DeleteGameObjects(const std::vector<engine::GameObject*>& objects);

    std::vector<AssetReference> GetAllAssetReferences() const; // the enemies'
    std::set<std::string> GetPrefabReferences() const;         // the enemies'

    static void Reflect(engine::TypeBuilder<LevelProxy>& t);
};

class GameProxy {
public:
    std::string exporterVersion = "unknown";
    GameObjectProxyGroup prefabs; // the game's templates
    std::vector<LevelProxy> levels;
    std::string bundleIdentifier;
    std::string productName;
    std::string companyName;
    std::string version;
    int bundleVersionCode = 0;
    std::chrono::system_clock::time_point timeStamp; // written as UTC, "2024-05-01T12:00:00Z"
    AssetReference title;

    // The scene file of a level under the content root ("scenes/Level3.json" there); "" when
    // the content has no scene folder.
    static std::string PathToLevel(int levelNumber);

    // The levels' in order, then the title, then the templates'.
    std::vector<AssetReference> GetAllAssetReferences() const;
    std::set<std::string> GetPrefabReferences() const; // the levels'

    static void Reflect(engine::TypeBuilder<GameProxy>& t);
};

template <class T>
GameObjectProxyGroup LevelProxy::AllItemsOfType() {
    std::vector<engine::GameObject*> objects;
    for (T* item : engine::FindObjectsOfType<T>()) {
        objects.push_back(item->gameObject());
    }
    return GameObjectProxyGroup(objects);
}

} // namespace game

// A point in time as ISO 8601 UTC text with the seconds' fraction it needs ("...T12:00:00Z",
// "...T12:00:00.25Z"); read back to the same point.
template <>
struct engine::FieldCodec<std::chrono::system_clock::time_point> {
    static constexpr FieldKind kind = FieldKind::Text;
    static std::string TypeName() { return "DateTime"; }
    static Json Write(const std::chrono::system_clock::time_point& v, RefWriter& writer);
    static bool Read(const Json& j, std::chrono::system_clock::time_point& v, RefReader& reader,
                     std::string& error);
};
