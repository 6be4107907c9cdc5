// Sprint input, stamina and the target speed the walker keeps for Movement.

#include "economy/power_up.h"
#include "tests/core/walker_fixture.h"
#include "tests/flow/ui_rig.h"

namespace game::walker_test {

class WalkerSprintTest : public WalkerTest {
protected:
    void SetUp() override {
        WalkerTest::SetUp();
        MakeFloor();
        MakePlayer();
        Settle();
        SetFlag(InterfaceDirection::Forward, true);
        input->moveY = 1;
    }

    // Holds the sprint input for `held` steps, then releases it.
    void PressSprint(int held) {
        input->sprintHold = true;
        Steps(held);
        input->sprintHold = false;
        Steps(1);
    }

    // Steps until canRun changes from `running`; returns the seconds it took (at most `limit`).
    float StepsWhile(bool running, float limit) {
        const float start = Now();
        while (walker->canRun == running && Now() - start < limit)
            Steps(1);
        return Now() - start;
    }
};

TEST_F(WalkerSprintTest, QuickTapLatchesAndLongHoldStopsOnRelease) {
    PressSprint(5); // 0.1 s
    Steps(50);
    EXPECT_TRUE(walker->sprintActive);
    EXPECT_TRUE(walker->canRun);

    PressSprint(5); // another tap toggles it off
    EXPECT_FALSE(walker->sprintActive);

    input->sprintHold = true;
    Steps(25); // 0.5 s, longer than the 0.4 s tap limit
    EXPECT_TRUE(walker->canRun) << "sprints while held";
    input->sprintHold = false;
    Steps(1);
    EXPECT_FALSE(walker->sprintActive);
    EXPECT_FALSE(walker->canRun);
}

TEST_F(WalkerSprintTest, ReleasingTheStickDropsTheSprint) {
    PressSprint(5);
    ASSERT_TRUE(walker->sprintActive);
    // The running walker holds its forward input at 1 itself; the stick coming back to the
    // middle clears the interface flags, and that ends the run.
    input->moveY = 0;
    SetFlags({});
    Steps(2);
    EXPECT_FALSE(walker->sprintActive);
    EXPECT_FALSE(walker->canRun);
}

TEST_F(WalkerSprintTest, FullStaminaLastsTwoAndAHalfSecondsThenRefillsSixSecondsLater) {
    PressSprint(2);
    ASSERT_TRUE(walker->canRun);
    const float ran = StepsWhile(true, 5) + 0.06f; // the press took three steps
    EXPECT_NEAR(ran, 2.5f, 0.05f);
    EXPECT_LE(walker->StaminaForSprintAmt(), 0);
    const float stopped = walker->sprintStopTime;

    Steps(static_cast<int>((stopped + 5.9f - Now()) / kStep));
    EXPECT_LE(walker->StaminaForSprintAmt(), 0) << "depleted stamina waits for the full pause";
    PressSprint(2);
    EXPECT_FALSE(walker->canRun) << "no sprint without stamina";
    Steps(10);
    EXPECT_FLOAT_EQ(walker->StaminaForSprintAmt(), 5);
    PressSprint(2);
    EXPECT_TRUE(walker->canRun);
}

TEST_F(WalkerSprintTest, PartialDrainRefillsAQuarterPerSecond) {
    PressSprint(2);
    Steps(47); // about one second of running with the press
    PressSprint(1);
    ASSERT_FALSE(walker->canRun);
    const float left = walker->StaminaForSprintAmt();
    EXPECT_NEAR(left, 3, 0.1f);
    Steps(200); // 4 s
    EXPECT_NEAR(walker->StaminaForSprintAmt(), left + 1, 0.02f);
    Steps(1000);
    EXPECT_FLOAT_EQ(walker->StaminaForSprintAmt(), 5) << "never above the capacity";
}

TEST_F(WalkerSprintTest, WithoutRegenWaitStaminaRefillsOnePerSecond) {
    walker->sprintRegenWait = false;
    PressSprint(2);
    StepsWhile(true, 5);
    const float left = walker->StaminaForSprintAmt();
    Steps(100);
    EXPECT_NEAR(walker->StaminaForSprintAmt(), left + 2, 0.05f);
}

TEST_F(WalkerSprintTest, FiringCancelsAndAHeldZoomKeepsTheCancel) {
    PressSprint(2);
    ASSERT_TRUE(walker->canRun);
    input->fireHold = true;
    Steps(1);
    EXPECT_FALSE(walker->sprintActive);
    EXPECT_FALSE(walker->cancelSprint) << "cleared again in the same step without the zoom";

    input->zoomHold = true;
    vitals->zoomed = true; // the player's zoom decision for the held zoom
    Steps(1);
    EXPECT_TRUE(walker->cancelSprint) << "zoomed while firing";
    input->fireHold = false;
    Steps(20);
    EXPECT_TRUE(walker->cancelSprint) << "persists while the zoom is held";
    input->zoomHold = false;
    vitals->zoomed = false;
    Steps(1);
    EXPECT_FALSE(walker->cancelSprint);
}

TEST_F(WalkerSprintTest, InterfaceDirectionsGateTheSprint) {
    struct Case {
        std::array<bool, 4> flags; // Left, Right, Forward, Back
        bool runs;
    };
    for (const Case& c :
         {Case{{false, false, false, false}, false}, Case{{false, false, true, false}, true},
          Case{{true, false, false, false}, true}, Case{{false, false, true, true}, false}}) {
        if (walker->sprintActive)
            PressSprint(2);
        SetFlags(c.flags);
        PressSprint(2);
        EXPECT_EQ(walker->canRun, c.runs) << c.flags[0] << c.flags[1] << c.flags[2] << c.flags[3];
    }
}

TEST_F(WalkerSprintTest, RunningClearsTheZoomAndCrouchingStopsTheRun) {
    vitals->zoomed = true;
    PressSprint(2);
    EXPECT_FALSE(vitals->zoomed);
    input->crouchHold = true;
    Steps(2);
    EXPECT_TRUE(walker->crouched);
    EXPECT_FALSE(walker->canRun);
}

TEST_F(WalkerSprintTest, TargetSpeedFollowsWalkSprintSwimAndSlowWalk) {
    // Within 0.1 of its target the speed is left alone; it settles there instead of
    // stepping back and forth across the target.
    Steps(50);
    EXPECT_NEAR(movement->speed, 4, 0.1f);
    const float settled = movement->speed;
    Steps(10);
    EXPECT_FLOAT_EQ(movement->speed, settled);
    PressSprint(2);
    Steps(50);
    EXPECT_NEAR(movement->speed, 9, 0.1f);
    PressSprint(2);
    Steps(50);
    EXPECT_NEAR(movement->speed, 4, 0.1f);

    // The touch interface has no slow walk: the slow walk speed is never taken.
    Steps(50);
    EXPECT_NEAR(movement->speed, 4, 0.1f);

    walker->swimSpeed = 3;
    walker->swimming = true;
    Steps(50);
    EXPECT_NEAR(movement->speed, 3, 0.1f);
}

TEST_F(WalkerSprintTest, SpeedPowerUpScalesTheSpeedsAndLiftsTheStaminaLimit) {
    PowerUp::Grant(PowerUp::Type::speed);
    Steps(50);
    EXPECT_FALSE(walker->limitedSprint);
    EXPECT_NEAR(movement->speed, 5, 0.1f);
    PressSprint(2);
    Steps(200);
    EXPECT_TRUE(walker->canRun) << "four seconds and still running";
    EXPECT_FLOAT_EQ(walker->StaminaForSprintAmt(), 5);
    EXPECT_NEAR(movement->speed, 11.25f, 0.1f);
}

TEST_F(WalkerSprintTest, StaminaReachesTheInterfaceEveryStep) {
    const ui_test::UIRig rig(context);
    engine::ui::Slider* bar = rig.ui->m_StaminaBar.get();
    walker->managerUI = rig.ui; // found when it starts; this walker has started already
    bar->SetValue(0);
    Steps(1);
    EXPECT_FLOAT_EQ(bar->value(), 1) << "full stamina, shown at the next step";
    PressSprint(2);
    Steps(25);
    EXPECT_LT(bar->value(), 1) << "a half-second sprint shows on the bar";
    EXPECT_NEAR(bar->value(), walker->StaminaForSprintAmt() / 5, 0.02f);
}

} // namespace game::walker_test
