/*
 * Turns markup into coloured runs and UTF-8 bytes into code points. ParseRichText walks the text
 * once, asks ParseTag at each '<' whether a known tag starts there, and keeps the open colours on
 * a stack whose top colours the pending text. DecodeUtf8 works separately. Neither keeps state
 * between calls.
 */
#include "engine/render/RichText.h"

namespace engine {

namespace {
// Parses the tag that starts at `text[0] == '<'`. Returns its length, 0 when it is not a tag we know.
std::size_t ParseTag(std::string_view text, bool& isOpen, bool& isClose, Color& color, bool& isStyle) {
    isOpen = isClose = isStyle = false;
    std::size_t end = text.find('>');
    if (end == std::string_view::npos) return 0;
    // The nearest '>' ends the tag. In "a < b <i>" the first '<' is tested with the inner text " b
    // <i", matches nothing and stays text; the second '<' is then tested afresh.
    std::string_view inner = text.substr(1, end - 1);
    if (inner == "b" || inner == "/b" || inner == "i" || inner == "/i") {
        isStyle = true;
        return end + 1;
    }
    if (inner == "/color") {
        isClose = true;
        return end + 1;
    }
    constexpr std::string_view kOpen = "color=";
    if (inner.substr(0, kOpen.size()) != kOpen) return 0;
    std::string_view value = inner.substr(kOpen.size());
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (!Color::FromHex(value.data(), value.size(), color)) return 0;
    isOpen = true;
    return end + 1;
}
}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, Color base) {
    std::vector<TextRun> runs;
    std::vector<Color> stack{base};
    std::string current;
    auto flush = [&] {
        if (current.empty()) return;
        // Joins text split by a tag that left the colour alone: "a<b>b</b>" gives one run "ab".
        if (!runs.empty() && runs.back().color == stack.back()) runs.back().text += current;
        else runs.push_back({current, stack.back()});
        current.clear();
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            bool open = false, close = false, style = false;
            Color c;
            std::size_t len = ParseTag(text.substr(i), open, close, c, style);
            if (len > 0 && !(close && stack.size() == 1)) {
                // The pending text belongs to the colour on top until now, so it goes out before
                // the stack changes.
                flush();
                if (open) {
                    // Multiplies by the base alpha once, whatever the nesting: with base alpha
                    // 0.5, a span of alpha 0.5 gets 0.25 at any depth.
                    c.a *= base.a;
                    stack.push_back(c);
                } else if (close) {
                    stack.pop_back();
                }
                i += len;
                continue;
            }
        }
        current += text[i++];
    }
    flush();
    return runs;
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        unsigned char c = s[i];
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= n) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the lead byte's 5, 4 or 3 payload bits for 1, 2 or 3 following bytes. E2 82 AC
        // gives 0x2, then 0x82, then 0x20AC.
        char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = s[i + static_cast<std::size_t>(k)];
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kMin[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)) ok = false;
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips one byte only, so a valid character right after a broken lead byte is still
            // found.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

}  // namespace engine
