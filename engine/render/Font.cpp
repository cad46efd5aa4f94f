#include "engine/render/Font.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <list>
#include <unordered_map>
#include <vector>

#include "stb_truetype.h"

#include "engine/base/Log.h"

#ifndef PENDRAKE_FONT_PATH
#define PENDRAKE_FONT_PATH "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace engine {

namespace {

// Glyphs of one pixel size, packed in rows onto pages that are added as they fill.
struct SizeCache {
    int pixelSize = 0;
    float scale = 0;
    Font::Metrics metrics;
    std::unordered_map<char32_t, Font::Glyph> glyphs;
    std::vector<std::shared_ptr<Texture>> pages;
    int rowX = 0, rowY = 0, rowHeight = 0;
};

struct FontState {
    std::string path = PENDRAKE_FONT_PATH;
    bool tried = false, ok = false;
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    std::list<SizeCache> sizes;  // most recently used first
};

FontState& state() {
    static FontState s;
    return s;
}

constexpr int kPad = 1;
// Enough sizes for a UI scaled to one window plus a few labels; older ones are dropped.
constexpr std::size_t kMaxSizes = 24;

int PageSizeFor(int pixelSize) { return pixelSize > 96 ? 2048 : pixelSize > 40 ? 1024 : 512; }

SizeCache& CacheFor(int pixelSize) {
    FontState& s = state();
    for (auto it = s.sizes.begin(); it != s.sizes.end(); ++it)
        if (it->pixelSize == pixelSize) {
            if (it != s.sizes.begin()) s.sizes.splice(s.sizes.begin(), s.sizes, it);
            return s.sizes.front();
        }
    if (s.sizes.size() >= kMaxSizes) s.sizes.pop_back();
    SizeCache c;
    c.pixelSize = pixelSize;
    c.scale = stbtt_ScaleForMappingEmToPixels(&s.info, static_cast<float>(pixelSize));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&s.info, &ascent, &descent, &gap);
    c.metrics = {ascent * c.scale, descent * c.scale, (ascent - descent + gap) * c.scale};
    s.sizes.push_front(std::move(c));
    return s.sizes.front();
}

// Finds room for a w x h bitmap, adding a page when the last one is full.
Texture* Place(SizeCache& c, int w, int h, int& x, int& y) {
    const int pageSize = PageSizeFor(c.pixelSize);
    if (w + 2 * kPad > pageSize || h + 2 * kPad > pageSize) return nullptr;
    if (!c.pages.empty() && c.rowX + w + 2 * kPad > pageSize) {
        c.rowX = 0;
        c.rowY += c.rowHeight;
        c.rowHeight = 0;
    }
    if (c.pages.empty() || c.rowY + h + 2 * kPad > pageSize) {
        // White everywhere so vertex colours tint it; only the alpha carries the glyph.
        auto page = Texture::Solid(pageSize, pageSize, 255, 255, 255, 0);
        c.pages.push_back(page);
        c.rowX = c.rowY = c.rowHeight = 0;
    }
    x = c.rowX + kPad;
    y = c.rowY + kPad;
    c.rowX += w + 2 * kPad;
    c.rowHeight = std::max(c.rowHeight, h + 2 * kPad);
    return c.pages.back().get();
}

const Font::Glyph kBlank{};

}  // namespace

void Font::SetPath(std::string path) {
    FontState& s = state();
    s.path = std::move(path);
    s.tried = s.ok = false;
    s.data.clear();
    s.sizes.clear();
}

const std::string& Font::path() { return state().path; }

bool Font::Ready() {
    FontState& s = state();
    if (s.tried) return s.ok;
    s.tried = true;
    std::ifstream in(s.path, std::ios::binary);
    if (in) s.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    int offset = s.data.empty() ? -1 : stbtt_GetFontOffsetForIndex(s.data.data(), 0);
    s.ok = offset >= 0 && stbtt_InitFont(&s.info, s.data.data(), offset) != 0;
    if (!s.ok) {
        s.data.clear();
        Debug::LogError("font: cannot load " + s.path +
                        "; install the fonts-dejavu-core package (it ships DejaVuSans.ttf). Text will not be drawn.");
    }
    return s.ok;
}

int Font::PixelSizeFor(float size) {
    if (!(size > 0)) return kMinPixelSize;
    return std::clamp(static_cast<int>(std::lround(size)), kMinPixelSize, kMaxPixelSize);
}

Font::Metrics Font::LineMetrics(int pixelSize) {
    if (!Ready()) {
        float px = static_cast<float>(pixelSize);
        return {0.8f * px, -0.2f * px, 1.2f * px};
    }
    return CacheFor(pixelSize).metrics;
}

const Font::Glyph& Font::GetGlyph(char32_t codepoint, int pixelSize) {
    if (!Ready()) return kBlank;
    SizeCache& c = CacheFor(pixelSize);
    if (auto it = c.glyphs.find(codepoint); it != c.glyphs.end()) return it->second;

    FontState& s = state();
    Glyph g;
    g.index = stbtt_FindGlyphIndex(&s.info, static_cast<int>(codepoint));
    if (g.index == 0 && codepoint != 0xFFFD) g.index = stbtt_FindGlyphIndex(&s.info, 0xFFFD);
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&s.info, g.index, &advance, &bearing);
    g.advance = advance * c.scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&s.info, g.index, c.scale, c.scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    int px = 0, py = 0;
    Texture* page = (w > 0 && h > 0) ? Place(c, w, h, px, py) : nullptr;
    if (page) {
        std::vector<unsigned char> bitmap(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        stbtt_MakeGlyphBitmap(&s.info, bitmap.data(), w, h, w, c.scale, c.scale, g.index);
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) {
                std::size_t dst = (static_cast<std::size_t>(py + row) * static_cast<std::size_t>(page->width) +
                                   static_cast<std::size_t>(px + col)) * 4 + 3;
                page->rgba[dst] = bitmap[static_cast<std::size_t>(row * w + col)];
            }
        page->MarkChanged();
        g.page = c.pages.back();
        g.source = {static_cast<float>(px), static_cast<float>(py), static_cast<float>(w), static_cast<float>(h)};
        g.offsetX = static_cast<float>(x0);
        g.offsetY = static_cast<float>(y0);
    }
    return c.glyphs.emplace(codepoint, std::move(g)).first->second;
}

float Font::Kerning(const Glyph& left, const Glyph& right, int pixelSize) {
    if (!Ready() || left.index == 0 || right.index == 0) return 0;
    return stbtt_GetGlyphKernAdvance(&state().info, left.index, right.index) * CacheFor(pixelSize).scale;
}

}  // namespace engine
