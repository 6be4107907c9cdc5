// The NPC gun: bursts, the shot sound, the damage roll and its dispatch by layer, arrows.

#include <gtest/gtest.h>

#include <vector>

#include "core/breakable_object.h"
#include "enemies/arrow_projectile.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/render/renderer.h"
#include "tests/enemies/soldier_world.h"

namespace game::soldier_test {
namespace {

constexpr double kFrame60 = 1.0 / 60;
// With the soldier's eye 2 above the origin, this seen point sends the ray level with z at
// y = 1.5 ten units ahead (the ray starts raised but takes its direction from the feet).
const Vector3 kSeenAhead{0, 0.5f, 10};
const Vector3 kSeenInTheSky{0, 30, 10};

class SoldierGunTest : public SoldierWorld {
protected:
    // A gun on a soldier without a controller (its routines never start) at the origin; the
    // test says where the player was seen. No scatter.
    NPCAttack* MakeShooter(const Vector3& seen, bool withSound = false) {
        context.BeginConstruction();
        GameObject* object = GameObject::Create("Shooter");
        object->SetLayer(kNpcLayer);
        auto* ai = object->AddComponent<AI>();
        ai->doPatrol = false;
        ai->targetPlayer = false;
        ai->lastVisiblePlayerPosition = seen;
        auto* gun = object->AddComponent<NPCAttack>();
        gun->inaccuracy = 0;
        if (withSound) {
            object->AddComponent<engine::AudioSource>();
            gun->firesnd = engine::AudioClip::Create("shot", 4410, 1, 44100);
        }
        context.EndConstruction();
        context.random().ScriptNext({0}); // the spawn-chance draw
        context.ActivateTree(*object);
        context.Step(kFrame60);
        return gun;
    }

    // A box ten units ahead, level with the ray.
    GameObject* MakeTarget(int layer) {
        GameObject* box = GameObject::Create("Target");
        box->SetLayer(layer);
        box->transform()->SetPosition({0, 1.5f, 10});
        box->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 1});
        return box;
    }
};

struct BurstCase {
    float extraDraw; // the draw behind the random extra shot (randomShots 2: 0 or 1)
    int shots;
};

TEST_F(SoldierGunTest, OneFireGivesTheBurstPlusTheExtraOneFireRateApartEachWithItsSound) {
    for (const BurstCase& c : {BurstCase{0, 3}, BurstCase{0.99f, 4}}) {
        SCOPED_TRACE(testing::Message() << "extra draw " << c.extraDraw);
        NPCAttack* gun = MakeShooter(kSeenInTheSky, true); // every shot misses
        gun->burstShots = 3;
        gun->randomShots = 2;
        auto* source = gun->GetComponent<engine::AudioSource>();
        // Per shot: three scatter draws and the pitch; the extra is drawn in the next frame.
        const float pitchDraws[] = {0.1f, 0.3f, 0.6f, 0.9f};
        std::vector<float> draws{0, 0, 0, pitchDraws[0], c.extraDraw};
        for (int i = 1; i < 4; ++i) {
            draws.insert(draws.end(), {0, 0, 0, pitchDraws[i]});
        }
        context.random().ScriptNext(draws);

        std::vector<int> shotFrames;
        std::vector<float> pitches;
        int before = 0;
        gun->SendMessage("Fire");
        for (int frame = 0; frame <= 60; ++frame) {
            if (frame > 0) {
                context.Step(kFrame60);
            }
            if (gun->shotsFired > before) {
                shotFrames.push_back(frame);
                pitches.push_back(source->pitch());
            }
            before = gun->shotsFired;
        }
        ASSERT_EQ(static_cast<int>(shotFrames.size()), c.shots);
        for (std::size_t i = 0; i < shotFrames.size(); ++i) {
            EXPECT_NEAR(pitches[i], 0.86f + 0.14f * pitchDraws[i], 1e-5f);
            if (i > 0) {
                EXPECT_EQ(shotFrames[i] - shotFrames[i - 1], 6); // 0.097 s at 60 frames
            }
        }
        EXPECT_TRUE(gun->doneShooting);
        EXPECT_EQ(gun->shotsFired, 0);
        context.random().ClearScript();
        engine::Destroy(gun->gameObject());
        context.Step(kFrame60);
    }
}

TEST_F(SoldierGunTest, AHitDealsOneToTwiceTheDamageByTheHitObjectsLayer) {
    // Layer 13: the legacy health and Stats both take the hit.
    {
        GameObject* npc = MakeTarget(13);
        auto* legacy = npc->AddComponent<CharacterDamage>();
        auto* stats = npc->AddComponent<Stats>();
        stats->maxHealth = 100;
        NPCAttack* gun = MakeShooter(kSeenAhead);
        context.random().ScriptNext({0, 0, 0, 0.5f});
        gun->FireOneShot();
        EXPECT_FLOAT_EQ(gun->damageAmt, 15);
        EXPECT_FLOAT_EQ(legacy->hitPoints, 85);
        EXPECT_FLOAT_EQ(stats->health, 85);
        EXPECT_EQ(gun->characterDamage.get(), legacy);
        engine::Destroy(npc);
        engine::Destroy(gun->gameObject());
        context.Step(kFrame60);
    }
    // Layer 19: props.
    {
        GameObject* prop = MakeTarget(19);
        auto* breakable = prop->AddComponent<BreakableObject>();
        NPCAttack* gun = MakeShooter(kSeenAhead);
        context.random().ScriptNext({0, 0, 0, 1});
        gun->FireOneShot();
        EXPECT_FLOAT_EQ(breakable->hitPoints, 130);
        engine::Destroy(prop);
        engine::Destroy(gun->gameObject());
        context.Step(kFrame60);
    }
    // Layer 11: the player takes the integer part.
    {
        GameObject* body = MakeTarget(11);
        auto* player = body->AddComponent<FPSPlayer>();
        player->hitPoints = 1000;
        NPCAttack* gun = MakeShooter(kSeenAhead);
        gun->damage = 10.4f;
        context.random().ScriptNext({0, 0, 0, 0});
        gun->FireOneShot();
        EXPECT_FLOAT_EQ(player->hitPoints, 990);
        EXPECT_EQ(gun->player.get(), player);
        EXPECT_EQ(gun->shotsFired, 1);
    }
}

TEST_F(SoldierGunTest, ArrowsFlyOnlyWhenTheRayHitsAndAimAboveTheAimPoint) {
    GameObject* arrowTemplate = context.CreateTemplateObject("Arrow");
    auto* body = arrowTemplate->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    arrowTemplate->AddComponent<ArrowProjectile>()->Body = body;

    NPCAttack* miss = MakeShooter(kSeenInTheSky);
    miss->ArrowObj = arrowTemplate;
    context.random().ScriptNext({0, 0, 0});
    miss->FireOneShot();
    EXPECT_TRUE(engine::FindObjectsOfType<ArrowProjectile>().empty());
    EXPECT_EQ(miss->shotsFired, 1);

    GameObject* wall = MakeTarget(0);
    NPCAttack* hit = MakeShooter(kSeenAhead);
    hit->ArrowObj = arrowTemplate;
    context.random().ScriptNext({0, 0, 0, 0.5f});
    hit->FireOneShot();
    const std::vector<ArrowProjectile*> arrows = engine::FindObjectsOfType<ArrowProjectile>();
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_EQ(arrows[0]->Damage, 15);
    // Launched from one unit ahead and offsety above the soldier toward the aim point
    // (0, -0.5, 10) raised by 1.5: straight ahead.
    const Vector3 start = arrows[0]->transform()->position();
    EXPECT_NEAR(Vector3::Distance(start, {0, 1, 1}), 0, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(arrows[0]->transform()->forward(), Vector3::forward()), 0, 0.01f);
    (void)wall;
}

TEST_F(SoldierGunTest, DamageFollowsTheDifficultyAndAZeroPreviousFactorChangesNothing) {
    difficulty_test::SetFactors(*difficulty, 1.5f, 1.5f);
    NPCAttack* gun = MakeShooter(kSeenInTheSky);
    EXPECT_FLOAT_EQ(gun->damage, 15);
    difficulty_test::SetFactors(*difficulty, 3, 1.5f);
    gun->SendMessage("RecalculateDifficulty");
    EXPECT_FLOAT_EQ(gun->damage, 30);
    difficulty_test::SetFactors(*difficulty, 3, 0);
    gun->RecalculateDifficulty();
    EXPECT_FLOAT_EQ(gun->damage, 30);
    EXPECT_EQ(gun->GetBulletsLeft(), 50);
}

TEST_F(SoldierGunTest, AGunWithoutItsSoldierStillEndsItsBurst) {
    GameObject* object = GameObject::Create("Orphan");
    auto* gun = object->AddComponent<NPCAttack>();
    gun->burstShots = 3;
    context.Step(kFrame60);
    gun->SendMessage("Fire");
    context.StepFrames(40, kFrame60);
    EXPECT_TRUE(gun->doneShooting);
    EXPECT_EQ(gun->shotsFired, 0);
    EXPECT_FALSE(gun->shooting);
}

TEST_F(SoldierGunTest, TheMuzzleFlashShowsAfterAShotAndHidesAfterFlashTime) {
    NPCAttack* gun = MakeShooter(kSeenInTheSky);
    GameObject* flash = GameObject::Create("Flash");
    auto* renderer = flash->AddComponent<engine::MeshRenderer>();
    renderer->SetEnabled(false);
    gun->muzzleFlash = renderer;
    gun->flashTime = 0.05f;
    context.random().ScriptNext({0, 0, 0});
    gun->SendMessage("Fire");
    context.Step(kFrame60);
    EXPECT_TRUE(renderer->enabled());
    context.StepFrames(6, kFrame60);
    EXPECT_FALSE(renderer->enabled());
}

} // namespace
} // namespace game::soldier_test
