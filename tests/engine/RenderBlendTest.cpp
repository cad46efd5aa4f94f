// Which copies the software device blends: only those that can let what is behind them show.
// Opaque images and opaque regions of partly see-through ones copy plainly, whether drawn 1:1,
// from a pre-scaled copy or before one is made; the pixels are those blending would give.
#include "RenderFixture.h"

#include "engine/platform/SdlPaintDevice.h"
#include "engine/render/PaintTarget.h"

using namespace engine;
using rendertest::Rgb;

namespace {

class RenderBlendTest : public rendertest::RenderFixture {};

// 8 x 4: the left 4 x 4 opaque orange, the right 4 x 4 see-through (alpha 0).
std::shared_ptr<Texture> HalfClear() {
    std::vector<uint8_t> px(8 * 4 * 4, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = px.data() + (y * 8 + x) * 4;
            p[0] = 250, p[1] = 150, p[2] = 50, p[3] = 255;
        }
    return Texture::FromPixels(8, 4, std::move(px));
}

// Opaque orange but for one pixel at alpha 254.
std::shared_ptr<Texture> AlmostOpaque() {
    auto t = Texture::Solid(4, 4, 250, 150, 50);
    t->rgba[3] = 254;
    t->opaque = false;
    return t;
}

TEST_F(RenderBlendTest, OnlyCopiesThatCanShowThroughBlend) {
    struct Case {
        const char* what;
        std::shared_ptr<Texture> (*texture)();
        Rect region;        // texture pixels
        float unitsAcross;  // drawn size in world units (10 pixels a unit); 0.4 draws the 4 pixels 1:1
        float alpha;
        bool blends;
        Rgb centre;  // over the camera's blue background
    } cases[] = {
        {"opaque image 1:1", [] { return Texture::Solid(4, 4, 250, 150, 50); }, {0, 0, 4, 4}, 0.4f, 1, false, {250, 150, 50}},
        {"opaque image scaled", [] { return Texture::Solid(4, 4, 250, 150, 50); }, {0, 0, 4, 4}, 4, 1, false, {250, 150, 50}},
        {"one pixel below 255, 1:1", AlmostOpaque, {0, 0, 4, 4}, 0.4f, 1, true, {250, 150, 50}},
        {"one pixel below 255, scaled", AlmostOpaque, {0, 0, 4, 4}, 4, 1, true, {250, 150, 50}},
        {"opaque image at half alpha", [] { return Texture::Solid(4, 4, 250, 150, 50); }, {0, 0, 4, 4}, 4, 0.5f, true, {125, 75, 153}},
        {"opaque region of a see-through image 1:1", HalfClear, {0, 0, 4, 4}, 0.4f, 1, false, {250, 150, 50}},
        {"opaque region of a see-through image scaled", HalfClear, {0, 0, 4, 4}, 4, 1, false, {250, 150, 50}},
        {"see-through region", HalfClear, {4, 0, 4, 4}, 4, 1, true, {0, 0, 255}},
        {"region over both halves", HalfClear, {2, 0, 4, 4}, 4, 1, true, {0, 0, 255}},
    };
    auto* device = dynamic_cast<SdlPaintDevice*>(PaintTarget::device());
    ASSERT_NE(device, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World::Reset();
        MakeCamera()->backgroundColor = {0, 0, 1, 1};
        auto sprite = std::make_shared<Sprite>();
        sprite->texture = c.texture();
        sprite->region = c.region;
        sprite->size = {c.unitsAcross, c.unitsAcross};
        // The centre pixel of "region over both halves" is on its see-through side.
        AddSprite("Tile", sprite, {c.region.x == 2 ? -c.unitsAcross / 4 : 0, 0, 0})->color = {1, 1, 1, c.alpha};
        // The first frame copies from the image itself, the next ones from a pre-scaled copy.
        for (int frame = 0; frame < 3; ++frame) {
            SCOPED_TRACE(frame);
            SdlPaintDevice::DrawLog log;
            device->RecordInto(&log);
            DrawFrame();
            device->RecordInto(nullptr);
            std::vector<SdlPaintDevice::DrawCall> copies;
            for (const auto& call : log.calls)
                if (call.kind == SdlPaintDevice::DrawCall::kCopy) copies.push_back(call);
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_EQ(copies[0].blend, c.blends ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            EXPECT_TRUE(rendertest::Near(PixelAt(kWidth / 2, kHeight / 2), c.centre, 2)) << PixelAt(kWidth / 2, kHeight / 2).r;
        }
    }
}

}  // namespace
