#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/physics/physics.h"

namespace engine::spring_joint_test {

constexpr double kStep = 0.02;

// The usual way to drag an object: a kinematic handle with a spring to the grabbed point.
TEST(SpringJoint, DragsABodyAfterAKinematicHandle) {
    Context context;
    GameObject* crate = GameObject::Create("crate");
    crate->AddComponent<BoxCollider>();
    auto* body = crate->AddComponent<Rigidbody>();
    body->SetUseGravity(false);

    GameObject* handle = GameObject::Create("handle");
    handle->transform()->SetPosition(Vector3(0, 0.5f, 0)); // the grabbed point, on top
    auto* joint = handle->AddComponent<SpringJoint>();
    auto* handleBody = handle->GetComponent<Rigidbody>();
    ASSERT_NE(handleBody, nullptr) << "the joint brings its own rigid body";
    handleBody->SetIsKinematic(true);
    joint->SetSpring(50);
    joint->SetDamper(5);
    joint->SetMaxDistance(0.2f);
    joint->SetConnectedBody(body);
    EXPECT_EQ(joint->connectedAnchor(), Vector3(0, 0.5f, 0)) << "at rest where it was grabbed";

    context.StepFrames(10, kStep);
    EXPECT_EQ(crate->transform()->position(), Vector3::zero()) << "no pull within maxDistance";

    // While dragged the body is slowed, or it tumbles about the grabbed point for long.
    body->SetDrag(10);
    body->SetAngularDrag(5);
    handle->transform()->SetPosition(Vector3(3, 0.5f, 0));
    context.StepFrames(200, kStep);
    const Vector3 grabbed = joint->WorldConnectedAnchor();
    EXPECT_NEAR(Vector3::Distance(grabbed, joint->WorldAnchor()), 0.2f, 0.05f)
        << "it ends at the edge of the slack";
    // Grabbed by its top, it turns to trail half its size behind the grabbed point.
    EXPECT_GT(crate->transform()->position().x, 3 - 0.2f - 0.5f - 0.05f);
    EXPECT_LT(body->velocity().magnitude(), 0.1f) << "the damper settles it";
}

TEST(SpringJoint, HoldsOnToAPointInTheWorldWithoutAConnectedBody) {
    Context context;
    GameObject* weight = GameObject::Create("weight");
    weight->AddComponent<SphereCollider>();
    auto* joint = weight->AddComponent<SpringJoint>();
    joint->SetSpring(200);
    joint->SetDamper(20);
    joint->SetAutoConfigureConnectedAnchor(false);
    joint->SetConnectedAnchor(Vector3(0, 5, 0));
    context.StepFrames(300, kStep);
    // Hanging still: the spring holds the weight, stretched by m g / k.
    EXPECT_NEAR(weight->transform()->position().y, 5 - 9.81f / 200, 0.02f);
}

} // namespace engine::spring_joint_test
