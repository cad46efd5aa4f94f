// Player names are capped to the name field's limit wherever they come from: typed, stored, or
// read from a shared board another client wrote.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "engine/base/Utf8.h"
#include "game/services/HighScore.h"

namespace {

using game::HighScore;

// Checks both directions, since a long name can come in from a board or go out to one.
TEST(NameLimit, NamesReadFromABoardOrSentToOneAreCapped) {
    struct Case {
        const char* name;
        std::string username;
        std::string expected;
    };
    // The limit is 16 characters, not bytes: the accented letter takes two bytes, so its capped
    // name is 17 bytes long. Broken input is repaired before it is cut, and 15 bad bytes after the
    // "A" are enough to build the expected name.
    const Case cases[] = {
        {"a short name stays", "Ana", "Ana"},
        {"exactly the limit stays", "abcdefghijklmnop", "abcdefghijklmnop"},
        {"90,000 characters", std::string(90000, 'z'), std::string(16, 'z')},
        {"accented characters count once", "\xC3\xA9" + std::string(20, 'e'), "\xC3\xA9" + std::string(15, 'e')},
        {"broken UTF-8 counts as what is drawn", "A" + std::string(100000, '\x80'),
         engine::Utf8Prefix(engine::ValidUtf8("A" + std::string(15, '\x80')), 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json read = {{"username", c.username}, {"score", 5}};
        std::optional<HighScore> entry = HighScore::FromJson(read);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->username, c.expected);
        const HighScore sent{c.username, 5};
        EXPECT_EQ(sent.ToJsonValue()["username"], c.expected);
        // Measured in bytes over the whole JSON text, so multi-byte characters count in full.
        EXPECT_LE(sent.ToJson().size(), 80u);
    }
}

}  // namespace
