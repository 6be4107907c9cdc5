// The fire gate and the shot: which attempts leave, and what one shot spends, kicks and casts.

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "core/damage_receivers.h"
#include "engine/base/log.h"
#include "tests/core/weapon_fire_fixture.h"

namespace game::weapon_fire_test {

// The flying helicopter's hit receiver, recording what it takes.
class WeaponGateTestHeli : public engine::Behaviour, public HelicopterHitReceiver {
    TESSERA_TYPE(WeaponGateTestHeli, engine::Behaviour)
public:
    void TakeDamage(float damageTaken) override { taken.push_back(damageTaken); }
    std::vector<float> taken;
};

TESSERA_REFLECT(WeaponGateTestHeli) {}

namespace {

// A second into the level, so that "the past" is easy to write.
void Settle(engine::Context& context) {
    // Sixty frames of 1/60 s bring the clock to about 1. The rig's stamps of -10 then lie about 11
    // s back.
    context.StepFrames(60, kFrame);
}

// Each case changes a ready weapon in one respect and fires once. A refused attempt must leave
// ammunition, stamps and counters exactly as they were.
TEST(WeaponFireGate, RefusesEveryBlockedAttemptForFree) {
    struct Case {
        const char* name;
        std::function<void(WeaponRig&, float now)> setUp;
        bool fires;
    };
    // The interval cases rest on the 0.1 s in the rig's SetValues: a shot 0.05 s ago still blocks,
    // and one 0.15 s ago does not.
    const Case cases[] = {
        {"a ready clip weapon fires", [](WeaponRig&, float) {}, true},
        {"empty clip", [](WeaponRig& r, float) { r.weapon->bulletsLeft = 0; }, false},
        {"semi-automatic, trigger not released",
         [](WeaponRig& r, float) {
             r.weapon->semiAuto = true;
             r.weapon->semiState = true;
         },
         false},
        {"closing animation of a shell reload",
         [](WeaponRig& r, float) { r.weapon->lastReload = true; }, false},
        {"inside the fire interval",
         [](WeaponRig& r, float now) { r.weapon->shootStartTime = now - 0.05f; }, false},
        {"the fire interval has passed",
         [](WeaponRig& r, float now) { r.weapon->shootStartTime = now - 0.15f; }, true},
        {"holding breath with the gun lowered for swimming",
         [](WeaponRig& r, float) { r.walker->holdingBreath = true; }, false},
        {"holding breath with a weapon that cannot fire underwater",
         [](WeaponRig& r, float) {
             r.walker->holdingBreath = true;
             // The gun must be up here. A lowered gun refuses on its own, as the case before
             // shows, and would hide the effect of fireableUnderwater.
             r.walker->lowerGunForSwim = false;
             r.weapon->fireableUnderwater = false;
         },
         false},
        {"holding breath, gun up, fireable underwater",
         [](WeaponRig& r, float) {
             r.walker->holdingBreath = true;
             r.walker->lowerGunForSwim = false;
         },
         true},
        {"clip weapon reloading", [](WeaponRig& r, float) { r.sights->reloading = true; }, false},
        {"shell weapon reloading, one step loaded",
         [](WeaponRig& r, float now) {
             // A bulletsToReload of 1 against a clip of 30 makes this a shell weapon. The stamp is
             // old enough to pass, so the single loaded step is the only reason left to refuse.
             r.weapon->bulletsToReload = 1;
             r.weapon->bulletsLeft = 1;
             r.weapon->reloadEndTime = now - 2;
             r.sights->reloading = true;
         },
         false},
        {"shell weapon reloading, two steps loaded, step time not over",
         [](WeaponRig& r, float now) {
             r.weapon->bulletsToReload = 1;
             r.weapon->bulletsLeft = 2;
             r.weapon->reloadEndTime = now - 1;
             r.sights->reloading = true;
         },
         false},
        {"shell weapon reloading, two steps loaded, step time over",
         [](WeaponRig& r, float now) {
             r.weapon->bulletsToReload = 1;
             r.weapon->bulletsLeft = 2;
             // Differs from the case above only in the stamp: 1 s after the last step is too
             // early, 2 s is enough.
             r.weapon->reloadEndTime = now - 2;
             r.sights->reloading = true;
         },
         true},
        {"lowered", [](WeaponRig& r, float) { r.weapon->canShoot = false; }, false},
        {"weapon switch running", [](WeaponRig& r, float) { r.holder->switching = true; }, false},
        {"just raised after sprinting",
         [](WeaponRig& r, float now) { r.weapon->recoveryTime = now - 0.3f; }, false},
        {"pistol just raised after sprinting recovers in 0.2 s",
         [](WeaponRig& r, float now) {
             r.weapon->PistolSprintAnim = true;
             // The same 0.3 s that blocks an ordinary weapon, whose recovery takes 0.4 s, is
             // enough for a pistol with its 0.2 s.
             r.weapon->recoveryTime = now - 0.3f;
         },
         true},
        {"readying after a switch",
         [](WeaponRig& r, float now) { r.weapon->startTime = now - 0.5f; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Context context;
        engine::SetConsoleLogging(false);
        WeaponRig rig;
        Settle(context);
        // Read after settling and just before the setup, so the stamps written by a case are
        // relative to the very moment Fire runs.
        const float now = engine::Time::time();
        c.setUp(rig, now);
        Weapon& w = *rig.weapon;
        const int bulletsBefore = w.bulletsLeft;
        const float shotStampBefore = w.shootStartTime;

        w.Fire();

        if (c.fires) {
            EXPECT_EQ(w.bulletsLeft, bulletsBefore - 1);
            EXPECT_TRUE(w.shooting);
            // The stamp is set back by a twentieth of a frame, about 0.0008 s at 60 frames a
            // second. The tolerance is much finer than that, so a stamp of plain now would fail.
            EXPECT_NEAR(w.shootStartTime, now - engine::Time::deltaTime() / 20, 1e-5f);
            EXPECT_EQ(w.bulletsJustFired, 1);
            EXPECT_FALSE(rig.sights->reloading); // a shot ends a reload it interrupts
        } else {
            EXPECT_EQ(w.bulletsLeft, bulletsBefore);
            EXPECT_FALSE(w.shooting);
            EXPECT_EQ(w.shootStartTime, shotStampBefore);
            EXPECT_EQ(w.bulletsJustFired, 0);
        }
    }
}

// The cantFireState flag arms the click. The first refusal uses it up and raises waterFireState,
// and further refusals during the same press find it already down.
TEST(WeaponFireGate, UnderwaterRefusalClicksOncePerPress) {
    engine::Context context;
    WeaponRig rig;
    Settle(context);
    rig.walker->holdingBreath = true;
    Weapon& w = *rig.weapon;
    w.cantFireState = true;

    w.Fire();
    EXPECT_FALSE(w.cantFireState);
    EXPECT_TRUE(w.waterFireState);

    // Lowered by hand so that a second click would show up as the flag rising again.
    w.waterFireState = false;
    w.Fire(); // the same press: no second click
    EXPECT_FALSE(w.waterFireState);
    EXPECT_EQ(w.bulletsLeft, 30);
}

TEST(WeaponFireGate, ShellWeaponShotClearsTheLoadedCount) {
    engine::Context context;
    WeaponRig rig;
    Settle(context);
    Weapon& w = *rig.weapon;
    w.bulletsToReload = 1;
    // Stands for three shells loaded one by one. Firing has to start that count afresh, or the
    // next reload would begin at 3.
    w.bulletsReloaded = 3;
    w.Fire();
    EXPECT_EQ(w.bulletsReloaded, 0);
    EXPECT_FLOAT_EQ(w.recoveryTimeAmt, 0.4f);
}

TEST(WeaponShot, AShotgunCastsEveryPelletAndSpendsOneShell) {
    engine::Context context;
    WeaponRig rig;
    engine::GameObject* enemy = Target("Soldier", 13, 5, "Flesh");
    WeaponGateTestHeli* heli = enemy->AddComponent<WeaponGateTestHeli>();
    Settle(context);
    Weapon& w = *rig.weapon;
    w.projectileCount = 8;
    w.shotSpread = 0.01f; // every pellet still lands on the box

    w.Fire();
    EXPECT_EQ(w.bulletsLeft, 29);
    // Each pellet is cast and dispatched separately, so the receiver is called eight times while
    // the clip loses one shell.
    EXPECT_EQ(heli->taken.size(), 8u);
    EXPECT_EQ(w.hitCount, 8);
    // The kick shows as a camera rotation that is no longer identity.
    EXPECT_NE(rig.camera->transform()->localRotation(), engine::Quaternion::identity());
}

TEST(WeaponShot, NoPelletsStillAnimatesKicksAndSpends) {
    engine::Context context;
    WeaponRig rig;
    engine::GameObject* enemy = Target("Soldier", 13, 5, "Flesh");
    WeaponGateTestHeli* heli = enemy->AddComponent<WeaponGateTestHeli>();
    Settle(context);
    Weapon& w = *rig.weapon;
    w.projectileCount = 0;
    // A leftover count shows that the reset happens for each shot and does not depend on a pellet
    // being cast.
    w.hitCount = 3; // from an older shot

    w.Fire();
    EXPECT_EQ(w.bulletsLeft, 29);
    EXPECT_TRUE(heli->taken.empty());
    EXPECT_EQ(w.hitCount, 0);
    EXPECT_NE(rig.camera->transform()->localRotation(), engine::Quaternion::identity());
}

TEST(WeaponShot, MeleeSwingHitsAfterItsDelayWithoutAmmunitionOrKick) {
    engine::Context context;
    WeaponRig rig;
    engine::GameObject* enemy = Target("Soldier", 13, 1.5f, "Flesh");
    WeaponGateTestHeli* heli = enemy->AddComponent<WeaponGateTestHeli>();
    Settle(context);
    Weapon& w = *rig.weapon;
    // A swing delay above zero turns the weapon into a melee one: Fire only starts the swing, and
    // the hit is cast later by a routine.
    w.meleeSwingDelay = 0.5f;
    w.SetValues({50, 0.8f, 2, 55});

    w.Fire();
    EXPECT_TRUE(heli->taken.empty());
    EXPECT_TRUE(w.swingSide); // the next swing comes from the other side
    // The two waits bracket the 0.5 s delay: nothing has landed at 0.45 s, and exactly one hit has
    // by 0.55 s. The routine runs with the frames although the weapon component is disabled.
    context.StepSeconds(0.45, kFrame);
    EXPECT_TRUE(heli->taken.empty());
    context.StepSeconds(0.1, kFrame);
    EXPECT_EQ(heli->taken.size(), 1u);
    EXPECT_EQ(w.bulletsLeft, 30);
    EXPECT_EQ(w.bulletsJustFired, 0);
    EXPECT_EQ(rig.camera->transform()->localRotation(), engine::Quaternion::identity());
}

TEST(WeaponShot, OneSidedMeleeKeepsItsSide) {
    engine::Context context;
    WeaponRig rig;
    Settle(context);
    rig.weapon->meleeSwingDelay = 0.2f;
    rig.weapon->oneSided = true;
    rig.weapon->Fire();
    // The ordinary swing in the test above flips this flag, while a one-sided weapon leaves it at
    // false.
    EXPECT_FALSE(rig.weapon->swingSide);
}

TEST(WeaponShot, MissingCameraSpendsTheShotAndCastsNothing) {
    engine::Context context;
    engine::LogCapture log;
    engine::SetConsoleLogging(false);
    WeaponRig rig;
    engine::GameObject* enemy = Target("Soldier", 13, 5);
    WeaponGateTestHeli* heli = enemy->AddComponent<WeaponGateTestHeli>();
    Settle(context);
    // Only the weapon's reference is emptied, and the camera object stays in the scene. The shot
    // is already spent by the time the camera is missed, so the bullet is gone, nothing is hit and
    // a message is logged.
    rig.weapon->mainCamTransform.Reset();
    rig.weapon->Fire();
    EXPECT_EQ(rig.weapon->bulletsLeft, 29);
    EXPECT_TRUE(heli->taken.empty());
    EXPECT_TRUE(log.Contains("no main camera"));
}

} // namespace
} // namespace game::weapon_fire_test
