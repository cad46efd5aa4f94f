#pragma once
#include <filesystem>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// An SQLite connection whose every committed write is on disk when the call returns
// (WAL with synchronous=FULL). Opening never fails: a damaged file is moved aside as
// <name>.damaged-<timestamp> and replaced by an empty one, and when no file can be used at all
// the store lives in memory for the session. Either way problem() holds one line for the error log.
class SqliteFile {
public:
    // `schema` creates the tables when missing; `probe` is a statement that must run on them,
    // so a file that is a database but not ours counts as damaged too.
    static SqliteFile Open(const std::filesystem::path& file, const std::string& label, const std::string& schema,
                           const std::string& probe);

    SqliteFile() = default;
    SqliteFile(SqliteFile&& other) noexcept;
    SqliteFile& operator=(SqliteFile&& other) noexcept;
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;
    ~SqliteFile();

    sqlite3* db() const { return db_; }
    bool inMemory() const { return inMemory_; }
    const std::string& problem() const { return problem_; }
    // The connection's latest error text, for log lines.
    std::string lastError() const;

private:
    sqlite3* db_ = nullptr;
    bool inMemory_ = false;
    std::string problem_;
};

// A column as text, empty for NULL.
std::string ColumnText(sqlite3_stmt* stmt, int column);

}  // namespace engine
