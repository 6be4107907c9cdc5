// The agent spawner: its fixed list of points, the pace of its spawns, and what a destroyed point,
// a spawner without points and one without a template do.

#include <gtest/gtest.h>

#include <vector>

#include "enemies/agent_spawner.h"
#include "engine/base/log.h"
#include "engine/core/core.h"

namespace game {
namespace {

// Runs an agent spawner in a headless context and checks where its agents appear, how much time
// lies between them, and what happens when a point or the template is absent. MakeSpawner gives a
// root one child for each point and then activates it; SpawnTimes steps frames and takes each
// growth of the root's child count as a spawn. Agents become children of the same root, after the
// points, so the tests tell the two apart by index.
constexpr double kFrame = 0.02;

class AgentSpawnerTest : public ::testing::Test {
protected:
    void SetUp() override { engine::SetConsoleLogging(false); }
    void TearDown() override { engine::SetConsoleLogging(true); }

    AgentSpawner* MakeSpawner(const std::vector<engine::Vector3>& points,
                              bool withTemplate = true) {
        // The current context is used instead of the fixture's member because the last test opens
        // a context of its own for each case.
        engine::Context& current = engine::Context::Current();
        current.BeginConstruction();
        engine::GameObject* root = engine::GameObject::Create("Spawner");
        for (const engine::Vector3& at : points) {
            engine::GameObject* point = engine::GameObject::Create("Point");
            // The points have to be children before the root is activated, since the spawner's
            // list of points does not grow later.
            point->transform()->SetParent(root->transform(), false);
            point->transform()->SetLocalPosition(at);
        }
        auto* spawner = root->AddComponent<AgentSpawner>();
        if (withTemplate) {
            spawner->agentPrefab = current.CreateTemplateObject("Agent");
        }
        current.EndConstruction();
        current.ActivateTree(*root);
        return spawner;
    }

    // Steps `seconds` and gives the game time of every frame in which an agent appeared.
    std::vector<float> SpawnTimes(AgentSpawner& spawner, double seconds) {
        std::vector<float> times;
        int children = spawner.transform()->childCount();
        for (double t = 0; t < seconds; t += kFrame) {
            context.Step(kFrame);
            const int now = spawner.transform()->childCount();
            // Two agents in the same frame would give one entry, as only growth is noticed and not
            // its size.
            if (now > children) {
                times.push_back(engine::Time::time());
            }
            // The count is also taken over when it falls. Otherwise a destroyed point would hide
            // the next spawn, which only brings the count back to its old value.
            children = now;
        }
        return times;
    }

    engine::Context context;
};

TEST_F(AgentSpawnerTest, SpawnsAboutEveryIntervalNeverFasterAtItsPoints) {
    const std::vector<engine::Vector3> points{{5, 0, 0}, {-5, 0, 0}};
    AgentSpawner* spawner = MakeSpawner(points);
    const std::vector<float> times = SpawnTimes(*spawner, 30);

    // Four gaps of at most 6.1 seconds take 24.4 seconds, so 30 seconds must hold at least four
    // spawns.
    ASSERT_GE(times.size(), 4u);
    EXPECT_GT(times[0], 5.0f);
    EXPECT_LE(times[0], 6.1f);
    for (std::size_t i = 1; i < times.size(); ++i) {
        const float gap = times[i] - times[i - 1];
        EXPECT_GT(gap, 5.0f);
        EXPECT_LE(gap, 6.1f);
    }

    ASSERT_EQ(spawner->spawnPoints.size(), 2u) << "spawned agents never become spawn points";
    engine::Transform* self = spawner->transform();
    // Children 0 and 1 are the points themselves, so the agents start at index 2.
    for (int i = 2; i < self->childCount(); ++i) {
        engine::Transform* agent = self->GetChild(i);
        EXPECT_EQ(agent->name(), "Agent(Clone)");
        const engine::Vector3 at = agent->position();
        // Either point will do, because the test does not fix the order in which they are used.
        EXPECT_TRUE(engine::Vector3::Distance(at, points[0]) < 1e-4f ||
                    engine::Vector3::Distance(at, points[1]) < 1e-4f);
        // Only turned about the world up axis.
        EXPECT_NEAR(engine::Vector3::Dot(agent->up(), engine::Vector3::up()), 1, 1e-4f);
    }
}

TEST_F(AgentSpawnerTest, ADestroyedPointSpawnsNothingAndTheNextCheckTriesAgain) {
    AgentSpawner* spawner = MakeSpawner({{5, 0, 0}, {-5, 0, 0}});
    context.Step(kFrame);
    // Child 1 is the point at x = -5, so from here on agents may only appear at x = 5.
    engine::Destroy(spawner->transform()->GetChild(1)->gameObject());
    const std::vector<float> times = SpawnTimes(*spawner, 40);

    ASSERT_FALSE(times.empty());
    engine::Transform* self = spawner->transform();
    for (int i = 1; i < self->childCount(); ++i) {
        EXPECT_NEAR(self->GetChild(i)->position().x, 5, 1e-4f);
    }
    // There is no upper bound here: a check that lands on the lost point spawns nothing, so a gap
    // can stretch over several intervals.
    for (std::size_t i = 1; i < times.size(); ++i) {
        EXPECT_GT(times[i] - times[i - 1], 5.0f);
    }
}

TEST_F(AgentSpawnerTest, WithoutPointsOrTemplateNothingSpawns) {
    struct Case {
        const char* name;
        std::vector<engine::Vector3> points;
        bool withTemplate;
        bool warns;
    };
    const Case cases[] = {
        {"no points", {}, true, false},
        {"no template", {{1, 0, 0}}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The local context takes over as the current one for this row, so the spawner lives there
        // and local has to be stepped, not the fixture's context.
        engine::Context local;
        // The capture starts before the spawner is made, so a warning given during activation is
        // caught too.
        engine::LogCapture log;
        AgentSpawner* spawner = MakeSpawner(c.points, c.withTemplate);
        const int before = spawner->transform()->childCount();
        // Fifteen seconds is more than two of the longest intervals, so a working spawner would
        // have added agents by now.
        local.StepSeconds(15, kFrame);
        EXPECT_EQ(spawner->transform()->childCount(), before);
        // A spawner without points stays silent; only the absent template is reported.
        EXPECT_EQ(log.Contains("no agent template"), c.warns);
    }
}

} // namespace
} // namespace game
