/*
 * Plays one scripted game in a headless run of the program and checks the two JSON state dumps it
 * leaves behind. The script is copied into a temporary directory with its dump names rewritten,
 * the program runs on that copy, and the dumps are parsed only after an exit code of zero. The
 * first dump must show the finished game, the second the menu after a replay. The score is read
 * from the first dump and compared again in the second, so both have to come from the same run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "support/Process.h"

using nlohmann::json;
using testsupport::ReadFile;
using testsupport::RunPendrake;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// An entry counts only when its whole text equals the argument; a longer line that merely contains
// it does not match.
bool HasLine(const json& dump, const std::string& text) {
    const auto& log = dump["log"];
    return std::any_of(log.begin(), log.end(), [&](const auto& l) { return l["text"] == text; });
}

// The script names its dumps plainly; the run writes them in this test's own directory.
std::string Localised(std::string script, const TempDir& dir) {
    for (const char* name : {"endgame_end.json", "endgame_menu.json"}) {
        const std::string target = (dir / name).string();
        // The new path ends in the very name being searched for, so the search resumes behind it.
        // A name found at 5 and replaced by a 40-character path continues at 45; resuming at 5
        // would find the same name again and never finish.
        for (auto at = script.find(name); at != std::string::npos; at = script.find(name, at + target.size()))
            script.replace(at, std::string(name).size(), target);
    }
    return script;
}

TEST(EndScreenScenario, AWholeGameEndsOnTheBoardAndReplayResets) {
    TempDir dir;
    WriteFile(dir / "script.txt", Localised(ReadFile(PENDRAKE_SOURCE_DIR "/tests/scenarios/endgame_full.txt"), dir));
    // The seed is fixed and the data directory is inside the fresh temporary one, so no best score
    // from an earlier run can affect the comparisons.
    auto r = RunPendrake({"--headless", "--seed", "1", "--data-dir", (dir / "data").string(), "--script",
                          (dir / "script.txt").string(), "--dump-state", (dir / "final.json").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;

    // With exceptions turned off, a malformed dump becomes a discarded value, and the assertion
    // can print the program's own output.
    json end = json::parse(ReadFile(dir / "endgame_end.json"), nullptr, false);
    ASSERT_FALSE(end.is_discarded()) << "no end-screen dump\n" << r.output;
    EXPECT_EQ(end["scene"]["index"], 1);
    const auto& objects = end["objects"];
    EXPECT_EQ(objects["Main Camera/cheman"]["active"], true);
    EXPECT_EQ(objects["Canvas/txtShareReplay"]["active"], true);
    EXPECT_EQ(objects["enternameBoard"]["active"], false);
    // The exact score is left open, but 45001 to 59999 lies wholly inside the band that earns a
    // "B".
    const int score = end["state"]["load_diem.tongdiem"].get<int>();
    EXPECT_GT(score, 45000) << "the time-up bonus came on top";
    EXPECT_LT(score, 60000);
    EXPECT_EQ(objects["Canvas/txtShareReplay/ketqua/txtRank"]["text"], "B");
    EXPECT_EQ(objects["Canvas/txtShareReplay/ketqua/txtScore"]["text"], std::to_string(score));
    const std::string row = "Canvas/txtShareReplay/bangxephang/khung/lstRank/row_1";
    EXPECT_EQ(objects[row + "/txtUserName"]["text"], "Ann");
    EXPECT_EQ(objects[row + "/txtScore"]["text"], std::to_string(score));
    EXPECT_EQ(end["prefs"]["USER_NAME"], "Ann");
    EXPECT_EQ(end["prefs"]["tongdiem"], score);
    EXPECT_TRUE(HasLine(end, "choi lai game")) << "the continue was declined";

    json menu = json::parse(ReadFile(dir / "endgame_menu.json"), nullptr, false);
    ASSERT_FALSE(menu.is_discarded()) << "no menu dump\n" << r.output;
    EXPECT_EQ(menu["scene"]["index"], 0);
    const auto& state = menu["state"];
    EXPECT_EQ(state["lentim.count"], 3);
    EXPECT_EQ(state["lentim.time_scale_traitim"], 1.0);
    EXPECT_EQ(state["lentim.kiemtra_scale_traitim"], false);
    EXPECT_EQ(state["click.canMove"], true);
    EXPECT_EQ(state["click.Speed"], 0.0);
    EXPECT_EQ(state["click.nv_chet"], false);
    EXPECT_EQ(state["click.auto"], false);
    EXPECT_EQ(state["load_diem.tongdiem"], 0);
    EXPECT_EQ(state["enemy.xxx"], false);
    EXPECT_EQ(state["enemy.nvLose"], false);
    EXPECT_EQ(state["GameMenu.modeEndLess"], false);
    EXPECT_EQ(state["load_diem.highestScore"], score) << "the best is not part of the reset";
    EXPECT_TRUE(HasLine(menu, "replay"));
}

}  // namespace
