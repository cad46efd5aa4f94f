/*
 * Plays the menu_tour.txt script in one headless process, then compares the state dumps it wrote
 * along the way with the final out.json, which the process's own dump option writes.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/game/MenuScenarioTest.h"

namespace {

TEST(MenuScenario, TheMenuFillsItsRowsMutesAndReachesTheSchoolyardAndBack) {
    menutest::ScenarioRun run("menu_tour.txt");
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
    const std::string row = "Canvas/bangxephang/khung/lstRank/rank_1/";

    const auto open = run.Dump("menu_tour_open.json");
    // Dump parses without exceptions, so unreadable JSON comes back as a discarded value, which
    // has to be ruled out before the lookups.
    ASSERT_FALSE(open.is_discarded());
    EXPECT_EQ(open["scene"]["index"], 0);
    EXPECT_NE(open["objects"][row + "txtUserName"]["text"], "...") << "the board shows from the start";
    EXPECT_EQ(open["objects"]["Canvas/modeGame"]["active"], false);
    EXPECT_EQ(open["objects"]["Canvas/BgBlack"]["active"], false);
    EXPECT_FALSE(open["prefs"].contains("Mute"));

    const auto rows = run.Dump("menu_tour_rows.json");
    EXPECT_NE(rows["objects"][row + "txtUserName"]["text"], "...");
    EXPECT_NE(rows["objects"][row + "txtScore"]["text"], "-");
    EXPECT_EQ(rows["prefs"]["Mute"], 1);

    const auto yard = run.Dump("menu_tour_yard.json");
    EXPECT_EQ(yard["scene"]["name"], "santruong");
    // Count compares the last path part with any '#' suffix cut off, so a second music object
    // would make this 2.
    EXPECT_EQ(menutest::ScenarioRun::Count(yard, "nhacnen"), 1);

    const auto out = run.Dump("out.json");
    EXPECT_EQ(out["scene"]["index"], 0);
    EXPECT_EQ(menutest::ScenarioRun::Count(out, "nhacnen"), 1);
    EXPECT_EQ(out["objects"]["Canvas/modeGame"]["active"], true);
    EXPECT_EQ(out["prefs"]["Mute"], 0);
    for (const char* shot : {"menu_tour_open.png", "menu_tour_rows.png", "menu_tour_yard.png", "menu_tour_mode.png"})
        EXPECT_TRUE(run.Exists(shot)) << shot;
}

}  // namespace
