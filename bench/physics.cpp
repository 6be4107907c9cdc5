// The cost of one fixed step of a busy scene: 200 boxes dropped in columns onto a static floor,
// where they land on each other and topple, while 50 navigation agents cross the floor. The
// same world is stepped through the engine (Context::Step, one fixed step a frame) and with
// Bullet and Detour called directly, and the ratio of the two is printed at the end. A second
// benchmark does the same for a world of 500 falling boxes alone.
//
// Each measured run builds the scene afresh and times the first kSteps steps, so that both
// sides see the same falls, landings and settling; the reported time is per step. The two
// sides take turns, run by run, and the time is the CPU time of the thread that runs them:
// on a shared machine the wall clock also counts the time other guests took. The run count is
// fixed because the time measured is only a part of each run.

#include <benchmark/benchmark.h>

#include <time.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <DetourNavMeshQuery.h>

#include "engine/core/core.h"
#include "engine/nav/nav.h"
#include "engine/nav/nav_local.h"
#include "engine/physics/physics.h"

namespace {

constexpr int kBodies = 200;
constexpr int kAgents = 50;
constexpr int kManyBodies = 500;
constexpr float kAgentSpeed = 3.5f;
constexpr int kSteps = 150; // three seconds of game time
constexpr float kStep = 0.02f;
// What the engine gives every surface and body (see engine/physics/world.cpp).
constexpr float kFriction = 0.7746f;
constexpr float kSleepSpeed = 0.1f;

// Columns of boxes on a square of `side` x `side`, each box a little above the one below and a
// little off centre: 5 x 5 columns of 8 for the busy scene, 10 x 10 of 5 for the many boxes.
std::vector<btVector3> BoxPositions(int count) {
    const int side = count > kBodies ? 10 : 5;
    const float middle = static_cast<float>(side - 1) / 2;
    std::vector<btVector3> positions;
    for (int i = 0; i < count; ++i) {
        const int column = i % (side * side);
        const int level = i / (side * side);
        const float x = (static_cast<float>(column % side) - middle) * 1.6f + (level % 2) * 0.15f;
        const float z = (static_cast<float>(column / side) - middle) * 1.6f - (level % 3) * 0.1f;
        positions.emplace_back(x, 1.0f + level * 1.3f, z);
    }
    return positions;
}

// Agents start on a ring around the boxes and each walks to the opposite side.
engine::Vector3 AgentStart(int i) {
    const float angle = 6.2831853f * static_cast<float>(i) / kAgents;
    return engine::Vector3(std::cos(angle) * 30.0f, 0, std::sin(angle) * 30.0f);
}

void BuildFloorMesh() {
    const engine::NavMeshBuildSource floor =
        engine::NavMeshBuildSource::Box(engine::Vector3(0, -0.5f, 0), engine::Vector3(100, 1, 100));
    engine::NavMesh::Build(std::span<const engine::NavMeshBuildSource>(&floor, 1));
}

// --- through the engine ---

void BuildEngineScene(int bodies, int agents) {
    using namespace engine;
    GameObject* floor = GameObject::Create("floor");
    floor->transform()->SetPosition(Vector3(0, -0.5f, 0));
    floor->AddComponent<BoxCollider>()->SetSize(Vector3(100, 1, 100));
    for (const btVector3& p : BoxPositions(bodies)) {
        GameObject* box = GameObject::Create("box");
        box->transform()->SetPosition(Vector3(p.x(), p.y(), p.z()));
        box->AddComponent<BoxCollider>();
        box->AddComponent<Rigidbody>();
    }
    if (agents == 0) {
        return;
    }
    BuildFloorMesh();
    for (int i = 0; i < agents; ++i) {
        GameObject* walker = GameObject::Create("agent");
        walker->transform()->SetPosition(AgentStart(i));
        auto* agent = walker->AddComponent<NavMeshAgent>();
        agent->speed = kAgentSpeed;
        agent->SetDestination(AgentStart(i) * -1.0f);
    }
}

// The CPU time this thread has used, in seconds.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Seconds a step, over the steps after the first.
double EngineRun(int bodies, int agents) {
    engine::Context context;
    BuildEngineScene(bodies, agents);
    context.Step(kStep); // the first frame binds the colliders
    const double start = ThreadSeconds();
    for (int i = 0; i < kSteps; ++i) {
        context.Step(kStep);
    }
    return (ThreadSeconds() - start) / kSteps;
}

// --- Bullet alone ---

struct BulletWorld {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape floorShape{btVector3(50, 0.5f, 50)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit BulletWorld(int count) {
        world.setGravity(btVector3(0, -9.81f, 0));
        Add(floorShape, btVector3(0, -0.5f, 0), 0);
        for (const btVector3& p : BoxPositions(count)) {
            Add(boxShape, p, 1);
        }
    }
    ~BulletWorld() {
        for (auto& body : bodies) {
            world.removeRigidBody(body.get());
        }
    }

    void Add(btCollisionShape& shape, const btVector3& position, float mass) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) {
            shape.calculateLocalInertia(mass, inertia);
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_startWorldTransform.setOrigin(position);
        info.m_friction = kFriction;
        info.m_linearSleepingThreshold = kSleepSpeed;
        info.m_angularSleepingThreshold = kSleepSpeed;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
    }
};

// The least an agent does: a path found once, then each step a move toward the next corner
// along the mesh surface.
struct DetourAgents {
    struct Walker {
        std::vector<float> corners; // x, y, z of each corner
        std::size_t next = 0;
        dtPolyRef poly = 0;
        float pos[3];
    };
    explicit DetourAgents(engine::NavState& nav) : nav(nav) {
        filter.setIncludeFlags(0xffff);
        for (int i = 0; i < kAgents; ++i) {
            Walker w;
            const engine::Vector3 from = AgentStart(i);
            const engine::Vector3 to = AgentStart(i) * -1.0f;
            const float start[3] = {from.x, from.y, from.z};
            const float end[3] = {to.x, to.y, to.z};
            const float extents[3] = {1, 2, 1};
            dtPolyRef endPoly = 0;
            nav.query->findNearestPoly(start, extents, &filter, &w.poly, w.pos);
            float endPos[3];
            nav.query->findNearestPoly(end, extents, &filter, &endPoly, endPos);
            dtPolyRef path[256];
            int pathCount = 0;
            nav.query->findPath(w.poly, endPoly, w.pos, endPos, &filter, path, &pathCount, 256);
            float straight[3 * 64];
            int cornerCount = 0;
            nav.query->findStraightPath(w.pos, endPos, path, pathCount, straight, nullptr, nullptr,
                                        &cornerCount, 64);
            w.corners.assign(straight, straight + 3 * cornerCount);
            walkers.push_back(std::move(w));
        }
    }

    void Step(float dt) {
        for (Walker& w : walkers) {
            if (w.next * 3 >= w.corners.size()) {
                continue;
            }
            const float* target = &w.corners[w.next * 3];
            float d[3] = {target[0] - w.pos[0], 0, target[2] - w.pos[2]};
            const float length = std::sqrt(d[0] * d[0] + d[2] * d[2]);
            const float move = kAgentSpeed * dt;
            float goal[3];
            if (length <= move) {
                std::copy(target, target + 3, goal);
                ++w.next;
            } else {
                goal[0] = w.pos[0] + d[0] / length * move;
                goal[1] = w.pos[1];
                goal[2] = w.pos[2] + d[2] / length * move;
            }
            dtPolyRef visited[16];
            int visitedCount = 0;
            float result[3];
            nav.query->moveAlongSurface(w.poly, w.pos, goal, &filter, result, visited,
                                        &visitedCount, 16);
            if (visitedCount > 0) {
                w.poly = visited[visitedCount - 1];
            }
            float height = result[1];
            nav.query->getPolyHeight(w.poly, result, &height);
            w.pos[0] = result[0];
            w.pos[1] = height;
            w.pos[2] = result[2];
        }
    }

    engine::NavState& nav;
    dtQueryFilter filter;
    std::vector<Walker> walkers;
};

// The same world with Bullet and (when there are agents) Detour called directly.
double ReferenceRun(int bodies, int agents) {
    engine::Context context; // holds the Detour mesh, built the same way
    std::unique_ptr<DetourAgents> walkers;
    if (agents > 0) {
        BuildFloorMesh();
        walkers = std::make_unique<DetourAgents>(engine::CurrentNavState());
    }
    auto bullet = std::make_unique<BulletWorld>(bodies);
    bullet->world.stepSimulation(kStep, 0, kStep);
    const double start = ThreadSeconds();
    for (int i = 0; i < kSteps; ++i) {
        bullet->world.stepSimulation(kStep, 0, kStep);
        if (walkers) {
            walkers->Step(kStep);
        }
    }
    return (ThreadSeconds() - start) / kSteps;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

// The engine's run and the reference run take turns, so that other work on the machine slows
// both alike; the figures are the medians, the ratio the median of each pair's.
void PairedRuns(benchmark::State& state, int bodies, int agents) {
    std::vector<double> engineTimes;
    std::vector<double> referenceTimes;
    std::vector<double> ratios;
    for (auto _ : state) {
        const double engineTime = EngineRun(bodies, agents);
        const double referenceTime = ReferenceRun(bodies, agents);
        engineTimes.push_back(engineTime);
        referenceTimes.push_back(referenceTime);
        ratios.push_back(engineTime / referenceTime);
        state.SetIterationTime(engineTime);
    }
    state.counters["engine_us"] = Median(engineTimes) * 1e6;
    state.counters["reference_us"] = Median(referenceTimes) * 1e6;
    state.counters["ratio"] = Median(ratios);
}

void BM_FixedStep(benchmark::State& state) {
    PairedRuns(state, kBodies, kAgents);
}
BENCHMARK(BM_FixedStep)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

void BM_ManyBoxes(benchmark::State& state) {
    PairedRuns(state, kManyBodies, 0);
}
BENCHMARK(BM_ManyBoxes)->UseManualTime()->Iterations(15)->Unit(benchmark::kMicrosecond);

// Prints as usual and keeps each benchmark's counters for the summary.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                for (const auto& [name, counter] : run.counters) {
                    counters[run.run_name.function_name][name] = counter.value;
                }
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, std::map<std::string, double>> counters;
};

} // namespace

int main(int argc, char** argv) {
    engine::SetConsoleLogging(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto summary = [&](const char* run, const char* what, const char* reference,
                             const char* goal) {
        const auto found = reporter.counters.find(run);
        if (found == reporter.counters.end()) {
            return;
        }
        std::map<std::string, double>& c = found->second;
        std::printf("Fixed step, %s: engine %.1f us, %s %.1f us, ratio %.2f (goal %s)\n", what,
                    c["engine_us"], reference, c["reference_us"], c["ratio"], goal);
    };
    summary("BM_FixedStep", "200 bodies and 50 agents", "Bullet and Detour", "1.15");
    summary("BM_ManyBoxes", "500 boxes", "Bullet", "1.2");
    return 0;
}
