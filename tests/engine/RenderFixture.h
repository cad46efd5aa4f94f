#pragma once
// A headless offscreen surface and helpers for the render tests: small fixture scenes drawn on a
// 200 x 100 software surface, read back pixel by pixel.
#include <array>
#include <cstdlib>
#include <ostream>
#include <memory>
#include <vector>

#include "engine/frame/Application.h"
#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Capture.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "support/Fixture.h"

namespace rendertest {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
inline void PrintTo(const Rgb& c, std::ostream* os) { *os << "rgb(" << c.r << "," << c.g << "," << c.b << ")"; }

class RenderFixture : public testsupport::EngineTest {
protected:
    static constexpr int kWidth = 200, kHeight = 100;

    void SetUp() override {
        EngineTest::SetUp();
        savedScreen_ = {engine::Screen::width, engine::Screen::height};
        savedHeadless_ = engine::Application::isHeadless;
        engine::Capture::Reset();
        engine::RenderSystem::ClearHooks();
        engine::Sprites::Clear();
        if (WantsPlatform()) {
            platform_ = engine::Platform::Create(true, kWidth, kHeight);
            ASSERT_TRUE(platform_->Init());
        }
    }
    void TearDown() override {
        if (platform_) platform_->Shutdown();
        platform_.reset();
        engine::Capture::Reset();
        engine::RenderSystem::ClearHooks();
        engine::Sprites::Clear();
        EngineTest::TearDown();
        engine::Screen::width = savedScreen_[0];
        engine::Screen::height = savedScreen_[1];
        engine::Application::isHeadless = savedHeadless_;
    }
    virtual bool WantsPlatform() const { return true; }

    // A camera at (x, y) seeing 10 world units of height: 10 pixels a unit on the fixture surface.
    static engine::Camera* MakeCamera(float x = 0, float y = 0, float orthographicSize = 5) {
        engine::GameObject* go = engine::GameObject::Create("Camera");
        go->tag = "MainCamera";
        go->transform().localPosition = {x, y, -10};
        auto* cam = go->AddComponent<engine::Camera>();
        cam->orthographicSize = orthographicSize;
        cam->backgroundColor = {0, 0, 0, 1};
        return cam;
    }

    static std::shared_ptr<engine::Sprite> SpriteOf(std::shared_ptr<engine::Texture> tex, float pixelsPerUnit) {
        auto s = std::make_shared<engine::Sprite>();
        s->texture = tex;
        s->region = {0, 0, static_cast<float>(tex->width), static_cast<float>(tex->height)};
        s->size = {tex->width / pixelsPerUnit, tex->height / pixelsPerUnit};
        return s;
    }

    // A one-colour sprite `units` world units square.
    static std::shared_ptr<engine::Sprite> SolidSprite(uint8_t r, uint8_t g, uint8_t b, float units = 2) {
        return SpriteOf(engine::Texture::Solid(4, 4, r, g, b), 4 / units);
    }

    static engine::SpriteRenderer* AddSprite(const char* name, std::shared_ptr<engine::Sprite> sprite,
                                             engine::Vector3 at, const char* layer = "Default", int order = 0) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform().localPosition = at;
        auto* r = go->AddComponent<engine::SpriteRenderer>();
        r->sprite = std::move(sprite);
        r->sortingLayerName = layer;
        r->sortingOrder = order;
        return r;
    }

    // Runs one frame that draws, and keeps its pixels.
    void DrawFrame() {
        engine::Capture::RequestFrame();
        Step();
        int w = 0, h = 0;
        ASSERT_TRUE(engine::Capture::ReadFrame(frame_, w, h));
        ASSERT_EQ(w, kWidth);
        ASSERT_EQ(h, kHeight);
    }

    // x from the left, y from the bottom, as screen points are.
    Rgb PixelAt(int x, int y) const {
        std::size_t i = (static_cast<std::size_t>(kHeight - 1 - y) * kWidth + static_cast<std::size_t>(x)) * 3;
        return {frame_[i], frame_[i + 1], frame_[i + 2]};
    }
    // The pixel where a world point lands for a camera from MakeCamera() at the origin.
    Rgb WorldPixel(float x, float y) const {
        return PixelAt(static_cast<int>(kWidth / 2 + x * 10), static_cast<int>(kHeight / 2 + y * 10));
    }

    std::unique_ptr<engine::Platform> platform_;
    std::vector<uint8_t> frame_;

private:
    std::array<int, 2> savedScreen_{};
    bool savedHeadless_ = false;
};

inline bool Near(Rgb a, Rgb b, int tolerance = 8) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

}  // namespace rendertest
