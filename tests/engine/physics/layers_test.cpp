/*
 * Checks how layer names, the layer collision matrix and per-pair ignores decide which colliders
 * meet. The static LayerMask, Physics and GameObject calls act on the current Context, so a test
 * that sets names or builds objects opens one first. The collision tests mostly use Drop, which
 * puts a ball above a floor; they then step frames of 0.02 s and ask Landed. A pair that collides
 * leaves the ball resting on the floor, while an ignored pair lets it fall through.
 */
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/physics/physics.h"

namespace engine::layers_test {

constexpr double kStep = 0.02;

TEST(LayerMask, BuiltInNamesAndGameNames) {
    Context context;
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("TransparentFX"), 1);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("Enemy"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1) << "unnamed layers are not found by no name";
    EXPECT_EQ(LayerMask::LayerToName(4), "Water");
    EXPECT_EQ(LayerMask::LayerToName(40), "");

    // A name that belongs to no layer adds no bit, so "Nothing" drops out and the mask is 512 | 16
    // = 528.
    LayerMask::SetLayerName(9, "Enemy");
    EXPECT_EQ(LayerMask::NameToLayer("Enemy"), 9);
    EXPECT_EQ(LayerMask::GetMask("Enemy", "Water", "Nothing"), (1 << 9) | (1 << 4));
    EXPECT_EQ(LayerMask::GetMask({"Default"}), 1);

    // The next two names are refused on purpose: layer 2 is built in, and 32 is past the last bit
    // of a 32-bit mask. LogCapture still records both lines while the console is quiet.
    SetConsoleLogging(false);
    LogCapture log;
    LayerMask::SetLayerName(2, "Renamed");
    LayerMask::SetLayerName(32, "Nope");
    SetConsoleLogging(true);
    EXPECT_EQ(LayerMask::LayerToName(2), "Ignore Raycast");
    EXPECT_EQ(log.records().size(), 2u);

    // The first Context is still alive here, so the lookup shows that the static calls follow the
    // newest one.
    Context fresh;
    EXPECT_EQ(LayerMask::NameToLayer("Enemy"), -1) << "names belong to their context";
}

TEST(LayerMask, ConvertsToAndFromBits) {
    const LayerMask mask = 1 << 3;
    EXPECT_EQ(static_cast<int>(mask), 8);
    EXPECT_EQ(mask.value, 8);
    EXPECT_EQ(Physics::DefaultRaycastLayers & Physics::IgnoreRaycastLayer, 0);
    EXPECT_EQ(Physics::AllLayers, -1);
}

// A ball on one layer dropped onto a floor on another.
struct Drop {
    GameObject* floor;
    Rigidbody* ball;

    // The floor's top is at -0.5 + 0.5 = 0 and the ball has a radius of 0.5, so it falls 0.5 and
    // comes to rest with its centre at y = 0.5. That takes about 0.32 s, well within the 50 steps
    // (1 s) the tests allow.
    Drop(int floorLayer, int ballLayer, bool floorIsTrigger = false) {
        floor = GameObject::Create("floor");
        floor->SetLayer(floorLayer);
        floor->transform()->SetPosition(Vector3(0, -0.5f, 0));
        auto* box = floor->AddComponent<BoxCollider>();
        box->SetSize(Vector3(10, 1, 10));
        box->SetIsTrigger(floorIsTrigger);
        GameObject* obj = GameObject::Create("ball");
        obj->SetLayer(ballLayer);
        obj->transform()->SetPosition(Vector3(0, 1, 0));
        obj->AddComponent<SphereCollider>();
        ball = obj->AddComponent<Rigidbody>();
    }
    // The limit sits 0.1 under the resting height to allow for settling. A ball that has not
    // fallen yet also passes, so ask only after enough steps.
    bool Landed() const { return ball->position().y > 0.4f; }
};

TEST(LayerCollision, IgnoredLayerPairsPassThroughEachOther) {
    Context context;
    Physics::IgnoreLayerCollision(8, 9);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8)) << "the matrix is symmetric";
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 8));
    Drop ignored(8, 9);
    context.StepFrames(50, kStep);
    EXPECT_FALSE(ignored.Landed());
    Drop same(8, 8);
    Drop other(9, 10);
    context.StepFrames(50, kStep);
    EXPECT_TRUE(same.Landed());
    EXPECT_TRUE(other.Landed());
    EXPECT_TRUE(Physics::Raycast(Vector3(0, 5, 0), Vector3::down(), 10.0f, 1 << 8))
        << "queries ignore the matrix";
}

TEST(LayerCollision, ChangesApplyToBodiesAlreadyTouching) {
    Context context;
    Drop drop(8, 9);
    context.StepFrames(50, kStep);
    ASSERT_TRUE(drop.Landed());
    Physics::IgnoreLayerCollision(8, 9);
    // A resting body may have fallen asleep and would then stay put, so it is woken. The 20 steps
    // give it 0.4 s, a fall of about 0.8 from y = 0.5.
    drop.ball->WakeUp();
    context.StepFrames(20, kStep);
    EXPECT_FALSE(drop.Landed());
}

TEST(LayerCollision, ALayerChangeTakesEffect) {
    Context context;
    Physics::IgnoreLayerCollision(8, 9);
    Drop drop(8, 8);
    // One step with both objects on layer 8 puts the pair into the simulation before the ball's
    // layer changes in mid-air.
    context.Step(kStep);
    drop.ball->gameObject()->SetLayer(9);
    context.StepFrames(50, kStep);
    EXPECT_FALSE(drop.Landed());
}

// Sits on the ball's object and counts the trigger colliders it enters.
class Counter : public Behaviour {
    TESSERA_TYPE(Counter, Behaviour)
public:
    void OnTriggerEnter(Collider&) override { ++entered; }
    int entered = 0;
};
TESSERA_REFLECT(Counter) {}

TEST(LayerCollision, TriggersObeyTheMatrixToo) {
    Context context;
    Physics::IgnoreLayerCollision(8, 9);
    Drop ignored(8, 9, true);
    Drop seen(8, 10, true);
    ignored.ball->SetUseGravity(false);
    seen.ball->SetUseGravity(false);
    // The two floors fill the same space, x from -5 to 5, so each ball starts inside both of them.
    // With gravity off they stay there: the layer 9 ball may meet neither floor, the layer 10 ball
    // meets both.
    ignored.ball->SetPosition(Vector3(0, -0.5f, 0));
    seen.ball->SetPosition(Vector3(3, -0.5f, 0));
    auto* a = ignored.ball->gameObject()->AddComponent<Counter>();
    auto* b = seen.ball->gameObject()->AddComponent<Counter>();
    context.StepFrames(2, kStep);
    EXPECT_EQ(a->entered, 0);
    EXPECT_EQ(b->entered, 2) << "both floors are triggers on layer 8";
}

TEST(LayerCollision, IgnoreCollisionBetweenTwoColliders) {
    Context context;
    Drop drop(0, 0);
    Collider* floor = drop.floor->GetComponent<Collider>();
    Collider* ball = drop.ball->GetComponent<Collider>();
    Physics::IgnoreCollision(floor, ball);
    // The pair is read in the opposite order to show that the order does not matter.
    EXPECT_TRUE(Physics::GetIgnoreCollision(ball, floor));
    context.StepFrames(50, kStep);
    EXPECT_FALSE(drop.Landed());
    Physics::IgnoreCollision(floor, ball, false);
    // After a second of falling the ball is far below the floor and moving at nearly 10 units a
    // second, so both its position and its velocity must be reset for a second drop.
    drop.ball->SetPosition(Vector3(0, 1, 0));
    drop.ball->SetVelocity(Vector3());
    context.StepFrames(50, kStep);
    EXPECT_TRUE(drop.Landed());

    SetConsoleLogging(false);
    LogCapture log;
    Physics::IgnoreCollision(nullptr, ball);
    Physics::IgnoreLayerCollision(3, 40);
    SetConsoleLogging(true);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST(LayerCollision, IgnoreCollisionWorksPerChildOfACompoundBody) {
    Context context;
    GameObject* floor = GameObject::Create("floor");
    floor->transform()->SetPosition(Vector3(0, -0.5f, 0));
    auto* floorBox = floor->AddComponent<BoxCollider>();
    floorBox->SetSize(Vector3(10, 1, 10));
    // A body of two boxes side by side; the left one may pass the floor, the right may not.
    GameObject* body = GameObject::Create("body");
    body->transform()->SetPosition(Vector3(0, 1, 0));
    body->AddComponent<Rigidbody>();
    Collider* parts[2];
    for (int i = 0; i < 2; ++i) {
        GameObject* part = GameObject::Create("part");
        part->transform()->SetParent(body->transform(), false);
        part->transform()->SetLocalPosition(Vector3(i == 0 ? -1.0f : 1.0f, 0, 0));
        parts[i] = part->AddComponent<BoxCollider>();
    }
    Physics::IgnoreCollision(parts[0], floorBox);
    context.StepFrames(100, kStep);
    // Both boxes start with their undersides 0.5 above the floor. The right one is stopped there
    // while the left one sinks on, which turns the shared body.
    EXPECT_LT(parts[0]->transform()->position().y, parts[1]->transform()->position().y - 0.2f)
        << "it tips over to the left";
    EXPECT_GT(parts[1]->transform()->position().y, -0.1f);
}

} // namespace engine::layers_test
