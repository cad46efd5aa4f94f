/*
 * Fills Options from the command line with CLI11 and checks by hand what the library's validators
 * do not cover. Most options are bound to fields of the caller's struct, so parsing writes them
 * directly; the scene index and the size are checked afterwards. An empty result means the run may
 * go on, 0 that help or version was printed, and 2 a usage error.
 */
#include "app/Options.h"

#include <charconv>
#include <cstdio>

#include <CLI/CLI.hpp>

#include "app/Config.h"

#ifndef PENDRAKE_VERSION
#error "PENDRAKE_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace app {

std::string VersionLine() { return std::string("pendrake ") + PENDRAKE_VERSION; }

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"Pendrake: charm your way through four floors of school corridors.", "pendrake"};
    cli.set_help_flag("-h,--help", "print this help and exit");
    cli.set_version_flag("--version", VersionLine(), "print the version and exit");
    cli.footer("Settings (ads, database, analytics, window size, art folder, ...) come from the --config file,\n"
               "by default " + DefaultConfigPath().string() + ".\n"
               "PENDRAKE_DB_URL and PENDRAKE_DB_TOKEN in the environment set the hosted leaderboard.");
    std::string size;
    cli.add_flag("--headless", o.headless, "run without a window (also chosen when no display is available)");
    cli.add_flag("--autoplay,--self-play", o.selfPlay, "let the game play itself to the end screen and print a summary");
    cli.add_option("--print-board", o.printBoard, "print the stored leaderboard as JSON and exit")
        ->type_name("BOARD")
        ->check(CLI::IsMember({"normal", "endless"}));
    auto* seed = cli.add_option("--seed", o.seed, "seed of the random numbers (default: a fresh one each run)")
                     ->type_name("N");
    cli.add_option("--data-dir", o.dataDir, "directory for the store, logs and cache (default: XDG directories)")
        ->type_name("DIR");
    auto* sizeOption =
        cli.add_option("--size", size, "window size, or the screen headless runs draw (default: [window] in the settings, else 1280x720)")
            ->type_name("WxH");
    cli.add_option("--scene", o.scene, "start in this scene (build index or name) instead of the menu")
        ->type_name("SCENE");
    cli.add_option("--script", o.script, "scenario script to drive the run")
        ->check(CLI::ExistingFile.description(""))
        ->type_name("FILE");
    // The default -1, which means no limit, cannot be given on the command line.
    cli.add_option("--frames", o.frames, "stop after this many frames")->type_name("N")->check(CLI::NonNegativeNumber);
    cli.add_option("--dump-state", o.dumpState, "write the state JSON here at exit")->type_name("FILE");
    cli.add_option("--screenshot", o.screenshot, "write a PNG of the last frame here at exit")->type_name("FILE");
    cli.add_option("--config", o.config, "settings file (TOML)")->type_name("FILE");
    cli.add_flag("--verbose", o.verbose,
                 "show every log line on the terminal (the log file always has them all; by default the terminal shows warnings and errors)");
    try {
        // Help and version arrive as exceptions too, and cli.exit prints their text or the error
        // message.
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version exit 0; every bad flag or value is a usage error.
        return cli.exit(e) == 0 ? 0 : 2;
    }
    // A build index must be a number the scene list can hold, not just digits.
    if (!o.scene.empty() && o.scene.find_first_not_of("0123456789") == std::string::npos) {
        // 99999999999 is all digits but overflows int, so from_chars reports an error and the run
        // stops here. LoadFirstScene converts the text again without a check and relies on this
        // one.
        int index = 0;
        auto [end, ec] = std::from_chars(o.scene.data(), o.scene.data() + o.scene.size(), index);
        if (ec != std::errc() || end != o.scene.data() + o.scene.size()) {
            std::fprintf(stderr, "--scene %s: no scene has that build index\n", o.scene.c_str());
            return 2;
        }
    }
    // 0 is both the default and a valid seed, so only the count tells whether --seed was given.
    o.seedGiven = seed->count() > 0;
    if (sizeOption->count() > 0) {
        int w = 0, h = 0;
        char x = 0;
        int used = 0;
        // %n stores how many characters were read and is not part of the returned 3, so comparing
        // it with the length refuses trailing text: 1280x720px reads 8 of 10 characters. When a
        // conversion fails, the returned count is below 3.
        if (std::sscanf(size.c_str(), "%d%c%d%n", &w, &x, &h, &used) != 3 || static_cast<std::size_t>(used) != size.size() ||
            (x != 'x' && x != 'X') || w < kMinWindowSide ||
            h < kMinWindowSide || w > kMaxWindowSide || h > kMaxWindowSide) {
            std::fprintf(stderr, "--size must look like 1280x720 (each side %d to %d)\n", kMinWindowSide, kMaxWindowSide);
            return 2;
        }
        // Written only after every check, so a refused size leaves the defaults in place.
        o.width = w;
        o.height = h;
        o.sizeGiven = true;
    }
    return std::nullopt;
}

}  // namespace app
