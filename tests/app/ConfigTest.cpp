// The settings file: good values land in engine::Settings, a bad value is one error and its
// default, a bad file is one error and no settings, every setting the code reads is known and
// documented, and the window settings reach the platform.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/Config.h"
#include "engine/base/Log.h"
#include "engine/base/Settings.h"
#include "support/Fixture.h"
#include "support/Process.h"

namespace {

using engine::Settings;
using testsupport::ReadFile;
using testsupport::RunPendrake;
using testsupport::TempDir;
using testsupport::WriteFile;

// Keeps history order, so warnings[0] in the tests below is the first warning logged. Matching on
// the type lets a test count errors without being disturbed by warnings from the same load.
std::vector<std::string> Lines(engine::LogType type) {
    std::vector<std::string> out;
    for (const auto& line : engine::Debug::History())
        if (line.type == type) out.push_back(line.text);
    return out;
}

// Joins entries of every type, because it serves both as the explanation printed on a failure and
// as the text searched for a leaked token.
std::string AllLog() {
    std::string out;
    for (const auto& line : engine::Debug::History()) out += line.text + "\n";
    return out;
}

// Settings is one static store shared by the whole process, so it is emptied before and after each
// test; a value left behind would look like one the next file had set. The base fixture is set up
// first and torn down last, so the engine's own state surrounds the clearing.
class ConfigTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Settings::Clear();
    }
    void TearDown() override {
        Settings::Clear();
        EngineTest::TearDown();
    }
    // Writes the same pendrake.toml each time, so one test can load several texts in turn.
    // Settings are not cleared here: a test that loops over cases does that itself, or values of
    // the previous case would remain. The result is LoadConfig's own, false once an error was
    // reported, and the true passed to it makes a missing file an error.
    bool Load(const std::string& toml) {
        WriteFile(dir_ / "pendrake.toml", toml);
        return app::LoadConfig(dir_ / "pendrake.toml", true);
    }
    TempDir dir_;
};

// Covers text, fractions, whole numbers and booleans in one file, and requires that a good file
// logs neither errors nor warnings.
TEST_F(ConfigTest, AGoodFileSetsEveryKindOfValueExactly) {
    EXPECT_TRUE(Load(R"(
[ads]
app_id = "app-1"
fill = 0.1234567
latency = 2
seed = 4294967295
[database]
backend = "rest"
url = "https://db.example.com"
timeout = 2.5
[debug]
fps = true
log = false
[window]
width = 960
height = 720
fullscreen = true
[art]
dir = "/opt/pendrake/art"
)"));
    EXPECT_TRUE(Lines(engine::LogType::Error).empty()) << AllLog();
    EXPECT_TRUE(Lines(engine::LogType::Warning).empty()) << AllLog();
    EXPECT_EQ(Settings::Get("ads.app_id"), "app-1");
    // The fallbacks differ from what the file holds, -1 for numbers and the opposite value for
    // booleans, so a setting that was never stored fails here instead of passing by its fallback.
    EXPECT_EQ(Settings::GetNumber("ads.fill", -1), 0.1234567);  // every digit survives
    EXPECT_EQ(Settings::GetNumber("ads.latency", -1), 2);
    // This is 2^32 - 1, the largest seed accepted; the next test shows 4294967296 being rejected.
    // A double holds it exactly, so plain equality is enough.
    EXPECT_EQ(Settings::GetNumber("ads.seed", -1), 4294967295.0);
    EXPECT_EQ(Settings::Get("database.backend"), "rest");
    EXPECT_EQ(Settings::Get("database.url"), "https://db.example.com");
    EXPECT_EQ(Settings::GetNumber("database.timeout", -1), 2.5);
    EXPECT_TRUE(Settings::GetBool("debug.fps", false));
    EXPECT_FALSE(Settings::GetBool("debug.log", true));
    EXPECT_EQ(Settings::Get("art.dir"), "/opt/pendrake/art");
    // The false says that no size was given on the command line, so 1280x720 are mere defaults and
    // the table replaces both sides.
    const app::WindowSettings w = app::ResolveWindow(1280, 720, false);
    EXPECT_EQ(w.width, 960);
    EXPECT_EQ(w.height, 720);
    EXPECT_TRUE(w.fullScreen);
}

// Each case puts one bad line into an otherwise usable file. LoadConfig must return false, name
// the key and its line in a single error, leave that key unset and still apply the rest.
TEST_F(ConfigTest, ABadValueIsOneErrorAndItsDefaultWhileTheRestApplies) {
    struct Case {
        std::string table, line, key;
    };
    // The cases mix wrong types with values of the right type that are out of range. TOML itself
    // accepts nan and inf as floats, so those have to be turned down by the settings check and not
    // by the parser. Likewise 1 is no boolean for debug.fps, and 480.5 is a number but no whole
    // one.
    const std::vector<Case> cases = {
        {"ads", "fill = 3", "ads.fill"},
        {"ads", "fill = \"full\"", "ads.fill"},
        {"ads", "fill = nan", "ads.fill"},
        {"ads", "fill = { a = 1 }", "ads.fill"},
        {"ads", "latency = -0.5", "ads.latency"},
        {"ads", "seed = -1", "ads.seed"},
        {"ads", "seed = 1.5", "ads.seed"},
        {"ads", "seed = 4294967296", "ads.seed"},
        {"ads", "app_id = [1, 2]", "ads.app_id"},
        {"database", "backend = \"mongo\"", "database.backend"},
        {"database", "timeout = 0", "database.timeout"},
        {"database", "timeout = inf", "database.timeout"},
        {"database", "auth_token = 12345", "database.auth_token"},
        {"debug", "fps = 1", "debug.fps"},
        {"window", "width = 15", "window.width"},
        {"window", "width = 8193", "window.width"},
        {"window", "height = 480.5", "window.height"},
        {"window", "fullscreen = \"yes\"", "window.fullscreen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Settings::Clear();
        engine::Debug::ClearHistory();
        EXPECT_FALSE(Load("[more]\nurl = \"https://games.example.org\"\n[" + c.table + "]\n" + c.line + "\n"));
        const std::vector<std::string> errors = Lines(engine::LogType::Error);
        ASSERT_EQ(errors.size(), 1u) << AllLog();
        // The " in " after the key makes the match end where the key ends, so a longer key that
        // starts the same way would not pass.
        EXPECT_NE(errors[0].find(c.key + " in "), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("line 4"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("using its default"), std::string::npos) << errors[0];
        // The rejected value is not stored at all, so whoever reads the setting gets the fallback
        // they pass in.
        EXPECT_FALSE(Settings::Has(c.key));
        EXPECT_EQ(Settings::Get("more.url"), "https://games.example.org");
    }
    // The window falls back to its defaults, not to zero or to the rejected number.
    const app::WindowSettings w = app::ResolveWindow(1280, 720, false);
    EXPECT_EQ(w.width, 1280);
    EXPECT_EQ(w.height, 720);
    EXPECT_FALSE(w.fullScreen);
}

// An unknown key does not make the load fail: LoadConfig returns true and logs one warning for
// each such key. The number is stored as the text "0.5", while the array is warned about and
// dropped.
TEST_F(ConfigTest, AnUnknownKeyIsOneWarningAndIsKeptAsGiven) {
    EXPECT_TRUE(Load("[ads]\nfil = 0.5\nlist = [1]\n"));
    EXPECT_TRUE(Lines(engine::LogType::Error).empty()) << AllLog();
    const std::vector<std::string> warnings = Lines(engine::LogType::Warning);
    ASSERT_EQ(warnings.size(), 2u) << AllLog();
    EXPECT_NE(warnings[0].find("ads.fil in"), std::string::npos) << warnings[0];  // file order
    EXPECT_NE(warnings[1].find("ads.list in"), std::string::npos) << warnings[1];
    EXPECT_EQ(Settings::Get("ads.fil"), "0.5");
    EXPECT_FALSE(Settings::Has("ads.list"));  // not a value a setting could hold
    // The misspelt key must not be taken for the setting it resembles.
    EXPECT_FALSE(Settings::Has("ads.fill"));
}

// Where one bad value costs only itself, a file that cannot be read or parsed costs everything:
// one error that names the file, and an empty Settings. A missing optional file and an empty file
// are the two cases that pass without an error.
TEST_F(ConfigTest, ABadFileIsOneErrorAndNoneOfItApplies) {
    struct Case {
        const char* name;
        // Prepares the case inside a fresh directory and returns the path to load. The
        // missing-file cases only return a path that nothing was written to.
        std::function<std::filesystem::path(const TempDir&)> make;
        // Handed to LoadConfig: true makes a missing file an error, false lets it pass silently.
        bool required;
        const char* error;  // nullptr: no error, and true returned
    };
    // The malformed files all begin with a valid fill = 0.5. Since Settings must be empty
    // afterwards, a loader that stored values while still parsing would be caught.
    const std::vector<Case> cases = {
        {"missing default file", [](const TempDir& d) { return d / "none.toml"; }, false, nullptr},
        {"missing named file", [](const TempDir& d) { return d / "none.toml"; }, true, "does not exist; using defaults"},
        {"a directory", [](const TempDir& d) { return d.path(); }, true, "cannot be read; using defaults"},
        {"empty file",
         [](const TempDir& d) {
             // A file without any keys is valid TOML, so even a required one loads with true and
             // no error.
             WriteFile(d / "empty.toml", "");
             return d / "empty.toml";
         },
         true, nullptr},
        {"malformed file",
         [](const TempDir& d) {
             WriteFile(d / "bad.toml", "[ads]\nfill = 0.5\nlatency = \n");
             return d / "bad.toml";
         },
         true, "is malformed"},
        {"duplicate key",
         [](const TempDir& d) {
             // TOML forbids defining a key twice, so this is a syntax error for the whole file and
             // not a case of the last value winning.
             WriteFile(d / "twice.toml", "[ads]\nfill = 0.5\nfill = 0.7\n");
             return d / "twice.toml";
         },
         true, "is malformed"},
        // Each part is a table inside the last; nesting that deep once ran the stack out.
        {"a key of 20,000 dotted parts",
         [](const TempDir& d) {
             // The key starts with one part and the loop adds 19,999 more, which makes 20,000.
             std::string key = "a";
             for (int i = 1; i < 20000; ++i) key += ".a";
             WriteFile(d / "deep.toml", "[ads]\nfill = 0.5\n[more]\n" + key + " = 1\n");
             return d / "deep.toml";
         },
         true, "is malformed"},
        {"a table header of 20,000 quoted parts",
         [](const TempDir& d) {
             std::string key = "\"a\"";
             // TOML allows quotes around the parts and spaces around the dots. This reaches the
             // same depth in another spelling and through a table header, so a depth check that
             // only counted plain dotted keys would miss it.
             for (int i = 1; i < 20000; ++i) key += " . \"a\"";
             WriteFile(d / "deep.toml", "[ads]\nfill = 0.5\n[" + key + "]\nx = 1\n");
             return d / "deep.toml";
         },
         true, "is malformed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings::Clear();
        engine::Debug::ClearHistory();
        // A new directory for each case, because two of them write deep.toml and the missing-file
        // cases need a place where nothing exists.
        TempDir dir;
        const std::filesystem::path file = c.make(dir);
        EXPECT_EQ(app::LoadConfig(file, c.required), c.error == nullptr);
        const std::vector<std::string> errors = Lines(engine::LogType::Error);
        if (c.error) {
            ASSERT_EQ(errors.size(), 1u) << AllLog();
            EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        } else {
            EXPECT_TRUE(errors.empty()) << AllLog();
        }
        // This holds for the successful cases too, as neither a missing nor an empty file sets
        // anything.
        EXPECT_TRUE(Settings::All().empty());
    }
}

TEST_F(ConfigTest, TheTokenNeverReachesTheLog) {
    // Unterminated, so the parser stops inside the secret.
    EXPECT_FALSE(Load("[database]\nauth_token = \"s3cr3t-t0ken\nurl = \"https://db.example.com\"\n"));
    EXPECT_EQ(Lines(engine::LogType::Error).size(), 1u) << AllLog();
    // Looks through entries of every type, and for the first part of the token only, so an error
    // message that quotes just a piece of the line fails as well.
    EXPECT_EQ(AllLog().find("s3cr3t"), std::string::npos) << AllLog();
    EXPECT_FALSE(Settings::Has("database.auth_token"));
}

// ApplyEnvironment has to run after the load, because whichever writes a setting last wins.
TEST_F(ConfigTest, TheEnvironmentSetsTheDatabaseOverTheFile) {
    ASSERT_TRUE(Load("[database]\nurl = \"https://file.example.com\"\nauth_token = \"from-file\"\n"));
    setenv("PENDRAKE_DB_URL", "https://env.example.com", 1);
    setenv("PENDRAKE_DB_TOKEN", "from-env", 1);
    app::ApplyEnvironment();
    // The variables are removed before anything is checked, so they cannot reach later tests. It
    // also shows that the values were copied into Settings and are not read from the environment
    // again.
    unsetenv("PENDRAKE_DB_URL");
    unsetenv("PENDRAKE_DB_TOKEN");
    EXPECT_EQ(Settings::Get("database.url"), "https://env.example.com");
    EXPECT_EQ(Settings::Get("database.auth_token"), "from-env");
    // Empty variables leave the file's values alone.
    ASSERT_TRUE(Load("[database]\nurl = \"https://file.example.com\"\n"));
    setenv("PENDRAKE_DB_URL", "", 1);
    app::ApplyEnvironment();
    unsetenv("PENDRAKE_DB_URL");
    EXPECT_EQ(Settings::Get("database.url"), "https://file.example.com");
}

// Precedence for the sides is the command line, then the [window] table, then the defaults. Full
// screen has no part in the command line size and comes from the table in every case.
TEST_F(ConfigTest, TheCommandLineSizeWinsOverTheWindowTable) {
    struct Case {
        // Tells whether cliWidth and cliHeight were asked for. When false they carry the defaults,
        // which fill in whichever side the table leaves out.
        bool given;
        int cliWidth, cliHeight;
        const char* toml;
        int width, height;
        bool fullScreen;
    };
    // The second case shows that the sides are settled one by one: the width of 800 comes from the
    // table and the height of 720 from the default. The fourth keeps the table's full screen
    // although its size loses to 640x480.
    const std::vector<Case> cases = {
        {false, 1280, 720, "", 1280, 720, false},
        {false, 1280, 720, "[window]\nwidth = 800\n", 800, 720, false},
        {false, 1280, 720, "[window]\nwidth = 800\nheight = 600\nfullscreen = true\n", 800, 600, true},
        {true, 640, 480, "[window]\nwidth = 800\nheight = 600\nfullscreen = true\n", 640, 480, true},
        {true, 640, 480, "", 640, 480, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toml);
        Settings::Clear();
        ASSERT_TRUE(Load(c.toml));
        const app::WindowSettings w = app::ResolveWindow(c.cliWidth, c.cliHeight, c.given);
        EXPECT_EQ(w.width, c.width);
        EXPECT_EQ(w.height, c.height);
        EXPECT_EQ(w.fullScreen, c.fullScreen);
    }
    // A value set around the file is still kept within the sides a window may have.
    Settings::Set("window.width", "100000");
    Settings::Set("window.height", "1");
    const app::WindowSettings w = app::ResolveWindow(1280, 720, false);
    // Settings::Set bypasses the range check made on loading, so ResolveWindow must clamp by
    // itself: 100000 comes down to the maximum and 1 goes up to the minimum.
    EXPECT_EQ(w.width, app::kMaxWindowSide);
    EXPECT_EQ(w.height, app::kMinWindowSide);
}

// Every key the sources read by name is one LoadConfig checks; a new setting read without being
// declared would be warned about as unknown in every deployment's file.
TEST(KnownSettings, CoverEverySettingTheCodeReads) {
    std::set<std::string> known;
    // insert reports false in second for a key already present, so a setting declared twice fails
    // here.
    for (const app::KnownSetting& s : app::KnownSettings()) EXPECT_TRUE(known.insert(s.key).second) << s.key << " twice";
    // Matches a literal key passed straight to one of the getters, such as
    // Settings::Get("art.dir").
    const std::regex direct(R"re(Settings::(?:Get|GetNumber|GetBool|Has)\(\s*"([^"]+)")re");
    // Matches a key held in a constant whose name starts with k and ends in Key. The dot is
    // required in the value, so constants for other kinds of keys are not mistaken for settings. A
    // new setting has to be read in one of these two forms for this test to see it.
    const std::regex constant(R"re(k\w*Key\s*=\s*"([a-z_]+\.[a-z_.]+)")re");
    std::set<std::string> read;
    for (const char* part : {"app", "game", "engine"}) {
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(std::filesystem::path(PENDRAKE_SOURCE_DIR) / part)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            const std::string text = ReadFile(entry.path());
            // The match iterators point into text and at the regex, so both must be named objects
            // that outlive the loop. Group 1 is the key without its quotes.
            for (const std::regex* re : {&direct, &constant})
                for (std::sregex_iterator it(text.begin(), text.end(), *re), end; it != end; ++it)
                    read.insert((*it)[1].str());
        }
    }
    // The scan itself works: both forms are found.
    EXPECT_TRUE(read.count("ads.fill"));
    EXPECT_TRUE(read.count("debug.fps"));
    for (const std::string& key : read) EXPECT_TRUE(known.count(key)) << key << " is read but not a known setting";
}

// README's "### Settings" lists every known setting, each in its table, and nothing else.
TEST(KnownSettings, AreAllDocumentedInTheReadme) {
    const std::string readme = ReadFile(std::filesystem::path(PENDRAKE_SOURCE_DIR) / "README.md");
    const std::size_t start = readme.find("\n### Settings\n");
    ASSERT_NE(start, std::string::npos);
    // The section runs to the next second-level heading or to the end of the file. The space after
    // the two hashes keeps a third-level heading from ending it.
    const std::size_t end = readme.find("\n## ", start + 1);
    std::istringstream section(readme.substr(start, end == std::string::npos ? std::string::npos : end - start));
    const std::regex heading(R"re(^\*\*\[([a-z_]+)\]\*\*)re");
    const std::regex row(R"re(^\| `([a-z_]+)` \|)re");
    std::set<std::string> documented;
    std::string table, line;
    std::smatch m;
    while (std::getline(section, line)) {
        // A heading such as **[ads]** sets the table for the rows below it, so a row starting with
        // | `fill` | becomes ads.fill. Rows that come before the first heading belong to no table
        // and are passed over.
        if (std::regex_search(line, m, heading)) table = m[1].str();
        else if (std::regex_search(line, m, row) && !table.empty()) documented.insert(table + "." + m[1].str());
    }
    std::set<std::string> known;
    for (const app::KnownSetting& s : app::KnownSettings()) known.insert(s.key);
    // Compared in both directions, so adding, renaming or removing a setting means changing the
    // README too.
    for (const std::string& key : known) EXPECT_TRUE(documented.count(key)) << key << " is not in the README";
    for (const std::string& key : documented) EXPECT_TRUE(known.count(key)) << key << " is documented but not read";
}

// Reads a side from a PNG's header, where the width is at byte 16 and the height at byte 20. The
// first 24 bytes must be there and the first chunk must be IHDR; otherwise the result is -1, which
// matches no expected size.
int PngSide(const std::string& png, int offset) {
    if (png.size() < 24 || png.compare(12, 4, "IHDR") != 0) return -1;
    int v = 0;
    // The number is stored with its highest byte first. A width of 320 is the bytes 0, 0, 1, 64,
    // which gives 1 * 256 + 64. Without the unsigned cast a byte above 127, such as the 144 in
    // 400, could turn negative and spoil the higher bits.
    for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(png[static_cast<std::size_t>(offset + i)]);
    return v;
}

// Follows the size all the way through the real program: both runs use the same settings file, and
// the size is read back from the screenshot they write.
TEST(ConfigRun, TheWindowTableSizesTheScreenUnlessSizeIsGiven) {
    TempDir dir;
    WriteFile(dir / "pendrake.toml", "[window]\nwidth = 320\nheight = 200\n");
    struct Case {
        std::vector<std::string> extra;
        int width, height;
    };
    const std::vector<Case> cases = {{{}, 320, 200}, {{"--size", "400x300"}, 400, 300}};
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless", "--frames", "2", "--data-dir", dir.path().string(),
                                         "--config", (dir / "pendrake.toml").string(), "--screenshot",
                                         (dir / "shot.png").string()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        auto r = RunPendrake(args);
        // Stops here if the run failed, since shot.png could otherwise still be the one from the
        // previous case.
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const std::string png = ReadFile(dir / "shot.png");
        EXPECT_EQ(PngSide(png, 16), c.width) << r.output;
        EXPECT_EQ(PngSide(png, 20), c.height) << r.output;
    }
}

// The table header is never closed, so the whole file is malformed. That must not stop the game:
// it runs its frames on defaults and exits with 0.
TEST(ConfigRun, ABadFileIsOneErrorLineAndTheGameStillRuns) {
    TempDir dir;
    WriteFile(dir / "bad.toml", "[ads\nfill = 0.5\n");
    auto r = RunPendrake({"--headless", "--frames", "3", "--data-dir", dir.path().string(), "--config",
                          (dir / "bad.toml").string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::size_t count = 0;
    // Counts every occurrence by searching again from one character past the last hit, so an error
    // repeated in later frames would be noticed.
    for (std::size_t at = r.output.find("settings file"); at != std::string::npos; at = r.output.find("settings file", at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << r.output;
    EXPECT_NE(r.output.find("is malformed"), std::string::npos) << r.output;
}

}  // namespace
