#include "engine/store/SqliteFile.h"
#include "engine/store/StoreSync.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <system_error>
#include <utility>

namespace engine {

namespace {

enum class Outcome { Ok, Damaged, Unavailable };

struct Attempt {
    sqlite3* db = nullptr;
    Outcome outcome = Outcome::Ok;
    std::string reason;
};

// Conditions of the moment (another process holds the lock, the disk is full or read-only) say
// nothing about the file itself, so they must not get a good store moved aside.
bool IsTransient(int rc, bool fileExisted) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_INTERRUPT:
        case SQLITE_AUTH: return true;
        // A file that is there but cannot be opened (a directory, unreadable) is damaged;
        // a missing one whose directory cannot take it is not.
        case SQLITE_CANTOPEN: return !fileExisted;
        default: return false;
    }
}

Attempt Fail(Attempt attempt, int rc, bool fileExisted) {
    attempt.outcome = IsTransient(rc, fileExisted) ? Outcome::Unavailable : Outcome::Damaged;
    if (attempt.reason.empty()) attempt.reason = attempt.db ? sqlite3_errmsg(attempt.db) : sqlite3_errstr(rc);
    sqlite3_close_v2(attempt.db);
    attempt.db = nullptr;
    return attempt;
}

// Returns SQLITE_OK or the failing code; `failure` gets the integrity report when it is not "ok".
int QuickCheck(sqlite3* db, std::string& failure) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        std::string report = ColumnText(stmt, 0);
        rc = SQLITE_OK;
        if (report != "ok") {
            // The report runs over several lines; the log gets one.
            for (std::size_t at = report.find('\n'); at != std::string::npos; at = report.find('\n', at))
                report.replace(at, 1, "; ");
            failure = "integrity check: " + report;
            rc = SQLITE_CORRUPT;
        }
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int RunProbe(sqlite3* db, const std::string& probe) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, probe.c_str(), -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

Attempt TryOpen(const std::string& name, const std::string& schema, const std::string& probe) {
    Attempt attempt;
    std::error_code ec;
    bool existed = name != ":memory:" && std::filesystem::exists(name, ec);
    int rc = sqlite3_open_v2(name.c_str(), &attempt.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return Fail(std::move(attempt), rc, existed);
    sqlite3_extended_result_codes(attempt.db, 1);
    // Another copy of the game may hold the write lock for a moment.
    sqlite3_busy_timeout(attempt.db, 2000);
    // The journal mode is the first thing that reads the file, so garbage shows up here.
    rc = sqlite3_exec(attempt.db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(std::move(attempt), rc, existed);
    rc = QuickCheck(attempt.db, attempt.reason);
    if (rc != SQLITE_OK) return Fail(std::move(attempt), rc, existed);
    rc = sqlite3_exec(attempt.db, schema.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(std::move(attempt), rc, existed);
    rc = RunProbe(attempt.db, probe);
    if (rc != SQLITE_OK) return Fail(std::move(attempt), rc, existed);
    // Where the disk is a copy kept elsewhere (the browser's), each commit is carried there too.
    sqlite3_commit_hook(attempt.db, [](void*) { StoreSync::Committed(); return 0; }, nullptr);
    return attempt;
}

std::string Timestamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Renames the file (and its journals, so they stay a readable pair) to a name not yet taken.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::error_code& ec) {
    std::string base = file.string() + ".damaged-" + Timestamp();
    std::filesystem::path aside = base;
    for (int n = 2; std::filesystem::exists(aside, ec) || std::filesystem::exists(aside.string() + "-wal", ec); ++n)
        aside = base + "-" + std::to_string(n);
    std::filesystem::rename(file, aside, ec);
    if (ec) return {};
    std::error_code ignored;
    for (const char* journal : {"-wal", "-journal"}) {
        std::filesystem::path from = file.string() + journal;
        if (std::filesystem::exists(from, ignored)) std::filesystem::rename(from, aside.string() + journal, ignored);
    }
    // The shared-memory index is rebuilt from the WAL; a stale one must not meet the new file.
    std::filesystem::remove(file.string() + "-shm", ignored);
    return aside;
}

}  // namespace

SqliteFile SqliteFile::Open(const std::filesystem::path& file, const std::string& label, const std::string& schema,
                            const std::string& probe) {
    SqliteFile result;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);

    Attempt attempt = TryOpen(file.string(), schema, probe);
    std::string where = label + " " + file.string();
    if (attempt.outcome == Outcome::Damaged) {
        std::filesystem::path aside = MoveAside(file, ec);
        if (aside.empty()) {
            result.problem_ = where + " is damaged (" + attempt.reason + ") and could not be moved aside (" +
                              ec.message() + "); keeping it in memory this session";
        } else {
            std::string damage = attempt.reason;
            attempt = TryOpen(file.string(), schema, probe);
            result.problem_ = where + " was damaged (" + damage + "); moved it to " + aside.string();
            result.problem_ += attempt.outcome == Outcome::Ok
                                   ? " and started an empty one"
                                   : " but cannot start a new one (" + attempt.reason + "); keeping it in memory this session";
        }
    } else if (attempt.outcome == Outcome::Unavailable) {
        result.problem_ = where + " cannot be opened (" + attempt.reason + "); keeping it in memory this session";
    }

    if (attempt.outcome != Outcome::Ok) {
        attempt = TryOpen(":memory:", schema, probe);
        result.inMemory_ = true;
    }
    result.db_ = attempt.db;
    return result;
}

SqliteFile::SqliteFile(SqliteFile&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), inMemory_(other.inMemory_), problem_(std::move(other.problem_)) {}

SqliteFile& SqliteFile::operator=(SqliteFile&& other) noexcept {
    if (this != &other) {
        sqlite3_close_v2(db_);
        db_ = std::exchange(other.db_, nullptr);
        inMemory_ = other.inMemory_;
        problem_ = std::move(other.problem_);
    }
    return *this;
}

SqliteFile::~SqliteFile() { sqlite3_close_v2(db_); }

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

std::string SqliteFile::lastError() const { return db_ ? sqlite3_errmsg(db_) : "no connection"; }

}  // namespace engine
