// Per-frame cost of the engine's Update dispatch, next to a plain loop of virtual calls over the
// same objects, and the cost of a 180 s headless run of an empty scene. FrameAgainstCheckedLoop
// compares like with like: what a frame costs over an empty frame, per behaviour, against a plain
// loop making the same checks the frame makes before each call (live, enabled, started, object
// active); its counters carry the ratio beside the goal.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/frame/Frame.h"
#include "engine/base/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/World.h"

namespace {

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
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    engine::World::Reset();
}
BENCHMARK(BM_PlainVirtualLoop)->Arg(1000)->Arg(10000);

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_FrameAgainstCheckedLoop(benchmark::State& state) {
    constexpr int kFrames = 200;
    // A frame's fixed cost (time, queue, passes over empty lists), taken off to leave the dispatch.
    Populate(0);
    engine::Frame::Run(1.0 / 60);
    std::vector<double> empty;
    for (int r = 0; r < 9; ++r) {
        const auto t = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i) engine::Frame::Run(1.0 / 60);
        empty.push_back(Seconds(t) / kFrames);
    }
    std::sort(empty.begin(), empty.end());
    const double emptyFrame = empty[empty.size() / 2];

    Populate(static_cast<int>(state.range(0)));
    engine::Frame::Run(1.0 / 60);
    std::vector<engine::Behaviour*> list(engine::World::FrameBehaviours().begin(), engine::World::FrameBehaviours().end());
    std::vector<double> frame, plain;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i) engine::Frame::Run(1.0 / 60);
        frame.push_back(Seconds(t) / kFrames);
        t = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i) {
            for (engine::Behaviour* b : list)
                if (b->alive() && b->enabled() && b->started() && b->gameObject().activeInHierarchy()) b->Update();
            benchmark::ClobberMemory();
        }
        plain.push_back(Seconds(t) / kFrames);
    }
    std::sort(frame.begin(), frame.end());
    std::sort(plain.begin(), plain.end());
    const double dispatch = std::max(0.0, frame[frame.size() / 2] - emptyFrame);
    const double loop = plain[plain.size() / 2];
    state.counters["empty_frame_us"] = emptyFrame * 1e6;
    state.counters["dispatch_us"] = dispatch * 1e6;
    state.counters["checked_loop_us"] = loop * 1e6;
    state.counters["ratio"] = loop > 0 ? dispatch / loop : 0;
    state.counters["goal_ratio"] = 1.3;
    engine::World::Reset();
}
BENCHMARK(BM_FrameAgainstCheckedLoop)->Arg(1000)->Arg(10000)->Iterations(15);

void BM_HeadlessEmptyScene180s(benchmark::State& state) {
    for (auto _ : state) {
        Populate(0);
        auto* cam = engine::GameObject::Create("camera");
        (void)cam;
        for (int i = 0; i < 10800; ++i) engine::Frame::Run(1.0 / 60);
        benchmark::DoNotOptimize(engine::Time::frameCount);
    }
    engine::World::Reset();
}
BENCHMARK(BM_HeadlessEmptyScene180s)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
