/*
 * Builds a small game world in memory and advances it in fixed steps, so that the helicopter's
 * behaviour can be tested frame by frame. A test normally lays the floor, adds the player and then
 * calls MakeHelicopter, which returns a HelicopterRig of plain pointers into the fixture's
 * context. Game time moves only when the context is stepped, through Run, RunUntil or a direct
 * Step. Projectile and explosion templates are made first and handed to the pooling component
 * before the scene roots are activated, so the pool sizes and templates are in place by then.
 */
#pragma once
// A headless level for the NPC helicopter tests: a wide navigation floor with its top at y = 0,
// the player "FPS Player", the auxiliary points under "HelicopterAuxObjects", the marker and
// circuit parent, and "NPC-Helicopter" with every helicopter component, its agent, turret,
// muzzle, body and release points, set up through the designer preset.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/fps_player.h"
#include "enemies/bullet_pooling.h"
#include "enemies/helicopter_animations.h"
#include "enemies/helicopter_attack.h"
#include "enemies/helicopter_bullet.h"
#include "enemies/helicopter_chase.h"
#include "enemies/helicopter_damage.h"
#include "enemies/helicopter_movement.h"
#include "enemies/helicopter_search.h"
#include "enemies/helicopter_secondary_attack.h"
#include "enemies/helicopter_sound_manager.h"
#include "enemies/helicopter_states_controller.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace game::helicopter_test {

using engine::GameObject;
using engine::Vector3;

// Seconds in one step, which is 50 frames a second. Timings checked in the tests are therefore
// exact to about 0.02 s at best.
constexpr double kFrame = 0.02;
// The projectiles' layer, which the helicopter's rays leave out as a scene would.
constexpr int kProjectileLayer = 8;
// Clears bit 8 of the full mask, so a bullet in flight cannot block a ray towards the player,
// while the player's own layer 11 stays in.
constexpr int kSightMask = engine::Physics::AllLayers & ~(1 << kProjectileLayer);

// Borrowed pointers to the parts of one helicopter, filled in by MakeHelicopter. The rig owns
// nothing and may be copied freely, but its pointers are of no use once the object or the context
// is gone.
struct HelicopterRig {
    GameObject* object = nullptr;
    HelicopterStatesController* states = nullptr;
    HelicopterMovement* movement = nullptr;
    HelicopterChase* chase = nullptr;
    HelicopterSearch* search = nullptr;
    HelicopterAnimations* animations = nullptr;
    HelicopterAttack* attack = nullptr;
    HelicopterSecondaryAttack* secondary = nullptr;
    HelicopterDamage* damage = nullptr;
    BulletPooling* pooling = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    engine::Transform* body = nullptr;   // "Helicopter_anim"
    engine::Transform* turret = nullptr; // the turret point
    engine::Transform* gun = nullptr;    // "Turret_gun"
    engine::Transform* muzzle = nullptr;
    engine::SkinnedMeshRenderer* bodyRenderer = nullptr;
    engine::SkinnedMeshRenderer* turretRenderer = nullptr;
};

// How many copies each pool gets. The zeros let a test ask only for the projectiles it is about.
struct PoolSizes {
    int bullets = 0;
    int bombs = 0;
    int explosions = 0;
};

class HelicopterWorld : public ::testing::Test {
protected:
    void SetUp() override { engine::SetConsoleLogging(false); }
    void TearDown() override { engine::SetConsoleLogging(true); }

    // The box is 1 high and centred at y = -0.5, so its top is at -0.5 + 0.5 = 0, and it reaches
    // 150 units from the origin along x and z. It feeds the navigation mesh and adds no collider.
    // A failed ASSERT leaves this function only, so the caller still carries on.
    static void BuildFloor() {
        const std::vector<engine::NavMeshBuildSource> sources{
            engine::NavMeshBuildSource::Box({0, -0.5f, 0}, {300, 1, 300})};
        ASSERT_TRUE(engine::NavMesh::Build(sources));
    }

    // The offset is in the parent's space: attaching with false and then setting the local
    // position makes the child follow the parent wherever it stands.
    GameObject* Child(GameObject* parent, const char* name, const Vector3& local = {}) {
        GameObject* child = GameObject::Create(name);
        child->transform()->SetParent(parent->transform(), false);
        child->transform()->SetLocalPosition(local);
        return child;
    }

    // The player's capsule is centred on its transform.
    FPSPlayer* MakePlayer(const Vector3& position) {
        GameObject* player = GameObject::Create("FPS Player");
        player->SetTag("Player");
        // Any layer other than kProjectileLayer would do for the rays, because kSightMask leaves
        // out only that one.
        player->SetLayer(11);
        player->transform()->SetPosition(position);
        auto* capsule = player->AddComponent<engine::CapsuleCollider>();
        capsule->SetRadius(0.5f);
        capsule->SetHeight(2);
        auto* vitals = player->AddComponent<FPSPlayer>();
        // Large enough that the damage dealt in the tests comes nowhere near killing the player.
        vitals->hitPoints = 100000;
        return vitals;
    }

    GameObject* MakeWall(const Vector3& center, const Vector3& size) {
        GameObject* wall = GameObject::Create("Wall");
        wall->transform()->SetPosition(center);
        wall->AddComponent<engine::BoxCollider>()->SetSize(size);
        return wall;
    }

    // A pooled projectile template: a box, a rigid body without gravity and the bullet.
    GameObject* MakeBulletTemplate(const char* name, int damage = 10) {
        // The template stays inactive and serves only as the source for pooled copies. Bullets and
        // bombs share this recipe, so a test that needs another lifetime changes the copy in the
        // pool.
        GameObject* bullet = context.CreateTemplateObject(name);
        bullet->SetActive(false);
        bullet->SetLayer(kProjectileLayer);
        auto* body = bullet->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        bullet->AddComponent<engine::BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
        auto* script = bullet->AddComponent<HelicopterBullet>();
        script->damage = damage;
        // Shorter than the 5 s between two bursts of the gun, so one burst has left the pool's
        // active count before the next begins.
        script->secondsForDestroy = 3;
        script->speed = 100;
        script->radiusForAreaDamage = 5;
        // The fraction matters: the blast test expects exactly 7 points lost, so the damage has to
        // be cut down to a whole number, not rounded to 8.
        script->areaDamage = 7.9f;
        return bullet;
    }

    // Bare on purpose of counting: the tests look only at how many copies are active.
    GameObject* MakeExplosionTemplate() {
        GameObject* explosion = context.CreateTemplateObject("Explosion");
        explosion->SetActive(false);
        return explosion;
    }

    // The auxiliary points: two patrol waypoints, two search points with their home parent and
    // four circuit points, laid out around the helicopter's start.
    void MakeAuxObjects(const Vector3& at) {
        // The points are placed relative to this parent, so the whole layout moves with the
        // position given. Only parentless objects go into roots_, since activating a tree takes
        // the children along.
        GameObject* aux = GameObject::Create("HelicopterAuxObjects");
        aux->transform()->SetPosition(at);
        GameObject* patrol = Child(aux, "PatrolWaypoints");
        Child(patrol, "Waypoint0", {30, 0, 0});
        Child(patrol, "Waypoint1", {-30, 0, 0});
        GameObject* searchParent = Child(aux, "SearchingWaypointsParent");
        Child(searchParent, "SearchingWaypoint0", {0, 0, 40});
        Child(searchParent, "SearchingWaypoint1", {0, 0, -40});
        Child(aux, "EightAttackPoint0", {15, 0, 15});
        Child(aux, "EightAttackPoint1", {-15, 0, -15});
        Child(aux, "EightAttackPoint2", {15, 0, -15});
        Child(aux, "EightAttackPoint3", {-15, 0, 15});
        roots_.push_back(aux);
        roots_.push_back(GameObject::Create("AuxiliarParentObject"));
        roots_.push_back(GameObject::Create("GhostObject"));
    }

    // Creates and wires everything between BeginConstruction and EndConstruction, then activates
    // the roots, and calls SetupHelicopter last. A new field that a component needs at activation
    // must be set before EndConstruction.
    HelicopterRig MakeHelicopter(const Vector3& position, const PoolSizes& pools = {},
                                 int bodyMaterials = 2) {
        HelicopterRig rig;
        GameObject* bulletTemplate = MakeBulletTemplate("Bullet");
        GameObject* bombTemplate = MakeBulletTemplate("Bomb");
        GameObject* explosionTemplate = MakeExplosionTemplate();
        // Without this, a second helicopter in the same test would activate the first one's
        // objects again.
        roots_.clear();
        context.BeginConstruction();
        MakeAuxObjects(position);
        rig.object = GameObject::Create("NPC-Helicopter");
        roots_.push_back(rig.object);
        rig.object->transform()->SetPosition(position);
        rig.agent = rig.object->AddComponent<engine::NavMeshAgent>();
        // At 1000 units per second squared the speed can change by 20 within one 0.02 s frame, so
        // tests need not wait for a slow run-up.
        rig.agent->acceleration = 1000;

        GameObject* body = Child(rig.object, "Helicopter_anim");
        rig.body = body->transform();
        GameObject* hull = Child(body, "Helicopter_obj");
        rig.bodyRenderer = hull->AddComponent<engine::SkinnedMeshRenderer>();
        std::vector<engine::Material*> materials;
        for (int i = 0; i < bodyMaterials; ++i) {
            materials.push_back(engine::Material::Create());
        }
        rig.bodyRenderer->SetMaterials(materials);
        GameObject* gun = Child(rig.object, "Turret_gun", {0, -1, 2});
        rig.gun = gun->transform();
        rig.turretRenderer = gun->AddComponent<engine::SkinnedMeshRenderer>();
        rig.turretRenderer->SetMaterials({engine::Material::Create()});
        rig.turret = Child(rig.object, "TurretPoint", {0, -1.5f, 2})->transform();
        // The muzzle hangs under the gun and follows its pitch. With the gun level it sits at (0,
        // -1, 2) + (0, -0.5, 1) = (0, -1.5, 3) from the helicopter, one unit ahead of the turret
        // point.
        rig.muzzle = Child(gun, "Muzzle", {0, -0.5f, 1})->transform();
        Child(rig.object, "BombInstantiator0", {1, -2, 0});
        Child(rig.object, "BombInstantiator1", {-1, -2, 0});

        rig.states = rig.object->AddComponent<HelicopterStatesController>();
        rig.movement = rig.object->AddComponent<HelicopterMovement>();
        rig.chase = rig.object->AddComponent<HelicopterChase>();
        rig.search = rig.object->AddComponent<HelicopterSearch>();
        rig.animations = rig.object->AddComponent<HelicopterAnimations>();
        rig.object->AddComponent<HelicopterSoundManager>();
        rig.attack = rig.object->AddComponent<HelicopterAttack>();
        rig.secondary = rig.object->AddComponent<HelicopterSecondaryAttack>();
        rig.damage = rig.object->AddComponent<HelicopterDamage>();
        rig.pooling = rig.object->AddComponent<BulletPooling>();
        rig.pooling->helicopterBullet = bulletTemplate;
        rig.pooling->helicopterBomb = bombTemplate;
        rig.pooling->explosion = explosionTemplate;
        rig.pooling->bulletPoolNumber = pools.bullets;
        rig.pooling->bombPoolNumber = pools.bombs;
        rig.pooling->explosionPoolNumber = pools.explosions;

        rig.attack->turretPointTransform = rig.turret;
        rig.attack->turretGunTransform = rig.gun;
        rig.attack->bulletInstantiationTransform = rig.muzzle;
        rig.chase->layerMask = kSightMask;
        rig.search->layerMask = kSightMask;
        rig.attack->layerMask = kSightMask;
        context.EndConstruction();
        // Goes in the order of creation: the auxiliary objects first and the helicopter last, so
        // they are already active when its components come to life.
        for (GameObject* root : roots_) {
            context.ActivateTree(*root);
        }
        rig.states->SetupHelicopter();
        return rig;
    }

    // Steps frames until done() holds; false when it did not within the time.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        // Steps before asking, so a condition that already holds still costs one frame, and a time
        // of zero returns false without asking at all.
        for (double t = 0; t < seconds; t += kFrame) {
            context.Step(kFrame);
            if (done()) {
                return true;
            }
        }
        return false;
    }

    void Run(double seconds) { context.StepSeconds(seconds, kFrame); }

    // GoogleTest makes a new fixture object for each test, so every test starts with its own
    // context and no objects left from another.
    engine::Context context;

private:
    std::vector<GameObject*> roots_; // the objects MakeHelicopter creates at the scene root
};

} // namespace game::helicopter_test
