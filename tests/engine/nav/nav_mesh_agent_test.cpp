/*
 * Drives agents over a small built level, one simulated frame at a time, and checks where they
 * walk, how they stop and what they report. The fixture builds the mesh before a test body runs,
 * because an agent looks for the mesh under it as soon as it is created. A test then makes a
 * walker, gives it a destination and steps the context, since movement happens in those steps.
 * Calls such as Stop, Warp and SetEnabled are checked before the next step, because their effect
 * has to be immediate. The mesh belongs to NavMesh, not to the fixture, so a test that rebuilds or
 * removes it affects agents that already exist.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/nav/nav.h"
#include "tests/engine/nav/nav_test_level.h"

namespace engine::nav_test {

constexpr double kFrame = 1.0 / 60.0;

// The context is a member, so it is constructed before SetUp builds the mesh in it. A failed build
// in SetUp skips the test body, but TearDown still runs and turns console logging back on.
class NavMeshAgentTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetConsoleLogging(false);
        ASSERT_TRUE(NavMesh::Build(LevelSources()));
    }
    void TearDown() override { SetConsoleLogging(true); }

    // The position is set before the component is added, because the agent is placed on the mesh
    // during AddComponent. In the other order it would be placed at the object's initial position.
    NavMeshAgent* MakeAgent(const Vector3& position) {
        GameObject* obj = GameObject::Create("walker");
        obj->transform()->SetPosition(position);
        return obj->AddComponent<NavMeshAgent>();
    }

    // Steps frames until done() holds; false when it did not within the time.
    bool RunUntil(const std::function<bool()>& done, double seconds = 20) {
        // The time is simulated: 20 seconds are about 1200 frames, however fast they run. A step
        // comes before the first check, so even a condition that already holds costs one frame.
        // The predicate runs once a frame, which lets callers record values in it.
        for (double t = 0; t < seconds; t += kFrame) {
            context.Step(kFrame);
            if (done()) {
                return true;
            }
        }
        return false;
    }

    Context context;
};

// Exact comparison, with no tolerance: a halted agent has to report zero, not a small leftover
// speed.
void ExpectExactlyZero(const Vector3& v) {
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
}

TEST_F(NavMeshAgentTest, WalksAroundTheWallAndArrivesExactly) {
    NavMeshAgent* agent = MakeAgent({-5, 0, 0});
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    EXPECT_TRUE(agent->hasPath());
    EXPECT_FALSE(agent->pathPending());
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    // The straight line is 10 m, but the wall with the agent's radius reaches to z = +-6.5. Even
    // touching a single point there takes 2 * sqrt(5^2 + 6.5^2), about 16.4 m.
    EXPECT_GT(agent->remainingDistance(), 16.0f);

    float lastRemaining = agent->remainingDistance();
    bool alwaysCloser = true;
    bool alwaysClear = true;
    float topSpeed = 0;
    // The flags collect what happened over the whole walk and are checked once afterwards, so one
    // bad stretch gives one failure instead of one for each frame. Once false, a flag stays false.
    const bool arrived = RunUntil([&] {
        const Vector3 p = agent->transform()->position();
        alwaysClear = alwaysClear && !InsideWallReach(p);
        // The comparison has to come before lastRemaining is updated, or it would compare the
        // value with itself. The small margin absorbs float rounding.
        alwaysCloser = alwaysCloser && agent->remainingDistance() <= lastRemaining + 1e-4f;
        lastRemaining = agent->remainingDistance();
        topSpeed = std::max(topSpeed, agent->velocity().magnitude());
        return !agent->hasPath();
    });
    ASSERT_TRUE(arrived);
    EXPECT_TRUE(alwaysClear);
    EXPECT_TRUE(alwaysCloser);
    // Checks both sides: the agent reaches its full speed on the way and does not exceed it.
    EXPECT_NEAR(topSpeed, agent->speed, 1e-3f);

    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    ExpectExactlyZero(agent->velocity());
    ExpectExactlyZero(agent->desiredVelocity());
    const Vector3 p = agent->transform()->position();
    EXPECT_NEAR(p.x, 5, 1e-4f);
    EXPECT_NEAR(p.z, 0, 1e-4f);
    // Height gets a wider margin than x and z, because the mesh surface follows the floor only to
    // within a voxel.
    EXPECT_NEAR(p.y, 0, 0.15f);
    EXPECT_EQ(agent->destination(), agent->nextPosition());

    // Standing still afterwards: nothing drifts.
    context.StepFrames(10, kFrame);
    EXPECT_EQ(agent->transform()->position(), p);
    ExpectExactlyZero(agent->velocity());
}

TEST_F(NavMeshAgentTest, TurnsTowardItsMovementAtItsAngularSpeed) {
    NavMeshAgent* agent = MakeAgent({-5, 0, -8});
    agent->angularSpeed = 90;
    ASSERT_TRUE(agent->SetDestination({5, 0, -8})); // straight along +x, a right turn of 90
    context.StepFrames(30, kFrame);                 // half a second: 45 degrees
    EXPECT_NEAR(agent->transform()->eulerAngles().y, 45, 1.0f);
    // A further second at 90 degrees a second would bring the turn to 135, so reading 90 shows
    // that it ends at the direction of movement.
    context.StepFrames(60, kFrame);
    EXPECT_NEAR(agent->transform()->eulerAngles().y, 90, 1e-3f);

    // With updateRotation off the rotation belongs to the caller. Ten frames would be enough to
    // turn the object by 15 degrees, so an agent still writing to it would show.
    agent->updateRotation = false;
    agent->transform()->SetRotation(Quaternion::identity());
    context.StepFrames(10, kFrame);
    EXPECT_EQ(agent->transform()->rotation(), Quaternion::identity());
}

TEST_F(NavMeshAgentTest, StoppingDistanceHaltsShortAndKeepsThePath) {
    NavMeshAgent* agent = MakeAgent({-5, 0, -8});
    agent->stoppingDistance = 2;
    ASSERT_TRUE(agent->SetDestination({5, 0, -8}));
    // The path survives this kind of stop, so waiting for hasPath() to turn false would run out of
    // time. The remaining distance is what tells that the agent has halted.
    ASSERT_TRUE(RunUntil([&] { return agent->remainingDistance() <= agent->stoppingDistance; }));
    context.StepFrames(5, kFrame);
    EXPECT_TRUE(agent->hasPath());
    EXPECT_GT(agent->remainingDistance(), 1.9f);
    EXPECT_LE(agent->remainingDistance(), 2.0f);
    ExpectExactlyZero(agent->velocity());
    // The destination at x = 5 less the stopping distance of 2.
    EXPECT_NEAR(agent->transform()->position().x, 3, 0.1f);
}

TEST_F(NavMeshAgentTest, WithoutBrakingItArrivesAtFullSpeedAndStillStopsDead) {
    NavMeshAgent* agent = MakeAgent({-5, 0, -8});
    agent->autoBraking = false;
    ASSERT_TRUE(agent->SetDestination({5, 0, -8}));
    float speedNearTheEnd = 0;
    ASSERT_TRUE(RunUntil([&] {
        // On the frame of arrival the path is gone and the velocity is already zero. Recording
        // only while there is a path keeps the speed of the last frame before that.
        if (agent->hasPath()) {
            speedNearTheEnd = agent->velocity().magnitude();
        }
        return !agent->hasPath();
    }));
    EXPECT_NEAR(speedNearTheEnd, agent->speed, 1e-3f);
    ExpectExactlyZero(agent->velocity());
    EXPECT_NEAR(agent->transform()->position().x, 5, 1e-4f);
}

TEST_F(NavMeshAgentTest, StopHoldsItAndResumeCarriesOn) {
    NavMeshAgent* agent = MakeAgent({-5, 0, -8});
    ASSERT_TRUE(agent->SetDestination({5, 0, -8}));
    context.StepFrames(30, kFrame);
    agent->Stop();
    EXPECT_TRUE(agent->isStopped());
    // No frame has run since Stop(), so the velocity is cleared by the call itself instead of
    // fading out over the next steps.
    ExpectExactlyZero(agent->velocity());
    const Vector3 held = agent->transform()->position();
    const float remaining = agent->remainingDistance();
    context.StepFrames(30, kFrame);
    EXPECT_EQ(agent->transform()->position(), held);
    ExpectExactlyZero(agent->velocity());
    EXPECT_TRUE(agent->hasPath());
    // The held agent keeps its path and its place on it, so Resume() needs no new SetDestination.
    EXPECT_EQ(agent->remainingDistance(), remaining);

    agent->Resume();
    EXPECT_FALSE(agent->isStopped());
    context.Step(kFrame);
    EXPECT_GT(agent->velocity().magnitude(), 0);
    EXPECT_TRUE(RunUntil([&] { return !agent->hasPath(); }));
    EXPECT_NEAR(agent->transform()->position().x, 5, 1e-4f);
}

TEST_F(NavMeshAgentTest, MovesOnTheScaledClock) {
    NavMeshAgent* agent = MakeAgent({-5, 0, -8});
    ASSERT_TRUE(agent->SetDestination({5, 0, -8}));
    // Frames still run at a time scale of 0, but no scaled time passes in them, so an agent with a
    // path must not advance.
    Time::SetTimeScale(0);
    context.StepFrames(30, kFrame);
    EXPECT_NEAR(agent->transform()->position().x, -5, 1e-5f);
    Time::SetTimeScale(1);
    context.StepFrames(30, kFrame);
    EXPECT_GT(agent->transform()->position().x, -4.5f);
}

TEST_F(NavMeshAgentTest, WarpPlacesItAtOnceAndDropsThePath) {
    NavMeshAgent* agent = MakeAgent({-5, 0, -8});
    ASSERT_TRUE(agent->SetDestination({5, 0, -8}));
    context.StepFrames(30, kFrame);

    ASSERT_TRUE(agent->Warp({6, 0.5f, 6}));
    EXPECT_NEAR(agent->transform()->position().x, 6, 1e-4f);
    // The warp target is 0.5 above the floor; the agent lands on the mesh surface below it, not at
    // the given height.
    EXPECT_NEAR(agent->transform()->position().y, 0, 0.15f);
    EXPECT_NEAR(agent->transform()->position().z, 6, 1e-4f);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    ExpectExactlyZero(agent->velocity());
    // Steps after the warp would reveal an agent still following the dropped path.
    context.StepFrames(10, kFrame);
    EXPECT_NEAR(agent->transform()->position().x, 6, 1e-4f);

    // Far from the mesh: refused, the agent stays where it is.
    EXPECT_FALSE(agent->Warp({50, 0, 50}));
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_NEAR(agent->transform()->position().x, 6, 1e-4f);
}

TEST_F(NavMeshAgentTest, MovingTheObjectPlacesTheAgentThereOnItsWay) {
    NavMeshAgent* agent = MakeAgent({-5, 0, -8});
    ASSERT_TRUE(agent->SetDestination({5, 0, -8}));
    context.StepFrames(10, kFrame);
    // The object is moved behind the agent's back. The next step notices it, continues from there
    // and keeps the destination, leaving 5 - 2 = 3 m. The margins cover what is walked in that
    // step.
    agent->transform()->SetPosition({2, 0, -8});
    context.Step(kFrame);
    EXPECT_NEAR(agent->transform()->position().x, 2, 0.1f);
    EXPECT_TRUE(agent->hasPath());
    EXPECT_NEAR(agent->remainingDistance(), 3, 0.1f);
}

TEST_F(NavMeshAgentTest, UnreachableAndOffMeshDestinations) {
    NavMeshAgent* agent = MakeAgent({5, 0, 0});
    // Off the mesh: refused, no path.
    EXPECT_FALSE(agent->SetDestination({50, 0, 50}));
    EXPECT_FALSE(agent->hasPath());

    // The island: the agent goes as far as the floor reaches.
    ASSERT_TRUE(agent->SetDestination(kIslandTop));
    // The status has to be read while the path exists. On arrival the remaining distance is 0 here
    // as well, although the island was not reached.
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathPartial);
    ASSERT_TRUE(RunUntil([&] { return !agent->hasPath(); }));
    EXPECT_NEAR(agent->transform()->position().x, 9.5f, 0.25f);
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    ExpectExactlyZero(agent->velocity());
}

// A destination high above the mesh (a player on a roof or a ledge) brings the agent to the mesh
// right below it: to the foot of the building. Above open floor, and on a pillar too narrow to
// stand on, 10 m up.
TEST_F(NavMeshAgentTest, ADestinationHighAboveTheMeshBringsItToTheFootOfTheBuilding) {
    // The box is centred at y = 5 and 10 high, so it stands on the floor and its top is at y = 10.
    const Vector3 pillar{-5, 5, 7};
    std::vector<NavMeshBuildSource> sources = LevelSources();
    sources.push_back(NavMeshBuildSource::Box(pillar, {0.6f, 10, 0.6f}));
    // Replaces the mesh built by SetUp, so that the pillar's foot is cut out of the floor.
    ASSERT_TRUE(NavMesh::Build(sources));
    struct Case {
        const char* what;
        Vector3 target;
        Vector3 below;
        float reach; // how far from below the agent may stop
    };
    // The pillar's half width of 0.3 plus the 0.5 radius keeps the agent 0.8 from its middle along
    // an axis, and about 1.13 diagonally. A reach of 1.3 covers both.
    for (const Case c : {Case{"above the floor", {-5, 10, -7}, {-5, 0, -7}, 0.1f},
                         Case{"on the pillar", {-5, 10.2f, 7}, {-5, 0, 7}, 1.3f}}) {
        SCOPED_TRACE(c.what);
        NavMeshAgent* agent = MakeAgent({-5, 0, 0});
        ASSERT_TRUE(agent->SetDestination(c.target));
        EXPECT_LT(Vector3::Distance(agent->destination(), c.below), c.reach);
        ASSERT_TRUE(RunUntil([&] { return !agent->hasPath(); }));
        EXPECT_LT(Vector3::Distance(agent->transform()->position(), c.below), c.reach);
        // Both cases start at the same spot, so the first walker is removed before the next one is
        // made.
        DestroyImmediate(agent->gameObject());
    }
}

TEST_F(NavMeshAgentTest, AnAgentOffTheMeshRefusesPathsUntilTheMeshReachesIt) {
    // The capture has to exist before the agent does, because the first message is logged while
    // the agent is being created.
    LogCapture capture;
    NavMeshAgent* agent = MakeAgent({40, 0, 0});
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_TRUE(capture.Contains("not close enough"));
    EXPECT_FALSE(agent->SetDestination({5, 0, 0}));
    EXPECT_TRUE(capture.Contains("SetDestination can only be called"));
    context.StepFrames(5, kFrame);
    EXPECT_EQ(agent->transform()->position(), Vector3(40, 0, 0));
    ExpectExactlyZero(agent->velocity());

    // A rebuilt level that reaches it places it, without it being moved.
    std::vector<NavMeshBuildSource> sources = LevelSources();
    sources.push_back(NavMeshBuildSource::Box({40, -0.5f, 0}, {10, 1, 10}));
    ASSERT_TRUE(NavMesh::Build(sources));
    // No step lies between the build and this check: building the mesh is what places the waiting
    // agent. The new pad spans x = 35 to 45, with its top at y = 0.
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->SetDestination({42, 0, 2}));
}

TEST_F(NavMeshAgentTest, AgentsMadeBeforeTheMeshArePlacedWhenItIsBuilt) {
    // Undoes the build from SetUp, so the agent is created with no mesh at all.
    NavMesh::RemoveAllNavMeshData();
    NavMeshAgent* agent = MakeAgent({-5, 0, 0});
    EXPECT_FALSE(agent->isOnNavMesh());
    ASSERT_TRUE(NavMesh::Build(LevelSources()));
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->SetDestination({5, 0, 0}));
}

TEST_F(NavMeshAgentTest, BaseOffsetHoldsTheObjectAboveTheMesh) {
    NavMeshAgent* agent = MakeAgent({-5, 0, -8});
    agent->baseOffset = 1;
    context.Step(kFrame);
    const float surface = agent->nextPosition().y;
    EXPECT_NEAR(surface, 0, 0.15f);
    // nextPosition() stays on the mesh, and the object sits baseOffset above it.
    EXPECT_FLOAT_EQ(agent->transform()->position().y, surface + 1);

    ASSERT_TRUE(agent->SetDestination({5, 0, -8}));
    context.StepFrames(20, kFrame);
    EXPECT_FLOAT_EQ(agent->transform()->position().y, agent->nextPosition().y + 1);

    // A new offset moves the object, not the agent: it walks on along its path.
    agent->baseOffset = 0.25f;
    // Read after the offset changes and before the step. If the height change were taken for the
    // object being moved, the agent could be placed anew instead of simply getting closer.
    const float remaining = agent->remainingDistance();
    context.Step(kFrame);
    EXPECT_FLOAT_EQ(agent->transform()->position().y, agent->nextPosition().y + 0.25f);
    EXPECT_TRUE(agent->hasPath());
    EXPECT_LT(agent->remainingDistance(), remaining);
}

TEST_F(NavMeshAgentTest, UpdatePositionOffLeavesTheObjectWhileTheAgentWalks) {
    NavMeshAgent* agent = MakeAgent({-5, 0, -8});
    agent->updatePosition = false;
    ASSERT_TRUE(agent->SetDestination({5, 0, -8}));
    context.StepFrames(30, kFrame);
    // Compared exactly: with updatePosition off the object is not written to at all, while
    // nextPosition() runs ahead.
    EXPECT_EQ(agent->transform()->position(), Vector3(-5, 0, -8));
    EXPECT_GT(agent->nextPosition().x, -4.5f);
    agent->updatePosition = true;
    // Switching it back on brings the object to the agent, not the agent back to the object.
    context.Step(kFrame);
    EXPECT_NEAR(agent->transform()->position().x, agent->nextPosition().x, 1e-5f);
}

TEST_F(NavMeshAgentTest, DisablingClearsThePath) {
    NavMeshAgent* agent = MakeAgent({-5, 0, -8});
    ASSERT_TRUE(agent->SetDestination({5, 0, -8}));
    context.StepFrames(10, kFrame);
    agent->SetEnabled(false);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FALSE(agent->isOnNavMesh());
    ExpectExactlyZero(agent->velocity());
    const Vector3 held = agent->transform()->position();
    context.StepFrames(10, kFrame);
    EXPECT_EQ(agent->transform()->position(), held);

    // Enabling places the agent on the mesh again without a step, but the old path stays gone and
    // a destination has to be set anew.
    agent->SetEnabled(true);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->SetDestination({5, 0, -8}));
}

TEST_F(NavMeshAgentTest, PathListsTheCornersLeft) {
    NavMeshAgent* agent = MakeAgent({-5, 0, 0});
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    const NavMeshPath path = agent->path();
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    ASSERT_GE(path.corners.size(), 3u);
    // The list starts at the agent itself, so the point it is heading for is the second corner,
    // and the lengths between corners add up to the remaining distance.
    EXPECT_EQ(path.corners.front(), agent->nextPosition());
    EXPECT_EQ(path.corners[1], agent->steeringTarget());
    EXPECT_NEAR(PathLength(path.corners), agent->remainingDistance(), 1e-3f);

    NavMeshPath planned;
    // The agent has not been stepped, so it still stands where this path starts.
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, -8}, NavMesh::AllAreas, planned));
    ASSERT_TRUE(agent->SetPath(planned));
    EXPECT_NEAR(agent->destination().z, -8, 1e-3f);
    agent->ResetPath();
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
}

} // namespace engine::nav_test
