// The per-frame cost of the engine core: 1,000 behaviours with updates, 100 routines that wait
// a frame at a time and 100 messages sent by name each frame.

#include <benchmark/benchmark.h>

#include "engine/base/log.h"
#include "engine/core/core.h"

namespace {

using namespace engine;

class Ticker : public Behaviour {
    TESSERA_TYPE(Ticker, Behaviour)
public:
    float value = 0;
    int hits = 0;
    void Update() override { value += Time::deltaTime(); }
    void Hit(float amount) { value += amount; }
    Routine Loop() {
        for (;;) {
            ++hits;
            co_await NextFrame{};
        }
    }
};

TESSERA_REFLECT(Ticker) {
    t.Operation("Hit", &Ticker::Hit);
    t.Routine("Loop", &Ticker::Loop);
}

void BM_Frame(benchmark::State& state) {
    SetConsoleLogging(false);
    Context context;
    std::vector<GameObject*> targets;
    for (int i = 0; i < 1000; ++i) {
        GameObject* obj = GameObject::Create("ticker");
        auto* ticker = obj->AddComponent<Ticker>();
        if (i < 100) {
            ticker->StartRoutine("Loop");
            targets.push_back(obj);
        }
    }
    context.Step(1.0 / 60);
    for (auto _ : state) {
        for (GameObject* target : targets) {
            target->SendMessage("Hit", 0.5f);
        }
        context.Step(1.0 / 60);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
