#pragma once
// Rigs for the enemy gun tests: a shooter (an Enemy with its eye point and an EnemyWeapon, no
// state machine, so only the test fires), a player on the player layer with a large health
// pool, and an arrow template. Shots aim without scatter unless a test asks for it.

#include <vector>

#include "core/fps_player.h"
#include "core/locator.h"
#include "enemies/arrow_projectile.h"
#include "enemies/enemy.h"
#include "enemies/enemy_weapon.h"
#include "engine/physics/physics.h"
#include "tests/enemies/enemy_test_world.h"

namespace game::enemy_gun_test {

using engine::GameObject;
using engine::Vector3;

constexpr int kPlayerLayer = 11;
constexpr int kLeanLayer = 20;
constexpr double kFrame60 = 1.0 / 60;
constexpr float kPlentyOfHealth = 100000;

struct GunRig {
    GameObject* object = nullptr;
    Enemy* enemy = nullptr;
    EnemyWeapon* gun = nullptr;
    engine::Transform* eye = nullptr;
};

class EnemyGunTest : public enemy_test::EnemyWorld {
protected:
    // Services first: the player and the lean collider register and look up through it.
    void SetUp() override {
        EnemyWorld::SetUp();
        GameObject::Create("Services")->AddComponent<Locator>();
    }

    // A shooter at `position` facing +z, its eye kEyeHeight above it, aiming at `target`.
    GunRig MakeGun(engine::Transform* target, const Vector3& position = Vector3::zero()) {
        GunRig rig;
        context.BeginConstruction();
        rig.object = GameObject::Create("Shooter");
        rig.object->transform()->SetPosition(position);
        GameObject* eye = GameObject::Create("Eye");
        eye->transform()->SetParent(rig.object->transform(), false);
        eye->transform()->SetLocalPosition({0, enemy_test::kEyeHeight, 0});
        rig.eye = eye->transform();
        rig.enemy = rig.object->AddComponent<Enemy>();
        rig.enemy->dependencies().eyePoint = rig.eye;
        rig.enemy->target = target;
        rig.gun = rig.object->AddComponent<EnemyWeapon>();
        rig.gun->dependencies.enemy = rig.enemy;
        rig.gun->properties.inaccuracy = FloatRange(0, 0);
        rig.enemy->dependencies().weapon = rig.gun;
        context.EndConstruction();
        context.ActivateTree(*rig.object);
        return rig;
    }

    // A player body on the player layer, at eye height ahead of a shooter at the origin.
    FPSPlayer* MakeShotPlayer(const Vector3& position = {0, enemy_test::kEyeHeight, 5}) {
        GameObject* body = MakePlayer(position, true);
        body->SetLayer(kPlayerLayer);
        auto* player = body->GetComponent<FPSPlayer>();
        player->hitPoints = kPlentyOfHealth;
        return player;
    }

    // An arrow template flying straight (no gravity), with a small box collider.
    GameObject* MakeArrowTemplate(bool withProjectile = true) {
        GameObject* arrow = context.CreateTemplateObject("Arrow");
        auto* body = arrow->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        arrow->AddComponent<engine::BoxCollider>()->SetSize({0.1f, 0.1f, 0.6f});
        if (withProjectile) {
            arrow->AddComponent<ArrowProjectile>()->Body = body;
        }
        return arrow;
    }

    // The scene's arrows (templates live in no scene and are not counted).
    static std::vector<ArrowProjectile*> Arrows() {
        return engine::FindObjectsOfType<ArrowProjectile>();
    }

    // Damage draws of 0 give exactly currentDamage; the three scatter draws follow each one.
    void ScriptShots(int shots, float damageDraw = 0) {
        std::vector<float> draws;
        for (int i = 0; i < shots; ++i) {
            draws.insert(draws.end(), {damageDraw, 0.5f, 0.5f, 0.5f});
        }
        context.random().ScriptNext(draws);
    }
};

} // namespace game::enemy_gun_test
