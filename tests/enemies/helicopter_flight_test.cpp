// The NPC helicopter's flight: take-off to cruising height, the climbs and descents of the gun
// attack, the patrol, the body tilts, the chase and the search.

#include <gtest/gtest.h>

#include <vector>

#include "tests/enemies/helicopter_test_rig.h"

namespace game::helicopter_test {
namespace {

class HelicopterFlightTest : public HelicopterWorld {
protected:
    // A helicopter whose player is far beyond the chase band, so only the flight runs.
    HelicopterRig MakeLoneHelicopter() {
        BuildFloor();
        MakePlayer({140, 1, 140});
        return MakeHelicopter({0, 0, 0});
    }

    // Waits up to 10 s for the climb to end and then runs one more frame with startMoving set. A
    // failed ASSERT leaves only this helper, not the test that called it.
    void TakeOff(HelicopterRig& rig) {
        ASSERT_TRUE(RunUntil([&] { return rig.movement->startMoving; }, 10));
        context.Step(kFrame);
    }
};

// Records the agent's base offset after each frame and judges the climb by its differences, so a
// jump or a dip in any frame is caught along with its frame number.
TEST_F(HelicopterFlightTest, TakeOffClimbsInStepsToCruisingHeightAndOnceMore) {
    HelicopterRig rig = MakeLoneHelicopter();
    std::vector<float> offsets;
    for (int frame = 0; frame < 200; ++frame) {
        context.Step(kFrame);
        offsets.push_back(rig.agent->baseOffset);
    }
    ASSERT_FALSE(offsets.empty());
    for (std::size_t i = 1; i < offsets.size(); ++i) {
        const float step = offsets[i] - offsets[i - 1];
        // A frame either leaves the height alone or adds one step of 0.2. The tolerance absorbs
        // the rounding of many float additions.
        EXPECT_TRUE(step == 0 || std::abs(step - 0.2f) < 1e-3f) << "frame " << i;
    }
    const float cruising = offsets.back();
    // The climb passes 24 and adds one more step, so it settles between 24.2 and 24.4, depending
    // on how the sums round near the limit.
    EXPECT_GE(cruising, 24.0f + 0.2f - 1e-3f);
    EXPECT_LT(cruising, 24.0f + 0.4f);
    EXPECT_TRUE(rig.movement->startMoving);
    // Level again after the nose-up tilt of the take-off.
    EXPECT_FALSE(rig.animations->backTilt);
    EXPECT_NEAR(rig.body->localEulerAngles().x, 0, 1e-3f);
    // The search and circuit points ride along under the helicopter once it flies.
    EXPECT_EQ(rig.search->searchingWaypointsList.front()->parent(), rig.object->transform());
    EXPECT_EQ(rig.secondary->eightMovementPoints.front()->parent(), rig.object->transform());
}

TEST_F(HelicopterFlightTest, ClimbsAndDescentsEndOneStepPastTheirLimits) {
    HelicopterRig rig = MakeLoneHelicopter();
    TakeOff(rig);
    Run(1);
    const float cruising = rig.agent->baseOffset;

    rig.movement->GoUpAgain();
    Run(1);
    // The craft is already above its limit, yet a new climb still adds two steps of 0.2 before it
    // ends.
    EXPECT_NEAR(rig.agent->baseOffset, cruising + 0.4f, 1e-3f);

    // Set by hand to give the descent a known start: 30 steps of 0.2 lead from 24 to the limit of
    // 18.
    rig.agent->baseOffset = 24;
    rig.movement->GoDownToAttack();
    Run(2);
    // The descent has to pass 18 by at least one step, and the lower bound leaves room for
    // rounding to add another.
    EXPECT_LE(rig.agent->baseOffset, 18 - 0.2f + 1e-3f);
    EXPECT_GT(rig.agent->baseOffset, 18 - 0.6f);
}

TEST_F(HelicopterFlightTest, AClimbCalledDuringADescentTakesOverInsteadOfStallingBoth) {
    HelicopterRig rig = MakeLoneHelicopter();
    TakeOff(rig);
    rig.agent->baseOffset = 24;
    rig.movement->GoDownToAttack();
    // Long enough for the descent to be under way but far from finished, so that both movements
    // would be changing the same offset.
    Run(0.2);
    rig.movement->GoUpAgain();
    Run(3);
    const float settled = rig.agent->baseOffset;
    EXPECT_GE(settled, 24);
    // A second look after another second shows that neither routine is still moving the craft.
    // Reaching 24 alone would not prove that.
    Run(1);
    EXPECT_EQ(rig.agent->baseOffset, settled);
}

TEST_F(HelicopterFlightTest, PatrolFliesTheWaypointsInOrderAndWraps) {
    HelicopterRig rig = MakeLoneHelicopter();
    ASSERT_EQ(rig.movement->waypointsList.size(), 2u);
    TakeOff(rig);
    // Starts with the current waypoint and adds an entry only when the counter changes. The cap of
    // 5000 frames makes a stuck patrol fail the comparison instead of looping for ever.
    std::vector<int> visited{rig.movement->waypointsCounter};
    for (int frame = 0; frame < 5000 && visited.size() < 4; ++frame) {
        context.Step(kFrame);
        if (rig.movement->waypointsCounter != visited.back()) {
            visited.push_back(rig.movement->waypointsCounter);
        }
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 0, 1}));

    // stopMoving is a request that is used up: one frame clears it, ends startMoving and halts the
    // agent.
    rig.movement->stopMoving = true;
    context.Step(kFrame);
    EXPECT_FALSE(rig.movement->stopMoving);
    EXPECT_FALSE(rig.movement->startMoving);
    EXPECT_TRUE(rig.agent->isStopped());
}

TEST_F(HelicopterFlightTest, FrontTiltGoesDegreeByDegreeAndLevelsBack) {
    HelicopterRig rig = MakeLoneHelicopter();
    TakeOff(rig);
    Run(0.5);
    rig.animations->StartFrontTilt();
    EXPECT_TRUE(rig.animations->frontTilt);
    Run(1);
    // A whole second is allowed because the tilt builds up a degree at a time, and StopTilts needs
    // the same time to bring it back.
    EXPECT_NEAR(rig.body->localEulerAngles().x, 20, 1e-3f);
    rig.animations->StopTilts();
    Run(1);
    EXPECT_NEAR(rig.body->localEulerAngles().x, 0, 1e-3f);
    EXPECT_FALSE(rig.animations->frontTilt);
}

TEST_F(HelicopterFlightTest, ABlockedChaseRayIsOverruledWhileThePlayerStaysInTheBand) {
    BuildFloor();
    FPSPlayer* player = MakePlayer({0, 1, 120});
    HelicopterRig rig = MakeHelicopter({0, 0, 0});
    TakeOff(rig);
    const Vector3 at = rig.object->transform()->position();
    // The player starts far off so that the take-off runs undisturbed, and is moved close only
    // now. Seen from about 24 up, the ray to this spot crosses the wall's plane at a height of
    // roughly 10, inside its span from -10 to 30.
    player->transform()->SetPosition({at.x, 1, at.z + 48});
    MakeWall({at.x, 10, at.z + 30}, {40, 40, 1});
    context.Step(kFrame);
    ASSERT_TRUE(rig.chase->startChasing);
    // The chase writes FLYING after the controller ran; the next frame's choice takes it back
    // before FLYING's entry action could run, so the patrol never resumes.
    for (int frame = 0; frame < 20; ++frame) {
        // Each frame checks both sides: the ray does hit the wall, and the chase goes on all the
        // same. toChase staying false shows that the entry action was not armed again, so the
        // chase is not restarted frame after frame.
        context.Step(kFrame);
        EXPECT_EQ(rig.chase->hit.collider->gameObject()->name(), "Wall");
        EXPECT_TRUE(rig.chase->startChasing);
        EXPECT_FALSE(rig.movement->startMoving);
        EXPECT_FALSE(rig.states->toChase);
    }
}

TEST_F(HelicopterFlightTest, ASearchThatNeverSeesThePlayerEndsAfterFifteenSeconds) {
    BuildFloor();
    MakePlayer({140, 1, 140});
    HelicopterRig rig = MakeHelicopter({0, 0, 0});
    TakeOff(rig);
    rig.states->currentState = HelicopterState::SEARCHING;
    context.Step(kFrame);
    EXPECT_TRUE(rig.search->startFlying);
    EXPECT_EQ(rig.search->searchingWaypointsList.front()->parent(),
              rig.search->searchingWaypointsParentTransform.get());
    // 14.5 s and then 1 s more put the two checks on either side of the 15 s limit.
    Run(14.5);
    EXPECT_EQ(rig.states->currentState, HelicopterState::SEARCHING);
    Run(1);
    EXPECT_EQ(rig.states->currentState, HelicopterState::FLYING);
    EXPECT_FALSE(rig.search->startFlying);
    // The timeout also sets the chase radius to zero, so a player nearby would not pull the
    // helicopter straight back into a chase.
    EXPECT_EQ(rig.states->chaseDistance, 0);
    EXPECT_TRUE(rig.movement->startMoving);
}

TEST_F(HelicopterFlightTest, ASearchThatSeesThePlayerTurnsToTheChase) {
    BuildFloor();
    FPSPlayer* player = MakePlayer({140, 1, 140});
    HelicopterRig rig = MakeHelicopter({0, 0, 0});
    TakeOff(rig);
    rig.states->currentState = HelicopterState::SEARCHING;
    context.Step(kFrame);
    const Vector3 at = rig.object->transform()->position();
    // Moved within reach only after the search has begun; before that the normal choice would have
    // picked the chase without any search.
    player->transform()->SetPosition({at.x, 1, at.z + 45});
    ASSERT_TRUE(
        RunUntil([&] { return rig.states->currentState != HelicopterState::SEARCHING; }, 3));
    // The wait above ends on any state other than SEARCHING. This frame lets the controller make
    // its choice and run the chase's entry action before the checks.
    context.Step(kFrame);
    EXPECT_EQ(rig.states->currentState, HelicopterState::CHASING);
    EXPECT_FALSE(rig.search->startFlying);
    EXPECT_TRUE(rig.chase->startChasing);
}

} // namespace
} // namespace game::helicopter_test
