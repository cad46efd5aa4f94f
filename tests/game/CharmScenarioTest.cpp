// The charm and hearts scenario scripts, run on the real scene 1 through the headless app.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "support/Process.h"

using testsupport::ReadFile;
using testsupport::RunPendrake;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Runs tests/scenarios/NAME.txt with its "dump" files written into `dir`; the final state is
// dir/out.json. Null when no state came out.
nlohmann::json RunScenario(const std::string& name, const TempDir& dir, std::string& output) {
    std::string script = ReadFile(std::string(PENDRAKE_SOURCE_DIR) + "/tests/scenarios/" + name + ".txt");
    // Turns "dump a.json" into "dump <dir>/a.json", so parallel or repeated runs don't share
    // files. The word boundary keeps longer words that end in "dump" from matching.
    script = std::regex_replace(script, std::regex(R"(\bdump (\S+))"), "dump " + dir.path().string() + "/$1");
    WriteFile(dir / "script.txt", script);
    // The fixed seed makes the random choices repeat, and the data folder inside the temporary one
    // keeps saved data from other runs out.
    auto r = RunPendrake({"--headless", "--seed", "1", "--scene", "1", "--data-dir", (dir / "data").string(),
                          "--script", (dir / "script.txt").string(), "--dump-state", (dir / "out.json").string()});
    // Stored before any check, so that callers can print the program's output when a later step
    // fails.
    output = r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // With exceptions turned off, bad or empty text gives a discarded value. It is turned into
    // null so that callers need only one test.
    auto j = nlohmann::json::parse(ReadFile(dir / "out.json"), nullptr, false);
    return j.is_discarded() ? nlohmann::json() : j;
}

// Reads a state that the script dumped partway through, with unreadable JSON again turned into
// null.
nlohmann::json Load(const TempDir& dir, const std::string& file) {
    auto j = nlohmann::json::parse(ReadFile(dir / file), nullptr, false);
    return j.is_discarded() ? nlohmann::json() : j;
}

// Matches a whole log text, not a part of it. The dump must have a "log" entry, since reading a
// missing key of a const object is not allowed.
bool HasLine(const nlohmann::json& dump, const std::string& text) {
    const auto& log = dump["log"];
    return std::any_of(log.begin(), log.end(), [&](const auto& l) { return l["text"] == text; });
}

// The paths of the direct children of `parent` in a dump.
std::vector<std::string> Children(const nlohmann::json& dump, const std::string& parent) {
    std::vector<std::string> out;
    for (auto& [path, obj] : dump["objects"].items()) {
        // For parent "a/b", "a/b/c" passes both tests, while "a/b/c/d" has another slash after the
        // one that follows the parent and is left out. The added slash also rejects a sibling such
        // as "a/bc".
        if (path.rfind(parent + "/", 0) != 0) continue;
        if (path.find('/', parent.size() + 1) == std::string::npos) out.push_back(path);
    }
    return out;
}

// Scene 1 builds the hearts (and with them the charm targets' Game state); a dump without them is
// a scene that lost a piece.
bool Wired(const nlohmann::json& dump) { return !dump.is_null() && !dump["state"]["lentim.instance"].is_null(); }

TEST(CharmScenario, AnUncontestedHoldWinsAFollower) {
    TempDir dir;
    std::string output;
    auto j = RunScenario("charm_uncontested_hold", dir, output);
    ASSERT_FALSE(j.is_null()) << "no state dump\n" << output;
    ASSERT_TRUE(Wired(j)) << "scene 1 builds no hearts";
    EXPECT_EQ(Children(j, "nhanvat/nv/aa").size(), 1u);
    EXPECT_EQ(j["state"]["load_diem.tongdiem"], 30);
    EXPECT_EQ(j["state"]["click.canMove"], true);
    EXPECT_EQ(j["state"]["enemy.xxx"], false);
    EXPECT_EQ(j["state"]["lentim.count"], 3);
}

TEST(CharmScenario, SixQuickTapsWinAContestAndTheRivalLeaves) {
    TempDir dir;
    std::string output;
    auto j = RunScenario("charm_contest_taps", dir, output);
    ASSERT_FALSE(j.is_null()) << "no state dump\n" << output;
    ASSERT_TRUE(Wired(j)) << "scene 1 builds no hearts";
    EXPECT_EQ(Children(j, "nhanvat/nv/aa").size(), 1u);
    EXPECT_EQ(j["state"]["load_diem.tongdiem"], 51);
    EXPECT_EQ(j["state"]["enemy.numChieu"], 1);
    EXPECT_EQ(j["state"]["enemy.xxx"], false);
    EXPECT_EQ(j["state"]["enemy.nvLose"], false);
    EXPECT_EQ(j["state"]["lentim.count"], 3);
    // The beaten rival is switched off and not destroyed, so its path is still in the dump; a
    // missing object would give null and fail this comparison.
    EXPECT_EQ(j["objects"]["toanha/1/spawn_girl_2/girl_2"]["active"], false);
    EXPECT_FALSE(HasLine(j, "thua"));
}

TEST(CharmScenario, TheFemaleTeacherKnocksTheCharacterDownForTwoSeconds) {
    TempDir dir;
    std::string output;
    auto end = RunScenario("hearts_teacher_knockdown", dir, output);
    ASSERT_FALSE(end.is_null()) << "no state dump\n" << output;
    ASSERT_TRUE(Wired(end)) << "scene 1 builds no hearts";
    // The script writes this dump while the character is still on the ground, so "dungday" must
    // not be in its log yet.
    auto down = Load(dir, "hearts_knocked_down.json");
    ASSERT_FALSE(down.is_null());
    EXPECT_EQ(down["state"]["lentim.count"], 2);
    EXPECT_EQ(down["state"]["lentim.instance.isHit"], true);
    EXPECT_EQ(down["state"]["click.nv_chet"], true);
    EXPECT_EQ(down["objects"]["nhanvat/nv"]["anim"], "vacham_thua");
    EXPECT_FALSE(HasLine(down, "dungday"));
    // She reaches it at about 2.9 s; it stands up 2 s later, at about 4.9 s.
    auto still = Load(dir, "hearts_still_down.json");
    auto up = Load(dir, "hearts_stood_up.json");
    ASSERT_FALSE(still.is_null());
    ASSERT_FALSE(up.is_null());
    // These two dumps lie on either side of the moment of standing up, so together they bound the
    // length of the knockdown.
    EXPECT_EQ(still["state"]["click.nv_chet"], true);
    EXPECT_EQ(up["state"]["click.nv_chet"], false);
    EXPECT_TRUE(HasLine(up, "dungday"));

    // Still 2 at the end: the one collision cost a single heart, and the cleared flags show that
    // control has come back.
    EXPECT_EQ(end["state"]["lentim.count"], 2);
    EXPECT_EQ(end["state"]["lentim.instance.isHit"], false);
    EXPECT_EQ(end["state"]["click.nv_chet"], false);
    EXPECT_EQ(end["state"]["click.canMove"], true);
    EXPECT_TRUE(HasLine(end, "dungday"));
}

}  // namespace
