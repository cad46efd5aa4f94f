#include "engine/store/SqliteFile.h"
#include "engine/store/StoreSync.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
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

// Only SQLite's own word that the file is broken makes it damaged. Everything else (a full disk,
// a lock, no permission, an I/O error opening the shared-memory index) says nothing about the file,
// and moving a good store aside for it would lose the player's saves.
bool IsDamage(int rc, const std::string& name) {
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return true;
        // Something that is not a file where the store should be (a directory) holds no store to
        // lose, and nothing can be opened until it goes.
        case SQLITE_CANTOPEN: {
            std::error_code ec;
            return std::filesystem::exists(name, ec) && !std::filesystem::is_regular_file(name, ec);
        }
        default: return false;
    }
}

Attempt Fail(Attempt attempt, int rc, const std::string& name) {
    attempt.outcome = name != ":memory:" && IsDamage(rc, name) ? Outcome::Damaged : Outcome::Unavailable;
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
    int rc = sqlite3_open_v2(name.c_str(), &attempt.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return Fail(std::move(attempt), rc, name);
    sqlite3_extended_result_codes(attempt.db, 1);
    // Another copy of the game may hold the write lock for a moment.
    sqlite3_busy_timeout(attempt.db, 2000);
    // The journal mode is the first thing that reads the file, so garbage shows up here.
    rc = sqlite3_exec(attempt.db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(std::move(attempt), rc, name);
    rc = QuickCheck(attempt.db, attempt.reason);
    if (rc != SQLITE_OK) return Fail(std::move(attempt), rc, name);
    rc = sqlite3_exec(attempt.db, schema.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(std::move(attempt), rc, name);
    rc = RunProbe(attempt.db, probe);
    if (rc != SQLITE_OK) return Fail(std::move(attempt), rc, name);
    // Where the disk is a copy kept elsewhere (the browser's), each commit is carried there too.
    sqlite3_commit_hook(attempt.db, [](void*) { StoreSync::Committed(); return 0; }, nullptr);
    return attempt;
}

// A read-only look at a file that cannot be opened for writing. Exclusive locking keeps SQLite
// from needing the shared-memory index, which is what a full disk refuses first; when even that
// fails (no journal to read beside it), the file is read as it stands, as an immutable one.
sqlite3* OpenForReading(const std::string& name) {
    auto works = [](sqlite3* db) {
        return sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK && works(db))
        return db;
    sqlite3_close_v2(db);
    db = nullptr;
    std::string uri = "file:";
    for (unsigned char c : std::filesystem::absolute(name).string()) {
        static const char* hex = "0123456789ABCDEF";
        if (c == '%' || c == '?' || c == '#' || c < 0x21 || c > 0x7e) uri += {'%', hex[c >> 4], hex[c & 15]};
        else uri += static_cast<char>(c);
    }
    uri += "?immutable=1";
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK && works(db)) return db;
    sqlite3_close_v2(db);
    return nullptr;
}

// Copies one database into another, page by page; false when it could not.
bool CopyDatabase(sqlite3* from, sqlite3* to) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) return false;
    int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    return rc == SQLITE_DONE;
}

// The rows of a damaged store that can still be read, by key. A scan stops at the first bad page,
// so the table is read from both ends: one bad page costs only the rows on it.
struct Salvage {
    std::map<std::string, sqlite3_value*> rows;
    std::int64_t counted = -1;  // the table's own count, when even that can be read
    std::int64_t badPages = 0;  // else the table's unreadable pages, and about how many rows they held
    std::int64_t estimatedLost = 0;
    Salvage() = default;
    Salvage(const Salvage&) = delete;
    Salvage& operator=(const Salvage&) = delete;
    ~Salvage() {
        for (auto& [key, value] : rows) sqlite3_value_free(value);
    }
};

void ReadWhatRemains(const std::string& name, const std::string& table, Salvage& salvage) {
    sqlite3* db = OpenForReading(name);
    if (!db) return;
    for (const char* order : {"ASC", "DESC"}) {
        sqlite3_stmt* stmt = nullptr;
        const std::string sql = "SELECT key, value FROM " + table + " ORDER BY key " + order;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                std::string key = ColumnText(stmt, 0);
                if (salvage.rows.contains(key)) continue;
                if (sqlite3_value* value = sqlite3_value_dup(sqlite3_column_value(stmt, 1))) salvage.rows[key] = value;
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_stmt* stmt = nullptr;
    const std::string count = "SELECT count(*) FROM " + table;
    if (sqlite3_prepare_v2(db, count.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        salvage.counted = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    stmt = nullptr;
    // The page census walks the tree page by page and names the broken ones; a bad page held
    // about as many rows as a good leaf does.
    const char* census =
        "SELECT sum(pagetype = 'corrupted'), sum(CASE WHEN pagetype = 'leaf' THEN ncell END), sum(pagetype = 'leaf') "
        "FROM dbstat WHERE name = ?1";
    if (salvage.counted < 0 && sqlite3_prepare_v2(db, census, -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            salvage.badPages = sqlite3_column_int64(stmt, 0);
            const std::int64_t cells = sqlite3_column_int64(stmt, 1), leaves = sqlite3_column_int64(stmt, 2);
            salvage.estimatedLost = leaves > 0 ? (salvage.badPages * cells + leaves / 2) / leaves : 0;
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
}

// Writes the salvaged rows into the new store in one transaction; the number written.
std::size_t WriteSalvage(sqlite3* db, const std::string& table, const Salvage& salvage) {
    if (salvage.rows.empty() || sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return 0;
    sqlite3_stmt* stmt = nullptr;
    const std::string sql = "INSERT OR REPLACE INTO " + table + "(key, value) VALUES(?1, ?2)";
    std::size_t written = 0;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
        for (const auto& [key, value] : salvage.rows) {
            sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            sqlite3_bind_value(stmt, 2, value);
            // A value of the wrong kind (NULL) stays out, as the table refuses it.
            if (sqlite3_step(stmt) == SQLITE_DONE) ++written;
            sqlite3_reset(stmt);
        }
    }
    sqlite3_finalize(stmt);
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return 0;
    }
    return written;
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
                            const std::string& probe, const std::string& table) {
    SqliteFile result;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);

    Attempt attempt = TryOpen(file.string(), schema, probe);
    std::string where = label + " " + file.string();
    sqlite3* readable = nullptr;  // unavailable: the file as it can still be read
    if (attempt.outcome == Outcome::Damaged) {
        Salvage salvage;
        if (std::filesystem::is_regular_file(file, ec)) ReadWhatRemains(file.string(), table, salvage);
        std::filesystem::path aside = MoveAside(file, ec);
        if (aside.empty()) {
            result.problem_ = where + " is damaged (" + attempt.reason + ") and could not be moved aside (" +
                              ec.message() + "); keeping it in memory this session";
        } else {
            std::string damage = attempt.reason;
            attempt = TryOpen(file.string(), schema, probe);
            result.problem_ = where + " was damaged (" + damage + "); moved it to " + aside.string();
            if (attempt.outcome == Outcome::Ok) {
                const std::size_t saved = WriteSalvage(attempt.db, table, salvage);
                result.problem_ += " and started a new one with the " + std::to_string(saved) + " keys still readable";
                if (salvage.counted >= 0)
                    result.problem_ += ", " + std::to_string(std::max<std::int64_t>(0, salvage.counted - static_cast<std::int64_t>(saved))) + " lost";
                else if (salvage.badPages > 0)
                    result.problem_ += ", about " + std::to_string(salvage.estimatedLost) + " lost on " +
                                       std::to_string(salvage.badPages) + " unreadable page" + (salvage.badPages > 1 ? "s" : "");
                else
                    result.problem_ += ", the rest lost (how many cannot be read)";
            } else {
                result.problem_ += " but cannot start a new one (" + attempt.reason + "); keeping it in memory this session";
            }
        }
    } else if (attempt.outcome == Outcome::Unavailable) {
        readable = OpenForReading(file.string());
        result.problem_ = where + " cannot be opened (" + attempt.reason + "); left as it is, playing on with what it holds in memory" +
                          " and saving to it again once it opens";
        result.file_ = file;
        result.schema_ = schema;
        result.probe_ = probe;
    }

    if (attempt.outcome != Outcome::Ok) {
        attempt = TryOpen(":memory:", schema, probe);
        result.inMemory_ = true;
        if (readable && attempt.db) {
            // What the file holds, if it can be read at all, else an empty store.
            if (!CopyDatabase(readable, attempt.db) || RunProbe(attempt.db, probe) != SQLITE_OK) {
                sqlite3_close_v2(attempt.db);
                attempt = TryOpen(":memory:", schema, probe);
            }
        }
    }
    sqlite3_close_v2(readable);
    result.db_ = attempt.db;
    return result;
}

bool SqliteFile::Retry() {
    if (file_.empty()) return false;
    Attempt attempt = TryOpen(file_.string(), schema_, probe_);
    if (attempt.outcome != Outcome::Ok) return false;
    // Memory holds the file's rows as they were read plus every change since: it is the store now.
    if (!CopyDatabase(db_, attempt.db)) {
        sqlite3_close_v2(attempt.db);
        return false;
    }
    sqlite3_close_v2(db_);
    db_ = attempt.db;
    inMemory_ = false;
    file_.clear();
    return true;
}

SqliteFile::SqliteFile(SqliteFile&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      inMemory_(other.inMemory_),
      problem_(std::move(other.problem_)),
      file_(std::move(other.file_)),
      schema_(std::move(other.schema_)),
      probe_(std::move(other.probe_)) {}

SqliteFile& SqliteFile::operator=(SqliteFile&& other) noexcept {
    if (this != &other) {
        sqlite3_close_v2(db_);
        db_ = std::exchange(other.db_, nullptr);
        inMemory_ = other.inMemory_;
        problem_ = std::move(other.problem_);
        file_ = std::move(other.file_);
        schema_ = std::move(other.schema_);
        probe_ = std::move(other.probe_);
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
