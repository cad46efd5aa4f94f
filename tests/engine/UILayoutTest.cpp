// Where RectTransforms land on screen: anchors, pivot and size at two screen sizes, parents and
// their scale, and the shapes of partly filled images.
#include <cmath>

#include "UIFixture.h"
#include "engine/ui/ImageFill.h"

using namespace engine;

namespace {

class UILayoutTest : public uitest::UIFixture {};

// The tolerance is a hundredth of a unit, and the label tells which of several checks in a test
// failed.
void ExpectRect(Rect got, Rect want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
    EXPECT_NEAR(got.width, want.width, 0.01f) << what;
    EXPECT_NEAR(got.height, want.height, 0.01f) << what;
}

// One rect and where it should land at three screen sizes. Results are in pixels with y growing
// upwards, and x and y give the bottom-left corner.
struct PlaceCase {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, position, size;
    Rect at720p, at1080p, atWide;  // 1280x720, 1920x1080, 1600x720
};

TEST_F(UILayoutTest, AnchorsPivotAndSizeFollowTheScreen) {
    // For the last case at 720p, the anchor is (640, 360) and the offset moves the pivot to (680,
    // 360). A quarter of the width lies left of it and the full height below, which gives (630,
    // 260).
    const PlaceCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50},
         {590, 335, 100, 50}, {885, 502.5f, 150, 75}, {750, 335, 100, 50}},
        {"bottom-left corner, pivot at its own corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50},
         {10, 20, 100, 50}, {15, 30, 150, 75}, {10, 20, 100, 50}},
        {"top-right corner, inset", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100},
         {1070, 610, 200, 100}, {1605, 915, 300, 150}, {1390, 610, 200, 100}},
        {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20},
         {10, 10, 1260, 700}, {15, 15, 1890, 1050}, {10, 10, 1580, 700}},
        {"a top bar stretched across", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80},
         {0, 640, 1280, 80}, {0, 960, 1920, 120}, {0, 640, 1600, 80}},
        {"pivot off-centre moves the rect, not the anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 1}, {40, 0}, {200, 100},
         {630, 260, 200, 100}, {945, 390, 300, 150}, {790, 260, 200, 100}},
    };
    GameObject* canvas = MakeCanvas();
    for (const PlaceCase& c : cases) {
        RectTransform* rt = AddRect(canvas, c.what, c.anchorMin, c.position, c.size, c.pivot);
        // AddRect puts both anchors on one point, so the far one is set here for the stretched
        // cases.
        rt->anchorMax = c.anchorMax;
        const std::pair<Vector2, Rect> screens[] = {{{1280, 720}, c.at720p}, {{1920, 1080}, c.at1080p}, {{1600, 720}, c.atWide}};
        // The same rect is read at each size with no frame in between, so the result has to follow
        // the current screen at the time of the read.
        for (auto& [screen, want] : screens) {
            Screen::width = static_cast<int>(screen.x);
            Screen::height = static_cast<int>(screen.y);
            SCOPED_TRACE(testing::Message() << c.what << " at " << Screen::width << "x" << Screen::height);
            ExpectRect(rt->ScreenRect(), want, c.what);
            // Only the height sets the scale: 1080 gives 1.5, while 1600 x 720 stays at 1 and just
            // gains room at the sides.
            const float k = Screen::height / 720.f;
            EXPECT_FLOAT_EQ(Canvas::main()->scaleFactor(), k);
            // Canvas units are pixels divided by that factor, so a 150 pixel width at 1080p is
            // again the 100 it was given.
            Rect canvasUnits = rt->CanvasRect();
            ExpectRect(canvasUnits, {want.x / k, want.y / k, want.width / k, want.height / k}, "canvas units");
        }
    }
}

TEST_F(UILayoutTest, ParentsPlaceChildrenAndScaleAboutTheirPivots) {
    GameObject* canvas = MakeCanvas();
    RectTransform* parent = AddRect(canvas, "Parent", {0.5f, 0.5f}, {0, 0}, {200, 100});
    // Anchor and pivot are both the top-right corner, so the child's corner sits on the parent's
    // at (740, 410) and the child reaches 50 left and down to (690, 360).
    RectTransform* child = AddRect(&parent->gameObject(), "Child", {1, 1}, {0, 0}, {50, 50}, {1, 1});
    // A holder with no RectTransform of its own fills its parent.
    GameObject* holder = GameObject::Create("Holder", &parent->transform());
    RectTransform* stretched = AddRect(holder, "Stretched", {0, 0}, {0, 0}, {0, 0});
    stretched->anchorMax = {1, 1};

    ExpectRect(parent->ScreenRect(), {540, 310, 200, 100}, "parent");
    ExpectRect(child->ScreenRect(), {690, 360, 50, 50}, "child in the parent's top-right corner");
    ExpectRect(stretched->ScreenRect(), {540, 310, 200, 100}, "through a plain holder");

    // Doubling the parent grows it about its centre and carries the child out with it.
    parent->transform().localScale = {2, 2, 1};
    // 400 x 200 about the unmoved centre (640, 360) starts at (440, 260).
    ExpectRect(parent->ScreenRect(), {440, 260, 400, 200}, "parent scaled");
    // The parent's top-right corner is now at (840, 460), and the child's doubled size of 100 is
    // measured back from there.
    ExpectRect(child->ScreenRect(), {740, 360, 100, 100}, "child under a scaled parent");
    // The child's own scale works about its own pivot, its top-right corner.
    child->transform().localScale = {0.5f, 0.5f, 1};
    // The corner at (840, 460) stays put while the size halves to 50, so only the bottom-left
    // corner moves, to (790, 410).
    ExpectRect(child->ScreenRect(), {790, 410, 50, 50}, "child scaled about its pivot");

    // A mirror keeps a positive size; scale zero leaves nothing to hit.
    parent->transform().localScale = {-1, 1, 1};
    child->transform().localScale = {1, 1, 1};
    // The child spanned 690 to 740. Mirrored about x = 640 that becomes 540 to 590, with left and
    // right swapped back so the width is not negative.
    ExpectRect(child->ScreenRect(), {540, 360, 50, 50}, "mirrored parent");
    parent->transform().localScale = {0, 0, 1};
    Rect gone = child->ScreenRect();
    EXPECT_EQ(gone.width, 0);
    EXPECT_EQ(gone.height, 0);
    // This point is the parent's centre, where everything collapses at scale zero. Even there a
    // rect without size must not count as hit.
    EXPECT_FALSE(child->ContainsScreenPoint({640, 360}));
    EXPECT_FALSE(parent->ContainsScreenPoint({640, 360}));
    parent->transform().localScale = {1, 1, 1};
    EXPECT_TRUE(parent->ContainsScreenPoint({640, 360}));
    // The left edge is at 540, so this is one pixel outside.
    EXPECT_FALSE(parent->ContainsScreenPoint({539, 360}));
}

TEST_F(UILayoutTest, FindElementGivesTheCentreOfActiveUIObjectsOnly) {
    GameObject* canvas = MakeCanvas();
    AddRect(canvas, "Play", {0, 0}, {100, 100}, {80, 40});
    RectTransform* hidden = AddRect(canvas, "Hidden", {0.5f, 0.5f}, {0, 0}, {10, 10});
    hidden->gameObject().SetActive(false);
    GameObject::Create("Loose");  // not under any canvas
    // The screen grows after the canvas is built. The answer comes in pixels of the new size: 100
    // units from the corner times 1.5 is 150.
    Screen::width = 1920;
    Screen::height = 1080;
    auto at = UI::FindElement("Play");
    ASSERT_TRUE(at.has_value());
    EXPECT_NEAR(at->x, 150, 0.01f);
    EXPECT_NEAR(at->y, 150, 0.01f);
    EXPECT_FALSE(UI::FindElement("Hidden").has_value());
    EXPECT_FALSE(UI::FindElement("Loose").has_value());
    EXPECT_FALSE(UI::FindElement("Nothing").has_value());
    // The element's own flag is still on here, so the lookup has to take the state of its parents
    // into account.
    canvas->SetActive(false);
    EXPECT_FALSE(UI::FindElement("Play").has_value());
}

TEST_F(UILayoutTest, FindElementByObjectTellsNamesakesApart) {
    GameObject* canvas = MakeCanvas();
    AddRect(canvas, "Play", {0, 0}, {100, 100}, {80, 40});
    // Same name as the first, in the opposite corner, so the two lookups cannot give the same
    // point by chance. 100 units in from the top right is 150 pixels at this size.
    RectTransform* second = AddRect(canvas, "Play", {1, 1}, {-100, -100}, {80, 40});
    GameObject* loose = GameObject::Create("Play");  // not under any canvas
    Screen::width = 1920;
    Screen::height = 1080;
    auto byName = UI::FindElement("Play");
    auto byObject = UI::FindElement(second->gameObject());
    ASSERT_TRUE(byName.has_value());
    ASSERT_TRUE(byObject.has_value());
    EXPECT_NEAR(byName->x, 150, 0.01f);
    EXPECT_NEAR(byObject->x, 1920 - 150, 0.01f);
    EXPECT_NEAR(byObject->y, 1080 - 150, 0.01f);
    // Passing the object itself does not get round the need for a canvas.
    EXPECT_FALSE(UI::FindElement(*loose).has_value());
    second->gameObject().SetActive(false);
    EXPECT_FALSE(UI::FindElement(second->gameObject()).has_value());
}

// --- fill shapes ---

float Area(const std::vector<Vector2>& tris) {
    float sum = 0;
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        Vector2 a = tris[i], b = tris[i + 1], c = tris[i + 2];
        sum += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return sum;
}

// A point is inside a triangle when it lies on the same side of all three edges. Either winding
// works, and a point exactly on an edge counts as inside because zero is neither sign.
bool Inside(const std::vector<Vector2>& tris, Vector2 p) {
    auto cross = [](Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        float d1 = cross(tris[i], tris[i + 1], p), d2 = cross(tris[i + 1], tris[i + 2], p), d3 = cross(tris[i + 2], tris[i], p);
        bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

TEST(ImageFillTest, RadialFillCoversItsShareFromTwelveOClock) {
    const Rect square{0, 0, 100, 100};
    // On a square every eighth of a turn ends on a corner or an edge's middle, so the area is exact.
    for (float amount : {0.f, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1.f})
        EXPECT_NEAR(Area(RadialFillTriangles(square, amount, true)), amount * 10000, 0.5f) << amount;
    // Quarter turns hold whole quadrants of any rect.
    const Rect wide{10, 20, 300, 100};
    // A quarter of the 300 x 100 rect is one 150 x 50 quadrant, 7500. Eighths are left out, as a
    // 45 degree line does not meet the corners of a rect that is not square.
    for (float amount : {0.25f, 0.5f, 0.75f})
        EXPECT_NEAR(Area(RadialFillTriangles(wide, amount, false)), amount * 30000, 1.f) << amount;
    // An amount below zero is treated as empty.
    EXPECT_TRUE(RadialFillTriangles(square, -1, true).empty());

    struct PointCase {
        float amount;
        bool clockwise;
        Vector2 point;
        bool filled;
    };
    // A tenth of a turn is 36 degrees. Seen from the centre, (55, 95) is about 6 degrees past
    // twelve and so filled, while (45, 95) is about 6 degrees before it and would be reached last.
    const PointCase points[] = {
        {0.5f, true, {75, 50}, true},     {0.5f, true, {25, 50}, false},   // clockwise half: the right
        {0.5f, false, {25, 50}, true},    {0.5f, false, {75, 50}, false},  // the other way: the left
        {0.25f, true, {75, 75}, true},    {0.25f, true, {75, 25}, false},  // first quarter: top right only
        {0.75f, true, {25, 25}, true},    {0.75f, true, {25, 75}, false},  // three quarters leave the top left
        {0.1f, true, {55, 95}, true},     {0.1f, true, {45, 95}, false},   // a sliver just right of twelve
    };
    for (const PointCase& c : points)
        EXPECT_EQ(Inside(RadialFillTriangles(square, c.amount, c.clockwise), c.point), c.filled)
            << c.amount << (c.clockwise ? " clockwise at " : " anticlockwise at ") << c.point.x << "," << c.point.y;
}

TEST(ImageFillTest, LinearFillsGrowFromTheLeftAndFromTheBottom) {
    const Rect box{10, 20, 200, 100};
    // A quarter of the 200 width is 50. The left edge and the full height stay as they are.
    ExpectRect(LinearFillRect(box, 0.25f, false), {10, 20, 50, 100}, "horizontal");
    ExpectRect(LinearFillRect(box, 0.25f, true), {10, 20, 200, 25}, "vertical");
    ExpectRect(LinearFillRect(box, 2, false), box, "over one is full");
    // The source is given in fractions of the sprite and shrinks by the same share as the rect, so
    // the picture is cut off and not squeezed.
    ExpectRect(LinearFillSource(0.25f, false), {0, 0, 0.25f, 1}, "the sprite's left quarter");
    ExpectRect(LinearFillSource(0.25f, true), {0, 0, 1, 0.25f}, "the sprite's bottom quarter");
}

}  // namespace
