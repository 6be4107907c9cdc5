// The walker's start: the capsule it sizes and the values it derives; the forward probe; the
// joystick reader of Movement.

#include "tests/core/walker_fixture.h"

namespace game::walker_test {

using engine::VirtualInput;

// Drives the walker through its first steps and checks what it derives from its settings, what its
// forward probe reports and how joystick axes become direction flags. The table tests build a new
// scene per case, set the public fields, take one step so that the start code reads them, then
// compare results. The probe and joystick cases set the axes only after that first step and read
// the outcome of the next one. Settings written after the first step would come too late for the
// derived heights.
TEST_F(WalkerTest, StartDerivesTheStanceHeightsAndProbesFromTheCapsule) {
    struct Case {
        float heightMod;
        float crouchPercentage;
        WalkerSprintType mode;
        float height, radius, lean, standing, crouching, standCam, crouchCam, cast, ray, jump;
        float sprintDelay;
    };
    // The expected figures hang together by ratio. With heightMod 0.4 the height is 2 + 0.4 = 2.4,
    // the radius a quarter of it (0.6), the lean 1.5 radii (0.9) and the standing height 2.4 + 0.2
    // = 2.6. Crouching is 2.6 * 0.5 * 1.25 = 1.625, so the third case, at 0.6, gives 2.2 * 0.6 *
    // 1.25 = 1.65.
    const Case cases[] = {
        {0, 0.5f, WalkerSprintType::both, 2, 0.5f, 0.75f, 2.2f, 1.375f, 0.924f, 0.462f, 0.75f, 2.6f,
         3, 0.4f},
        {0.4f, 0.5f, WalkerSprintType::hold, 2.4f, 0.6f, 0.9f, 2.6f, 1.625f, 1.092f, 0.546f, 0.9f,
         3.12f, 3.6f, 0},
        {0, 0.6f, WalkerSprintType::toggle, 2, 0.5f, 0.75f, 2.2f, 1.65f, 0.924f, 0.5544f, 0.75f,
         2.6f, 3, 999},
    };
    for (const Case& c : cases) {
        engine::Context fresh;
        WalkerTest::SetUp();
        MakePlayer(Vector3(0, 50, 0)); // in the air: nothing below changes the stance
        // Scene values of the capsule must not leak into the derived heights.
        capsule->SetHeight(5);
        capsule->SetRadius(1.5f);
        GameObject* leanObj = GameObject::Create("Lean");
        auto* leanCol = leanObj->AddComponent<engine::CapsuleCollider>();
        walker->leanObj = leanObj;
        walker->playerHeightMod = c.heightMod;
        walker->crouchHeightPercentage = c.crouchPercentage;
        walker->sprintMode = c.mode;
        // Differs from the capacity of 5 the sprint tests see, so the check below shows that the
        // starting stamina is taken from this field.
        walker->staminaForSprint = 7;
        fresh.Step(kStep);

        SCOPED_TRACE(c.heightMod);
        EXPECT_FLOAT_EQ(capsule->height(), c.height);
        EXPECT_FLOAT_EQ(capsule->radius(), c.radius);
        EXPECT_FLOAT_EQ(leanCol->radius(), c.radius);
        EXPECT_FLOAT_EQ(walker->LeanDistance(), c.lean);
        EXPECT_FLOAT_EQ(walker->StandingCapsuleHeight(), c.standing);
        EXPECT_FLOAT_EQ(walker->CrouchingCapsuleHeight(), c.crouching);
        EXPECT_FLOAT_EQ(walker->standingCamHeight, c.standCam);
        EXPECT_FLOAT_EQ(walker->crouchingCamHeight, c.crouchCam);
        EXPECT_FLOAT_EQ(walker->CapsuleCastHeight(), c.cast);
        EXPECT_FLOAT_EQ(walker->RayCastHeight(), c.ray);
        EXPECT_NEAR(walker->jumpSpeed, c.jump, 1e-5f);
        EXPECT_FLOAT_EQ(walker->SprintDelay(), c.sprintDelay);
        EXPECT_FLOAT_EQ(walker->sprintRegenTime, 6);
        EXPECT_FLOAT_EQ(walker->StaminaForSprintAmt(), 7);
        EXPECT_TRUE(body->freezeRotation());
        EXPECT_TRUE(body->useGravity());
        EXPECT_EQ(Locator::Get<FPSRigidBodyWalker>(), walker);
    }
}

// The walker gets a body but neither capsule nor input. Several steps are taken so that the
// per-step code runs too, after the start has logged what it lacks.
TEST_F(WalkerTest, MissingCollaboratorsAreReportedAndTheStepIsSafe) {
    GameObject* bare = GameObject::Create("FPS Player");
    bare->AddComponent<engine::Rigidbody>();
    auto* lone = bare->AddComponent<FPSRigidBodyWalker>();
    Steps(5);
    EXPECT_TRUE(capture.Contains("no CapsuleCollider"));
    EXPECT_TRUE(capture.Contains("no InputControl"));
    EXPECT_FALSE(lone->grounded);
}

TEST_F(WalkerTest, ForwardProbeFindsWallsAndStepsAlongTheJoystick) {
    struct Case {
        const char* what;
        Vector3 center, size;
        float stickY;
        bool wall, step;
    };
    // The wall's near face is at z 1.0 - 0.2 = 0.8 and it rises to y 4. The step's top is at 0.15
    // + 0.15 = 0.3, the kerb's at 0.03, so the lowest height that counts as a step lies between
    // those two.
    const Case cases[] = {
        {"wall ahead", Vector3(0, 2, 1.0f), Vector3(4, 4, 0.4f), 1, true, false},
        {"step ahead", Vector3(0, 0.15f, 1.2f), Vector3(4, 0.3f, 1.5f), 1, false, true},
        {"kerb too low to be a step", Vector3(0, 0.015f, 1.2f), Vector3(4, 0.03f, 1.5f), 1, false,
         false},
        {"step behind, stick forward", Vector3(0, 0.15f, -1.2f), Vector3(4, 0.3f, 1.5f), 1, false,
         false},
        {"step behind, stick back", Vector3(0, 0.15f, -1.2f), Vector3(4, 0.3f, 1.5f), -1, false,
         true},
        {"stick centred", Vector3(0, 2, 1.0f), Vector3(4, 4, 0.4f), 0, false, false},
    };
    for (const Case& c : cases) {
        engine::Context fresh;
        WalkerTest::SetUp();
        MakeFloor();
        MakeBox("Obstacle", c.center, c.size);
        MakeJoystick();
        MakePlayer();
        body->SetIsKinematic(true); // the probe alone, at the start capsule height
        fresh.Step(kStep);
        VirtualInput::SetAxis("Vertical", c.stickY);
        fresh.Step(kStep);
        EXPECT_EQ(walker->forwardCollision.Wall(), c.wall) << c.what;
        EXPECT_EQ(walker->forwardCollision.Step(), c.step) << c.what;
    }
}

// Same wall and stick value as the "wall ahead" case, but MakeJoystick is not called: the axis
// value alone is not enough for the probe.
TEST_F(WalkerTest, ForwardProbeWithoutAJoystickSeesNothing) {
    MakeFloor();
    MakeBox("Wall", Vector3(0, 2, 1.0f), Vector3(4, 4, 0.4f));
    MakePlayer();
    VirtualInput::SetAxis("Vertical", 1);
    Steps(3);
    EXPECT_FALSE(walker->forwardCollision.Wall());
    EXPECT_FALSE(walker->forwardCollision.Step());
}

TEST_F(WalkerTest, JoystickReaderSetsTheInterfaceDirectionFlags) {
    struct Case {
        float x, y;
        std::array<bool, 4> before; // Left, Right, Forward, Back
        std::array<bool, 4> after;
    };
    // The dead zone ends between 0.04 and 0.06. Inside it both flags of an axis are cleared, which
    // is why x = 0 in the last row leaves Left and Right false.
    const Case cases[] = {
        {0.04f, 0.04f, {true, true, true, true}, {false, false, false, false}},
        {0.06f, 0.06f, {true, false, false, true}, {false, true, true, false}},
        // Pulling back or left sets that flag without clearing the opposite one.
        {-0.06f, -0.06f, {false, true, true, false}, {true, true, true, true}},
        {0, -1, {false, false, false, false}, {false, false, false, true}},
    };
    for (const Case& c : cases) {
        engine::Context fresh;
        WalkerTest::SetUp();
        MakeJoystick();
        MakePlayer(Vector3(0, 50, 0));
        fresh.Step(kStep);
        // Planted after the first step, so a single run of the reader lies between `before` and
        // `after`.
        SetFlags(c.before);
        VirtualInput::SetAxis("Horizontal", c.x);
        VirtualInput::SetAxis("Vertical", c.y);
        fresh.Step(kStep);
        EXPECT_EQ(Flags(), c.after) << c.x << ", " << c.y;
    }
}

} // namespace game::walker_test
