/*
 * Exercises the key-value store against real files in a fresh temporary directory. The tests write
 * values, then reopen the store, open a copy of its files or damage them on disk, and check what
 * can be read back. A log listener collects error lines, so that tests can demand exactly one
 * report or none. Prefs keeps a single static store: opening another path replaces the current
 * one, and the tests that damage the file close it first. The full-disk tests do their limited
 * writes in a child process.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <climits>
#include <cstdio>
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
#include "support/FullDisk.h"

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

// The fixed seed gives the same bytes on each run, so a damage case that fails can be repeated.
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
        // mkdtemp writes the chosen name over the X's in place, so the path is taken from pattern
        // only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = dir_ / "prefs.sqlite3";
        // Registered before Open so that errors from opening are caught too. The mutex guards
        // errors_ between the logging call and Errors(), which returns a copy.
        listener_ = engine::Debug::AddListener([this](const std::string& text, const std::string&, engine::LogType type) {
            std::lock_guard lock(mutex_);
            if (type == engine::LogType::Error) errors_.push_back(text);
        });
        Prefs::Open(file_);
    }
    void TearDown() override {
        // The store is closed while the listener still works and before its directory is deleted.
        // The listener captures this, so it must go before the fixture does.
        Prefs::Close();
        engine::Debug::RemoveListener(listener_);
        engine::Directories::ResetOverride();
        fs::remove_all(dir_);
    }
    std::vector<std::string> Errors() {
        std::lock_guard lock(mutex_);
        return errors_;
    }
    // Finds the databases set aside after damage. Their -wal and -shm companions are left out, so
    // one damaged store counts once even if these moved with it.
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
    // The explicit length keeps the zero byte and what follows it; built from the literal alone,
    // the string would end after "a".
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
    // Compared as a list, so this also fixes the order by key, the type held for each, and that
    // the overwritten highscore appears once.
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
    // With write-ahead logging the newest commits may be in the -wal file and not yet in the main
    // one, so a copy of the main file alone could miss them.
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
        // The second round writes again and reopens, showing that the type is stored with the
        // value. The case change also turns k from an int into a string.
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

// Callers keep an answer while the revision stands, so every change must move it on and a read
// must not.
TEST_F(PrefsTest, TheRevisionMovesOnWithEveryChangeAndNoRead) {
    Prefs::SetInt("a", 1);
    // The steps run in order on the same store: "b" is written before it is deleted, and closing
    // comes last. A step may move the revision by any amount, since only inequality is checked.
    const struct {
        const char* what;
        std::function<void()> act;
        bool changes;
    } steps[] = {
        {"reads",
         [] {
             EXPECT_TRUE(Prefs::HasKey("a"));
             EXPECT_EQ(Prefs::GetInt("a"), 1);
             EXPECT_EQ(Prefs::GetString("a", "int"), "int");
             EXPECT_EQ(Prefs::All().size(), 1u);
         },
         false},
        {"an int written", [] { Prefs::SetInt("b", 2); }, true},
        {"a string written", [] { Prefs::SetString("b", "two"); }, true},
        {"a key deleted", [] { Prefs::DeleteKey("b"); }, true},
        {"every key deleted", [] { Prefs::DeleteAll(); }, true},
        {"the store reopened", [] { Prefs::Reopen(); }, true},
        {"another file opened", [this] { Prefs::Open(dir_ / "other.sqlite3"); }, true},
        {"the store closed", [] { Prefs::Close(); }, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const uint64_t before = Prefs::Revision();
        step.act();
        EXPECT_EQ(Prefs::Revision() != before, step.changes);
    }
}

TEST_F(PrefsTest, DamagedStoreIsMovedAsideAndReplacedByWhatCanStillBeRead) {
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
             // Keeping the first 4096 bytes leaves the header and the first page as they were, so
             // the damage lies entirely in the pages after it.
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
        // Files set aside by the previous case are removed as well, or the check for exactly one
        // would count them. The store is closed first so that it does not hold files being
        // deleted.
        Prefs::Close();
        for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
        c.damage();
        std::string damagedBytes = fs::is_regular_file(file_) ? ReadFile(file_) : "";
        // Taken after the damage step, so only errors from the Open below are counted.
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

        // What survives is what was written; only the last-page case leaves rows to read.
        for (const auto& [key, value] : Prefs::All()) {
            EXPECT_TRUE(key.starts_with("key")) << key;
            EXPECT_EQ(value, Prefs::Value(std::string(500, 'v'))) << key;
        }
        Prefs::SetInt("after", 5);
        Prefs::Reopen();
        EXPECT_EQ(Prefs::GetInt("after"), 5);
        EXPECT_EQ(Errors().size(), errorsBefore + 1) << "the new store is healthy";
    }
}

TEST_F(PrefsTest, DefaultStoreLivesInTheDataDirectory) {
    engine::Directories::Override(dir_ / "data");
    // Closing drops the path given in SetUp, so Location falls back to the data directory. The
    // SetInt that follows opens the store there by itself.
    Prefs::Close();
    EXPECT_EQ(Prefs::Location(), dir_ / "data" / "prefs.sqlite3");
    Prefs::SetInt("opened-lazily", 1);
    EXPECT_TRUE(fs::is_regular_file(dir_ / "data" / "prefs.sqlite3"));
    Prefs::Reopen();
    EXPECT_EQ(Prefs::GetInt("opened-lazily"), 1);
}

}  // namespace

namespace {

using testsupport::InChild;
using testsupport::LimitFileSize;

// Zero padding makes text order match number order: 7 gives "key007", which sorts before "key010".
std::string KeyName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "key%03d", i);
    return name;
}

// A value can be traced to its key: 27 gives a hundred 'b' followed by "27", so a row read back
// under the wrong key would show.
std::string ValueOf(int i) { return std::string(100, static_cast<char>('a' + i % 26)) + std::to_string(i); }

}  // namespace

TEST_F(PrefsTest, AFullDiskAtLaunchLeavesTheStoreAloneAndTheGamePlaysOnWithIt) {
    for (int i = 0; i < 400; ++i) Prefs::SetString(KeyName(i), ValueOf(i));
    Prefs::Close();
    const std::string before = ReadFile(file_);

    // A file size limit applies to a whole process, so it is set in a child and cannot disturb the
    // other tests. The checks there return a different number for each failure, which the parent
    // asserts on.
    int status = InChild([&] {
        LimitFileSize(4096);  // the files can be read and rewritten in place, never grown
        Prefs::Open(file_);
        if (Errors().size() != 1 || Errors()[0].find("cannot be opened") == std::string::npos) return 1;
        for (int i = 0; i < 400; ++i)
            if (Prefs::GetString(KeyName(i)) != ValueOf(i)) return 2;
        // The file cannot grow, so this value is held in memory and read from there, without a
        // second error line.
        Prefs::SetInt("during", 1);
        if (Errors().size() != 1 || Prefs::GetInt("during") != 1) return 3;
        LimitFileSize(RLIM_INFINITY);  // space is back: the next write takes everything to the file
        Prefs::SetInt("after", 2);
        if (Errors().size() != 1) return 4;
        Prefs::Close();
        return 0;
    });
    ASSERT_EQ(status, 0) << "the check that failed in the child";
    EXPECT_TRUE(MovedAside().empty()) << "a healthy store is never moved aside";
    // The parent opens the file the child left; finding both values proves they were written to
    // disk.
    Prefs::Open(file_);
    EXPECT_TRUE(Errors().empty());
    for (int i = 0; i < 400; ++i) ASSERT_EQ(Prefs::GetString(KeyName(i)), ValueOf(i)) << KeyName(i);
    EXPECT_EQ(Prefs::GetInt("during"), 1);
    EXPECT_EQ(Prefs::GetInt("after"), 2);
    EXPECT_FALSE(before.empty());
}

TEST_F(PrefsTest, WritesThatFailAreReportedOnceAndSavedWhenTheDiskHasRoomAgain) {
    Prefs::SetInt("before", 1);
    Prefs::SetInt("kept", 5);
    int status = InChild([&] {
        // With hardly a byte allowed, the ten writes and the deletion fail to reach the file, yet
        // a single error line covers them.
        LimitFileSize(1);
        for (int i = 0; i < 10; ++i) Prefs::SetInt("full" + std::to_string(i), i);
        Prefs::DeleteKey("before");
        if (Errors().size() != 1) return 1;
        if (Errors()[0].find("could not save") == std::string::npos) return 2;
        if (Prefs::GetInt("full9") != 9 || Prefs::HasKey("before")) return 3;
        LimitFileSize(RLIM_INFINITY);
        Prefs::SetInt("back", 7);
        if (Errors().size() != 1) return 4;
        Prefs::Close();
        return 0;
    });
    ASSERT_EQ(status, 0) << "the check that failed in the child";
    // The parent wrote none of the child's values, so it must read the file afresh to see them.
    Prefs::Reopen();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Prefs::GetInt("full" + std::to_string(i), -1), i);
    EXPECT_FALSE(Prefs::HasKey("before")) << "the deletion was held back too";
    EXPECT_EQ(Prefs::GetInt("kept"), 5);
    EXPECT_EQ(Prefs::GetInt("back"), 7);
}

TEST_F(PrefsTest, ADamagedStoreKeepsEveryRowThatCanStillBeRead) {
    for (int i = 0; i < 400; ++i) Prefs::SetString(KeyName(i), ValueOf(i));
    Prefs::Close();
    std::string bytes = ReadFile(file_);
    ASSERT_GT(bytes.size(), 10u * 4096);
    // One leaf page in the middle of the table turns to garbage.
    const std::size_t page = bytes.size() / 4096 / 2;
    bytes.replace(page * 4096, 4096, Garbage(4096));
    WriteFile(file_, bytes);

    Prefs::Open(file_);
    std::vector<std::string> errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("damaged"), std::string::npos) << errors[0];
    EXPECT_EQ(MovedAside().size(), 1u);
    int kept = 0;
    for (int i = 0; i < 400; ++i) {
        if (!Prefs::HasKey(KeyName(i))) continue;
        ++kept;
        EXPECT_EQ(Prefs::GetString(KeyName(i)), ValueOf(i)) << "a row is kept whole or not at all";
    }
    // A row takes at least 107 bytes of key and value, so a 4096-byte page holds at most 38.
    // Allowing 60 lost rows leaves room for the layout to vary.
    EXPECT_GE(kept, 340) << "only the rows on the bad page are lost";
    EXPECT_LT(kept, 400);
    EXPECT_NE(errors[0].find(std::to_string(kept) + " keys"), std::string::npos) << "how many were saved: " << errors[0];
    EXPECT_NE(errors[0].find("lost"), std::string::npos) << "and how many lost: " << errors[0];
    Prefs::Reopen();
    EXPECT_EQ(Errors().size(), 1u) << "the new store is healthy";
    // Both ends of the key range survive, so recovery goes on past the bad page and does not stop
    // at it.
    EXPECT_TRUE(Prefs::HasKey(KeyName(0)) && Prefs::HasKey(KeyName(399)));
}
