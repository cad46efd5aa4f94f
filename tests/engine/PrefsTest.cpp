#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/store/Directories.h"
#include "engine/store/Prefs.h"

namespace fs = std::filesystem;
using engine::Prefs;

namespace {

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string Garbage(std::size_t size) {
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

class PrefsTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = dir_ / "prefs.sqlite3";
        listener_ = engine::Debug::AddListener([this](const std::string& text, const std::string&, engine::LogType type) {
            std::lock_guard lock(mutex_);
            if (type == engine::LogType::Error) errors_.push_back(text);
        });
        Prefs::Open(file_);
    }
    void TearDown() override {
        Prefs::Close();
        engine::Debug::RemoveListener(listener_);
        engine::Directories::ResetOverride();
        fs::remove_all(dir_);
    }
    std::vector<std::string> Errors() {
        std::lock_guard lock(mutex_);
        return errors_;
    }
    std::vector<fs::path> MovedAside() {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir_))
            if (std::string name = entry.path().filename().string();
                name.starts_with("prefs.sqlite3.damaged-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
                found.push_back(entry.path());
        return found;
    }

    fs::path dir_, file_;
    int listener_ = 0;
    std::mutex mutex_;
    std::vector<std::string> errors_;
};

TEST_F(PrefsTest, ValuesSurviveARestart) {
    const std::string binary("a\0b\xff\xfe", 5);
    Prefs::SetInt("highscore", 42);
    Prefs::SetInt("lowest", INT_MIN);
    Prefs::SetInt("highest", INT_MAX);
    Prefs::SetString("name", "Ana Lê");
    Prefs::SetString("empty", "");
    Prefs::SetString("bytes", binary);
    Prefs::SetInt("highscore", 43);  // overwrite
    Prefs::Save();

    Prefs::Reopen();

    EXPECT_EQ(Prefs::GetInt("highscore"), 43);
    EXPECT_EQ(Prefs::GetInt("lowest"), INT_MIN);
    EXPECT_EQ(Prefs::GetInt("highest"), INT_MAX);
    EXPECT_EQ(Prefs::GetString("name"), "Ana Lê");
    EXPECT_TRUE(Prefs::HasKey("empty"));
    EXPECT_EQ(Prefs::GetString("empty", "default"), "");
    EXPECT_EQ(Prefs::GetString("bytes"), binary);
    EXPECT_FALSE(Prefs::HasKey("never-set"));
    EXPECT_EQ(Prefs::GetInt("never-set", -5), -5);
    EXPECT_EQ(Prefs::GetString("never-set", "none"), "none");

    using Entry = std::pair<std::string, Prefs::Value>;
    std::vector<Entry> expected = {{"bytes", binary},      {"empty", std::string()}, {"highest", INT_MAX},
                                   {"highscore", 43},      {"lowest", INT_MIN},      {"name", std::string("Ana Lê")}};
    EXPECT_EQ(Prefs::All(), expected);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(PrefsTest, EveryWriteIsOnDiskBeforeTheCallReturns) {
    Prefs::SetInt("coins", 120);
    Prefs::SetString("level", "castle");
    Prefs::DeleteKey("coins");
    Prefs::SetInt("coins", 7);

    // Copy the files while the store is still open, as a crash right now would leave them.
    fs::path crashed = dir_ / "crashed";
    fs::create_directories(crashed);
    for (const char* suffix : {"", "-wal"})
        if (fs::exists(file_.string() + suffix))
            fs::copy_file(file_.string() + suffix, crashed / (std::string("prefs.sqlite3") + suffix));

    Prefs::Open(crashed / "prefs.sqlite3");
    EXPECT_EQ(Prefs::GetInt("coins"), 7);
    EXPECT_EQ(Prefs::GetString("level"), "castle");
    EXPECT_TRUE(Errors().empty());
}

TEST_F(PrefsTest, IntAndStringAreDistinctTypesPerKey) {
    struct Case {
        const char* name;
        bool setString;  // else SetInt(7)
        int expectedInt;
        std::string expectedString;
    };
    const Case cases[] = {
        {"an int is not a string", false, 7, "fallback"},
        {"a string of digits is not an int", true, -1, "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool restarted : {false, true}) {
            SCOPED_TRACE(restarted ? "after a restart" : "in the same session");
            if (c.setString) Prefs::SetString("k", "7");
            else Prefs::SetInt("k", 7);
            if (restarted) Prefs::Reopen();
            EXPECT_TRUE(Prefs::HasKey("k"));
            EXPECT_EQ(Prefs::GetInt("k", -1), c.expectedInt);
            EXPECT_EQ(Prefs::GetString("k", "fallback"), c.expectedString);
        }
    }
}

TEST_F(PrefsTest, DeletionsAreKept) {
    Prefs::SetInt("a", 1);
    Prefs::SetString("b", "two");
    Prefs::SetInt("c", 3);
    Prefs::DeleteKey("b");
    Prefs::DeleteKey("not-there");
    Prefs::Reopen();
    EXPECT_TRUE(Prefs::HasKey("a"));
    EXPECT_FALSE(Prefs::HasKey("b"));
    EXPECT_EQ(Prefs::GetString("b", "gone"), "gone");

    Prefs::DeleteAll();
    Prefs::Reopen();
    EXPECT_TRUE(Prefs::All().empty());
    Prefs::SetInt("a", 9);  // still writable after a clear
    Prefs::Reopen();
    EXPECT_EQ(Prefs::GetInt("a"), 9);
}

TEST_F(PrefsTest, DamagedStoreIsMovedAsideAndReplacedByAnEmptyOne) {
    // A store with enough rows to span several pages, so the cases below can damage its table pages.
    auto realStore = [&] {
        Prefs::Open(file_);
        for (int i = 0; i < 24; ++i) Prefs::SetString("key" + std::to_string(i), std::string(500, 'v'));
        Prefs::Close();
        return ReadFile(file_);
    };
    struct Case {
        const char* name;
        std::function<void()> damage;
    };
    const Case cases[] = {
        {"garbage bytes", [&] { WriteFile(file_, Garbage(4096)); }},
        {"too short to be a database", [&] { WriteFile(file_, "hello"); }},
        {"a database header over garbage", [&] { WriteFile(file_, realStore().substr(0, 100) + Garbage(8000)); }},
        {"intact first page, garbage table pages",
         [&] {
             std::string bytes = realStore();
             ASSERT_GT(bytes.size(), 8192u);
             WriteFile(file_, bytes.substr(0, 4096) + Garbage(bytes.size() - 4096));
         }},
        {"only the last page damaged, where a first read does not reach",
         [&] {
             std::string bytes = realStore();
             ASSERT_GE(bytes.size(), 4u * 4096);
             WriteFile(file_, bytes.substr(0, bytes.size() - 4096) + Garbage(4096));
         }},
        {"a directory in its place", [&] { fs::create_directories(file_ / "inside"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::Close();
        for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
        c.damage();
        std::string damagedBytes = fs::is_regular_file(file_) ? ReadFile(file_) : "";
        std::size_t errorsBefore = Errors().size();

        Prefs::Open(file_);

        std::vector<std::string> errors = Errors();
        ASSERT_EQ(errors.size(), errorsBefore + 1) << "exactly one error line";
        EXPECT_NE(errors.back().find("damaged"), std::string::npos) << errors.back();
        EXPECT_EQ(errors.back().find('\n'), std::string::npos) << "one line: " << errors.back();
        std::vector<fs::path> aside = MovedAside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(errors.back().find(aside[0].string()), std::string::npos) << "the line says where it went";
        if (!damagedBytes.empty()) {
            EXPECT_EQ(ReadFile(aside[0]), damagedBytes) << "kept as it was, for a look later";
        }

        EXPECT_TRUE(Prefs::All().empty());
        Prefs::SetInt("after", 5);
        Prefs::Reopen();
        EXPECT_EQ(Prefs::GetInt("after"), 5);
        EXPECT_EQ(Errors().size(), errorsBefore + 1) << "the new store is healthy";
    }
}

TEST_F(PrefsTest, DefaultStoreLivesInTheDataDirectory) {
    engine::Directories::Override(dir_ / "data");
    Prefs::Close();
    EXPECT_EQ(Prefs::Location(), dir_ / "data" / "prefs.sqlite3");
    Prefs::SetInt("opened-lazily", 1);
    EXPECT_TRUE(fs::is_regular_file(dir_ / "data" / "prefs.sqlite3"));
    Prefs::Reopen();
    EXPECT_EQ(Prefs::GetInt("opened-lazily"), 1);
}

}  // namespace
