#pragma once
#include <filesystem>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// An SQLite connection whose every committed write is on disk when the call returns
// (WAL with synchronous=FULL). Opening never fails. Only a file SQLite reports as corrupt or as not
// a database (or that fails its integrity check) is damaged: every row of its key/value table that
// can still be read is copied into a new file, and the damaged one is moved aside as
// <name>.damaged-<timestamp>. Any other failure (a full disk, no permission, a lock) leaves the
// file alone: what can be read from it is kept in memory, and Retry() goes back to the file once
// it can be opened again. Either way problem() holds one line for the error log.
class SqliteFile {
public:
    // `schema` creates the tables when missing; `probe` is a statement that must run on them,
    // so a file that is a database but not ours counts as damaged too. `table` is the store's
    // table of (key, value) rows, the one salvaged from a damaged file.
    static SqliteFile Open(const std::filesystem::path& file, const std::string& label, const std::string& schema,
                           const std::string& probe, const std::string& table);

    SqliteFile() = default;
    SqliteFile(SqliteFile&& other) noexcept;
    SqliteFile& operator=(SqliteFile&& other) noexcept;
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;
    ~SqliteFile();

    sqlite3* db() const { return db_; }
    bool inMemory() const { return inMemory_; }
    // In memory only because the file could not be opened for now (not because it is damaged).
    bool waitingForFile() const { return !file_.empty(); }
    // When waiting for the file, tries it again; on success everything held in memory is written
    // to it and the connection moves there. True when it moved.
    bool Retry();
    const std::string& problem() const { return problem_; }
    // The connection's latest error text, for log lines.
    std::string lastError() const;

private:
    sqlite3* db_ = nullptr;
    bool inMemory_ = false;
    std::string problem_;
    // Set while waiting for the file: where it is and how to set it up.
    std::filesystem::path file_;
    std::string schema_, probe_;
};

// A column as text, empty for NULL.
std::string ColumnText(sqlite3_stmt* stmt, int column);

}  // namespace engine
