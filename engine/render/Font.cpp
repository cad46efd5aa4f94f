#include "engine/render/Font.h"

#include <algorithm>
#include <cmath>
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

// Bitmaps rasterised at one size, packed in rows onto pages that are added as they fill.
struct RasterCache {
    struct Bitmap {
        std::shared_ptr<Texture> page;  // null when the glyph draws nothing
        Rect source{};
        int x0 = 0, y0 = 0;             // the bitmap's top-left from the pen, y down
    };
    int rasterSize = 0;
    float scale = 0;
    std::unordered_map<int, Bitmap> bitmaps;  // by glyph index
    std::vector<std::shared_ptr<Texture>> pages;
    std::size_t bytes = 0;
    int rowX = 0, rowY = 0, rowHeight = 0;
};

// What text of one pixel size needs: metrics and glyphs, whose bitmaps come from a raster size.
struct SizeCache {
    int pixelSize = 0;
    float scale = 0;
    Font::Metrics metrics;
    RasterCache* raster = nullptr;
    std::unordered_map<char32_t, Font::Glyph> glyphs;
};

struct FontState {
    std::string path = PENDRAKE_FONT_PATH;
    bool tried = false, ok = false;
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    std::list<RasterCache> rasters;  // most recently used first
    std::list<SizeCache> sizes;      // most recently used first
    std::size_t bytes = 0;           // every raster's pages
};

FontState& state() {
    static FontState s;
    return s;
}

constexpr int kPad = 1;
// Glyph records are small; the pages they point at are what the byte budget governs.
constexpr std::size_t kMaxSizes = 24;

// A page holds a few dozen glyphs of its raster size.
int PageSizeFor(int rasterSize) { return rasterSize > 96 ? 1024 : rasterSize > 24 ? 512 : 256; }

void DropRaster(FontState& s, std::list<RasterCache>::iterator it) {
    std::erase_if(s.sizes, [&](const SizeCache& c) { return c.raster == &*it; });
    s.bytes -= it->bytes;
    s.rasters.erase(it);
}

RasterCache& RasterFor(int rasterSize) {
    FontState& s = state();
    for (auto it = s.rasters.begin(); it != s.rasters.end(); ++it)
        if (it->rasterSize == rasterSize) {
            if (it != s.rasters.begin()) s.rasters.splice(s.rasters.begin(), s.rasters, it);
            return s.rasters.front();
        }
    RasterCache r;
    r.rasterSize = rasterSize;
    r.scale = stbtt_ScaleForMappingEmToPixels(&s.info, static_cast<float>(rasterSize));
    s.rasters.push_front(std::move(r));
    return s.rasters.front();
}

SizeCache& CacheFor(int pixelSize) {
    FontState& s = state();
    for (auto it = s.sizes.begin(); it != s.sizes.end(); ++it)
        if (it->pixelSize == pixelSize) {
            if (it != s.sizes.begin()) s.sizes.splice(s.sizes.begin(), s.sizes, it);
            RasterFor(it->raster->rasterSize);  // keeps its bitmaps the freshest
            return s.sizes.front();
        }
    if (s.sizes.size() >= kMaxSizes) s.sizes.pop_back();
    SizeCache c;
    c.pixelSize = pixelSize;
    c.scale = stbtt_ScaleForMappingEmToPixels(&s.info, static_cast<float>(pixelSize));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&s.info, &ascent, &descent, &gap);
    c.metrics = {ascent * c.scale, descent * c.scale, (ascent - descent + gap) * c.scale};
    c.raster = &RasterFor(Font::RasterSizeFor(pixelSize));
    s.sizes.push_front(std::move(c));
    return s.sizes.front();
}

// Drops the least recently used other sizes until `bytes` more fit the budget.
void MakeRoom(FontState& s, const RasterCache& keep, std::size_t bytes) {
    while (s.bytes + bytes > Font::kPageBudgetBytes) {
        auto victim = std::prev(s.rasters.end());
        if (&*victim == &keep) break;  // only the size being drawn is left
        DropRaster(s, victim);
    }
}

// Pages are as tall as their rows, in steps of this many pixels, up to a square page: a title of
// a few large letters takes a strip, not a whole page.
constexpr int kPageRowStep = 32;
int PageHeightFor(int rows, int pageSize) { return std::min(pageSize, (rows + kPageRowStep - 1) / kPageRowStep * kPageRowStep); }

// Finds room for a w x h bitmap, adding a page when the last one is full and making the last one
// taller when a new row needs it. Either first makes room in the budget.
Texture* Place(RasterCache& c, int w, int h, int& x, int& y) {
    FontState& s = state();
    const int pageSize = PageSizeFor(c.rasterSize);
    if (w + 2 * kPad > pageSize || h + 2 * kPad > pageSize) return nullptr;
    if (!c.pages.empty() && c.rowX + w + 2 * kPad > pageSize) {
        c.rowX = 0;
        c.rowY += c.rowHeight;
        c.rowHeight = 0;
    }
    if (c.pages.empty() || c.rowY + h + 2 * kPad > pageSize) {
        const int height = PageHeightFor(h + 2 * kPad, pageSize);
        const std::size_t bytes = static_cast<std::size_t>(pageSize) * static_cast<std::size_t>(height) * 4;
        MakeRoom(s, c, bytes);
        // White everywhere so vertex colours tint it; only the alpha carries the glyph.
        c.pages.push_back(Texture::Solid(pageSize, height, 255, 255, 255, 0));
        c.bytes += bytes;
        s.bytes += bytes;
        c.rowX = c.rowY = c.rowHeight = 0;
    } else if (Texture& page = *c.pages.back(); c.rowY + h + 2 * kPad > page.height) {
        const int height = PageHeightFor(c.rowY + h + 2 * kPad, pageSize);
        const std::size_t bytes = static_cast<std::size_t>(pageSize) * static_cast<std::size_t>(height - page.height) * 4;
        MakeRoom(s, c, bytes);
        const std::size_t old = page.rgba.size();
        page.rgba.resize(old + bytes, 255);
        for (std::size_t i = old + 3; i < page.rgba.size(); i += 4) page.rgba[i] = 0;
        page.height = height;
        page.MarkChanged();
        c.bytes += bytes;
        s.bytes += bytes;
    }
    x = c.rowX + kPad;
    y = c.rowY + kPad;
    c.rowX += w + 2 * kPad;
    c.rowHeight = std::max(c.rowHeight, h + 2 * kPad);
    return c.pages.back().get();
}

const RasterCache::Bitmap& BitmapFor(RasterCache& c, int glyphIndex) {
    if (auto it = c.bitmaps.find(glyphIndex); it != c.bitmaps.end()) return it->second;
    FontState& s = state();
    RasterCache::Bitmap b;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&s.info, glyphIndex, c.scale, c.scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    int px = 0, py = 0;
    Texture* page = (w > 0 && h > 0) ? Place(c, w, h, px, py) : nullptr;
    if (page) {
        std::vector<unsigned char> bitmap(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        stbtt_MakeGlyphBitmap(&s.info, bitmap.data(), w, h, w, c.scale, c.scale, glyphIndex);
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) {
                std::size_t dst = (static_cast<std::size_t>(py + row) * static_cast<std::size_t>(page->width) +
                                   static_cast<std::size_t>(px + col)) * 4 + 3;
                page->rgba[dst] = bitmap[static_cast<std::size_t>(row * w + col)];
            }
        page->MarkChanged();
        b.page = c.pages.back();
        b.source = {static_cast<float>(px), static_cast<float>(py), static_cast<float>(w), static_cast<float>(h)};
        b.x0 = x0;
        b.y0 = y0;
    }
    return c.bitmaps.emplace(glyphIndex, std::move(b)).first->second;
}

const Font::Glyph kBlank{};

}  // namespace

void Font::SetPath(std::string path) {
    FontState& s = state();
    s.path = std::move(path);
    s.tried = s.ok = false;
    s.data.clear();
    s.sizes.clear();
    s.rasters.clear();
    s.bytes = 0;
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

int Font::RasterSizeFor(int pixelSize) {
    if (pixelSize <= kExactUpTo) return std::max(kMinPixelSize, pixelSize);
    const double step = std::round(8.0 * std::log2(static_cast<double>(pixelSize) / kExactUpTo));
    return std::min(kMaxRasterSize, static_cast<int>(std::lround(kExactUpTo * std::exp2(step / 8.0))));
}

std::size_t Font::pageBytes() { return state().bytes; }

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
    const RasterCache::Bitmap& b = BitmapFor(*c.raster, g.index);
    if (b.page) {
        const float k = static_cast<float>(pixelSize) / static_cast<float>(c.raster->rasterSize);
        g.page = b.page;
        g.source = b.source;
        g.offsetX = static_cast<float>(b.x0) * k;
        g.offsetY = static_cast<float>(b.y0) * k;
        g.width = b.source.width * k;
        g.height = b.source.height * k;
    }
    return c.glyphs.emplace(codepoint, std::move(g)).first->second;
}

float Font::Kerning(const Glyph& left, const Glyph& right, int pixelSize) {
    if (!Ready() || left.index == 0 || right.index == 0) return 0;
    return stbtt_GetGlyphKernAdvance(&state().info, left.index, right.index) * CacheFor(pixelSize).scale;
}

}  // namespace engine
