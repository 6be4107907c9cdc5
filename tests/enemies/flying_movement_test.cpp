// The flying helicopter's flight: take-off, the patrol's turn-then-fly, the chase at constant
// height, the climb over obstacles, the gun attack's facing and the figure-eight.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/enemies/flying_test_rig.h"

namespace game::flying_test {
namespace {

// Most tests here set the movement component's flags by hand, which isolates one manoeuvre from
// the state machine that would otherwise choose it.
class FlyingMovementTest : public FlyingWorld {
protected:
    // A helicopter already in the air at (0, 20, 0), its take-off skipped.
    FlyingRig Airborne(const RigOptions& options = {false, 0},
                       const Vector3& playerAt = {0, 0, 300}) {
        FlyingRig rig = MakeFlyer({0, 20, 0}, playerAt, options);
        rig.movement->startTakingOff = false;
        // The take-off normally records this cruising position, so skipping the climb means
        // supplying it here.
        rig.movement->flyingPosition = {0, 20, 0};
        return rig;
    }

    static float Height(const FlyingRig& rig) { return rig.object->transform()->position().y; }
};

TEST_F(FlyingMovementTest, TakeOffClimbsToItsLimitThenHandsOverToTheStates) {
    FlyingRig rig = MakeFlyer({0, 0, 0}, {500, 0, 500});
    context.Step(kFrame);
    // Two steps of takeOffSpeed 5 x 0.02 s: the one that starts the routine and the one at the
    // end of the same frame.
    EXPECT_NEAR(Height(rig), 0.2f, 1e-4f);
    EXPECT_TRUE(rig.animations->backTilt);
    EXPECT_FALSE(rig.states->startStates);
    // 20 units at 5 per second take about 4 s, so 6 s leaves a margin.
    ASSERT_TRUE(RunUntil([&] { return rig.states->startStates; }, 6));
    EXPECT_TRUE(rig.movement->startCheckingObstacles);
    // One climbing step is 0.1 units, so the recorded height may miss 20 by up to that much.
    EXPECT_NEAR(rig.movement->flyingPosition.y, 20, 0.11f);
    // The step that reaches the limit still moves, and then the climb is over.
    const float top = Height(rig);
    EXPECT_NEAR(top, rig.movement->flyingPosition.y + 0.1f, 1e-3f);
    // The take-off keeps the place it started from, separate from the cruising position.
    EXPECT_EQ(rig.movement->originalPosition, Vector3(0, 0, 0));
    Run(1);
    EXPECT_NEAR(Height(rig), top, 1e-3f);
    // The machine starts in FLIGHT and sends the helicopter to its first waypoint.
    EXPECT_EQ(rig.states->controllerStates, FlyingControllerStates::FLIGHT);
    // After a second the helicopter may still be turning or may already be flying, depending on
    // how far the nose had to swing.
    EXPECT_TRUE(rig.movement->startRotatingToPoint || rig.movement->startMoving);
}

TEST_F(FlyingMovementTest, PatrolLevelsAtAWaypointTurnsInPlaceThenFliesStraightAndWraps) {
    FlyingRig rig = Airborne();
    // With the waypoint straight ahead there is nothing to turn, so the first frame already swaps
    // the rotating flag for the moving flag.
    rig.movement->startRotatingToPoint = true; // waypoint 0 dead ahead at (0, 20, 60)
    context.Step(kFrame);
    EXPECT_TRUE(rig.movement->startMoving);
    EXPECT_FALSE(rig.movement->startRotatingToPoint);
    ASSERT_TRUE(RunUntil([&] { return rig.movement->waypointCounter == 1; }, 8));
    EXPECT_FALSE(rig.movement->startMoving);
    EXPECT_TRUE(rig.movement->startRotatingToPoint);
    // Arrival counts within 10 units of the waypoint, so one at z = 60 is reached soon after z =
    // 50 and not flown over.
    EXPECT_GT(rig.object->transform()->position().z, 50);

    // The turn toward waypoint 1 at (60, 20, 60) happens on the spot.
    const Vector3 turnedAt = rig.object->transform()->position();
    ASSERT_TRUE(RunUntil([&] { return rig.movement->startMoving; }, 10));
    const Vector3 afterTurn = rig.object->transform()->position();
    EXPECT_LT(Vector3::Distance(afterTurn, turnedAt), 1e-4f);
    const Vector3 toWaypoint = rig.waypoints[1]->transform()->position() - afterTurn;
    // Flying begins once the nose is nearly on the waypoint, and the small remaining angle is
    // accepted.
    EXPECT_LT(Vector3::Angle(rig.object->transform()->forward(), toWaypoint), 0.6f);
    EXPECT_TRUE(rig.animations->frontTilt);

    // The counter going from 1 back to 0 shows the circuit closing after the second waypoint.
    ASSERT_TRUE(RunUntil([&] { return rig.movement->waypointCounter == 0; }, 10));
    EXPECT_LT(Vector3::Distance(rig.object->transform()->position(),
                                rig.waypoints[1]->transform()->position()),
              10);
}

TEST_F(FlyingMovementTest, ChaseKeepsItsHeightAndAddsThePatrolStepOnceTheNoseIsOnThePlayer) {
    FlyingRig rig = Airborne({false, 0}, {40, 0, 40});
    rig.movement->StartChaseState();
    ASSERT_TRUE(RunUntil([&] { return rig.movement->startMoving; }, 5));
    EXPECT_NEAR(Height(rig), 20, 1e-3f);
    Vector3 toPlayer = player->transform()->position() - rig.object->transform()->position();
    // The chase stays at height 20 with the player on the ground, so the nose can only be compared
    // with the level direction.
    toPlayer.y = 0;
    EXPECT_LT(Vector3::Angle(rig.object->transform()->forward(), toPlayer), 1.0f);
    // Chase and patrol steps both move: twice the forward speed.
    const Vector3 before = rig.object->transform()->position();
    context.Step(kFrame);
    // A single step at 10 units per second covers 0.2 in 0.02 s; both together give 0.4.
    EXPECT_NEAR(Vector3::Distance(before, rig.object->transform()->position()), 0.4f, 1e-3f);
}

TEST_F(FlyingMovementTest, AnObstacleAheadIsClimbedOverAndTheCruisingHeightRegained) {
    FlyingRig rig = Airborne();
    // Moved far out so that no waypoint arrival, with its stop and turn, interrupts the flight
    // over the wall.
    rig.waypoints[0]->transform()->SetPosition({0, 20, 400});
    // Spans y = 0 to 30, so a helicopter cruising at 20 meets it head on.
    MakeWall({0, 15, 30}, {20, 30, 4}); // top at y = 30, z from 28 to 32
    rig.movement->startMoving = true;
    // The take-off would switch the obstacle check on, but this rig skips it.
    rig.movement->startCheckingObstacles = true;
    // Must exist before the steps that follow, since the message checked below is written during
    // the crossing.
    engine::LogCapture log;

    ASSERT_TRUE(RunUntil(
        [&] { return rig.movement->avoidingState == FlyingAvoidingState::foundObstacle; }, 3));
    EXPECT_FALSE(rig.movement->startMoving);
    const float stoppedAtZ = rig.object->transform()->position().z;
    // The near face is at z = 28, so the helicopter halts more than 2 units short of it.
    EXPECT_LT(stoppedAtZ, 28 - 2);

    ASSERT_TRUE(RunUntil(
        [&] { return rig.movement->avoidingState == FlyingAvoidingState::passingObstacle; }, 5));
    // Forward flight is released again once the climb has cleared the top.
    EXPECT_TRUE(rig.movement->startMoving);
    EXPECT_GT(Height(rig), 30);
    EXPECT_NEAR(rig.object->transform()->position().z, stoppedAtZ, 1e-3f); // climbed in place

    ASSERT_TRUE(RunUntil(
        [&] { return rig.movement->avoidingState == FlyingAvoidingState::aboveObject; }, 3));
    // The avoidance returns to its first state, ready for the next obstacle, and by then the
    // helicopter is past the wall's middle at z = 30.
    ASSERT_TRUE(RunUntil(
        [&] { return rig.movement->avoidingState == FlyingAvoidingState::startChecking; }, 3));
    EXPECT_TRUE(log.Contains("ABove object"));
    EXPECT_GT(rig.object->transform()->position().z, 30);
    Run(4);
    // Cruising height is regained during forward flight: in these 4 s it sinks back to about 20
    // while covering enough ground to pass z = 60.
    EXPECT_NEAR(Height(rig), 20, 0.11f);
    EXPECT_GT(rig.object->transform()->position().z, 60);
}

TEST_F(FlyingMovementTest, TheGunAttackTurnsTheNoseLevelTowardThePlayer) {
    FlyingRig rig = Airborne({false, 0}, {30, 0, 0});
    // Index 0 selects the gun attack and index 1 the figure-eight.
    rig.movement->StartAttackState(0);
    Run(4);
    const Vector3 forward = rig.object->transform()->forward();
    EXPECT_NEAR(forward.x, 1, 1e-3f);
    // The player is 30 units away and 20 below, so aiming straight at him would dip the nose by
    // about 34 degrees. The height difference is left out and the nose stays level.
    EXPECT_NEAR(forward.y, 0, 1e-3f);
    EXPECT_EQ(rig.object->transform()->position(), Vector3(0, 20, 0));
}

TEST_F(FlyingMovementTest, TheFigureEightRunsInThenRidesThePathAndResumesWhereItStopped) {
    FlyingRig rig = Airborne({true, 0}, {0, 0, 0});
    rig.object->transform()->SetPosition({30, 20, 0});
    rig.movement->StartAttackState(1);
    context.Step(kFrame);
    // The entry point is the figure evaluated at t = 0, where both sines vanish: the player's x
    // and z at the helicopter's own height of 20.
    EXPECT_EQ(rig.movement->firstPositionToEight, Vector3(0, 20, 0));
    ASSERT_TRUE(RunUntil([&] { return !rig.movement->firstMovementToEight; }, 4));
    EXPECT_FLOAT_EQ(rig.movement->t, 0); // the run-in does not advance the figure

    Run(1.3);
    const float t = rig.movement->t;
    // The parameter grows by one per second, and the tolerance allows for one frame more or less.
    EXPECT_NEAR(t, 1.3f, 0.03f);
    const Vector3 at = rig.object->transform()->position();
    // At t = 1.3 this gives x = 10 x 0.964 x 0.267 = 2.58 and z = 9.64, around a player at the
    // origin.
    EXPECT_NEAR(at.x, 10 * std::sin(t) * std::cos(t), 1e-3f);
    EXPECT_NEAR(at.y, 20, 1e-3f);
    EXPECT_NEAR(at.z, 10 * std::sin(t), 1e-3f);
    // The marker runs one unit of t ahead on the same curve: at 2.3 it is near x = -4.97, z =
    // 7.46.
    const float u = t + 1;
    EXPECT_NEAR(rig.marker->position().x, 10 * std::sin(u) * std::cos(u), 1e-3f);
    EXPECT_NEAR(rig.marker->position().z, 10 * std::sin(u), 1e-3f);

    // A new attack keeps t: its entry point is where the helicopter already is.
    rig.movement->StartAttackState(1);
    context.Step(kFrame);
    EXPECT_FALSE(rig.movement->firstMovementToEight);
    EXPECT_NEAR(rig.movement->t, t, 0.03f);
}

TEST_F(FlyingMovementTest, TheFigureEightOpensOneShotWindowUntilTheBurstHandsItBack) {
    FlyingRig rig = Airborne({true, 0}, {0, 0, 0});
    // Already on the entry point, so there is no long run-in before the figure begins.
    rig.object->transform()->SetPosition({0, 20, 0});
    rig.states->canShoot = false;
    rig.movement->StartAttackState(1);
    // Two flags share a name. The movement's is the permission to open a window, used up when it
    // does so; the one in the states is the open window itself.
    ASSERT_TRUE(RunUntil([&] { return !rig.movement->canShoot; }, 8));
    EXPECT_TRUE(rig.states->canShoot);
    EXPECT_GT(rig.movement->xValue, 0.2f);
    EXPECT_LT(rig.movement->xValue, 0.4f);

    // Plays the part of the burst closing the window.
    rig.states->canShoot = false;
    Run(7); // more than a whole figure (2 pi s): no second window while canShoot is off
    EXPECT_FALSE(rig.states->canShoot);
    // Returns the permission, after which a window must open again within one figure, since 7 s is
    // longer than 6.28 s.
    rig.movement->SetCanShoot(true);
    ASSERT_TRUE(RunUntil([&] { return rig.states->canShoot; }, 7));
}

TEST_F(FlyingMovementTest, SearchPointsLeaveAndRejoinTheHelicopterAtTheirRecordedPlaces) {
    FlyingRig rig = Airborne();
    // Lets the components start before the points are moved, so that their places relative to the
    // helicopter are on record.
    context.Step(kFrame);
    engine::LogCapture log;
    engine::Transform* point = rig.searchPoints[0]->transform();
    const Vector3 world = point->position();
    rig.movement->SetParentToSearchingWaypoints();
    EXPECT_TRUE(log.Contains("PARENTS"));
    EXPECT_EQ(point->parent(), rig.movement->searchingWaypointsParent.get());
    // Changing the parent keeps the world position, so a detached point stays where it was however
    // the helicopter flies on.
    EXPECT_EQ(point->position(), world);

    rig.object->transform()->SetPosition({100, 20, 0});
    rig.movement->startAttacking = true;
    rig.movement->startChasingPlayer = true;
    // Clears the activity flags and also takes the search points back.
    rig.movement->StopEverything();
    EXPECT_FALSE(rig.movement->startAttacking);
    EXPECT_FALSE(rig.movement->startChasingPlayer);
    EXPECT_EQ(point->parent(), rig.object->transform());
    // The recorded local place is restored rather than the world one, so the point ends up 40
    // units ahead of the helicopter at its new position.
    EXPECT_EQ(point->localPosition(), Vector3(0, 0, 40));
}

TEST_F(FlyingMovementTest, TheSearchDetachesItsPointsFirstThenFliesTheCircuit) {
    FlyingRig rig = Airborne();
    rig.movement->startSearching = true;
    context.Step(kFrame);
    EXPECT_EQ(rig.searchPoints[0]->transform()->parent(),
              rig.movement->searchingWaypointsParent.get());
    // Detaching has to come before any movement: a point still attached would travel along, always
    // 40 units ahead, and could not be reached.
    EXPECT_EQ(rig.object->transform()->position(), Vector3(0, 20, 0)); // no move that frame
    ASSERT_TRUE(RunUntil([&] { return rig.movement->searchingWaypointCounter == 1; }, 6));
    // Unlike the patrol, which clears its moving flag at a waypoint and turns on the spot, the
    // search turns in flight.
    EXPECT_TRUE(rig.movement->startRotatingToSearchPoint);
    EXPECT_TRUE(rig.movement->startSearching); // it keeps flying while it turns
}

TEST_F(FlyingMovementTest, AnimationTriggerFlagsStartTheirTiltOnceAndClear) {
    FlyingRig rig = Airborne();
    context.Step(kFrame);
    rig.animations->startLeftTilt = true;
    context.Step(kFrame);
    // The trigger is consumed within one frame, while leftTilt stays up to record that the tilt is
    // in effect.
    EXPECT_FALSE(rig.animations->startLeftTilt);
    EXPECT_TRUE(rig.animations->leftTilt);
    Run(0.5);
    // Half a second is enough to reach the full 12 degrees of roll on the body, and the same again
    // to level it.
    EXPECT_NEAR(rig.body->localEulerAngles().z, 12, 1e-3f);
    rig.animations->returnToOriginalRotation = true;
    Run(0.5);
    EXPECT_FALSE(rig.animations->returnToOriginalRotation);
    EXPECT_NEAR(rig.body->localEulerAngles().z, 0, 1e-3f);
    EXPECT_FALSE(rig.animations->leftTilt);
}

} // namespace
} // namespace game::flying_test
