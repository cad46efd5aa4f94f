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
    EXPECT_NEAR(j["time"].get<double>(), 10.0, 1e-6);
    EXPECT_EQ(j["scene"]["index"], 0);
    for (const char* key : {"realtime", "timeScale", "objects", "prefs", "log"}) EXPECT_TRUE(j.contains(key)) << key;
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
    EXPECT_EQ(mid["frame"], 30);
    EXPECT_EQ(end["frame"], 60);
    EXPECT_EQ(end["prefs"]["Mute"], 1);

    WriteFile(dir / "bad.txt", "0 quit\n1 fly away\n");
    auto bad = RunPendrake({"--headless", "--data-dir", dir.path().string(), "--script", (dir / "bad.txt").string(),
                            "--dump-state", (dir / "never.json").string()});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.output.find("line 2: unknown command 'fly'"), std::string::npos) << bad.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "never.json"));
}

TEST(HeadlessRun, BadNumbersOnTheCommandLineAreUsageErrors) {
    TempDir dir;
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
