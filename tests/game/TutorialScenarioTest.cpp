/*
 * Plays a scripted run of the tutorial and checks what it leaves behind: state dumps taken along
 * the way, the final dump, the analytics log and the screenshots. The exit code comes first, since
 * the dumps prove little after a failed run.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/Process.h"
#include "tests/game/MenuScenarioTest.h"

namespace {

// From a fresh installation: menu, Play, the tutorial's four stages, the let-go, the main game.
TEST(TutorialScenario, AFreshInstallPlaysThroughTheTutorialIntoTheGame) {
    menutest::ScenarioRun run("tutorial_full.txt");
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;

    const auto walk = run.Dump("tutorial_full_walk.json");
    ASSERT_FALSE(walk.is_discarded());
    EXPECT_EQ(walk["scene"]["index"], 2);
    EXPECT_EQ(walk["state"]["lentim.count"], 8);
    // The key must still be absent during the walk stage, because it is written on letting go.
    EXPECT_FALSE(walk["prefs"].contains("Tutorial"));

    const auto boost = run.Dump("tutorial_full_boost.json");
    EXPECT_EQ(boost["state"]["lentim.kt_lenthan"], true);
    EXPECT_EQ(boost["objects"]["Canvas/txtTabClick"]["active"], true);
    EXPECT_EQ(boost["objects"]["Canvas/txtTabHead"]["active"], false);

    const auto done = run.Dump("tutorial_full_done.json");
    EXPECT_EQ(done["objects"]["Main Camera/btnLetGo"]["active"], true) << "the contest was won";

    const auto out = run.Dump("out.json");
    ASSERT_FALSE(out.is_discarded());
    EXPECT_EQ(out["scene"]["index"], 1);
    // The walk stage's eight hearts do not carry over into the game, which starts with three.
    EXPECT_EQ(out["state"]["lentim.count"], 3);
    EXPECT_EQ(out["state"]["lentim.kt_lenthan"], false);
    EXPECT_EQ(out["prefs"]["Tutorial"], 1);
    EXPECT_EQ(out["prefs"]["tongdiem"], 0);
    EXPECT_EQ(out["prefs"]["tongdiemEndLess"], 0);
    // A count of one shows that the music carried over from the tutorial was not doubled by the
    // game scene.
    EXPECT_EQ(menutest::ScenarioRun::Count(out, "nhacnen"), 1);

    const std::string analytics = testsupport::ReadFile(run.dir / "analytics.jsonl");
    EXPECT_NE(analytics.find("\"event\":\"login\""), std::string::npos);
    for (const char* shot : {"tutorial_full_walk.png", "tutorial_full_done.png", "tutorial_full_game.png"})
        EXPECT_TRUE(run.Exists(shot)) << shot;
}

}  // namespace
