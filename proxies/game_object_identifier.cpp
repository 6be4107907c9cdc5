/*
 * Maps an object's ordered list of component type names to a layout value by exact comparison with
 * a fixed table. The overloads for a live object and for a capture gather the names and pass them
 * to the one that takes a list, where the search and the log are. A row's position in the table is
 * the answer, so the table and the enum must stay in the same order.
 */
#include "proxies/game_object_identifier.h"

#include <algorithm>

#include "engine/base/format.h"
#include "proxies/extension_methods.h"
#include "proxies/game_object_proxy.h"

namespace game {

namespace {

// Puts "Transform" ahead of the given names, since a live object's list begins with its transform
// and a row without it could not match one.
std::vector<std::string> Row(std::initializer_list<const char*> afterTransform) {
    std::vector<std::string> names{"Transform"};
    names.insert(names.end(), afterTransform.begin(), afterTransform.end());
    return names;
}

} // namespace

const std::vector<std::vector<std::string>>& GameObjectIdentifier::RecognizedTypes() {
    // Built once on the first call and shared afterwards. A new layout needs a row and an enum
    // value at the same position; a row inserted in the middle alone would shift the result for
    // the rows below it.
    static const std::vector<std::vector<std::string>> table{
        {},
        Row({"CharacterController", "AI", "CharacterDamage", "NPCAttack", "AudioSource"}),
        Row({"AI.NavMeshAgent", "BoxCollider", "Enemy", "EnemyStateMachine", "EnemyWeapon", "Stats",
             "AudioSource", "Rigidbody"}),
        Row({"NavMeshAgent", "BoxCollider", "Enemy", "EnemyStateMachine", "EnemyWeapon", "Stats",
             "AudioSource", "Rigidbody"}),
        Row({"BoxCollider", "WeaponPickup", "Rigidbody"}),
        Row({"BoxCollider", "Rigidbody", "WeaponPickupC17"}),
        Row({"BoxCollider", "Rigidbody", "WeaponPickupC17", "Spin"}),
        Row({"BoxCollider", "AmmoPickup", "Rigidbody", "MeshFilter", "MeshRenderer"}),
        Row({"BoxCollider", "Rigidbody", "AmmoPickupC17", "MeshFilter", "MeshRenderer"}),
        Row({"BoxCollider", "Rigidbody", "AmmoPickupC17"}),
        Row({"MeshFilter", "MeshRenderer", "HealthPickup", "Rigidbody", "BoxCollider"}),
        Row({"HealthPickup", "Rigidbody", "BoxCollider"}),
        Row({"BoxCollider", "AmmoPickup", "Rigidbody"}),
        Row({"BoxCollider", "Rigidbody", "AmmoPickupC17"}),
        Row({"MeshFilter", "MeshRenderer", "MeshCollider", "Rigidbody", "AudioSource",
             "ExplosiveObject"}),
        Row({"MeshFilter", "MeshRenderer", "MeshCollider", "Rigidbody", "AudioSource",
             "ExplosiveObject", "Stats"}),
        Row({"Animator", "Rigidbody", "BoxCollider", "NavMeshAgent", "SpiderbotController",
             "ExplosiveObject", "Stats", "AudioSource"}),
        Row({"Animator", "Rigidbody", "BoxCollider", "AI.NavMeshAgent", "SpiderbotController",
             "ExplosiveObject", "Stats", "AudioSource"}),
        Row({"NavMeshAgent", "BoxCollider", "ExplosiveObject", "Enemy", "EnemyStateMachine",
             "Stats", "AudioSource", "Rigidbody"}),
        Row({"AI.NavMeshAgent", "BoxCollider", "ExplosiveObject", "Enemy", "EnemyStateMachine",
             "Stats", "AudioSource", "Rigidbody"}),
        Row({"NavMeshAgent", "BoxCollider", "ExplosiveObject", "Enemy", "EnemyStateMachine",
             "Stats", "AudioSource"}),
        Row({"AudioSource", "ExplosiveObject", "CharacterController", "AI"}),
        Row({"RemoveBody"}),
        Row({"BoxCollider", "WeaponPickup", "RigidBody"}),
    };
    return table;
}

RecognizedType GameObjectIdentifier::Identify(std::span<const std::string> componentNames) const {
    std::string chain;
    for (const std::string& name : componentNames) {
        chain += name + " ";
    }
    engine::Log(engine::StringFormat("<color=blue><b>Component Chain: {0} </b></color> ", chain));
    const auto& table = RecognizedTypes();
    // The row index becomes the layout: "Transform", "BoxCollider", "Rigidbody", "WeaponPickupC17"
    // stops at row 5, C17WeaponPickup, while the same list with "Spin" added differs in length
    // there and matches row 6. An empty list equals row 0 and so gives Unrecognized too.
    for (std::size_t value = 0; value < table.size(); ++value) {
        if (std::ranges::equal(table[value], componentNames)) {
            return static_cast<RecognizedType>(value);
        }
    }
    return RecognizedType::Unrecognized;
}

RecognizedType GameObjectIdentifier::Identify(const engine::GameObject& gameObject) const {
    // The temporary vector lives until the call ends, so the span over it stays valid.
    return Identify(EnemyExporterExtensionMethods::GetComponentNames(gameObject));
}

RecognizedType GameObjectIdentifier::Identify(const GameObjectProxy& proxy) const {
    return Identify(proxy.GetComponentNames());
}

} // namespace game
