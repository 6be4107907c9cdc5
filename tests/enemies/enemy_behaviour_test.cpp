/*
 * Runs single enemies frame by frame and checks their life cycle: death and removal, the red flash
 * on a hit, what the death handler leaves behind, the attack routine, animation set-up and the
 * subscription to damage. MakeEnemy builds an enemy from options, a test usually steps one frame
 * so that it starts, then damages it or calls it directly and steps on. Much of what is checked
 * depends on the exact frame, so adding or removing a Step changes the meaning of a test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/ammo_pickup.h"
#include "core/locator.h"
#include "economy/balance_central.h"
#include "enemies/remove_body.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/ui/offscreen_indicator.h"
#include "flow/hud_effects.h"
#include "tests/enemies/cube_pool_rig.h"
#include "tests/enemies/enemy_test_world.h"

namespace game::enemy_test {

class EnemyBehaviourTest : public EnemyWorld {};

TEST_F(EnemyBehaviourTest, AKilledEnemyGoesDeadTheNextFrameAndIsGoneTheFrameAfter) {
    struct Case {
        const char* scene;
        bool indicator;
        bool reportsMissingIndicator;
    };
    const Case cases[] = {
        {"Level1", false, false},
        {"Level1SniperDefence", true, false},
        // No indicator to take the arrow down from: reported, and the body still goes, so a
        // level that waits for its enemy container to empty can end.
        {"Level1SniperDefence", false, true},
        {"Level1SniperVehicleDefence", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + (c.indicator ? " with indicator" : ""));
        // The scene name selects the removal path, so it is set before the enemy exists: among
        // these cases, only Level1SniperDefence looks for an indicator.
        context.activeScene().SetName(c.scene);
        engine::ui::OffScreenIndicator* indicator = nullptr;
        if (c.indicator) {
            indicator =
                engine::GameObject::Create("HUD")->AddComponent<engine::ui::OffScreenIndicator>();
        }
        EnemyRig rig = MakeEnemy();
        if (indicator) {
            // The enemy is registered as a target by hand, so the count of 0 at the end shows that
            // its removal took the arrow down.
            indicator->AddIndicator(rig.object->transform());
        }
        context.StepFrames(3, kFrame);
        ASSERT_EQ(rig.state(), EnemyState::Idle);

        engine::LogCapture log;
        // The Ref turns false when the object is destroyed, whereas the raw pointer in the rig
        // would be left dangling.
        const engine::Ref<engine::GameObject> body(rig.object);
        rig.stats->Damage(1000, {}, {});
        // The first step moves the enemy to Dead with its body still present; the second removes
        // it. The ASSERT between them keeps the state from being read through a destroyed object.
        context.Step(kFrame);
        ASSERT_TRUE(body);
        EXPECT_EQ(rig.state(), EnemyState::Dead);
        context.Step(kFrame);
        EXPECT_FALSE(body);
        EXPECT_EQ(log.Contains("OffScreenScript NotFound or null"), c.reportsMissingIndicator);
        // The removal message also appears when no indicator was found, so it marks the attempt
        // and not its success.
        EXPECT_EQ(log.Contains("Remove Arrow offscreen indicator for: Soldier"),
                  c.indicator || c.reportsMissingIndicator);
        if (indicator) {
            EXPECT_EQ(indicator->targetCount(), 0);
            // The next case expects that no indicator can be found, so this one must not outlive
            // its case.
            engine::Destroy(indicator->gameObject());
        }
    }
}

TEST_F(EnemyBehaviourTest, ASecondHitRestartsTheRedFlashSoTheBodyTurnsWhiteHalfASecondAfterIt) {
    EnemyRig rig = MakeEnemy();
    context.Step(kFrame);
    const engine::Color red(1, 0, 0, 1);
    const engine::Color white(1, 1, 1, 1);

    rig.stats->Damage(1, {}, {});
    EXPECT_EQ(rig.body->material()->color(), red);
    // A flash lasts half a second, so the first would end at 0.5 s. Red at 0.7 s, which is 0.4 s
    // into the second flash, shows that the first timer did not turn the body white.
    context.StepFrames(15, kFrame); // 0.3 s
    rig.stats->Damage(1, {}, {});
    context.StepFrames(20, kFrame); // 0.7 s after the first hit: its flash was stopped
    EXPECT_EQ(rig.body->material()->color(), red);
    context.StepFrames(6, kFrame); // 0.52 s after the second hit
    EXPECT_EQ(rig.body->material()->color(), white);
}

TEST_F(EnemyBehaviourTest, TheDeathHandlerPaysOutCubesAGunWithAmmoARagdollAndAKill) {
    engine::GameObject::Create("Services")->AddComponent<Locator>();
    engine::GameObject* level = engine::GameObject::Create("Enemies");
    auto* manager = level->AddComponent<EnemyManager>();
    auto* streak = engine::GameObject::Create("Killstreak")->AddComponent<killstreak>();
    cube_test::CubePool cubes(context);
    manager->killstreakCounter = streak;
    manager->cubeManager = cubes.manager;

    engine::GameObject* ragdoll = context.CreateTemplateObject("Ragdoll");
    engine::GameObject* gunTemplate = context.CreateTemplateObject("GunPickup");
    gunTemplate->AddComponent<AmmoPickupC17>()->ammoToAdd = 30;
    ragdoll->AddComponent<RemoveBody>()->GunPickup = gunTemplate; // the gun the body leaves
    engine::GameObject* flyTemplate = context.CreateTemplateObject("RagdollFly");
    // The mesh sits on a child, as the checks below expect: they read the thrown body's position
    // from the mesh's parent.
    engine::GameObject* skinned = context.CreateTemplateObject("Mesh");
    skinned->transform()->SetParent(flyTemplate->transform(), false);
    skinned->AddComponent<engine::SkinnedMeshRenderer>();
    engine::Texture2D* skin = engine::Texture2D::Create(2, 2);
    engine::Material* bodyMaterial = engine::Material::Create();
    bodyMaterial->SetMainTexture(skin);

    // The balance table adds its percentage of the level to the gun's ammunition.
    struct AmmoCase {
        const char* name;
        const char* scene;
        float level1Drops; // below 0: no balance table
        int ammo;
    };
    // The share is added on top of the pickup's own 30: 50 percent gives 30 + 15 = 45.
    // Level1Linear has the same table and still gives 30, so the scene name matters as well.
    const AmmoCase cases[] = {
        {"no balance table", "Level1", -1, 30},
        {"outside the story levels", "Level1Linear", 50, 30},
        {"half again", "Level1", 50, 45},
    };
    float x = -6;
    for (const AmmoCase& c : cases) {
        SCOPED_TRACE(c.name);
        context.activeScene().SetName(c.scene);
        if (BalanceCentral* old = BalanceCentral::instance()) {
            // Removed at once and not at the end of the frame, so that the old table is gone
            // before this case makes its own or runs without one.
            engine::DestroyImmediate(old->gameObject());
        }
        if (c.level1Drops >= 0) {
            auto* balance =
                engine::GameObject::Create("BalanceCentral")->AddComponent<BalanceCentral>();
            balance->level1_ammoDrops = c.level1Drops;
        }
        // Drops counts the cubes that are out, so those of the case before must go back first.
        cubes.Clear();
        const int kills = streak->enemiesKilled;
        // x grows by 4 for each case, which puts the enemies at -2, 2 and 6, clear of what the
        // earlier ones left.
        EnemyRig rig = MakeEnemy({.position = {x += 4, 0, 3}});
        rig.enemy->SetManager(manager);
        rig.enemy->SetRagdollPrefab(ragdoll);
        rig.enemy->SetRagdollFlyPrefab(flyTemplate);
        rig.body->SetSharedMaterial(bodyMaterial);
        context.Step(kFrame);

        const engine::Vector3 at = rig.position();
        // No step runs between this hit and the checks below, because the cube, gun and ragdoll
        // positions are those at the moment of the drop.
        rig.stats->Damage(1000, {}, {}); // the handler runs inside the killing hit
        EXPECT_EQ(cubes.Drops(), 1);
        EXPECT_TRUE(cubes.AllDroppedAt(at + engine::Vector3(0, 1, 0)));
        EXPECT_EQ(streak->enemiesKilled, kills + 1) << "every kill counts on the streak";

        const std::vector<AmmoPickupC17*> guns = engine::FindObjectsOfType<AmmoPickupC17>();
        ASSERT_FALSE(guns.empty());
        // Pickups from earlier cases can still be in the scene, so the newest is taken from the
        // back of the list.
        EXPECT_EQ(guns.back()->transform()->position(), at + engine::Vector3(0, 1.5f, 0));
        EXPECT_EQ(guns.back()->ammoToAdd, c.ammo);

        const std::vector<engine::SkinnedMeshRenderer*> ragdolls =
            engine::FindObjectsOfType<engine::SkinnedMeshRenderer>();
        ASSERT_FALSE(ragdolls.empty());
        engine::SkinnedMeshRenderer* thrown = ragdolls.back();
        EXPECT_EQ(thrown->transform()->parent()->position(), at + engine::Vector3(0, 0.8f, 0));
        EXPECT_EQ(thrown->material()->mainTexture(), skin); // it wears the dead enemy's skin
    }
}

TEST_F(EnemyBehaviourTest, TheDeathHandlerWithoutManagerOrTemplatesOnlyDies) {
    EnemyRig rig = MakeEnemy();
    context.Step(kFrame);
    const std::size_t objects = context.AllObjects(true).size();
    rig.stats->Damage(1000, {}, {});
    // The same count right after the hit means that the handler created nothing and that the enemy
    // itself is still there.
    EXPECT_EQ(context.AllObjects(true).size(), objects);
    context.StepFrames(2, kFrame);
    EXPECT_EQ(context.AllObjects(true).size(), objects - 2); // the enemy and its eye point
}

TEST_F(EnemyBehaviourTest, TheAttackRoutineAimsForHalfTheAimClipThenFiresForTheFireClip) {
    struct Case {
        bool explode;
        double over; // s after the call
        bool fires;
    };
    // With explode set the routine ends after the aim part, at half the aim clip; otherwise the
    // length of the fire clip is added.
    for (const Case& c :
         {Case{false, kAimClip / 2 + kFireClip, true}, Case{true, kAimClip / 2, false}}) {
        SCOPED_TRACE(c.explode ? "aims only" : "fires");
        EnemyRig rig = MakeEnemy({.withAnimation = true});
        rig.enemy->behaviour().explode = c.explode;
        context.Step(kFrame);

        int calls = 0;
        double overAt = 0;
        const double start = engine::Time::timeAsDouble();
        rig.enemy->Attack([&] {
            ++calls;
            overAt = engine::Time::timeAsDouble() - start;
        });
        EXPECT_TRUE(rig.enemy->isAttacking);
        EXPECT_TRUE(rig.animation->IsPlaying(EnemyAnimationName::Aim));
        // Adding 100 makes a wrongly accepted second call stand out: calls would not be 1 at the
        // end.
        rig.enemy->Attack([&] { calls += 100; }); // ignored while one runs

        bool fired = false;
        ASSERT_TRUE(RunUntil(
            [&] {
                // Remembered across frames, because the fire clip may no longer be playing when
                // the attack ends.
                fired = fired || rig.animation->IsPlaying(EnemyAnimationName::Fire);
                return !rig.enemy->isAttacking;
            },
            2));
        EXPECT_EQ(calls, 1);
        // Time moves in whole frames, so the end may fall up to two frames, 0.04 s, from the
        // computed moment.
        EXPECT_NEAR(overAt, c.over, 2 * kFrame);
        EXPECT_EQ(fired, c.fires);
        engine::Destroy(rig.object);
        context.Step(kFrame);
    }
}

// No frame is stepped here, so the clip settings, the agent's speed and the collider must already
// be in place when MakeEnemy returns.
TEST_F(EnemyBehaviourTest, CreationConfiguresTheClipsAndTheWalkingSpeed) {
    EnemyRig rig = MakeEnemy({.withAnimation = true});
    engine::Animation& clips = *rig.animation;
    EXPECT_EQ(clips.wrapMode(), engine::WrapMode::Loop);
    EXPECT_EQ(clips[EnemyAnimationName::Shoot]->wrapMode(), engine::WrapMode::Once);
    EXPECT_EQ(clips[EnemyAnimationName::Fire]->wrapMode(), engine::WrapMode::Once);
    EXPECT_EQ(clips[EnemyAnimationName::Idle]->layer(), -1);
    EXPECT_EQ(clips[EnemyAnimationName::Walk]->layer(), -1);
    EXPECT_EQ(clips[EnemyAnimationName::Run]->layer(), -1);
    EXPECT_FALSE(clips.isPlaying());
    EXPECT_FLOAT_EQ(rig.agent->speed, rig.enemy->walk());
    EXPECT_EQ(rig.enemy->collider(), rig.object->GetComponent<engine::Collider>());
}

TEST_F(EnemyBehaviourTest, ASpiderStopsItsClipsForIdleAndPlaysTheOthersAtOnce) {
    EnemyRig rig = MakeEnemy({.type = EnemyType::Spider, .withAnimation = true});
    context.Step(kFrame);
    rig.enemy->PlayAnimationByType(EnemyAnimationName::Run, 0.2f);
    // Checked with no step after the call, so the clip has to start at once despite the 0.2 passed
    // in.
    EXPECT_TRUE(rig.animation->IsPlaying(EnemyAnimationName::Run));
    EXPECT_EQ(rig.enemy->CurrentAnimation(), EnemyAnimationName::Run);
    rig.enemy->PlayAnimationByType(EnemyAnimationName::Idle, 0.2f);
    EXPECT_FALSE(rig.animation->isPlaying());
    // Idle stops the spider's clips instead of playing one, and the current name is then empty,
    // not Idle.
    EXPECT_EQ(rig.enemy->CurrentAnimation(), "");
}

TEST_F(EnemyBehaviourTest, DisablingStopsTheReactionToHitsAndEnablingRestoresItOnce) {
    EnemyRig rig = MakeEnemy();
    // At 40 units the player is not noticed by ear, so isFollowing can change only through the
    // reaction to a hit.
    rig.enemy->target = MakePlayer({0, 1, 40})->transform(); // out of hearing
    context.Step(kFrame);
    EXPECT_EQ(rig.stats->onDamage.Count(), 1);

    rig.enemy->SetEnabled(false);
    EXPECT_EQ(rig.stats->onDamage.Count(), 0);
    rig.stats->Damage(1, {}, {});
    EXPECT_FALSE(rig.enemy->isFollowing);

    rig.enemy->SetEnabled(true);
    // A count of 1 and not 2 shows that enabling again does not add a second listener, which would
    // handle each hit twice.
    EXPECT_EQ(rig.stats->onDamage.Count(), 1);
    rig.stats->Damage(1, {}, {});
    EXPECT_TRUE(rig.enemy->isFollowing);
}

TEST_F(EnemyBehaviourTest, AnEnemyWithoutStatsIsReportedAndNeverDies) {
    // The capture has to exist before MakeEnemy, since the missing stats are reported while the
    // enemy is being made.
    engine::LogCapture log;
    EnemyRig rig = MakeEnemy({.withStats = false});
    EXPECT_TRUE(log.Contains("no Stats"));
    context.StepFrames(5, kFrame);
    EXPECT_EQ(rig.state(), EnemyState::Idle);
    // Switching off and on goes through the subscription to damage, which has no stats to work
    // with here.
    rig.enemy->SetEnabled(false);
    rig.enemy->SetEnabled(true);
    context.StepFrames(5, kFrame);
    EXPECT_EQ(rig.state(), EnemyState::Idle);
}

TEST_F(EnemyBehaviourTest, ASpiderNeverShootsAndOneWithoutExplosiveOnlyWarnsNowAndThen) {
    BuildFloor();
    EnemyRig rig = MakeEnemy({.type = EnemyType::Spider});
    context.Step(kFrame);
    rig.enemy->target = MakePlayer({0, 1, 3})->transform();
    // Attack is forced with the player 3 units away, so the enemy has a target and it is being a
    // spider that keeps it from shooting.
    rig.enemy->SetState(EnemyState::Attack);

    engine::LogCapture log;
    bool attacked = false;
    for (int frame = 0; frame < 50; ++frame) {
        context.Step(kFrame);
        attacked = attacked || rig.enemy->isAttacking;
    }
    EXPECT_FALSE(attacked);
    // Fifty frames make one second. Between 1 and 4 warnings means that the report is made but
    // spaced out, not repeated on each frame.
    EXPECT_GE(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_LE(log.Count(engine::LogLevel::Warning), 4);
}

} // namespace game::enemy_test
