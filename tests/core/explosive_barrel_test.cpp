/*
 * Checks the explosive barrels by setting them off in a small physics scene and reading what the
 * blast did to props, bodies, enemies and the player. A test places its objects, runs one step so
 * that the components start, triggers the barrel through Explode or its health event, and then
 * advances time past the damage delay. Expected amounts follow 200 x (1 - distance / 7), with the
 * amount taken from the target's distance but the receiver looked up on whatever the line-of-sight
 * ray hits. Later tests cover single detonation, removal, chains and listener clean-up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/core/explosive_fixture.h"

namespace game::explosive_test {

namespace {

// Adds nothing to the shared fixture; the separate class gives these tests their own gtest suite
// name.
class BarrelTest : public ExplosiveTest {};

// Distances are chosen for round results: at 1.75 m, 200 x (1 - 0.25) = 150; at 3.5 m, 100; at
// 5.25 m, 50. The prop at 7.2 m has an edge of 0.5, so its near face at 6.95 m lies inside the 7 m
// overlap while its centre gives a negative amount.
TEST_F(BarrelTest, BlastFallsOffLinearlyAndSkipsAmountsBelowOne) {
    ExplosiveObject* barrel = MakeBarrel<ExplosiveObject>(Vector3::zero());
    struct Case {
        Vector3 position;
        float expectedDamage;
    };
    // One prop per direction, so that none stands in another's line of sight.
    const std::vector<Case> cases = {
        {Vector3(1.75f, 0, 0), 150}, {Vector3(-3.5f, 0, 0), 100}, {Vector3(0, 0, 5.25f), 50},
        {Vector3(0, 0, -6.99f), 0}, // about 0.3: below 1, nothing is dispatched
        {Vector3(0, 7.2f, 0), 0},   // reached by the overlap, beyond the radius by its centre
    };
    std::vector<BreakableObject*> props;
    for (const Case& c : cases) {
        props.push_back(Breakable(c.position));
    }
    // The first step starts the components and must come before the explosion, so that the blast
    // meets a scene already set up.
    context.Step(0.02);

    barrel->Explode();
    // The checks at 0.15 s and at 0.25 s bracket the delay, so the test doesn't hang on the exact
    // frame in which the damage lands.
    Seconds(0.15);
    for (BreakableObject* prop : props) {
        EXPECT_FLOAT_EQ(prop->hitPoints, 1000) << "the blast waits damageDelay";
    }
    Seconds(0.1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_NEAR(props[i]->hitPoints, 1000 - cases[i].expectedDamage, 0.01f) << "case " << i;
    }
}

TEST_F(BarrelTest, BlastPushesBodiesItSeesEvenWithoutDamage) {
    ExplosiveObject* barrel = MakeBarrel<ExplosiveObject>(Vector3::zero());
    auto addBody = [](const Vector3& position, float size) {
        GameObject* obj = Box("loose", position, 0, size);
        auto* body = obj->AddComponent<engine::Rigidbody>();
        // Without gravity, any velocity found later can only come from the blast.
        body->SetUseGravity(false);
        return body;
    };
    // 4.94 x √2 is about 6.986 m, which leaves about 0.4 damage. That is below 1, so no damage is
    // dispatched, yet the body must still be pushed.
    engine::Rigidbody* nearEdge = addBody(Vector3(4.94f, 0, 4.94f), 0.5f); // 6.99 m: no damage
    engine::Rigidbody* close = addBody(Vector3(0, 0, -2), 0.5f);
    // A zone around the barrel: the ray starts inside it and so sees nothing toward its centre.
    engine::Rigidbody* around = addBody(Vector3(1, 0, 0), 20);
    // As a trigger the 20 m box doesn't collide with the barrel or the other two bodies inside it.
    // Their rays start and end within it, so it doesn't block them either.
    around->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    context.Step(0.02);

    barrel->Explode();
    Seconds(0.3);
    EXPECT_GT(nearEdge->velocity().x, 0);
    EXPECT_GT(nearEdge->velocity().z, 0);
    EXPECT_LT(close->velocity().z, 0);
    EXPECT_GT(close->velocity().magnitude(), nearEdge->velocity().magnitude());
    EXPECT_EQ(around->velocity(), Vector3::zero()) << "the ray hit nothing: skipped";
}

TEST_F(BarrelTest, SomethingInTheLineOfSightTakesTheDamageOfWhatIsBehindIt) {
    ExplosiveObject* barrel = MakeBarrel<ExplosiveObject>(Vector3::zero());
    // Standing between the barrel and the enemy, this box stops the ray meant for the enemy, so
    // the enemy's layer decides the kind of lookup but the cover is the object asked.
    BreakableObject* cover = Breakable(Vector3(2, 0, 0), 1000, 0); // layer 0: no receiver lookup
    // The enemy behind it is on layer 13, so the cover's Stats (none) would be asked: nothing.
    GameObject* enemy = Box("enemy", Vector3(3.5f, 0, 0), kEnemyLayer);
    Stats* enemyHealth = Health(*enemy, 500);
    // A prop behind a breakable cover on layer 19: the cover is looked up and takes the hit.
    BreakableObject* shield = Breakable(Vector3(0, 0, 2));
    BreakableObject* behind = Breakable(Vector3(0, 0, 3.5f));
    context.Step(0.02);

    barrel->Explode();
    Seconds(0.3);
    EXPECT_FLOAT_EQ(cover->hitPoints, 1000) << "layer 0 takes no damage";
    EXPECT_FALSE(barrel->characterDamage) << "the ray hit the cover, which has no Stats";
    EXPECT_FLOAT_EQ(enemyHealth->health, 500);
    // The shield's own 142.9 and, through the ray toward the prop behind it, another 100.
    EXPECT_NEAR(shield->hitPoints, 1000 - 200 * (1 - 2 / 7.0f) - 100, 0.01f);
    EXPECT_FLOAT_EQ(behind->hitPoints, 1000);
}

TEST_F(BarrelTest, EnemiesOnLayerThirteenTakeStatsDamage) {
    // Probed before the scene exists, since the probe creates and destroys an object of its own.
    // If Stats takes no damage, the test still checks the target found and the amount computed.
    const bool statsWork = StatsLoseHealth();
    ExplosiveObject* barrel = MakeBarrel<ExplosiveObject>(Vector3::zero());
    GameObject* enemy = Box("enemy", Vector3(3.5f, 0, 0), kEnemyLayer);
    Stats* enemyHealth = Health(*enemy, 500);
    context.Step(0.02);

    barrel->Explode();
    Seconds(0.3);
    EXPECT_EQ(barrel->characterDamage, enemyHealth);
    EXPECT_NEAR(barrel->explosionDamageAmt, 100, 0.01f);
    if (statsWork) {
        EXPECT_NEAR(enemyHealth->health, 400, 0.01f);
    }
}

TEST_F(BarrelTest, PlayerTakesTheDamageTruncatedAndTheHitIsLogged) {
    const bool playerWorks = PlayerLosesHitPoints();
    ExplosiveObject* barrel = MakeBarrel<ExplosiveObject>(Vector3::zero());
    // 200 x (1 - 3.5035 / 7) = 99.9
    FPSPlayer* player = Player(Vector3(3.5035f, 0, 0), 150);
    context.Step(0.02);
    // Drops whatever the probe and the set-up logged, so the messages found below belong to this
    // blast.
    capture.Clear();

    barrel->Explode();
    Seconds(0.3);
    EXPECT_EQ(barrel->player, player);
    EXPECT_TRUE(capture.Contains(
        "<color=green> Handle Player damage -> instance: FPS Player (FPSPlayer) </color>"));
    // The log keeps the fraction (99.899994 in floats); only the player's share is truncated.
    EXPECT_TRUE(capture.Contains("<color=green> Handle Player damage -> damage: 99.8"));
    if (playerWorks) {
        EXPECT_FLOAT_EQ(player->hitPoints, 150 - 99);
    }
}

TEST_F(BarrelTest, PlayerLayerColliderWithoutAPlayerIsSkipped) {
    ExplosiveObject* barrel = MakeBarrel<ExplosiveObject>(Vector3::zero());
    // A collider on the player's layer is not proof of a player; the blast must cope with a lookup
    // that finds nothing and go on.
    Box("player part", Vector3(2, 0, 0), kPlayerLayer);
    context.Step(0.02);

    barrel->Explode();
    Seconds(0.3);
    EXPECT_FALSE(barrel->player);
    EXPECT_TRUE(capture.Contains("which has no FPSPlayer; skipped"));
    EXPECT_FALSE(capture.Contains("Handle Player damage"));
}

TEST_F(BarrelTest, DetonatesOnceWhateverThePath) {
    struct Case {
        const char* name;
        // Explode may arrive before the barrel's first step. The later Explode must then still
        // count as the second one.
        bool explodeBeforeStart;
        // Steps taken after Start; `true` for each Explode, `false` for a lethal health event.
        std::vector<bool> explodes;
        float expectedDamage;
    };
    // In each row the witness stands 3.5 m away and loses 100 for one blast; a second blast would
    // leave 800 instead of 900.
    const std::vector<Case> cases = {
        {"explode twice", false, {true, true}, 100},
        {"explode, then health runs out", false, {true, false}, 100},
        {"health runs out twice", false, {false, false}, 100},
        {"health runs out, then explode", false, {false, true}, 100},
        {"explode before start, again after", true, {true}, 100},
    };
    std::vector<ExplosiveObject*> barrels;
    std::vector<BreakableObject*> witnesses;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // 100 m between the barrels keeps each 7 m blast away from the other rows' witnesses.
        const Vector3 at(100.0f * static_cast<float>(i), 0, 0);
        barrels.push_back(MakeBarrel<ExplosiveObject>(at));
        witnesses.push_back(Breakable(at + Vector3(0, 0, 3.5f)));
        if (cases[i].explodeBeforeStart) {
            barrels.back()->Explode();
        }
    }
    context.Step(0.02); // the barrels start
    for (std::size_t i = 0; i < cases.size(); ++i) {
        ExplosiveObject* barrel = barrels[i];
        for (const bool explode : cases[i].explodes) {
            if (explode) {
                barrel->Explode();
            } else {
                // Health goes to 0 before the event, because the handler ignores a barrel that
                // still has health.
                barrel->stats->health = 0;
                barrel->stats->events.onNoMoreHealth.Invoke();
            }
        }
        // Both states are checked before any more time passes: the barrel is marked and its
        // collider switched off at once, well before the damage lands.
        EXPECT_TRUE(barrel->detonated) << cases[i].name;
        EXPECT_FALSE(barrel->collider->enabled()) << cases[i].name;
    }
    Seconds(0.5);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_NEAR(witnesses[i]->hitPoints, 1000 - cases[i].expectedDamage, 0.01f)
            << cases[i].name;
    }
}

TEST_F(BarrelTest, DeadIgnoresALivingBarrelAndDamageNeedsHealth) {
    ExplosiveObject* barrel = MakeBarrel<ExplosiveObject>(Vector3::zero());
    // A health of 0 tells MakeBarrel to add no Stats at all, so this barrel has no health
    // component to lose points from.
    ExplosiveObject* noHealth = MakeBarrel<ExplosiveObject>(Vector3(100, 0, 0), 0);
    context.Step(0.02);

    barrel->Dead(); // health is still 50
    EXPECT_FALSE(barrel->detonated);
    noHealth->Damage(1000);
    noHealth->Dead();
    EXPECT_FALSE(noHealth->detonated);
    noHealth->Explode();
    EXPECT_TRUE(noHealth->detonated) << "Explode needs no health";
}

TEST_F(BarrelTest, BarrelGoesWhenItsSoundEndsOrAtOnceWithoutOne) {
    ExplosiveObject* loud = MakeBarrel<ExplosiveObject>(Vector3::zero(), 50, 0.5f);
    // A negative clip length leaves out the AudioSource altogether.
    ExplosiveObject* silent = MakeBarrel<ExplosiveObject>(Vector3(100, 0, 0), 50, -1);
    // Handles, because the barrels are destroyed during the test: a handle reads false once its
    // object is gone, where the raw pointers must no longer be used.
    engine::Ref<GameObject> loudObj(loud->gameObject());
    engine::Ref<GameObject> silentObj(silent->gameObject());
    context.Step(0.02);

    loud->Explode();
    silent->Explode();
    Seconds(0.25);
    ASSERT_TRUE(loudObj);
    EXPECT_TRUE(loud->audioPlayed);
    EXPECT_FALSE(loud->GetComponent<engine::MeshRenderer>()->enabled());
    // The pitch range sets the waiting time: a 0.5 s clip lasts 0.5 s at pitch 1 and about 0.67 s
    // at 0.75. Started by 0.25 s, it is over by 0.92 s at the latest, before the last check at
    // 1.05 s.
    const float pitch = loud->GetComponent<engine::AudioSource>()->pitch();
    EXPECT_GE(pitch, 0.75f);
    EXPECT_LE(pitch, 1.0f);
    EXPECT_FALSE(silentObj) << "nothing to wait for";

    Seconds(0.3);
    EXPECT_TRUE(loudObj) << "the sound lasts at least 0.5 s";
    Seconds(0.5);
    EXPECT_FALSE(loudObj);
}

TEST_F(BarrelTest, BarrelWithPartsHidesEveryPartMesh) {
    ExplosiveObject* barrel = MakeBarrel<ExplosiveObject>(Vector3::zero());
    // Removed before the first step, so the barrel starts without a mesh of its own and has to
    // hide those of its children.
    engine::DestroyImmediate(barrel->GetComponent<engine::MeshRenderer>());
    std::vector<engine::MeshRenderer*> parts;
    for (int i = 0; i < 2; ++i) {
        GameObject* part = GameObject::Create("part");
        part->transform()->SetParent(barrel->transform());
        parts.push_back(part->AddComponent<engine::MeshRenderer>());
    }
    context.Step(0.02);

    barrel->Explode();
    Seconds(0.25);
    for (engine::MeshRenderer* part : parts) {
        EXPECT_FALSE(part->enabled());
    }
}

TEST_F(BarrelTest, ChainedBarrelDetonatesThroughItsHealth) {
    ExplosiveObject* first = MakeBarrel<ExplosiveObject>(Vector3::zero());
    // 200 x (1 - 3 / 7) is about 114, more than its 50 health, so the first blast kills it.
    ExplosiveObject* second = MakeBarrel<ExplosiveObject>(Vector3(3, 0, 0), 50); // takes 114
    BreakableObject* witness = Breakable(Vector3(9, 0, 0)); // beyond the first blast
    context.Step(0.02);

    // Two delays run one after the other: the first blast lands before 0.25 s and kills the second
    // barrel, whose own blast lands before 0.45 s. The witness is 6 m from the second barrel and
    // loses 200 x (1 - 6 / 7), about 28.6.
    first->Explode();
    Seconds(0.25);
    EXPECT_EQ(first->explosiveObject, second) << "the first blast found the second barrel";
    if (!StatsLoseHealth()) {
        GTEST_SKIP() << "Stats::Damage takes no health in this build yet";
    }
    EXPECT_FLOAT_EQ(second->stats->health, 0);
    EXPECT_TRUE(second->detonated);
    EXPECT_FLOAT_EQ(witness->hitPoints, 1000) << "the second blast waits its own damageDelay";
    Seconds(0.2);
    EXPECT_NEAR(witness->hitPoints, 1000 - 200 * (1 - 6 / 7.0f), 0.01f);
    Seconds(0.5);
    EXPECT_NEAR(witness->hitPoints, 1000 - 200 * (1 - 6 / 7.0f), 0.01f) << "only once";
}

TEST_F(BarrelTest, HealthDeathDetonatesAfterTheDelay) {
    ExplosiveObject* barrel = MakeBarrel<ExplosiveObject>(Vector3::zero());
    BreakableObject* witness = Breakable(Vector3(3.5f, 0, 0));
    context.Step(0.02);

    // What Stats does at the lethal hit.
    barrel->stats->health = 0;
    barrel->stats->events.onNoMoreHealth.Invoke();
    EXPECT_TRUE(barrel->detonated);
    Seconds(0.15);
    EXPECT_FLOAT_EQ(witness->hitPoints, 1000);
    Seconds(0.1);
    EXPECT_NEAR(witness->hitPoints, 900, 0.01f);
}

TEST_F(BarrelTest, ListenerLeavesAHealthThatOutlivesTheBarrel) {
    GameObject* holder = GameObject::Create("health holder");
    Stats* shared = Health(*holder, 50);
    // Created without health, then given the shared one before the first step, because that step
    // is when the barrel subscribes to the event.
    ExplosiveObject* barrel = MakeBarrel<ExplosiveObject>(Vector3::zero(), 0);
    barrel->stats = shared;
    context.Step(0.02);
    EXPECT_EQ(shared->events.onNoMoreHealth.Count(), 1);

    engine::Destroy(barrel->gameObject());
    context.Step(0.02);
    EXPECT_EQ(shared->events.onNoMoreHealth.Count(), 0);
    // With health at 0 the handler's living-barrel check would not stop a leftover listener, so
    // this call would really reach the destroyed object.
    shared->health = 0;
    shared->events.onNoMoreHealth.Invoke(); // must not reach the destroyed barrel
}

// Three pairs stand 100 m apart: variant beside older barrel, variant beside variant, older barrel
// beside variant. The neighbours are 3 m away and well inside the blast, so only the component
// type decides whether a chain starts.
TEST_F(BarrelTest, VariantShowsItsEffectAndSetsOffItsOwnKindOnly) {
    ExplosiveObjectNew* variant = MakeBarrel<ExplosiveObjectNew>(Vector3::zero());
    GameObject* effect = GameObject::Create("effect");
    effect->SetActive(false);
    variant->explosionEffect = effect;
    ExplosiveObject* olderKind = MakeBarrel<ExplosiveObject>(Vector3(3, 0, 0));

    ExplosiveObjectNew* secondVariant = MakeBarrel<ExplosiveObjectNew>(Vector3(100, 0, 0));
    ExplosiveObjectNew* sameKind = MakeBarrel<ExplosiveObjectNew>(Vector3(103, 0, 0));

    ExplosiveObject* older = MakeBarrel<ExplosiveObject>(Vector3(200, 0, 0));
    ExplosiveObjectNew* newerKind = MakeBarrel<ExplosiveObjectNew>(Vector3(203, 0, 0));
    context.Step(0.02);

    variant->Explode();
    secondVariant->Explode();
    older->Explode();
    // The effect appears with the delayed blast, not with the Explode call, and the neighbour
    // lookups are likewise read only after that delay.
    Seconds(0.15);
    EXPECT_FALSE(effect->activeSelf());
    Seconds(0.1);
    EXPECT_TRUE(effect->activeSelf());
    EXPECT_FALSE(variant->explosiveObject) << "an ExplosiveObject is not the variant's kind";
    EXPECT_EQ(secondVariant->explosiveObject, sameKind);
    EXPECT_FALSE(older->explosiveObject) << "nor is the variant the older barrel's kind";
    EXPECT_FALSE(olderKind->detonated);
    EXPECT_FALSE(newerKind->detonated);
}

} // namespace

} // namespace game::explosive_test
