/*
 * Checks, repairs, counts and cuts UTF-8 text. Validation and repair both walk the text with one
 * sequence matcher, which decides how many bytes to step over. Counting and cutting only tell lead
 * bytes from continuation bytes, so they need text that is already valid.
 */
#include "engine/base/Utf8.h"

namespace engine {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence at `at`, or 0 when there is none.
std::size_t SequenceAt(std::string_view s, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
    // C0 and C1 match no branch because they could only begin overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead == 0xE0) length = 3, low = 0xA0;
    else if (lead == 0xED) length = 3, high = 0x9F;  // no surrogates
    else if (lead >= 0xE1 && lead <= 0xEF) length = 3;
    else if (lead == 0xF0) length = 4, low = 0x90;
    else if (lead == 0xF4) length = 4, high = 0x8F;  // nothing past U+10FFFF
    else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
    else return 0;
    // Must come before the reads below, which would otherwise run past the end of a sequence cut
    // short.
    if (at + length > s.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    return length;
}

}  // namespace

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (std::size_t length = SequenceAt(text, i)) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out.append(kReplacement);
            // Moving one byte lets the next one be tried as a start: E2 82 41 gives two
            // replacements, then "A".
            ++i;
        }
    }
    return out;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = SequenceAt(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::size_t Utf8Length(std::string_view valid) {
    std::size_t count = 0;
    for (char c : valid) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

std::string Utf8Prefix(std::string_view valid, std::size_t chars) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < valid.size(); ++i) {
        // Cuts where character number `chars`, counted from 0, begins, so no sequence is split; a
        // text with no such character is returned whole.
        if ((static_cast<unsigned char>(valid[i]) & 0xC0) != 0x80 && seen++ == chars) return std::string(valid.substr(0, i));
    }
    return std::string(valid);
}

}  // namespace engine
