/*
 * Builds the scenes for the ground enemy tests and advances them in fixed steps. A test fixture
 * derives from the world class, fills in an options struct where the defaults do not fit, and gets
 * back a rig of pointers to the finished enemy's parts. An enemy is assembled and wired completely
 * before it is activated, and nothing moves until a test steps the context. Floor and walls are
 * separate matters: the floor exists for path finding, the walls for rays.
 */
#pragma once
// A small headless level for the ground enemy tests: a 40 x 40 m navigation floor with its top at
// y = 0, a player capsule tagged "Player", and soldiers or spiders wired the way their template
// wires them (Enemy, EnemyStateMachine, Stats, NavMeshAgent, collider, eye point, body renderer
// and, when asked, the clip animation with its six clips).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/fps_player.h"
#include "core/stats.h"
#include "enemies/enemy.h"
#include "enemies/enemy_manager.h"
#include "enemies/enemy_state_machine.h"
#include "engine/anim/animation.h"
#include "engine/anim/animation_clip.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"

namespace game::enemy_test {

// Seconds per step, 50 steps to the second, which is why tests write spans such as 6 * 50 frames.
constexpr double kFrame = 0.02;
constexpr float kEyeHeight = 1.6f;
constexpr float kAimClip = 1.0f;  // s, "pistolAim"
constexpr float kFireClip = 0.4f; // s, "pistolFire"

// Stays an aggregate so that tests can name just the fields they change, as in {.position = {0, 0,
// -7}}. Designated initializers must follow the declaration order, so reordering fields can break
// callers.
struct EnemyOptions {
    engine::Vector3 position = engine::Vector3::zero();
    float yaw = 0; // degrees about y; 0 faces +z
    EnemyType type = EnemyType::Human;
    EnemyBehaviourType behaviour = EnemyBehaviourType::Idle;
    bool withStats = true;
    bool withAnimation = false;
    const char* name = "Soldier";
};

// Plain pointers into the scene; the rig deletes nothing. The stats and animation pointers stay
// null when the matching option is off.
struct EnemyRig {
    engine::GameObject* object = nullptr;
    Enemy* enemy = nullptr;
    EnemyStateMachine* machine = nullptr;
    Stats* stats = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    engine::MeshRenderer* body = nullptr;
    engine::Animation* animation = nullptr;

    engine::Vector3 position() const { return object->transform()->position(); }
    EnemyState state() const { return enemy->state(); }
};

class EnemyWorld : public ::testing::Test {
protected:
    void SetUp() override { engine::SetConsoleLogging(false); }
    // The setting is not tied to the fixture's lifetime, so it has to be restored here for
    // whatever runs next.
    void TearDown() override { engine::SetConsoleLogging(true); }

    static void BuildFloor() {
        // One unit thick and centred at y = -0.5, which puts the top at 0. The floor ends 20 units
        // from the origin, so positions such as z = 18 are still on it.
        const std::vector<engine::NavMeshBuildSource> sources{
            engine::NavMeshBuildSource::Box({0, -0.5f, 0}, {40, 1, 40})};
        ASSERT_TRUE(engine::NavMesh::Build(sources));
    }

    // The player's transform sits at chest height, as the walker's does; its capsule is
    // centred there.
    engine::GameObject* MakePlayer(const engine::Vector3& position, bool withFpsPlayer = false) {
        engine::GameObject* player = engine::GameObject::Create("Player");
        player->SetTag("Player");
        player->transform()->SetPosition(position);
        auto* capsule = player->AddComponent<engine::CapsuleCollider>();
        capsule->SetRadius(0.4f);
        // Centred on the transform, so a player placed at y = 1 fills the space from 0.1 to 1.9.
        capsule->SetHeight(1.8f);
        // Needed where an enemy manager hands out the target, since the manager refers to the
        // player through this component.
        if (withFpsPlayer) {
            player->AddComponent<FPSPlayer>();
        }
        return player;
    }

    // A wall of boxes the sight ray cannot pass.
    engine::GameObject* MakeWall(const engine::Vector3& center, const engine::Vector3& size) {
        engine::GameObject* wall = engine::GameObject::Create("Wall");
        wall->transform()->SetPosition(center);
        // Only a collider. To make paths go around it as well, the same box must also be passed to
        // the navigation mesh build.
        wall->AddComponent<engine::BoxCollider>()->SetSize(size);
        return wall;
    }

    EnemyRig MakeEnemy(const EnemyOptions& options = {}) {
        EnemyRig rig;
        // Construction is bracketed and activation comes last, so the components find their
        // options and references in place when they start. Wiring after ActivateTree would be too
        // late for anything read at start-up.
        context.BeginConstruction();
        rig.object = engine::GameObject::Create(options.name);
        rig.object->SetTag("Enemy");
        rig.object->SetLayer(13);
        rig.object->transform()->SetPosition(options.position);
        rig.object->transform()->SetRotation(engine::Quaternion::Euler(0, options.yaw, 0));
        engine::GameObject* eye = engine::GameObject::Create("Eye");
        eye->transform()->SetParent(rig.object->transform(), false);
        // Relative to the enemy, so one placed at (-12, 0, -12) looks out from (-12, 1.6, -12) and
        // the eye moves along with the body.
        eye->transform()->SetLocalPosition({0, kEyeHeight, 0});

        auto* capsule = rig.object->AddComponent<engine::CapsuleCollider>();
        // The enemy's origin is at its feet, unlike the player's, so the capsule is raised by one
        // unit.
        capsule->SetCenter({0, 1, 0});
        rig.agent = rig.object->AddComponent<engine::NavMeshAgent>();
        if (options.withStats) {
            rig.stats = rig.object->AddComponent<Stats>();
            rig.stats->maxHealth = 100;
        }
        rig.body = rig.object->AddComponent<engine::MeshRenderer>();
        if (options.withAnimation) {
            rig.animation = rig.object->AddComponent<engine::Animation>();
            const std::pair<const char*, float> clips[] = {
                {EnemyAnimationName::Idle, 1},         {EnemyAnimationName::Walk, 1},
                {EnemyAnimationName::Run, 1},          {EnemyAnimationName::Shoot, 1},
                {EnemyAnimationName::Fire, kFireClip}, {EnemyAnimationName::Aim, kAimClip}};
            for (const auto& [clipName, length] : clips) {
                engine::AnimationClip* clip = engine::AnimationClip::Create(clipName);
                clip->SetLength(length);
                rig.animation->AddClip(clip, clipName);
            }
        }
        rig.enemy = rig.object->AddComponent<Enemy>();
        rig.machine = rig.object->AddComponent<EnemyStateMachine>();
        rig.machine->enemy = rig.enemy;

        rig.enemy->properties().type = options.type;
        // Walls stay on their default layer; a narrower mask could let the sight ray pass through
        // them.
        rig.enemy->properties().sightMask = engine::Physics::AllLayers;
        rig.enemy->behaviour().type = options.behaviour;
        EnemyDependencies& parts = rig.enemy->dependencies();
        parts.eyePoint = eye->transform();
        parts.navigation = rig.agent;
        parts.stats = rig.stats;
        parts.stateMachine = rig.machine;
        parts.renderer = rig.body;
        parts.animation = rig.animation;
        context.EndConstruction();
        context.ActivateTree(*rig.object);
        return rig;
    }

    // Steps frames until done() holds; false when it did not within the time.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        // Steps first and tests afterwards, so even a condition that already holds costs one
        // frame. The condition is called once per frame, which lets tests collect measurements
        // inside it.
        for (double t = 0; t < seconds; t += kFrame) {
            context.Step(kFrame);
            if (done()) {
                return true;
            }
        }
        return false;
    }

    static float FlatDistance(const engine::Vector3& a, const engine::Vector3& b) {
        // Drops the height, because the player's position is at chest level and the enemy's at its
        // feet: (0, 0, 0) to (3, 1, 4) counts as 5, not 5.1.
        return engine::Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z});
    }

    // Belongs to the fixture, and since gtest creates a new fixture object for each test, each
    // test steps its own context.
    engine::Context context;
};

} // namespace game::enemy_test
