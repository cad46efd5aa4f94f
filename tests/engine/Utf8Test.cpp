// Outside text made valid UTF-8 before anything counts its characters.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Utf8.h"

namespace {

// U+FFFD, the replacement character, in its three UTF-8 bytes.
const std::string kFffd = "\xEF\xBF\xBD";

TEST(Utf8, EveryByteThatStartsNoWellFormedSequenceBecomesAReplacement) {
    struct Case {
        const char* name;
        std::string in, out;
    };
    // Replacement goes byte by byte: in E0 80 AF the 80 may not follow E0, so none of the three
    // bytes belongs to a sequence and three replacements come out.
    const Case cases[] = {
        {"plain and accented text stays", "Zo\xC3\xAB \xE2\x82\xAC \xF0\x9F\x98\x80", "Zo\xC3\xAB \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"stray continuation bytes", "a\x80\x80", "a" + kFffd + kFffd},
        {"a lead byte cut short", "b\xC3", "b" + kFffd},
        {"an overlong slash", "\xC0\xAF", kFffd + kFffd},
        {"an overlong three-byte form", "\xE0\x80\xAF", kFffd + kFffd + kFffd},
        {"a surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd},
        {"past U+10FFFF", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
        {"bytes never used", "\xFE\xFF", kFffd + kFffd},
        {"a NUL is a character", std::string("x\0y", 3), std::string("x\0y", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string valid = engine::ValidUtf8(c.in);
        EXPECT_EQ(valid, c.out);
        EXPECT_TRUE(engine::IsValidUtf8(valid));
        // Repair must be the identity on valid input and must change everything else, so "already
        // valid" and "came back unchanged" have to agree for each case.
        EXPECT_EQ(engine::IsValidUtf8(c.in), c.in == c.out);
    }
}

TEST(Utf8, OneCharacterWithAHundredThousandContinuationsCountsAsWhatIsDrawn) {
    const std::string hostile = "A" + std::string(100000, '\x80');
    const std::string valid = engine::ValidUtf8(hostile);
    // One for the A and one for each of the 100000 stray bytes.
    EXPECT_EQ(engine::Utf8Length(valid), 100001u);
    const std::string cut = engine::Utf8Prefix(valid, 16);
    EXPECT_EQ(engine::Utf8Length(cut), 16u);
    EXPECT_EQ(cut, "A" + [] { std::string s; for (int i = 0; i < 15; ++i) s += kFffd; return s; }());
    // The limit counts characters, not bytes: two characters are three bytes here, and the cut
    // falls after the whole accented letter.
    EXPECT_EQ(engine::Utf8Prefix("h\xC3\xA9llo", 2), "h\xC3\xA9");
    EXPECT_EQ(engine::Utf8Prefix("short", 16), "short");
}

}  // namespace
