/*
 * Checks the vertical and horizontal view bobs frame by frame against sine waves worked out in the
 * test. Each test builds a fresh engine::Context, then a Rig whose objects come from static Create
 * calls, writes the walker's and sights' fields and steps the context. The bobs read those fields
 * during a step and leave their results in their own translateChange and waveslice and in the
 * shared CameraKick, where the assertions pick them up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/camera_kick.h"
#include "core/fps_rigid_body_walker.h"
#include "core/ironsights.h"
#include "core/view_bob.h"
#include "engine/core/core.h"
#include "engine/math/mathf.h"

namespace game::camera_bob_test {

using engine::GameObject;
using engine::Time;
using engine::Vector3;
namespace Mathf = engine::Mathf;

constexpr double kFrame = 0.02;

// Both bobs on the player; the walker, the sights and the camera's kick component they write
// into sit on an inactive object, so only the fields the test writes drive the bobs.
struct Rig {
    // Stubs is deactivated before its components are added, so they are never part of an active
    // object. The references are wired by hand, and both bobs share one walker and one kick.
    Rig() {
        GameObject* stubs = GameObject::Create("Stubs");
        stubs->SetActive(false);
        walker = stubs->AddComponent<FPSRigidBodyWalker>();
        sights = stubs->AddComponent<Ironsights>();
        kick = stubs->AddComponent<CameraKick>();

        GameObject* body = GameObject::Create("FPS Player");
        vertical = body->AddComponent<VerticalBob>();
        horizontal = body->AddComponent<HorizontalBob>();
        vertical->FPSWalkerComponent = walker;
        vertical->IronsightsComponent = sights;
        vertical->CameraKickComponent = kick;
        horizontal->FPSWalkerComponent = walker;
        horizontal->CameraKickComponent = kick;

        // On the ground with no movement is the state each test starts from, and 0.9 is the
        // resting camera height the expectations are built on.
        walker->grounded = true;
        walker->midPos = 0.9f;
        walker->camDampSpeed = 0.0001f; // the camera height follows its target at once
    }
    // Plain pointers to components on the created objects; the rig never deletes them.
    FPSRigidBodyWalker* walker;
    Ironsights* sights;
    CameraKick* kick;
    VerticalBob* vertical;
    HorizontalBob* horizontal;
};

// The camera height must match midPos plus amplitude times sin(rate * time) on each of 100 frames.
// On land at 1 s that is 0.9 + 0.015 * sin(1.25), about 0.914.
TEST(VerticalBob, BreathesWhileStandingStill) {
    struct Case {
        std::string name;
        bool swimming, idleBob, swimBob;
        float amplitude, rate; // of the camera height around midPos, rad/s
    };
    // An amplitude of 0 makes the expected height a flat 0.9. The last row leaves the idle bob on,
    // so it also shows that the land breathing does not take over in the water.
    const std::vector<Case> cases{
        {"on land", false, true, true, 0.015f, 1.25f},
        {"swimming", true, true, true, 0.08f, 1.65f},
        {"idle bob off", false, false, true, 0, 0},
        {"swim bob off", true, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        engine::Context context;
        Rig rig;
        rig.walker->swimming = c.swimming;
        rig.sights->cameraIdleBob = c.idleBob;
        rig.sights->cameraSwimBob = c.swimBob;
        for (int i = 0; i < 100; ++i) {
            // The step comes first so that the expected value uses the same time the bob saw in
            // that frame.
            context.Step(kFrame);
            const float expected = 0.9f + c.amplitude * Mathf::Sin(c.rate * Time::time());
            ASSERT_NEAR(rig.kick->dampOriginY, expected, 1e-4f) << c.name << " frame " << i;
        }
        // Breathing reaches the camera height alone; translateChange belongs to the walking wave
        // and stays exactly 0.
        EXPECT_EQ(rig.vertical->translateChange, 0) << c.name;
    }
}

// Each bob advances its phase by speed * dt per frame: 10 * 0.02 = 0.2 rad for the vertical one, 5
// * 0.02 = 0.1 rad for the horizontal one. Different speeds and amounts keep the two from being
// mistaken for each other.
TEST(ViewBob, WalkingBobsWithTheWave) {
    engine::Context context;
    Rig rig;
    rig.vertical->bobbingSpeed = 10;
    rig.vertical->bobbingAmount = 0.1f;
    rig.vertical->pitchingAmount = 2;
    rig.vertical->rollingAmount = 1;
    rig.vertical->yawingAmount = 3;
    rig.horizontal->bobbingSpeed = 5;
    rig.horizontal->bobbingAmount = 0.2f;
    // With axes of 1 and 0.5 the pace is 1 and the size is 1.5 capped to 1, so the expected values
    // below need no input factor.
    rig.walker->moving = true;
    rig.walker->inputY = 1;
    rig.walker->inputX = 0.5f; // the larger axis sets the pace, the sum (capped at 1) the size

    // The wave starts at sin(0): the first frame still counts as standing.
    context.Step(kFrame);
    EXPECT_EQ(rig.vertical->translateChange, 0);
    EXPECT_EQ(rig.horizontal->waveslice, 0);
    // Frame 0 was stepped above, so frame 1 expects sin(0.2) * 0.1, about 0.0199. By frame 5 the
    // phases are 1.0 and 0.5 rad, both short of the crest, which is why the sign checks after the
    // loop can expect positive values.
    for (int frame = 1; frame < 6; ++frame) {
        context.Step(kFrame);
        const float dt = static_cast<float>(kFrame);
        EXPECT_NEAR(rig.vertical->translateChange, Mathf::Sin(10 * dt * frame) * 0.1f, 1e-5f);
        EXPECT_NEAR(rig.horizontal->waveslice, Mathf::Sin(5 * dt * frame), 1e-5f);
        EXPECT_NEAR(rig.horizontal->translateChange, Mathf::Sin(5 * dt * frame) * 0.2f, 1e-5f);
    }
    EXPECT_GT(rig.kick->bobAngles.x, 0) << "pitch follows the wave";
    EXPECT_GT(rig.kick->bobAngles.y, 0) << "yaw follows the roll wave";
    EXPECT_GT(rig.kick->dampOriginX, 0);
    EXPECT_GT(rig.kick->dampOriginY, 0.9f);

    rig.walker->grounded = false; // in the air the bob stops and the angles settle
    context.StepFrames(100, kFrame);
    // The wave values drop to exactly 0, while the smoothed angles and sideways offset only come
    // close to it and need a tolerance.
    EXPECT_EQ(rig.vertical->translateChange, 0);
    EXPECT_EQ(rig.horizontal->waveslice, 0);
    EXPECT_NEAR(rig.kick->bobAngles.magnitude(), 0, 1e-4f);
    EXPECT_NEAR(rig.kick->dampOriginX, 0, 1e-4f);
}

TEST(ViewBob, StandsStillWhileTheGameIsPaused) {
    engine::Context context;
    Rig rig;
    rig.vertical->bobbingSpeed = 10;
    rig.vertical->bobbingAmount = 0.1f;
    rig.walker->moving = true;
    rig.walker->inputY = 1;
    // Three frames leave the vertical wave at 0.4 rad, away from 0, so a bob that reset itself
    // during the pause would fail as surely as one that kept moving.
    context.StepFrames(3, kFrame);
    const float change = rig.vertical->translateChange;
    const float height = rig.kick->dampOriginY;
    Time::SetTimeScale(0);
    context.StepFrames(10, kFrame);
    EXPECT_EQ(rig.vertical->translateChange, change);
    EXPECT_EQ(rig.kick->dampOriginY, height);
}

} // namespace game::camera_bob_test
