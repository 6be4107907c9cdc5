/*
 * Builds the small world in which the tank tests run and gives them direct access to its parts. A
 * test lays the floor first, then makes a player and a tank, and advances the engine context frame
 * by frame. The floor has to come first so that the tank's agent finds a navigation mesh when it
 * is switched on. MakeTank returns a TankRig whose pointers lead into the live objects, so tests
 * can force a state or read a result without searching the hierarchy.
 */
#pragma once
// A headless tank for the tank tests, wired as the vehicle-defence template wires it: the hull
// renderer as the first child, the turret head (audio source, cannon, barrel grandchild, muzzle
// and pitched barrel) as the second, the markers apart, on a wide navigation floor with its top
// at y = 0, and a player capsule tagged "Player".

#include <gtest/gtest.h>

#include <vector>

#include "core/fps_player.h"
#include "enemies/enemy.h"
#include "enemies/tank_ai_controller.h"
#include "enemies/tank_attack_controller.h"
#include "enemies/tank_damaged.h"
#include "enemies/tank_idle.h"
#include "enemies/tank_movement.h"
#include "enemies/tank_state_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"

namespace game::tank_test {

// Seconds per frame, so 50 frames make a second and 500 make ten. The frame counts in the tests
// are worked out from this value and must change with it.
constexpr double kFrame = 0.02;

// Plain pointers that own nothing. After the tank's object is destroyed they dangle, and
// position() and aiState() must not be called.
struct TankRig {
    engine::GameObject* object = nullptr;
    TankStateController* state = nullptr;
    TankAIController* ai = nullptr;
    TankIdle* idle = nullptr;
    TankMovement* movement = nullptr;
    TankDamaged* damaged = nullptr;
    AttackController* turret = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    engine::MeshRenderer* hull = nullptr;
    engine::MeshRenderer* cannon = nullptr;
    engine::MeshRenderer* barrelMesh = nullptr;
    engine::GameObject* head = nullptr;
    engine::Transform* ghost = nullptr;
    engine::Transform* ghost2 = nullptr;

    engine::Vector3 position() const { return object->transform()->position(); }
    TankAIStates aiState() const { return state->myAIState; }
};

class TankWorld : public ::testing::Test {
protected:
    // Console logging is set through a free function and outlasts the fixture, so TearDown has to
    // switch it back on.
    void SetUp() override { engine::SetConsoleLogging(false); }
    void TearDown() override { engine::SetConsoleLogging(true); }

    // A box one unit high centred at -0.5 has its top at 0. A size of 300 reaches 150 units each
    // way, enough for players at 140. The function must return void because ASSERT_TRUE leaves it
    // without a value.
    static void BuildFloor(float size = 300) {
        const std::vector<engine::NavMeshBuildSource> sources{
            engine::NavMeshBuildSource::Box({0, -0.5f, 0}, {size, 1, size})};
        ASSERT_TRUE(engine::NavMesh::Build(sources));
    }

    // The capsule is 2 high, so a y of 1 stands it on the floor. Its collider gives the turret's
    // line of fire something to hit. Ask for FPSPlayer when a test reads hitPoints.
    engine::GameObject* MakePlayer(const engine::Vector3& position, bool withFpsPlayer = false) {
        engine::GameObject* player = engine::GameObject::Create("Player");
        player->SetTag("Player");
        player->transform()->SetPosition(position);
        auto* capsule = player->AddComponent<engine::CapsuleCollider>();
        capsule->SetRadius(0.5f);
        capsule->SetHeight(2);
        if (withFpsPlayer) {
            player->AddComponent<FPSPlayer>();
        }
        return player;
    }

    static engine::AudioClip* MakeClip(const char* name) {
        return engine::AudioClip::Create(name, 48000, 1, 48000); // 1 s of silence
    }

    static engine::GameObject* Child(engine::GameObject* parent, const char* name,
                                     engine::Vector3 localPosition = {}) {
        engine::GameObject* child = engine::GameObject::Create(name);
        // Passing false keeps the local pose instead of the world pose, so the offset set next is
        // measured from the parent, wherever that stands.
        child->transform()->SetParent(parent->transform(), false);
        child->transform()->SetLocalPosition(localPosition);
        return child;
    }

    // Components are added inactive and switched on together, so every Start sees the whole
    // tank, as a template instance would.
    TankRig MakeTank(engine::GameObject* player, engine::Vector3 position = {},
                     float fireRange = 50, float attackRange = 100) {
        TankRig rig;
        rig.object = engine::GameObject::Create("Tank");
        rig.object->SetActive(false);
        rig.object->transform()->SetPosition(position);

        engine::GameObject* hullObject = Child(rig.object, "Hull");
        rig.hull = hullObject->AddComponent<engine::MeshRenderer>();
        rig.head = Child(rig.object, "Head", {0, 2, 0});
        rig.head->AddComponent<engine::AudioSource>();
        engine::GameObject* cannon = Child(rig.head, "Cannon");
        rig.cannon = cannon->AddComponent<engine::MeshRenderer>();
        engine::GameObject* joint = Child(cannon, "Joint");
        rig.barrelMesh = Child(joint, "BarrelMesh")->AddComponent<engine::MeshRenderer>();
        engine::GameObject* barrel = Child(rig.head, "Barrel", {0, 0, 1});
        engine::GameObject* muzzle = Child(barrel, "Muzzle", {0, 0, 2});
        muzzle->AddComponent<engine::AudioSource>();
        // The ghosts have no parent: they mark points in the world and must not move with the
        // tank. They also outlive it when a test destroys the tank.
        rig.ghost = engine::GameObject::Create("Ghost")->transform();
        rig.ghost2 = engine::GameObject::Create("Ghost2")->transform();

        rig.agent = rig.object->AddComponent<engine::NavMeshAgent>();
        rig.object->AddComponent<engine::AudioSource>();
        rig.state = rig.object->AddComponent<TankStateController>();
        rig.state->player = player;
        rig.ai = rig.object->AddComponent<TankAIController>();
        // The controller looks clips up by index, kDrivingSound for one, so their order here
        // matters.
        rig.ai->audioFX = {MakeClip("rest"), MakeClip("shot"), MakeClip("turret"),
                           MakeClip("drive")};
        rig.idle = rig.object->AddComponent<TankIdle>();
        rig.movement = rig.object->AddComponent<TankMovement>();
        rig.damaged = rig.object->AddComponent<TankDamaged>();
        rig.damaged->health = 100;
        rig.damaged->damageDealt = 0.5f;
        rig.turret = rig.object->AddComponent<AttackController>();
        rig.turret->fireRange = fireRange;
        rig.turret->attackRange = attackRange;
        // Seconds between shots: a tank that keeps firing shoots at 0, 2 and 4 s.
        // inaccuracyXYDegree stays at its default, and the scatter test relies on that being 5
        // degrees.
        rig.turret->fireRate = 2;
        rig.turret->aiming = 2;
        rig.turret->damage = 25;
        rig.turret->inaccuracyZDegree = 0;
        rig.turret->head = rig.head;
        rig.turret->spawnPoint = muzzle->transform();
        rig.turret->barrel = barrel->transform();
        rig.turret->GhostObject = rig.ghost;
        rig.turret->GhostObject2 = rig.ghost2;
        rig.object->SetActive(true);
        return rig;
    }

    // GoogleTest makes a new fixture for each test, so objects do not carry over from one test to
    // the next. The context outlives TearDown.
    engine::Context context;
};

} // namespace game::tank_test
