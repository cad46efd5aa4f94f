#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

struct TextRun {
    std::string text;
    Color color;
};

// Splits "<color=#RRGGBB>..</color>" (or #RRGGBBAA, quotes allowed) into runs; spans nest. A span's
// alpha is multiplied by the base alpha so a fading text fades its spans too. <b> and <i> tags are
// dropped, since one weight of the font is drawn; any other tag, or a stray </color>, stays text.
std::vector<TextRun> ParseRichText(std::string_view text, Color base);

// UTF-8 to code points; every byte that does not start a valid sequence becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace engine
