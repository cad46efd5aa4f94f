#include "app/Options.h"

#include <CLI/CLI.hpp>

namespace app {

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"Pendrake: charm your way through four floors of school corridors."};
    std::string size;
    cli.add_flag("--headless", o.headless, "run without a window (also chosen when no display is available)");
    cli.add_flag("--autoplay,--self-play", o.selfPlay, "let the game play itself to the end screen and print a summary");
    cli.add_option("--print-board", o.printBoard, "print the stored leaderboard (normal or endless) as JSON and exit")
        ->check(CLI::IsMember({"normal", "endless"}));
    auto* seed = cli.add_option("--seed", o.seed, "seed of the random numbers");
    cli.add_option("--data-dir", o.dataDir, "directory for the store, logs and cache (default: XDG directories)");
    cli.add_option("--size", size, "screen size WxH the cameras and UI see (default 1280x720)");
    cli.add_option("--scene", o.scene, "start in this scene (build index or name) instead of the menu");
    cli.add_option("--script", o.script, "scenario script to drive the run")->check(CLI::ExistingFile);
    cli.add_option("--frames", o.frames, "stop after this many frames");
    cli.add_option("--dump-state", o.dumpState, "write the state JSON here at exit");
    cli.add_option("--screenshot", o.screenshot, "write a PNG of the last frame here at exit");
    cli.add_option("--config", o.config, "settings file (TOML)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    o.seedGiven = seed->count() > 0;
    if (!size.empty()) {
        int w = 0, h = 0;
        char x = 0;
        if (std::sscanf(size.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w < 16 || h < 16 || w > 8192 ||
            h > 8192) {
            std::fprintf(stderr, "--size must look like 1280x720\n");
            return 2;
        }
        o.width = w;
        o.height = h;
    }
    return std::nullopt;
}

}  // namespace app
