// The command line: --version prints the project's version, --help lists every option, and
// --size takes only a well-formed size.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "app/Options.h"
#include "support/Process.h"

namespace {

using testsupport::ReadFile;
using testsupport::RunPendrake;

TEST(Options, VersionPrintsTheProjectsVersionAndExitsCleanly) {
    // The expected version is read from the project's own CMakeLists.txt, so raising the version
    // there needs no change here.
    const std::string cmake = ReadFile(std::filesystem::path(PENDRAKE_SOURCE_DIR) / "CMakeLists.txt");
    std::smatch m;
    // An assert, because m[1] below means nothing without a match.
    ASSERT_TRUE(std::regex_search(cmake, m, std::regex(R"re(project\(Pendrake VERSION ([0-9]+\.[0-9]+\.[0-9]+))re")));
    auto r = RunPendrake({"--version"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "pendrake " + m[1].str() + "\n");
    // The function returns the line without the newline that the program prints after it.
    EXPECT_EQ(app::VersionLine(), "pendrake " + m[1].str());
}

TEST(Options, HelpListsEveryOptionAndExitsCleanly) {
    auto r = RunPendrake({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.output.find("Usage: pendrake [OPTIONS]"), std::string::npos) << r.output;
    for (const char* option : {"--help", "--version", "--headless", "--autoplay", "--print-board BOARD", "--seed N",
                               "--data-dir DIR", "--size WxH", "--scene SCENE", "--script FILE", "--frames N",
                               "--dump-state FILE", "--screenshot FILE", "--config FILE", "PENDRAKE_DB_URL"})
        EXPECT_NE(r.output.find(option), std::string::npos) << option << "\n" << r.output;
    // An unknown option stops the run before any frame, with a nonzero code.
    auto bad = RunPendrake({"--fly"});
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_NE(bad.output.find("--fly"), std::string::npos) << bad.output;
}

// Runs ParseOptions in this process on a hand-built argv. An empty result means the run may go on;
// a value is the exit code to stop with.
std::optional<int> Parse(std::vector<std::string> args, app::Options& o) {
    // The program name goes in before the pointers are taken, since inserting moves the strings.
    // args is a copy, so the pointers stay writable and valid until the call returns.
    args.insert(args.begin(), "pendrake");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // The closing null is part of argv by C convention but is not counted in argc, which is why
    // args.size() is passed.
    argv.push_back(nullptr);
    return app::ParseOptions(static_cast<int>(args.size()), argv.data(), o);
}

TEST(Options, SizeTakesOnlyAWellFormedSizeInRange) {
    struct Case {
        const char* size;
        bool ok;
        int width, height;
    };
    // Each side may run from 16 to 8192, and both ends are tried from both sides: 16 and 8192
    // pass, 15 and 8193 do not. A capital X separates as well as a small one, but trailing text or
    // a missing side is refused.
    const std::vector<Case> cases = {
        {"640x480", true, 640, 480}, {"640X480", true, 640, 480}, {"16x8192", true, 16, 8192},
        {"15x480", false, 0, 0},     {"640x8193", false, 0, 0},   {"640*480", false, 0, 0},
        {"640x480px", false, 0, 0},  {"640", false, 0, 0},       {"x480", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        app::Options o;
        const std::optional<int> code = Parse({"--size", c.size}, o);
        if (c.ok) {
            ASSERT_FALSE(code.has_value());
            EXPECT_TRUE(o.sizeGiven);
            EXPECT_EQ(o.width, c.width);
            EXPECT_EQ(o.height, c.height);
        } else {
            ASSERT_TRUE(code.has_value());
            EXPECT_EQ(*code, 2);
            // A refused size must not count as given, even though the option was on the command
            // line.
            EXPECT_FALSE(o.sizeGiven);
        }
    }
    // Without --size the flag stays false and the default of 1280 by 720 stands, so a caller can
    // tell the default from a size that was asked for.
    app::Options o;
    ASSERT_FALSE(Parse({"--headless"}, o).has_value());
    EXPECT_FALSE(o.sizeGiven);
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
}

}  // namespace
