#pragma once
// The level's cube pool as a level holds it, for the tests of what enemies drop: the manager on
// its object "CubePickupManager" (registered in the Locator), an empty pool and a cube template
// made here. A drop wakes ten cubes around the point it is given.

#include <vector>

#include "economy/cube_pickup_manager.h"
#include "engine/core/core.h"
#include "engine/physics/physics.h"

namespace game::cube_test {

struct CubePool {
    explicit CubePool(engine::Context& context) {
        engine::GameObject* cube = context.CreateTemplateObject("Cube");
        cube->transform()->SetLocalScale({0.2f, 0.2f, 0.2f});
        cube->AddComponent<engine::BoxCollider>();
        cube->AddComponent<engine::Rigidbody>()->SetMass(5);
        cube->AddComponent<CubePickup>();
        engine::GameObject* holder = engine::GameObject::Create("CubePickupManager");
        engine::GameObject* pool = engine::GameObject::Create("Pool");
        pool->transform()->SetParent(holder->transform(), false);
        manager = holder->AddComponent<CubePickupManager>();
        manager->poolTransform = pool->transform();
        manager->CubeTemplate = cube;
    }

    std::vector<const CubePickup*> Active() const {
        std::vector<const CubePickup*> active;
        for (const engine::Ref<CubePickup>& cube : manager->pool) {
            if (cube && cube->gameObject()->activeSelf())
                active.push_back(cube.get());
        }
        return active;
    }
    // Every cube back in the pool, idle, as if collected.
    void Clear() {
        for (const engine::Ref<CubePickup>& cube : manager->pool) {
            if (cube)
                cube->gameObject()->SetActive(false);
        }
    }
    // Drops made so far, counted by the cubes they woke (ten a drop) that are still out.
    int Drops() const {
        return static_cast<int>(Active().size()) / CubePickupManager::CubesPerEnemy;
    }
    // True when cubes are out and every one lies where a drop at `at` throws it before it has
    // moved: level with the point or up to a unit behind it on x and z, and a quarter to two and
    // a half units above it.
    bool AllDroppedAt(const engine::Vector3& at) const {
        const std::vector<const CubePickup*> active = Active();
        for (const CubePickup* cube : active) {
            const engine::Vector3 d = cube->position() - at;
            const bool inside = d.x >= -1.001f && d.x <= 0.001f && d.z >= -1.001f &&
                                d.z <= 0.001f && d.y >= 0.249f && d.y <= 2.501f;
            if (!inside)
                return false;
        }
        return !active.empty();
    }

    CubePickupManager* manager = nullptr;
};

} // namespace game::cube_test
