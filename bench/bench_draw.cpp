// The engine's drawn frame against SDL drawing the same calls itself. A real scene (the menu or the
// game at 1280 x 720 on the headless software surface) runs drawn frames; the device logs every
// drawing call it makes to SDL in each of them (texture, rects, turn, flip, colour and alpha mod,
// blend mode, clip, fill, triangles). Straight after each engine frame, the same list is drawn
// again by plain SDL calls on the same renderer, target and textures. Engine frames and plain
// replays alternate; the ratio of their medians is what the engine's work (the frame, culling,
// sorting, placing, the painter and the device) adds to SDL's own drawing. A frame nobody draws,
// timed in the same loop, splits that into the game's own work and the drawing path's.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/HeadlessGame.h"
#include "engine/frame/Frame.h"
#include "engine/platform/SdlPaintDevice.h"
#include "engine/render/Capture.h"
#include "engine/render/PaintTarget.h"

using namespace engine;

namespace {

constexpr double kGoal = 1.1;

class SceneRun {
public:
    explicit SceneRun(int scene) : game_(scene, "pendrake-bench-draw") {
        // Past the opening, every frame drawn, so textures are uploaded and steady copies baked.
        for (int i = 0; i < 120; ++i) {
            Capture::RequestFrame();
            Frame::Run(1.0 / 60);
        }
        device_ = dynamic_cast<SdlPaintDevice*>(PaintTarget::device());
    }
    ~SceneRun() {
        if (device_) device_->RecordInto(nullptr);
    }
    SdlPaintDevice* device() const { return device_; }

private:
    HeadlessGame game_;
    SdlPaintDevice* device_ = nullptr;
};

// The logged calls, made the way a program on SDL alone makes them: each copy sets its texture's
// colour, alpha and blend mode and then copies.
void Replay(SDL_Renderer* r, const SdlPaintDevice::DrawLog& log) {
    using Call = SdlPaintDevice::DrawCall;
    for (const Call& c : log.calls) {
        switch (c.kind) {
            case Call::kClear:
                SDL_SetRenderDrawColor(r, c.color.r, c.color.g, c.color.b, c.color.a);
                SDL_RenderClear(r);
                break;
            case Call::kClip:
                SDL_RenderSetClipRect(r, c.clipped ? &c.src : nullptr);
                break;
            case Call::kFill:
                SDL_SetRenderDrawBlendMode(r, c.blend);
                SDL_SetRenderDrawColor(r, c.color.r, c.color.g, c.color.b, c.color.a);
                SDL_RenderFillRectF(r, &c.dst);
                break;
            case Call::kCopy:
                SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
                SDL_SetTextureAlphaMod(c.texture, c.color.a);
                SDL_SetTextureBlendMode(c.texture, c.blend);
                if (c.angle == 0 && c.flip == 0) SDL_RenderCopyF(r, c.texture, c.wholeSource ? nullptr : &c.src, &c.dst);
                else
                    SDL_RenderCopyExF(r, c.texture, c.wholeSource ? nullptr : &c.src, &c.dst, c.angle, nullptr,
                                      static_cast<SDL_RendererFlip>(c.flip));
                break;
            case Call::kGeometry:
                if (c.texture) {
                    SDL_SetTextureColorMod(c.texture, 255, 255, 255);
                    SDL_SetTextureAlphaMod(c.texture, 255);
                    SDL_SetTextureBlendMode(c.texture, c.blend);
                }
                SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
                SDL_RenderGeometry(r, c.texture, log.vertices.data() + c.firstVertex, c.vertexCount,
                                   c.indexCount ? log.indices.data() + c.firstIndex : nullptr, c.indexCount);
                break;
        }
    }
    SDL_RenderFlush(r);
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Each iteration: one engine frame (drawn, its calls logged), then the same calls made plainly.
void BM_DrawnFrameAgainstSdl(benchmark::State& state) {
    SceneRun run(static_cast<int>(state.range(0)));
    SdlPaintDevice* device = run.device();
    if (!device) {
        state.SkipWithError("no SDL drawing device");
        return;
    }
    SDL_Renderer* renderer = device->renderer();
    SdlPaintDevice::DrawLog log;
    std::vector<double> engineTimes, sdlTimes, againTimes, undrawnTimes;
    std::size_t calls = 0, copies = 0, blended = 0;
    for (auto _ : state) {
        log.clear();
        device->RecordInto(&log);
        Capture::RequestFrame();
        auto t = std::chrono::steady_clock::now();
        Frame::Run(1.0 / 60);
        SDL_RenderFlush(renderer);
        engineTimes.push_back(Seconds(t));
        device->RecordInto(nullptr);

        t = std::chrono::steady_clock::now();
        Replay(renderer, log);
        sdlTimes.push_back(Seconds(t));
        // A frame nobody draws, after a replay as the drawn frame is: the game's own work in a
        // frame, so what the drawn frame takes beyond it is the drawing path's.
        t = std::chrono::steady_clock::now();
        Frame::Run(1.0 / 60);
        undrawnTimes.push_back(Seconds(t));

        // Drawn again: how far two plain replays of one list differ, the method's own noise.
        t = std::chrono::steady_clock::now();
        Replay(renderer, log);
        againTimes.push_back(Seconds(t));

        calls = log.calls.size();
        copies = static_cast<std::size_t>(std::count_if(log.calls.begin(), log.calls.end(), [](auto& c) {
            return c.kind == SdlPaintDevice::DrawCall::kCopy;
        }));
        blended = static_cast<std::size_t>(std::count_if(log.calls.begin(), log.calls.end(), [](auto& c) {
            return c.kind == SdlPaintDevice::DrawCall::kCopy && c.blend != SDL_BLENDMODE_NONE;
        }));
    }
    const double engineFrame = Median(engineTimes), sdlFrame = Median(sdlTimes);
    const double ratio = sdlFrame > 0 ? engineFrame / sdlFrame : 0;
    state.counters["engine_ms"] = engineFrame * 1e3;
    state.counters["sdl_ms"] = sdlFrame * 1e3;
    state.counters["sdl_again_ms"] = Median(againTimes) * 1e3;
    const double undrawn = Median(undrawnTimes);
    state.counters["undrawn_ms"] = undrawn * 1e3;
    state.counters["drawing_ratio"] = sdlFrame > 0 ? (engineFrame - undrawn) / sdlFrame : 0;
    state.counters["ratio"] = ratio;
    state.counters["goal_ratio"] = kGoal;
    state.counters["goal_met"] = ratio <= kGoal ? 1 : 0;
    state.counters["calls"] = static_cast<double>(calls);
    state.counters["copies"] = static_cast<double>(copies);
    state.counters["blended_copies"] = static_cast<double>(blended);
    state.SetLabel(ratio <= kGoal ? "goal met" : "goal NOT met");
}
BENCHMARK(BM_DrawnFrameAgainstSdl)->ArgName("scene")->Arg(1)->Arg(0)->Iterations(601)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
