/*
 * Checks what rays, swept shapes, linecasts and overlap tests report for colliders at known
 * places. QueryTest builds one row of four boxes along +z and steps once, and its tests aim
 * queries down that row, so an expected distance is the near face less the reach of the cast
 * shape. A shared table of masks and trigger settings drives both the ray test and the swept-shape
 * test. The later Queries tests build their own scenes for moved colliders, compound bodies,
 * capsules, meshes and bad arguments.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/physics.h"

namespace engine::queries_test {

constexpr double kStep = 0.02;
constexpr int kLayer8 = 8;

// Builds a box in the current Context. The size is the full edge length, so a unit box at z=4 has
// its near face at 3.5 and its far face at 4.5.
GameObject* Box(const std::string& name, const Vector3& position, const Vector3& size,
                int layer = 0, bool trigger = false) {
    GameObject* obj = GameObject::Create(name);
    obj->SetLayer(layer);
    obj->transform()->SetPosition(position);
    auto* box = obj->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return obj;
}

// A hit without a collider becomes "(none)", the same text the mask table uses for a miss, so one
// comparison covers both outcomes.
std::string NameOf(const RaycastHit& hit) {
    return hit.collider ? hit.collider->name() : "(none)";
}

// Keeps the order of the hits, so a comparison also tests the sorting by distance.
std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> names;
    for (const RaycastHit& hit : hits) {
        names.push_back(NameOf(hit));
    }
    return names;
}

// Sorts the names, because the tests do not rely on the order in which overlaps come back.
// Expected lists are therefore alphabetical: "layer8" comes before "trigger" even though it stands
// further away.
std::vector<std::string> Names(std::vector<Collider*> colliders) {
    std::vector<std::string> names;
    for (const Collider* c : colliders) {
        names.push_back(c->name());
    }
    std::sort(names.begin(), names.end());
    return names;
}

using Strings = std::vector<std::string>;

// A row of unit boxes along +z, each a different kind of target:
//   z=2 a trigger, z=4 on layer 8, z=6 on "Ignore Raycast", z=8 a plain box.
class QueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        Box("trigger", Vector3(0, 0, 2), Vector3::one(), 0, true);
        Box("layer8", Vector3(0, 0, 4), Vector3::one(), kLayer8);
        Box("ignoreRaycast", Vector3(0, 0, 6), Vector3::one(), 2);
        Box("plain", Vector3(0, 0, 8), Vector3::one());
        context.Step(kStep);
    }

    // Constructed with the fixture and so already current when SetUp creates the boxes. The test
    // framework makes a new fixture for each TEST_F, which gives each test a fresh row.
    Context context;
};

// One row of filter settings and the name of the nearest box that should pass them. The global
// flag matters only where triggers is UseGlobal; in the other rows the argument decides.
struct MaskCase {
    const char* name;
    int mask;
    QueryTriggerInteraction triggers;
    bool globalHitsTriggers;
    const char* expected;
};

// Each answer is the first box along +z that passes both the mask and the trigger rule. With the
// default mask less layer 8 and triggers ignored, the box at z=2 is a trigger, z=4 is masked out
// and z=6 is on layer 2, which the default mask lacks, so the ray reaches "plain" at z=8.
const MaskCase kMaskCases[] = {
    {"defaults hit triggers", Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal,
     true, "trigger"},
    {"ignore triggers", Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore, true,
     "layer8"},
    {"global setting off", Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, false,
     "layer8"},
    {"collide overrides the global", Physics::DefaultRaycastLayers,
     QueryTriggerInteraction::Collide, false, "trigger"},
    {"default mask skips Ignore Raycast", Physics::DefaultRaycastLayers & ~(1 << kLayer8),
     QueryTriggerInteraction::Ignore, true, "plain"},
    {"all layers include Ignore Raycast", Physics::AllLayers & ~(1 << kLayer8),
     QueryTriggerInteraction::Ignore, true, "ignoreRaycast"},
    {"mask of one layer", 1 << kLayer8, QueryTriggerInteraction::Collide, true, "layer8"},
    {"empty mask", 0, QueryTriggerInteraction::Collide, true, "(none)"},
};

TEST_F(QueryTest, RaycastHonoursMasksAndTriggers) {
    for (const MaskCase& c : kMaskCases) {
        SCOPED_TRACE(c.name);
        // The setting outlasts a single query, so it is set again for each row rather than
        // inherited from the row before.
        Physics::SetQueriesHitTriggers(c.globalHitsTriggers);
        // A new hit per row lets the empty mask show up as "(none)"; a reused one could still hold
        // the previous row's collider.
        RaycastHit hit;
        Physics::Raycast(Vector3(), Vector3::forward(), hit, 100, c.mask, c.triggers);
        EXPECT_EQ(NameOf(hit), c.expected);
    }
}

TEST_F(QueryTest, CastsAndOverlapsHonourMasksAndTriggers) {
    for (const MaskCase& c : kMaskCases) {
        SCOPED_TRACE(c.name);
        Physics::SetQueriesHitTriggers(c.globalHitsTriggers);
        RaycastHit hit;
        Physics::SphereCast(Vector3(), 0.2f, Vector3::forward(), hit, 100, c.mask, c.triggers);
        EXPECT_EQ(NameOf(hit), c.expected) << "SphereCast";
        // Cleared between casts, so that a cast that misses cannot pass on the strength of the hit
        // before it.
        hit = RaycastHit();
        // The two points are the centres of the end spheres, so the capsule spans y from -0.4 to
        // 0.4 and stays within the height of the unit boxes.
        Physics::CapsuleCast(Vector3(0, -0.2f, 0), Vector3(0, 0.2f, 0), 0.2f, Vector3::forward(),
                             hit, 100, c.mask, c.triggers);
        EXPECT_EQ(NameOf(hit), c.expected) << "CapsuleCast";
        hit = RaycastHit();
        Physics::BoxCast(Vector3(), Vector3::one() * 0.2f, Vector3::forward(), hit,
                         Quaternion::identity(), 100, c.mask, c.triggers);
        EXPECT_EQ(NameOf(hit), c.expected) << "BoxCast";

        // The overlaps cover the whole row; the mask and triggers pick from it.
        const std::vector<Collider*> overlaps = Physics::OverlapBox(
            Vector3(0, 0, 5), Vector3(0.2f, 0.2f, 4), Quaternion::identity(), c.mask, c.triggers);
        // The overlap box reaches from z=1 to z=9 and touches all four boxes. The trigger is the
        // nearest of them, so it is the expected cast hit in exactly those rows whose filters
        // admit it, and the same column serves here.
        const bool wantTrigger = std::string(c.expected) == "trigger";
        const bool hasTrigger =
            std::any_of(overlaps.begin(), overlaps.end(),
                        [](const Collider* col) { return col->name() == "trigger"; });
        EXPECT_EQ(hasTrigger, wantTrigger) << "OverlapBox";
        // This sphere spans z=3.7 to 4.3 and touches just the solid layer 8 box. The trigger
        // setting therefore has no say, and the answer is simply whether bit 8 is in the mask.
        EXPECT_EQ(Physics::CheckSphere(Vector3(0, 0, 4), 0.3f, c.mask, c.triggers),
                  (c.mask & (1 << kLayer8)) != 0)
            << "CheckSphere";
    }
}

TEST_F(QueryTest, AllHitsComeSortedByDistance) {
    const auto hits = Physics::RaycastAll(Vector3(), Vector3::forward(), 100, Physics::AllLayers,
                                          QueryTriggerInteraction::Collide);
    EXPECT_EQ(Names(hits), (Strings{"trigger", "layer8", "ignoreRaycast", "plain"}));
    // A length of 5 reaches the layer 8 face at 3.5 but not the next box, whose face is at 5.5.
    EXPECT_EQ(Names(Physics::RaycastAll(Vector3(), Vector3::forward(), 5)),
              (Strings{"trigger", "layer8"}));
    // With default arguments triggers count, while the box on "Ignore Raycast" is left out.
    EXPECT_EQ(Names(Physics::SphereCastAll(Vector3(), 0.3f, Vector3::forward(), 100)),
              (Strings{"trigger", "layer8", "plain"}));
    EXPECT_EQ(Names(Physics::BoxCastAll(Vector3(), Vector3::one() * 0.3f, Vector3::forward(),
                                        Quaternion::identity(), 100, Physics::DefaultRaycastLayers,
                                        QueryTriggerInteraction::Ignore)),
              (Strings{"layer8", "plain"}));
    // The length is how far the capsule travels, not how far its surface reaches. It touches
    // layer8 after 3.5 - 0.2 = 3.3, inside the 3.6 allowed, and would need 7.3 to touch plain.
    EXPECT_EQ(Names(Physics::CapsuleCastAll(Vector3(0, -0.2f, 0), Vector3(0, 0.2f, 0), 0.2f,
                                            Vector3::forward(), 3.6f)),
              (Strings{"trigger", "layer8"}));
}

TEST_F(QueryTest, HitsDescribeTheSurface) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0.1f, 0.2f, 0), Vector3::forward(), hit, 100,
                                 Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));
    // The trigger is ignored, so the target is the layer 8 box with its near face at 4 - 0.5 =
    // 3.5.
    EXPECT_EQ(hit.point, Vector3(0.1f, 0.2f, 3.5f));
    EXPECT_EQ(hit.normal, Vector3::back());
    EXPECT_FLOAT_EQ(hit.distance, 3.5f);
    // Without a rigidbody, the reported transform is that of the collider's own object.
    EXPECT_EQ(hit.transform.get(), hit.collider->transform());
    EXPECT_FALSE(hit.rigidbody);

    ASSERT_TRUE(Physics::SphereCast(Vector3(), 0.5f, Vector3::forward(), hit, 100,
                                    Physics::DefaultRaycastLayers,
                                    QueryTriggerInteraction::Ignore));
    // A swept shape's distance is the travel of its centre: 3.5 less the radius of 0.5 gives 3.0,
    // while the contact point stays on the face at 3.5. Sweeps get a looser tolerance than the
    // ray.
    EXPECT_NEAR(hit.distance, 3.0f, 2e-3f);
    EXPECT_NEAR(hit.point.z, 3.5f, 2e-3f);
    EXPECT_EQ(hit.normal, Vector3::back());

    ASSERT_TRUE(Physics::BoxCast(Vector3(), Vector3::one() * 0.25f, Vector3::forward(), hit,
                                 Quaternion::identity(), 100, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    // The vector passed to BoxCast holds half extents, so the box reaches 0.25 ahead of its centre
    // and stops at 3.25. The capsule below lies along x and has the same reach, its radius.
    EXPECT_NEAR(hit.distance, 3.25f, 2e-3f);
    ASSERT_TRUE(Physics::CapsuleCast(Vector3(-1, 0, 0), Vector3(1, 0, 0), 0.25f, Vector3::forward(),
                                     hit, 100, Physics::DefaultRaycastLayers,
                                     QueryTriggerInteraction::Ignore));
    EXPECT_NEAR(hit.distance, 3.25f, 2e-3f);
    // A length of 3.4 ends 0.1 short of the face.
    EXPECT_FALSE(Physics::Raycast(Vector3(), Vector3::forward(), 3.4f,
                                  Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));
}

TEST_F(QueryTest, LinecastStopsAtItsEnd) {
    RaycastHit hit;
    // The arguments are two end points, not a direction. A line ending at 3.6 crosses the face at
    // 3.5; one ending at 3.4 does not.
    EXPECT_TRUE(Physics::Linecast(Vector3(0, 0, 0), Vector3(0, 0, 3.6f), hit,
                                  Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(NameOf(hit), "layer8");
    EXPECT_FALSE(Physics::Linecast(Vector3(0, 0, 0), Vector3(0, 0, 3.4f),
                                   Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));
    EXPECT_TRUE(Physics::Linecast(Vector3(0, 0, 9), Vector3(0, 0, 0)))
        << "from the far side it meets the plain box first";
}

TEST_F(QueryTest, QueriesStartingInsideAColliderPassThroughIt) {
    // From the middle of the layer-8 box.
    const Vector3 inside(0, 0, 4);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(inside, Vector3::forward(), hit, 100,
                                 Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));
    // The box around the start is passed over and the one at z=6 is outside the default mask,
    // which leaves "plain".
    EXPECT_EQ(NameOf(hit), "plain");
    EXPECT_EQ(Names(Physics::RaycastAll(inside, Vector3::forward(), 100)), (Strings{"plain"}));
    ASSERT_TRUE(Physics::SphereCast(inside, 0.2f, Vector3::forward(), hit, 100));
    EXPECT_EQ(NameOf(hit), "plain");
    ASSERT_TRUE(Physics::BoxCast(inside, Vector3::one() * 0.2f, Vector3::forward(), hit));
    EXPECT_EQ(NameOf(hit), "plain");
    // The ray leaves the box at z=3.5 and ends at z=3, before the trigger, whose nearest face is
    // at 2.5.
    EXPECT_FALSE(Physics::Raycast(inside, Vector3::back(), 1.0f))
        << "not even on its way out of it";

    // A cast that merely starts overlapping a collider passes it too, and the all-hits casts
    // report it at distance 0, facing back along the cast.
    const auto all = Physics::SphereCastAll(Vector3(0, 0, 3.3f), 0.3f, Vector3::forward(), 100);
    // The sphere reaches from z=3.0 to 3.6, so it already overlaps the face at 3.5 but is clear of
    // the trigger, which ends at 2.5.
    ASSERT_EQ(Names(all), (Strings{"layer8", "plain"}));
    EXPECT_EQ(all[0].distance, 0.0f);
    // A collider overlapped at the start has no point of first contact, so the point is left at
    // zero and must not be read as a place in the world.
    EXPECT_EQ(all[0].point, Vector3::zero());
    EXPECT_EQ(all[0].normal, Vector3::back());
    // This is the near face of plain, 7.5, less the radius and the start, so 3.9.
    EXPECT_NEAR(all[1].distance, 8 - 0.5f - 0.3f - 3.3f, 2e-3f);

    // Overlaps are about overlapping: inside counts.
    EXPECT_EQ(Names(Physics::OverlapSphere(inside, 0.1f)), (Strings{"layer8"}));
    EXPECT_TRUE(Physics::CheckBox(inside, Vector3::one() * 0.1f));
}

TEST_F(QueryTest, OverlapsFindEveryColliderTheShapeTouches) {
    // The point z=3 is midway between the trigger's far face at 2.5 and the layer 8 face at 3.5. A
    // radius of 0.6 touches both and 0.4 touches neither.
    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(0, 0, 3), 0.6f)),
              (Strings{"layer8", "trigger"}));
    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(0, 0, 3), 0.4f)), Strings{});
    // Overlaps include the "Ignore Raycast" layer by default, unlike the casts above.
    EXPECT_EQ(Names(Physics::OverlapCapsule(Vector3(0, 0, 3.9f), Vector3(0, 0, 8.1f), 0.05f)),
              (Strings{"ignoreRaycast", "layer8", "plain"}));
    // A long box beside the plain one reaches it lying along x, but not turned along z.
    EXPECT_EQ(Names(Physics::OverlapBox(Vector3(1.2f, 0, 8), Vector3(0.8f, 0.1f, 0.1f))),
              (Strings{"plain"}));
    // Lying along x the box spans x from 0.4 to 2.0 and meets plain, which ends at 0.5. Turned by
    // 90 degrees it is only 0.1 deep along x on either side, and starts at 1.1.
    EXPECT_EQ(Names(Physics::OverlapBox(Vector3(1.2f, 0, 8), Vector3(0.8f, 0.1f, 0.1f),
                                        Quaternion::Euler(0, 90, 0))),
              Strings{});
    EXPECT_TRUE(Physics::CheckCapsule(Vector3(0, -2, 8), Vector3(0, 2, 8), 0.1f));
    EXPECT_FALSE(Physics::CheckCapsule(Vector3(2, -2, 8), Vector3(2, 2, 8), 0.1f));
    EXPECT_TRUE(Physics::CheckSphere(Vector3(0, 0, 2), 0.1f)) << "triggers count by default";
    EXPECT_FALSE(Physics::CheckSphere(Vector3(0, 0, 2), 0.1f, Physics::DefaultRaycastLayers,
                                      QueryTriggerInteraction::Ignore));
}

// A moved transform does not reach the queries by itself. The test takes the three ways it can get
// there in turn: an explicit sync, a physics step, and automatic syncing before a query.
TEST(Queries, SeeNewCollidersAtOnceAndMovedOnesAfterTheStep) {
    Context context;
    GameObject* box = Box("box", Vector3(0, 0, 5), Vector3::one());
    EXPECT_TRUE(Physics::Raycast(Vector3(), Vector3::forward())) << "added this frame";
    box->transform()->SetPosition(Vector3(0, 5, 5));
    EXPECT_TRUE(Physics::Raycast(Vector3(), Vector3::forward())) << "still where it was";
    Physics::SyncTransforms();
    EXPECT_FALSE(Physics::Raycast(Vector3(), Vector3::forward()));
    box->transform()->SetPosition(Vector3(0, 0, 5));
    context.Step(kStep);
    EXPECT_TRUE(Physics::Raycast(Vector3(), Vector3::forward())) << "the step took it in";
    Physics::SetAutoSyncTransforms(true);
    box->transform()->SetPosition(Vector3(0, 5, 5));
    EXPECT_FALSE(Physics::Raycast(Vector3(), Vector3::forward()));
    // The box is disabled and then moved back into the path of the ray, so the miss can come only
    // from its being disabled.
    box->GetComponent<BoxCollider>()->SetEnabled(false);
    box->transform()->SetPosition(Vector3(0, 0, 5));
    EXPECT_FALSE(Physics::Raycast(Vector3(), Vector3::forward())) << "disabled";
}

TEST(Queries, HitBodiesReportTheRigidbodyAndItsTransform) {
    Context context;
    GameObject* root = GameObject::Create("root");
    root->transform()->SetPosition(Vector3(0, 0, 5));
    auto* rb = root->AddComponent<Rigidbody>();
    // Without this the step would let the body drop a little and spoil the measured distance.
    rb->SetUseGravity(false);
    GameObject* part = GameObject::Create("part");
    part->transform()->SetParent(root->transform(), false);
    part->transform()->SetLocalPosition(Vector3(0, 2, 0));
    part->AddComponent<SphereCollider>();
    context.Step(kStep);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 2, 0), Vector3::forward(), hit));
    // The collider is the child that was struck, while the rigidbody and transform are those of
    // the root that carries the body. Code that wants the struck part must go through the
    // collider.
    EXPECT_EQ(hit.collider.get(), part->GetComponent<SphereCollider>());
    EXPECT_EQ(hit.rigidbody.get(), rb);
    EXPECT_EQ(hit.transform.get(), root->transform());
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 0), Vector3::forward())) << "the root is empty";
}

TEST(Queries, CapsulesAndScaledShapes) {
    Context context;
    GameObject* capsule = GameObject::Create("capsule");
    capsule->transform()->SetPosition(Vector3(0, 0, 5));
    auto* shape = capsule->AddComponent<CapsuleCollider>();
    shape->SetRadius(0.5f);
    // The height includes both caps: with a radius of 0.5 the straight part runs from x=-1 to 1
    // and the caps add 0.5 at each end.
    shape->SetHeight(3);
    shape->SetDirection(0); // lying along x, from x=-1.5 to 1.5
    GameObject* sphere = GameObject::Create("sphere");
    sphere->transform()->SetPosition(Vector3(0, 10, 0));
    sphere->transform()->SetLocalScale(Vector3(1, 4, 2));
    sphere->AddComponent<SphereCollider>(); // radius 0.5 times the largest scale
    context.Step(kStep);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(1.2f, 0, 0), Vector3::forward(), hit));
    // At x=1.2 the ray is 0.2 past the centre of the cap, where the surface bulges sqrt(0.25 -
    // 0.04), about 0.458, towards it. The distance is about 4.542 instead of the 4.5 found on the
    // straight part.
    EXPECT_NEAR(hit.distance, 5 - std::sqrt(0.25f - 0.2f * 0.2f), 1e-4f) << "on the cap";
    EXPECT_FALSE(Physics::Raycast(Vector3(1.6f, 0, 0), Vector3::forward()));
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 10, -5), Vector3::forward(), hit));
    // The largest scale is 4, so the radius is 0.5 * 4 = 2 and the ray from z=-5 stops at z=-2.
    EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);
    const Bounds bounds = shape->bounds();
    EXPECT_EQ(bounds.size(), Vector3(3, 1, 1));
    // The nearest point to one beyond the end is the tip of the cap. A point inside the shape is
    // returned unchanged, as the next check shows.
    EXPECT_EQ(shape->ClosestPoint(Vector3(3, 0, 5)), Vector3(1.5f, 0, 5));
    EXPECT_EQ(shape->ClosestPoint(Vector3(0.5f, 0, 5)), Vector3(0.5f, 0, 5)) << "inside";
}

TEST(Queries, MeshCollidersHitFrontFacesOnly) {
    Context context;
    // A 4 x 4 floor of two triangles at y = 0, wound to face up.
    GameObject* floor = GameObject::Create("floor");
    auto* mesh = floor->AddComponent<MeshCollider>();
    // The index list holds three vertex numbers per triangle, and their order decides which side
    // is the front. Reversing it would make the floor face down.
    mesh->SetMesh({{-2, 0, -2}, {-2, 0, 2}, {2, 0, 2}, {2, 0, -2}}, {0, 1, 2, 0, 2, 3});
    context.Step(kStep);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(1, 5, -1), Vector3::down(), hit));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_EQ(hit.normal, Vector3::up());
    // The triangles share the diagonal x = z. The point (1, -1) has x > z and so lies in the
    // second one, made of vertices 0, 2 and 3.
    EXPECT_EQ(hit.triangleIndex, 1);
    EXPECT_FALSE(Physics::Raycast(Vector3(1, -5, -1), Vector3::up())) << "its back face";
    EXPECT_TRUE(Physics::SphereCast(Vector3(0, 3, 0), 0.5f, Vector3::down(), hit));
    EXPECT_NEAR(hit.distance, 2.5f, 2e-3f);
    // The sphere reaches 0.5 down: from 0.4 it crosses the floor at y=0, from 0.6 it stops 0.1
    // above it.
    EXPECT_TRUE(Physics::CheckSphere(Vector3(0, 0.4f, 0), 0.5f));
    EXPECT_FALSE(Physics::CheckSphere(Vector3(0, 0.6f, 0), 0.5f));

    // The same points as a convex mesh make a flat hull, hit from either side.
    mesh->SetConvex(true);
    // The collider is already in use, so its changed shape is synced before the next query.
    Physics::SyncTransforms();
    EXPECT_TRUE(Physics::Raycast(Vector3(1, -5, -1), Vector3::up()));
}

TEST(Queries, ConvexMeshesHaveAnInside) {
    Context context;
    GameObject* obj = GameObject::Create("tetra");
    auto* mesh = obj->AddComponent<MeshCollider>();
    mesh->SetConvex(true);
    // A convex mesh is built from its points alone, so the index list may be empty. SetConvex
    // comes first here, so the points are not handed over as a triangle mesh without triangles.
    mesh->SetMesh({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}}, {});
    context.Step(kStep);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0.3f, 0.3f, -5), Vector3::forward(), hit));
    EXPECT_NEAR(hit.distance, 5.0f, 0.01f);
    // The coordinates add up to 0.9, less than the 2 at the slanted face, so the start is inside
    // the solid and the ray passes through it. ClosestPoint returns the same point unchanged for
    // the same reason.
    EXPECT_FALSE(Physics::Raycast(Vector3(0.3f, 0.3f, 0.3f), Vector3::forward()));
    EXPECT_EQ(mesh->ClosestPoint(Vector3(0.3f, 0.3f, 0.3f)), Vector3(0.3f, 0.3f, 0.3f));
}

TEST(Queries, BadMeshesAreLeftOutWithALogLine) {
    Context context;
    SetConsoleLogging(false);
    LogCapture log;
    GameObject* obj = GameObject::Create("broken");
    // Index 7 refers past the three vertices 0 to 2. The collider is expected to be dropped with a
    // log line and not to crash the step.
    obj->AddComponent<MeshCollider>()->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7});
    context.Step(kStep);
    SetConsoleLogging(true);
    EXPECT_TRUE(log.Contains("outside its 3 vertices"));
    EXPECT_FALSE(Physics::Raycast(Vector3(0.2f, 1, 0.2f), Vector3::down()));
}

TEST(Queries, ColliderRaycastTestsThatColliderAlone) {
    Context context;
    GameObject* near = Box("near", Vector3(0, 0, 2), Vector3::one());
    GameObject* far = Box("far", Vector3(0, 0, 5), Vector3::one(), 0, true);
    context.Step(kStep);
    RaycastHit hit;
    EXPECT_TRUE(
        far->GetComponent<BoxCollider>()->Raycast(Ray(Vector3(), Vector3::forward()), hit, 100));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    // The near face is at 1.5, beyond the length of 1.
    EXPECT_FALSE(
        near->GetComponent<BoxCollider>()->Raycast(Ray(Vector3(), Vector3::forward()), hit, 1.0f));
}

TEST(Queries, DegenerateArgumentsHitNothing) {
    Context context;
    Box("box", Vector3(0, 0, 2), Vector3::one());
    context.Step(kStep);
    // A zero direction and a negative length count as a miss and not as an error, so callers may
    // pass computed values that have collapsed to nothing.
    EXPECT_FALSE(Physics::Raycast(Vector3(), Vector3::zero()));
    EXPECT_FALSE(Physics::Raycast(Vector3(), Vector3::forward(), -1.0f));
    EXPECT_FALSE(Physics::SphereCast(Ray(Vector3(), Vector3::zero()), 0.5f));
    EXPECT_TRUE(Physics::Raycast(Ray(Vector3(), Vector3(0, 0, 7)))) << "rays are normalised";
}

} // namespace engine::queries_test
