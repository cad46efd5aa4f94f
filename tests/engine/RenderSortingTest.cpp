// Draw order and the way a sprite's transform shows on screen, read from a rendered fixture.
#include "RenderFixture.h"

#include "engine/render/Painter.h"

using namespace engine;
using rendertest::Rgb;

namespace {

// Builds small scenes, draws them through the fixture and compares pixels with the colours that
// sorting, transforms, tints, lines and cameras should leave there. The rendering tests follow one
// path: make a camera, add renderers, set their fields, call DrawFrame, then read the result with
// WorldPixel or PixelAt, so a later change shows only after another draw. The plain camera sees 20
// by 10 world units at 10 pixels a unit, which is what the probe points are worked out from. Tests
// that loop over a table keep one camera and remove their objects between cases. The layer name
// lookup is checked without a scene.
class RenderSortingTest : public rendertest::RenderFixture {};

// The lookup is exact: an empty name, a different case ("background") and a number past the last
// layer ("5") fall back to index 1, the same as Default.
TEST(SortingLayerIndexTest, NamesMapBackToFrontAndUnknownIsDefault) {
    const std::pair<const char*, int> cases[] = {{"Background", 0}, {"Default", 1}, {"1", 2},     {"2", 3},
                                                 {"3", 4},          {"4", 5},       {"Foreground", 6}, {"", 1},
                                                 {"background", 1}, {"5", 1}};
    for (auto [name, index] : cases) EXPECT_EQ(SortingLayerIndex(name), index) << name;
}

struct OrderCase {
    const char* what;
    const char* layerA;
    int orderA;
    float zA;
    const char* layerB;
    int orderB;
    float zB;
    // In a full tie this is false, because B is added after A and the later one covers the
    // earlier.
    bool aOnTop;
};

TEST_F(RenderSortingTest, LayerThenOrderThenZDecideWhatIsOnTop) {
    const OrderCase cases[] = {
        {"higher layer wins over a higher order", "Foreground", 0, 0, "Background", 50, 0, true},
        {"layer \"1\" is above Default", "Default", 9, 0, "1", 0, 0, false},
        {"higher order wins in one layer", "2", 3, 0, "2", 1, 0, true},
        {"lower z is nearer, drawn last", "2", 1, 5, "2", 1, -1, false},
        {"z does not beat order", "3", 2, 9, "3", 1, -9, true},
        {"a full tie draws the later one on top", "4", 0, 0, "4", 0, 0, false},
        {"an unknown layer sorts as Default", "Nope", 0, 0, "Background", 0, 0, true},
        {"an unknown layer stays below \"1\"", "Nope", 5, 0, "1", 0, 0, false},
    };
    MakeCamera();
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A must be added before B, since the tie case depends on that order. A is centred at x =
        // 0 and B at 0.5, so they overlap around 0.25 while each keeps a strip of its own.
        auto* a = AddSprite("A", SolidSprite(255, 0, 0), {0, 0, c.zA}, c.layerA, c.orderA);
        auto* b = AddSprite("B", SolidSprite(0, 0, 255), {0.5f, 0, c.zB}, c.layerB, c.orderB);
        DrawFrame();
        EXPECT_EQ(WorldPixel(0.25f, 0), c.aOnTop ? (Rgb{255, 0, 0}) : (Rgb{0, 0, 255}));
        // Where they do not overlap each shows its own colour.
        EXPECT_EQ(WorldPixel(-0.75f, 0), (Rgb{255, 0, 0}));
        EXPECT_EQ(WorldPixel(1.25f, 0), (Rgb{0, 0, 255}));
        // Both sprites must be gone before the next case. The first case leaves a red Foreground
        // sprite, which would otherwise cover the blue one expected in the second.
        Destroy(&a->gameObject());
        Destroy(&b->gameObject());
        Step();
    }
}

// A 2 x 2 image: red, green on the top row; blue, yellow below.
std::shared_ptr<Texture> Quadrants() {
    // Four RGBA bytes a pixel, top row first. Four different colours make a mirror, a flip and a
    // half turn tell apart by their corners.
    return Texture::FromPixels(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255});
}

struct PoseCase {
    const char* what;
    Vector3 scale;
    float rotation;
    bool flipX;
    Vector3 parentScale;
    // Colours expected on screen after the pose, not in the image. A counter-clockwise quarter
    // turn, for example, carries green from the top right to the top left and blue from the bottom
    // left to the bottom right.
    Rgb topLeft, bottomRight;
};

TEST_F(RenderSortingTest, NegativeScaleFlipAndRotationTurnTheImage) {
    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, yellow{255, 255, 0};
    const PoseCase cases[] = {
        {"as drawn", {1, 1, 1}, 0, false, {1, 1, 1}, red, yellow},
        {"negative x scale mirrors", {-1, 1, 1}, 0, false, {1, 1, 1}, green, blue},
        {"flipX mirrors", {1, 1, 1}, 0, true, {1, 1, 1}, green, blue},
        {"negative y scale turns it upside down", {1, -1, 1}, 0, false, {1, 1, 1}, blue, green},
        {"both negative is a half turn", {-1, -1, 1}, 0, false, {1, 1, 1}, yellow, red},
        {"flipX undoes a negative x scale", {-1, 1, 1}, 0, true, {1, 1, 1}, red, yellow},
        {"a quarter turn counter-clockwise", {1, 1, 1}, 90, false, {1, 1, 1}, green, blue},
        {"a quarter turn clockwise", {1, 1, 1}, -90, false, {1, 1, 1}, blue, green},
        {"a half turn", {1, 1, 1}, 180, false, {1, 1, 1}, yellow, red},
        {"a mirrored parent mirrors the child", {1, 1, 1}, 0, false, {-1, 1, 1}, green, blue},
    };
    MakeCamera();
    auto sprite = SpriteOf(Quadrants(), 0.5f);  // 4 x 4 world units, 40 pixels
    for (const PoseCase& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* parent = GameObject::Create("Parent");
        parent->transform().localScale = c.parentScale;
        auto* r = AddSprite("Sprite", sprite, {0, 0, 0});
        r->transform().SetParent(&parent->transform(), false);
        // The pose is set after parenting, so these values are relative to the parent whatever
        // parenting did to them. The parent's mirror then applies on top.
        r->transform().localScale = c.scale;
        r->transform().localRotation = c.rotation;
        r->flipX = c.flipX;
        DrawFrame();
        // The image spans -2 to 2 on both axes, so (-1, 1) and (1, -1) are the centres of two
        // opposite quadrants, far from any blended edge.
        EXPECT_EQ(WorldPixel(-1, 1), c.topLeft);
        EXPECT_EQ(WorldPixel(1, -1), c.bottomRight);
        EXPECT_EQ(WorldPixel(-2.5f, 0), (Rgb{0, 0, 0}));  // nothing drawn past its edge
        Destroy(parent);
        Step();
    }
}

// Frames after the first reuse copies baked at the drawn size and tint; they must look the same.
TEST_F(RenderSortingTest, RepeatedFramesLookLikeTheFirst) {
    MakeCamera();
    auto* a = AddSprite("Scaled", SpriteOf(Quadrants(), 0.5f), {-5, 0, 0});
    // Mirrored and unevenly scaled: 3.2 units wide and 5.2 tall, so the drawn size differs from
    // the image's on both axes.
    a->transform().localScale = {-0.8f, 1.3f, 1};
    a->color = {1, 0.5f, 0.25f, 0.75f};
    auto* b = AddSprite("Plain", SpriteOf(Quadrants(), 0.5f), {5, 0, 0}, "1");
    b->flipX = true;
    DrawFrame();
    // A copy is needed because each DrawFrame replaces frame_.
    std::vector<uint8_t> first = frame_;
    for (int i = 0; i < 3; ++i) {
        DrawFrame();
        // Counts channels rather than pixels. The bytes are promoted to int before subtracting, so
        // a darker second value cannot wrap around.
        std::size_t differing = 0;
        // Rounding in the blend may move a channel by one; a misplaced edge moves it by far more.
        for (std::size_t k = 0; k < first.size(); ++k) differing += std::abs(first[k] - frame_[k]) > 2;
        EXPECT_EQ(differing, 0u) << "frame " << i + 2;
    }
    // Green comes to about 255 * 0.5 * 0.75 = 96 over black, which is 32 below the 128 given here
    // and so within the tolerance of 40.
    EXPECT_TRUE(rendertest::Near(WorldPixel(-6, 1), {0, 128, 0}, 40));  // mirrored: green, tinted, on black
}

TEST_F(RenderSortingTest, PivotPlacesTheSpriteAndColourTintsIt) {
    MakeCamera();
    auto sprite = SolidSprite(255, 255, 255);
    sprite->pivot = {0, 0};  // bottom-left corner on the object's position
    auto* r = AddSprite("Corner", sprite, {1, 1, 0});
    r->color = {1, 0.5f, 0, 1};
    DrawFrame();
    // A white image takes the tint unchanged, so half green reads as about 128.
    EXPECT_TRUE(rendertest::Near(WorldPixel(1.5f, 1.5f), {255, 128, 0}));
    EXPECT_TRUE(rendertest::Near(WorldPixel(2.5f, 2.5f), {255, 128, 0}));
    EXPECT_EQ(WorldPixel(0.5f, 0.5f), (Rgb{0, 0, 0}));
    EXPECT_EQ(WorldPixel(3.5f, 1.5f), (Rgb{0, 0, 0}));
}

TEST_F(RenderSortingTest, SpriteWithoutImageDrawsItsSizeInItsColour) {
    MakeCamera();
    auto* r = AddSprite("Plain", nullptr, {0, 0, 0});
    r->size = {4, 2};
    r->color = {0, 1, 0, 1};
    // Scale multiplies the size, so the rectangle reaches x = -4 to 4 and y = -1 to 1; the probes
    // sit half a unit either side of those edges.
    r->transform().localScale = {2, 1, 1};  // 8 x 2 world units
    DrawFrame();
    EXPECT_EQ(WorldPixel(3.5f, 0.5f), (Rgb{0, 255, 0}));
    EXPECT_EQ(WorldPixel(4.5f, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(WorldPixel(0, 1.5f), (Rgb{0, 0, 0}));

    r->transform().localRotation = 90;  // now 2 wide and 8 tall
    DrawFrame();
    EXPECT_EQ(WorldPixel(0.5f, 3.5f), (Rgb{0, 255, 0}));
    // This point was covered before the turn, so black here shows that the rotation applies to the
    // already scaled shape.
    EXPECT_EQ(WorldPixel(3, 0), (Rgb{0, 0, 0}));
}

TEST_F(RenderSortingTest, LineRunsThroughWorldPointsWithWidthAndColourGradients) {
    MakeCamera();
    GameObject* go = GameObject::Create("Line");
    go->transform().localPosition = {50, 50, 0};  // ignored: the points are in world space
    auto* line = go->AddComponent<LineRenderer>();
    line->points = {{-8, 0, 0}, {8, 0, 0}};
    line->startWidth = 0.4f;
    line->endWidth = 2.4f;
    line->startColor = {1, 0, 0, 1};
    line->endColor = {0, 0, 1, 1};
    DrawFrame();
    // Half a unit from an end of a 16 unit line is about 3% of the way along, so each colour is
    // still close to its end's pure value.
    Rgb nearStart = WorldPixel(-7.5f, 0), nearEnd = WorldPixel(7.5f, 0);
    EXPECT_GT(nearStart.r, 200);
    EXPECT_LT(nearStart.b, 50);
    EXPECT_GT(nearEnd.b, 200);
    EXPECT_LT(nearEnd.r, 50);
    // Thin at the start, wide at the end.
    EXPECT_EQ(WorldPixel(-7.5f, 0.8f), (Rgb{0, 0, 0}));
    // The half width here is about 1.17, against 0.23 at the matching point near the start, so 0.8
    // falls inside only at this end. The colour is a blend, so it is only compared with black.
    EXPECT_NE(WorldPixel(7.5f, 0.8f), (Rgb{0, 0, 0}));
    EXPECT_EQ(WorldPixel(0, 3), (Rgb{0, 0, 0}));
}

TEST_F(RenderSortingTest, LineCornersAreJoinedWithoutGaps) {
    MakeCamera();
    auto* line = GameObject::Create("Corner")->AddComponent<LineRenderer>();
    line->points = {{-6, 0, 0}, {0, 0, 0}, {0, 4, 0}};
    line->startWidth = line->endWidth = 2;
    DrawFrame();
    // Neither segment's own rectangle covers this point: the first stops at x = 0 and the second
    // starts at y = 0. It also lies beyond a straight cut between their outer corners, so the join
    // has to reach further than that.
    EXPECT_EQ(WorldPixel(0.7f, -0.7f), (Rgb{255, 255, 255}));  // the outer corner is filled
    EXPECT_EQ(WorldPixel(-0.5f, 0.5f), (Rgb{255, 255, 255}));
    EXPECT_EQ(WorldPixel(1.5f, -1.5f), (Rgb{0, 0, 0}));
    EXPECT_EQ(WorldPixel(-3, 1.5f), (Rgb{0, 0, 0}));
}

TEST_F(RenderSortingTest, CamerasDrawInDepthOrderInsideTheirViewports) {
    Camera* back = MakeCamera();
    back->backgroundColor = {0, 0, 1, 1};
    // Placed 100 units away so that neither camera sees the other's sprite.
    Camera* front = MakeCamera(100, 0);
    front->depth = 1;
    front->viewport = {0.5f, 0, 0.5f, 1};  // the right half of the screen
    front->backgroundColor = {0, 1, 0, 1};
    AddSprite("Near origin", SolidSprite(255, 0, 0), {0, 0, 0});
    AddSprite("Near the second camera", SolidSprite(255, 255, 255), {100, 0, 0});
    DrawFrame();
    EXPECT_EQ(PixelAt(20, 50), (Rgb{0, 0, 255}));    // the first camera's background
    // Pixel 95 is world x = -0.5 for the first camera. Its red sprite continues past pixel 100,
    // where the second camera's background covers it, as the probe at 101 shows.
    EXPECT_EQ(PixelAt(95, 50), (Rgb{255, 0, 0}));    // the origin, left of the viewport
    EXPECT_EQ(PixelAt(180, 10), (Rgb{0, 255, 0}));   // the second camera's background
    EXPECT_EQ(PixelAt(150, 50), (Rgb{255, 255, 255}));  // the centre of its viewport
    EXPECT_EQ(PixelAt(101, 50), (Rgb{0, 255, 0}));   // the second camera drew over the right half

    // With the second camera off, nothing repaints the right half, so the first camera's blue must
    // reach across the whole screen.
    front->SetEnabled(false);
    DrawFrame();
    EXPECT_EQ(PixelAt(180, 10), (Rgb{0, 0, 255}));
}

}  // namespace
