/*
 * Checks what a hit, a heal or a death does to the player's health, HUD, popup, camera and walker.
 * Most tests build a PlayerRig on a context, start it, then call the player directly and read the
 * results through the rig; the rules for colour, rounding and kick are static functions tested
 * without one. Fields that must be seen at start-up are set before rig.Start(), while HUD markers
 * and scripted random draws are set after it so that start-up does not disturb them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/fps_player.h"
#include "core/fps_rigid_body_walker.h"
#include "core/lean_collider_damage.h"
#include "core/level_load_fade.h"
#include "core/locator.h"
#include "economy/power_up.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "tests/core/player_fixture.h"

namespace game::player_test {
namespace {

class PlayerDamageTest : public ::testing::Test {
protected:
    // Console output is switched off for each test and back on afterwards; LogCapture still
    // receives the messages while it is off.
    void SetUp() override { engine::SetConsoleLogging(false); }
    void TearDown() override { engine::SetConsoleLogging(true); }

    engine::Context context;
};

TEST_F(PlayerDamageTest, ArmourTakesAThirdOffTheHit) {
    struct Case {
        int armor;
        float left;
        const char* text;
    };
    // Armour lets 67% through: 30 becomes 20.1, leaving 79.9, which the text shows as 80.
    const Case cases[] = {{0, 70, "血量: 70"}, {1, 79.9f, "血量: 80"}};
    for (const Case& c : cases) {
        // A context of its own for each case keeps a granted power-up from reaching the next one.
        engine::Context ctx;
        PlayerRig rig(ctx);
        rig.Start();
        if (c.armor)
            PowerUp::Grant(PowerUp::Type::armor);
        rig.player->ApplyDamage(30);
        EXPECT_NEAR(rig.player->hitPoints, c.left, 1e-4f) << "armor " << c.armor;
        EXPECT_EQ(rig.HealthText(), c.text);
        // The bar follows the rounded health, not the exact one: 79.9 gives 0.8, and 0.799 would
        // fail this comparison.
        EXPECT_FLOAT_EQ(rig.HealthBar(), c.left > 75 ? 0.8f : 0.7f);
        EXPECT_FALSE(rig.SaveMeShown());
    }
}

TEST_F(PlayerDamageTest, LethalHitOpensThePopupOnceAndLaterHitsAreIgnoredUntilHealed) {
    PlayerRig rig(context);
    rig.Start();
    // Has to exist before the hit, since it can only report messages logged during its lifetime.
    engine::LogCapture log;
    rig.player->ApplyDamage(100);
    EXPECT_EQ(rig.player->hitPoints, 0);
    EXPECT_TRUE(rig.SaveMeShown());
    EXPECT_EQ(rig.ui->adsCount, 0);
    EXPECT_TRUE(log.Contains("COUNT!!!!!!!!!!!!!!!!!: 3"));
    EXPECT_TRUE(log.Contains("玩家挂了"));

    // Hiding the popup by hand makes a second opening visible to the check below.
    rig.ui->saveMe->gameObject()->SetActive(false); // the player is still deciding elsewhere
    // The lethal hit left this at 0, so a nonzero value reveals any further reset.
    rig.ui->adsCount = 2;
    for (int i = 0; i < 3; ++i)
        rig.player->ApplyDamage(10);
    EXPECT_EQ(rig.player->hitPoints, 0);
    EXPECT_FALSE(rig.SaveMeShown()) << "opened once only";
    EXPECT_EQ(rig.ui->adsCount, 2); // the counter is not reset by hits while down

    // Healing above zero ends the ignoring of hits: 0 + 100 - 30 = 70.
    rig.player->HealPlayer(100);
    rig.player->ApplyDamage(30);
    EXPECT_EQ(rig.player->hitPoints, 70);
}

TEST_F(PlayerDamageTest, AnArmouredHitThatLeavesHealthOpensNoPopup) {
    PlayerRig rig(context);
    rig.Start();
    PowerUp::Grant(PowerUp::Type::armor);
    // The raw 30 would be lethal at 25 health, but the reduced 20.1 is not, so the popup must be
    // decided after armour is applied.
    rig.player->hitPoints = 25;
    rig.player->ApplyDamage(30); // 20.1 taken
    EXPECT_NEAR(rig.player->hitPoints, 4.9f, 1e-4f);
    EXPECT_FALSE(rig.SaveMeShown());
    // 4.9 - 20.1 is below zero, so this time the popup opens.
    rig.player->ApplyDamage(30);
    EXPECT_TRUE(rig.SaveMeShown());
}

TEST_F(PlayerDamageTest, WhileInvincibleDamageChangesNothing) {
    PlayerRig rig(context);
    rig.Start();
    // A marker written after Start, which sets the text itself. Any HUD refresh by the ignored hit
    // would replace it.
    rig.hud->info->m_HealthText->SetText("untouched");
    rig.player->invencibilityActive = true;
    rig.player->ApplyDamage(500);
    EXPECT_EQ(rig.player->hitPoints, 100);
    EXPECT_FALSE(rig.SaveMeShown());
    EXPECT_EQ(rig.HealthText(), "untouched");
}

TEST_F(PlayerDamageTest, HealingIsCappedAtTheMaximumAndNegativeAmountsHurt) {
    struct Case {
        float start, amount, expected;
    };
    // The upper limit is 200, so 100 + 150 stops there. There is no lower limit: 10 - 30 gives
    // -20.
    const Case cases[] = {{100, 150, 200}, {200, 10, 200}, {50, -20, 30}, {10, -30, -20}};
    PlayerRig rig(context);
    rig.Start();
    for (const Case& c : cases) {
        rig.player->hitPoints = c.start;
        rig.player->HealPlayer(c.amount);
        EXPECT_EQ(rig.player->hitPoints, c.expected) << c.start << " + " << c.amount;
    }
}

TEST(PlayerHealthText, ColoursAndRounding) {
    const engine::Color red{1, 0, 0, 1};
    const engine::Color yellow{1, 0.92156863f, 0.015686275f, 1};
    const engine::Color white{1, 1, 1, 1};
    struct Case {
        float hp;
        engine::Color color;
    };
    // The limits belong to the lower band: 25 is still red and 40 still yellow, while half a point
    // more moves to the next colour.
    const Case cases[] = {{-3, red},    {10, red},      {25, red},   {25.5f, yellow},
                          {40, yellow}, {40.5f, white}, {100, white}};
    for (const Case& c : cases)
        EXPECT_EQ(FPSPlayer::HealthTextColor(c.hp), c.color) << c.hp;

    // A tie goes to the even neighbour, so 2.5 goes down and 3.5 goes up; other values go to the
    // nearest integer.
    EXPECT_EQ(FPSPlayer::RoundHalfEven(2.5f), 2);
    EXPECT_EQ(FPSPlayer::RoundHalfEven(3.5f), 4);
    EXPECT_EQ(FPSPlayer::RoundHalfEven(79.9f), 80);
    EXPECT_EQ(FPSPlayer::RoundHalfEven(-0.4f), 0);
}

TEST_F(PlayerDamageTest, TheHealthTextFollowsEveryChange) {
    PlayerRig rig(context);
    rig.Start();
    EXPECT_EQ(rig.HealthText(), "血量: 100"); // shown at start
    // 100 - 65 = 35 falls in the yellow band, and the next hit of 15 leaves 20, which is red and a
    // fifth of the bar.
    rig.player->ApplyDamage(65);
    EXPECT_EQ(rig.HealthText(), "血量: 35");
    EXPECT_EQ(rig.HealthColor(), engine::Color(1, 0.92156863f, 0.015686275f, 1));
    rig.player->ApplyDamage(15);
    EXPECT_EQ(rig.HealthColor(), engine::Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(rig.HealthBar(), 0.2f);
}

TEST(PlayerKick, DrawnAnglesArePushedOutOfTheDeadZone) {
    // Nonzero angles smaller than 50 are moved out to 50 with their sign kept. Zero stays zero,
    // and angles from 50 upwards pass unchanged.
    const int cases[][2] = {{30, 50}, {-10, -50}, {0, 0},   {49, 50},  {-49, -50},
                            {50, 50}, {-50, -50}, {99, 99}, {-99, -99}};
    for (const auto& c : cases)
        EXPECT_EQ(FPSPlayer::KickAngle(c[0]), c[1]) << c[0];
    EXPECT_FLOAT_EQ(FPSPlayer::KickFraction(1, 0.016f, false), 0.15f);
    EXPECT_FLOAT_EQ(FPSPlayer::KickFraction(0, 0.016f, false), 0);
    EXPECT_FLOAT_EQ(FPSPlayer::KickFraction(1, 10, true), 1.0f / 300);
}

TEST_F(PlayerDamageTest, AHitTipsTheCameraTowardTheDrawnKick) {
    PlayerRig rig(context);
    rig.Start();
    // Integer draws over (100, -100): u = 0.25 gives 50 (pitch), u = 0.5 gives 0 (yaw).
    context.random().ScriptNext({0.25f, 0.5f});
    rig.player->ApplyDamage(10);
    // The drawn 50 is applied as a pitch of -50, and one hit turns the camera 0.15 of the way
    // there, about 7.5 degrees.
    const engine::Quaternion expected = engine::Quaternion::Slerp(
        engine::Quaternion::identity(), engine::Quaternion::Euler(-50, 0, 0), 0.15f);
    const engine::Quaternion actual = rig.camera->transform()->localRotation();
    // Measures the angle between the rotations because a quaternion and its negation describe the
    // same one.
    EXPECT_NEAR(engine::Quaternion::Angle(actual, expected), 0, 0.01f);
}

TEST_F(PlayerDamageTest, RegenerationWaitsSevenSecondsAndStopsAtTheRegenerationCap) {
    PlayerRig rig(context);
    rig.player->regenerateHealth = true;
    rig.Start();
    rig.player->ApplyDamage(50);
    rig.Run(6.9f);
    EXPECT_EQ(rig.player->hitPoints, 50);
    // This passes the seven seconds by about 0.2 s. At 25 health a second that heals roughly 5,
    // hence the range from 50 to 60.
    rig.Run(0.3f);
    EXPECT_GT(rig.player->hitPoints, 50);
    EXPECT_LT(rig.player->hitPoints, 60);
    // Five seconds would be enough for 125 health, so a result near 100 shows the cap and not a
    // lack of time.
    rig.Run(5);
    // One frame's healing (25 * 0.02) may pass 100; the 200 cap is never approached.
    EXPECT_GE(rig.player->hitPoints, 100);
    EXPECT_LE(rig.player->hitPoints, 100.5f);
}

TEST_F(PlayerDamageTest, DeathClearsPowerUpsAndBulletTimeStopsTheWalkerAndFadesOut) {
    RigOptions options;
    options.walker = true;
    PlayerRig rig(context, options);
    rig.Start();
    rig.player->bulletTimeActive = true;
    // Both inputs start nonzero, with opposite signs, so the zeros below must come from the death.
    rig.walker->inputX = 1;
    rig.walker->inputY = -1;
    engine::LogCapture log;
    rig.player->gameObject()->SendMessage("Die");
    EXPECT_TRUE(PowerUp::GetNoPowerUp()) << "none owned: the death ends the power-ups";
    EXPECT_FALSE(rig.player->bulletTimeActive);
    EXPECT_EQ(rig.walker->inputX, 0);
    EXPECT_EQ(rig.walker->inputY, 0);
    EXPECT_TRUE(rig.walker->cancelSprint);
    EXPECT_TRUE(log.Contains("CORRECTFADE"));
}

TEST_F(PlayerDamageTest, TheLeanColliderForwardsTruncatedDamage) {
    PlayerRig rig(context);
    auto* lean = engine::GameObject::Create("Lean")->AddComponent<LeanColliderDamage>();
    rig.Start();
    // 12.9 is cut to 12, leaving 88; rounding would have left 87. The 0.7 below becomes 0 and does
    // no damage.
    lean->ApplyDamage(12.9f);
    EXPECT_EQ(rig.player->hitPoints, 88);
    lean->gameObject()->SendMessage("ApplyDamage", 0.7f);
    EXPECT_EQ(rig.player->hitPoints, 88);
    // Converting a float beyond int's range is undefined in C++, so the value has to be limited
    // before the cast.
    lean->ApplyDamage(1e12f); // out of int range: no overflow, a lethal hit
    EXPECT_LE(rig.player->hitPoints, 0);
}

TEST_F(PlayerDamageTest, TheLeanColliderWithoutAPlayerLogsAndDropsTheHit) {
    engine::GameObject::Create("Locator")->AddComponent<Locator>();
    auto* lean = engine::GameObject::Create("Lean")->AddComponent<LeanColliderDamage>();
    engine::LogCapture log;
    // Lets the collider start without a player. The capture is already open, so a warning counts
    // whether it comes from start-up or from the hit.
    context.Step(0.02);
    lean->ApplyDamage(10);
    EXPECT_GE(log.Count(engine::LogLevel::Warning), 1);
}

} // namespace
} // namespace game::player_test
