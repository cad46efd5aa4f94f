#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "support/Process.h"

using testsupport::ReadFile;
using testsupport::RunPendrake;
using testsupport::TempDir;

namespace {

struct Played {
    testsupport::ProcessResult run;
    std::string summary;
    nlohmann::json state;
};

// A whole self-played game from a fresh install, as the play command runs it without a display.
Played SelfPlay(const TempDir& dir, const std::string& seed) {
    Played p;
    p.run = RunPendrake({"--headless", "--autoplay", "--seed", seed, "--data-dir", (dir / "data").string(),
                         "--dump-state", (dir / "end.json").string()});
    std::smatch m;
    if (std::regex_search(p.run.output, m, std::regex("self-play: [^\n]*"))) p.summary = m.str();
    p.state = nlohmann::json::parse(ReadFile(dir / "end.json"), nullptr, false);
    return p;
}

bool Logged(const nlohmann::json& state, const std::string& text) {
    const auto& log = state["log"];
    return std::any_of(log.begin(), log.end(), [&](const auto& line) { return line["text"] == text; });
}

TEST(SelfPlayRun, PlaysFromTheMenuThroughTheTutorialToTheEndScreen) {
    TempDir dir;
    Played p = SelfPlay(dir, "7");
    ASSERT_EQ(p.run.exitCode, 0) << p.run.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(p.summary, m,
                                 std::regex(R"(self-play: mode normal, score (\d+), best \d+, rank [^,]+, length (\d+) s, .*)")))
        << p.summary;
    EXPECT_GT(std::stoi(m[1]), 0);
    EXPECT_GT(std::stoi(m[2]), 0);

    ASSERT_FALSE(p.state.is_discarded());
    EXPECT_EQ(p.state["scene"]["index"], 1);
    EXPECT_TRUE(p.state["objects"]["Canvas/txtShareReplay"]["active"]) << "the run ends on the end screen";
    // A fresh install is sent through the tutorial first; the menu's choice got it there.
    EXPECT_EQ(p.state["prefs"]["Tutorial"], 1);
    EXPECT_TRUE(Logged(p.state, "xem video")) << "the first continue offer is taken";
    EXPECT_EQ(p.state["prefs"]["USER_NAME"], "Autopilot") << "the name was typed for the leaderboard";
}

// The leaderboard answers from its own thread, so the end screen may settle a frame sooner or
// later; what was played, and so the summary, does not change.
TEST(SelfPlayRun, TheSameSeedPlaysTheSameGameAndAnotherSeedAnother) {
    TempDir first, second, third;
    Played a = SelfPlay(first, "3");
    Played b = SelfPlay(second, "3");
    Played c = SelfPlay(third, "2");
    ASSERT_EQ(a.run.exitCode, 0) << a.run.output;
    ASSERT_FALSE(a.summary.empty()) << a.run.output;
    EXPECT_EQ(a.summary, b.summary);
    ASSERT_FALSE(c.summary.empty()) << c.run.output;
    EXPECT_NE(a.summary, c.summary);
}

}  // namespace
