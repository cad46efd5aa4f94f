// The default back end: the whole tree in memory on a work queue, each top-level member kept
// as one JSON row in SQLite, so the main thread never waits on the disk.
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>

#include "engine/services/DatabaseBackend.h"
#include "engine/services/JsonTree.h"
#include "engine/services/WorkQueue.h"
#include "engine/store/SqliteFile.h"

namespace engine {

namespace {

constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS tree(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID";
constexpr const char* kProbe = "SELECT key, value FROM tree LIMIT 1";

// A live subscription. `delivered` is the value last posted to the subscriber, which Notify
// compares against so that a write that changes nothing here posts nothing.
struct Watch {
    std::vector<std::string> path;
    std::shared_ptr<Subscriber> subscriber;
    nlohmann::json delivered;
};

class EmbeddedDatabase final : public DatabaseBackend {
public:
    explicit EmbeddedDatabase(std::filesystem::path file) : file_(std::move(file)) {
        worker_.emplace();
        // Queued before the object can be used, so the rows are in tree_ by the time a read or
        // write runs, and the constructor does not wait for the file.
        Enqueue([this] { Load(); });
    }
    // The queued tasks use `this`, so the queue has to be finished before the members go away.
    ~EmbeddedDatabase() override { Shutdown(); }

    // Goes through the same queue as the writes, so a read sees each write queued before it.
    // `done` runs on the queue's thread, or on the caller's own when the queue is already closed.
    void Read(const std::string& path, DatabaseCompletion done) override {
        bool queued = Enqueue([this, path, done] {
            done({TaskStatus::Completed, SnapshotAt(path, json_tree::Get(tree_, json_tree::SplitPath(path))), {}});
        });
        if (!queued) done({TaskStatus::Cancelled, {}, "the database is shut down"});
    }

    void Write(const std::string& path, nlohmann::json value, std::string, DatabaseCompletion done) override {
        bool queued = Enqueue([this, path, value = std::move(value), done]() mutable {
            std::vector<Change> changes;
            changes.emplace_back(json_tree::SplitPath(path), std::move(value));
            Apply(Described(path), std::move(changes), done);
        });
        if (!queued) done({TaskStatus::Cancelled, {}, "the database is shut down"});
    }

    void Update(const std::string& path, std::vector<ChildWrite> children, std::string, DatabaseCompletion done) override {
        bool queued = Enqueue([this, path, children = std::move(children), done]() mutable {
            std::vector<Change> changes;
            for (ChildWrite& child : children) {
                // Each child becomes a full path from the root: path "a/b" with child "c/d" gives
                // a, b, c, d. Apply then gets them as one batch, which makes the update land whole
                // or not at all.
                std::vector<std::string> segments = json_tree::SplitPath(path);
                for (std::string& segment : json_tree::SplitPath(child.path)) segments.push_back(std::move(segment));
                changes.emplace_back(std::move(segments), std::move(child.value));
            }
            Apply(Described(path), std::move(changes), done);
        });
        if (!queued) done({TaskStatus::Cancelled, {}, "the database is shut down"});
    }

    void Subscribe(int id, const std::string& path, std::shared_ptr<Subscriber> subscriber) override {
        // Registering the watch and posting the first value happen in one task, so no write can
        // fall between them and be missed or delivered twice.
        Enqueue([this, id, path, subscriber] {
            Watch& watch = watches_[id] = {json_tree::SplitPath(path), subscriber, {}};
            watch.delivered = json_tree::Get(tree_, watch.path);
            subscriber->PostChange(SnapshotAt(path, watch.delivered));
        });
    }

    void Unsubscribe(int id) override {
        Enqueue([this, id] { watches_.erase(id); });
    }

    void Shutdown() override {
        {
            std::lock_guard lock(mutex_);
            // A repeated call, such as the destructor's after an explicit Shutdown, ends here and
            // never touches the worker_ that was already reset.
            if (stopping_) return;
            stopping_ = true;
        }
        // Queued writes still run first: they were promised to be kept.
        worker_->Run([this] {
            watches_.clear();
            store_.reset();
        });
        worker_.reset();
    }

private:
    // False once shutting down; the task will not run.
    bool Enqueue(std::function<void()> task) {
        // Held across Run as well as the check. Otherwise Shutdown could queue its closing task,
        // or reset worker_, between the two.
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        worker_->Run(std::move(task));
        return true;
    }

    // Fills tree_ from the table, one row for each top-level member. If the query cannot be
    // prepared, the tree stays null, which stands for an empty database.
    void Load() {
        store_ = SqliteFile::Open(file_, "Realtime database store", kSchema, kProbe, "tree");
        if (!store_->problem().empty()) PostLog(LogType::Error, store_->problem());
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(store_->db(), "SELECT key, value FROM tree", -1, &stmt, nullptr) != SQLITE_OK) return;
        std::vector<std::string> unreadable;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::string key = ColumnText(stmt, 0);
            nlohmann::json value = json_tree::Parse(ColumnText(stmt, 1));
            // One bad row does not stop the rest from loading. It is left out of the tree but
            // stays in the file until a write touches its key.
            if (value.is_discarded()) {
                unreadable.push_back(key);
                continue;
            }
            json_tree::Set(tree_, {key}, json_tree::Stored(value));
        }
        sqlite3_finalize(stmt);
        if (!unreadable.empty())
            PostLog(LogType::Error, "Realtime database store " + file_.string() + ": skipped " +
                                        std::to_string(unreadable.size()) + " unreadable entries, the first \"" +
                                        unreadable.front() + "\"");
    }

    using Change = std::pair<std::vector<std::string>, nlohmann::json>;

    // Applies every change to the tree and saves the top-level members they touch in one
    // transaction; if that fails, the tree goes back to what it was and nothing is written.
    void Apply(const std::string& what, std::vector<Change> changes, const DatabaseCompletion& done) {
        // Checked for the whole batch before anything changes, so a refusal needs no rollback.
        // Null is allowed at the root and clears it.
        for (const auto& [segments, value] : changes) {
            if (segments.empty() && !value.is_null() && !value.is_object()) {
                std::string message = "cannot write the root: it can only hold an object";
                PostLog(LogType::Error, "Database: " + message);
                return done({TaskStatus::Faulted, {}, message});
            }
        }
        // Only the top-level members under the writes change, so only they are copied and saved.
        std::vector<std::string> touched;
        // Keeps each key once, so an update of "a/x" and "a/y" saves the row "a" a single time.
        auto touch = [&touched](const std::string& key) {
            if (std::find(touched.begin(), touched.end(), key) == touched.end()) touched.push_back(key);
        };
        bool wholeTree = false;
        for (const auto& change : changes) {
            if (!change.first.empty()) touch(change.first.front());
            else wholeTree = true;
        }
        // The members from before a root write are collected here and those from after it further
        // down, so that vanished rows get deleted. Replacing {a, b} by {b, c} touches a, b and c:
        // Save deletes a and writes b and c.
        if (wholeTree && tree_.is_object())
            for (const auto& [key, child] : tree_.items()) touch(key);
        // What a failed save restores: the full tree for a root write, otherwise just the touched
        // members. A member that did not exist is remembered as null, and setting null removes it
        // again.
        nlohmann::json previous;
        if (wholeTree) previous = tree_;
        else for (const std::string& key : touched) previous[key] = json_tree::Get(tree_, {key});
        // The paths are kept for Notify, which must wait until the save has gone through.
        std::vector<std::vector<std::string>> written;
        for (auto& [segments, value] : changes) {
            json_tree::Set(tree_, segments, std::move(value));
            written.push_back(segments);
        }
        if (wholeTree && tree_.is_object())
            for (const auto& [key, child] : tree_.items()) touch(key);

        // Save reads the members from tree_, so the changes have to be in the tree before it runs.
        if (std::string error = Save(touched); !error.empty()) {
            if (wholeTree) tree_ = std::move(previous);
            else for (const std::string& key : touched) json_tree::Set(tree_, {key}, std::move(previous[key]));
            std::string message = "cannot write " + what + ": " + error;
            // Every failed write is faulted to its caller, but the log hears of a full disk once.
            if (!writesFailing_) PostLog(LogType::Error, "Database: " + message + " (further failed writes are not logged until one goes through)");
            writesFailing_ = true;
            return done({TaskStatus::Faulted, {}, message});
        }
        if (writesFailing_) PostLog(LogType::Log, "Database: writes to " + file_.string() + " go through again");
        writesFailing_ = false;
        // Kept in memory while the file could not be opened; it goes to the file once it opens.
        if (store_->waitingForFile() && store_->Retry())
            PostLog(LogType::Log, "Realtime database store " + file_.string() + " opened again; saving to it");
        // The completion is posted ahead of the change events that the write causes.
        done({TaskStatus::Completed, {}, {}});
        for (const std::vector<std::string>& segments : written) Notify(segments);
    }

    static std::string Described(const std::string& path) {
        return path.empty() ? std::string("the root") : "\"" + path + "\"";
    }

    // Writes the given top-level members as they now are, in one transaction; returns the error.
    std::string Save(const std::vector<std::string>& keys) {
        sqlite3* db = store_->db();
        std::string error;
        // IMMEDIATE takes the write lock at once, so a locked database fails here before any row
        // is touched. No transaction is open then, so there is nothing to roll back.
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return store_->lastError();
        for (const std::string& key : keys) {
            nlohmann::json value = json_tree::Get(tree_, {key});
            // Null means the member is gone from the tree. Deleting a row that was never there
            // still ends in SQLITE_DONE, so it does not count as an error.
            const char* sql = value.is_null() ? "DELETE FROM tree WHERE key = ?1"
                                              : "INSERT OR REPLACE INTO tree(key, value) VALUES(?1, ?2)";
            std::string text = value.dump();
            sqlite3_stmt* stmt = nullptr;
            int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
            if (rc == SQLITE_OK) {
                sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
                // The DELETE has no second parameter, so the text is bound for the INSERT alone.
                if (!value.is_null()) sqlite3_bind_text(stmt, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
                rc = sqlite3_step(stmt);
            }
            // The message is taken before the finalize and the ROLLBACK, since later SQLite calls
            // may replace it.
            if (rc != SQLITE_DONE) error = store_->lastError();
            sqlite3_finalize(stmt);
            if (!error.empty()) break;
        }
        // A failed COMMIT can leave the transaction open, so it falls through to the same ROLLBACK
        // as a failed row.
        if (error.empty() && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) error = store_->lastError();
        if (!error.empty()) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return error;
    }

    // Called once per written path, after the whole batch is in the tree. If an update writes x
    // and y under a watched "a", the first call posts the value with both changes, and the second
    // finds it equal to `delivered` and posts nothing.
    void Notify(const std::vector<std::string>& written) {
        for (auto& [id, watch] : watches_) {
            if (!json_tree::Overlaps(watch.path, written)) continue;
            nlohmann::json now = json_tree::Get(tree_, watch.path);
            if (now == watch.delivered) continue;
            watch.delivered = now;
            std::string path;
            // Joins the segments back into the path form the back end receives: a, b becomes
            // "a/b", and no segments give "" for the root.
            for (const std::string& segment : watch.path) path += (path.empty() ? "" : "/") + segment;
            watch.subscriber->PostChange(SnapshotAt(path, now));
        }
    }

    std::filesystem::path file_;
    std::mutex mutex_;
    // Guarded by mutex_. Once true it stays true, and Enqueue refuses from then on.
    bool stopping_ = false;
    std::optional<WorkQueue> worker_;

    // The work queue's alone.
    std::optional<SqliteFile> store_;
    // True from a failed save until the next one that succeeds, so a run of failures logs one
    // error and one recovery line.
    bool writesFailing_ = false;
    // Null while the database is empty, hence the is_object checks before walking its members.
    nlohmann::json tree_;
    std::map<int, Watch> watches_;
};

}  // namespace

std::unique_ptr<DatabaseBackend> MakeEmbeddedDatabase(const std::filesystem::path& file) {
    return std::make_unique<EmbeddedDatabase>(file);
}

}  // namespace engine
