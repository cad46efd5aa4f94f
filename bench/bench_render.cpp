// Software rendering on the headless surface at 1280 x 720: a drawn frame with a full-screen
// backdrop, 300 sprites and 20 texts, and the same scene in frames nobody captures (culling only).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/base/Random.h"
#include "engine/frame/Frame.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/object/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Capture.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/UI.h"

using namespace engine;

namespace {

std::shared_ptr<Sprite> MakeSprite(std::shared_ptr<Texture> t, float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    s->region = {0, 0, static_cast<float>(t->width), static_cast<float>(t->height)};
    s->size = {t->width / pixelsPerUnit, t->height / pixelsPerUnit};
    s->texture = std::move(t);
    return s;
}

// A soft disc, so every sprite blends.
std::shared_ptr<Texture> Disc(int n) {
    std::vector<uint8_t> px(static_cast<std::size_t>(n * n * 4), 255);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = x + 0.5f - n / 2.f, dy = y + 0.5f - n / 2.f;
            float edge = n / 2.f - std::sqrt(dx * dx + dy * dy);
            px[static_cast<std::size_t>((y * n + x) * 4 + 3)] = static_cast<uint8_t>(255 * std::clamp(edge, 0.f, 1.f));
        }
    return Texture::FromPixels(n, n, std::move(px));
}

// The scene: a camera, an opaque backdrop filling the view, 300 sprites over four layers (a tenth
// of them turned), and 20 texts drawn on the canvas hook.
class Scene {
public:
    explicit Scene(int sprites = 300, int texts = 20) {
        World::Reset();
        SceneManager::Clear();
        Frame::Reset();
        Random::InitState(7);
        platform_ = Platform::Create(true, 1280, 720);
        platform_->Init();
        GameObject* cam = GameObject::Create("Camera");
        cam->tag = "MainCamera";
        cam->transform().localPosition = {0, 0, -10};
        cam->AddComponent<Camera>()->orthographicSize = 10;

        auto backdrop = MakeSprite(Texture::Solid(256, 144, 40, 90, 160), 256 / 35.6f);
        auto* bg = GameObject::Create("Backdrop")->AddComponent<SpriteRenderer>();
        bg->sprite = backdrop;
        bg->sortingLayerName = "Background";

        auto disc = MakeSprite(Disc(64), 32);  // 2 units, 72 pixels across
        const char* layers[] = {"Default", "1", "2", "3"};
        for (int i = 0; i < sprites; ++i) {
            GameObject* go = GameObject::Create("Sprite");
            go->transform().localPosition = {Random::Range(-17.f, 17.f), Random::Range(-9.5f, 9.5f), 0};
            float s = Random::Range(0.5f, 1.5f);
            go->transform().localScale = {i % 7 == 0 ? -s : s, s, 1};
            if (i % 10 == 0) go->transform().localRotation = Random::Range(0.f, 360.f);
            auto* r = go->AddComponent<SpriteRenderer>();
            r->sprite = disc;
            r->color = {Random::value(), Random::value(), Random::value(), 1};
            r->sortingLayerName = layers[i % 4];
            r->sortingOrder = i % 5;
        }
        RenderSystem::SetCanvasHook([texts] {
            for (int i = 0; i < texts; ++i) {
                float x = 40.f + static_cast<float>(i % 4) * 300.f, y = 40.f + static_cast<float>(i / 4) * 130.f;
                Painter::DrawText("Score " + std::to_string(1000 + i * 37) + " <color=#FFD700>best</color>",
                                  {x, y, 280, 60}, 28, Color::White(), TextAnchor::MiddleLeft, true);
            }
        });
        Frame::Run(1.0 / 60);  // starts everything
        Capture::RequestFrame();
        Frame::Run(1.0 / 60);  // uploads textures and fills the glyph atlas
    }
    ~Scene() {
        RenderSystem::ClearHooks();
        platform_->Shutdown();
        World::Reset();
    }

private:
    std::unique_ptr<Platform> platform_;
};

void BM_DrawnFrame(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        Capture::RequestFrame();
        Frame::Run(1.0 / 60);
    }
}
BENCHMARK(BM_DrawnFrame)->ArgNames({"sprites", "texts"})->Args({300, 20})->Args({300, 0})->Args({0, 20})->Args({0, 0})
    ->Unit(benchmark::kMillisecond);

void BM_UncapturedFrame(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) Frame::Run(1.0 / 60);
}
BENCHMARK(BM_UncapturedFrame)->Unit(benchmark::kMicrosecond);

// A 180 s game at 60 frames a second with nothing captured: the whole run per iteration.
void BM_Uncaptured180Seconds(benchmark::State& state) {
    Scene scene;
    for (auto _ : state)
        for (int i = 0; i < 10'800; ++i) Frame::Run(1.0 / 60);
}
BENCHMARK(BM_Uncaptured180Seconds)->Unit(benchmark::kMillisecond)->Iterations(3);

// A screenshot: the drawn frame plus reading it back and encoding the PNG in memory.
void BM_CaptureAndEncode(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        std::size_t bytes = 0;
        Capture::CaptureThen([&](const std::vector<uint8_t>& rgb, int w, int h) {
            bytes = Capture::EncodePng(rgb, w, h).size();
        });
        Frame::Run(1.0 / 60);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_CaptureAndEncode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
