/*
 * Runs the program headless on a scripted scenario and judges it from outside, by its exit code
 * and by the JSON state dump it writes into a temporary directory.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "support/Process.h"

using testsupport::ReadFile;
using testsupport::RunPendrake;
using testsupport::TempDir;

namespace {

// Matches an entry's whole text; a longer line that merely contains it does not count.
bool HasLine(const nlohmann::json& dump, const std::string& text) {
    const auto& log = dump["log"];
    return std::any_of(log.begin(), log.end(), [&](const auto& l) { return l["text"] == text; });
}

// 14 s left, the extra-time button, a watched video: 60 s more and the game running again.
TEST(ClockScenario, ExtraTimeVideoAddsSixtySeconds) {
    TempDir dir;
    auto r = RunPendrake({"--headless", "--seed", "1", "--scene", "1", "--data-dir", dir.path().string(), "--script",
                          PENDRAKE_SOURCE_DIR "/tests/scenarios/clock_extra_time.txt", "--dump-state",
                          (dir / "out.json").string()});
    // With exceptions off, text that is not JSON gives a discarded value, which the next check
    // reports together with the program's output.
    auto j = nlohmann::json::parse(ReadFile(dir / "out.json"), nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << "no state dump\n" << r.output;
    ASSERT_FALSE(j["state"]["CallBackCtr.instance"].is_null()) << "the app starts no ad services";
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // 14 s plus the video's 60 makes 74; the few tenths that run around the video bring it near
    // 73.7.
    EXPECT_NEAR(j["state"]["TimePlay.instance.time"].get<double>(), 73.7, 0.2);
    EXPECT_EQ(j["timeScale"], 1.0);
    EXPECT_EQ(j["objects"]["Main Camera/btnVideo"]["active"], false);
    EXPECT_TRUE(HasLine(j, "Show reward"));
    EXPECT_TRUE(HasLine(j, "reward success"));
}

}  // namespace
