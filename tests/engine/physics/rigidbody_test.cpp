/*
 * Checks how a Rigidbody moves under gravity, forces, drag, constraints, sleep, contacts and
 * explosions, and how it stays in step with its transform. Body makes a unit cube with a rigidbody
 * and StaticBox a fixed one; a test sets up state, advances the Context by frames of one fixed
 * step, then compares velocity or position with a value worked out by hand. Forces and kinematic
 * moves wait for the next step, whereas the position setter acts at once, so whether a check
 * stands before or after a step is part of what is tested.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/core.h"
#include "engine/physics/physics.h"

namespace engine::rigidbody_test {

constexpr double kStep = 0.02; // one frame of exactly one fixed step

// Has no Rigidbody, so it stays where it is put and serves as a floor.
GameObject* StaticBox(const Vector3& position, const Vector3& size) {
    GameObject* obj = GameObject::Create("static");
    obj->transform()->SetPosition(position);
    obj->AddComponent<BoxCollider>()->SetSize(size);
    return obj;
}

// Gravity is off unless asked for, and angular drag is zero, so that speeds after a step come from
// the tested force alone and match the simple formulas.
Rigidbody* Body(const Vector3& position, float mass = 1, bool gravity = false) {
    GameObject* obj = GameObject::Create("body");
    obj->transform()->SetPosition(position);
    obj->AddComponent<BoxCollider>();
    auto* rb = obj->AddComponent<Rigidbody>();
    rb->SetMass(mass);
    rb->SetUseGravity(gravity);
    rb->SetAngularDrag(0);
    return rb;
}

// The tolerance applies to each axis separately, and a failure prints the whole vector.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual.ToString();
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual.ToString();
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual.ToString();
}

TEST(Rigidbody, FallsHalfGTSquaredInOneSecond) {
    Context context;
    Rigidbody* rb = Body(Vector3(0, 100, 0), 1, true);
    // Fifty steps make one second. With velocity updated before position, the fall is 9.81 * 0.02
    // * 0.02 * (1 + 2 + ... + 50), about 5.00 against the exact 4.905, which the tolerance of 0.15
    // covers.
    context.StepFrames(50, kStep);
    const float fallen = 100 - rb->transform()->position().y;
    EXPECT_NEAR(fallen, 0.5f * 9.81f, 0.15f); // stepping adds about 2%
    EXPECT_NEAR(rb->velocity().y, -9.81f, 0.01f);
}

TEST(Rigidbody, GravityFollowsThePhysicsSetting) {
    Context context;
    Physics::SetGravity(Vector3(0, 0, 5));
    Rigidbody* rb = Body(Vector3(), 1, true);
    Rigidbody* floating = Body(Vector3(10, 0, 0), 1, false);
    context.StepFrames(50, kStep);
    EXPECT_NEAR(rb->velocity().z, 5.0f, 1e-3f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-6f);
    EXPECT_EQ(floating->velocity(), Vector3::zero());
}

// The torque test reuses this type, with expectedSpeed as an angular speed for 1 unit of torque on
// a 1 kg cube.
struct ForceCase {
    ForceMode mode;
    float expectedSpeed; // after one step, for 10 units on a 2 kg body
};

TEST(Rigidbody, ForceModesActOverTheNextFixedStepOnly) {
    // Force is divided by mass and multiplied by the step time, giving 0.1. Acceleration skips the
    // mass (0.2), Impulse skips the time (5), and VelocityChange skips both (10).
    const ForceCase cases[] = {
        {ForceMode::Force, 10.0f / 2 * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const ForceCase& c : cases) {
        SCOPED_TRACE(EnumName(c.mode));
        // A new Context per row keeps the bodies of earlier rows out of the way at the same spot.
        Context context;
        Rigidbody* rb = Body(Vector3(), 2);
        context.Step(kStep);
        rb->AddForce(Vector3(10, 0, 0), c.mode);
        EXPECT_EQ(rb->velocity(), Vector3::zero()) << "nothing changes before the step";
        context.Step(kStep);
        EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-4f);
        // A second step without a new call shows that the force was used up; if it were kept, the
        // Force row would read 0.2 instead of 0.1.
        context.Step(kStep);
        EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-4f) << "and nothing after it";
    }
}

TEST(Rigidbody, TorqueModesGoThroughTheInertia) {
    // A 1 kg unit cube turns with an inertia of 1/6 about each axis.
    const ForceCase cases[] = {
        {ForceMode::Force, 6.0f * 0.02f},
        {ForceMode::Acceleration, 0.02f},
        {ForceMode::Impulse, 6.0f},
        {ForceMode::VelocityChange, 1.0f},
    };
    for (const ForceCase& c : cases) {
        SCOPED_TRACE(EnumName(c.mode));
        Context context;
        Rigidbody* rb = Body(Vector3(), 1);
        ExpectNear(rb->inertiaTensor(), Vector3(1, 1, 1) / 6.0f, 1e-4f);
        rb->AddTorque(Vector3(0, 1, 0), c.mode);
        context.Step(kStep);
        EXPECT_NEAR(rb->angularVelocity().y, c.expectedSpeed, 1e-3f);
    }
}

TEST(Rigidbody, SpinIsLimitedByMaxAngularVelocity) {
    Context context;
    Rigidbody* rb = Body(Vector3(), 1);
    rb->AddTorque(Vector3(0, 100, 0), ForceMode::VelocityChange);
    context.Step(kStep);
    // The torque asks for 100 radians a second and is cut to the default limit of 7.
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 7.0f, 1e-3f);
}

TEST(Rigidbody, RelativeForceAndForceAtPosition) {
    Context context;
    Rigidbody* turned = Body(Vector3());
    turned->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    // The local z axis of a body turned 90 degrees about y points along world +x. The force
    // follows the rotation just set on the transform, with no step in between.
    turned->AddRelativeForce(Vector3(0, 0, 1), ForceMode::VelocityChange);
    Rigidbody* pushed = Body(Vector3(5, 0, 0));
    // Pushing the top edge forward tips the cube forward (about +x) as well as moving it.
    pushed->AddForceAtPosition(Vector3(0, 0, 1), Vector3(5, 0.5f, 0), ForceMode::Impulse);
    context.Step(kStep);
    ExpectNear(turned->velocity(), Vector3(1, 0, 0), 1e-4f);
    ExpectNear(pushed->velocity(), Vector3(0, 0, 1), 1e-4f);
    // The impulse of 1 acts 0.5 above the centre, a turning impulse of 0.5. Multiplied by 6 for
    // the cube's inertia, it gives 3 radians a second.
    EXPECT_NEAR(pushed->angularVelocity().x, 0.5f * 6.0f, 1e-3f);
}

TEST(Rigidbody, DragTakesItsShareEachStep) {
    Context context;
    Rigidbody* rb = Body(Vector3());
    rb->SetDrag(5);
    rb->SetVelocity(Vector3(10, 0, 0));
    context.StepFrames(3, kStep);
    // Each step keeps 1 - 5 * 0.02 = 0.9 of the speed, so three steps leave 10 * 0.729 = 7.29. The
    // result depends on the step length.
    EXPECT_NEAR(rb->velocity().x, 10 * std::pow(1 - 5 * 0.02f, 3), 1e-3f);
}

TEST(Rigidbody, ConstraintsFreezeAxes) {
    Context context;
    Rigidbody* rb = Body(Vector3(), 1, true);
    rb->SetConstraints(RigidbodyConstraints::FreezePositionY |
                       RigidbodyConstraints::FreezeRotation);
    rb->AddForce(Vector3(1, 1, 0), ForceMode::VelocityChange);
    rb->AddTorque(Vector3(1, 1, 1), ForceMode::VelocityChange);
    context.StepFrames(10, kStep);
    EXPECT_NEAR(rb->transform()->position().y, 0.0f, 1e-5f);
    // The free axis still moves: 1 unit a second for 0.2 s. On y both gravity and the push are
    // held back.
    EXPECT_NEAR(rb->transform()->position().x, 0.2f, 1e-4f);
    EXPECT_EQ(rb->transform()->rotation(), Quaternion::identity());
    EXPECT_TRUE(rb->freezeRotation());
}

TEST(Rigidbody, LandsOnAStaticFloorAndSleeps) {
    Context context;
    StaticBox(Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
    Rigidbody* rb = Body(Vector3(0, 3, 0), 1, true);
    // Five seconds leave time to fall the 2.5 units, settle and then stay still long enough to
    // fall asleep.
    context.StepFrames(250, kStep);
    EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.02f);
    EXPECT_TRUE(rb->IsSleeping());
    rb->AddForce(Vector3(0, 5, 0), ForceMode::VelocityChange);
    EXPECT_FALSE(rb->IsSleeping()) << "a force wakes the body";
    context.Step(kStep);
    // One step at nearly 5 units a second lifts the body by about 0.096, from 0.5 to about 0.596.
    EXPECT_GT(rb->transform()->position().y, 0.55f);
}

TEST(Rigidbody, SleepStopsTheBodyUntilWoken) {
    Context context;
    Rigidbody* rb = Body(Vector3(), 1, true);
    context.Step(kStep);
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    // The step before had given the body some falling speed; Sleep clears it, so waking does not
    // resume the old motion.
    EXPECT_EQ(rb->velocity(), Vector3::zero());
    const Vector3 asleep = rb->transform()->position();
    context.StepFrames(10, kStep);
    EXPECT_EQ(rb->transform()->position(), asleep);
    rb->WakeUp();
    context.StepFrames(10, kStep);
    EXPECT_LT(rb->transform()->position().y, asleep.y - 0.01f);
}

TEST(Rigidbody, BoxesStackOnEachOther) {
    Context context;
    StaticBox(Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
    Rigidbody* lower = Body(Vector3(0, 0.6f, 0), 1, true);
    Rigidbody* upper = Body(Vector3(0, 2.0f, 0), 1, true);
    context.StepFrames(150, kStep);
    // Two unit cubes rest with their centres at 0.5 and 1.5. The upper one gets a wider tolerance,
    // since it stands on the settled position of the lower.
    EXPECT_NEAR(lower->position().y, 0.5f, 0.03f);
    EXPECT_NEAR(upper->position().y, 1.5f, 0.05f);
}

TEST(Rigidbody, TransformMovedByGameCodeTeleportsTheBody) {
    Context context;
    Rigidbody* rb = Body(Vector3());
    rb->SetVelocity(Vector3(1, 0, 0));
    context.Step(kStep);
    rb->transform()->SetPosition(Vector3(0, 10, 0));
    context.Step(kStep);
    // The first step had moved the body to x=0.02, but the teleport puts x back to 0, so the
    // second step ends at 0.02 and not 0.04.
    ExpectNear(rb->position(), Vector3(0.02f, 10, 0), 1e-4f);
    ExpectNear(rb->velocity(), Vector3(1, 0, 0), 1e-5f); // a teleport keeps the velocity
}

TEST(Rigidbody, PositionSetterMovesBodyAndTransformAtOnce) {
    Context context;
    Rigidbody* rb = Body(Vector3());
    context.Step(kStep);
    // No step follows, so both checks would fail if the setter waited for the simulation as
    // MovePosition does.
    rb->SetPosition(Vector3(3, 0, 0));
    EXPECT_EQ(rb->transform()->position(), Vector3(3, 0, 0));
    EXPECT_EQ(rb->position(), Vector3(3, 0, 0));
}

TEST(Rigidbody, KinematicBodyMovesToItsTargetDuringTheStep) {
    Context context;
    Rigidbody* rb = Body(Vector3(), 1, true);
    rb->SetIsKinematic(true);
    context.Step(kStep);
    // MovePosition and MoveRotation set a target that the next step reaches in full, exactly
    // enough here to compare with EXPECT_EQ.
    rb->MovePosition(Vector3(0, 0, 1));
    rb->MoveRotation(Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(rb->transform()->position(), Vector3::zero()) << "not before the step";
    context.Step(kStep);
    EXPECT_EQ(rb->transform()->position(), Vector3(0, 0, 1));
    EXPECT_EQ(rb->transform()->rotation(), Quaternion::Euler(0, 90, 0));
    context.StepFrames(10, kStep);
    EXPECT_EQ(rb->transform()->position(), Vector3(0, 0, 1)) << "gravity leaves it alone";
    rb->AddForce(Vector3(0, 100, 0), ForceMode::VelocityChange);
    context.Step(kStep);
    EXPECT_EQ(rb->transform()->position(), Vector3(0, 0, 1)) << "and so do forces";
}

TEST(Rigidbody, KinematicBodyPushesDynamicOnes) {
    Context context;
    Rigidbody* pusher = Body(Vector3());
    pusher->SetIsKinematic(true);
    Rigidbody* pushed = Body(Vector3(1.2f, 0, 0));
    for (int i = 1; i <= 20; ++i) {
        // Moving 0.05 per step amounts to 2.5 units a second. The faces start 0.2 apart and the
        // pusher's ends at x=1.5, so the other cube's centre must be near 2.0 or beyond; the check
        // at 1.9 allows for a little overlap.
        pusher->MovePosition(Vector3(0.05f * i, 0, 0));
        context.Step(kStep);
    }
    EXPECT_GT(pushed->position().x, 1.9f);
    EXPECT_NEAR(pusher->position().x, 1.0f, 1e-5f);
}

TEST(Rigidbody, ChildCollidersMakeOneBodyWithTheirCentreOfMass) {
    Context context;
    GameObject* root = GameObject::Create("root");
    auto* rb = root->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    for (float x : {1.0f, 3.0f}) {
        GameObject* part = GameObject::Create("part");
        part->transform()->SetParent(root->transform());
        part->transform()->SetLocalPosition(Vector3(x, 0, 0));
        part->AddComponent<BoxCollider>();
    }
    // The child colliders are taken into the body here, before its centre of mass is read. Two
    // equal boxes at x=1 and x=3 balance at x=2.
    context.Step(kStep);
    ExpectNear(rb->centerOfMass(), Vector3(2, 0, 0), 1e-4f);
    ExpectNear(rb->worldCenterOfMass(), Vector3(2, 0, 0), 1e-4f);
    EXPECT_EQ(root->GetComponentInChildren<BoxCollider>()->attachedRigidbody(), rb);
    // Pushing through the centre of mass moves it without turning it.
    rb->AddForceAtPosition(Vector3(0, 0, 1), Vector3(2, 0, 0), ForceMode::VelocityChange);
    context.Step(kStep);
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 0.0f, 1e-5f);
    ExpectNear(rb->velocity(), Vector3(0, 0, 1), 1e-5f);
}

struct ExplosionCase {
    const char* name;
    Vector3 bodyAt;
    float radius;
    float upwards;
    Vector3 expectedVelocity; // for an impulse of 10 on 1 kg
};

// The strength depends on the distance to the nearest point of the body, not to its centre: 2.5 of
// a radius of 10 leaves 0.75 of the force. A radius of 0 turns the falloff off, and a body at 12
// is untouched because its near face, at 11.5, is still outside.
TEST(Rigidbody, ExplosionForceFallsOffWithDistanceToTheNearestPoint) {
    // The length of (3, 1, 0), used to make that push direction a unit vector. Times 7.5 it
    // expects about (7.12, 2.37, 0).
    const float root10 = std::sqrt(10.0f);
    const ExplosionCase cases[] = {
        // The unit cube's near face is 2.5 from the centre: 1 - 2.5 / 10 of the force.
        {"falls off linearly", Vector3(3, 0, 0), 10, 0, Vector3(7.5f, 0, 0)},
        {"points away from the centre", Vector3(0, 0, -3), 10, 0, Vector3(0, 0, -7.5f)},
        {"full at any distance with radius 0", Vector3(50, 0, 0), 0, 0, Vector3(10, 0, 0)},
        {"nothing beyond the radius", Vector3(12, 0, 0), 10, 0, Vector3()},
        // Lowering the centre by 1 tilts the push upward; the falloff still uses the real one.
        {"upwards modifier", Vector3(3, 0, 0), 10, 1, Vector3(3, 1, 0) / root10 * 7.5f},
        {"full inside the body", Vector3(0.2f, 0, 0), 10, 0, Vector3(10, 0, 0)},
    };
    for (const ExplosionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Context context;
        Rigidbody* rb = Body(c.bodyAt);
        rb->AddExplosionForce(10, Vector3(), c.radius, c.upwards, ForceMode::Impulse);
        context.Step(kStep);
        ExpectNear(rb->velocity(), c.expectedVelocity, 1e-3f);
    }
}

TEST(Rigidbody, DisabledBodyLeavesStaticColliders) {
    Context context;
    StaticBox(Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
    Rigidbody* rb = Body(Vector3(0, 3, 0), 1, true);
    context.StepFrames(10, kStep);
    const float y = rb->transform()->position().y;
    rb->SetEnabled(false);
    context.StepFrames(10, kStep);
    // An exact comparison is possible because a disabled body is not moved at all, even with
    // gravity on and the body in mid-air.
    EXPECT_EQ(rb->transform()->position().y, y);
    EXPECT_TRUE(Physics::Raycast(Vector3(0, 10, 0), Vector3::down(), 20.0f))
        << "its collider is still there";
    // Enabling it again lets it go on falling from where it stopped.
    rb->SetEnabled(true);
    context.StepFrames(10, kStep);
    EXPECT_LT(rb->transform()->position().y, y);
}

TEST(Rigidbody, BadValuesAreRefusedWithALogLine) {
    Context context;
    LogCapture log;
    SetConsoleLogging(false);
    // An infinite or NaN vector let into the simulation would spread to the position, so the step
    // below follows the bad calls and the velocity must still be zero. The mass of -3 is not kept
    // either: it stays above zero, which dividing by it requires.
    Rigidbody* rb = Body(Vector3());
    rb->SetVelocity(Vector3(Mathf::Infinity, 0, 0));
    rb->AddForce(Vector3(std::nanf(""), 0, 0));
    rb->SetMass(-3);
    context.Step(kStep);
    SetConsoleLogging(true);
    EXPECT_EQ(rb->velocity(), Vector3::zero());
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_GT(rb->mass(), 0.0f);
}

} // namespace engine::rigidbody_test
