#pragma once
// Captures of whole scene objects and groups of them: an object's name, its template and one
// entry per component. A capture can be compared with another, pasted onto an object with the
// same component list, and placed into a scene as a new instance of its template, converting
// older layouts on the way (converter.h).

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "proxies/component_proxy.h"

namespace game {

class GameObjectProxy {
public:
    std::optional<std::string> name = "uninitialized"; // absent for a capture made from proxies
    PrefabDetails prefabDetails;
    std::optional<std::vector<ComponentDetails>> components; // in the object's component order
    // Type names captured as ignored entries, without values.
    std::vector<std::string> componentsToIgnore{"MeshFilter", "MeshRenderer", "Rigidbody"};

    // For reading records: name "uninitialized", no entries.
    GameObjectProxy() = default;
    explicit GameObjectProxy(engine::GameObject& gameObject);
    // One entry per mirror, named after its class; the name stays absent.
    explicit GameObjectProxy(const std::vector<std::shared_ptr<ComponentProxy>>& proxies);

    void CopyComponentsIntoProxyObjects(engine::GameObject& gameObject);
    std::vector<std::string> GetComponentNames() const;
    // True when the target's component names are the entries' names, in order; otherwise two
    // warnings name both lists.
    bool CanPasteOntoGameObject(const engine::GameObject& target) const;
    // Names the object and pastes every mirrored entry onto the component at its index; does
    // nothing when the component lists differ.
    void PasteProxyObjectsIntoComponents(engine::GameObject& gameObject) const;

    // Names, entry counts, then the entries pairwise; `verbose` logs a detailed report.
    bool Equals(const GameObjectProxy* other, bool verbose = false) const;
    std::string ToString() const;
    std::vector<AssetReference> GetAllAssetReferences() const;

    // Places a new instance of the capture's template under `parent`, converted and pasted;
    // false, leaving an empty placeholder named by the problem under `parent`, when the
    // template is missing or the layouts cannot be matched. `updatePrefab` has no effect.
    bool PlaceInScene(engine::Transform* parent, bool updatePrefab = false) const;
    static engine::GameObject* CreateEmptyPlaceholderObject(const std::string& name,
                                                            engine::Transform* parent);

    static void Reflect(engine::TypeBuilder<GameObjectProxy>& t);
};

struct PlacedInSceneResults {
    engine::Ref<engine::GameObject> parent; // where the group was placed
    int objectsCreated = 0;
    int objectsNotCreated = 0;
};

// A set of captures, such as an enemy horde or the pickups of a level.
class GameObjectProxyGroup {
public:
    std::optional<std::vector<GameObjectProxy>> objects;

    GameObjectProxyGroup() = default; // for reading records: no captures
    explicit GameObjectProxyGroup(const std::vector<engine::GameObject*>& objects);

    bool Equals(const GameObjectProxyGroup* other) const;
    std::string ToString() const;
    // Under the existing "Enemies" object when placing under that name and it exists; under a
    // new empty object named `parentName` otherwise.
    PlacedInSceneResults PlaceInScene(const std::string& parentName,
                                      bool updatePrefab = false) const;
    std::vector<AssetReference> GetAllAssetReferences() const;
    // The template identifiers of the captures that came from one.
    std::set<std::string> GetPrefabReferences() const;

    static void Reflect(engine::TypeBuilder<GameObjectProxyGroup>& t);
};

} // namespace game
