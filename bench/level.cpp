// What a level costs a frame, headless, on the shipped content:
//   - Level1 with every soldier of the level chasing and shooting the player, beside the part
//     of the same frames spent inside Bullet's own step (measured in the same run through its
//     tick callbacks);
//   - Level1 with its soldiers replaced by 10 and by 100 chasing soldiers, with the ratio of the
//     two (10 would be a constant cost per soldier);
//   - Instantiate of a five-object template, beside building the same five objects and their
//     components by hand;
//   - Level1 drawn off screen at 1280 x 720 (when an off-screen GL context exists);
//   - a cold start of each level (a fresh context and data folder) to the end of its first
//     frame.
// The player is made invincible so that every measured frame is a frame of the fight.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/fps_player.h"
#include "core/locator.h"
#include "enemies/enemy.h"
#include "enemies/enemy_manager.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics_local.h"
#include "engine/render/render.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/templates.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60;
constexpr int kWarmFrames = 120; // two seconds: the soldiers are on their way and firing

ContextOptions LevelOptions() {
    ContextOptions options;
    options.contentRoot = TESSERA_CONTENT_DIR;
    return options;
}

// Loads the level and plays its first frames.
bool LoadLevel(const char* scene) {
    if (!SceneManager::LoadScene(scene)) {
        return false;
    }
    SceneManager::FlushLoads();
    Context::Current().StepFrames(5, kFrame);
    if (game::FPSPlayer* player = game::Locator::Get<game::FPSPlayer>()) {
        player->invencibilityActive = true;
    }
    return SceneManager::GetActiveScene().name() == scene;
}

void ChaseThePlayer() {
    for (game::Enemy* enemy : FindObjectsOfType<game::Enemy>()) {
        enemy->StartRoutine("ForceEnemiesToFollowPlayers");
    }
}

// Seconds spent inside Bullet's internal steps since the last reset.
struct BulletClock {
    static inline Clock::time_point tickStart;
    static inline double seconds = 0;
    static void Install() {
        btDiscreteDynamicsWorld& world = detail::PhysicsWorld::Get().dynamics();
        world.setInternalTickCallback([](btDynamicsWorld*, btScalar) { tickStart = Clock::now(); },
                                      nullptr, true);
        world.setInternalTickCallback([](btDynamicsWorld*, btScalar) {
            seconds += std::chrono::duration<double>(Clock::now() - tickStart).count();
        });
    }
};

void MeasureFrames(benchmark::State& state) {
    BulletClock::Install();
    Context& context = Context::Current();
    context.StepFrames(kWarmFrames, kFrame);
    BulletClock::seconds = 0;
    for (auto _ : state) {
        context.Step(kFrame);
    }
    state.counters["bullet_us"] =
        BulletClock::seconds * 1e6 / static_cast<double>(state.iterations());
}

void BM_Level1Chase(benchmark::State& state) {
    Context context(LevelOptions());
    InstallRuntime(context);
    if (!LoadLevel("Level1")) {
        state.SkipWithError("Level1 does not load");
        return;
    }
    ChaseThePlayer();
    state.counters["soldiers"] = static_cast<double>(FindObjectsOfType<game::Enemy>().size());
    MeasureFrames(state);
}
BENCHMARK(BM_Level1Chase)->Unit(benchmark::kMicrosecond);

// Replaces the level's soldiers with `count` new ones on the navigation mesh in a block in
// front of the player, two metres apart.
bool PlaceSoldiers(int count) {
    auto* manager = FindObjectOfType<game::EnemyManager>();
    GameObject* soldier = Templates::Get("enemies/Soldier");
    const auto* player = game::Locator::Get<game::FPSPlayer>();
    if (!manager || !soldier || !player) {
        return false;
    }
    Transform* parent = manager->transform();
    for (int i = parent->childCount() - 1; i >= 0; --i) {
        DestroyImmediate(parent->GetChild(i)->gameObject());
    }
    const Vector3 origin = player->transform()->position() + Vector3(0, 0, 25);
    for (int placed = 0, cell = 0; placed < count && cell < count * 4; ++cell) {
        const Vector3 wanted = origin + Vector3(static_cast<float>(cell % 20 - 10) * 2, 0,
                                                static_cast<float>(cell / 20) * 2);
        NavMeshHit hit;
        if (NavMesh::SamplePosition(wanted, hit, 1.5f, NavMesh::AllAreas)) {
            Instantiate(*soldier, hit.position, Quaternion::identity(), parent);
            ++placed;
        }
    }
    manager->FindEnemies();
    manager->SetEnemies();
    return manager->transform()->childCount() == count;
}

void BM_SoldiersChasing(benchmark::State& state) {
    Context context(LevelOptions());
    InstallRuntime(context);
    if (!LoadLevel("Level1") || !PlaceSoldiers(static_cast<int>(state.range(0)))) {
        state.SkipWithError("Level1 or its soldiers do not load");
        return;
    }
    context.StepFrames(2, kFrame);
    ChaseThePlayer();
    MeasureFrames(state);
}
BENCHMARK(BM_SoldiersChasing)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

constexpr const char* kFiveObjects = "props/Wooden Crate";

// Times `make` once an iteration; every thousand objects made are destroyed off the clock, and a
// frame runs, as it would in a game, to let the engine put away what they left.
template <class Make>
void MakeInBatches(benchmark::State& state, Make make) {
    std::vector<GameObject*> made;
    for (auto _ : state) {
        made.push_back(make());
        if (made.size() == 1000) {
            state.PauseTiming();
            for (GameObject* obj : made) {
                DestroyImmediate(obj);
            }
            made.clear();
            Context::Current().Step(kFrame);
            state.ResumeTiming();
        }
    }
}

void BM_InstantiateTemplate(benchmark::State& state) {
    Context context(LevelOptions());
    GameObject* original = Templates::Get(kFiveObjects);
    if (!original) {
        state.SkipWithError("no template");
        return;
    }
    MakeInBatches(state, [&] { return Instantiate(*original); });
}
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMicrosecond);

// The same tree of objects and component types as the template, made by hand with no fields
// copied: what making the objects costs the engine on its own.
void BM_CreateSameTreeByHand(benchmark::State& state) {
    Context context(LevelOptions());
    GameObject* original = Templates::Get(kFiveObjects);
    if (!original) {
        state.SkipWithError("no template");
        return;
    }
    const auto copyTree = [](const GameObject& from, Transform* parent, auto& self) -> GameObject* {
        GameObject* obj = GameObject::Create(from.name());
        if (parent) {
            obj->transform()->SetParent(parent, false);
        }
        for (Component* c : from.components()) {
            if (&c->GetType() != &Transform::StaticType()) {
                obj->AddComponent(c->GetType());
            }
        }
        for (int i = 0; i < from.transform()->childCount(); ++i) {
            self(*from.transform()->GetChild(i)->gameObject(), obj->transform(), self);
        }
        return obj;
    };
    MakeInBatches(state, [&] { return copyTree(*original, nullptr, copyTree); });
}
BENCHMARK(BM_CreateSameTreeByHand)->Unit(benchmark::kMicrosecond);

void BM_RenderLevel1(benchmark::State& state) {
    Context context(LevelOptions());
    InstallRuntime(context);
    if (!Graphics::OffscreenAvailable()) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    Graphics::SetScreenSize(1280, 720);
    if (!LoadLevel("Level1")) {
        state.SkipWithError("Level1 does not load");
        return;
    }
    context.Step(kFrame);
    ScreenCapture::CaptureScreenshotAsImage(); // uploads the meshes once
    for (auto _ : state) {
        context.Step(kFrame);
        const Image image = ScreenCapture::CaptureScreenshotAsImage();
        benchmark::DoNotOptimize(image.rgba.data());
    }
}
BENCHMARK(BM_RenderLevel1)->Unit(benchmark::kMillisecond);

// A fresh engine with an empty data folder, the level loaded and its first frame played.
void BM_ColdStart(benchmark::State& state, const char* scene) {
    bool loaded = true;
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            Context context(LevelOptions());
            InstallRuntime(context);
            loaded = SceneManager::LoadScene(scene) && loaded;
            SceneManager::FlushLoads();
            context.Step(kFrame);
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        }
    }
    if (!loaded) {
        state.SkipWithError("the level does not load");
    }
}

constexpr const char* kLevels[] = {"Level1", "Level2", "Level3",  "Level4",
                                   "Level5", "Level6", "Tutorial"};

void RegisterColdStarts() {
    for (const char* scene : kLevels) {
        benchmark::RegisterBenchmark((std::string("BM_ColdStart/") + scene).c_str(), &BM_ColdStart,
                                     scene)
            ->UseManualTime()
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond);
    }
}

// Prints as usual and keeps each run's time per iteration and counters.
class SummaryReporter final : public benchmark::ConsoleReporter {
public:
    SummaryReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred) {
                Entry& entry = entries[run.benchmark_name()];
                entry.seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
                for (const auto& [name, counter] : run.counters) {
                    entry.counters[name] = counter.value;
                }
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    struct Entry {
        double seconds = 0;
        std::map<std::string, double> counters;
    };
    const Entry* Find(const std::string& name) const {
        const auto it = entries.find(name);
        return it == entries.end() ? nullptr : &it->second;
    }
    std::map<std::string, Entry> entries;
};

void PrintSummary(const SummaryReporter& reporter) {
    if (const auto* chase = reporter.Find("BM_Level1Chase")) {
        std::printf("Level1, every soldier chasing: %.1f us a frame, of it Bullet %.1f us "
                    "(goal 150 us)\n",
                    chase->seconds * 1e6, chase->counters.at("bullet_us"));
    }
    const auto* ten = reporter.Find("BM_SoldiersChasing/10");
    const auto* hundred = reporter.Find("BM_SoldiersChasing/100");
    if (ten && hundred && ten->seconds > 0) {
        std::printf("Soldiers chasing: 10 cost %.1f us a frame, 100 cost %.1f us, ratio %.2f "
                    "(goal 1000 us and at most 10)\n",
                    ten->seconds * 1e6, hundred->seconds * 1e6, hundred->seconds / ten->seconds);
    }
    const auto* instantiate = reporter.Find("BM_InstantiateTemplate");
    const auto* byHand = reporter.Find("BM_CreateSameTreeByHand");
    if (instantiate && byHand) {
        std::printf("Instantiate of a five-object template: %.2f us, the same tree made by hand "
                    "%.2f us (goal 10 us)\n",
                    instantiate->seconds * 1e6, byHand->seconds * 1e6);
    }
    double slowest = 0;
    std::string slowestLevel;
    for (const char* scene : kLevels) {
        const auto* start =
            reporter.Find(std::string("BM_ColdStart/") + scene + "/iterations:5/manual_time");
        if (start && start->seconds > slowest) {
            slowest = start->seconds;
            slowestLevel = scene;
        }
    }
    if (!slowestLevel.empty()) {
        std::printf("Cold start to the first frame: slowest level %s, %.1f ms (goal 100 ms)\n",
                    slowestLevel.c_str(), slowest * 1e3);
    }
    if (const auto* render = reporter.Find("BM_RenderLevel1")) {
        std::printf("Level1 drawn at 1280x720: %.1f frames per second (goal 60)\n",
                    1.0 / render->seconds);
    }
}

} // namespace

int main(int argc, char** argv) {
    SetConsoleLogging(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RegisterColdStarts();
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintSummary(reporter);
    return 0;
}
