/*
 * Runs the game as a separate process without a window and judges it by its exit code, its output
 * and the JSON state it dumps. Each test has a temporary directory that serves as the data
 * directory and also holds its scripts and dumps. A script line is a time in seconds followed by a
 * command, and dumps are read only after the process has ended. The exit code is 0 for a good run,
 * 2 for arguments or a script refused before the start, and 3 for something that failed while
 * running.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/Process.h"

using testsupport::ReadFile;
using testsupport::RunPendrake;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

TEST(HeadlessRun, DumpsStateWithTheGameStateStartValues) {
    TempDir dir;
    auto r = RunPendrake({"--headless", "--seed", "1", "--data-dir", dir.path().string(), "--frames", "600",
                          "--dump-state", (dir / "out.json").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto j = nlohmann::json::parse(ReadFile(dir / "out.json"));
    EXPECT_EQ(j["frame"], 600);
    // 600 frames make 10 seconds, so a headless frame is a fixed 1/60 s however fast the machine
    // is. The script times in the other tests rely on this.
    EXPECT_NEAR(j["time"].get<double>(), 10.0, 1e-6);
    EXPECT_EQ(j["scene"]["index"], 0);
    for (const char* key : {"realtime", "timeScale", "objects", "prefs", "log"}) EXPECT_TRUE(j.contains(key)) << key;
    // The dots are part of the names: "lentim.count" is a single key in a flat object, not a path
    // into nested ones.
    const auto& s = j["state"];
    EXPECT_EQ(s["lentim.count"], 3);
    EXPECT_EQ(s["click.canMove"], true);
    EXPECT_EQ(s["GameMenu.modeEndLess"], false);
}

TEST(HeadlessRun, ScriptDrivesTheRunAndABadLineStopsItFirst) {
    TempDir dir;
    WriteFile(dir / "ok.txt",
              "0 pref-int Mute 1\n"
              "0.5 dump " + (dir / "mid.json").string() + "\n"
              "1 quit\n");
    auto ok = RunPendrake({"--headless", "--data-dir", dir.path().string(), "--script", (dir / "ok.txt").string(),
                           "--dump-state", (dir / "end.json").string()});
    ASSERT_EQ(ok.exitCode, 0) << ok.output;
    auto mid = nlohmann::json::parse(ReadFile(dir / "mid.json"));
    auto end = nlohmann::json::parse(ReadFile(dir / "end.json"));
    // At 60 frames a second, the dump at 0.5 s falls on frame 30 and the quit at 1 s on frame 60,
    // where --dump-state writes the final state.
    EXPECT_EQ(mid["frame"], 30);
    EXPECT_EQ(end["frame"], 60);
    EXPECT_EQ(end["prefs"]["Mute"], 1);

    // The bad line comes after a quit at time 0. If lines were checked only when due, the run
    // would end well before reaching it, so exit code 2 and the absent dump show that the whole
    // script is checked first.
    WriteFile(dir / "bad.txt", "0 quit\n1 fly away\n");
    auto bad = RunPendrake({"--headless", "--data-dir", dir.path().string(), "--script", (dir / "bad.txt").string(),
                            "--dump-state", (dir / "never.json").string()});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.output.find("line 2: unknown command 'fly'"), std::string::npos) << bad.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "never.json"));
}

// Each dump follows its action by a short while so that the effect has been carried out. The last
// two commands share the time 1.5 and depend on running in file order. The path given to place is
// quoted because more arguments follow it, while the clicks take the rest of the line as their
// path.
TEST(HeadlessRun, ScriptsReachObjectsByTheDumpsPathsAndPressKeys) {
    TempDir dir;
    auto dump = [&](const char* name) { return (dir / name).string(); };
    // The pause dialog opens from Escape and closes from its button, a path with a space in it; the
    // sound button is a UI element clicked by path, and M is its key.
    WriteFile(dir / "keys.txt",
              "0.2 key Escape\n"
              "0.3 dump " + dump("paused.json") + "\n"
              "0.4 tap-on Main Camera/Dialog_Pause/btnResume\n"
              "0.8 dump " + dump("resumed.json") + "\n"
              "0.9 click Canvas/btnSound\n"
              "1.1 dump " + dump("muted.json") + "\n"
              "1.2 key M\n"
              "1.4 dump " + dump("unmuted.json") + "\n"
              "1.5 place \"Main Camera/btnVideo\" 3 4\n"
              "1.5 dump " + dump("placed.json") + "\n"
              "1.6 quit\n");
    auto r = RunPendrake({"--headless", "--seed", "1", "--scene", "1", "--data-dir", dir.path().string(), "--script",
                          (dir / "keys.txt").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto read = [&](const char* name) { return nlohmann::json::parse(ReadFile(dir / name)); };
    const auto paused = read("paused.json"), resumed = read("resumed.json");
    EXPECT_EQ(paused["objects"]["Main Camera/Dialog_Pause"]["active"], true);
    EXPECT_EQ(resumed["objects"]["Main Camera/Dialog_Pause"]["active"], false);
    // The click and the key work the same switch: the click turns Mute to 1 and M turns it back to
    // 0.
    EXPECT_EQ(read("muted.json")["prefs"]["Mute"], 1);
    EXPECT_EQ(read("unmuted.json")["prefs"]["Mute"], 0);
    const auto video = read("placed.json")["objects"]["Main Camera/btnVideo"];
    EXPECT_FLOAT_EQ(video["x"].get<float>(), 3);
    EXPECT_FLOAT_EQ(video["y"].get<float>(), 4);
}

// A missed click does not end the run. Both misses are reported with their script lines, the quit
// is still reached, and only then does the exit code become 3.
TEST(HeadlessRun, AClickOnAPathThatIsNoUIElementFailsTheRun) {
    TempDir dir;
    WriteFile(dir / "miss.txt", "0.2 click Main Camera/btnPause\n0.3 click Canvas/nothing here\n0.4 quit\n");
    auto r = RunPendrake({"--headless", "--scene", "1", "--data-dir", dir.path().string(), "--script",
                          (dir / "miss.txt").string()});
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_NE(r.output.find("script line 1: no active UI element Main Camera/btnPause"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("script line 2: no active UI element Canvas/nothing here"), std::string::npos) << r.output;
}

TEST(HeadlessRun, BadNumbersOnTheCommandLineAreUsageErrors) {
    TempDir dir;
    // 99999999999 does not fit in 32 bits and 1e999 is beyond the range of a double, so both must
    // be caught as they are converted.
    const std::vector<std::vector<std::string>> cases = {
        {"--scene", "99999999999"},  // threw out of std::stoi and aborted
        {"--frames", "-5"},          // meant "no limit"
        {"--seed", "99999999999"},
        {"--frames", "1e999"},
    };
    for (const auto& flag : cases) {
        SCOPED_TRACE(flag[0] + " " + flag[1]);
        std::vector<std::string> args = {"--headless", "--data-dir", dir.path().string()};
        args.insert(args.end(), flag.begin(), flag.end());
        auto r = RunPendrake(args);
        EXPECT_EQ(r.exitCode, 2) << r.output;
        EXPECT_NE(r.output.find(flag[0]), std::string::npos) << "the line names the flag: " << r.output;
        // The C++ runtime prints this word when an exception goes uncaught, so its absence shows
        // that the value was refused in an orderly way.
        EXPECT_EQ(r.output.find("terminate"), std::string::npos) << r.output;
    }
}

TEST(HeadlessRun, WhatCannotBeDoneWhileRunningExitsThree) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string script;
        std::vector<std::string> extra;
    };
    // On Linux /dev/full can be opened, but writing to it fails as on a full disk. The error
    // therefore shows up only if the result of the write is checked, not just that of opening the
    // file.
    const std::vector<Case> cases = {
        {"a load of no such scene", "0 load nowhere\n0.1 quit\n", {}},
        {"a screenshot that cannot be written", "0 screenshot /dev/full\n0.1 quit\n", {}},
        {"a --screenshot that cannot be written", "0.1 quit\n", {"--screenshot", "/dev/full"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir / "run.txt", c.script);
        std::vector<std::string> args = {"--headless", "--data-dir", dir.path().string(), "--script", (dir / "run.txt").string()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        auto r = RunPendrake(args);
        EXPECT_EQ(r.exitCode, 3) << r.output;
        EXPECT_EQ(r.output.find("screenshot: /dev/full"), std::string::npos) << "not reported as written: " << r.output;
    }
}

}  // namespace
