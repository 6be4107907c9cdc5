/*
 * Checks what the navigation mesh answers when asked directly, without agents: nearest points,
 * paths, rays, edges and triangles. Build turns a list of source boxes into the one current mesh,
 * and the static queries then read that mesh, so a test must build before it asks, and a later
 * build changes the answers. The first group shares a fixture with the common test level, while
 * the area and source tests make their own context and small layouts. Failing queries matter as
 * much as successful ones: results must be reset, not left over from an earlier call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/nav/nav.h"
#include "tests/engine/nav/nav_test_level.h"

namespace engine::nav_test {

// Heights on the mesh are within a voxel of the geometry.
constexpr float kHeightTolerance = 0.15f;
// Edges of the mesh sit within a voxel or two of radius away from walls.
constexpr float kEdgeTolerance = 0.25f;

// Builds the common level anew for each test, so a test may remove or rebuild the mesh without
// affecting the next. The context is constructed before SetUp and outlives TearDown.
class NavMeshTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetConsoleLogging(false);
        ASSERT_TRUE(NavMesh::Build(LevelSources()));
    }
    void TearDown() override { SetConsoleLogging(true); }

    Context context;
};

TEST_F(NavMeshTest, SamplePositionFindsTheNearestPointWithinReach) {
    struct Case {
        const char* what;
        Vector3 point;
        float maxDistance;
        bool found;
        Vector3 expected;
    };
    // The wall rim is at x = -1, so the point at x = -0.2 is 0.8 away from the mesh: a reach of 2
    // finds it and a reach of 0.5 does not. A negative reach finds nothing, even for a point on
    // the floor.
    const Case cases[] = {
        {"just above the floor", {5, 0.3f, 5}, 1, true, {5, 0, 5}},
        {"on the island", {20, 3.2f, 1}, 1, true, {20, 3, 1}},
        {"inside the wall, reaching past its rim", {-0.2f, 0, 0}, 2, true, {-1, 0, 0}},
        {"inside the wall, too short a reach", {-0.2f, 0, 0}, 0.5f, false, {}},
        {"beyond the floor", {40, 0, 40}, 2, false, {}},
        {"far under the floor", {5, -10, 5}, 2, false, {}},
        {"negative reach", {5, 0, 5}, -1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition(c.point, hit, c.maxDistance, NavMesh::AllAreas), c.found);
        EXPECT_EQ(hit.hit, c.found);
        if (c.found) {
            EXPECT_NEAR(hit.position.x, c.expected.x, kEdgeTolerance);
            EXPECT_NEAR(hit.position.y, c.expected.y, kHeightTolerance);
            EXPECT_NEAR(hit.position.z, c.expected.z, kEdgeTolerance);
            // The distance is measured in 3D from the point asked for, so the height difference
            // counts against the reach too.
            EXPECT_NEAR(hit.distance, Vector3::Distance(c.point, hit.position), 1e-4f);
            EXPECT_LE(hit.distance, c.maxDistance);
            EXPECT_EQ(hit.mask, 1 << NavMesh::WalkableArea);
        } else {
            // A miss overwrites the hit with infinities and an empty mask, so a caller that
            // ignores the return value does not get a plausible position.
            EXPECT_TRUE(std::isinf(hit.position.x));
            EXPECT_TRUE(std::isinf(hit.distance));
            EXPECT_EQ(hit.mask, 0);
        }
    }
}

TEST_F(NavMeshTest, PathGoesAroundTheWall) {
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // Start, at least one corner at the end of the wall, and the target. Two corners would mean a
    // straight line through it.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().x, -5, 1e-3f);
    EXPECT_NEAR(path.corners.back().x, 5, 1e-3f);
    // Around an end of the wall (z = +-6.5 with the radius): at least 2 * sqrt(5^2 + 6.5^2).
    EXPECT_GT(PathLength(path.corners), 16.0f);
    // Rounding both corners of the wall's end, at x = -1 and x = 1, takes 2 * sqrt(4^2 + 6.5^2) +
    // 2, about 17.3 m. A longer path would be a detour.
    EXPECT_LT(PathLength(path.corners), 17.5f);
    for (std::size_t i = 1; i < path.corners.size(); ++i) {
        const Vector3 middle = Vector3::Lerp(path.corners[i - 1], path.corners[i], 0.5f);
        // The corners may lie on the rim itself, so the middle of each leg is tested: a leg
        // cutting through the wall would show there.
        EXPECT_FALSE(InsideWallReach(middle)) << middle.ToString();
    }
}

TEST_F(NavMeshTest, UnreachableTargetsGiveAPartialOrNoPath) {
    NavMeshPath path;
    // The island is on the mesh but not connected to the floor: the path ends as close to it
    // as the floor goes.
    EXPECT_TRUE(NavMesh::CalculatePath({-5, 0, -8}, kIslandTop, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    ASSERT_FALSE(path.corners.empty());
    EXPECT_NEAR(path.corners.back().x, 9.5f, kEdgeTolerance);
    EXPECT_NEAR(path.corners.back().y, 0, kHeightTolerance);

    struct Case {
        const char* what;
        Vector3 from;
        Vector3 to;
    };
    // A target 8 m above the floor is refused here, whereas an agent's SetDestination accepts one
    // that high and goes to the mesh below it.
    const Case offMesh[] = {
        {"target far off the mesh", {-5, 0, -8}, {50, 0, 50}},
        {"target high above the floor", {-5, 0, -8}, {-5, 8, -8}},
        {"source off the mesh", {50, 0, 50}, {-5, 0, -8}},
    };
    for (const Case& c : offMesh) {
        SCOPED_TRACE(c.what);
        // Puts in a stale corner, so the check below proves that a failed call empties the list.
        path.corners = {Vector3::one()};
        EXPECT_FALSE(NavMesh::CalculatePath(c.from, c.to, NavMesh::AllAreas, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
        EXPECT_TRUE(path.corners.empty());
    }
}

TEST_F(NavMeshTest, RaycastStopsAtTheWallAndPassesOpenGround) {
    NavMeshHit hit;
    // True means the ray was blocked, not that the query succeeded.
    EXPECT_TRUE(NavMesh::Raycast({-5, 0, 0}, {5, 0, 0}, hit, NavMesh::AllAreas));
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(hit.position.x, -1, kEdgeTolerance);
    EXPECT_NEAR(hit.position.z, 0, 1e-3f);
    EXPECT_NEAR(hit.distance, Vector3::Distance({-5, 0, 0}, hit.position), 0.05f);
    // The normal points away from the wall, back toward the side the ray came from.
    EXPECT_NEAR(hit.normal.x, -1, 1e-3f);

    // This ray stays at x = -3 or less, 2 m clear of the rim. An unblocked ray still fills in the
    // hit position, with its end point.
    EXPECT_FALSE(NavMesh::Raycast({-5, 0, -2}, {-3, 0, 4}, hit, NavMesh::AllAreas));
    EXPECT_FALSE(hit.hit);
    EXPECT_NEAR(hit.position.x, -3, 1e-3f);
    EXPECT_NEAR(hit.position.z, 4, 1e-3f);

    // A ray that starts off the mesh is stopped where it starts.
    EXPECT_TRUE(NavMesh::Raycast({50, 0, 50}, {5, 0, 0}, hit, NavMesh::AllAreas));
    EXPECT_EQ(hit.distance, 0);
}

TEST_F(NavMeshTest, FindClosestEdgeFindsTheWallRim) {
    NavMeshHit hit;
    // The rim at x = -1 is 2 m away, while the outer edge of the floor at x = -9.5 is 6.5 m away,
    // so the wall has to win.
    ASSERT_TRUE(NavMesh::FindClosestEdge({-3, 0, 1}, hit, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.x, -1, kEdgeTolerance);
    EXPECT_NEAR(hit.position.z, 1, kEdgeTolerance);
    EXPECT_NEAR(hit.distance, 2, kEdgeTolerance);
    EXPECT_NEAR(hit.normal.x, -1, 0.05f);
    EXPECT_FALSE(NavMesh::FindClosestEdge({50, 0, 50}, hit, NavMesh::AllAreas));
}

TEST_F(NavMeshTest, QueriesFailSoftlyWithoutAMesh) {
    NavMesh::RemoveAllNavMeshData();
    EXPECT_FALSE(NavMesh::hasNavMesh());
    NavMeshHit hit;
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::SamplePosition({5, 0, 5}, hit, 1, NavMesh::AllAreas));
    EXPECT_FALSE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, NavMesh::AllAreas, path));
    // Without a mesh a ray counts as blocked, in line with one that starts off the mesh. The other
    // queries report failure with false.
    EXPECT_TRUE(NavMesh::Raycast({-5, 0, 0}, {5, 0, 0}, hit, NavMesh::AllAreas));
    EXPECT_FALSE(NavMesh::FindClosestEdge({-3, 0, 1}, hit, NavMesh::AllAreas));
    EXPECT_TRUE(NavMesh::CalculateTriangulation().indices.empty());
}

TEST_F(NavMeshTest, SmallTilesJoinIntoOneMesh) {
    // Measures on whichever mesh is current, so the same call gives the length before and after
    // the rebuild. The straight line between these ends runs through the wall, so the path has to
    // bend as well as cross tiles.
    const auto pathLength = [] {
        NavMeshPath path;
        EXPECT_TRUE(NavMesh::CalculatePath({-9, 0, -9}, {9, 0, 9}, NavMesh::AllAreas, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
        return PathLength(path.corners);
    };
    const float oneTile = pathLength();
    NavMeshBuildSettings settings;
    settings.tileSize = 16; // 2.7 m: the path crosses many tile seams
    ASSERT_TRUE(NavMesh::Build(LevelSources(), settings));
    // Seams may shift the corners slightly. A gap between tiles would instead make the path
    // partial or much longer.
    EXPECT_NEAR(pathLength(), oneTile, 0.5f);
}

// ---------------------------------------------------------------------------------------------
// Areas

TEST(NavMeshAreaTest, NamesAndMasksSelectAreas) {
    Context context;
    EXPECT_EQ(NavMesh::GetAreaFromName("Walkable"), 0);
    EXPECT_EQ(NavMesh::GetAreaFromName("Not Walkable"), 1);
    EXPECT_EQ(NavMesh::GetAreaFromName("Jump"), 2);
    // An unknown name gives -1, which is no area index and must not be used to shift a mask bit.
    EXPECT_EQ(NavMesh::GetAreaFromName("Swim"), -1);
    EXPECT_EQ(NavMesh::GetAreaCost(NavMesh::JumpArea), 2);

    // A walkable pad, a jump pad beside it, and on the walkable one a low not-walkable block
    // and a not-walkable patch sunk flush into it.
    const std::vector<NavMeshBuildSource> sources = {
        NavMeshBuildSource::Box({0, -0.5f, 0}, {10, 1, 10}, Quaternion::identity(),
                                NavMesh::WalkableArea),
        NavMeshBuildSource::Box({10, -0.5f, 0}, {10, 1, 10}, Quaternion::identity(),
                                NavMesh::JumpArea),
        NavMeshBuildSource::Box({-2.5f, 0.05f, 0}, {4, 0.1f, 4}, Quaternion::identity(),
                                NavMesh::NotWalkableArea),
        NavMeshBuildSource::Box({2.5f, -0.05f, 3}, {2, 0.1f, 2}, Quaternion::identity(),
                                NavMesh::NotWalkableArea),
    };
    ASSERT_TRUE(NavMesh::Build(sources));

    struct Case {
        const char* what;
        Vector3 point;
        int mask;
        bool found;
        int hitMask;
    };
    const int walkable = 1 << NavMesh::WalkableArea;
    const int jump = 1 << NavMesh::JumpArea;
    // With a reach of 0.5 no neighbouring area can answer instead: the jump pad begins at x = 5, 7
    // m from its sample point and 3 m from the walkable one. The middle of the block is 2 m from
    // its sides, that of the patch 1 m.
    const Case cases[] = {
        {"walkable pad, all areas", {2, 0, 0}, NavMesh::AllAreas, true, walkable},
        {"jump pad, all areas", {12, 0, 0}, NavMesh::AllAreas, true, jump},
        {"jump pad, walkable only", {12, 0, 0}, walkable, false, 0},
        {"walkable pad, jump only", {2, 0, 0}, jump, false, 0},
        {"low not-walkable block", {-2.5f, 0.1f, 0}, NavMesh::AllAreas, false, 0},
        {"not-walkable patch flush with the floor", {2.5f, 0, 3}, NavMesh::AllAreas, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition(c.point, hit, 0.5f, c.mask), c.found);
        EXPECT_EQ(hit.mask, c.hitMask);
    }

    // An end on an area the mask leaves out is not on the mesh for that query.
    NavMeshPath path;
    // The target lies on the jump pad, which this mask leaves out, so the result is invalid rather
    // than a partial path to the edge of the walkable pad.
    EXPECT_FALSE(NavMesh::CalculatePath({2, 0, 0}, {12, 0, 0}, walkable, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(NavMesh::CalculatePath({2, 0, 0}, {12, 0, 0}, walkable | jump, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
}

TEST(NavMeshAreaTest, PathsPreferCheaperAreas) {
    Context context;
    // Two lanes from z = -4 to z = 4: a short jump lane at x = 0.5 and a long way round on
    // walkable ground at x = -6, joined at both ends by walkable strips.
    const std::vector<NavMeshBuildSource> sources = {
        NavMeshBuildSource::Box({-6, -0.5f, 0}, {2, 1, 10}),
        NavMeshBuildSource::Box({0.5f, -0.5f, 0}, {2, 1, 6}, Quaternion::identity(),
                                NavMesh::JumpArea),
        NavMeshBuildSource::Box({-2.5f, -0.5f, -4}, {9, 1, 2}),
        NavMeshBuildSource::Box({-2.5f, -0.5f, 4}, {9, 1, 2}),
    };
    ASSERT_TRUE(NavMesh::Build(sources));
    // The smallest x among the corners tells the lanes apart: about 0.5 for the jump lane, below
    // -5 for the way round.
    const auto westmost = [] {
        NavMeshPath path;
        EXPECT_TRUE(NavMesh::CalculatePath({0.5f, 0, -4}, {0.5f, 0, 4}, NavMesh::AllAreas, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
        float x = Mathf::Infinity;
        for (const Vector3& c : path.corners) {
            x = std::min(x, c.x);
        }
        return x;
    };
    // Counting length times cost, the direct way is 2 m of walkable ground plus 6 m of jump lane
    // at 2, so 14. The way round is about 19 m at 1, so the jump lane wins.
    EXPECT_GT(westmost(), -0.5f);
    // At 10 the direct way comes to 2 + 60 = 62, far above 19. The cost applies to the next query
    // without a rebuild.
    NavMesh::SetAreaCost(NavMesh::JumpArea, 10);
    EXPECT_LT(westmost(), -4.0f);

    SetConsoleLogging(false);
    LogCapture capture;
    NavMesh::SetAreaCost(NavMesh::JumpArea, 0.5f);
    // Costs below 1 are clamped and logged, not refused: the old value of 10 is gone.
    EXPECT_EQ(NavMesh::GetAreaCost(NavMesh::JumpArea), 1);
    EXPECT_TRUE(capture.Contains("raised to 1"));
    SetConsoleLogging(true);
}

// ---------------------------------------------------------------------------------------------
// Sources and bad input

TEST(NavMeshSourceTest, BoxFacesPointOutwardWhateverTheTransform) {
    struct Case {
        const char* what;
        Matrix4x4 localToWorld;
    };
    // The mirrored case has a negative scale on one axis, which reverses the winding of the
    // triangles unless the box corrects for it.
    const Case cases[] = {
        {"rotated", Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(30, 45, 60), Vector3::one())},
        {"upside down", Matrix4x4::TRS({}, Quaternion::Euler(180, 0, 0), Vector3::one())},
        {"mirrored and scaled", Matrix4x4::TRS({}, Quaternion::Euler(0, 20, 0), {-2, 1, 3})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector3 center{0.5f, 0, -1};
        const NavMeshBuildSource box = NavMeshBuildSource::Box(c.localToWorld, center, {2, 1, 4});
        // Six faces of two triangles with three indices each.
        ASSERT_EQ(box.indices.size(), 36u);
        const Vector3 worldCenter = c.localToWorld.MultiplyPoint3x4(center);
        for (std::size_t t = 0; t < box.indices.size(); t += 3) {
            const Vector3& a = box.vertices[box.indices[t]];
            const Vector3& b = box.vertices[box.indices[t + 1]];
            const Vector3& d = box.vertices[box.indices[t + 2]];
            const Vector3 normal = Vector3::Cross(b - a, d - a);
            // The cross product gives the side a triangle faces, and the line from the box's
            // centre to the triangle's middle points outward. A positive dot product means that
            // they agree. The centre is transformed too, as it is not at the origin.
            EXPECT_GT(Vector3::Dot(normal, (a + b + d) / 3.0f - worldCenter), 0) << t;
        }
    }
}

TEST(NavMeshSourceTest, TiltedBlocksAreWalkableUpToTheSlopeLimit) {
    Context context;
    SetConsoleLogging(false);
    struct Case {
        float tilt;
        bool walkable;
    };
    // At 60 degrees the large face is too steep. The block's narrow side then leans only 30
    // degrees, but it is 0.5 wide and leaves no room for an agent of radius 0.5. At 180 the former
    // underside is on top and walkable like any other face.
    for (const Case c : {Case{0, true}, Case{30, true}, Case{60, false}, Case{180, true}}) {
        SCOPED_TRACE(c.tilt);
        const std::vector<NavMeshBuildSource> block = {
            NavMeshBuildSource::Box({0, 0, 0}, {10, 0.5f, 10}, Quaternion::Euler(0, 0, c.tilt))};
        // Build itself returns false when no walkable surface comes out of the sources, even
        // though there was geometry to read.
        ASSERT_EQ(NavMesh::Build(block), c.walkable);
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition({0, 0.25f, 0}, hit, 1, NavMesh::AllAreas), c.walkable);
    }
    SetConsoleLogging(true);
}

TEST(NavMeshSourceTest, BadSourcesAreSkippedWithALogLine) {
    Context context;
    SetConsoleLogging(false);
    LogCapture capture;
    NavMeshBuildSource outOfRange = NavMeshBuildSource::Box({30, 0, 0}, {5, 1, 5});
    // One bad index in a single triangle drops the whole box, not just that triangle.
    outOfRange.indices[4] = 99;
    NavMeshBuildSource notFinite = NavMeshBuildSource::Box({-30, 0, 0}, {5, 1, 5});
    notFinite.vertices[0].y = Mathf::Infinity;
    NavMeshBuildSource badArea = NavMeshBuildSource::Box({0, 0, 30}, {5, 1, 5});
    // An area index is also a bit position in an int mask, and 40 does not fit in one.
    badArea.area = 40;
    const std::vector<NavMeshBuildSource> sources = {
        outOfRange, notFinite, badArea, NavMeshBuildSource::Box({0, -0.5f, 0}, {10, 1, 10})};
    // The build succeeds because one good source is left. The log names the skipped ones by their
    // index in the list.
    EXPECT_TRUE(NavMesh::Build(sources));
    EXPECT_TRUE(capture.Contains("source 0 skipped"));
    EXPECT_TRUE(capture.Contains("source 1 skipped"));
    EXPECT_TRUE(capture.Contains("source 2 skipped"));
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 1, NavMesh::AllAreas));
    // This point is on the top face of the first box, at y = 0.5, so it would be found if any of
    // that face had been built.
    EXPECT_FALSE(NavMesh::SamplePosition({30, 0.5f, 0}, hit, 1, NavMesh::AllAreas));

    capture.Clear();
    NavMeshBuildSettings settings;
    settings.agentHeight = -1;
    // A bad setting does not fail the build: it is replaced and logged, and buildSettings()
    // returns the value actually used.
    EXPECT_TRUE(NavMesh::Build(sources, settings));
    EXPECT_TRUE(capture.Contains("agentHeight must be above 0"));
    EXPECT_EQ(NavMesh::buildSettings().agentHeight, 2);

    // Nothing to build from: the old mesh goes, rather than standing for a level it is not.
    EXPECT_FALSE(NavMesh::Build({}));
    EXPECT_FALSE(NavMesh::hasNavMesh());
    EXPECT_TRUE(capture.Contains("no triangles"));
    SetConsoleLogging(true);
}

TEST(NavMeshSourceTest, TriangulationCoversTheWalkableFloor) {
    Context context;
    ASSERT_TRUE(NavMesh::Build(LevelSources()));
    const NavMeshTriangulation mesh = NavMesh::CalculateTriangulation();
    ASSERT_FALSE(mesh.indices.empty());
    // One area for each triangle, three indices for each triangle.
    EXPECT_EQ(mesh.areas.size() * 3, mesh.indices.size());
    float area = 0;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const Vector3& a = mesh.vertices[mesh.indices[t]];
        const Vector3& b = mesh.vertices[mesh.indices[t + 1]];
        const Vector3& c = mesh.vertices[mesh.indices[t + 2]];
        // Half the length of the cross product is a triangle's area. Its sign is lost, so the
        // winding does not matter, and overlapping triangles would push the sum too high.
        area += Vector3::Cross(b - a, c - a).magnitude() * 0.5f;
    }
    // Floor 19 x 19 after the radius, less the wall's 2 x 13, plus the island's 5 x 5, give or
    // take the voxel rims (without erosion it would be 424, without the wall 386).
    EXPECT_NEAR(area, 19 * 19 - 2 * 13 + 5 * 5, 12.0f);
}

} // namespace engine::nav_test
