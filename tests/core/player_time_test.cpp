/*
 * Tests everything about the player that depends on time: bullet time, pausing, zooming, the
 * invincibility countdown and the level clock. Each test sets input flags by hand on a
 * switched-off input component, steps frames of 0.02 s and reads the player's state, the global
 * time scale or the interface. Two kinds of time are in play: steps are given in real seconds,
 * while the player's timers count game seconds, which shrink with the time scale. Waits are
 * therefore chosen a little past or short of each limit.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/fps_player.h"
#include "core/input_control.h"
#include "core/ironsights.h"
#include "core/weapon.h"
#include "engine/anim/animator.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "flow/time_manager.h"
#include "tests/core/player_fixture.h"

namespace game::player_test {
namespace {

using engine::Time;

class PlayerTimeTest : public ::testing::Test {
protected:
    void SetUp() override { engine::SetConsoleLogging(false); }
    void TearDown() override { engine::SetConsoleLogging(true); }

    // One frame with the press flag up.
    static void Press(PlayerRig& rig, bool InputControl::*flag) {
        // The input component is disabled and does not clear the flag itself. Left up, it would
        // count as another press in the next frame and toggle the state back.
        rig.input->*flag = true;
        rig.context.Step(0.02);
        rig.input->*flag = false;
    }

    engine::Context context;
};

TEST_F(PlayerTimeTest, BulletTimeLandsAtOnceAndClimbsBackAtThreePerScaledSecond) {
    PlayerRig rig(context);
    rig.Start();
    Press(rig, &InputControl::bulletTimePress);
    EXPECT_TRUE(rig.player->bulletTimeActive);
    // A single frame is enough to reach 0.15; there is no gradual descent.
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.15f);
    rig.Run(0.5f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.15f); // rewritten every frame, still there

    Press(rig, &InputControl::bulletTimePress);
    EXPECT_FALSE(rig.player->bulletTimeActive);
    float previous = Time::timeScale();
    // The climb has already begun in the frame of the second press.
    EXPECT_GT(previous, 0.15f);
    int frames = 0;
    // The frame limit makes a scale that never reaches 1 end in a failed check instead of an
    // endless loop.
    while (Time::timeScale() < 1 && frames < 10000) {
        previous = Time::timeScale();
        context.Step(0.02);
        ++frames;
        const float step = Time::timeScale() - previous;
        // The frame that arrives at 1 is left out, because the final snap may exceed the normal
        // rate. As an example of that rate, at scale 0.15 a 0.02 s frame is 0.003 s of game time,
        // so the scale may rise by 0.009.
        if (Time::timeScale() < 1) {
            EXPECT_LE(step, 3 * Time::deltaTime() + 1e-5f);
        }
    }
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_GE(previous, 0.9f); // the last stretch snaps within 0.05
    // Rules out a jump: at this rate the way back to 1 must take many frames.
    EXPECT_GT(frames, 10);
}

TEST_F(PlayerTimeTest, BulletTimeIsRefusedWhenNotAllowed) {
    PlayerRig rig(context);
    rig.player->allowBulletTime = false;
    rig.Start();
    Press(rig, &InputControl::bulletTimePress);
    // The direct call is a second way in besides the key, and the setting has to refuse both.
    rig.player->Enterbullettime();
    EXPECT_FALSE(rig.player->bulletTimeActive);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(PlayerTimeTest, PausingTwiceRestoresTheExactTimeScale) {
    PlayerRig rig(context);
    rig.Start();
    Press(rig, &InputControl::pausePress);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // Further frames while paused must not let the player's time handling raise the scale again.
    rig.Run(0.5f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Press(rig, &InputControl::pausePress);
    EXPECT_EQ(Time::timeScale(), 1.0f);

    // The second round starts from 0.15, so a resume that simply wrote 1 would fail.
    rig.player->Enterbullettime();
    // Lets the slow scale take effect before the pause stores it.
    context.Step(0.02);
    Press(rig, &InputControl::pausePress);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Press(rig, &InputControl::pausePress);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.15f);
}

TEST_F(PlayerTimeTest, SlowMoLastsHalfAGameSecond) {
    PlayerRig rig(context);
    rig.Start();
    rig.player->StartRoutine("SlowMo");
    // The flag is up without a step in between, so the routine runs to its first wait as soon as
    // it is started.
    EXPECT_TRUE(rig.player->bulletTimeActive);
    rig.Run(0.3f); // 0.045 s of game time at 0.15
    EXPECT_TRUE(rig.player->bulletTimeActive);
    // Four real seconds at 0.15 add 0.6 s of game time, 0.645 s in all, which is past the half
    // second.
    rig.Run(4);
    EXPECT_FALSE(rig.player->bulletTimeActive);
}

TEST_F(PlayerTimeTest, TheZoomDecisionInEachMode) {
    struct Case {
        IronsightsZoomType mode;
        float hold;
        bool whileHeld, afterRelease;
    };
    // In the mode that mixes both, 0.1 s counts as a tap and 1 s as a hold. The other two modes
    // give the same result for either length.
    const Case cases[] = {
        {IronsightsZoomType::both, 0.1f, true, true},  // a tap keeps the zoom
        {IronsightsZoomType::both, 1.0f, true, false}, // a hold zooms out on release
        {IronsightsZoomType::hold, 0.1f, true, false},
        {IronsightsZoomType::hold, 1.0f, true, false},
        {IronsightsZoomType::toggle, 0.1f, true, true},
        {IronsightsZoomType::toggle, 1.0f, true, true},
    };
    for (const Case& c : cases) {
        // A separate context per case keeps zoom state, time and objects of one mode out of the
        // next.
        engine::Context ctx;
        RigOptions options;
        options.sights = true;
        PlayerRig rig(ctx, options);
        // Set before Start so that the player sees the chosen mode from its first frame.
        rig.sights->zoomMode = c.mode;
        rig.Start();
        rig.Run(0.1f);
        rig.input->zoomHold = true;
        rig.Run(c.hold);
        EXPECT_EQ(rig.player->zoomed, c.whileHeld) << int(c.mode) << " " << c.hold;
        rig.input->zoomHold = false;
        rig.Run(0.1f);
        EXPECT_EQ(rig.player->zoomed, c.afterRelease) << int(c.mode) << " " << c.hold;
        if (c.mode == IronsightsZoomType::toggle) {
            rig.input->zoomHold = true; // a second press zooms out
            rig.Run(0.1f);
            rig.input->zoomHold = false;
            rig.Run(0.1f);
            EXPECT_FALSE(rig.player->zoomed);
        }
    }
}

TEST_F(PlayerTimeTest, NoZoomWithoutAZoomingWeaponOrWhileReloading) {
    RigOptions options;
    options.sights = true;
    PlayerRig rig(context, options);
    rig.Start();
    rig.sights->reloading = true;
    rig.input->zoomHold = true;
    rig.Run(0.1f);
    EXPECT_FALSE(rig.player->zoomed);
    // The button is released and the reload ended first, so the next attempt is a fresh press that
    // the weapon's canZoom alone has to refuse.
    rig.input->zoomHold = false;
    rig.sights->reloading = false;
    rig.Run(0.1f);
    rig.weapon->canZoom = false;
    rig.input->zoomHold = true;
    rig.Run(0.1f);
    EXPECT_FALSE(rig.player->zoomed);
}

TEST_F(PlayerTimeTest, ZoomingHidesTheCrosshairUntilAFifthOfASecondAfterZoomingOut) {
    RigOptions options;
    options.sights = true;
    PlayerRig rig(context, options);
    rig.sights->zoomMode = IronsightsZoomType::hold;
    rig.weapon->bulletsToReload = rig.weapon->bulletsPerClip; // a clip weapon: no reload wait
    rig.Start();
    // Shown by hand, so that the hidden state below can be put down to the zoom.
    rig.hud->hud->crosshairs()->gameObject()->SetActive(true);
    rig.input->zoomHold = true;
    rig.Run(0.1f);
    EXPECT_FALSE(rig.CrosshairShown());
    rig.input->zoomHold = false;
    // Only 0.1 s after the release the crosshair must still be hidden; the next run brings it to
    // 0.3 s, past the 0.2 s delay.
    rig.Run(0.1f);
    EXPECT_FALSE(rig.CrosshairShown());
    rig.Run(0.2f);
    EXPECT_TRUE(rig.CrosshairShown());
}

TEST_F(PlayerTimeTest, InvincibilityCountsDownInGameSeconds) {
    PlayerRig rig(context);
    rig.Start();
    engine::GameObject* panel = rig.ui->invulnerabilityPanel.get();
    // Closed by hand so that the check below proves the timer opens it.
    panel->SetActive(false);
    panel->AddComponent<engine::Animator>(); // without states: asking it to close is logged
    engine::LogCapture log;
    rig.player->setInvencibilityTimer(2);
    EXPECT_TRUE(rig.player->invencibilityActive);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(rig.ShieldText(), "2");
    rig.player->ApplyDamage(50);
    EXPECT_EQ(rig.player->hitPoints, 100);
    // The shield text drops by one per whole second: after 1.5 s of 2 it reads 1, and the
    // protection still holds.
    rig.Run(1.5f);
    EXPECT_TRUE(rig.player->invencibilityActive);
    EXPECT_EQ(rig.ShieldText(), "1");
    EXPECT_FALSE(log.Contains("CloseShieldTrigger"));
    // The total is now 2.1 s. The count has reached 0, and the same damage that was ignored before
    // takes 50 points.
    rig.Run(0.6f);
    EXPECT_FALSE(rig.player->invencibilityActive);
    EXPECT_EQ(rig.ShieldText(), "0");
    EXPECT_TRUE(log.Contains("CloseShieldTrigger")) << "the panel's closing animation is asked for";
    rig.player->ApplyDamage(50);
    EXPECT_EQ(rig.player->hitPoints, 50);
}

TEST_F(PlayerTimeTest, RestartingTheInvincibilityTimerStartsTheCountAgain) {
    PlayerRig rig(context);
    rig.Start();
    rig.player->setInvencibilityTimer(2);
    rig.Run(1.5f);
    rig.player->setInvencibilityTimer(2);
    // The first countdown would have ended 0.5 s into this run. Still being protected shows that
    // the second call replaced it and did not leave two running.
    rig.Run(1.5f);
    EXPECT_TRUE(rig.player->invencibilityActive); // 3 s after the first start
    rig.Run(0.6f);
    EXPECT_FALSE(rig.player->invencibilityActive);
    // A length of zero must not switch the protection on, not even for the moment of the call.
    rig.player->setInvencibilityTimer(0);
    EXPECT_FALSE(rig.player->invencibilityActive);
}

TEST(PlayerClock, ClockText) {
    struct Case {
        int minutes, seconds;
        const char* text;
    };
    // Minutes are written without padding and seconds with two digits: 1 and 5 give 1:05.
    const Case cases[] = {
        {0, 0, "0:00"}, {1, 5, "1:05"}, {7, 9, "7:09"}, {10, 30, "10:30"}, {15, 0, "15:00"}};
    for (const Case& c : cases)
        EXPECT_EQ(FPSPlayer::ClockText(c.minutes, c.seconds), c.text);
}

TEST_F(PlayerTimeTest, TheLevelClockCountsDownFromTheLevelsEntry) {
    struct Case {
        const char* scene;
        int minutes, seconds;
        int levelIndex; // -1: not written
        const char* afterOneSecond;
    };
    // The digit in the scene name, less one, picks the entry: Level3 gives index 2, so 7 and 30
    // from the rig's default lists. The two special Level1 scenes get 15:00, which is in neither
    // list, and index 1. Level9 still writes index 8 although the lists hold three entries, and
    // its time stays zero.
    const Case cases[] = {
        {"Level3", 7, 30, 2, "7:29"},
        {"Level1_Horde_Woods", 15, 0, 1, "14:59"},
        {"Level1SniperDefence", 15, 0, 1, "14:59"},
        {"Level9", 0, 0, 8, "0:00"}, // no such entry in the tables
        {"Menu", 0, 0, -1, "0:00"},  // no level digit at all
        {"Lvl", 0, 0, -1, "0:00"},   // shorter than the digit's position
    };
    for (const Case& c : cases) {
        engine::Context ctx;
        RigOptions options;
        options.sceneName = c.scene;
        PlayerRig rig(ctx, options);
        engine::LogCapture log;
        rig.Start();
        EXPECT_EQ(rig.player->CountingDownMinutes(), c.minutes) << c.scene;
        EXPECT_EQ(rig.player->CountingDownSeconds(), c.seconds) << c.scene;
        EXPECT_EQ(rig.clock->m_LevelIndex, c.levelIndex) << c.scene;
        if (c.minutes == 0) {
            EXPECT_GE(log.Count(engine::LogLevel::Warning), 1) << c.scene;
        }
        // The extra hundredth makes sure that the one-second tick has happened despite rounding. A
        // clock already at 0:00 stays there, while the elapsed seconds still go to 1.
        rig.Run(1.01f);
        EXPECT_EQ(rig.TimerText(), c.afterOneSecond) << c.scene;
        EXPECT_EQ(rig.player->GetSeconds(), 1) << c.scene;
    }
}

TEST_F(PlayerTimeTest, TheClockTurnsRedAtZeroAndElapsedSecondsWrapIntoMinutes) {
    RigOptions options;
    // The default scene Level1 uses index 0, so single-entry lists are enough and give a limit of
    // 0:02.
    options.minutesToBeat = {0};
    options.secondsToBeat = {2};
    PlayerRig rig(context, options);
    // Blue is a colour that neither state uses, so white after Start shows that the player wrote
    // it.
    rig.hud->info->m_TimerText->SetColor(engine::Color(0, 0, 1, 1));
    rig.Start();
    EXPECT_EQ(rig.TimerColor(), engine::Color(1, 1, 1, 1));
    // Reaching 0:00 does not yet change the colour; that takes the tick after it, which the next
    // run supplies.
    rig.Run(2.01f);
    EXPECT_EQ(rig.TimerText(), "0:00");
    EXPECT_EQ(rig.TimerColor(), engine::Color(1, 1, 1, 1));
    rig.Run(1.0f);
    EXPECT_EQ(rig.TimerColor(), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(rig.TimerText(), "0:00");
    EXPECT_EQ(rig.player->GetSeconds(), 3);
    int lastSeconds = rig.player->GetSeconds();
    // Keeps the seconds seen just before the minute changes. 4000 frames are 80 s, well over the
    // 57 s left, so the limit matters only if the minute never comes.
    for (int frame = 0; frame < 4000 && rig.player->GetMinutes() == 0; ++frame) {
        lastSeconds = rig.player->GetSeconds();
        context.Step(0.02);
    }
    EXPECT_EQ(rig.player->GetMinutes(), 1);
    EXPECT_EQ(lastSeconds, 59);
    EXPECT_EQ(rig.player->GetSeconds(), 0);
}

TEST_F(PlayerTimeTest, WithoutATimeManagerTheClockStaysAtZero) {
    RigOptions options;
    options.timeManager = false;
    PlayerRig rig(context, options);
    rig.Start();
    rig.Run(2);
    // The elapsed time stands still as well, so without a TimeManager the clock does not run at
    // all.
    EXPECT_EQ(rig.player->GetSeconds(), 0);
    EXPECT_EQ(rig.player->CountingDownMinutes(), 0);
    EXPECT_EQ(rig.TimerText(), "");
}

TEST_F(PlayerTimeTest, StopClockStopsTheClockAndTheCountdown) {
    PlayerRig rig(context);
    rig.Start();
    rig.player->setInvencibilityTimer(5);
    rig.player->Enterbullettime();
    // Called before any frame, with bullet time and a 5 s protection both active, to see what it
    // ends and what it leaves.
    rig.player->StopClock();
    EXPECT_FALSE(rig.player->bulletTimeActive);
    rig.Run(6);
    EXPECT_EQ(rig.player->GetSeconds(), 0);
    // StopClock halts the countdown without clearing the flag, so the player stays protected
    // beyond the 5 s.
    EXPECT_TRUE(rig.player->invencibilityActive); // its countdown was stopped too
}

} // namespace
} // namespace game::player_test
