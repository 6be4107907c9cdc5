/*
 * Runs a live weapon through clip and shell reloads in 0.02 s frames and checks how rounds move
 * from reserve to clip, and when. A test normally lets the level settle, builds the weapon, starts
 * the reload by key or with an empty clip, and then advances time around the expected moment. The
 * reloading flag lives on the rig's sights, not on the weapon, and the walker's state is shared as
 * well. Tests that loop over cases therefore destroy each weapon and run a frame before building
 * the next.
 */
#include "tests/core/weapon_upkeep_rig.h"

namespace game::weapon_upkeep_test {

class WeaponReloadTest : public WeaponRig {
protected:
    // One frame with the reload key down: the frame update starts a manual reload.
    void PressReload() {
        input->reloadPress = true;
        context.Step(kFrame);
        // The key is released here so that frames run later by the test don't see it down and
        // start another reload.
        input->reloadPress = false;
    }
};

TEST_F(WeaponReloadTest, ClipReloadFillsWhatTheReserveAllowsAfterReloadTime) {
    struct Case {
        int left, ammo, leftAfter, ammoAfter;
    };
    // The clip holds 30. From 5 rounds it wants 25: a reserve of 10 gives only 15/0, while a
    // reserve of 100 gives 30/75. The last row empties the reserve exactly.
    const Case cases[] = {{5, 10, 15, 0}, {5, 100, 30, 75}, {0, 30, 30, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "/" << c.ammo);
        Settle();
        Weapon* weapon = MakeWeapon([&](Weapon& w) { ClipWeapon(w, c.left, c.ammo); });
        if (c.left > 0) {
            PressReload(); // an empty clip reloads by itself
        } else {
            context.Step(kFrame);
        }
        ASSERT_TRUE(sights->reloading);
        const float started = weapon->reloadStartTime;
        // Time stops 0.1 s short of the load and then passes it by about as much, which pins the
        // moment without depending on a single frame.
        Run(weapon->reloadTime - 0.1);
        EXPECT_EQ(weapon->bulletsLeft, c.left) << "nothing loads before reloadTime";
        Run(0.2);
        EXPECT_FALSE(sights->reloading);
        EXPECT_EQ(weapon->bulletsLeft, c.leftAfter);
        EXPECT_EQ(weapon->ammo, c.ammoAfter);
        // The start time also shows that the reload began after the level's first two seconds.
        EXPECT_GT(started, 2.0f);
        // The old weapon must be gone before the next row, or two live weapons would work on the
        // same sights and input.
        engine::Destroy(weapon->gameObject());
        context.Step(kFrame);
    }
}

// Loading fewer rounds per step than the clip holds makes this a shell weapon. The count goes 5,
// 6, 7, 8 while the reserve goes 10, 9, 8, 7.
TEST_F(WeaponReloadTest, ShellReloadLoadsOneAtOnceThenOnePerStepAndBlocksFiringAfterTheLast) {
    Settle();
    Weapon* weapon = MakeWeapon([](Weapon& w) {
        w.bulletsPerClip = 8;
        w.bulletsToReload = 1;
        w.bulletsLeft = 5;
        w.ammo = 10;
    });
    PressReload();
    EXPECT_EQ(weapon->bulletsLeft, 6) << "the first shell goes in without a wait";
    EXPECT_EQ(weapon->ammo, 9);
    EXPECT_TRUE(sights->reloading);

    Run(weapon->reloadTime);
    EXPECT_EQ(weapon->bulletsLeft, 7);
    EXPECT_TRUE(sights->reloading);

    Run(weapon->reloadTime);
    EXPECT_EQ(weapon->bulletsLeft, 8);
    EXPECT_EQ(weapon->ammo, 7);
    EXPECT_FALSE(sights->reloading) << "the last shell ends the reload";
    const float lastShell = weapon->reloadLastStartTime;
    EXPECT_GT(lastShell, 0.0f);

    // The two runs reach 0.6 s and 1.4 s after the last shell, one on each side of the 1.2 s
    // block.
    Run(0.6);
    EXPECT_TRUE(weapon->lastReload) << "the closing animation blocks firing";
    Run(0.8);
    EXPECT_FALSE(weapon->lastReload) << "1.2 s after the last shell";

    // One more step is still due after the last shell. It must load nothing and only clear the
    // count of shells.
    Run(weapon->reloadTime);
    EXPECT_EQ(weapon->bulletsLeft, 8);
    EXPECT_EQ(weapon->ammo, 7);
    EXPECT_EQ(weapon->bulletsReloaded, 0) << "the trailing step finds the clip full";
    EXPECT_FALSE(sights->reloading);
}

TEST_F(WeaponReloadTest, ShellReloadStopsWhenTheReserveRunsOut) {
    Settle();
    Weapon* weapon = MakeWeapon([](Weapon& w) {
        w.bulletsPerClip = 8;
        // Two rounds per step from a reserve of 3: the first step makes 4 with 1 left, and the
        // second can add only that 1. The reload ends at 5 of 8 because the reserve is empty, not
        // because the clip is full.
        w.bulletsToReload = 2;
        w.bulletsLeft = 2;
        w.ammo = 3;
    });
    PressReload();
    EXPECT_EQ(weapon->bulletsLeft, 4);
    Run(weapon->reloadTime * 3);
    EXPECT_EQ(weapon->bulletsLeft, 5);
    EXPECT_EQ(weapon->ammo, 0);
    EXPECT_FALSE(sights->reloading);
}

// Mended: a shell weapon that loads 0 per step used to restart its reload step at once, forever.
TEST_F(WeaponReloadTest, ShellWeaponLoadingNothingPerStepEndsItsReload) {
    // Capturing starts before the weapon exists, so the message is caught whether it comes at
    // start or during the reload.
    engine::LogCapture log;
    Settle();
    Weapon* weapon = MakeWeapon([](Weapon& w) {
        w.bulletsPerClip = 8;
        w.bulletsToReload = 0;
        w.bulletsLeft = 0;
        w.ammo = 10;
    });
    // The empty clip starts the reload without a key press. It must end with both counters
    // unchanged.
    Run(1);
    EXPECT_FALSE(sights->reloading);
    EXPECT_EQ(weapon->bulletsLeft, 0);
    EXPECT_EQ(weapon->ammo, 10);
    EXPECT_EQ(weapon->bulletsReloaded, 0);
    EXPECT_TRUE(log.Contains("bulletsToReload is below 1"));
}

TEST_F(WeaponReloadTest, ReloadWaitsForTheLevelToSettleAndNeedsAReserve) {
    Weapon* weapon = MakeWeapon([](Weapon& w) { ClipWeapon(w, 0, 30); });
    context.StepFrames(10, kFrame);
    EXPECT_FALSE(sights->reloading) << "no reload in the first 2 s of the level";
    // The reserve is emptied before the two seconds are over, so their end alone can't start a
    // reload.
    weapon->ammo = 0;
    Settle();
    context.StepFrames(5, kFrame);
    EXPECT_FALSE(sights->reloading) << "nothing to load";
    weapon->ammo = 30;
    context.StepFrames(2, kFrame);
    EXPECT_TRUE(sights->reloading) << "a refilled reserve reloads an empty clip by itself";
}

// Sprinting into a clip reload: the second half of an automatic one completes it at once, the
// first half cancels it with the animation played backwards, and a manual reload is never
// completed early (mended: the readiness rule used to clear the manual latch mid-reload).
TEST_F(WeaponReloadTest, SprintingIntoAClipReload) {
    struct Case {
        const char* name;
        bool manual;
        // Seconds from the start of the reload to the sprint, chosen to fall on either side of
        // half the reload time.
        double sprintAfter;
        int leftAfter;
        bool backwards;
    };
    const Case cases[] = {
        {"automatic, second half", false, 1.2, 30, false},
        {"automatic, first half", false, 0.4, 0, true},
        {"manual, second half", true, 1.2, 5, true},
        {"manual, first half", true, 0.4, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The walker outlives each row, so the sprint of the previous row must be cleared or the
        // new reload would be interrupted at once.
        walker->sprintActive = false;
        walker->moving = false;
        engine::Animation* mesh = nullptr;
        Settle();
        Weapon* weapon = MakeWeapon([&](Weapon& w) {
            ClipWeapon(w, c.manual ? 5 : 0, 100);
            // The mesh is attached while the weapon is being configured, so it is already there
            // when the weapon wakes.
            mesh = AddWeaponMesh(w);
        });
        if (c.manual) {
            PressReload();
        } else {
            context.Step(kFrame);
        }
        ASSERT_TRUE(sights->reloading);
        Run(c.sprintAfter);
        walker->sprintActive = true;
        walker->moving = true;
        context.StepFrames(2, kFrame);
        EXPECT_FALSE(sights->reloading);
        EXPECT_EQ(weapon->bulletsLeft, c.leftAfter);
        const float reloadSpeed = mesh->GetState("Reload")->speed();
        if (c.backwards) {
            // A cancelled reload rewinds at one and a half times its normal speed. The minus sign
            // is what tells it from one that was completed early.
            EXPECT_FLOAT_EQ(reloadSpeed, -weapon->reloadAnimSpeed * 1.5f);
        } else {
            EXPECT_GT(reloadSpeed, 0.0f);
        }
        // A full reload time more would let a load that was still pending show up in the clip.
        Run(weapon->reloadTime);
        EXPECT_EQ(weapon->bulletsLeft, c.leftAfter) << "a cancelled reload loads nothing later";
        engine::Destroy(weapon->gameObject());
        // The mesh is an object of its own, not a child of the weapon, so destroying the weapon
        // doesn't remove it.
        engine::Destroy(mesh->gameObject());
        context.Step(kFrame);
    }
}

TEST_F(WeaponReloadTest, HidingTheWeaponCancelsAShellReloadAndForgetsItsShells) {
    Settle();
    Weapon* weapon = MakeWeapon([](Weapon& w) {
        w.bulletsPerClip = 8;
        w.bulletsToReload = 1;
        w.bulletsLeft = 2;
        w.ammo = 10;
    });
    PressReload();
    Run(weapon->reloadTime + 0.1);
    // One shell went in at once and one after reloadTime. Hiding the weapon resets this count, but
    // the two shells stay in the clip: 2 + 2 = 4.
    EXPECT_EQ(weapon->bulletsReloaded, 2);
    walker->hideWeapon = true;
    context.StepFrames(2, kFrame);
    EXPECT_FALSE(sights->reloading);
    EXPECT_EQ(weapon->bulletsReloaded, 0);
    Run(weapon->reloadTime * 2);
    EXPECT_EQ(weapon->bulletsLeft, 4) << "the pending step was stopped";
}

TEST_F(WeaponReloadTest, SwitchingAwayMidReloadLoadsNothingAndTheNextEnablePlaysReady) {
    Settle();
    Weapon* weapon = MakeWeapon([](Weapon& w) { ClipWeapon(w, 5, 100); });
    PressReload();
    ASSERT_TRUE(sights->reloading);
    weapon->gameObject()->SetActive(false);
    // Time passes the point where the clip would have been filled while the weapon is inactive, so
    // the load must have been dropped.
    Run(weapon->reloadTime + 0.2);
    EXPECT_EQ(weapon->bulletsLeft, 5);

    // The holder is marked as switching before the weapon is enabled, because enabling is the
    // moment at which the weapon reacts to it.
    holder->switching = true;
    weapon->gameObject()->SetActive(true);
    EXPECT_FALSE(sights->reloading);
    EXPECT_NEAR(weapon->startTime, engine::Time::time(), 0.05f)
        << "the first shot waits readyTime from here";
    // Enabling must not resume the interrupted reload either.
    Run(weapon->reloadTime + 0.2);
    EXPECT_EQ(weapon->bulletsLeft, 5);
}

} // namespace game::weapon_upkeep_test
