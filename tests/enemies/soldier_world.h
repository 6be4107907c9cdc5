#pragma once
// A small headless level for the waypoint soldier tests: a wide floor with its top at y = 0, a
// main camera whose CameraKick names the player, a player on the player layer (walker and
// weapon holder present but switched off, so only their public state matters) and soldiers
// wired the way their template wires them (controller, clips, AI, NPCAttack, CharacterDamage).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/camera_kick.h"
#include "core/fps_player.h"
#include "core/fps_rigid_body_walker.h"
#include "core/locator.h"
#include "core/player_weapons.h"
#include "core/stats.h"
#include "core/weapon.h"
#include "enemies/ai.h"
#include "enemies/auto_way_point.h"
#include "enemies/character_damage.h"
#include "enemies/npc_attack.h"
#include "engine/anim/animation.h"
#include "engine/anim/animation_clip.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "tests/flow/difficulty_rig.h"

namespace game::soldier_test {

using engine::GameObject;
using engine::Vector3;

constexpr double kFrame = 0.02;
constexpr int kNpcLayer = 12;
constexpr float kPistolFireClip = 0.5f; // s
constexpr float kPlayerChest = 1;       // height of the player's transform above the floor

// Answers the soldier's messages on a child of its object, as its gun and its mine do.
class SoldierProbe : public engine::Behaviour {
    TESSERA_TYPE(SoldierProbe, engine::Behaviour)
public:
    int fires = 0;
    int explodes = 0;
    std::vector<float> fireAngles; // degrees between the soldier's heading and the player
    engine::Ref<engine::Transform> soldier;
    engine::Ref<engine::Transform> player;

    void Fire();
    void Explode() { ++explodes; }
};

struct PlayerRig {
    GameObject* object = nullptr;
    FPSRigidBodyWalker* walker = nullptr;
    Weapon* weapon = nullptr;
    GameObject* lean = nullptr;

    void MoveTo(const Vector3& position) const { object->transform()->SetPosition(position); }
};

struct SoldierOptions {
    Vector3 position = Vector3::zero();
    float yaw = 0; // degrees about y; 0 faces +z
    bool patrol = false;
    bool mine = false;
    bool targetPlayer = true;
    engine::Ref<AutoWayPoint> firstWayPoint{};
    float spawnDraw = 0; // the spawn-chance draw; 0 always stays
    const char* name = "Soldier";
};

struct SoldierRig {
    GameObject* object = nullptr;
    AI* ai = nullptr;
    NPCAttack* gun = nullptr;
    CharacterDamage* health = nullptr;
    engine::CharacterController* controller = nullptr;
    engine::Animation* animation = nullptr;
    SoldierProbe* probe = nullptr;

    Vector3 position() const { return object->transform()->position(); }
};

class SoldierWorld : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetConsoleLogging(false);
        engine::LayerMask::SetLayerName(kNpcLayer, "NPCs");
        GameObject::Create("Services")->AddComponent<Locator>();
        difficulty = difficulty_test::MakeDifficulty(1.0f, 1.0f);
        GameObject* floor = GameObject::Create("Floor");
        floor->transform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->SetSize({400, 1, 400});
    }
    void TearDown() override { engine::SetConsoleLogging(true); }

    // The player at `position` (his transform at chest height), seen by the soldiers through
    // the main camera's CameraKick.
    PlayerRig MakePlayer(const Vector3& position = {0, kPlayerChest, 10}) {
        PlayerRig rig;
        context.BeginConstruction();
        rig.object = GameObject::Create("FPS Player");
        rig.object->SetTag("Player");
        rig.object->SetLayer(11);
        rig.object->transform()->SetPosition(position);
        auto* capsule = rig.object->AddComponent<engine::CapsuleCollider>();
        capsule->SetRadius(0.4f);
        capsule->SetHeight(1.8f);
        rig.lean = GameObject::Create("Lean");
        rig.lean->transform()->SetParent(rig.object->transform(), false);
        rig.lean->transform()->SetLocalPosition({0, 0.6f, 0});
        rig.walker = rig.object->AddComponent<FPSRigidBodyWalker>();
        rig.walker->SetEnabled(false);
        rig.walker->leanObj = rig.lean;

        GameObject* holder = GameObject::Create("Weapons");
        auto* weapons = holder->AddComponent<PlayerWeapons>();
        weapons->SetEnabled(false);
        GameObject* gun = GameObject::Create("Gun");
        rig.weapon = gun->AddComponent<Weapon>();
        rig.weapon->SetEnabled(false);
        weapons->activeWeapon = rig.weapon;

        GameObject* camera = GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<engine::Camera>();
        auto* kick = camera->AddComponent<CameraKick>();
        kick->SetEnabled(false);
        kick->playerObj = rig.object;
        context.EndConstruction();
        for (GameObject* root : {rig.object, holder, gun, camera}) {
            context.ActivateTree(*root);
        }
        return rig;
    }

    SoldierRig MakeSoldier(const SoldierOptions& options = {}) {
        SoldierRig rig;
        context.BeginConstruction();
        rig.object = GameObject::Create(options.name);
        rig.object->SetLayer(kNpcLayer);
        rig.object->transform()->SetPosition(options.position);
        rig.object->transform()->SetRotation(engine::Quaternion::Euler(0, options.yaw, 0));
        rig.controller = rig.object->AddComponent<engine::CharacterController>();
        rig.controller->SetCenter({0, 1, 0});
        rig.controller->SetRadius(0.4f);
        rig.animation = rig.object->AddComponent<engine::Animation>();
        for (const char* clipName :
             {"idle", "moveForward", "runNoWeap", "run", "multiShot", "pistolFire", "pistolAim"}) {
            engine::AnimationClip* clip = engine::AnimationClip::Create(clipName);
            clip->SetLength(std::string(clipName) == "pistolFire" ? kPistolFireClip : 1.0f);
            rig.animation->AddClip(clip, clipName);
        }
        rig.ai = rig.object->AddComponent<AI>();
        rig.ai->doPatrol = options.patrol;
        rig.ai->Mine = options.mine;
        rig.ai->targetPlayer = options.targetPlayer;
        rig.ai->firstWayPoint = options.firstWayPoint;
        rig.gun = rig.object->AddComponent<NPCAttack>();
        rig.health = rig.object->AddComponent<CharacterDamage>();

        GameObject* child = GameObject::Create("Probe");
        child->transform()->SetParent(rig.object->transform(), false);
        rig.probe = child->AddComponent<SoldierProbe>();
        rig.probe->soldier = rig.object->transform();
        context.EndConstruction();
        context.random().ScriptNext({options.spawnDraw});
        context.ActivateTree(*rig.object);
        return rig;
    }

    // Steps frames until done() holds; false when it did not within the time.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        for (double t = 0; t < seconds; t += kFrame) {
            context.Step(kFrame);
            if (done()) {
                return true;
            }
        }
        return false;
    }

    static float FlatDistance(const Vector3& a, const Vector3& b) {
        return Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z});
    }

    engine::Context context;
    DynamicDifficultyManager* difficulty = nullptr; // factor 1, as a level start finds it
};

} // namespace game::soldier_test
