#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace app {

// The command line of a run.
struct Options {
    bool headless = false;
    bool selfPlay = false;          // --autoplay: the game plays itself
    std::string printBoard;         // "normal" or "endless": print the stored leaderboard and exit
    uint32_t seed = 0;
    bool seedGiven = false;
    std::string dataDir;
    int width = 1280, height = 720;
    bool sizeGiven = false;         // --size was given: it wins over [window] width and height
    std::string scene;              // index or name; empty: scene 0
    std::string script;
    int64_t frames = -1;            // -1: until quit
    std::string dumpState;
    std::string screenshot;         // the last frame, at exit
    std::string config;
    bool verbose = false;           // every log line on the terminal, not only warnings and errors
};

// "pendrake <version>", as --version prints it.
std::string VersionLine();

// Parses argv; returns an exit code when the run should stop here (help, version, bad flags).
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

}  // namespace app
