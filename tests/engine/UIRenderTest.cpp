// What the canvas and the labels put on screen, read back from a headless 640 x 360 frame
// (half the reference size, so a canvas unit is half a pixel).
#include <memory>

#include "UIFixture.h"
#include "engine/platform/Platform.h"
#include "engine/render/Capture.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/DemoCanvas.h"

using namespace engine;

namespace {

// Draws canvases through a real render system without a window and compares single pixels, or
// counts of pixels, with the colours expected there. Each test builds its objects, calls DrawFrame
// to run one frame and copy it into frame_, and then reads it with PixelAt or Count. Those two see
// the last captured frame, so a change to the scene shows only after another DrawFrame. A canvas
// offset (x, y) from the centre lands on pixel (320 + x / 2, 180 + y / 2).
struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
// GoogleTest finds this overload by argument type and uses it to print colours in failure
// messages.
void PrintTo(const Rgb& c, std::ostream* os) { *os << "rgb(" << c.r << "," << c.g << "," << c.b << ")"; }

// Compares channel by channel, limits included. It is meant for blended colours, where rounding
// may shift a value; solid colours are compared exactly.
bool Near(Rgb a, Rgb b, int tolerance = 8) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

const Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

class UIRenderTest : public uitest::UIFixture {
protected:
    static constexpr int kWidth = 640, kHeight = 360;

    void SetUp() override {
        UIFixture::SetUp();
        // Clears capture state before the platform exists and again after it is gone, so no
        // request or frame passes from one test to the next.
        Capture::Reset();
        platform_ = Platform::Create(true, kWidth, kHeight);
        ASSERT_TRUE(platform_->Init());
        InstallUI();  // the platform's render system takes the hooks from here
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the platform shuts down and is freed before the base fixture
        // takes down its own part.
        if (platform_) platform_->Shutdown();
        platform_.reset();
        Capture::Reset();
        UIFixture::TearDown();
    }

    void DrawFrame() {
        // The request has to come before Step, since it is the frame run by Step that gets
        // captured.
        Capture::RequestFrame();
        Step();
        int w = 0, h = 0;
        ASSERT_TRUE(Capture::ReadFrame(frame_, w, h));
        // PixelAt computes its index from kWidth and kHeight, so a frame of another size would be
        // read at the wrong places.
        ASSERT_EQ(w, kWidth);
        ASSERT_EQ(h, kHeight);
    }
    // x from the left, y from the bottom, as screen points are.
    Rgb PixelAt(int x, int y) const {
        // Rows are stored from the top and each pixel takes three bytes, so y is flipped. For (5,
        // 355) the row is 360 - 1 - 355 = 4 and the index (4 * 640 + 5) * 3 = 7695. There is no
        // range check, so the point must lie inside the frame.
        std::size_t i = (static_cast<std::size_t>(kHeight - 1 - y) * kWidth + static_cast<std::size_t>(x)) * 3;
        return {frame_[i], frame_[i + 1], frame_[i + 2]};
    }
    Rgb PixelAt(Vector2 p) const { return PixelAt(static_cast<int>(p.x), static_cast<int>(p.y)); }
    // Pixels in [x0, x1) x [y0, y1) that pass `test`.
    template <class Test>
    int Count(Rect r, Test test) const {
        int n = 0;
        // Parts of the rectangle outside the frame are skipped, which keeps PixelAt within its
        // range.
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x)
                if (y >= 0 && y < kHeight && x >= 0 && x < kWidth && test(PixelAt(x, y))) ++n;
        return n;
    }

    std::unique_ptr<Platform> platform_;
    std::vector<uint8_t> frame_;
};

struct FillCase {
    const char* what;
    Image::FillMethod method;
    float amount;
    bool clockwise;
    Vector2 filled[2], empty[2];  // offsets from the centre, in pixels
};

TEST_F(UIRenderTest, AFilledImageShowsItsColourOnTheFilledPartOnly) {
    using M = Image::FillMethod;
    // Horizontal fills from the left and vertical from the bottom. Radial starts at the top, so a
    // clockwise quarter is the upper right and three quarters leave only the upper left empty. The
    // images are 200 pixels wide, so offsets of 90 are just inside an edge and 111 is outside.
    const FillCase cases[] = {
        {"horizontal half", M::Horizontal, 0.5f, true, {{-50, 0}, {-90, 90}}, {{50, 0}, {90, -90}}},
        {"vertical half", M::Vertical, 0.5f, true, {{0, -50}, {90, -90}}, {{0, 50}, {-90, 90}}},
        {"radial half, clockwise", M::Radial360, 0.5f, true, {{50, 0}, {20, 90}}, {{-50, 0}, {-20, 90}}},
        {"radial half, anticlockwise", M::Radial360, 0.5f, false, {{-50, 0}, {-20, -90}}, {{50, 0}, {20, -90}}},
        {"radial quarter", M::Radial360, 0.25f, true, {{50, 50}, {5, 90}}, {{50, -50}, {-50, 50}}},
        {"radial three quarters", M::Radial360, 0.75f, true, {{-50, -50}, {50, -50}}, {{-50, 50}, {-5, 90}}},
        {"no fill method draws it all", M::None, 0.25f, true, {{-90, -90}, {90, 90}}, {{-111, 0}, {0, 111}}},
    };
    GameObject* canvas = MakeCanvas();
    Image* plain = AddImage(canvas, "Plain", {-300, 0}, {400, 400}, {1, 0, 0, 1});         // centre (170, 180)
    Image* sprite = AddImage(canvas, "Sprite", {300, 0}, {400, 400}, Color::White());     // centre (470, 180)
    // The sprite's colour is white, so the green of the texture comes through unchanged and tells
    // the textured image from the plain one.
    auto tex = Texture::Solid(8, 8, 0, 255, 0);
    sprite->sprite = std::make_shared<Sprite>();
    sprite->sprite->texture = tex;
    sprite->sprite->region = {0, 0, 8, 8};
    // Both arrays follow the order plain, sprite and are indexed together below.
    const Vector2 centres[] = {{170, 180}, {470, 180}};
    const Rgb colours[] = {kRed, kGreen};
    for (const FillCase& c : cases) {
        for (Image* img : {plain, sprite}) {
            img->fillMethod = c.method;
            img->fillAmount = c.amount;
            img->fillClockwise = c.clockwise;
        }
        DrawFrame();
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(testing::Message() << c.what << (i == 0 ? ", plain colour" : ", sprite"));
            for (Vector2 p : c.filled) EXPECT_EQ(PixelAt(centres[i] + p), colours[i]) << p.x << "," << p.y;
            for (Vector2 p : c.empty) EXPECT_EQ(PixelAt(centres[i] + p), kBlack) << p.x << "," << p.y;
        }
    }
    // With a fill the pie is a share of the whole: about half the pixels at 0.5.
    plain->fillMethod = M::Radial360;
    plain->fillAmount = 0.5f;
    DrawFrame();
    // The rectangle is exactly the plain image, 200 x 200 = 40000 pixels, so half is 20000. The
    // 400 allowed either way is 1% of the image, for pixels along the cut.
    const int red = Count({70, 80, 200, 200}, [](Rgb p) { return p == kRed; });
    EXPECT_NEAR(red, 20000, 400);
}

TEST_F(UIRenderTest, LaterObjectsDrawOnTopAndHiddenOnesDrawNothing) {
    GameObject* canvas = MakeCanvas();
    Image* back = AddImage(canvas, "Back", {0, 0}, {600, 400}, {0, 0, 1, 1});  // x 170..470, y 80..280
    // Covers x 270..370 and y 130..230, so the centre is on both images while (200, 100) is on the
    // back one only.
    Image* front = AddImage(&back->gameObject(), "Front", {0, 0}, {200, 200}, {1, 0, 0, 1});
    AddImage(canvas, "Faded", {-500, 0}, {100, 100}, {1, 1, 1, 0.5f});  // centre (70, 180)
    DrawFrame();
    EXPECT_EQ(PixelAt(320, 180), kRed) << "a child draws over its parent";
    EXPECT_EQ(PixelAt(200, 100), kBlue);
    // Half-transparent white over black comes to about 127.5, which may round either way.
    EXPECT_TRUE(Near(PixelAt(70, 180), {128, 128, 128})) << "alpha blends";

    struct HideCase {
        const char* what;
        void (*hide)(Image&);
        void (*show)(Image&);
    };
    const HideCase hides[] = {
        {"inactive", [](Image& i) { i.gameObject().SetActive(false); }, [](Image& i) { i.gameObject().SetActive(true); }},
        {"disabled", [](Image& i) { i.SetEnabled(false); }, [](Image& i) { i.SetEnabled(true); }},
        {"scale zero", [](Image& i) { i.transform().localScale = {0, 0, 1}; }, [](Image& i) { i.transform().localScale = {1, 1, 1}; }},
        {"transparent", [](Image& i) { i.color.a = 0; }, [](Image& i) { i.color.a = 1; }},
    };
    // Each way of hiding is undone before the next is tried, so every frame tests one of them
    // alone. Blue at the centre also shows that the parent is still drawn.
    for (const HideCase& h : hides) {
        h.hide(*front);
        DrawFrame();
        EXPECT_EQ(PixelAt(320, 180), kBlue) << h.what;
        h.show(*front);
    }
    // Half scale keeps the pivot: 50 px across about the middle.
    front->transform().localScale = {0.5f, 0.5f, 1};
    DrawFrame();
    EXPECT_EQ(PixelAt(320, 180), kRed);
    // The scaled image covers x 295..345, so 350 is just off it and 340 still on it.
    EXPECT_EQ(PixelAt(320 + 30, 180), kBlue);
    EXPECT_EQ(PixelAt(320 + 20, 180), kRed);
}

TEST_F(UIRenderTest, AScrollViewClipsItsContent) {
    GameObject* canvas = MakeCanvas();
    RectTransform* view = AddRect(canvas, "View", {0.5f, 0.5f}, {0, 0}, {400, 200});  // x 220..420, y 130..230
    auto* scroll = view->gameObject().AddComponent<ScrollRect>();
    // The content is 300 pixels tall, y 30..330, and reaches past the view at both ends. The black
    // points at 240 and 120 are inside the content, so only clipping can explain them.
    Image* content = AddImage(&view->gameObject(), "Content", {0, 0}, {400, 600}, {0, 1, 0, 1});
    scroll->content = content->rect();
    scroll->vertical = false;  // leave the content where it is
    DrawFrame();
    EXPECT_EQ(PixelAt(320, 180), kGreen);
    EXPECT_EQ(PixelAt(320, 228), kGreen);
    EXPECT_EQ(PixelAt(320, 240), kBlack) << "above the view";
    EXPECT_EQ(PixelAt(320, 120), kBlack) << "below the view";
}

struct DrawsLabels : Behaviour {
    void OnGUI() override {
        // GUI rectangles are in frame pixels with y going down from the top, unlike the canvas.
        // This box ends up at y 340..360 when counted from the bottom.
        GUI::Box({0, 0, 40, 20}, {1, 0, 0, 1});  // the top-left corner
        GUI::Label({0, 300, 640, 60}, "Score 12", 40, {0, 1, 0, 1}, TextAnchor::MiddleCenter);
    }
};

TEST_F(UIRenderTest, TextAndLabelsDrawOverTheCanvas) {
    GameObject* canvas = MakeCanvas();
    RectTransform* full = AddRect(canvas, "Full", {0, 0}, {0, 0}, {0, 0});
    // Anchors at opposite corners with a zero size stretch the image over the whole canvas, giving
    // the text and labels a blue background.
    full->anchorMax = {1, 1};
    full->gameObject().AddComponent<Image>()->color = {0, 0, 1, 1};
    RectTransform* title = AddRect(canvas, "Title", {0.5f, 0.5f}, {0, 0}, {800, 120});  // x 120..520, y 150..210
    Text* text = title->gameObject().AddComponent<Text>();
    text->text = "Hi <color=#FF0000>there</color>";
    text->fontSize = 80;
    GameObject::Create("Labels")->AddComponent<DrawsLabels>();
    DrawFrame();

    // The limits are loose because the edges of glyphs blend with the background, and only the
    // count of clearly coloured pixels matters.
    auto whiteish = [](Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    auto reddish = [](Rgb p) { return p.r > 200 && p.g < 60 && p.b < 60; };
    EXPECT_GT(Count({120, 150, 400, 60}, whiteish), 50) << "the plain part of the text";
    EXPECT_GT(Count({120, 150, 400, 60}, reddish), 50) << "the coloured span";
    EXPECT_EQ(Count({0, 0, 640, 140}, whiteish), 0) << "nothing outside the text's rect";

    EXPECT_EQ(PixelAt(5, 355), kRed) << "the box is over the canvas, at the top-left";
    EXPECT_EQ(PixelAt(45, 355), kBlue);
    auto greenish = [](Rgb p) { return p.g > 200 && p.r < 60 && p.b < 60; };
    EXPECT_GT(Count({0, 0, 640, 60}, greenish), 50) << "the label, 300 px down from the top";
    // Together with the check above this fixes the direction of y: a label placed from the bottom
    // would show up in this upper part.
    EXPECT_EQ(Count({0, 100, 640, 260}, greenish), 0);

    // A scale tween that starts at zero shows no text at all.
    title->transform().localScale = {0, 0, 1};
    DrawFrame();
    EXPECT_EQ(Count({120, 150, 400, 60}, whiteish), 0);
}

TEST_F(UIRenderTest, AFocusedFieldShowsItsCaret) {
    GameObject* canvas = MakeCanvas();
    Image* back = AddImage(canvas, "Field", {0, 0}, {400, 80}, {0, 0, 1, 1});  // x 220..420, y 160..200
    auto* field = back->gameObject().AddComponent<InputField>();
    RectTransform* area = AddRect(&back->gameObject(), "Text", {0.5f, 0.5f}, {0, 0}, {400, 80});
    field->textComponent = area->gameObject().AddComponent<Text>();
    field->textComponent->fontSize = 40;
    auto whiteish = [](Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    DrawFrame();
    // An empty field without focus draws nothing white, so white pixels found later must be the
    // caret.
    EXPECT_EQ(Count({220, 160, 200, 40}, whiteish), 0);
    Tap({320, 180});
    DrawFrame();
    // An empty, centred field has its caret in the middle.
    EXPECT_GT(Count({318, 165, 5, 30}, whiteish), 10);
    // The left part stays clear, so the caret is not sitting at the field's left edge.
    EXPECT_EQ(Count({220, 160, 90, 40}, whiteish), 0);
    // Return ends the editing, and the caret goes with it.
    Key(KeyCode::Return);
    DrawFrame();
    EXPECT_EQ(Count({220, 160, 200, 40}, whiteish), 0);
}

TEST_F(UIRenderTest, TheDemoCanvasDrawsAndItsButtonChangesTheText) {
    // The objects are looked up by name below, so renaming them in the demo breaks this test.
    BuildDemoCanvas();
    DrawFrame();
    GameObject* pie = GameObject::Find("DemoFill");
    ASSERT_NE(pie, nullptr);
    Rect r = pie->GetComponent<RectTransform>()->ScreenRect();
    Vector2 c{r.x + r.width / 2, r.y + r.height / 2};
    auto orange = [](Rgb p) { return p.r > 200 && p.g > 120 && p.g < 190 && p.b < 80; };
    // Samples halfway between the centre and the right edge, then the mirrored point on the left,
    // so the pie must be filled on the right and open on the left.
    EXPECT_TRUE(orange(PixelAt(c + Vector2{r.width / 4, 0})));
    EXPECT_FALSE(orange(PixelAt(c - Vector2{r.width / 4, 0})));

    Text* message = GameObject::Find("DemoMessage")->GetComponent<Text>();
    // A copy, because the click changes the component's text in place.
    const std::string before = message->text;
    auto button = UI::FindElement("DemoButton");
    ASSERT_TRUE(button.has_value());
    Tap(*button);
    EXPECT_NE(message->text, before);
    // The count has to stand directly between two markup tags, which is why the angle brackets are
    // part of the search.
    EXPECT_NE(message->text.find(">1<"), std::string::npos) << message->text;
}

}  // namespace
