// The weapon's numbers: upgrade arithmetic, pellet spread, camera kick, view climb and bullet time.

#include <cmath>

#include <gtest/gtest.h>

#include "tests/core/weapon_fire_fixture.h"

namespace game::weapon_fire_test {
namespace {

using Values = Weapon::Values;

// An upgrade adds to damage and range but shortens the firing interval, so the operators move
// fireRate against their own sign: plus gives 0.5 - 0.1 = 0.4 and minus gives 0.5 + 0.1 = 0.6.
TEST(WeaponValues, AddDamageAndRangeAndShortenTheIntervalKeepingTheLeftFov) {
    const Values base{20, 0.5f, 100, 40};
    const Values upgrade{5, 0.1f, 30, 70};

    const Values up = base + upgrade;
    EXPECT_EQ(up.damage, 25);
    EXPECT_FLOAT_EQ(up.fireRate, 0.4f);
    EXPECT_FLOAT_EQ(up.range, 130);
    EXPECT_FLOAT_EQ(up.fov, 40);

    const Values down = base - upgrade;
    EXPECT_EQ(down.damage, 15);
    EXPECT_FLOAT_EQ(down.fireRate, 0.6f);
    EXPECT_FLOAT_EQ(down.range, 70);
    EXPECT_FLOAT_EQ(down.fov, 40);

    // Subtracting the same upgrade must restore damage, interval and range, so that an upgrade can
    // be taken off again. The two intervals go through float arithmetic, hence the tolerant
    // comparisons.
    const Values back = up - upgrade;
    EXPECT_EQ(back.damage, base.damage);
    EXPECT_FLOAT_EQ(back.fireRate, base.fireRate);
    EXPECT_FLOAT_EQ(back.range, base.range);
    EXPECT_FLOAT_EQ((upgrade + base).fov, 70); // the left operand's, whatever the order
}

// Each row compares two results of one SprayDirection call: the spread stored in shotSpreadAmt,
// and the returned direction, which also carries the growth of a string of shots.
TEST(WeaponSpread, FollowsZoomFireModeStanceAndStringLength) {
    struct Case {
        const char* name;
        bool zoomed, melee, selectableSemi, crouched, recoilIncrease;
        int shotsFired;
        // Feeds aimDirRecoilIncrease. With 2, the exponent of the growth is 1.2 / 2 = 0.6.
        float divisor;
        float spreadAmt; // shotSpreadAmt after the pellet
        // Growth is 1 without recoil increase and 1.2 up to the 4th shot. After that the rows
        // expect (shots - 3) to the power 0.6: about 1.52 for the 5th shot and 2.63 for the 8th. A
        // divisor of 0 can't form an exponent, so the growth stays at 1.2.
        float growth;
    };
    const float s = 0.3f;
    const Case cases[] = {
        {"hip", false, false, false, false, false, 0, 2, s, 1},
        {"hip, selectable semi", false, false, true, false, false, 0, 2, s * 0.5f, 1},
        {"zoomed", true, false, false, false, false, 0, 2, s / 3, 1},
        {"zoomed, selectable semi", true, false, true, false, false, 0, 2, s / 5, 1},
        {"zoomed melee spreads as from the hip", true, true, false, false, false, 0, 2, s, 1},
        {"crouched", false, false, false, true, false, 0, 2, s * 0.75f, 1},
        {"4th shot of a string", false, false, false, false, true, 4, 2, s, 1.2f},
        {"5th shot of a string", false, false, false, false, true, 5, 2, s, std::pow(2.f, 0.6f)},
        {"8th shot of a string", false, false, false, false, true, 8, 2, s, std::pow(5.f, 0.6f)},
        {"divisor 0 holds the growth", false, false, false, false, true, 8, 0, s, 1.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh context and rig for each row keep the stance, counters and scripted random
        // values of one row out of the next.
        engine::Context context;
        engine::SetConsoleLogging(false);
        WeaponRig rig;
        Weapon& w = *rig.weapon;
        w.shotSpread = s;
        rig.player->zoomed = c.zoomed;
        // A swing delay above 0 is what makes a weapon count as melee.
        w.meleeSwingDelay = c.melee ? 0.5f : 0;
        w.fireModeSelectable = c.selectableSemi;
        // Both flags are set together because the tighter semi-automatic spread needs both. The
        // next test sets semiAuto alone.
        w.semiAuto = c.selectableSemi;
        rig.walker->crouched = c.crouched;
        w.useRecoilIncrease = c.recoilIncrease;
        w.bulletsJustFired = c.shotsFired;
        w.shotsBeforeRecoil = 4;
        w.aimDirRecoilIncrease = c.divisor;

        context.random().ScriptNext({0, 1}); // r1 = 0: full right; r2 = 1: full down
        const engine::Vector3 dir = w.SprayDirection();
        // The stored amount leaves the growth out: on the 5th shot it is still 0.3, while the
        // direction is offset by about 0.3 x 1.52 = 0.455.
        EXPECT_FLOAT_EQ(w.shotSpreadAmt, c.spreadAmt);
        // A random value r gives an offset of (1 - 2r) times the spread, so 0 lands on the
        // positive edge, 1 on the negative edge and 0.5 in the middle.
        EXPECT_NEAR(dir.x, c.growth * c.spreadAmt, 1e-5f);
        EXPECT_NEAR(dir.y, -c.growth * c.spreadAmt, 1e-5f);
        EXPECT_FLOAT_EQ(dir.z, 1); // not normalized
    }
}

// A weapon with no choice of modes gets no bonus for being semi-automatic: the spread stays 0.3,
// where a selectable one would have 0.15.
TEST(WeaponSpread, SemiAutoWithoutSelectableModesKeepsTheFullSpread) {
    engine::Context context;
    WeaponRig rig;
    rig.weapon->shotSpread = 0.3f;
    rig.weapon->semiAuto = true;
    rig.weapon->SprayDirection();
    EXPECT_FLOAT_EQ(rig.weapon->shotSpreadAmt, 0.3f);
}

TEST(WeaponSpread, TurnsWithTheWeapon) {
    engine::Context context;
    WeaponRig rig;
    rig.weapon->shotSpread = 0.2f;
    // A quarter turn to the right takes local forward to world +x and local right to world -z, so
    // (0.2, 0, 1) becomes (1, 0, -0.2).
    rig.weaponObj->transform()->SetRotation(engine::Quaternion::Euler(0, 90, 0));
    context.random().ScriptNext({0, 0.5f}); // local (0.2, 0, 1)
    const engine::Vector3 dir = rig.weapon->SprayDirection();
    EXPECT_NEAR(dir.x, 1, 1e-5f);
    EXPECT_NEAR(dir.y, 0, 1e-5f);
    EXPECT_NEAR(dir.z, -0.2f, 1e-5f);
}

// The factor is 1 when zoomed or prone, 1.75 otherwise, and 2.75 when crouched and moving. Zooming
// or lying down wins over crouched movement, but a melee weapon gets no benefit from either.
TEST(WeaponKick, AmountsFollowStanceAndAim) {
    struct Case {
        const char* name;
        bool zoomed, prone, crouched, moving, melee;
        float factor;
    };
    const Case cases[] = {
        {"standing", false, false, false, false, false, 1.75f},
        {"standing and moving", false, false, false, true, false, 1.75f},
        {"crouched and still", false, false, true, false, false, 1.75f},
        {"crouched and moving", false, false, true, true, false, 2.75f},
        {"zoomed", true, false, false, false, false, 1},
        {"prone", false, true, false, false, false, 1},
        {"zoomed, crouched and moving", true, false, true, true, false, 1},
        {"zoomed melee", true, false, false, false, true, 1.75f},
        {"prone melee, crouched and moving", false, true, true, true, true, 2.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Context context;
        WeaponRig rig;
        Weapon& w = *rig.weapon;
        w.kickUp = 4;
        w.kickSide = 2;
        rig.player->zoomed = c.zoomed;
        rig.walker->prone = c.prone;
        rig.walker->crouched = c.crouched;
        // Movement reaches the kick through the weapon's own horizontal input value, not through
        // the walker.
        w.horizontal = c.moving ? 1.0f : 0.0f;
        w.meleeSwingDelay = c.melee ? 0.3f : 0;

        context.random().ScriptNext({1, 0}); // side = 2 x kickSideAmt, up = 1.5 x kickUpAmt
        w.WeaponKick();
        EXPECT_FLOAT_EQ(w.kickUpAmt, 4 * c.factor);
        EXPECT_FLOAT_EQ(w.kickSideAmt, 2 * c.factor);

        // Standing gives 1.5 x 7 = 10.5 degrees up and 2 x 3.5 = 7 degrees sideways. Both go into
        // the rotation negated.
        const float up = 1.5f * w.kickUpAmt;
        const float side = 2 * w.kickSideAmt;
        const engine::Quaternion expected = engine::Quaternion::Euler(-up, -side, 0);
        EXPECT_NEAR(engine::Quaternion::Angle(w.kickRotation, expected), 0, 0.01f);
        // The camera moves a tenth of the way toward the kick.
        const engine::Quaternion camera = rig.camera->transform()->localRotation();
        // Comparing angles from the unrotated pose checks how far the camera turned, not around
        // which axis. When standing, the kick is about 12.6 degrees and the camera turns about
        // 1.26.
        EXPECT_NEAR(engine::Quaternion::Angle(engine::Quaternion::identity(), camera),
                    0.1f * engine::Quaternion::Angle(engine::Quaternion::identity(), expected),
                    0.01f);
    }
}

TEST(WeaponKick, ViewClimbRaisesBothLookControllers) {
    struct Case {
        const char* name;
        bool recoilIncrease, prone;
        int shotsFired;
        // The prone row fires as many shots as the one before it but expects a fixed 0.5 in place
        // of the growth of about 2.12, so lying down overrides the string length.
        float c; // growth factor of the climb (none without recoil increase)
    };
    const Case cases[] = {
        {"plain climb", false, false, 0, 0},
        {"string, early", true, false, 2, 1.2f},
        {"string, 6th shot", true, false, 6, std::pow(3.f, 1.2f / 1.75f)},
        {"string, prone", true, true, 6, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Context context;
        WeaponRig rig;
        Weapon& w = *rig.weapon;
        w.kickUp = 4;
        w.kickSide = 2;
        w.useViewClimb = true;
        w.useRecoilIncrease = c.recoilIncrease;
        w.bulletsJustFired = c.shotsFired;
        rig.walker->prone = c.prone;
        context.random().ScriptNext({1, 0});
        w.WeaponKick();

        // The amounts are read back after the kick so that they include the stance factor: 4 x
        // 1.75 = 7 standing, but 4 when prone.
        const float up = 1.5f * w.kickUpAmt;
        const float side = 2 * w.kickSideAmt;
        const float u = up * 0.125f;
        const float sideClimb = side * 0.25f * w.viewClimbSide + w.viewClimbRight;
        // Recoil increase scales the two axes differently: a sixth of the growth upward and half
        // of it sideways. Early in a string the upward climb is 1.2 / 6 = 0.2 of the plain one.
        const float expectY = c.recoilIncrease ? (c.c / 6) * u * w.viewClimbUp : u * w.viewClimbUp;
        const float expectX = c.recoilIncrease ? c.c * 0.5f * sideClimb : sideClimb;
        // Hip and aiming views have separate controllers, and both must receive the same climb.
        for (const SmoothMouseLook* look : {rig.look, rig.aimingLook}) {
            EXPECT_NEAR(look->recoilY, expectY, 1e-4f);
            EXPECT_NEAR(look->recoilX, expectX, 1e-4f);
        }
    }
}

TEST(WeaponKick, NoViewClimbWhenItIsOffOrItsFactorsAreZero) {
    engine::Context context;
    WeaponRig rig;
    Weapon& w = *rig.weapon;
    w.WeaponKick(); // useViewClimb is off by default
    EXPECT_EQ(rig.look->recoilY, 0);
    EXPECT_EQ(rig.look->recoilX, 0);

    // All three factors must be 0 here, because viewClimbRight is added on its own and would still
    // push the view sideways with viewClimbSide at 0.
    w.useViewClimb = true;
    w.viewClimbUp = 0;
    w.viewClimbSide = 0;
    w.viewClimbRight = 0;
    w.WeaponKick();
    EXPECT_EQ(rig.look->recoilY, 0);
    EXPECT_EQ(rig.look->recoilX, 0);
}

TEST(WeaponBulletTime, HoldsTheGameWhileActiveAndEasesBackAfter) {
    engine::Context context;
    WeaponRig rig;
    Weapon& w = *rig.weapon;
    // BulletTime belongs to the weapon's physics step; the weapon is off here, so a hook runs it.
    context.AddHook(engine::Phase::FixedStep, [&w] { w.BulletTime(); });

    w.bulletTimeActive = true;
    context.Step(0.05);
    // The scale is tiny but not 0, since 0 means paused and BulletTime leaves a paused game alone.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.00001f);

    // Released: each step brings the scale 3 x its step time closer to 1, and the last one snaps.
    w.bulletTimeActive = false;
    engine::Time::SetTimeScale(0.5f);
    // A direct call runs exactly one easing step, without the engine's clock moving in between.
    w.BulletTime();
    const float dt = engine::Time::deltaTime();
    EXPECT_NEAR(engine::Time::timeScale(), 0.5f + 3 * dt, 1e-6f);

    engine::Time::SetTimeScale(0.9f);
    context.StepFrames(30, 0.02);
    // Exact equality holds because the last step sets the scale to 1. Adding increments alone
    // could stop just beside it or pass it.
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);

    engine::Time::SetTimeScale(0.96f); // within 0.05 of 1: set to 1 at once
    w.BulletTime();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);

    engine::Time::SetTimeScale(0); // paused: left alone, even when active
    w.bulletTimeActive = true;
    w.BulletTime();
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

TEST(WeaponSniperZoomFix, LatchesOncePerZoomInSniperScenes) {
    engine::Context context;
    WeaponRig rig;
    Weapon& w = *rig.weapon;
    // The sights start switched off so that the call has something visible to restore.
    rig.sights->SetEnabled(false);
    w.ZoomAimSniperFix(); // not zoomed: the sights come back and the latch rearms
    EXPECT_TRUE(rig.sights->enabled());
    EXPECT_TRUE(w.disableOnce);

    rig.player->zoomed = true;
    w.ZoomAimSniperFix(); // not a sniper scene
    EXPECT_TRUE(w.disableOnce);

    // Only the scene's name changes between this call and the one before it, so the name alone
    // decides whether the latch is used up.
    context.activeScene().SetName("Level1SniperDefence");
    w.ZoomAimSniperFix();
    EXPECT_FALSE(w.disableOnce);
}

TEST(WeaponImpact, ShowsTheImpactForItsDuration) {
    engine::Context context;
    WeaponRig rig;
    rig.weapon->impactObj = context.CreateTemplateObject("Spark");
    rig.weapon->impactDuration = 0.5f;
    rig.weapon->ShowImpact({1, 2, 3});
    // The copy carries the template's name with "(Clone)" appended. It is held by a Ref, which
    // turns false once the object is destroyed, so it can still be tested afterwards.
    const engine::Ref<engine::GameObject> spark = engine::GameObject::Find("Spark(Clone)");
    ASSERT_TRUE(spark);
    EXPECT_EQ(spark->transform()->position(), engine::Vector3(1, 2, 3));
    // 0.45 s lies just inside the 0.5 s duration, and the next 0.1 s carries the clock past it.
    context.StepSeconds(0.45, kFrame);
    EXPECT_TRUE(spark);
    context.StepSeconds(0.1, kFrame);
    EXPECT_FALSE(spark);
}

} // namespace
} // namespace game::weapon_fire_test
