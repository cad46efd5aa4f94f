// Text drawn with the DejaVu font: where its pixels land, rich colour spans, measuring, UTF-8,
// and a missing font file.
#include "RenderFixture.h"

#include <algorithm>

#include "engine/render/Font.h"
#include "engine/render/PaintTarget.h"
#include "engine/render/Painter.h"
#include "engine/render/RichText.h"
#include "engine/ui/UI.h"  // TextAnchor

using namespace engine;
using rendertest::Rgb;

namespace {

class RenderTextTest : public rendertest::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        font = Font::path();
        MakeCamera();  // black background
    }
    void TearDown() override {
        Font::SetPath(font);
        RenderFixture::TearDown();
    }
    // Draws one frame with `draw` on the canvas, then counts the pixels that pass `test`,
    // inside and outside `box`.
    template <class Test>
    std::pair<int, int> Count(std::function<void()> draw, Rect box, Test test) {
        RenderSystem::SetCanvasHook(std::move(draw));
        DrawFrame();
        int inside = 0, outside = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                if (!test(PixelAt(x, y))) continue;
                if (box.Contains({x + 0.5f, y + 0.5f})) ++inside;
                else ++outside;
            }
        return {inside, outside};
    }
    static bool Lit(Rgb c) { return c.r + c.g + c.b > 0; }
    std::string font;
};

TEST_F(RenderTextTest, TextDrawsInItsColourInsideItsBoxOnly) {
    const Rect box{40, 30, 120, 40};
    auto [inside, outside] = Count([&] { Painter::DrawText("Hello, world", box, 18, {1, 1, 0, 1}, TextAnchor::MiddleCenter); },
                                   box, Lit);
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
    int yellow = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (Rgb c = PixelAt(x, y); c.r > 240 && c.g > 240 && c.b < 20) ++yellow;
    EXPECT_GT(yellow, 30);  // glyph cores are the text's colour, not just its blended edges
}

TEST_F(RenderTextTest, AnchorPlacesTheTextInTheBox) {
    struct Case {
        TextAnchor anchor;
        Rect expectedArea;  // the part of the 200 x 100 box the ink stays in
    };
    const Case cases[] = {{TextAnchor::UpperLeft, {0, 60, 100, 40}},
                          {TextAnchor::LowerRight, {100, 0, 100, 40}},
                          {TextAnchor::MiddleCenter, {50, 30, 100, 40}},
                          {TextAnchor::UpperRight, {100, 60, 100, 40}},
                          {TextAnchor::LowerLeft, {0, 0, 100, 40}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        auto [inside, outside] = Count([&] { Painter::DrawText("Ab", {0, 0, 200, 100}, 20, Color::White(), c.anchor); },
                                       c.expectedArea, Lit);
        EXPECT_GT(inside, 40);
        EXPECT_EQ(outside, 0);
    }
}

TEST_F(RenderTextTest, RichSpansColourTheirOwnCharactersAndTagsAreNotDrawn) {
    const Rect box{0, 0, 200, 100};
    auto draw = [&] {
        Painter::DrawText("<color=#FF0000>MMMM</color><color=#00FF00>MMMM</color>", box, 24, Color::White(),
                          TextAnchor::MiddleCenter, true);
    };
    auto red = [](Rgb c) { return c.r > 200 && c.g < 60 && c.b < 60; };
    auto green = [](Rgb c) { return c.g > 200 && c.r < 60 && c.b < 60; };
    auto white = [](Rgb c) { return c.r > 100 && c.g > 100 && c.b > 100; };
    const Rect left{0, 0, 100, 100};
    EXPECT_GT(Count(draw, left, red).first, 30);
    EXPECT_EQ(Count(draw, left, red).second, 0);
    EXPECT_GT(Count(draw, left, green).second, 30);
    EXPECT_EQ(Count(draw, left, green).first, 0);
    EXPECT_EQ(Count(draw, box, white).first, 0);  // no tag text in the base colour
    EXPECT_FLOAT_EQ(Painter::MeasureText("<color=#FF0000>MMMM</color><color=#00FF00>MMMM</color>", 24, true).x,
                    Painter::MeasureText("MMMMMMMM", 24).x);
}

TEST_F(RenderTextTest, OutlineSurroundsTheGlyphs) {
    const Rect box{0, 0, 200, 100};
    auto red = [](Rgb c) { return c.r > 200 && c.g < 60 && c.b < 60; };
    auto plain = Count([&] { Painter::DrawText("Outline", box, 24, Color::White(), TextAnchor::MiddleCenter); }, box, red);
    auto outlined = Count([&] { Painter::DrawText("Outline", box, 24, Color::White(), TextAnchor::MiddleCenter, false,
                                                  {1, 0, 0, 1}); },
                          box, red);
    EXPECT_EQ(plain.first, 0);
    EXPECT_GT(outlined.first, 100);
}

TEST_F(RenderTextTest, MeasureGrowsWithTextSizeAndLines) {
    Vector2 one = Painter::MeasureText("Measure", 20);
    Vector2 two = Painter::MeasureText("Measure\nMeasure me", 20);
    Vector2 big = Painter::MeasureText("Measure", 40);
    EXPECT_GT(one.x, 40);
    EXPECT_GT(one.y, 20);
    EXPECT_NEAR(two.y, 2 * one.y, 0.01f);
    EXPECT_GT(two.x, one.x);
    EXPECT_NEAR(big.x, 2 * one.x, one.x * 0.1f);
    EXPECT_EQ(Painter::MeasureText("", 20).x, 0);
    // Vietnamese letters have glyphs of their own, not the replacement box.
    EXPECT_NE(Painter::MeasureText("Điểm", 20).x, Painter::MeasureText("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", 20).x);
}

TEST_F(RenderTextTest, MissingFontNamesThePackageAndDrawsNothing) {
    Font::SetPath("/nonexistent/fonts/DejaVuSans.ttf");
    Vector2 size = Painter::MeasureText("abc", 20);
    EXPECT_GT(size.x, 0);  // a rough measure keeps layouts working
    auto errors = [] {
        int n = 0;
        for (const auto& line : Debug::History())
            if (line.type == LogType::Error && line.text.find("fonts-dejavu-core") != std::string::npos &&
                line.text.find("/nonexistent/fonts/DejaVuSans.ttf") != std::string::npos)
                ++n;
        return n;
    };
    EXPECT_EQ(errors(), 1);
    auto [inside, outside] =
        Count([&] { Painter::DrawText("abc", {0, 0, 200, 100}, 20, Color::White(), TextAnchor::MiddleCenter); },
              {0, 0, 200, 100}, Lit);
    EXPECT_EQ(inside + outside, 0);
    Painter::MeasureText("again", 20);
    EXPECT_EQ(errors(), 1);  // said once, not on every call
}

TEST(Utf8Test, DecodesAndReplacesBadBytes) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u32string expected;
    };
    const Case cases[] = {
        {"ascii", "Ab", U"Ab"},
        {"two bytes", "\xC3\xA9", U"\u00E9"},
        {"three bytes", "\xE1\xBB\x83", U"\u1EC3"},
        {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"cut short", "a\xC3", U"a\uFFFD"},
        {"stray continuation", "\x80z", U"\uFFFDz"},
        {"overlong", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.what;
}

TEST(RichTextTest, SplitsColourSpansAndKeepsWhatIsNotATag) {
    const Color base{1, 1, 1, 0.5f};
    auto runs = ParseRichText("a<color=#FF0000>b<color=#00FF00AA>c</color>d</color>e", base);
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, "a");
    EXPECT_EQ(runs[1].text, "b");
    EXPECT_EQ(runs[1].color, (Color{1, 0, 0, 0.5f}));  // a span fades with the text
    EXPECT_EQ(runs[2].text, "c");
    EXPECT_NEAR(runs[2].color.a, 0.5f * 0xAA / 255.f, 1e-6f);
    EXPECT_EQ(runs[3].text, "d");
    EXPECT_EQ(runs[3].color.r, 1);
    EXPECT_EQ(runs[4].text, "e");
    EXPECT_EQ(runs[4].color, base);

    const std::pair<const char*, const char*> literal[] = {
        {"x</color>y", "x</color>y"},        // nothing open to close
        {"<color=red>z", "<color=red>z"},    // only hex colours
        {"a < b", "a < b"},
        {"<b>bold</b> <i>it</i>", "bold it"},
        {"<color=\"#00FF00\">q</color>", "q"},
    };
    for (auto [in, out] : literal) {
        std::string joined;
        for (auto& r : ParseRichText(in, base)) joined += r.text;
        EXPECT_EQ(joined, out) << in;
    }
}

}  // namespace

// A title that pulses through every size keeps its glyph pages inside their budget, and the
// device's copies of pages that were dropped are freed at once, not some uploads later.
TEST_F(RenderTextTest, GlyphMemoryStaysInItsBudgetWhateverSizesAreDrawn) {
    Font::SetPath(font);  // a fresh cache
    std::size_t peak = 0;
    for (int px = 20; px <= Font::kMaxPixelSize; px += 3) {
        RenderSystem::SetCanvasHook([px] { Painter::DrawText("PENDRAKE", {0, 0, 200, 100}, static_cast<float>(px), {1, 1, 1, 1}, TextAnchor::MiddleCenter); });
        DrawFrame();
        peak = std::max(peak, Font::pageBytes());
    }
    EXPECT_GT(peak, 0u);
    EXPECT_LE(peak, Font::kPageBudgetBytes);

    Font::SetPath(font);  // every page goes
    RenderSystem::SetCanvasHook(nullptr);
    DrawFrame();
    EXPECT_EQ(Font::pageBytes(), 0u);
    EXPECT_EQ(PaintTarget::device()->deviceCopies(), 0u);
}

// A few large letters take a strip of a page, not a whole square one; the page grows as rows are
// added, and the letters placed first still draw the same.
TEST_F(RenderTextTest, GlyphPagesAreAsTallAsTheirRows) {
    Font::SetPath(font);  // a fresh cache
    auto draw = [&](const char* text) {
        RenderSystem::SetCanvasHook([text] { Painter::DrawText(text, {0, 0, 200, 100}, 120, {1, 1, 1, 1}, TextAnchor::MiddleCenter); });
        DrawFrame();
    };
    draw("PE");
    const std::vector<uint8_t> first = frame_;
    const std::size_t strip = Font::pageBytes();
    EXPECT_GT(strip, 0u);
    EXPECT_LE(strip, 1024u * 256u * 4u);  // a page 1024 wide, one row of letters tall

    draw("ABCDFGHIJKLMNOQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz");
    EXPECT_GT(Font::pageBytes(), strip);
    EXPECT_LE(Font::pageBytes(), Font::kPageBudgetBytes);

    draw("PE");
    EXPECT_EQ(frame_, first);
}

// Sizes that share a raster size are still drawn at their own size.
TEST_F(RenderTextTest, LargeSizesDrawAtTheirOwnSize) {
    auto litHeight = [&](float px) {
        RenderSystem::SetCanvasHook([px] { Painter::DrawText("o", {0, 0, 200, 100}, px, {1, 1, 1, 1}, TextAnchor::MiddleCenter); });
        DrawFrame();
        int top = -1, bottom = kHeight;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (PixelAt(x, y).r > 128) {
                    top = std::max(top, y);
                    bottom = std::min(bottom, y);
                }
        return top - bottom + 1;
    };
    ASSERT_NE(Font::RasterSizeFor(61), 61);
    const int small = litHeight(40), mid = litHeight(61), large = litHeight(80);
    EXPECT_NEAR(mid, small * 61.0 / 40.0, 2.0);
    EXPECT_NEAR(large, small * 80.0 / 40.0, 2.0);
}
