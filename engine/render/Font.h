#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Math.h"
#include "engine/render/Texture.h"

namespace engine {

// The one typeface every text uses (DejaVu Sans), rasterised with stb_truetype into glyph atlases,
// one set per whole pixel size, filled as characters are first drawn.
class Font {
public:
    struct Glyph {
        std::shared_ptr<Texture> page;  // null for blank glyphs such as spaces
        Rect source{};                  // pixels in the page
        float offsetX = 0, offsetY = 0; // from the pen on the baseline to the bitmap's top-left, y down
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
};

}  // namespace engine
