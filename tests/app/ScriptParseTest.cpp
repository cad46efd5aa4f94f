/*
 * Checks how app::ParseScript turns script text into a list of timed commands or into one error.
 * Good scripts are checked for order, for the split into arguments and for the untouched rest of
 * the line; bad ones for the line number and the start of the message. The tables run one script
 * per row, so a new rule of the grammar usually needs just a new row. Nothing is executed here:
 * the tests look at the parse result alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    // Ten lines give nine commands, because the comment line yields none.
    ASSERT_EQ(r.commands.size(), 9u);
    // The load at time 0 stands after the tap at time 2 in the text, so finding it first shows the
    // sort.
    EXPECT_EQ(r.commands[0].name, "load");
    EXPECT_EQ(r.commands[1].args[0], "nhanvat/nv#2");  // '#' inside a path is not a comment
    // Index 3 also fixes the order of equal times: four commands share time 1, and set, type,
    // pref-str and activate-tag must stay as written. With load and down-on ahead of them, type
    // lands at 3 and pref-str at 4.
    EXPECT_EQ(r.commands[3].rest, "hello world");
    // rest holds everything after the command word, so a value with blanks such as "Ana Maria"
    // arrives whole behind its key.
    EXPECT_EQ(r.commands[4].rest, "USER_NAME Ana Maria");
    EXPECT_EQ(r.commands.back().name, "quit");
}

TEST(ScriptParse, NamesAreWrittenAsTheDumpPrintsThem) {
    struct Case { const char* line; std::vector<std::string> args; };
    // A name may contain blanks, so the fixed arguments are taken from the end of the line: in
    // "place Main Camera/btnVideo  -1.5 2" the last two words are X and Y and what is left before
    // them is the name, without the blanks that separate them. Inside quotes, a backslash keeps a
    // quote or another backslash as a plain character.
    const Case cases[] = {
        {"0 tap-on Main Camera/btnVideo", {"Main Camera/btnVideo"}},
        {"0 click Canvas/Dialog Pause/btnResume   # a comment", {"Canvas/Dialog Pause/btnResume"}},
        {"0 down-on nhanvat/nv#2", {"nhanvat/nv#2"}},
        {"0 place Main Camera/btnVideo  -1.5 2", {"Main Camera/btnVideo", "-1.5", "2"}},
        {"0 place two  spaces 1 2", {"two  spaces", "1", "2"}},  // blanks inside a name are kept as written
        {"0 activate Main Camera 0", {"Main Camera", "0"}},
        {"0 activate-tag girls 1", {"girls", "1"}},
        {"0 load santruong", {"santruong"}},
        {"0 dump out dir/state.json", {"out dir/state.json"}},
        {"0 key Escape", {"Escape"}},
        // Quoted: for a name with " #" in it, or with blanks at its ends.
        {"0 click \"Score #1\"", {"Score #1"}},
        {"0 place \" padded \" 1 2 # comment", {" padded ", "1", "2"}},
        {"0 activate \"say \\\"hi\\\"\" 1", {"say \"hi\"", "1"}},
        {"0 tap-on \"back\\\\slash\"", {"back\\slash"}},
    };
    for (const Case& c : cases) {
        auto r = app::ParseScript(c.line);
        ASSERT_TRUE(r.ok()) << c.line << ": " << r.error;
        // An assert, since commands[0] is read next.
        ASSERT_EQ(r.commands.size(), 1u) << c.line;
        EXPECT_EQ(r.commands[0].args, c.args) << c.line;
    }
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
        {"0 place Main Camera 1", "line 1: place needs NAME X Y"},
        {"0 click", "line 1: wrong number of arguments for click"},
        {"0 click # only a comment", "line 1: wrong number of arguments for click"},
        {"0 activate nv", "line 1: wrong number of arguments for activate"},
        {"0 click \"Score #1", "line 1: a quoted name has no closing quote"},
        {"0 click \"a\"b", "line 1: a quoted name must be followed by a blank"},
        {"0 place \"nv\" 1 2 3", "line 1: wrong number of arguments for place"},
        {"0 key Banana", "line 1: no key named 'Banana'"},
        {"0 key escape", "line 1: no key named 'escape'"},
        {"1 # nothing", "line 1: missing command"},
    };
    for (const Case& c : cases) {
        auto r = app::ParseScript(c.text);
        EXPECT_FALSE(r.ok()) << c.text;
        // rfind with position 0 matches only at the start, so the message may go on after the
        // expected text.
        EXPECT_EQ(r.error.rfind(c.expect, 0), 0u) << "got: " << r.error;
        EXPECT_TRUE(r.commands.empty());
    }
}

TEST(ScriptParse, NumbersThatAreNotFiniteOrOutOfRangeAreBadLines) {
    struct Case { const char* text; const char* expect; };
    // The limits are those of the type each value ends up in. 3000000000 is above 2147483647, the
    // largest 32-bit int, and 1e39 is above the largest float, about 3.4e38, although both fit a
    // double. A number given to load must be a whole build index from 0 up.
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
    // The counterpart to the table: negative values are fine where the type allows them, and load
    // takes a word as a scene name. This keeps the range checks from becoming too strict.
    auto fine = app::ParseScript("0 set lentim.count 8\n0 set enemy.timeCount -2.5\n0 load 2\n0 load menu\n0 pref-int a -7\n");
    EXPECT_TRUE(fine.ok()) << fine.error;
}

}  // namespace
