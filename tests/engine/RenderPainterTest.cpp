// Painter's primitives on the offscreen surface: the bottom-left origin, clipping, sub-rects of
// sprites, triangles, and sprites from an atlas file.
#include "RenderFixture.h"

#include <stb/stb_image_write.h>

#include <filesystem>
#include <fstream>

#include "engine/object/SceneManager.h"
#include "engine/render/PaintTarget.h"
#include "engine/render/Painter.h"

using namespace engine;
using rendertest::Rgb;

namespace {

class RenderPainterTest : public rendertest::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        MakeCamera();
    }
    void Paint(std::function<void()> draw) {
        RenderSystem::SetCanvasHook(std::move(draw));
        DrawFrame();
    }
};

TEST_F(RenderPainterTest, RectsCountFromTheBottomLeftAndClipsNest) {
    Paint([] {
        Painter::FillRect({0, 0, 20, 10}, {1, 0, 0, 1});
        Painter::PushClip({100, 0, 100, 100});
        Painter::PushClip({0, 50, 150, 50});  // together: x 100..150, y 50..100
        Painter::FillRect({0, 0, 200, 100}, {0, 1, 0, 1});
        Painter::PopClip();
        Painter::FillRect({180, 0, 20, 20}, {0, 0, 1, 1});
        Painter::PopClip();
        Painter::FillRect({0, 90, 10, 10}, {1, 1, 1, 0.5f});  // half-blended over black
        Painter::PushClip({10, 10, 0, 0});                     // an empty clip hides everything
        Painter::FillRect({0, 0, 200, 100}, {1, 1, 1, 1});
        Painter::PopClip();
    });
    EXPECT_EQ(PixelAt(5, 5), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(5, 95) .r, PixelAt(5, 95).g);
    EXPECT_TRUE(rendertest::Near(PixelAt(5, 95), {128, 128, 128}, 3));
    EXPECT_EQ(PixelAt(120, 70), (Rgb{0, 255, 0}));
    EXPECT_EQ(PixelAt(160, 70), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(120, 40), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(190, 10), (Rgb{0, 0, 255}));
    EXPECT_EQ(PixelAt(50, 50), (Rgb{0, 0, 0}));
}

TEST_F(RenderPainterTest, SpriteSourceRectDrawsPartOfTheImage) {
    // 2 x 2: red, green on top; blue, yellow below.
    auto sprite = SpriteOf(Texture::FromPixels(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255}), 1);
    Paint([&] {
        Painter::DrawSprite(*sprite, {0, 0, 40, 40}, Color::White());
        // The left half of the image into a rect half as wide: a horizontal fill at 0.5.
        Painter::DrawSprite(*sprite, {50, 0, 20, 40}, Color::White(), false, false, 0, {0, 0, 0.5f, 1});
        // The bottom half: a vertical fill from the bottom.
        Painter::DrawSprite(*sprite, {100, 0, 40, 20}, Color::White(), false, false, 0, {0, 0, 1, 0.5f});
        Painter::DrawSprite(*sprite, {150, 0, 40, 40}, {1, 1, 1, 1}, true, false);
    });
    EXPECT_EQ(PixelAt(10, 30), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(30, 10), (Rgb{255, 255, 0}));
    EXPECT_EQ(PixelAt(60, 30), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(60, 10), (Rgb{0, 0, 255}));
    EXPECT_EQ(PixelAt(75, 10), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(110, 10), (Rgb{0, 0, 255}));
    EXPECT_EQ(PixelAt(130, 10), (Rgb{255, 255, 0}));
    EXPECT_EQ(PixelAt(110, 30), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(160, 30), (Rgb{0, 255, 0}));  // flipped
}

// The device keeps only the images the first frame of a new scene draws. One that can read its
// pixels again does so when it is next drawn, and draws the same; within a scene nothing is reread.
TEST_F(RenderPainterTest, ASceneChangeFreesTheImagesTheNewSceneDoesNotDraw) {
    int loads = 0;
    auto red = std::make_shared<Texture>();
    red->width = red->height = 4;
    red->SetSource([&loads](Texture& t) {
        ++loads;
        t.rgba = Texture::Solid(4, 4, 255, 0, 0)->rgba;
        t.opaque = true;
    });
    auto blue = Texture::Solid(4, 4, 0, 0, 255);
    SceneManager::Register(0, "red", [&] {
        MakeCamera();
        AddSprite("Red", SpriteOf(red, 2), {0, 0, 0});
    });
    SceneManager::Register(1, "blue", [&] {
        MakeCamera();
        AddSprite("Blue", SpriteOf(blue, 2), {0, 0, 0});
    });
    PaintDevice* device = PaintTarget::device();
    SceneManager::LoadScene(0);
    SceneManager::ApplyPendingLoad();
    for (int i = 0; i < 3; ++i) {
        DrawFrame();
        EXPECT_EQ(WorldPixel(0, 0), (Rgb{255, 0, 0}));
    }
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(red->rgba.empty());  // the device holds the only copy
    EXPECT_GE(device->deviceCopies(), 2u);  // the image and its copy at the drawn size

    SceneManager::LoadScene(1);
    Step();
    DrawFrame();
    EXPECT_EQ(WorldPixel(0, 0), (Rgb{0, 0, 255}));
    EXPECT_EQ(device->deviceCopies(), 1u);  // blue alone: the red image and its scaled copy went
    EXPECT_FALSE(blue->rgba.empty());       // an image that cannot reload keeps its pixels

    SceneManager::LoadScene(0);
    Step();
    DrawFrame();
    EXPECT_EQ(WorldPixel(0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(device->deviceCopies(), 1u);
}

// The last scene's copies go before the first image of the new scene is read and copied, so the
// two scenes' images are never held together; what both scenes draw stays.
TEST_F(RenderPainterTest, ASceneChangeFreesTheOldImagesBeforeCopyingTheFirstNewOne) {
    auto shared = Texture::Solid(4, 4, 0, 255, 0);
    auto red = Texture::Solid(4, 4, 255, 0, 0);
    std::size_t copiesWhenBlueLoads = 99;
    auto blue = std::make_shared<Texture>();
    blue->width = blue->height = 4;
    PaintDevice* device = PaintTarget::device();
    blue->SetSource([&](Texture& t) {
        copiesWhenBlueLoads = device->deviceCopies();
        t.rgba = Texture::Solid(4, 4, 0, 0, 255)->rgba;
        t.opaque = true;
    });
    SceneManager::Register(0, "red", [&] {
        MakeCamera();
        AddSprite("Shared", SpriteOf(shared, 1), {-3, 0, 0});
        AddSprite("Red", SpriteOf(red, 2), {0, 0, 0});
    });
    SceneManager::Register(1, "blue", [&] {
        MakeCamera();
        AddSprite("Shared", SpriteOf(shared, 1), {-3, 0, 0});
        AddSprite("Blue", SpriteOf(blue, 2), {0, 0, 0}, "Default", 1);  // drawn after the shared image
    });
    SceneManager::LoadScene(0);
    SceneManager::ApplyPendingLoad();
    DrawFrame();
    DrawFrame();
    EXPECT_GE(device->deviceCopies(), 4u);  // two images and their copies at the drawn size

    SceneManager::LoadScene(1);
    Step();
    DrawFrame();
    // Only the shared image, drawn this frame: red and the scaled copies went.
    EXPECT_EQ(copiesWhenBlueLoads, 1u);
    EXPECT_EQ(WorldPixel(0, 0), (Rgb{0, 0, 255}));
    EXPECT_EQ(WorldPixel(-3, 0), (Rgb{0, 255, 0}));
    EXPECT_EQ(device->deviceCopies(), 2u);  // and blue
}

TEST_F(RenderPainterTest, TrianglesAndTexturedTrianglesFillTheirArea) {
    auto sprite = SolidSprite(0, 255, 255);
    Paint([&] {
        Painter::FillTriangles({{0, 0}, {60, 0}, {0, 60}, {1, 1}}, {1, 0, 1, 1});  // the stray point is ignored
        Painter::DrawSpriteTriangles(*sprite, {{100, 0}, {160, 0}, {160, 60}}, {{0, 0}, {1, 0}, {1, 1}}, Color::White());
    });
    EXPECT_EQ(PixelAt(10, 10), (Rgb{255, 0, 255}));
    EXPECT_EQ(PixelAt(50, 50), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(150, 10), (Rgb{0, 255, 255}));
    EXPECT_EQ(PixelAt(110, 50), (Rgb{0, 0, 0}));
}

class RenderAtlasTest : public rendertest::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("pendrake-atlas-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir);
        // 4 x 2 pixels: the left 2 x 2 red, the right 2 x 2 blue, alpha opaque.
        std::vector<uint8_t> px;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                bool left = x < 2;
                px.insert(px.end(), {uint8_t(left ? 255 : 0), 0, uint8_t(left ? 0 : 255), 255});
            }
        png = (dir / "atlas.png").string();
        ASSERT_NE(stbi_write_png(png.c_str(), 4, 2, 4, px.data(), 16), 0);
        json = (dir / "atlas.json").string();
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        RenderFixture::TearDown();
    }
    void WriteJson(const std::string& text) { std::ofstream(json) << text; }
    std::filesystem::path dir;
    std::string png, json;
};

TEST_F(RenderAtlasTest, LoadsRegionsSizesAndPivotsAndDrawsTheRightPart) {
    WriteJson(R"({"pixelsPerUnit": 0.5, "sprites": {
        "red": {"x": 0, "y": 0, "w": 2, "h": 2},
        "blue": {"x": 2, "y": 0, "w": 2, "h": 2, "px": 0, "py": 1},
        "outside": {"x": 3, "y": 0, "w": 2, "h": 2}}})");
    ASSERT_TRUE(Sprites::LoadAtlas(png, json));
    auto red = Sprites::Get("red"), blue = Sprites::Get("blue");
    ASSERT_TRUE(red && blue);
    EXPECT_EQ(Sprites::Get("outside"), nullptr);
    EXPECT_TRUE(Logged("sprite atlas: " + json + ": outside lies outside the image; skipped"));
    EXPECT_EQ(Sprites::Get("missing"), nullptr);
    EXPECT_EQ(red->texture, blue->texture);  // one image for the whole atlas
    EXPECT_FLOAT_EQ(red->size.x, 4);         // 2 pixels at 0.5 pixels a unit
    EXPECT_FLOAT_EQ(blue->region.x, 2);
    EXPECT_EQ(blue->pivot, (Vector2{0, 1}));
    EXPECT_EQ(red->pivot, (Vector2{0.5f, 0.5f}));

    MakeCamera();
    AddSprite("Blue", blue, {0, 0, 0});  // its top-left corner on the origin
    DrawFrame();
    EXPECT_EQ(WorldPixel(1, -1), (Rgb{0, 0, 255}));
    EXPECT_EQ(WorldPixel(-1, -1), (Rgb{0, 0, 0}));
    EXPECT_EQ(WorldPixel(1, 1), (Rgb{0, 0, 0}));
}

// A filtering back end reads just past a sprite's edge: the border is copied one pixel out into
// the transparent padding, and never into another sprite or a see-through pixel of one.
TEST_F(RenderAtlasTest, EdgesAreExtrudedIntoPaddingOnly) {
    // 7 x 4: an opaque green 2 x 2 at (1, 1), one pixel of padding, then a see-through 2 x 2 at (4, 1).
    std::vector<uint8_t> px(7 * 4 * 4, 0);
    auto set = [&](int x, int y, std::array<uint8_t, 4> c) { std::copy(c.begin(), c.end(), px.begin() + (y * 7 + x) * 4); };
    for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 3; ++x) set(x, y, {0, 200, 0, 255});
    ASSERT_NE(stbi_write_png(png.c_str(), 7, 4, 4, px.data(), 7 * 4), 0);
    WriteJson(R"({"sprites": {"tile": {"x": 1, "y": 1, "w": 2, "h": 2}, "clear": {"x": 4, "y": 1, "w": 2, "h": 2}}})");
    ASSERT_TRUE(Sprites::LoadAtlas(png, json));
    auto& t = *Sprites::Get("tile")->texture;
    const auto& rgba = t.pixels();
    auto alpha = [&](int x, int y) { return rgba[static_cast<std::size_t>(y * t.width + x) * 4 + 3]; };
    auto green = [&](int x, int y) { return rgba[static_cast<std::size_t>(y * t.width + x) * 4 + 1]; };
    struct Case {
        int x, y;
        bool filled;
        const char* what;
    } cases[] = {
        {0, 1, true, "left of the tile"},   {3, 2, true, "right of the tile"}, {1, 0, true, "above"},
        {2, 3, true, "below"},              {0, 0, true, "a corner"},          {3, 3, true, "the far corner"},
        {4, 1, false, "inside the see-through sprite"}, {6, 1, false, "beside the see-through sprite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(alpha(c.x, c.y), c.filled ? 255 : 0);
        if (c.filled) {
            EXPECT_EQ(green(c.x, c.y), 200);
        }
    }
}

TEST_F(RenderAtlasTest, UnreadableFilesFailWithAReason) {
    WriteJson("{ not json");
    EXPECT_FALSE(Sprites::LoadAtlas(png, json));
    EXPECT_TRUE(Logged("sprite atlas: " + json + " is not an object with a \"sprites\" object"));

    WriteJson(R"({"sprites": {"a": {"x": 0, "y": 0, "w": 1, "h": 1}}})");
    EXPECT_FALSE(Sprites::LoadAtlas((dir / "none.png").string(), json));
    EXPECT_EQ(Sprites::Get("a"), nullptr);
    EXPECT_FALSE(Sprites::LoadAtlas(png, (dir / "none.json").string()));
    EXPECT_TRUE(Logged("sprite atlas: cannot open " + (dir / "none.json").string()));
}

}  // namespace
