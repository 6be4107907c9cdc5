// The NPC helicopter's state choice and entry actions: the chase band and attack circle, the
// armed entry actions, the alternation of gun and bombing run, and the blind spell after a
// search times out.

#include <gtest/gtest.h>

#include "tests/enemies/helicopter_test_rig.h"

namespace game::helicopter_test {
namespace {

class HelicopterStatesTest : public HelicopterWorld {
protected:
    // A controller on its own at the origin, facing a player transform placed by each case.
    HelicopterStatesController* MakeBareController(GameObject*& player) {
        // The helicopter gets no movement, chase or attack component, so these tests see only the
        // choice of state and the entry flags. The player comes back through the reference
        // parameter, and the caller moves it to drive the choice.
        player = GameObject::Create("FPS Player");
        GameObject* helicopter = GameObject::Create("NPC-Helicopter");
        auto* states = helicopter->AddComponent<HelicopterStatesController>();
        states->chaseDistance = 60;
        states->attackDistance = 40;
        states->secondsToStopLooking = 12;
        states->secondsToChangeAttackType = 10;
        states->playerTransform = player->transform();
        return states;
    }
};

TEST_F(HelicopterStatesTest, StateChoiceFollowsTheSquaredDistanceBands) {
    struct Case {
        float distance;
        HelicopterState expected;
    };
    // Both limits belong to the inner band: 40 still attacks and 60 still chases. In squares,
    // 40.5² is 1640.25, above 1600, and 60.5² is 3660.25, above 3600.
    const Case cases[] = {
        {0, HelicopterState::ATTACKING},  {39.5f, HelicopterState::ATTACKING},
        {40, HelicopterState::ATTACKING}, {40.5f, HelicopterState::CHASING},
        {60, HelicopterState::CHASING},   {60.5f, HelicopterState::FLYING},
        {500, HelicopterState::FLYING},
    };
    GameObject* player = nullptr;
    HelicopterStatesController* states = MakeBareController(player);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        player->transform()->SetPosition({0, 0, c.distance});
        context.Step(kFrame);
        EXPECT_EQ(states->currentState, c.expected);
    }
}

TEST_F(HelicopterStatesTest, StateChoiceIsSkippedWhileSearchingOrBombing) {
    GameObject* player = nullptr;
    HelicopterStatesController* states = MakeBareController(player);
    // At 500 any choice made would give FLYING, so a state that stays as it was written proves
    // that the choice was skipped.
    player->transform()->SetPosition({0, 0, 500});
    context.Step(kFrame);
    states->currentState = HelicopterState::SEARCHING;
    context.Step(kFrame);
    EXPECT_EQ(states->currentState, HelicopterState::SEARCHING);

    states->currentState = HelicopterState::ATTACKING;
    states->secondaryAttackActivated = true;
    // Disarms the entry action, since ATTACKING is written by hand here and should not start an
    // attack.
    states->toAttack = false;
    context.Step(kFrame);
    EXPECT_EQ(states->currentState, HelicopterState::ATTACKING);
}

TEST_F(HelicopterStatesTest, EachEntryActionRunsOnceAndArmsTheOthers) {
    GameObject* player = nullptr;
    HelicopterStatesController* states = MakeBareController(player);
    // Far away at first: FLYING's action is not armed, so nothing runs and nothing is re-armed.
    player->transform()->SetPosition({0, 0, 500});
    context.Step(kFrame);
    EXPECT_FALSE(states->toFly);
    EXPECT_TRUE(states->toChase && states->toAttack && states->toSearch);

    player->transform()->SetPosition({0, 0, 50});
    // At 50 the player is between the two radii. Entering CHASING uses up its own flag and sets
    // the other three, so each of those states can run its action when it comes next.
    context.Step(kFrame);
    EXPECT_EQ(states->currentState, HelicopterState::CHASING);
    EXPECT_FALSE(states->toChase);
    EXPECT_TRUE(states->toFly && states->toAttack && states->toSearch);

    player->transform()->SetPosition({0, 0, 500});
    context.Step(kFrame);
    EXPECT_FALSE(states->toFly);
    EXPECT_TRUE(states->toChase);
}

TEST_F(HelicopterStatesTest, ABlindSpellIgnoresThePlayerAndThenRestoresBothRadii) {
    GameObject* player = nullptr;
    HelicopterStatesController* states = MakeBareController(player);
    // Well inside both radii, so only the spell can explain a state of FLYING later on.
    player->transform()->SetPosition({0, 0, 10});
    context.Step(kFrame);
    ASSERT_EQ(states->currentState, HelicopterState::ATTACKING);

    states->FromSearchToFly();
    // Half of the 12 s set in secondsToStopLooking. With both radii at zero, even a player 10 away
    // is outside them.
    Run(6);
    EXPECT_EQ(states->currentState, HelicopterState::FLYING);
    EXPECT_EQ(states->chaseDistance, 0);
    // A second spell inside the first must not take the zeroed radii for the ones to restore.
    states->FromSearchToFly();
    // This brings the time to 19 s, past the end of the first spell at 12 s and of one counted
    // afresh from the second call at 18 s. The radii must come back as 60 and 40, not as the zeros
    // in force when that call was made.
    Run(13);
    EXPECT_EQ(states->chaseDistance, 60);
    EXPECT_EQ(states->attackDistance, 40);
    context.Step(kFrame);
    EXPECT_EQ(states->currentState, HelicopterState::ATTACKING);
}

TEST_F(HelicopterStatesTest, GunAndBombingRunAlternateEveryTenSecondsWhileInTheCircle) {
    BuildFloor();
    // The player is close from the start, so the attack begins without a chase before it.
    MakePlayer({0, 1, 12});
    HelicopterRig rig = MakeHelicopter({0, 0, 0});
    ASSERT_TRUE(
        RunUntil([&] { return rig.states->currentState == HelicopterState::ATTACKING; }, 1));
    EXPECT_EQ(rig.states->attackType, 0);
    EXPECT_TRUE(rig.attack->checkForPlayerInSight);
    EXPECT_FALSE(rig.secondary->startSecondaryAttack);

    // Just past the 10 s after which the type changes. The gun's sight check must be off while the
    // bombing run is on, so that the two attacks do not overlap.
    Run(10.1);
    EXPECT_EQ(rig.states->attackType, 1);
    EXPECT_TRUE(rig.states->secondaryAttackActivated);
    EXPECT_TRUE(rig.secondary->startSecondaryAttack);
    EXPECT_FALSE(rig.attack->checkForPlayerInSight);

    // A second period of 10 s ends the run, and all three flags return to their values for the
    // gun.
    Run(10);
    EXPECT_EQ(rig.states->attackType, 0);
    EXPECT_FALSE(rig.states->secondaryAttackActivated);
    EXPECT_FALSE(rig.secondary->startSecondaryAttack);
}

TEST_F(HelicopterStatesTest, TheFirstAttackAfterAnyOtherStateUsesTheGun) {
    BuildFloor();
    FPSPlayer* player = MakePlayer({0, 1, 12});
    HelicopterRig rig = MakeHelicopter({0, 0, 0});
    // Long enough for the first change of type, so the bombing run is active when the test steps
    // in.
    Run(10.5);
    ASSERT_TRUE(rig.states->secondaryAttackActivated);
    // Ending the run from outside (as the chase entry does) resets the type.
    rig.states->StopSecondaryAttack();
    // The run had to be stopped first, because no state is chosen while secondaryAttackActivated
    // is set. Both positions are taken relative to the craft, which has moved since the start.
    player->transform()->SetPosition(rig.object->transform()->position() + Vector3{0, 0, 50});
    context.Step(kFrame);
    ASSERT_EQ(rig.states->currentState, HelicopterState::CHASING);
    player->transform()->SetPosition(rig.object->transform()->position() + Vector3{0, 0, 10});
    ASSERT_TRUE(
        RunUntil([&] { return rig.states->currentState == HelicopterState::ATTACKING; }, 1));
    // The type would still be 1 if it had simply carried on from the run that was cut off.
    EXPECT_EQ(rig.states->attackType, 0);
    EXPECT_TRUE(rig.attack->checkForPlayerInSight);
}

} // namespace
} // namespace game::helicopter_test
