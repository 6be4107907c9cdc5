#include <gtest/gtest.h>

#include "core/input_control.h"
#include "core/smooth_mouse_look.h"
#include "engine/core/core.h"
#include "engine/core/time.h"

namespace game::input_look_test {

using engine::GameObject;

constexpr double kFrame = 1.0 / 60.0;

// A look component fed by an intents record the test writes itself.
struct Rig {
    Rig() {
        input = GameObject::Create("FPS Player")->AddComponent<InputControl>();
        input->SetEnabled(false);
        look = GameObject::Create("Main Camera")->AddComponent<SmoothMouseLook>();
        look->inputControl = input;
    }
    InputControl* input;
    SmoothMouseLook* look;
};

TEST(SmoothMouseLook, TurnsAtTheGameSpeed) {
    struct Case {
        float timeScale;
        float rotationX;
    };
    // lookX 1 with sensitivity 4 for one frame.
    for (const Case& c : {Case{1, 4}, Case{0.5f, 2}, Case{0, 0}}) {
        engine::Context context;
        Rig rig;
        context.Step(kFrame); // starts the look
        engine::Time::SetTimeScale(c.timeScale);
        rig.input->lookX = 1;
        context.Step(kFrame);
        EXPECT_FLOAT_EQ(rig.look->rotationX, c.rotationX) << c.timeScale;
    }
}

TEST(SmoothMouseLook, ClampsPitchAndFoldsInALargeRecoil) {
    engine::Context context;
    Rig rig;
    context.Step(kFrame);
    rig.input->lookY = 30; // 120 degrees up
    context.Step(kFrame);
    EXPECT_FLOAT_EQ(rig.look->rotationY, 85);

    rig.input->lookY = 0;
    rig.look->rotationY = 0;
    rig.look->recoilY = 90; // more than the 85 degrees of headroom
    context.Step(kFrame);
    EXPECT_EQ(rig.look->recoilY, 0);
    EXPECT_FLOAT_EQ(rig.look->rotationY, 85);
    EXPECT_FLOAT_EQ(rig.look->inputY, 85);

    rig.look->rotationY = 0;
    rig.look->recoilY = 5; // fits: kept as an offset, the pitch limit moves with it
    context.Step(kFrame);
    EXPECT_FLOAT_EQ(rig.look->recoilY, 5);
    EXPECT_FLOAT_EQ(rig.look->inputY, 5);
}

TEST(SmoothMouseLook, SmoothsTowardTheTargetWithoutRoll) {
    engine::Context context;
    Rig rig;
    context.Step(kFrame);
    rig.input->lookX = 10; // 40 degrees of yaw at once
    context.Step(kFrame);
    rig.input->lookX = 0;
    const float firstYaw = rig.look->transform()->eulerAngles().y;
    EXPECT_GT(firstYaw, 0);
    EXPECT_LT(firstYaw, 40);
    context.StepFrames(120, kFrame);
    EXPECT_NEAR(rig.look->transform()->eulerAngles().y, 40, 0.1f);
    EXPECT_NEAR(rig.look->transform()->eulerAngles().z, 0, 1e-3f);
}

} // namespace game::input_look_test
