// `cmake --install` of this build: the binary, its art, the desktop entry and the icons land under
// the prefix, and the installed game runs from there with the installed art.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/Process.h"

namespace {

namespace fs = std::filesystem;
using testsupport::RunProgram;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// The [Desktop Entry] group's keys.
std::map<std::string, std::string> DesktopEntry(const std::string& text) {
    std::map<std::string, std::string> keys;
    std::istringstream in(text);
    std::string line, group;
    while (std::getline(in, line)) {
        if (!line.empty() && line.front() == '[') group = line;
        else if (group == "[Desktop Entry]" && line.find('=') != std::string::npos)
            keys[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
    }
    return keys;
}

bool IsPng(const fs::path& file, int side) {
    const std::string png = ReadFile(file);
    if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return false;
    auto word = [&](std::size_t at) {
        int v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(png[at + i]);
        return v;
    };
    return word(16) == side && word(20) == side;
}

TEST(Install, ThePrefixHoldsARunnableGameThatFindsItsOwnArt) {
    TempDir prefix;
    // DESTDIR is dropped so the install goes exactly to the prefix given.
    auto install = RunProgram(PENDRAKE_CMAKE, {"--install", PENDRAKE_BUILD_DIR, "--prefix", prefix.path().string()}, {"DESTDIR"});
    ASSERT_EQ(install.exitCode, 0) << install.output;

    const fs::path bin = prefix / "bin/pendrake";
    const fs::path art = prefix / "share/pendrake/art";
    ASSERT_TRUE(fs::is_regular_file(bin));
    EXPECT_NE(fs::status(bin).permissions() & fs::perms::owner_exec, fs::perms::none);
    for (const char* atlas : {"characters", "corridor", "dialogs", "items", "ui"})
        for (const char* ext : {".png", ".json"})
            EXPECT_TRUE(fs::is_regular_file(art / (std::string(atlas) + ext))) << atlas << ext;
    EXPECT_FALSE(fs::exists(art / "ui.svg"));  // the packer's intermediate stays in the build

    const auto entry = DesktopEntry(ReadFile(prefix / "share/applications/pendrake.desktop"));
    EXPECT_EQ(entry.count("Name"), 1u);
    EXPECT_EQ(entry.count("Comment"), 1u);
    EXPECT_EQ(entry.count("Exec") ? entry.at("Exec") : "", "pendrake");
    EXPECT_EQ(entry.count("Icon") ? entry.at("Icon") : "", "pendrake");
    EXPECT_NE((entry.count("Categories") ? entry.at("Categories") : "").find("Game;"), std::string::npos);
    EXPECT_NE(ReadFile(prefix / "share/icons/hicolor/scalable/apps/pendrake.svg").find("<svg"), std::string::npos);
    for (int side : {16, 32, 48, 64, 128, 256, 512}) {
        const std::string dir = std::to_string(side) + "x" + std::to_string(side);
        EXPECT_TRUE(IsPng(prefix / "share/icons/hicolor" / dir / "apps/pendrake.png", side)) << dir;
    }

    // The installed binary runs from the prefix and draws with the installed atlases. An empty
    // settings file keeps the developer's own "art.dir" out of it.
    TempDir data;
    WriteFile(data / "pendrake.toml", "");
    const std::vector<std::string> run = {"--headless", "--frames", "5", "--data-dir", data.path().string(),
                                          "--config", (data / "pendrake.toml").string()};
    auto version = RunProgram(bin.string(), {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, std::string("pendrake ") + PENDRAKE_VERSION + "\n");
    auto good = RunProgram(bin.string(), run);
    ASSERT_EQ(good.exitCode, 0) << good.output;
    EXPECT_EQ(good.output.find("error: art:"), std::string::npos) << good.output;

    // It is the prefix's art it loads, not the build tree's: spoil one installed atlas and the
    // error names the prefix's folder.
    WriteFile(art / "ui.json", R"({"pixelsPerUnit": 100, "sprites": {}})");
    auto spoiled = RunProgram(bin.string(), run);
    EXPECT_EQ(spoiled.exitCode, 0) << spoiled.output;
    EXPECT_NE(spoiled.output.find("error: art: cannot load the atlas ui from " + fs::canonical(art).string()),
              std::string::npos)
        << spoiled.output;
}

TEST(Install, TheDesktopEntryIsValid) {
    const std::string validator = PENDRAKE_DESKTOP_FILE_VALIDATE;
    if (validator.empty()) GTEST_SKIP() << "desktop-file-validate is not installed (desktop-file-utils)";
    const fs::path entry = fs::path(PENDRAKE_SOURCE_DIR) / "packaging/pendrake.desktop";
    auto r = RunProgram(validator, {entry.string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, "");  // not even a hint
    // The validator does fail a broken entry, so the check above means something.
    TempDir dir;
    WriteFile(dir / "broken.desktop", "[Desktop Entry]\nName=Pendrake\nCategories=Nonsense\n");
    EXPECT_NE(RunProgram(validator, {(dir / "broken.desktop").string()}).exitCode, 0);
}

}  // namespace
