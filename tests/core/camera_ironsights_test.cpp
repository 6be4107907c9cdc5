/*
 * Checks when the sights allow aiming and what they then do to the cameras, mouse looks, gun
 * position and bob settings. Each test builds an engine::Context and then a Rig that is ready to
 * aim, changes the fields that matter and steps the context. Ironsights is the component under
 * test: it reads the stubs and writes its decision to the walker's zoomSpeed and its effects to
 * the other objects. Some effects follow at once, others are smoothed or move in fixed steps, so
 * the number of frames and the tolerance of a check belong together.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/fps_player.h"
#include "core/fps_rigid_body_walker.h"
#include "core/input_control.h"
#include "core/ironsights.h"
#include "core/player_weapons.h"
#include "core/smooth_mouse_look.h"
#include "core/view_bob.h"
#include "core/weapon.h"
#include "engine/anim/animation.h"
#include "engine/core/core.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"

namespace game::camera_ironsights_test {

using engine::GameObject;
using engine::Time;
namespace Mathf = engine::Mathf;

// Frame length in seconds; 100 frames make two seconds, which the smoothed values get to settle.
constexpr double kFrame = 0.02;

// The sights with a ready gun in the hands of a healthy, standing, zoomed player. Everything
// but the sights sits on an inactive object, so only the fields the test writes drive them.
struct Rig {
    // Builds a state that passes the whole aim gate, so a test has to spoil just one condition to
    // see a refusal. All references of the sights are set here by hand, before the first step.
    Rig() {
        GameObject* stubs = GameObject::Create("Stubs");
        stubs->SetActive(false);
        walker = stubs->AddComponent<FPSRigidBodyWalker>();
        player = stubs->AddComponent<FPSPlayer>();
        input = stubs->AddComponent<InputControl>();
        holder = stubs->AddComponent<PlayerWeapons>();
        weapon = stubs->AddComponent<Weapon>();
        verticalBob = stubs->AddComponent<VerticalBob>();
        horizontalBob = stubs->AddComponent<HorizontalBob>();
        look = stubs->AddComponent<SmoothMouseLook>();
        aimingLook = stubs->AddComponent<SmoothMouseLook>();

        GameObject* cameraObj = GameObject::Create("Main Camera");
        cameraObj->SetTag("MainCamera");
        camera = cameraObj->AddComponent<engine::Camera>();
        // This is the resting field of view: tests expect it back after aiming and expect 85, ten
        // degrees more, in a sprint.
        camera->SetFieldOfView(75);
        GameObject* weaponCameraObj = GameObject::Create("Weapon Camera");
        weaponCamera = weaponCameraObj->AddComponent<engine::Camera>();
        gunObj = GameObject::Create("Gun");
        gunAnimation = gunObj->AddComponent<engine::Animation>();
        engine::AnimationClip* sprint = engine::AnimationClip::Create("RifleSprinting");
        // With a clip length of one second, normalized time and seconds are the same number. The
        // name must match the one SetSprintAnimTime looks up.
        sprint->SetLength(1);
        gunAnimation->AddClip(sprint, "RifleSprinting");

        sights = GameObject::Create("FPS Player")->AddComponent<Ironsights>();
        sights->weapon = weapon;
        sights->CameraObj = cameraObj;
        sights->WeapCameraObj = weaponCameraObj;
        sights->gunObj = gunObj;
        sights->gun = gunObj->transform();
        sights->FPSWalkerComponent = walker;
        sights->FPSPlayerComponent = player;
        sights->InputComponent = input;
        sights->PlayerWeaponsComponent = holder;
        sights->VerticalBobComponent = verticalBob;
        sights->HorizontalBobComponent = horizontalBob;
        sights->SmoothMouseLookComponent = look;
        sights->AimingSmoothMouseLookComponent = aimingLook;

        walker->grounded = true;
        walker->midPos = walker->standingCamHeight;
        walker->proneRisen = true;
        player->hitPoints = 100;
        player->zoomed = true;
        holder->currentWeaponID = WeaponID::M4;
        // Times of -10 put the last switch, shell reload and shot well before the clock's start.
        // With a ready time of 0.6 and a closing time of 1.2, both waits are already over in the
        // first frame, and no kick is running.
        holder->switchTime = -10;
        weapon->readyTime = 0.6f;
        weapon->reloadLastStartTime = -10;
        weapon->reloadLastTime = 1.2f;
        weapon->shootStartTime = -10;
        weapon->_values.fov = 40;
        // Different sensitivities tell the two looks apart: aiming halves them to 2 and 3.
        look->sensitivity = 4;
        aimingLook->sensitivity = 6;
    }
    // Returns the gate's decision and also asserts that both looks agree with it, so a call can
    // record failures of its own. It is meaningful only after a step, because the sights write
    // these values while the context runs.
    bool Aiming() const {
        const bool aiming = walker->zoomSpeed;
        // Both looks follow the aim state in the same frame.
        EXPECT_FLOAT_EQ(look->sensitivityAmt, aiming ? 2.0f : 4.0f);
        EXPECT_FLOAT_EQ(aimingLook->sensitivityAmt, aiming ? 3.0f : 6.0f);
        return aiming;
    }
    // Places the sprint animation at a fraction of its length, since the gate looks at how far the
    // gun has moved into the sprint pose.
    void SetSprintAnimTime(float normalized) {
        gunAnimation->GetState("RifleSprinting")->SetNormalizedTime(normalized);
    }

    // Pointers to what the constructor created, not owned by the rig.
    FPSRigidBodyWalker* walker;
    FPSPlayer* player;
    InputControl* input;
    PlayerWeapons* holder;
    Weapon* weapon;
    VerticalBob* verticalBob;
    HorizontalBob* horizontalBob;
    SmoothMouseLook* look;
    SmoothMouseLook* aimingLook;
    engine::Camera* camera;
    engine::Camera* weaponCamera;
    GameObject* gunObj;
    engine::Animation* gunAnimation;
    Ironsights* sights;
};

// Each row changes one thing in a rig that would otherwise aim, so a refusal can be put down to
// that change.
TEST(Ironsights, AimGateRefusals) {
    struct Case {
        std::string name;
        // The current time is passed in so that a row can place an event a given span in the past.
        std::function<void(Rig&, float now)> set;
        bool aims;
    };
    // The timed rows come in pairs around a limit: a switch 0.3 s ago is inside the 0.6 s ready
    // time and refuses, 0.7 s ago aims; a shell reload closed 0.5 s ago is inside 1.2 s and
    // refuses, 1.3 s ago aims. The two sprint rows likewise place the limit between 30% and 40%.
    const std::vector<Case> cases{
        {"ready", [](Rig&, float) {}, true},
        {"not zoomed", [](Rig& r, float) { r.player->zoomed = false; }, false},
        {"reloading", [](Rig& r, float) { r.sights->reloading = true; }, false},
        {"within the ready time of a switch",
         [](Rig& r, float now) { r.holder->switchTime = now - 0.3f; }, false},
        {"after the ready time of a switch",
         [](Rig& r, float now) { r.holder->switchTime = now - 0.7f; }, true},
        {"melee", [](Rig& r, float) { r.weapon->meleeSwingDelay = 0.3f; }, false},
        {"weapon id 0", [](Rig& r, float) { r.holder->currentWeaponID = WeaponID::Unarmed; },
         false},
        {"dead", [](Rig& r, float) { r.player->hitPoints = 0; }, false},
        {"1 hit point", [](Rig& r, float) { r.player->hitPoints = 1; }, false},
        // The gate is "above 1": whole hit points refuse below 2, a fraction above 1 aims.
        {"1.5 hit points", [](Rig& r, float) { r.player->hitPoints = 1.5f; }, true},
        {"2 hit points", [](Rig& r, float) { r.player->hitPoints = 2; }, true},
        {"sprint animation at 30%", [](Rig& r, float) { r.SetSprintAnimTime(0.3f); }, true},
        {"sprint animation at 40%", [](Rig& r, float) { r.SetSprintAnimTime(0.4f); }, false},
        {"closing a shell reload",
         [](Rig& r, float now) { r.weapon->reloadLastStartTime = now - 0.5f; }, false},
        {"after closing a shell reload",
         [](Rig& r, float now) { r.weapon->reloadLastStartTime = now - 1.3f; }, true},
    };
    for (const Case& c : cases) {
        engine::Context context;
        Rig rig;
        // A first step runs with the untouched rig, so the row's change meets sights that are
        // already working. The gate is not smoothed, and one more step is enough to show the new
        // decision.
        context.Step(kFrame);
        c.set(rig, Time::time());
        context.Step(kFrame);
        EXPECT_EQ(rig.Aiming(), c.aims) << c.name;
    }
}

// The main camera goes to the weapon's own fov of 40 and the weapon camera to 20. The same rig is
// then unzoomed, which shows that both find their way back, to 75 and 55.
TEST(Ironsights, AimingNarrowsBothFieldsOfView) {
    engine::Context context;
    Rig rig;
    context.StepFrames(100, kFrame);
    ASSERT_TRUE(rig.Aiming());
    EXPECT_NEAR(rig.camera->fieldOfView(), 40, 0.05f);
    EXPECT_NEAR(rig.weaponCamera->fieldOfView(), 20, 0.05f);

    rig.player->zoomed = false;
    context.StepFrames(100, kFrame);
    ASSERT_FALSE(rig.Aiming());
    EXPECT_NEAR(rig.camera->fieldOfView(), 75, 0.05f);
    EXPECT_NEAR(rig.weaponCamera->fieldOfView(), 55, 0.05f);
}

// The wider view needs an active sprint with forward input. Setting cancelSprint brings 75 back
// although sprintActive is still true.
TEST(Ironsights, SprintPoseWidensTheView) {
    engine::Context context;
    Rig rig;
    rig.player->zoomed = false;
    rig.walker->moving = true;
    rig.walker->sprintActive = true;
    rig.walker->inputY = 1;
    context.StepFrames(100, kFrame);
    EXPECT_NEAR(rig.camera->fieldOfView(), 85, 0.05f);

    rig.walker->cancelSprint = true; // firing or zooming stops the run
    context.StepFrames(100, kFrame);
    EXPECT_NEAR(rig.camera->fieldOfView(), 75, 0.05f);
}

// Measures the idle sway's peak and multiplies it by the expected divisor, which should give about
// 1. For a divisor of 800 the peak is close to 1 / 800 = 0.00125.
TEST(Ironsights, IdleSwayDivisorsByState) {
    struct Case {
        std::string name;
        bool zoomed;
        bool melee;
        bool swimming;
        std::string scene;
        float divisor;
    };
    // The melee row uses the sniper scene on purpose: a melee weapon never passes the aim gate, so
    // zooming keeps the unzoomed 800. Swimming halves the divisor and so doubles the sway.
    const std::vector<Case> cases{
        {"aiming in a sniper scene", true, false, false, "Level1SniperDefence", 100000},
        {"aiming elsewhere", true, false, false, "Level1Linear", 4800},
        {"zoomed with a melee weapon", true, true, false, "Level1SniperDefence", 800},
        {"unzoomed swimming", false, false, true, "Level1Linear", 400},
        {"unzoomed", false, false, false, "Level1Linear", 800},
    };
    for (const Case& c : cases) {
        engine::Context context;
        // The scene gets its name before the rig exists, so the sights find the right one whenever
        // they read it.
        context.activeScene().SetName(c.scene);
        Rig rig;
        rig.player->zoomed = c.zoomed;
        rig.weapon->meleeSwingDelay = c.melee ? 0.3f : 0.0f;
        rig.walker->swimming = c.swimming;
        // Standing still with every other sideways offset at 0, the gun's x is the idle sway
        // sin(1.25 t) / divisor, smoothed; six seconds cover its peak.
        float peak = 0;
        // The sine first peaks at about 1.26 s and reaches its opposite peak at about 3.77 s, both
        // inside the 300 frames.
        for (int i = 0; i < 300; ++i) {
            context.Step(kFrame);
            peak = Mathf::Max(peak, Mathf::Abs(rig.gunObj->transform()->localPosition().x));
        }
        // The lower bound leaves room for the smoothing, which flattens the peak a little; the
        // upper one allows hardly more than rounding.
        EXPECT_GT(peak * c.divisor, 0.9f) << c.name;
        EXPECT_LT(peak * c.divisor, 1.01f) << c.name;
    }
}

// A shot is simulated by setting shootStartTime to the current time. The gun must move towards
// negative z and return to where it rested.
TEST(Ironsights, KicksTheGunBackAfterAShot) {
    engine::Context context;
    Rig rig;
    rig.player->zoomed = false;
    rig.weapon->kickBackAmtUnzoom = -0.025f;
    // These frames let the gun settle first, because its resting z is the reference for both
    // checks.
    context.StepFrames(10, kFrame);
    const float restZ = rig.gunObj->transform()->localPosition().z;
    rig.weapon->shootStartTime = Time::time();
    context.StepFrames(5, kFrame);
    // After 0.1 s the threshold asks for only 0.002 of movement, well under the kick amount of
    // 0.025, because the gun's motion is smoothed.
    EXPECT_LT(rig.gunObj->transform()->localPosition().z, restZ - 0.002f);
    context.StepFrames(100, kFrame);
    EXPECT_NEAR(rig.gunObj->transform()->localPosition().z, restZ, 1e-4f);
}

// The bob levels settle within one step of the stance's targets; the speeds follow the
// stance, and the level pair swaps between the two bobs outside aiming and sprinting.
TEST(Ironsights, BobTableByStance) {
    struct Case {
        std::string name;
        std::function<void(Rig&)> set;
        float verticalSpeed, horizontalSpeed;
        float verticalAmount, horizontalAmount; // levels, before the 100 * dt scale
        float pitch, roll, yaw;
    };
    // The rig starts zoomed, so each stance that is not a zoom row has to clear that first.
    const auto unzoomed = [](Rig& r) { r.player->zoomed = false; };
    // In each row the horizontal speed is half the vertical one. Swimming halves both speeds, 12
    // and 6 becoming 6 and 3, and when walking it also doubles the roll level, which it leaves
    // alone when zoomed.
    const std::vector<Case> cases{
        {"walk", unzoomed, 12, 6, 0.11f, 0.075f, 0.0175f, 0.01f, 0.01f},
        {"walk swimming",
         [&](Rig& r) {
             unzoomed(r);
             r.walker->swimming = true;
         },
         6, 3, 0.11f, 0.075f, 0.0175f, 0.02f, 0.01f},
        {"crouch",
         [&](Rig& r) {
             unzoomed(r);
             r.walker->crouched = true;
         },
         8, 4, 0.11f, 0.075f, 0.025f, 0.055f, 0.055f},
        {"prone",
         [&](Rig& r) {
             unzoomed(r);
             r.walker->prone = true;
         },
         8, 4, 0.25f, 0.075f, 0.04f, 0.03f, 0.1f},
        {"sprint",
         [&](Rig& r) {
             unzoomed(r);
             r.walker->sprintActive = true;
             r.walker->inputY = 1;
         },
         19, 9.5f, 0.16f, 0.135f, 0.12f, 0.075f, 0.075f},
        {"zoom", [](Rig&) {}, 8, 4, 0.0075f, 0.016f, 0.001f, 0.008f, 0.008f},
        {"zoom swimming", [](Rig& r) { r.walker->swimming = true; }, 4, 2, 0.0075f, 0.016f, 0.001f,
         0.008f, 0.008f},
    };
    constexpr double kSmallFrame = 0.001; // one level step is small against the targets
    // The stored values carry a factor of 100 * dt, here 0.1: the walk level 0.11 is stored as
    // 0.011, and dividing by k gives the table's number back.
    const float k = 100 * static_cast<float>(kSmallFrame);
    for (const Case& c : cases) {
        engine::Context context;
        Rig rig;
        c.set(rig);
        // One second of simulated time. At 0.5 per second even the largest amount, 0.25, is
        // reached in half of it.
        context.StepFrames(1000, kSmallFrame);
        const VerticalBob& v = *rig.verticalBob;
        const HorizontalBob& h = *rig.horizontalBob;
        EXPECT_FLOAT_EQ(v.bobbingSpeed, c.verticalSpeed) << c.name;
        EXPECT_FLOAT_EQ(h.bobbingSpeed, c.horizontalSpeed) << c.name;
        // Levels move by a fixed step and may stop up to one step from the target, hence these
        // tolerances plus a little for rounding. The short frame keeps them useful: at 0.02 s an
        // angle step would be 0.015, many times the zoom pitch of 0.001.
        const float amountStep = 0.5f * static_cast<float>(kSmallFrame) + 1e-6f;
        const float angleStep = 0.75f * static_cast<float>(kSmallFrame) + 1e-6f;
        EXPECT_NEAR(v.bobbingAmount / k, c.verticalAmount, amountStep) << c.name;
        EXPECT_NEAR(h.bobbingAmount / k, c.horizontalAmount, amountStep) << c.name;
        EXPECT_NEAR(v.pitchingAmount / k, c.pitch, angleStep) << c.name;
        EXPECT_NEAR(v.rollingAmount / k, c.roll, angleStep) << c.name;
        EXPECT_NEAR(v.yawingAmount / k, c.yaw, angleStep) << c.name;
    }
}

// The levels are first built up on the ground for a second, so there is something to run down.
TEST(Ironsights, BobLevelsDecayInTheAir) {
    engine::Context context;
    Rig rig;
    rig.player->zoomed = false;
    context.StepFrames(50, kFrame);
    rig.walker->grounded = false;
    context.StepFrames(50, kFrame); // one second: every level has run out
    // At most 0 and not exactly 0, because the last step down may pass it.
    EXPECT_LE(rig.verticalBob->bobbingAmount, 0);
    EXPECT_LE(rig.verticalBob->rollingAmount, 0);
    EXPECT_FLOAT_EQ(rig.verticalBob->bobbingSpeed, 12) << "the speeds stay";
}

// Either condition must stop the sights before they write anything, so the values set by the rig
// or by default are still there: no aim despite the zoomed player, 75 degrees and a bob speed of
// 0.
TEST(Ironsights, DoesNothingWithoutAWeaponOrWhilePaused) {
    for (const bool paused : {false, true}) {
        engine::Context context;
        Rig rig;
        // Both changes are made before the first step, so the sights never get a working frame
        // that could leave traces.
        if (paused) {
            Time::SetTimeScale(0);
        } else {
            rig.sights->weapon = nullptr;
        }
        context.StepFrames(50, kFrame);
        EXPECT_FALSE(rig.walker->zoomSpeed) << paused;
        EXPECT_FLOAT_EQ(rig.camera->fieldOfView(), 75) << paused;
        EXPECT_EQ(rig.verticalBob->bobbingSpeed, 0) << paused;
    }
}

} // namespace game::camera_ironsights_test
