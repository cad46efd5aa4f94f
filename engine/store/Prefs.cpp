#include "engine/store/Prefs.h"

#include <sqlite3.h>

#include <atomic>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>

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
    // While writes fail (a full disk), the keys whose change the file has not got; the next write
    // that goes through brings them along. `allDirty`: a clear-all is among them.
    bool failing = false;
    bool allDirty = false;
    std::set<std::string> dirty;
};

Store& Shared() {
    static Store store;
    return store;
}

// Moves on with every change to the keys in memory; read without the lock.
std::atomic<uint64_t> revision{0};
void Changed() { revision.fetch_add(1, std::memory_order_relaxed); }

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
        for (const std::string& line : notes_) Debug::Log(line);
    }
    Access(const Access&) = delete;
    Access& operator=(const Access&) = delete;

    Store& store() { return store_; }

    // Saves one change already made in memory: the key's value, or its removal when it has none,
    // or every key's removal when `key` is null. A failure is reported once, when writes start
    // failing; the change is kept and saved with the next write that succeeds.
    void Save(const std::string* key) {
        std::string error = key ? Put(*key) : Run("DELETE FROM prefs", nullptr, nullptr);
        if (error.empty() && store_.failing) error = Flush();
        // Held in memory while the file could not be opened: the whole of memory, this change
        // included, goes to the file as soon as it opens.
        if (error.empty() && store_.file->waitingForFile() && store_.file->Retry())
            notes_.push_back("Prefs store " + store_.location.string() + " opened again; saving to it");
        if (error.empty()) {
            if (store_.failing)
                notes_.push_back("Prefs store " + store_.location.string() + " saves again; the changes held in memory are in it");
            store_.failing = false;
            return;
        }
        if (key) store_.dirty.insert(*key);
        else store_.allDirty = true;
        if (!store_.failing)
            errors_.push_back("Prefs could not save " + (key ? "\"" + *key + "\"" : std::string("the deletion")) + " to " +
                              store_.location.string() + ": " + error +
                              "; keeping changes in memory and saving them with the next write that goes through");
        store_.failing = true;
    }

private:
    // The key as memory has it: written, or deleted when absent. Returns the error, if any.
    std::string Put(const std::string& key) {
        auto it = store_.values.find(key);
        if (it == store_.values.end()) return Run("DELETE FROM prefs WHERE key = ?1", &key, nullptr);
        return Run("INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", &key, &it->second);
    }

    // Everything held back while writes failed.
    std::string Flush() {
        if (store_.allDirty) {
            if (std::string error = Run("DELETE FROM prefs", nullptr, nullptr); !error.empty()) return error;
            store_.allDirty = false;
            for (const auto& [key, value] : store_.values) store_.dirty.insert(key);
        }
        while (!store_.dirty.empty()) {
            if (std::string error = Put(*store_.dirty.begin()); !error.empty()) return error;
            store_.dirty.erase(store_.dirty.begin());
        }
        return {};
    }

    // One statement with the key and value bound where given; the error text, empty on success.
    std::string Run(const char* sql, const std::string* key, const Prefs::Value* value) {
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
        return error;
    }

    void Load() {
        Changed();
        store_.values.clear();
        store_.failing = store_.allDirty = false;
        store_.dirty.clear();
        store_.location = store_.chosen.empty() ? DefaultLocation() : store_.chosen;
        store_.file = SqliteFile::Open(store_.location, "Prefs store", kSchema, kProbe, "prefs");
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
    std::vector<std::string> notes_;
};

void Write(const std::string& key, Prefs::Value value) {
    Access access;
    // The value stays in memory whatever the file says, so the session carries on.
    access.store().values[key] = std::move(value);
    Changed();
    access.Save(&key);
}

}  // namespace

uint64_t Prefs::Revision() { return revision.load(std::memory_order_relaxed); }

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
    access.store().values.erase(key);
    Changed();
    access.Save(&key);
}

void Prefs::DeleteAll() {
    Access access;
    access.store().values.clear();
    Changed();
    access.Save(nullptr);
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
    Changed();
    store.chosen.clear();
}

void Prefs::Reopen() {
    {
        Store& store = Shared();
        std::lock_guard lock(store.mutex);
        store.file.reset();
        store.values.clear();
        Changed();
    }
    Access open;
}

std::filesystem::path Prefs::Location() {
    Store& store = Shared();
    std::lock_guard lock(store.mutex);
    return store.chosen.empty() ? DefaultLocation() : store.chosen;
}

}  // namespace engine
