// The real game scene at 1280 x 720 on the headless software surface: the drawn corridor, the
// puppets, the HUD and the classroom crowd. A frame nobody captures (what a self-played or scripted
// run pays), a drawn frame (what a window on a machine without a GPU pays), and a whole 180 s game
// of uncaptured frames.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>

#include "bench/HeadlessGame.h"
#include "engine/frame/Frame.h"
#include "engine/render/Capture.h"

using namespace engine;

namespace {

// The game scene past its opening: walkers out, the cover lifted, textures uploaded.
class GameScene {
public:
    GameScene() : game_(1, "pendrake-bench-game") {
        for (int i = 0; i < 120; ++i) Frame::Run(1.0 / 60);
        Capture::RequestFrame();
        Frame::Run(1.0 / 60);
    }

private:
    HeadlessGame game_;
};

// The process's CPU seconds: wall time on a shared machine counts other programs' turns too.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Puts the figure beside its goal in the run's line, counters and label alike.
void Report(benchmark::State& state, const char* figure, double value, const char* comparison, double goal,
            bool met) {
    state.counters[figure] = value;
    state.counters["goal"] = goal;
    state.counters["met"] = met ? 1 : 0;
    char label[128];
    std::snprintf(label, sizeof label, "%s %.2f, goal %s %.0f: %s", figure, value, comparison, goal,
                  met ? "met" : "NOT met");
    state.SetLabel(label);
}

constexpr double kFrameGoalMicroseconds = 10;
constexpr double kRealTimeGoal = 1000;  // times real time, a whole game with its start-up

void BM_GameUncapturedFrame(benchmark::State& state) {
    GameScene scene;
    const double start = CpuSeconds();
    for (auto _ : state) Frame::Run(1.0 / 60);
    const double perFrame = (CpuSeconds() - start) / static_cast<double>(state.iterations()) * 1e6;
    Report(state, "cpu_us/frame", perFrame, "<=", kFrameGoalMicroseconds, perFrame <= kFrameGoalMicroseconds);
}
BENCHMARK(BM_GameUncapturedFrame)->Unit(benchmark::kMicrosecond);
// The same 3,000 frames on every run, for comparing instruction counts (valgrind --tool=callgrind)
// between builds: the timed run above picks its own count, and later frames hold more walkers.
BENCHMARK(BM_GameUncapturedFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_GameDrawnFrame(benchmark::State& state) {
    GameScene scene;
    for (auto _ : state) {
        Capture::RequestFrame();
        Frame::Run(1.0 / 60);
    }
}
BENCHMARK(BM_GameDrawnFrame)->Unit(benchmark::kMillisecond);

// The clock runs out at 180 s; the continue offer then waits, so this is the whole game's frames.
void BM_Game180Seconds(benchmark::State& state) {
    const double start = CpuSeconds();
    for (auto _ : state) {
        GameScene scene;
        for (int i = 0; i < 10'800; ++i) Frame::Run(1.0 / 60);
    }
    const double perGame = (CpuSeconds() - start) / static_cast<double>(state.iterations());
    const double timesRealTime = perGame > 0 ? 180.0 / perGame : 0;
    Report(state, "x_real_time", timesRealTime, ">=", kRealTimeGoal, timesRealTime >= kRealTimeGoal);
}
BENCHMARK(BM_Game180Seconds)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
