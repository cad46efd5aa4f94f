// What reaches the terminal: the board print's JSON alone on stdout, and warnings and errors only
// on stderr unless --verbose, while the log file keeps every line.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "support/Process.h"

using nlohmann::json;
using testsupport::ReadFile;
using testsupport::RunPendrakeApart;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

TEST(TerminalOutput, ThePrintedBoardIsJsonAloneWithNoDisplayAndNoWindow) {
    TempDir dir;
    // As on a machine without a display: the print must not even look for one.
    auto result = RunPendrakeApart({"--data-dir", dir.path().string(), "--print-board", "endless"},
                                   {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    ASSERT_EQ(result.exitCode, 0) << result.output << result.errors;
    json board = json::parse(result.output, nullptr, false);
    ASSERT_FALSE(board.is_discarded()) << "stdout is the JSON and nothing else:\n" << result.output;
    EXPECT_EQ(board, json::parse(R"({"board":"HighScoreEndless","entries":[]})"));
    EXPECT_EQ(result.errors, "") << "no display line, no audio line, no window";
}

TEST(TerminalOutput, AFailedBoardPrintIsAnErrorOnStderrAndNothingOnStdout) {
    TempDir dir;
    // Port 1 on localhost refuses at once.
    WriteFile(dir / "settings.toml", "[database]\nurl = \"http://127.0.0.1:1\"\ntimeout = 1\n");
    auto result = RunPendrakeApart(
        {"--data-dir", dir.path().string(), "--config", (dir / "settings.toml").string(), "--print-board", "normal"});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_EQ(result.output, "");
    EXPECT_NE(result.errors.find("cannot print the normal board"), std::string::npos) << result.errors;
}

TEST(TerminalOutput, OnlyWarningsAndErrorsReachTheTerminalUnlessVerbose) {
    struct Case {
        bool verbose;
        bool infoOnTerminal;
    } cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verbose ? "verbose" : "quiet");
        TempDir dir;
        std::vector<std::string> args = {"--headless", "--data-dir", dir.path().string(), "--frames", "30"};
        if (c.verbose) args.push_back("--verbose");
        auto result = RunPendrakeApart(args);
        ASSERT_EQ(result.exitCode, 0) << result.errors;
        const std::string log = ReadFile(dir / "pendrake.log");
        EXPECT_NE(log.find("showing banner"), std::string::npos) << "the log file keeps every line";
        EXPECT_EQ(result.errors.find("showing banner") != std::string::npos, c.infoOnTerminal) << result.errors;
    }
}

// SDL's dummy video driver, asked for by name, is a real window as far as the game knows, so the
// sound device is opened as on a desktop; with ALSA and no sound card the driver prints its own
// lines, which must not reach the terminal.
TEST(TerminalOutput, NoAudioDeviceIsOneLine) {
    TempDir dir;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    auto result = RunPendrakeApart({"--data-dir", dir.path().string(), "--frames", "30"});
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.errors.find("ALSA lib"), std::string::npos) << result.errors;
    const bool noDevice = result.errors.find("no audio device, sound is off") != std::string::npos;
    // One line without a sound card; with one the device opens and nothing is said at all.
    const auto lines = std::count(result.errors.begin(), result.errors.end(), '\n');
    EXPECT_EQ(lines, noDevice ? 1 : 0) << result.errors;
}

}  // namespace
