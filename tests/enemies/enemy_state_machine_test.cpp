/*
 * Drives a ground enemy through its states frame by frame and checks which state, timers and flags
 * come out. A test builds a scene, lets one step take the enemy from Init to Idle, sets the target
 * before Idle's entry has run, and then steps until a condition holds or for a fixed number of
 * frames. The pending entry links the steps: a state change leaves it due, and the next frame
 * carries it out. Durations are frame counts at 0.02 s, so 50 frames are one second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "tests/enemies/enemy_test_world.h"

namespace game::enemy_test {

class EnemyStateMachineTest : public EnemyWorld {
protected:
    // Lets the enemy start (Init -> Idle, Idle's entry still due), then aims it at the player.
    void StartWithTarget(EnemyRig& rig, engine::GameObject* player) {
        context.Step(kFrame);
        ASSERT_EQ(rig.state(), EnemyState::Idle);
        // The entry flag must still be up here, or Idle's entry would already have run without a
        // target and the tests that expect a reaction on the very next frame would be late.
        ASSERT_TRUE(rig.machine->enter());
        rig.enemy->target = player->transform();
    }

    // Puts a started enemy straight into Attack, its entry due on the next frame.
    void StartInAttack(EnemyRig& rig, engine::GameObject* player) {
        StartWithTarget(rig, player);
        // The forced state replaces Idle while its entry is still pending, so the next step runs
        // Attack's entry and the sight check of Idle does not interfere.
        rig.enemy->SetState(EnemyState::Attack);
    }
};

TEST_F(EnemyStateMachineTest, StartsInInitGoesIdleInTheFirstFrameAndFollowsWhatItSees) {
    BuildFloor();
    EnemyRig rig = MakeEnemy();
    engine::GameObject* player = MakePlayer({0, 1, 8});
    EXPECT_EQ(rig.state(), EnemyState::Init);

    StartWithTarget(rig, player);
    EXPECT_EQ(rig.enemy->SpawnPoint(), engine::Vector3::zero());

    context.Step(kFrame); // Idle's entry: the sight ray finds the player at once
    EXPECT_TRUE(rig.enemy->isFollowing);
    EXPECT_EQ(rig.state(), EnemyState::Follow);

    context.Step(kFrame); // Follow's entry
    EXPECT_FLOAT_EQ(rig.agent->speed, rig.enemy->run());
    // The pause before the first shot is already prepared while the enemy is still running toward
    // the player.
    EXPECT_TRUE(rig.machine->attackTimer.set);
}

TEST_F(EnemyStateMachineTest, FollowTurnsOnTheSpotFirstThenRunsAndAttacksInsideFiveUnits) {
    BuildFloor();
    EnemyRig rig = MakeEnemy(); // faces +z
    // Directly behind an enemy that faces +z, so the turn starts at the full 180 degrees, and at 6
    // units the player is one unit outside attack distance.
    engine::GameObject* player = MakePlayer({0, 1, -6});
    StartWithTarget(rig, player);
    ASSERT_TRUE(RunUntil([&] { return rig.state() == EnemyState::Follow; }, 0.1));

    int turningFrames = 0;
    float lastAngle = 180;
    bool turnedSteadily = true;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Tested before the counting, so the frame in which the turn ends is not held to the
            // standing-still check below.
            if (rig.machine->onSight) {
                return true;
            }
            ++turningFrames;
            turnedSteadily = turnedSteadily && rig.machine->angle <= lastAngle &&
                             FlatDistance(rig.position(), {}) < 1e-3f;
            lastAngle = rig.machine->angle;
            return false;
        },
        3));
    // 0.02 s x 5 is 0.1, so a frame takes off about a tenth of the angle left: 180, 162, 145.8 and
    // so on, still near 63 degrees after ten frames.
    EXPECT_GT(turningFrames, 10); // a slerp of frame time x 5 per frame, not a snap
    EXPECT_TRUE(turnedSteadily);
    EXPECT_LT(rig.machine->angle, rig.machine->minRotation);

    ASSERT_TRUE(RunUntil([&] { return rig.state() == EnemyState::Attack; }, 3));
    const float distance = FlatDistance(rig.position(), player->transform()->position());
    EXPECT_LT(distance, 5.0f);
    EXPECT_GT(distance, 4.7f); // switched as soon as it got inside, at running speed
    EXPECT_FALSE(rig.enemy->isFollowing);
}

TEST_F(EnemyStateMachineTest, AnUnseenPlayerIsFollowedAnywayWithHalfASecondInPatrol) {
    BuildFloor();
    EnemyRig rig = MakeEnemy({.position = {0, 0, -7}});
    engine::GameObject* player = MakePlayer({0, 1, 18}); // 25 units: within hearing
    // Reaches from y = 0 to 3 and from x = -4 to 4, which cuts the line from the eye at 1.6 to the
    // player at 1. It is not a source of the navigation mesh, so the path does not bend around it.
    MakeWall({0, 1.5f, 0}, {8, 3, 0.5f});
    StartWithTarget(rig, player);

    std::vector<EnemyState> states;
    // 120 frames are 2.4 s: one second up to Patrol, half a second in it, and some 45 frames to
    // show that Follow then holds.
    for (int frame = 0; frame < 120; ++frame) {
        context.Step(kFrame);
        states.push_back(rig.state());
    }
    EXPECT_EQ(states.front(), EnemyState::Follow); // the forced follow set isFollowing at once
    const auto patrolStart = std::find(states.begin(), states.end(), EnemyState::Patrol);
    ASSERT_NE(patrolStart, states.end());
    // The search starts at the first Patrol frame, because the list already opens with Follow and
    // a search from the beginning would find that.
    const auto patrolEnd = std::find(patrolStart, states.end(), EnemyState::Follow);
    ASSERT_NE(patrolEnd, states.end());
    // Patrol comes a second after the routine started and lasts half a second.
    EXPECT_NEAR(std::distance(states.begin(), patrolStart), 50, 1);
    EXPECT_NEAR(std::distance(patrolStart, patrolEnd), 25, 1);
    EXPECT_TRUE(
        std::all_of(patrolEnd, states.end(), [](EnemyState s) { return s == EnemyState::Follow; }));
}

TEST_F(EnemyStateMachineTest, AnEnemyThatDoesNotAttackNeverNoticesThePlayerEvenWhenHit) {
    BuildFloor();
    EnemyRig rig = MakeEnemy();
    // Cleared before the first step, so it already applies when Idle's entry looks for a player
    // standing 6 units ahead in plain view.
    rig.enemy->behaviour().attack = false;
    engine::GameObject* player = MakePlayer({0, 1, 6});
    StartWithTarget(rig, player);
    context.StepFrames(50, kFrame);
    rig.stats->Damage(10, {}, {});
    context.StepFrames(50, kFrame);
    EXPECT_FALSE(rig.enemy->isFollowing);
    EXPECT_EQ(rig.state(), EnemyState::Idle);
}

TEST_F(EnemyStateMachineTest, AHitMakesAnIdleEnemyFollowBeyondItsHearing) {
    BuildFloor();
    EnemyRig rig = MakeEnemy({.position = {0, 0, -17}});
    engine::GameObject* player = MakePlayer({0, 1, 18}); // 35 units
    StartWithTarget(rig, player);
    context.StepFrames(30, kFrame);
    // After 0.6 s without a reaction at 35 units, neither sight nor hearing can account for the
    // follow, which leaves the hit as its cause.
    ASSERT_EQ(rig.state(), EnemyState::Idle);

    rig.stats->Damage(10, {}, {});
    // The flag goes up inside the Damage call itself, while the state changes in the next frame.
    EXPECT_TRUE(rig.enemy->isFollowing);
    context.Step(kFrame);
    EXPECT_EQ(rig.state(), EnemyState::Follow);
}

TEST_F(EnemyStateMachineTest, AFollowThatNeverGetsCloseEndsAfterTenSecondsAndHearingRestartsIt) {
    // No navigation mesh: the enemy turns but cannot run, so it never reaches attack distance.
    EnemyRig rig = MakeEnemy();
    engine::GameObject* player = MakePlayer({0, 1, 20});
    StartWithTarget(rig, player);
    ASSERT_TRUE(RunUntil([&] { return rig.state() == EnemyState::Follow; }, 0.1));

    std::vector<double> idleTimes;
    const double followSince = engine::Time::timeAsDouble();
    // 12 s, longer than the interest timer, which leaves time to see the chase resume after the
    // single Idle frame.
    for (int frame = 0; frame < 12 * 50; ++frame) {
        context.Step(kFrame);
        if (rig.state() == EnemyState::Idle) {
            idleTimes.push_back(engine::Time::timeAsDouble() - followSince);
        }
    }
    ASSERT_EQ(idleTimes.size(), 1u); // one frame in Idle, then the sight routine chases again
    EXPECT_NEAR(idleTimes[0], rig.machine->interestTimer, 2 * kFrame);
    EXPECT_EQ(rig.state(), EnemyState::Follow);
}

TEST_F(EnemyStateMachineTest, AnAttackerFallsBackToFollowBeyondAttackTimesTheSquareRootOfTwo) {
    struct Case {
        float distance;
        EnemyState next;
        float x; // side by side, each facing its own player
    };
    // Attack starts inside 5 units but ends only beyond 5 x 1.4142 = 7.07, so 7.1 falls back and
    // 7.0 stays. The band between keeps an enemy near the 5 unit line from flipping between the
    // two states.
    const Case cases[] = {{7.1f, EnemyState::Follow, -10}, {7.0f, EnemyState::Attack, 10}};
    BuildFloor();
    std::vector<EnemyRig> rigs;
    for (const Case& c : cases) {
        rigs.push_back(MakeEnemy({.position = {c.x, 0, 0}}));
    }
    context.Step(kFrame);
    for (std::size_t i = 0; i < rigs.size(); ++i) {
        rigs[i].enemy->target = MakePlayer({cases[i].x, 1, cases[i].distance})->transform();
        rigs[i].enemy->SetState(EnemyState::Attack);
    }
    context.Step(kFrame);
    for (std::size_t i = 0; i < rigs.size(); ++i) {
        SCOPED_TRACE(cases[i].distance);
        EXPECT_EQ(rigs[i].state(), cases[i].next);
        // False for both: at 7.0 the enemy remains in Attack although the player is outside attack
        // range.
        EXPECT_FALSE(rigs[i].enemy->onAttackRange);
    }
}

TEST_F(EnemyStateMachineTest, AnAttackerOffTargetNeverFiresAndReArmsItsPause) {
    BuildFloor();
    EnemyRig rig = MakeEnemy();
    // With the player at +x and the nose at +z, the angle stays at about 90 degrees throughout, so
    // the aim condition for firing is not met.
    rig.enemy->speed().rotation = 0; // it cannot turn toward the player
    engine::GameObject* player = MakePlayer({3, 1, 0});
    StartInAttack(rig, player);

    std::set<float> pauses;
    bool everAttacked = false;
    for (int frame = 0; frame < 6 * 50; ++frame) {
        context.Step(kFrame);
        everAttacked = everAttacked || rig.enemy->isAttacking;
        pauses.insert(rig.machine->attackTimer.time);
    }
    EXPECT_EQ(rig.state(), EnemyState::Attack);
    EXPECT_FALSE(everAttacked);
    EXPECT_GT(rig.machine->angle, rig.machine->minRotation);
    pauses.erase(0.25f); // the first pause of a fresh attacker
    ASSERT_FALSE(pauses.empty());
    for (float pause : pauses) {
        // Exact comparison works because 0.25, 0.5, 1 and 2 have exact float representations.
        EXPECT_TRUE(pause == 0.5f || pause == 1.0f || pause == 2.0f) << pause;
    }
}

TEST_F(EnemyStateMachineTest, AnAttackerThatCameTooCloseStandsForThreeSeconds) {
    BuildFloor();
    EnemyRig rig = MakeEnemy();
    engine::GameObject* player = MakePlayer({0, 1, 1.5f});
    StartInAttack(rig, player);
    context.Step(kFrame);
    ASSERT_EQ(rig.state(), EnemyState::Attack);
    EXPECT_TRUE(rig.machine->attakMoveTimer.set);

    // Four units is beyond stopping distance yet still inside attack distance, so the enemy stays
    // in Attack and only the move timer holds it back.
    player->transform()->SetPosition({0, 1, 4}); // out of stopping distance again
    const double stoppedAt = engine::Time::timeAsDouble();
    // The first frame with a path marks the end of the stand, so the time elapsed since the player
    // moved measures the pause.
    ASSERT_TRUE(RunUntil([&] { return rig.agent->hasPath(); }, 5));
    EXPECT_NEAR(engine::Time::timeAsDouble() - stoppedAt, 3.0, 2 * kFrame);
}

TEST_F(EnemyStateMachineTest, ARoamerWaitsWalksToAPointNearItsSpawnAndStandsThere) {
    BuildFloor();
    EnemyRig rig = MakeEnemy({.behaviour = EnemyBehaviourType::Roam});
    context.Step(kFrame);                // Init -> Idle
    // Queued after the first step and right before the entry that uses it, so no earlier draw can
    // take the value.
    context.random().ScriptNext({0.5f}); // the idle wait: the middle of 1, 2 and 3 s
    context.Step(kFrame);                // Idle's entry draws it
    const double idleSince = engine::Time::timeAsDouble();
    EXPECT_FLOAT_EQ(rig.machine->timer.time, 2);

    ASSERT_TRUE(RunUntil([&] { return rig.state() == EnemyState::Roam; }, 3));
    EXPECT_NEAR(engine::Time::timeAsDouble() - idleSince, 2.0, 2 * kFrame);
    EXPECT_TRUE(rig.machine->validDestination);
    EXPECT_FLOAT_EQ(rig.agent->speed, rig.enemy->walk());
    const engine::Vector3 point = rig.machine->roamTarget;
    EXPECT_EQ(rig.enemy->randomPoint, point);
    EXPECT_LE(FlatDistance(point, rig.enemy->SpawnPoint()), 5.01f);

    context.StepFrames(15 * 50, kFrame);
    EXPECT_EQ(rig.state(), EnemyState::Roam);
    // Arrival ends the walk but not the state: the enemy stays in Roam with this flag down.
    EXPECT_FALSE(rig.enemy->isRoaming);
    EXPECT_EQ(rig.agent->velocity(), engine::Vector3::zero());
    EXPECT_LT(FlatDistance(rig.position(), point), 0.71f);
}

TEST_F(EnemyStateMachineTest, NoEnemyMeansNoStepsAndPatrolMeansNoSteps) {
    engine::GameObject* lone = engine::GameObject::Create("Machine");
    auto* machine = lone->AddComponent<EnemyStateMachine>();
    // Makes an entry due, so that staying in Init shows the missing enemy stops the machine rather
    // than a lack of work.
    machine->SetEnter(true);
    context.Step(kFrame);
    EXPECT_EQ(machine->state(), EnemyState::Init);
    machine->Idle_Enter(); // a step called without an enemy does nothing
    machine->Attack_Update();

    EnemyRig rig = MakeEnemy();
    context.Step(kFrame);
    // Raises the entry flag again. Patrol has no entry step to consume it, so it is still up five
    // frames later.
    rig.enemy->SetState(EnemyState::Patrol);
    context.StepFrames(5, kFrame);
    EXPECT_EQ(rig.state(), EnemyState::Patrol);
    EXPECT_TRUE(rig.machine->enter()); // kept for whatever state comes next
}

} // namespace game::enemy_test
