#include <gtest/gtest.h>

#include "app/Script.h"

namespace {

TEST(ScriptParse, AcceptsEveryCommandAndSortsByTime) {
    const char* text =
        "# a comment line\n"
        "2 tap 1 2\n"
        "0 load 1   # trailing comment\n"
        "0.5 down-on nhanvat/nv#2\n"
        "1 set TimePlay.instance.time 14\n"
        "1 type hello world\n"
        "1 pref-str USER_NAME Ana Maria\n"
        "1 activate-tag girls 0\n"
        "3 ad reward\n"
        "4 quit\n";
    auto r = app::ParseScript(text);
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.commands.size(), 9u);
    EXPECT_EQ(r.commands[0].name, "load");
    EXPECT_EQ(r.commands[1].args[0], "nhanvat/nv#2");  // '#' inside a path is not a comment
    EXPECT_EQ(r.commands[3].rest, "hello world");
    EXPECT_EQ(r.commands[4].rest, "USER_NAME Ana Maria");
    EXPECT_EQ(r.commands.back().name, "quit");
}

TEST(ScriptParse, BadLinesNameTheLine) {
    struct Case { const char* text; const char* expect; };
    const Case cases[] = {
        {"0 jump 1 2", "line 1: unknown command 'jump'"},
        {"0 quit\nsoon load 1", "line 2: bad time 'soon'"},
        {"-1 quit", "line 1: bad time '-1'"},
        {"1", "line 1: missing command"},
        {"0 down 1", "line 1: wrong number of arguments for down"},
        {"0 down a b", "line 1: down needs two numbers"},
        {"0 activate nv 2", "line 1: activate needs 0 or 1"},
        {"0 ad maybe", "line 1: ad needs reward, close or fail"},
        {"0 set lentim.nothing 3", "line 1: no game state field lentim.nothing"},
        {"0 pref-int Mute 1.5", "line 1: pref-int needs an integer"},
        {"\n\n0 place nv 1", "line 3: wrong number of arguments for place"},
    };
    for (const Case& c : cases) {
        auto r = app::ParseScript(c.text);
        EXPECT_FALSE(r.ok()) << c.text;
        EXPECT_EQ(r.error.rfind(c.expect, 0), 0u) << "got: " << r.error;
        EXPECT_TRUE(r.commands.empty());
    }
}

}  // namespace
