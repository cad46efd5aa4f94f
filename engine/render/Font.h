#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Math.h"
#include "engine/render/Texture.h"

namespace engine {

// The one typeface every text uses (DejaVu Sans), rasterised with stb_truetype into glyph pages
// filled as characters are first drawn. Small sizes are rasterised exactly; larger ones share the
// bitmaps of the nearest of a few raster sizes and are drawn scaled, so a text that pulses through
// many sizes costs a handful of pages. All pages together stay within `kPageBudgetBytes`, apart
// from the pages of the size being drawn; the least recently used sizes go first.
class Font {
public:
    struct Glyph {
        std::shared_ptr<Texture> page;  // null for blank glyphs such as spaces
        Rect source{};                  // pixels in the page
        float offsetX = 0, offsetY = 0; // from the pen on the baseline to the bitmap's top-left, y down
        float width = 0, height = 0;    // the drawn bitmap in pixels of the asked size
        float advance = 0;
        int index = 0;                  // the font's glyph index, for kerning
    };
    struct Metrics {
        float ascent = 0, descent = 0, lineHeight = 0;  // pixels; descent is negative
    };

    // The file the build found unless a test or the app points elsewhere; drops every cache.
    static void SetPath(std::string path);
    static const std::string& path();
    // Loads the file on first use. When it cannot, logs one error naming the package that ships the
    // font, and every text is measured roughly and drawn as nothing.
    static bool Ready();
    // The reference stays valid until a glyph of another pixel size is asked for.
    static const Glyph& GetGlyph(char32_t codepoint, int pixelSize);
    static float Kerning(const Glyph& left, const Glyph& right, int pixelSize);
    static Metrics LineMetrics(int pixelSize);
    // Sizes outside this range are clamped.
    static constexpr int kMinPixelSize = 1, kMaxPixelSize = 400;
    static int PixelSizeFor(float size);
    // The size whose bitmaps serve `pixelSize`: itself up to kExactUpTo, then the nearest of steps an
    // eighth of an octave apart, at most kMaxRasterSize.
    static int RasterSizeFor(int pixelSize);
    static constexpr int kExactUpTo = 48, kMaxRasterSize = 160;
    static constexpr std::size_t kPageBudgetBytes = 8u << 20;
    // Bytes of glyph pages held now (CPU side; a device keeps one copy of each page it draws).
    static std::size_t pageBytes();
};

}  // namespace engine
