#include "engine/store/Prefs.h"

#include <sqlite3.h>

#include <limits>
#include <map>
#include <mutex>
#include <optional>

#include "engine/base/Log.h"
#include "engine/store/Directories.h"
#include "engine/store/SqliteFile.h"

namespace engine {

namespace {

// The value column has no declared type, so SQLite keeps each value's own storage class:
// that is what keeps an int and a string of the same digits apart.
constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";
constexpr const char* kProbe = "SELECT key, value FROM prefs LIMIT 1";

struct Store {
    std::mutex mutex;
    std::filesystem::path chosen;    // empty: the default location
    std::filesystem::path location;  // the file actually open
    std::optional<SqliteFile> file;
    // Reads are served from memory: the game asks for prefs every frame, and the file only changes through us.
    std::map<std::string, Prefs::Value> values;
};

Store& Shared() {
    static Store store;
    return store;
}

std::filesystem::path DefaultLocation() { return Directories::Data() / "prefs.sqlite3"; }

// Holds the lock for one call and writes its error lines after letting go, so a log listener
// that reads prefs cannot deadlock.
class Access {
public:
    Access() : store_(Shared()), lock_(store_.mutex) {
        if (!store_.file) Load();
    }
    ~Access() {
        lock_.unlock();
        for (const std::string& line : errors_) Debug::LogError(line);
    }
    Access(const Access&) = delete;
    Access& operator=(const Access&) = delete;

    Store& store() { return store_; }

    // Runs one write with the key and value bound where given; a failure becomes an error line.
    void Execute(const char* sql, const std::string* key, const Prefs::Value* value) {
        sqlite3* db = store_.file->db();
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            if (key) sqlite3_bind_text(stmt, 1, key->data(), static_cast<int>(key->size()), SQLITE_TRANSIENT);
            if (value && std::holds_alternative<int>(*value)) {
                sqlite3_bind_int(stmt, 2, std::get<int>(*value));
            } else if (value) {
                const std::string& text = std::get<std::string>(*value);
                sqlite3_bind_text(stmt, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            }
            rc = sqlite3_step(stmt);
        }
        // The error text belongs to this statement; read it before anything else runs.
        std::string error = rc == SQLITE_DONE ? "" : store_.file->lastError();
        sqlite3_finalize(stmt);
        // The value stays in memory, so the session carries on; only its durability is lost.
        if (rc != SQLITE_DONE)
            errors_.push_back("Prefs could not save " + (key ? "\"" + *key + "\"" : std::string("the deletion")) +
                              " to " + store_.location.string() + ": " + error);
    }

private:
    void Load() {
        store_.values.clear();
        store_.location = store_.chosen.empty() ? DefaultLocation() : store_.chosen;
        store_.file = SqliteFile::Open(store_.location, "Prefs store", kSchema, kProbe);
        if (!store_.file->problem().empty()) errors_.push_back(store_.file->problem());
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(store_.file->db(), "SELECT key, value FROM prefs", -1, &stmt, nullptr) != SQLITE_OK) return;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::string key = ColumnText(stmt, 0);
            if (sqlite3_column_type(stmt, 1) == SQLITE_INTEGER) {
                sqlite3_int64 number = sqlite3_column_int64(stmt, 1);
                // Only ints we wrote fit; anything else came from outside and is not ours to read.
                if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
                    store_.values[key] = static_cast<int>(number);
            } else if (sqlite3_column_type(stmt, 1) == SQLITE_TEXT) {
                store_.values[key] = ColumnText(stmt, 1);
            }
        }
        sqlite3_finalize(stmt);
    }

    Store& store_;
    std::unique_lock<std::mutex> lock_;
    std::vector<std::string> errors_;
};

void Write(const std::string& key, Prefs::Value value) {
    Access access;
    access.Execute("INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", &key, &value);
    access.store().values[key] = std::move(value);
}

}  // namespace

bool Prefs::HasKey(const std::string& key) {
    Access access;
    return access.store().values.contains(key);
}

int Prefs::GetInt(const std::string& key, int defaultValue) {
    Access access;
    auto it = access.store().values.find(key);
    if (it == access.store().values.end() || !std::holds_alternative<int>(it->second)) return defaultValue;
    return std::get<int>(it->second);
}

void Prefs::SetInt(const std::string& key, int value) { Write(key, value); }

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    Access access;
    auto it = access.store().values.find(key);
    if (it == access.store().values.end() || !std::holds_alternative<std::string>(it->second)) return defaultValue;
    return std::get<std::string>(it->second);
}

void Prefs::SetString(const std::string& key, const std::string& value) { Write(key, value); }

void Prefs::DeleteKey(const std::string& key) {
    Access access;
    access.Execute("DELETE FROM prefs WHERE key = ?1", &key, nullptr);
    access.store().values.erase(key);
}

void Prefs::DeleteAll() {
    Access access;
    access.Execute("DELETE FROM prefs", nullptr, nullptr);
    access.store().values.clear();
}

std::vector<std::pair<std::string, Prefs::Value>> Prefs::All() {
    Access access;
    return {access.store().values.begin(), access.store().values.end()};
}

void Prefs::Open(const std::filesystem::path& file) {
    {
        Store& store = Shared();
        std::lock_guard lock(store.mutex);
        store.file.reset();
        store.chosen = std::filesystem::absolute(file);
    }
    Access open;  // opens now, so a damaged file is reported at the moment the caller chose it
}

void Prefs::Close() {
    Store& store = Shared();
    std::lock_guard lock(store.mutex);
    store.file.reset();
    store.values.clear();
    store.chosen.clear();
}

void Prefs::Reopen() {
    {
        Store& store = Shared();
        std::lock_guard lock(store.mutex);
        store.file.reset();
        store.values.clear();
    }
    Access open;
}

std::filesystem::path Prefs::Location() {
    Store& store = Shared();
    std::lock_guard lock(store.mutex);
    return store.chosen.empty() ? DefaultLocation() : store.chosen;
}

}  // namespace engine
