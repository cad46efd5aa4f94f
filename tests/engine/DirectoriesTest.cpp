/*
 * Checks where engine::Directories puts data and cache files, using the real process environment
 * and a temporary directory on disk. The fixture creates that directory and records the
 * environment variables before each test, then puts them back and clears the override afterwards.
 * One test runs a table of variable settings through path resolution, and the other redirects both
 * paths to one directory and then undoes it. The directory getters have side effects: calling them
 * creates what they return, so existence is checked after the calls.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/store/Directories.h"

namespace fs = std::filesystem;

namespace {

class DirectoriesTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing X characters in place, so the pattern must be a writable
        // string and root_ can only be taken from it after the call.
        std::string pattern = (fs::temp_directory_path() / "directories-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // An unset variable is saved as nullopt, distinct from an empty one, so TearDown can unset
        // it again. Entries match kVariables by index.
        for (const char* name : kVariables) {
            const char* value = getenv(name);
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        for (std::size_t i = 0; i < std::size(kVariables); ++i) {
            if (saved_[i]) setenv(kVariables[i], saved_[i]->c_str(), 1);
            else unsetenv(kVariables[i]);
        }
        // The override outlives the fixture object, so without this a test that stops early would
        // redirect later ones.
        engine::Directories::ResetOverride();
        fs::remove_all(root_);
    }
    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }

    static constexpr const char* kVariables[] = {"XDG_DATA_HOME", "XDG_CACHE_HOME", "HOME"};
    fs::path root_;
    std::vector<std::optional<std::string>> saved_;
};

TEST_F(DirectoriesTest, FollowsXdgVariablesWithHomeFallback) {
    struct Case {
        const char* name;
        std::optional<std::string> dataHome, cacheHome;  // "@" stands for the test's directory
        const char* expectedData;
        const char* expectedCache;
    };
    const Case cases[] = {
        {"absolute XDG paths win", "@/xdg-data", "@/xdg-cache", "xdg-data/pendrake", "xdg-cache/pendrake"},
        {"unset falls back to HOME", std::nullopt, std::nullopt, "home/.local/share/pendrake", "home/.cache/pendrake"},
        {"empty falls back to HOME", "", "", "home/.local/share/pendrake", "home/.cache/pendrake"},
        {"relative is ignored", "relative/data", "relative/cache", "home/.local/share/pendrake", "home/.cache/pendrake"},
        {"each variable on its own", "@/xdg-data", std::nullopt, "xdg-data/pendrake", "home/.cache/pendrake"},
    };
    auto expand = [&](std::optional<std::string> value) {
        // With a root of /tmp/directories-abc123, "@/xdg-data" becomes
        // /tmp/directories-abc123/xdg-data. Unset, empty and relative values pass through
        // unchanged.
        if (value && value->rfind("@", 0) == 0) value = root_.string() + value->substr(1);
        return value;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Several cases expect the same HOME paths, so leftovers from one would satisfy the next
        // one's directory checks.
        fs::remove_all(root_);
        fs::create_directories(root_);
        Set("XDG_DATA_HOME", expand(c.dataHome));
        Set("XDG_CACHE_HOME", expand(c.cacheHome));
        Set("HOME", (root_ / "home").string());
        ASSERT_FALSE(fs::exists(root_ / c.expectedData));

        EXPECT_EQ(engine::Directories::Data(), root_ / c.expectedData);
        EXPECT_EQ(engine::Directories::Cache(), root_ / c.expectedCache);
        // Created on first use, so callers can write into them straight away.
        EXPECT_TRUE(fs::is_directory(root_ / c.expectedData));
        EXPECT_TRUE(fs::is_directory(root_ / c.expectedCache));
    }
}

TEST_F(DirectoriesTest, OverridePutsBothInOneDirectoryUntilReset) {
    Set("XDG_DATA_HOME", (root_ / "xdg-data").string());
    Set("XDG_CACHE_HOME", (root_ / "xdg-cache").string());
    // Neither level exists yet, so the override must also create missing parents.
    fs::path chosen = root_ / "chosen" / "nested";

    engine::Directories::Override(chosen);
    EXPECT_EQ(engine::Directories::Data(), chosen);
    EXPECT_EQ(engine::Directories::Cache(), chosen);
    EXPECT_TRUE(fs::is_directory(chosen));
    // Removed behind its back (a test cleaning up), it is made again on the next use.
    fs::remove_all(chosen);
    EXPECT_EQ(engine::Directories::Data(), chosen);
    EXPECT_TRUE(fs::is_directory(chosen));

    // The XDG variables are still set, so lookup returns to them, with the pendrake subdirectory
    // that the override path does not get.
    engine::Directories::ResetOverride();
    EXPECT_EQ(engine::Directories::Data(), root_ / "xdg-data" / "pendrake");
    EXPECT_EQ(engine::Directories::Cache(), root_ / "xdg-cache" / "pendrake");
}

}  // namespace
