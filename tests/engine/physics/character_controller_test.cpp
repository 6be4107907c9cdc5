/*
 * Tests how a CharacterController moves through a scene of static boxes: settling, walls, steps,
 * slopes, ledges, ceilings, triggers and layers. The fixture stands a player over a large floor
 * and Walk plays the part of a player script, adding gravity to each Move and stepping one frame.
 * A controller moves only when told to, so the tests place the player, walk for a few frames to
 * settle, walk again and compare positions. Expected heights include the skin width, the gap kept
 * between the capsule and what it touches.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/physics.h"

namespace engine::controller_test {

constexpr double kStep = 0.02;
// A distance, not a speed: 9.81 x 0.02 x 0.02 is about 0.0039 m, the amount by which each frame's
// drop grows.
constexpr float kGravityStep = -9.81f * 0.02f * 0.02f; // one frame of falling from rest

// Notes every controller hit and trigger it is told about.
class HitRecorder : public Behaviour {
    TESSERA_TYPE(HitRecorder, Behaviour)
public:
    void OnControllerColliderHit(const ControllerColliderHit& hit) override { hits.push_back(hit); }
    void OnTriggerEnter(Collider& other) override { triggers.push_back(other.name()); }

    // Copies in order of arrival, never cleared, so back() is the latest hit.
    std::vector<ControllerColliderHit> hits;
    std::vector<std::string> triggers;
};
TESSERA_REFLECT(HitRecorder) {}

// The position is the box's centre, so its top lies at position.y plus half of size.y. No body is
// added, which makes it static.
GameObject* Block(const std::string& name, const Vector3& position, const Vector3& size,
                  const Quaternion& rotation = Quaternion::identity()) {
    GameObject* obj = GameObject::Create(name);
    obj->transform()->SetPositionAndRotation(position, rotation);
    obj->AddComponent<BoxCollider>()->SetSize(size);
    return obj;
}

// A ramp rising toward +z at `degrees`, its top surface meeting the floor at z = 1.
GameObject* Ramp(float degrees) {
    // Turning by a negative angle about x lifts the +z end.
    const Quaternion tilt = Quaternion::Euler(-degrees, 0, 0);
    // The middle of the low top edge, measured from the box's centre before tilting: half the
    // thickness up and half the length back.
    const Vector3 lowEdgeTop(0, 0.1f, -5);
    // Taking away the turned offset puts that edge at (0, 0, 1) for any angle. At 30 degrees the
    // offset becomes about (0, -2.41, -4.38), so the centre goes to (0, 2.41, 5.38).
    return Block("ramp", Vector3(0, 0, 1) - tilt * lowEdgeTop, Vector3(4, 0.2f, 10), tilt);
}

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Block("floor", Vector3(0, -0.5f, 0), Vector3(40, 1, 40));
        player = GameObject::Create("player");
        controller = player->AddComponent<CharacterController>();
        controller->SetCenter(Vector3(0, 1, 0)); // the capsule stands on the object's origin
        recorder = player->AddComponent<HitRecorder>();
        player->transform()->SetPosition(Vector3(0, 0.2f, 0));
        // Nothing has called Move yet, so the player still hangs at 0.2 and is not grounded when a
        // test begins.
        context.Step(kStep);
    }

    // Walks by `step` per frame with gravity, as a player script would.
    void Walk(const Vector3& step, int frames) {
        for (int i = 0; i < frames; ++i) {
            // On the ground the drop restarts at one small step rather than zero, so each Move
            // still presses down and finds the floor. In the air it grows: from 0.2 to a skin of
            // 0.08 takes 8 frames, as 0.0039 x (1 + 2 + ... + 8) is about 0.14, so walking 10
            // frames is enough to settle.
            fall = controller->isGrounded() ? kGravityStep : fall + kGravityStep;
            controller->Move(Vector3(step.x, step.y + fall, step.z));
            context.Step(kStep);
        }
    }

    Vector3 Position() const { return player->transform()->position(); }

    Context context;
    GameObject* player = nullptr;
    CharacterController* controller = nullptr;
    HitRecorder* recorder = nullptr;
    // The current drop per frame. It carries over from one Walk to the next, so a fall can
    // continue across calls.
    float fall = 0;
};

TEST_F(ControllerTest, SettlesOnTheGroundAboveItsSkin) {
    EXPECT_FALSE(controller->isGrounded());
    Walk(Vector3(), 20);
    EXPECT_TRUE(controller->isGrounded());
    // Equality, not a bit test: standing still must not report a side as well.
    EXPECT_EQ(controller->collisionFlags(), CollisionFlags::Below);
    EXPECT_NEAR(Position().y, controller->skinWidth(), 0.01f);
    ASSERT_FALSE(recorder->hits.empty());
    const ControllerColliderHit& hit = recorder->hits.back();
    EXPECT_EQ(hit.gameObject->name(), "floor");
    EXPECT_EQ(hit.controller.get(), controller);
    EXPECT_EQ(hit.normal, Vector3::up());
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_EQ(hit.moveDirection, Vector3::down());
}

TEST_F(ControllerTest, MovesAtOnceAndReportsItsVelocity) {
    Walk(Vector3(), 10);
    const Vector3 before = Position();
    // No frame is stepped between the move and the checks, so the position and the velocity have
    // to be up to date when Move returns.
    controller->Move(Vector3(0.1f, 0, 0));
    EXPECT_NEAR(Position().x, before.x + 0.1f, 1e-4f);
    EXPECT_NEAR(controller->velocity().x, 0.1f / 0.02f, 1e-3f);
    EXPECT_EQ(controller->Move(Vector3(0.0005f, 0, 0)), CollisionFlags::None)
        << "shorter than minMoveDistance";
    // The refused 0.0005 is larger than the tolerance of 0.0001, so applying it would show.
    EXPECT_NEAR(Position().x, before.x + 0.1f, 1e-4f);
}

TEST_F(ControllerTest, StopsAtAWallAndSlidesAlongIt) {
    Block("wall", Vector3(0, 1, 3), Vector3(10, 2, 1)); // near face at z = 2.5
    Walk(Vector3(), 10);
    // Unblocked, 30 frames of 0.2 would carry the player 6 m, far past the wall.
    Walk(Vector3(0, 0, 0.2f), 30);
    EXPECT_NEAR(Position().z, 2.5f - 0.5f - controller->skinWidth(), 0.01f);
    EXPECT_TRUE(Any(controller->collisionFlags() & CollisionFlags::Sides));
    EXPECT_TRUE(controller->isGrounded()) << "still standing";
    const float x = Position().x;
    Walk(Vector3(0.1f, 0, 0.1f), 10);
    // Ten frames of 0.1 along x give the full 1.0: the wall takes only the part of the move that
    // points into it.
    EXPECT_NEAR(Position().x, x + 1.0f, 0.01f) << "the sideways part goes on";
    EXPECT_NEAR(Position().z, 2.5f - 0.5f - controller->skinWidth(), 0.01f);
}

TEST_F(ControllerTest, ClimbsStepsUpToTheStepOffset) {
    Block("low step", Vector3(-3, 0.1f, 3), Vector3(2, 0.2f, 4));  // top at 0.2
    Block("high step", Vector3(3, 0.25f, 3), Vector3(2, 0.5f, 4)); // top at 0.5
    Walk(Vector3(), 10);
    // Keeps the settled height, so the player starts grounded in front of the low step.
    player->transform()->SetPosition(Vector3(-3, Position().y, 0));
    Walk(Vector3(0, 0, 0.1f), 30);
    EXPECT_GT(Position().z, 2.0f);
    EXPECT_NEAR(Position().y, 0.2f + controller->skinWidth(), 0.01f);
    EXPECT_TRUE(controller->isGrounded());

    player->transform()->SetPosition(Vector3(3, 0.1f, 0));
    Walk(Vector3(), 10);
    Walk(Vector3(0, 0, 0.1f), 30);
    // The step's face is at z = 1 and the capsule's radius is 0.5, so the centre can't pass 0.5
    // while the step blocks it.
    EXPECT_LT(Position().z, 1.0f - 0.5f);
    EXPECT_NEAR(Position().y, controller->skinWidth(), 0.01f);
    EXPECT_TRUE(Any(controller->collisionFlags() & CollisionFlags::Sides));
}

struct SlopeCase {
    float degrees;
    bool climbs;
};

TEST_F(ControllerTest, WalksUpSlopesUpToTheSlopeLimit) {
    for (const SlopeCase c : {SlopeCase{30, true}, SlopeCase{60, false}}) {
        SCOPED_TRACE(c.degrees);
        GameObject* ramp = Ramp(c.degrees);
        player->transform()->SetPosition(Vector3(0, 0.1f, 0));
        // Each case starts falling afresh, without the drop built up on the previous ramp.
        fall = 0;
        Walk(Vector3(), 10);
        Walk(Vector3(0, 0, 0.1f), 30);
        if (c.climbs) {
            // The capsule's round bottom (grown by the skin) rests on the slope above the
            // point below its centre.
            const float radians = c.degrees * Mathf::Deg2Rad;
            const float contactRadius = controller->radius() + controller->skinWidth();
            // The bottom sphere's centre sits one radius above the origin and contactRadius / cos
            // above the slope, measured straight up. At 30 degrees, z = 3 and a skin of 0.08 this
            // gives 1.155 + 0.670 - 0.5, about 1.32.
            const float expectedHeight = (Position().z - 1) * std::tan(radians) +
                                         contactRadius / std::cos(radians) - controller->radius();
            EXPECT_GT(Position().z, 2.5f);
            EXPECT_NEAR(Position().y, expectedHeight, 0.02f);
            EXPECT_TRUE(controller->isGrounded());
        } else {
            EXPECT_LT(Position().z, 1.0f);
            // A little height is allowed, because the round bottom may ride up the foot of the
            // ramp before it is stopped.
            EXPECT_LT(Position().y, 0.3f);
        }
        // Removed immediately, since the next ramp is built and walked on without a frame in
        // between.
        DestroyImmediate(ramp);
    }
}

TEST_F(ControllerTest, WalkingOffALedgeFalls) {
    Block("ledge", Vector3(0, 1.5f, 0), Vector3(4, 1, 4)); // top at 2
    player->transform()->SetPosition(Vector3(0, 2.1f, 0));
    Walk(Vector3(), 10);
    EXPECT_TRUE(controller->isGrounded());
    EXPECT_NEAR(Position().y, 2 + controller->skinWidth(), 0.01f);
    Walk(Vector3(0, 0, 0.1f), 30); // the edge is at z = 2, the capsule's reach 0.58
    EXPECT_FALSE(controller->isGrounded());
    EXPECT_LT(Position().y, 2.0f);
    // Falling the 2 m from the ledge to the floor takes about 32 frames from rest, so 40 is enough
    // to land.
    Walk(Vector3(), 40);
    EXPECT_TRUE(controller->isGrounded());
    EXPECT_NEAR(Position().y, controller->skinWidth(), 0.01f);
}

TEST_F(ControllerTest, HitsACeilingWhenJumping) {
    Block("ceiling", Vector3(0, 3, 0), Vector3(4, 0.5f, 4)); // underside at 2.75
    Walk(Vector3(), 10);
    // A single large move: from the settled height it would lift the player to about 1.58, but the
    // ceiling stops it near 0.67. The flags describe this move alone, so the earlier ground
    // contact is gone.
    const CollisionFlags flags = controller->Move(Vector3(0, 1.5f, 0));
    EXPECT_EQ(flags, CollisionFlags::Above);
    EXPECT_FALSE(controller->isGrounded());
    EXPECT_NEAR(Position().y + 2 + controller->skinWidth(), 2.75f, 0.01f);
}

TEST_F(ControllerTest, SetsOffTriggersAndPassesThroughThem) {
    GameObject* zone = Block("zone", Vector3(0, 1, 3), Vector3(2, 2, 2));
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    zone->AddComponent<HitRecorder>();
    Walk(Vector3(), 5);
    // Twenty frames of 0.2 reach z = 4, while a solid box with its near face at 2 would have
    // stopped the player before 1.5. Each side must note the other exactly once, however many
    // moves end inside the zone.
    Walk(Vector3(0, 0, 0.2f), 20);
    EXPECT_GT(Position().z, 3.5f);
    EXPECT_EQ(recorder->triggers, (std::vector<std::string>{"zone"}));
    EXPECT_EQ(zone->GetComponent<HitRecorder>()->triggers, (std::vector<std::string>{"player"}));
}

TEST_F(ControllerTest, IgnoresLayersTheMatrixSeparates) {
    GameObject* wall = Block("wall", Vector3(0, 1, 3), Vector3(10, 2, 1));
    wall->SetLayer(9);
    player->SetLayer(8);
    // Set before any walking. The same wall stops the player in the sliding test, so getting past
    // z = 4 comes from this pair of layers.
    Physics::IgnoreLayerCollision(8, 9);
    Walk(Vector3(), 5);
    Walk(Vector3(0, 0, 0.2f), 30);
    EXPECT_GT(Position().z, 4.0f);
}

TEST_F(ControllerTest, BlocksRigidBodiesAndIsHitByRays) {
    Walk(Vector3(), 10);
    GameObject* ball = GameObject::Create("ball");
    ball->transform()->SetPosition(Vector3(-3, 1, 0));
    ball->AddComponent<SphereCollider>();
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity(Vector3(5, 0, 0));
    context.StepFrames(40, kStep);
    // Unhindered, the ball would go 4 m in 0.8 s and end at x = 1. Two radii of 0.5 hold it near
    // -1.
    EXPECT_LT(rb->position().x, -0.9f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 1, -5), Vector3::forward(), hit));
    EXPECT_EQ(hit.collider.get(), controller);
    // From z = -5 to the capsule's surface at -0.5. The skin is not part of the shape that rays
    // meet, or the distance would be shorter.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_FALSE(controller->attachedRigidbody());
}

TEST_F(ControllerTest, SimpleMoveAddsGravity) {
    player->transform()->SetPosition(Vector3(0, 3, 0));
    for (int i = 0; i < 60; ++i) {
        // Takes a speed, not a distance: 1 m/s over 60 frames of 0.02 s is the 1.2 expected below.
        // The upward 50 must be ignored, otherwise the player would not land.
        controller->SimpleMove(Vector3(1, 50, 0));
        context.Step(kStep);
    }
    EXPECT_TRUE(controller->isGrounded());
    EXPECT_NEAR(Position().y, controller->skinWidth(), 0.01f);
    EXPECT_NEAR(Position().x, 1.2f, 0.05f);
}

TEST_F(ControllerTest, MoveOnAnInactiveControllerIsRefused) {
    controller->SetEnabled(false);
    // Keeps the expected warning off the console while the capture still sees it. Turned back on
    // before the log is checked, so later tests print as usual.
    SetConsoleLogging(false);
    LogCapture log;
    EXPECT_EQ(controller->Move(Vector3(1, 0, 0)), CollisionFlags::None);
    SetConsoleLogging(true);
    EXPECT_TRUE(log.Contains("inactive controller"));
    EXPECT_EQ(Position(), Vector3(0, 0.2f, 0));
}

} // namespace engine::controller_test
