// Text in world space: it lands in its box where the object is, sorts with the sprites, keeps
// reading left to right on a mirrored object, and is culled like any renderer.
#include "RenderFixture.h"

#include "engine/render/TextRenderer.h"

using namespace engine;
using rendertest::Rgb;

namespace {

// The text tests compare counts of bright pixels inside and outside a world rectangle, not whole
// pictures, so they do not depend on the exact glyph shapes.
class RenderWorldTextTest : public rendertest::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        MakeCamera();  // 10 pixels a unit, black background
    }
    // The box is 6 by 4 units and centred on `at`: text at (-3, 1) fills x from -6 to 0 and y from
    // -1 to 3, which is the Rect {-6, -1, 6, 4} the first test counts in.
    static TextRenderer* AddText(const char* name, Vector3 at, const char* layer = "Default", int order = 0) {
        GameObject* go = GameObject::Create(name);
        go->transform().localPosition = at;
        auto* t = go->AddComponent<TextRenderer>();
        t->text = "+30";
        t->fontSize = 3;
        t->size = {6, 4};
        t->sortingLayerName = layer;
        t->sortingOrder = order;
        return t;
    }
    // Pixels of the frame passing `test`, inside and outside the world rect `box`.
    template <class Test>
    std::pair<int, int> Count(Rect box, Test test) const {
        int inside = 0, outside = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                if (!test(PixelAt(x, y))) continue;
                // Samples the pixel's centre, with the middle of the frame as world (0, 0): the
                // pixel at x = kWidth / 2 lies at 0.05. Row 0 gives the lowest world y. The 10
                // must match the scale of the camera made in SetUp.
                const Vector2 world{(x + 0.5f - kWidth / 2.f) / 10, (y + 0.5f - kHeight / 2.f) / 10};
                if (box.Contains(world)) ++inside;
                else ++outside;
            }
        return {inside, outside};
    }
    // Dimmer edge pixels do not count, and neither does the plate of the sorting test, whose red
    // is exactly 200.
    static bool White(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }
};

TEST_F(RenderWorldTextTest, DrawsInItsBoxWhereTheObjectIs) {
    TextRenderer* text = AddText("points", {-3, 1, 0});
    DrawFrame();
    auto [inside, outside] = Count({-6, -1, 6, 4}, White);
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);

    text->transform().localPosition = {4, -2, 0};
    DrawFrame();
    // The new box does not overlap the old one, so ink left behind at the old place would count as
    // outside.
    std::tie(inside, outside) = Count({1, -4, 6, 4}, White);
    EXPECT_GT(inside, 20) << "it follows its object";
    EXPECT_EQ(outside, 0);
}

TEST_F(RenderWorldTextTest, SortsWithTheSprites) {
    // The text is on layer "2" with order 1. The layer decides before the order: order 9 on
    // Default stays below the text, and order 0 on Foreground covers it.
    const struct {
        const char* what;
        const char* spriteLayer;
        int spriteOrder;
        bool textShows;
    } cases[] = {
        {"a plate below the text", "2", 0, true},
        {"a sprite above the text by order", "2", 5, false},
        {"a sprite on a higher layer", "Foreground", 0, false},
        {"a sprite on a lower layer", "Default", 9, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* plate = AddSprite("plate", SolidSprite(200, 30, 30, 8), {0, 0, 0}, c.spriteLayer, c.spriteOrder);
        auto* text = AddText("points", {0, 0, 0}, "2", 1);
        DrawFrame();
        const int white = Count({-4, -4, 8, 8}, White).first;
        if (c.textShows) EXPECT_GT(white, 20);
        else EXPECT_EQ(white, 0);
        // Both objects go before the next case, or a leftover plate or text would change its
        // count.
        Destroy(&plate->gameObject());
        Destroy(&text->gameObject());
        Step();
    }
}

TEST_F(RenderWorldTextTest, AMirroredObjectStillReadsAndScaleSizesIt) {
    TextRenderer* text = AddText("points", {0, 0, 0});
    DrawFrame();
    const int plain = Count({-3, -2, 6, 4}, White).first;
    // A pixel column from the left of the text: mirrored, it would move to the right.
    auto leftmost = [this] {
        for (int x = 0; x < kWidth; ++x)
            for (int y = 0; y < kHeight; ++y)
                if (White(PixelAt(x, y))) return x;
        return -1;
    };
    const int left = leftmost();

    text->transform().localScale = {-1, 1, 1};
    DrawFrame();
    // A mirrored picture would have the same amount of ink, so the left edge is compared as well.
    EXPECT_EQ(Count({-3, -2, 6, 4}, White).first, plain);
    EXPECT_EQ(leftmost(), left);

    text->transform().localScale = {2, 2, 1};
    // Read before the next frame is drawn: 6 x 2 = 12 wide and 4 x 2 = 8 high.
    const Rect b = text->bounds();
    EXPECT_FLOAT_EQ(b.width, 12);
    EXPECT_FLOAT_EQ(b.height, 8);
    DrawFrame();
    EXPECT_GT(Count({-6, -4, 12, 8}, White).first, plain * 2) << "twice the size, four times the ink";
}

TEST_F(RenderWorldTextTest, IsCulledLikeASprite) {
    TextRenderer* near = AddText("near", {0, 0, 0});
    // At 10 pixels a unit this is 600 pixels from the middle, beyond the frame's edge.
    TextRenderer* far = AddText("far", {60, 0, 0});
    DrawFrame();
    EXPECT_TRUE(near->isVisible());
    EXPECT_FALSE(far->isVisible());
    EXPECT_EQ(Count({-100, -100, 200, 200}, White).second, 0);
}

}  // namespace
