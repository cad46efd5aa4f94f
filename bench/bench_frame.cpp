// Per-frame cost of the engine's Update dispatch, next to a plain loop of virtual calls over the
// same objects, and the cost of a 180 s headless run of an empty scene.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/frame/Frame.h"
#include "engine/base/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/World.h"

namespace {

// Times simulated frames over n objects whose Update only adds one, so the figures show the cost
// of dispatch rather than of game work. The engine run and the plain loop build the same
// population through Populate and both report per-object throughput, which makes them comparable.
// World and Frame keep global state, so each benchmark starts from a reset and empties the world
// when done.
class Counter : public engine::Behaviour {
public:
    int64_t ticks = 0;
    void Update() override { ++ticks; }
};

void Populate(int n) {
    engine::World::Reset();
    engine::Frame::Reset();
    for (int i = 0; i < n; ++i) engine::GameObject::Create("o")->AddComponent<Counter>();
}

void BM_FrameUpdateDispatch(benchmark::State& state) {
    Populate(static_cast<int>(state.range(0)));
    engine::Frame::Run(1.0 / 60);  // Start everything once
    for (auto _ : state) engine::Frame::Run(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    engine::World::Reset();
}
BENCHMARK(BM_FrameUpdateDispatch)->Arg(1000)->Arg(10000);

void BM_PlainVirtualLoop(benchmark::State& state) {
    Populate(static_cast<int>(state.range(0)));
    std::vector<engine::Behaviour*> list(engine::World::FrameBehaviours().begin(), engine::World::FrameBehaviours().end());
    for (auto _ : state) {
        for (engine::Behaviour* b : list) b->Update();
        // Makes the compiler treat memory as observed here, so it cannot fold the increments of
        // successive passes into one.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    engine::World::Reset();
}
BENCHMARK(BM_PlainVirtualLoop)->Arg(1000)->Arg(10000);

void BM_HeadlessEmptyScene180s(benchmark::State& state) {
    for (auto _ : state) {
        Populate(0);
        auto* cam = engine::GameObject::Create("camera");
        (void)cam;
        // 180 s at 60 frames a second is 10,800 steps; the reset and scene set-up above are timed
        // with them.
        for (int i = 0; i < 10800; ++i) engine::Frame::Run(1.0 / 60);
        benchmark::DoNotOptimize(engine::Time::frameCount);
    }
    engine::World::Reset();
}
BENCHMARK(BM_HeadlessEmptyScene180s)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
