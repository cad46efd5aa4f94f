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

TEST(ScriptParse, NumbersThatAreNotFiniteOrOutOfRangeAreBadLines) {
    struct Case { const char* text; const char* expect; };
    const Case cases[] = {
        // A time of nan never comes due and blocked every command after it.
        {"nan quit", "line 1: bad time 'nan'"},
        {"inf quit", "line 1: bad time 'inf'"},
        {"0 down nan 1", "line 1: down needs two numbers"},
        {"0 tap 1e300 0", "line 1: tap needs two numbers"},
        {"0 move 0 -inf", "line 1: move needs two numbers"},
        {"0 place nv 1 inf", "line 1: place needs NAME X Y"},
        {"0 pref-int Mute 1e300", "line 1: pref-int needs an integer"},
        {"0 pref-int Mute 3000000000", "line 1: pref-int needs an integer"},
        {"0 load 1e300", "line 1: load needs a scene name or build index"},
        {"0 load -1", "line 1: load needs a scene name or build index"},
        {"0 load 1.5", "line 1: load needs a scene name or build index"},
        // Converted, these overflowed later (an int count of 1e300, a float of 1e39).
        {"0 set lentim.count 1e300", "line 1: cannot set lentim.count to 1e300"},
        {"0 set lentim.count 99999999999", "line 1: cannot set lentim.count to 99999999999"},
        {"0 set enemy.timeCount 1e39", "line 1: cannot set enemy.timeCount to 1e39"},
        {"0 set click.endPoint [1, 1e300, 3]", "line 1: cannot set click.endPoint"},
        {"0 set lentim.count many", "line 1: cannot set lentim.count to many"},
    };
    for (const Case& c : cases) {
        auto r = app::ParseScript(c.text);
        EXPECT_FALSE(r.ok()) << c.text;
        EXPECT_EQ(r.error.rfind(c.expect, 0), 0u) << "got: " << r.error;
    }
    auto fine = app::ParseScript("0 set lentim.count 8\n0 set enemy.timeCount -2.5\n0 load 2\n0 load menu\n0 pref-int a -7\n");
    EXPECT_TRUE(fine.ok()) << fine.error;
}

}  // namespace
