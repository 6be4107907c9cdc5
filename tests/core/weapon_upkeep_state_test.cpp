/*
 * Checks a weapon's start-up, its readiness to fire, its fire modes, and the flash, ammunition
 * display and refill request that follow its state. Fields set in MakeWeapon's callback are in
 * place before the weapon wakes, and the first frame after that runs its start. Tests then write
 * to the inactive walker, player, sights and input by hand, run some frames, and read what the
 * weapon made of them. These objects last for the whole test, so loops have to put shared flags
 * back between cases. Destroyed objects are given a frame to disappear.
 */
#include <string>
#include <vector>

#include "economy/rewarded_refills.h"
#include "economy/weapon_attachment_manager.h"
#include "economy/weapon_stats.h"
#include "engine/data/services.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "engine/services/test_doubles.h"
#include "tests/core/weapon_upkeep_rig.h"
#include "tests/flow/ui_rig.h"

namespace game::weapon_upkeep_test {

using WeaponStartTest = WeaponRig;
using WeaponReadinessTest = WeaponRig;
using WeaponFireModeTest = WeaponRig;
using WeaponDisplayTest = WeaponRig;

TEST_F(WeaponStartTest, ClampsAndPresetsByWeaponKind) {
    struct Case {
        const char* name;
        float meleeSwingDelay;
        bool unarmed;
        int leftBefore, leftAfter;
        bool canZoom;
    };
    // A gun's 40 rounds are cut to the clip size of 30, a melee weapon is filled from 0 to 30, and
    // an unarmed one keeps its 40 because start-up skips its clamping.
    const Case cases[] = {
        {"gun", 0, false, 40, 30, true},
        {"melee", 0.5f, false, 0, 30, false},
        {"unarmed", 0, true, 40, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Weapon* weapon = MakeWeapon([&](Weapon& w) {
            w.meleeSwingDelay = c.meleeSwingDelay;
            w.unarmed = c.unarmed;
            w.bulletsLeft = c.leftBefore;
            w.ammo = 1500;
            // Two layers go in, and only bit 13 may remain in liquidMask: start-up removes bit 18
            // from that mask.
            w.bulletMask = (1 << 18) | (1 << 13);
        });
        context.Step(kFrame);
        EXPECT_EQ(weapon->bulletsLeft, c.leftAfter);
        EXPECT_EQ(weapon->canZoom, c.canZoom);
        // The unarmed case is left out because these presets aren't expected to apply to it.
        if (!c.unarmed) {
            EXPECT_EQ(weapon->ammo, 999) << "clamped to maxAmmo";
            EXPECT_EQ(weapon->bulletsToReload, 30) << "clamped to bulletsPerClip";
            EXPECT_EQ(weapon->liquidMask, 1 << 13) << "water is not hit from below the surface";
            EXPECT_FLOAT_EQ(weapon->shootStartTime, -1);
        }
        // No test code assigns these references. The weapon has to find the player, sights and
        // holder by itself, although their objects are inactive.
        EXPECT_EQ(weapon->player.get(), player);
        EXPECT_EQ(weapon->IronsightsComponent.get(), sights);
        EXPECT_EQ(weapon->playerWeapons.get(), holder);
        EXPECT_TRUE(weapon->firefx && weapon->otherfx);
        engine::Destroy(weapon->gameObject());
        context.Step(kFrame);
    }
}

TEST_F(WeaponStartTest, MuzzleFlashFadeRateFollowsPelletsThenFireMode) {
    struct Case {
        int pellets;
        bool semiAuto;
        float reduction;
    };
    // More than one pellet decides the rate before the fire mode is looked at: the first row is
    // semi-automatic too, but expects 2 and not 3.5.
    for (const Case& c : {Case{2, true, 2}, Case{1, true, 3.5f}, Case{1, false, 6.5f}}) {
        Weapon* weapon = MakeWeapon([&](Weapon& w) {
            w.projectileCount = c.pellets;
            w.semiAuto = c.semiAuto;
        });
        context.Step(kFrame);
        EXPECT_FLOAT_EQ(weapon->muzzleFlashReduction, c.reduction) << c.pellets << c.semiAuto;
    }
}

TEST_F(WeaponStartTest, BankedAmmunitionIsTakenUpOnlyWithAnAttachmentRecord) {
    // The upgrade table gives the shotgun 5 damage and 10 range for its bought and fitted clip.
    auto* statsTable = context.CreateAsset<WeaponStats>();
    WeaponUpgrade upgrade;
    upgrade.id = WeaponUpgrade::ID::Upgrade1;
    upgrade.values = Weapon::Values{5, 0, 10, 0};
    statsTable->upgrade.push_back(upgrade);
    WeaponAttachment clip;
    // The id ties the attachment to its row in the upgrade table, which is how a fitted clip leads
    // to 5 more damage.
    clip._upgradeID = upgrade.id;
    clip._type = WeaponAttachType::Clip;
    clip.Set(true, true);
    // The switches are stored under the shotgun's id before any weapon starts, since start-up is
    // when they are read.
    clip.Save(WeaponID::Shotgun);
    struct Case {
        bool record;
        int ammoAfter, keyAfter, damageAfter;
    };
    // With a record the banked 20 rounds are added and the bank is emptied: 990 + 20 = 1010, above
    // the maximum of 999. Without one, both the reserve and the bank stay as they were, and the
    // upgrade doesn't count.
    for (const Case& c : {Case{true, 1010, 0, 5}, Case{false, 990, 20, 0}}) {
        SCOPED_TRACE(c.record);
        WeaponAttachmentManager* attachments = nullptr;
        if (c.record) {
            attachments =
                engine::GameObject::Create("Attachments")->AddComponent<WeaponAttachmentManager>();
            WeaponAttachment unbought = clip;
            // The copy in memory says not bought while the stored one says bought and on, so the
            // damage and the switch checked below can only come from storage.
            unbought.Set(false, false); // what the stored switches say counts, not this
            attachments->attachment.push_back(unbought);
        }
        // The bank is filled again for each row, because the first row empties it.
        engine::PlayerPrefs::SetInt("Shotgun", 20);
        Weapon* weapon = MakeWeapon([&](Weapon& w) {
            w.id = WeaponID::Shotgun;
            w.ammo = 990;
            w.maxAmmo = 999;
            w.stats = statsTable;
            w.attachmentManager = attachments;
        });
        context.Step(kFrame);
        EXPECT_EQ(weapon->ammo, c.ammoAfter) << "banked ammunition is not clamped to maxAmmo";
        // The fallback of -1 tells a key that was set to 0 from one that was deleted.
        EXPECT_EQ(engine::PlayerPrefs::GetInt("Shotgun", -1), c.keyAfter);
        EXPECT_EQ(weapon->damage(), c.damageAfter);
        if (c.record) {
            EXPECT_EQ(attachments->id, WeaponID::Shotgun) << "the record learns its weapon";
            EXPECT_TRUE(attachments->attachment[0].on) << "and loads its stored switches";
        }
    }
}

TEST_F(WeaponStartTest, SetIdMatchesTheObjectNameAndTheLastMatchWins) {
    struct Case {
        const char* name;
        WeaponID id;
    };
    // Letter case doesn't matter, as "mp5" and "KATANA" show. "Shotgun" matches more than one kind
    // and ends as HeavyShotgun, the later match, while a name that matches nothing gives Unarmed.
    for (const Case& c : {Case{"mp5", WeaponID::MP5}, Case{"Shotgun", WeaponID::HeavyShotgun},
                          Case{"KATANA", WeaponID::Katana}, Case{"Rake", WeaponID::Unarmed}}) {
        Weapon* weapon = MakeWeapon({}, c.name);
        // SetID is called directly, before the first frame, so the result comes from the object's
        // name and not from the rest of start-up.
        weapon->SetID();
        EXPECT_EQ(weapon->id, c.id) << c.name;
    }
}

// Mended: a sniper weapon deactivated with its bullet in flight kept the game in bullet time.
TEST_F(WeaponStartTest, DeactivatingEndsAFlightInProgress) {
    Weapon* weapon = MakeWeapon();
    context.Step(kFrame);
    engine::GameObject* bulletCamera = engine::GameObject::Create("BulletCamera");
    // Held by a Ref so that its destruction can be seen after the weapon has let go of it.
    engine::Ref<engine::GameObject> bullet(engine::GameObject::Create("Bullet"));
    weapon->bulletCamera = bulletCamera;
    weapon->bulletTimeActive = true;
    // No shot is fired here. The test puts together the state of a flight by hand: camera, bullet
    // time and bullet.
    WeaponUpkeepProbe::FlyingBullet(*weapon) = bullet;

    weapon->gameObject()->SetActive(false);
    EXPECT_FALSE(weapon->bulletTimeActive);
    EXPECT_FALSE(bulletCamera->activeSelf());
    // The weapon drops its reference at once, but the bullet object is checked only after a frame
    // has run, since destruction takes effect later than the call.
    EXPECT_FALSE(WeaponUpkeepProbe::FlyingBullet(*weapon));
    context.Step(kFrame);
    EXPECT_FALSE(bullet) << "the bullet is destroyed with the flight";
}

TEST_F(WeaponReadinessTest, SprintingLowersTheGunUnlessSomethingKeepsItUp) {
    struct Case {
        const char* name;
        // Changes the common starting state, a forward sprint in the air with no other flag set,
        // so each row shows the effect of its own change.
        std::function<void(FPSRigidBodyWalker&, FPSPlayer&, Ironsights&)> set;
        bool melee;
        bool up;
    };
    using W = FPSRigidBodyWalker;
    using P = FPSPlayer;
    using S = Ironsights;
    const Case cases[] = {
        {"sprinting forward", [](W&, P&, S&) {}, false, false},
        {"reloading", [](W&, P&, S& s) { s.reloading = true; }, false, true},
        {"crouched", [](W& w, P&, S&) { w.crouched = true; }, false, true},
        {"zoomed", [](W&, P& p, S&) { p.zoomed = true; }, false, true},
        {"zoomed with a melee weapon", [](W&, P& p, S&) { p.zoomed = true; }, true, false},
        {"sprint cancelled", [](W& w, P&, S&) { w.cancelSprint = true; }, false, true},
        {"jumping", [](W& w, P&, S&) { w.jumping = true; }, false, true},
        {"falling", [](W& w, P&, S&) { w.fallingDistance = 1; }, false, true},
        {"sprinting in place",
         [](W& w, P&, S&) {
             // Sprinting with sideways input only leaves the gun up: the sprint has to go forward
             // to lower it.
             w.inputY = 0;
             w.inputX = 1;
         },
         false, true},
        {"crawling sideways",
         [](W& w, P&, S&) {
             // The same sideways input does lower the gun when prone, because crawling in either
             // direction needs the hands.
             w.sprintActive = false;
             w.prone = true;
             w.inputY = 0;
             w.inputX = 1;
         },
         false, false},
        {"prone and still",
         [](W& w, P&, S&) {
             // With inputX still 0 from the reset there is no movement at all, and lying still
             // keeps the gun up.
             w.sprintActive = false;
             w.prone = true;
             w.inputY = 0;
         },
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Weapon* weapon = MakeWeapon([&](Weapon& w) {
            w.meleeSwingDelay = c.melee ? 0.5f : 0;
            w.bulletsLeft = 30;
        });
        context.Step(kFrame);
        // The walker is shared by all rows, so each flag a row may set is cleared here before the
        // next change is applied.
        walker->crouched = walker->prone = walker->cancelSprint = walker->jumping = false;
        walker->grounded = false; // jumping counts only in the air
        walker->fallingDistance = 0;
        walker->sprintActive = true;
        walker->inputX = 0;
        walker->inputY = 1;
        player->zoomed = false;
        sights->reloading = false;
        c.set(*walker, *player, *sights);
        context.StepFrames(3, kFrame);
        EXPECT_EQ(weapon->canShoot, c.up);
        // sprintState must agree with canShoot in each row. It is true while the gun is up, not
        // while the player sprints.
        EXPECT_EQ(weapon->sprintState, c.up);
        // Cleared before the next weapon is made, which would otherwise start in the middle of a
        // reload it never began.
        sights->reloading = false;
        engine::Destroy(weapon->gameObject());
        context.Step(kFrame);
    }
}

TEST_F(WeaponReadinessTest, RecoveryTimeMarksTheMomentTheGunComesBackUp) {
    Weapon* weapon = MakeWeapon([](Weapon& w) { w.bulletsLeft = 30; });
    context.Step(kFrame);
    walker->sprintActive = true;
    walker->inputY = 1;
    // The gun has to be down first, because the recovery time is written only on the change from
    // down to up.
    context.StepFrames(10, kFrame);
    ASSERT_FALSE(weapon->canShoot);

    walker->sprintActive = false;
    walker->inputY = 0;
    context.Step(kFrame);
    const float upAt = engine::Time::time();
    EXPECT_TRUE(weapon->canShoot);
    // The tolerance is just over one 0.02 s frame, as the stamp may be taken one step before the
    // time read here.
    EXPECT_NEAR(weapon->recoveryTime, upAt, 0.021f);
    const float stamped = weapon->recoveryTime;
    // More frames with the gun up must not move the stamp, or the wait counted from it would never
    // end.
    context.StepFrames(10, kFrame);
    EXPECT_FLOAT_EQ(weapon->recoveryTime, stamped) << "stamped on the change only";
}

TEST_F(WeaponReadinessTest, HiddenWeaponGoesDownForClimbingWithItsClimbPose) {
    struct Case {
        bool lowerGunForClimb;
        float meleeSwingDelay;
        bool up;
        float climbMove;
    };
    // Hiding alone doesn't lower the gun: the last row is hidden too, but stays up with no climb
    // offset. A melee weapon is moved further down than a gun, to -1.4 instead of -0.4.
    for (const Case& c :
         {Case{true, 0, false, -0.4f}, Case{true, 0.5f, false, -1.4f}, Case{false, 0, true, 0}}) {
        Weapon* weapon = MakeWeapon([&](Weapon& w) {
            w.meleeSwingDelay = c.meleeSwingDelay;
            w.bulletsLeft = 30;
        });
        context.Step(kFrame);
        // The offset is kept on the shared sights, so the value left by the previous weapon is
        // cleared first.
        sights->climbMove = 0;
        walker->hideWeapon = true;
        walker->lowerGunForClimb = c.lowerGunForClimb;
        context.StepFrames(2, kFrame);
        EXPECT_EQ(weapon->canShoot, c.up);
        EXPECT_FLOAT_EQ(sights->climbMove, c.climbMove);
        walker->hideWeapon = false;
        engine::Destroy(weapon->gameObject());
        context.Step(kFrame);
    }
}

// Mended: the manual-reload latch survives the reload; only an idle weapon forgets it.
TEST_F(WeaponReadinessTest, ManualReloadLatchIsClearedOnlyWhileNoReloadRuns) {
    Weapon* weapon = MakeWeapon([](Weapon& w) { w.bulletsLeft = 30; });
    context.Step(kFrame);
    // Latch and reload flag are set by hand, so no real reload can finish and change them during
    // the test.
    weapon->sprintReloadState = true;
    sights->reloading = true;
    context.StepFrames(3, kFrame);
    EXPECT_TRUE(weapon->sprintReloadState);
    sights->reloading = false;
    context.StepFrames(2, kFrame);
    EXPECT_FALSE(weapon->sprintReloadState);
}

// Mended: the string count used to reset only inside the barrel-smoke conditions.
TEST_F(WeaponReadinessTest, StringOfShotsEndsAfterThreeQuartersOfASecondOnEveryWeapon) {
    struct Case {
        const char* name;
        bool useBarrelSmoke;
        bool smokePos;
        bool holdingBreath;
    };
    // The first three rows each remove one condition for barrel smoke and the last one meets them
    // all. The count must reset at the same time in all four.
    const Case cases[] = {{"no smoke anchor", true, false, false},
                          {"smoke off", false, true, false},
                          {"under water", true, true, true},
                          {"smoking", true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* anchor = engine::GameObject::Create("SmokePos");
        Weapon* weapon = MakeWeapon([&](Weapon& w) {
            w.bulletsLeft = 30;
            w.useBarrelSmoke = c.useBarrelSmoke;
            w.barrelSmokeShots = 3;
            if (c.smokePos) {
                w.barrelSmokePos = anchor->transform();
            }
        });
        context.Step(kFrame);
        walker->holdingBreath = c.holdingBreath;
        weapon->shootStartTime = engine::Time::time();
        // Five shots are more than the three needed for smoke, so the last row really takes the
        // smoking path.
        weapon->bulletsJustFired = 5;
        // The checks fall at about 0.5 s and 0.9 s after the shot, on either side of the 0.75 s
        // limit.
        Run(0.5);
        EXPECT_EQ(weapon->bulletsJustFired, 5);
        Run(0.4);
        EXPECT_EQ(weapon->bulletsJustFired, 0);
        walker->holdingBreath = false;
        engine::Destroy(weapon->gameObject());
        engine::Destroy(anchor);
        context.Step(kFrame);
    }
}

TEST_F(WeaponReadinessTest, SprintPoseFollowsTheGunDownAndBackUp) {
    engine::Animation* sprint = nullptr;
    Weapon* weapon = MakeWeapon([&](Weapon& w) {
        w.bulletsLeft = 30;
        // The sprint pose plays on the weapon object itself, so its Animation is added before the
        // weapon wakes.
        sprint = w.gameObject()->AddComponent<engine::Animation>();
        engine::AnimationClip* clip = engine::AnimationClip::Create("RifleSprinting");
        clip->SetLength(1);
        sprint->AddClip(clip, "RifleSprinting");
    });
    context.Step(kFrame);
    // A negative speed plays the sprint clip backwards, which brings the gun up. The sign is
    // therefore the direction: 2 lowers it and -2 raises it again.
    EXPECT_FLOAT_EQ(sprint->GetState("RifleSprinting")->speed(), -1.5f) << "lowered at start";

    walker->sprintActive = true;
    walker->moving = true;
    walker->inputY = 1;
    context.StepFrames(2, kFrame);
    EXPECT_FALSE(weapon->canShoot);
    EXPECT_TRUE(weapon->sprintAnimState);
    EXPECT_FLOAT_EQ(sprint->GetState("RifleSprinting")->speed(), 2);
    // Kept so that the raise can be shown to write a later time. Each change of pose stamps the
    // holder, not just the lowering.
    const float loweredAt = holder->sprintSwitchTime;
    EXPECT_GT(loweredAt, 0.0f);

    walker->sprintActive = false;
    context.StepFrames(2, kFrame);
    EXPECT_TRUE(weapon->canShoot);
    EXPECT_FALSE(weapon->sprintAnimState);
    EXPECT_FLOAT_EQ(sprint->GetState("RifleSprinting")->speed(), -2);
    EXPECT_GT(holder->sprintSwitchTime, loweredAt);
}

TEST_F(WeaponDisplayTest, MuzzleFlashAndLightFadeAfterAShot) {
    engine::GameObject* flashObj = engine::GameObject::Create("MuzzleFlash");
    auto* flash = flashObj->AddComponent<engine::MeshRenderer>();
    engine::GameObject* lightObj = engine::GameObject::Create("MuzzleLight");
    auto* light = lightObj->AddComponent<engine::Light>();
    Weapon* weapon = MakeWeapon([&](Weapon& w) {
        w.bulletsLeft = 30;
        // Flash and light are handed over before the weapon wakes, because its start switches both
        // off.
        w.muzzleFlash = flashObj->transform();
        w.muzzleLightObj = lightObj;
    });
    context.Step(kFrame);
    EXPECT_FALSE(flash->enabled()) << "switched off at start";
    EXPECT_FALSE(light->enabled());

    // MuzzFlash is called without a real shot, so the test sets the shot time itself. The light's
    // hold and fade are measured from it.
    weapon->shootStartTime = engine::Time::time();
    weapon->MuzzFlash();
    EXPECT_TRUE(flash->enabled());
    EXPECT_TRUE(light->enabled());
    EXPECT_FLOAT_EQ(light->intensity(), 8);
    // The starting alpha varies from shot to shot between 0.4 and 0.5, so only the range is
    // checked here. The material must then carry exactly the value that was chosen.
    EXPECT_GE(weapon->muzzleFlashColor.a, 0.4f);
    EXPECT_LE(weapon->muzzleFlashColor.a, 0.5f);
    EXPECT_FLOAT_EQ(flash->material()->GetColor("_TintColor").a, weapon->muzzleFlashColor.a);

    // Three frames are 0.06 s, still within the light's delay. After 0.2 s more both effects must
    // be off.
    context.StepFrames(3, kFrame);
    EXPECT_FLOAT_EQ(light->intensity(), 8) << "held for muzzleLightDelay";
    Run(0.2);
    EXPECT_FALSE(light->enabled());
    EXPECT_FALSE(flash->enabled()) << "0.5 alpha at 6.5 per second is gone in 0.08 s";

    // Under water the flash still shows but takes the holder's water colour, and the light stays
    // off.
    walker->holdingBreath = true;
    holder->waterMuzzleFlashColor = engine::Color(0, 0.5f, 1, 1);
    weapon->MuzzFlash();
    EXPECT_FALSE(light->enabled()) << "no light under water";
    EXPECT_FLOAT_EQ(weapon->muzzleFlashColor.g, 0.5f);
    EXPECT_FLOAT_EQ(weapon->muzzleFlashColor.b, 1);
}

TEST_F(WeaponFireModeTest, FireModeKeyCyclesThroughTheSelectableModes) {
    struct Mode {
        bool semiAuto, burstFire;
        float flashReduction; // 6.5 leaving semi-automatic, 3.5 leaving any other mode
    };
    struct Case {
        bool burstAndAuto;
        std::vector<Mode> afterEachPress;
    };
    // With burst and automatic both available, the order is semi-automatic, burst, automatic and
    // back, and the fourth press proves that the cycle repeats. Without burst, the key only
    // switches between semi-automatic and automatic.
    const Case cases[] = {
        {true,
         {{false, true, 6.5f}, {false, false, 3.5f}, {true, false, 3.5f}, {false, true, 6.5f}}},
        {false, {{false, false, 6.5f}, {true, false, 3.5f}, {false, false, 6.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.burstAndAuto);
        Weapon* weapon = MakeWeapon([&](Weapon& w) {
            w.bulletsLeft = 30;
            w.fireModeSelectable = true;
            w.burstAndAuto = c.burstAndAuto;
            w.semiAuto = true;
        });
        context.StepFrames(3, kFrame);
        for (const Mode& mode : c.afterEachPress) {
            input->fireModePress = true;
            context.StepFrames(3, kFrame); // held: one change per press
            input->fireModePress = false;
            // The weapon has to see the key up for a while, or the next press would count as the
            // same one still held.
            context.StepFrames(3, kFrame);
            EXPECT_EQ(weapon->semiAuto, mode.semiAuto);
            EXPECT_EQ(weapon->burstFire, mode.burstFire);
            // The fade rate depends on the mode being left: burst reached from semi-automatic has
            // 6.5, and automatic reached from burst has 3.5.
            EXPECT_FLOAT_EQ(weapon->muzzleFlashReduction, mode.flashReduction);
        }
        engine::Destroy(weapon->gameObject());
        context.Step(kFrame);
    }
}

TEST_F(WeaponFireModeTest, NoModeChangeDuringAReloadOrOnAFixedModeWeapon) {
    // Each pass has one obstacle only: the selectable weapon is held back by the reload, the other
    // by its fixed mode.
    for (const bool selectable : {true, false}) {
        Weapon* weapon = MakeWeapon([&](Weapon& w) {
            w.bulletsLeft = 30;
            w.fireModeSelectable = selectable;
            w.semiAuto = true;
        });
        context.StepFrames(3, kFrame);
        sights->reloading = selectable; // the selectable one is mid-reload
        // The gamepad button is pressed here, where the cycling test uses the key.
        input->xboxDpadUpPress = true;
        context.StepFrames(3, kFrame);
        input->xboxDpadUpPress = false;
        // Cleared so that the second weapon meets no reload and only its fixed mode can stop the
        // change.
        sights->reloading = false;
        EXPECT_TRUE(weapon->semiAuto) << selectable;
        engine::Destroy(weapon->gameObject());
        context.Step(kFrame);
    }
}

TEST_F(WeaponDisplayTest, AmmunitionTextAndCounterEveryPhysicsStep) {
    const ui_test::UIRig ui(context);
    Weapon* weapon = MakeWeapon([](Weapon& w) { ClipWeapon(w, 12, 90); });
    context.StepFrames(2, kFrame);
    EXPECT_EQ(ui.info->m_AmmoText->text(), "弹药: 12/90");
    // The bar shows the share of the clip that is loaded, without the reserve: 12 / 30 = 0.4, then
    // 6 / 30 = 0.2.
    EXPECT_FLOAT_EQ(ui.ui->m_AmmoBar->value(), 12.0f / 30);
    // The field is changed without telling the display, so one step must be enough for the weapon
    // to pass it on.
    weapon->bulletsLeft = 6;
    context.Step(kFrame);
    EXPECT_EQ(ui.info->m_AmmoText->text(), "弹药: 6/90");
    EXPECT_FLOAT_EQ(ui.ui->m_AmmoBar->value(), 6.0f / 30);
}

TEST_F(WeaponDisplayTest, EmptyWeaponAsksForTheRefillUntilItComesThenReloads) {
    const ui_test::UIRig ui(context);
    engine::RecordingHost& host = engine::RecordingHost::Install();
    engine::GameObject* button = engine::GameObject::Create("EarnAmmo");
    ui.ui->m_EarnAmmoButton = button->AddComponent<EarnAmmoScript>();
    // Counts the calls recorded by the fake host, so no real advertisement is involved.
    const auto requests = [&] { return host.CountOf("ShowRewardedVideoAd"); };
    // Settling first lets the weapon reload as soon as the ammunition arrives, instead of waiting
    // for the level's first two seconds.
    Settle();
    Weapon* weapon = MakeWeapon([](Weapon& w) { ClipWeapon(w, 0, 0); });
    context.Step(kFrame);
    EXPECT_EQ(requests(), 1);
    EXPECT_TRUE(button->activeSelf()) << "the request path does not touch the button";
    // There is no second request about 2 s after the first, but there is one by about 6 s, so the
    // repeat interval lies between the two.
    Run(2);
    EXPECT_EQ(requests(), 1) << "not in every frame";
    Run(4);
    EXPECT_EQ(requests(), 2) << "still empty: asked again";

    // The test fills the reserve directly. The weapon has to notice it by itself, hide the button
    // and reload its empty clip without a key press.
    weapon->ammo = 30; // the reward callback
    context.StepFrames(2, kFrame);
    EXPECT_FALSE(button->activeSelf());
    EXPECT_TRUE(sights->reloading);
    Run(weapon->reloadTime + 0.1);
    EXPECT_EQ(weapon->bulletsLeft, 30);
    // Once there is ammunition the requests stop, even though the clip stayed empty until the
    // reload was done.
    EXPECT_EQ(requests(), 2);
}

} // namespace game::weapon_upkeep_test
