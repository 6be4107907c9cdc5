/*
 * Steps a CameraKick frame by frame inside an engine::Context and compares its camera and output
 * fields with worked numbers. The Rig builds a body, a look parent and a camera beneath it and
 * wires them to the kick by hand; a test then writes walker, player or recenter fields, steps, and
 * reads the result. The Context has to exist before the Rig, whose constructor already creates
 * game objects. Several tests first run 60 frames, which is 1.2 s, to leave the faster levelling
 * of the first second and the opening landing dip behind.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/camera_kick.h"
#include "core/fps_player.h"
#include "core/fps_rigid_body_walker.h"
#include "core/ironsights.h"
#include "core/locator.h"
#include "core/world_recenter.h"
#include "engine/anim/animation.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/math/mathf.h"

namespace game::camera_kick_test {

using engine::GameObject;
using engine::Quaternion;
using engine::Time;
using engine::Vector3;
namespace Mathf = engine::Mathf;

constexpr double kFrame = 0.02;

// The camera rig on a bare player. The walker, the player's vitals, the sights and the
// recentering sit on an inactive object so that only the fields the test writes drive the rig.
struct Rig {
    Rig() {
        GameObject::Create("Locator")->AddComponent<Locator>();
        GameObject* stubs = GameObject::Create("Stubs");
        // Switched off before the components are added, so that none of them is enabled on being
        // added and overwrites a field between two steps.
        stubs->SetActive(false);
        walker = stubs->AddComponent<FPSRigidBodyWalker>();
        player = stubs->AddComponent<FPSPlayer>();
        sights = stubs->AddComponent<Ironsights>();
        recenter = stubs->AddComponent<WorldRecenter>();

        body = GameObject::Create("FPS Player");
        look = GameObject::Create("Look");
        camera = GameObject::Create("Main Camera");
        // With false the camera keeps its local values, so it sits at the look object's origin and
        // the two share one world position.
        camera->transform()->SetParent(look->transform(), false);
        animation = camera->AddComponent<engine::Animation>();
        kick = camera->AddComponent<CameraKick>();
        kick->playerObj = body;
        kick->FPSWalkerComponent = walker;
        kick->FPSPlayerComponent = player;
        kick->IronsightsComponent = sights;
        kick->WorldRecenterComponent = recenter;
    }
    // The camera's local roll in degrees, -180..180.
    float Roll() const { return Mathf::DeltaAngle(0, camera->transform()->localEulerAngles().z); }

    FPSRigidBodyWalker* walker;
    FPSPlayer* player;
    Ironsights* sights;
    WorldRecenter* recenter;
    GameObject* body;
    GameObject* look;
    GameObject* camera;
    engine::Animation* animation;
    CameraKick* kick;
};

TEST(CameraKick, ReturnsToLevelEightTimesFasterInTheFirstSecond) {
    struct Case {
        int framesBefore; // frames run before the tilted one
        float returnSpeed;
    };
    // One frame before puts the tilted one at 0.04 s, where 0.02 * 32 = 0.64 of the tilt goes and
    // 3.6 degrees remain. After 60 frames 0.02 * 4 = 0.08 of it goes and 9.2 degrees remain.
    for (const Case& c : {Case{1, 32}, Case{60, 4}}) {
        engine::Context context;
        Rig rig;
        context.StepFrames(c.framesBefore, kFrame);
        rig.camera->transform()->SetLocalRotation(Quaternion::Euler(10, 0, 0));
        context.Step(kFrame);
        EXPECT_EQ(rig.kick->returnSpeed, c.returnSpeed);
        // A small tilt shrinks by the slerp fraction dt * returnSpeed.
        const float expected = 10 * (1 - static_cast<float>(kFrame) * c.returnSpeed);
        EXPECT_NEAR(
            Quaternion::Angle(rig.camera->transform()->localRotation(), Quaternion::identity()),
            expected, 0.01f)
            << c.returnSpeed;
    }
}

TEST(CameraKick, RollsAgainstStrafeAndLean) {
    struct Case {
        float inputX, leanAmt;
        bool sprinting;
        float roll; // after one frame from level, at returnSpeed 4
    };
    // roll = -(3 * leanAmt + inputX * strafeRoll) * dt * 4, strafeRoll 1 walking, 2 sprinting.
    const std::vector<Case> cases{{1, 0, false, -0.08f},
                                  {1, 0, true, -0.16f},
                                  {-0.5f, 0, false, 0.04f},
                                  {0, 0.75f, false, -0.18f}};
    // Walking with inputX 1 gives -(3 * 0 + 1 * 1) * 0.02 * 4 = -0.08. A lean of 0.75 without
    // input gives -(3 * 0.75) * 0.08 = -0.18.
    for (const Case& c : cases) {
        engine::Context context;
        Rig rig;
        context.StepFrames(60, kFrame);
        rig.walker->inputX = c.inputX;
        rig.walker->leanAmt = c.leanAmt;
        rig.walker->sprintActive = c.sprinting;
        // Level is set by hand so that the roll read after the step is one frame's worth and not a
        // sum of several.
        rig.camera->transform()->SetLocalRotation(Quaternion::identity());
        context.Step(kFrame);
        EXPECT_NEAR(rig.Roll(), c.roll, 1e-4f) << c.inputX << " " << c.leanAmt;
    }
}

TEST(CameraKick, KicksOnlyWhileAClipPlays) {
    engine::Context context;
    Rig rig;
    // The clip loops so that it is still playing in the frame checked last. It gets no curves
    // here, so the turn measured there comes from CameraPitchAmt.
    engine::AnimationClip* clip = engine::AnimationClip::Create("CameraLand");
    clip->SetLength(1);
    clip->SetWrapMode(engine::WrapMode::Loop);
    rig.animation->AddClip(clip, "CameraLand");
    context.StepFrames(60, kFrame);

    rig.camera->transform()->SetLocalRotation(Quaternion::identity());
    rig.kick->CameraPitchAmt = 2;
    context.Step(kFrame);
    EXPECT_EQ(rig.kick->CameraPitchAmt, 0) << "no clip plays: the rates are cleared";
    EXPECT_NEAR(Quaternion::Angle(rig.camera->transform()->localRotation(), Quaternion::identity()),
                0, 1e-3f);

    rig.animation->Play("CameraLand");
    // The rate has to be written again, because the frame without a clip reset it to 0.
    rig.kick->CameraPitchAmt = 2;
    context.Step(kFrame);
    EXPECT_EQ(rig.kick->CameraPitchAmt, 2);
    // 2 degrees per 1/75 s for one frame of 0.02 s.
    EXPECT_NEAR(rig.camera->transform()->localEulerAngles().x, 3, 1e-3f);
}

TEST(CameraKick, DipsAfterLandingAndComesBack) {
    // 0.35 s is 14 of these frames, and at 20 per second landValue moves by 0.5 in each.
    constexpr double kDipFrame = 0.025;
    for (const bool zoomed : {false, true}) {
        engine::Context context;
        Rig rig;
        rig.player->zoomed = zoomed;
        rig.walker->fallingDistance = 5; // in the air from the start
        context.StepFrames(20, kDipFrame);
        EXPECT_FALSE(rig.kick->landState);
        EXPECT_EQ(rig.kick->landValue, 0);

        rig.walker->fallingDistance = 0; // touch-down
        std::vector<float> curve;
        for (int i = 0; i < 20; ++i) {
            context.Step(kDipFrame);
            curve.push_back(rig.kick->landValue);
            // The gun gets half the dip when zoomed: a landValue of -3.5 gives about -0.036 over
            // 96 and -0.018 over 192. The sights receive the same number as jumpAmt.
            EXPECT_FLOAT_EQ(rig.kick->gunDown, rig.kick->landValue / (zoomed ? 192 : 96));
            EXPECT_FLOAT_EQ(rig.sights->jumpAmt, rig.kick->gunDown);
        }
        // 0.35 s: down at 20 per second for half of it, back up for the other half.
        std::size_t lowest = 0;
        for (std::size_t i = 0; i < curve.size(); ++i) {
            if (curve[i] < curve[lowest]) {
                lowest = i;
            }
        }
        // Seven frames of 0.5 make 3.5. The turning point at 0.175 s falls on a frame boundary,
        // where rounding may add or drop one step, hence the slack of 0.5.
        EXPECT_NEAR(curve[lowest], -3.5f, 0.5f + 1e-4f);
        for (std::size_t i = 1; i <= lowest; ++i) {
            EXPECT_LT(curve[i], curve[i - 1]) << "frame " << i;
        }
        const std::size_t landFrames = 14; // 0.35 s of 0.025 s frames
        // This loop stops before index 13 and the next one starts at 15. The dip ends around the
        // two frames between, and rounding decides which of them is the first back at 0.
        for (std::size_t i = lowest + 1; i < landFrames - 1; ++i) {
            EXPECT_GT(curve[i], curve[i - 1]) << "frame " << i;
        }
        for (std::size_t i = landFrames + 1; i < curve.size(); ++i) {
            EXPECT_EQ(curve[i], 0) << "frame " << i;
        }
        EXPECT_TRUE(rig.kick->landState) << "stays spent while on the ground";
    }
}

TEST(CameraKick, LandingDipArmsOnlyInTheAir) {
    engine::Context context;
    Rig rig;
    context.StepFrames(30, kFrame); // the dip of the level start has passed
    const float firstLanding = rig.kick->landStartTime;
    context.StepFrames(30, kFrame);
    EXPECT_EQ(rig.kick->landStartTime, firstLanding) << "no new dip without leaving the ground";

    // Jumping arms the dip just as fallingDistance does in the test above. Clearing it is the
    // touch-down, which stamps landStartTime in the very next frame.
    rig.walker->jumping = true;
    context.StepFrames(5, kFrame);
    rig.walker->jumping = false;
    context.Step(kFrame);
    EXPECT_FLOAT_EQ(rig.kick->landStartTime, Time::time());
    // The offset is read one frame after the stamp, when some of the dip's time has passed.
    context.Step(kFrame);
    EXPECT_LT(rig.kick->landValue, 0);
}

TEST(CameraKick, SnapsToThePlayerRightAfterARecentering) {
    struct Case {
        float timeScale;
        float sinceRecenter; // game seconds between the recentering and the last frame
        bool snaps;
    };
    // The window is 0.3 s divided by the time scale.
    const std::vector<Case> cases{{1, 0.2f, true}, {1, 0.3f, false}, {0.5f, 0.5f, true}};
    // The step itself adds to the age. 0.2 becomes 0.22 and is inside 0.3, 0.3 becomes 0.32 and is
    // outside, and at half speed 0.5 becomes 0.51 against a window of 0.3 / 0.5 = 0.6.
    for (const Case& c : cases) {
        engine::Context context;
        Rig rig;
        context.StepFrames(60, kFrame);
        EXPECT_NEAR(rig.camera->transform()->position().x, 0, 1e-4f);

        Time::SetTimeScale(c.timeScale);
        rig.body->transform()->SetPosition({50, 0, 0});
        rig.recenter->worldRecenterTime = Time::time() - c.sinceRecenter;
        context.Step(kFrame);
        const float x = rig.camera->transform()->position().x;
        if (c.snaps) {
            EXPECT_FLOAT_EQ(x, 50) << c.timeScale << " " << c.sinceRecenter;
        } else {
            // Outside the window the camera eases towards the body, so one frame covers only part
            // of the 50 units.
            EXPECT_GT(x, 0);
            EXPECT_LT(x, 50);
        }
        EXPECT_FLOAT_EQ(rig.look->transform()->position().x, x) << "the parent moves along";
    }
}

TEST(CameraKick, SnapsInTheVeryFrameOfARecentering) {
    engine::Context context;
    Rig rig;
    // A running WorldRecenter on the active body replaces the inactive stub, so that the time is
    // stamped by a real shift and not by the test.
    WorldRecenter* recenter = rig.body->AddComponent<WorldRecenter>();
    recenter->removePrefabRoot = false;
    rig.kick->WorldRecenterComponent = recenter;
    context.StepFrames(60, kFrame);

    rig.body->transform()->SetPosition({800, 0, 0});
    context.Step(kFrame);
    // The shift has to come before the follow. If the kick moved first, the camera would ease part
    // of the way towards 800 and then be shifted by -800 with the other roots, ending far from the
    // body.
    ASSERT_EQ(recenter->worldRecenterTime, Time::time());
    EXPECT_EQ(rig.body->transform()->position().x, 0);
    EXPECT_EQ(rig.camera->transform()->position().x, 0) << "recentered first, then snapped";
}

TEST(CameraKick, FollowsTheLeanAndTheBobOffsets) {
    engine::Context context;
    Rig rig;
    rig.walker->leanPos = 0.5f;
    rig.kick->dampOriginX = 0.25f;
    rig.kick->dampOriginY = 0.9f;
    // 120 frames give the smoothing 2.4 s to settle. The body stays at the origin, so x is leanPos
    // + dampOriginX = 0.5 + 0.25 and y is dampOriginY alone.
    context.StepFrames(120, kFrame);
    const Vector3 position = rig.camera->transform()->position();
    EXPECT_NEAR(position.x, 0.75f, 1e-3f);
    EXPECT_NEAR(position.y, 0.9f, 1e-3f);
    EXPECT_NEAR(position.z, 0, 1e-3f);
}

TEST(CameraKick, DoesNothingWhileTheGameIsPaused) {
    engine::Context context;
    Rig rig;
    context.StepFrames(60, kFrame);
    Time::SetTimeScale(0);
    rig.body->transform()->SetPosition({10, 0, 0});
    rig.camera->transform()->SetLocalRotation(Quaternion::Euler(10, 0, 0));
    rig.kick->CameraPitchAmt = 2;
    // Paused frames still run, but they may not follow the body, level the tilt or clear the pitch
    // rate, which a running frame without a clip would do.
    context.StepFrames(10, kFrame);
    EXPECT_NEAR(rig.camera->transform()->position().x, 0, 1e-4f);
    EXPECT_NEAR(rig.camera->transform()->localEulerAngles().x, 10, 1e-3f);
    EXPECT_EQ(rig.kick->CameraPitchAmt, 2);
}

TEST(CameraKick, RespawnPutsTheRigBackAtItsStart) {
    engine::Context context;
    Rig rig;
    rig.look->transform()->SetPosition({1, 2, 3});
    rig.camera->transform()->SetRotation(Quaternion::Euler(0, 30, 0));
    rig.walker->standingCamHeight = 0.9f;
    // Respawn gets the walker through the Locator and not from FPSWalkerComponent, so it must be
    // registered for standingCamHeight to count.
    Locator::Add(rig.walker, true);
    context.Step(kFrame);
    EXPECT_EQ(rig.kick->spawnPointParent, Vector3(1, 2, 3));

    rig.body->transform()->SetPosition({40, 0, -7});
    rig.camera->transform()->SetRotation(Quaternion::Euler(20, 90, 0));
    context.StepFrames(60, kFrame);
    rig.kick->Respawn();
    // The recorded start raised by the camera height: 2 + 0.9 = 2.9.
    const Vector3 expected(1, 2.9f, 3);
    EXPECT_EQ(rig.look->transform()->position(), expected);
    EXPECT_EQ(rig.camera->transform()->position(), expected);
    // The kick's stored positions are reset along with the transforms, so they agree at once
    // without another step.
    EXPECT_EQ(rig.kick->tempLerpPos, expected);
    EXPECT_EQ(rig.kick->targetPos, expected);
    EXPECT_NEAR(Quaternion::Angle(rig.camera->transform()->rotation(), Quaternion::Euler(0, 30, 0)),
                0, 1e-2f);
}

TEST(CameraKick, RespawnWithoutAWalkerWarnsAndUsesTheStart) {
    engine::Context context;
    engine::SetConsoleLogging(false);
    Rig rig;
    rig.look->transform()->SetPosition({1, 2, 3});
    context.Step(kFrame);
    // Opened after the step so that the count holds only what Respawn logs. The kick's walker
    // field is set, but the walker is not registered with the Locator; that brings the warning,
    // and no height is added to the start.
    engine::LogCapture log;
    rig.kick->Respawn();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_EQ(rig.camera->transform()->position(), Vector3(1, 2, 3));
}

} // namespace game::camera_kick_test
