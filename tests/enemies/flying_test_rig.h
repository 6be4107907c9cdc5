/*
 * Builds the scene that the flying helicopter tests share and moves its time forward. MakeFlyer
 * creates the player, the helicopter and their helpers, connects the components to each other and
 * returns a FlyingRig of pointers into the scene, which the engine context owns. A test then
 * changes fields or moves the player and calls Step, Run or RunUntil, since nothing happens
 * between frames. The ranges, rates and delays set here are the numbers that the tests' timings
 * and distances are worked out from, so changing one means checking those tests.
 */
#pragma once
// A headless sky for the flying helicopter tests: the player "FPS Player" on the ground, two
// patrol waypoints, and "FlyingHelicopter" with its body, gun, muzzle, detection point, figure-
// eight marker, two search points and every flying component, its scene values filled in.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "enemies/bullet_pooling.h"
#include "enemies/flying_movement_controller.h"
#include "enemies/flying_object_animations.h"
#include "enemies/flying_object_attack.h"
#include "enemies/flying_object_damaged.h"
#include "enemies/flying_object_states_controller.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace game::flying_test {

using engine::GameObject;
using engine::Vector3;

// Seconds per frame, so 50 frames make one second.
constexpr double kFrame = 0.02;
constexpr int kBulletLayer = 8;
// Every layer except the bullets': the bit 1 << 8 is taken out of the mask. Sight and obstacle
// rays therefore pass through bullets in flight, which would otherwise count as something in the
// way.
constexpr int kRayMask = engine::Physics::AllLayers & ~(1 << kBulletLayer);

// Plain pointers that own nothing. They dangle once the helicopter is destroyed, so a test that
// kills it must keep an engine::Ref for later checks.
struct FlyingRig {
    GameObject* object = nullptr;
    FlyingMovementController* movement = nullptr;
    FlyingObjectAnimations* animations = nullptr;
    FlyingObjectAttack* attack = nullptr;
    FlyingObjectStatesController* states = nullptr; // null when made without one
    FlyingObjectDamaged* damaged = nullptr;
    BulletPooling* pooling = nullptr;
    engine::Transform* body = nullptr;
    engine::Transform* gun = nullptr;
    engine::Transform* marker = nullptr;
    std::vector<GameObject*> waypoints;
    std::vector<GameObject*> searchPoints;
    engine::MeshRenderer* hull = nullptr;

    // Counts the pooled bullets that are switched on. The Ref is tested first because a bullet in
    // the list may have been destroyed.
    int ActiveBullets() const {
        int active = 0;
        for (const engine::Ref<GameObject>& bullet : pooling->bulletList) {
            active += bullet && bullet->activeSelf() ? 1 : 0;
        }
        return active;
    }
};

// With the defaults the states controller is present and the pool size is 0, so a test that counts
// shots must ask for bullets.
struct RigOptions {
    bool withStates = true;
    int bullets = 0;
};

class FlyingWorld : public ::testing::Test {
protected:
    // The console switch is global, so TearDown turns it back on for whatever test runs next.
    void SetUp() override { engine::SetConsoleLogging(false); }
    void TearDown() override { engine::SetConsoleLogging(true); }

    // The parent is set without keeping the world position, and local is then applied in the
    // parent's own space.
    GameObject* Child(GameObject* parent, const char* name, const Vector3& local = {}) {
        GameObject* child = GameObject::Create(name);
        child->transform()->SetParent(parent->transform(), false);
        child->transform()->SetLocalPosition(local);
        return child;
    }

    // The capsule gives the sight ray a body to hit; a bare transform would be invisible to it.
    GameObject* MakePlayer(const Vector3& position) {
        GameObject* player = GameObject::Create("FPS Player");
        player->SetTag("Player");
        player->transform()->SetPosition(position);
        auto* capsule = player->AddComponent<engine::CapsuleCollider>();
        capsule->SetRadius(0.5f);
        capsule->SetHeight(2);
        return player;
    }

    GameObject* MakeWall(const Vector3& center, const Vector3& size) {
        GameObject* wall = GameObject::Create("Wall");
        wall->transform()->SetPosition(center);
        wall->AddComponent<engine::BoxCollider>()->SetSize(size);
        return wall;
    }

    // The helicopter stands at `at`, nose along +z; the player at `playerAt`.
    FlyingRig MakeFlyer(const Vector3& at, const Vector3& playerAt,
                        const RigOptions& options = {}) {
        FlyingRig rig;
        // Kept in the fixture so that tests can move the player later. A second MakeFlyer in one
        // test would replace this pointer.
        player = MakePlayer(playerAt);
        rig.waypoints = {GameObject::Create("Waypoint0"), GameObject::Create("Waypoint1")};
        rig.waypoints[0]->transform()->SetPosition(at + Vector3{0, 0, 60});
        rig.waypoints[1]->transform()->SetPosition(at + Vector3{60, 0, 60});
        // Stands apart from the helicopter, so points moved under it stay where they are while the
        // craft flies on.
        GameObject* searchParent = GameObject::Create("SearchParent");
        GameObject* bullet = context.CreateTemplateObject("Bullet");
        // The template is switched off and put on the layer that kRayMask leaves out before the
        // pool receives it.
        bullet->SetActive(false);
        bullet->SetLayer(kBulletLayer);

        rig.object = GameObject::Create("FlyingHelicopter");
        rig.object->transform()->SetPosition(at);
        rig.body = Child(rig.object, "Body")->transform();
        rig.hull = rig.body->gameObject()->AddComponent<engine::MeshRenderer>();
        rig.hull->SetMaterial(engine::Material::Create());
        // The muzzle hangs under the gun, one unit ahead of it, so it follows the gun's pitch.
        rig.gun = Child(rig.object, "Gun", {0, -1, 2})->transform();
        engine::Transform* muzzle = Child(rig.gun->gameObject(), "Muzzle", {0, 0, 1})->transform();
        engine::Transform* detection = Child(rig.object, "Detection", {0, 0, 2})->transform();
        // The search points start as children of the helicopter, 40 ahead and 40 to the side, and
        // tests check their parent to tell whether they have been handed back.
        rig.searchPoints = {Child(rig.object, "Search0", {0, 0, 40}),
                            Child(rig.object, "Search1", {40, 0, 0})};
        rig.marker = GameObject::Create("Marker")->transform();
        GameObject* ghost = GameObject::Create("Ghost");

        rig.animations = rig.object->AddComponent<FlyingObjectAnimations>();
        rig.animations->helicopterTransform = rig.body;
        rig.animations->frontTiltDegrees = 20;
        rig.animations->backTiltDegrees = 12;
        rig.animations->sidesTiltDegrees = 12;

        rig.movement = rig.object->AddComponent<FlyingMovementController>();
        FlyingMovementController& m = *rig.movement;
        m.takeOffSpeed = 5;
        m.takeOffDistanceLimit = 20;
        m.landingSpeed = 5;
        m.movementSpeed = 10;
        m.rotationSpeed = 2;
        for (GameObject* waypoint : rig.waypoints) {
            m.waypointsList.emplace_back(waypoint);
        }
        for (GameObject* point : rig.searchPoints) {
            m.searchingWaypointsList.emplace_back(point);
        }
        m.searchingWaypointsParent = searchParent->transform();
        m.pointToStartDetection = detection;
        m.rangeToDetect = 10;
        m.obstaclesLayerMask = kRayMask;
        m.playerTransform = player->transform();
        m.followObject = rig.marker;
        m.minorXValueForShoot = 0.2f;
        m.maximumXValueForShoot = 0.4f;

        rig.attack = rig.object->AddComponent<FlyingObjectAttack>();
        FlyingObjectAttack& a = *rig.attack;
        // The ranges are nested, 5 within 50 within 100, and the tests place the player at
        // distances that fall clearly between them.
        a.listenerRange = 100;
        a.attackRange = 50;
        a.rangeToSearch = 5;
        a.turrenGunTransform = rig.gun;
        a.bulletInstantiationTransform = muzzle;
        a.layerMask = kRayMask;
        a.minmumTurretRotation = 0;
        a.maximumTurretRotation = 60;
        // One cycle of the gun lasts 3 x 0.2 + 1 = 1.6 s. The figure-eight has its own smaller
        // burst of 2 shots, 0.1 s apart.
        a.numberOfBulletsPerFire = 3;
        a.fireRate = 1;
        a.bulletRate = 0.2f;
        a.ghostObject = ghost->transform();
        a.numberOfBulletsPerFireForEight = 2;
        a.fireRateForEight = 0.5f;
        a.bulletRateForEight = 0.1f;
        a.turretAngles = 30;

        // Without this component rig.states stays null, and tests that ask for that must not touch
        // it.
        if (options.withStates) {
            rig.states = rig.object->AddComponent<FlyingObjectStatesController>();
            FlyingObjectStatesController& s = *rig.states;
            s.numberOfCubes = 3;
            // The four delays all differ, so the time of a change shows which of them ran out.
            s.secondsToWaitForChase = 2;
            s.secondsToWaitForSearching = 1;
            s.secondsToStopSearching = 3;
            s.secondsToChangeAttack = 4;
        }
        rig.damaged = rig.object->AddComponent<FlyingObjectDamaged>();
        // Each point of damage costs 3 health, so a hit of 33 leaves 1 and a hit of 34 kills.
        rig.damaged->health = 100;
        rig.damaged->damageValue = 3;
        rig.damaged->vehicleRenderers.emplace_back(rig.hull);
        rig.pooling = rig.object->AddComponent<BulletPooling>();
        rig.pooling->helicopterBullet = bullet;
        rig.pooling->bulletPoolNumber = options.bullets;
        return rig;
    }

    // Steps frames until done() holds; false when it did not within the time.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        // A frame runs before each check, so done() is not asked about the starting state, and a
        // time of zero returns false without a step.
        for (double t = 0; t < seconds; t += kFrame) {
            context.Step(kFrame);
            if (done()) {
                return true;
            }
        }
        return false;
    }

    void Run(double seconds) { context.StepSeconds(seconds, kFrame); }

    // Destroyed after the members of derived fixtures, which may therefore hold objects that
    // depend on it.
    engine::Context context;
    GameObject* player = nullptr;
};

} // namespace game::flying_test
