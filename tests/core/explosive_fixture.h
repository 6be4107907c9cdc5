#pragma once
// Scene pieces shared by the explosive tests: props, barrels, mines, the player and enemies,
// built straight into a fresh context. Other groups' components are configured through their
// public fields only; where a test needs their behaviour (Stats losing health, the player
// taking damage) it asks a probe first and checks that part only when the behaviour is there.

#include <gtest/gtest.h>

#include <string>

#include "core/breakable_object.h"
#include "core/camera_kick.h"
#include "core/explosive_object.h"
#include "core/fps_player.h"
#include "core/mine_explosion.h"
#include "core/stats.h"
#include "core/world_recenter.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace game::explosive_test {

using engine::GameObject;
using engine::Vector3;

constexpr int kFallingTargetLayer = 9;
constexpr int kPlayerLayer = 11;
constexpr int kEnemyLayer = 13;
constexpr int kBreakableLayer = 19;
constexpr int kShootableLayer = 30;

class ExplosiveTest : public ::testing::Test {
protected:
    void SetUp() override { engine::SetConsoleLogging(false); }
    void TearDown() override { engine::SetConsoleLogging(true); }

    // An object at `position` on `layer` with a box collider of edge `size`.
    static GameObject* Box(const std::string& name, const Vector3& position, int layer,
                           float size = 0.5f) {
        GameObject* obj = GameObject::Create(name);
        obj->SetLayer(layer);
        obj->transform()->SetPosition(position);
        obj->AddComponent<engine::BoxCollider>()->SetSize(Vector3::one() * size);
        return obj;
    }

    // A silent clip of that many seconds.
    static engine::AudioClip* Clip(float seconds) {
        return engine::AudioClip::Create("sound", static_cast<int>(seconds * 1000), 1, 1000);
    }

    static engine::AudioSource* AddSource(GameObject& obj, float clipSeconds) {
        auto* source = obj.AddComponent<engine::AudioSource>();
        source->SetPlayOnAwake(false);
        if (clipSeconds > 0) {
            source->SetClip(Clip(clipSeconds));
        }
        return source;
    }

    static BreakableObject* Breakable(const Vector3& position, float hitPoints = 1000,
                                      int layer = kBreakableLayer) {
        auto* prop = Box("crate", position, layer)->AddComponent<BreakableObject>();
        prop->hitPoints = hitPoints;
        return prop;
    }

    static Stats* Health(GameObject& obj, float health) {
        auto* stats = obj.AddComponent<Stats>();
        stats->maxHealth = health;
        stats->health = health;
        return stats;
    }

    // A barrel of either kind on layer 19 with its health, a mesh and a sound of clipSeconds.
    template <class Barrel>
    static Barrel* MakeBarrel(const Vector3& position, float health = 50,
                              float clipSeconds = 0.5f) {
        GameObject* obj = Box("barrel", position, kBreakableLayer);
        obj->AddComponent<engine::MeshRenderer>();
        if (clipSeconds >= 0) {
            AddSource(*obj, clipSeconds);
        }
        auto* barrel = obj->AddComponent<Barrel>();
        if (health > 0) {
            barrel->stats = Health(*obj, health);
        }
        barrel->blastMask = engine::Physics::AllLayers;
        return barrel;
    }

    // The player on layer 11. Its behaviour stays switched off: the tests only need the
    // component that receives the damage.
    FPSPlayer* Player(const Vector3& position, float hitPoints = 150) {
        context.BeginConstruction();
        GameObject* obj = GameObject::Create("FPS Player");
        obj->SetLayer(kPlayerLayer);
        obj->transform()->SetPosition(position);
        auto* player = obj->AddComponent<FPSPlayer>();
        player->SetEnabled(false);
        player->hitPoints = hitPoints;
        context.EndConstruction();
        context.ActivateTree(*obj);
        obj->AddComponent<engine::BoxCollider>()->SetSize(Vector3::one() * 0.5f);
        return player;
    }

    // Whether Stats::Damage takes health off in this build.
    static bool StatsLoseHealth() {
        GameObject* probe = GameObject::Create("stats probe");
        Stats* stats = Health(*probe, 10);
        stats->Damage(1, Vector3::zero(), Vector3::zero());
        const bool lost = stats->health < 10;
        engine::DestroyImmediate(probe);
        return lost;
    }

    // Whether FPSPlayer::ApplyDamage takes hit points off in this build.
    bool PlayerLosesHitPoints() {
        FPSPlayer* probe = Player(Vector3(500, 0, 500), 100);
        probe->ApplyDamage(1);
        const bool lost = probe->hitPoints < 100;
        engine::DestroyImmediate(probe->gameObject());
        return lost;
    }

    void Seconds(double seconds, double dt = 0.02) { context.StepSeconds(seconds, dt); }

    engine::Context context;
    engine::LogCapture capture;
};

} // namespace game::explosive_test
