/*
 * Turns calls on a path into operations on one process-wide back end and brings the results back
 * to the main thread. A read or write checks its path and any JSON first, then asks Current for
 * the back end and hands it a completion wrapped by Posting. Subscribers are also kept in Root by
 * id, so Unsubscribe and Shutdown can end them. Root's mutex guards that state and is released
 * before a back end is asked to read, write, subscribe or shut down.
 */
#include "engine/services/Database.h"

#include <algorithm>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/services/DatabaseBackend.h"
#include "engine/services/JsonTree.h"
#include "engine/services/RestProtocol.h"
#include "engine/store/Directories.h"

namespace engine {

// ---- snapshots ----

DataSnapshot::DataSnapshot() : value_(std::make_shared<const nlohmann::json>()) {}

bool DataSnapshot::exists() const { return !value_->is_null(); }
std::string DataSnapshot::GetRawJsonValue() const { return value_->dump(); }

DataSnapshot::DataSnapshot(std::string key, nlohmann::json value)
    : key_(std::move(key)), value_(std::make_shared<const nlohmann::json>(std::move(value))) {}

// Object members are sorted again because nlohmann::json iterates keys by text, which puts "10"
// before "9". Null array elements are left out but the others keep their index: [5,null,7] yields
// children "0" and "2".
std::vector<DataSnapshot> DataSnapshot::children() const {
    std::vector<DataSnapshot> result;
    if (value_->is_object()) {
        for (const auto& [key, child] : value_->items()) result.emplace_back(key, child);
        std::sort(result.begin(), result.end(),
                  [](const DataSnapshot& a, const DataSnapshot& b) { return json_tree::KeyLess(a.key(), b.key()); });
    } else if (value_->is_array()) {
        for (std::size_t i = 0; i < value_->size(); ++i)
            if (!(*value_)[i].is_null()) result.emplace_back(std::to_string(i), (*value_)[i]);
    }
    return result;
}

// An empty path returns this snapshot with its own key; "a/b" returns one whose key is "b".
DataSnapshot DataSnapshot::Child(const std::string& path) const {
    std::vector<std::string> segments = json_tree::SplitPath(path);
    if (segments.empty()) return *this;
    return DataSnapshot(segments.back(), json_tree::Get(*value_, segments));
}

DataSnapshot SnapshotAt(const std::string& path, const nlohmann::json& stored) {
    std::vector<std::string> segments = json_tree::SplitPath(path);
    return DataSnapshot(segments.empty() ? std::string() : segments.back(), json_tree::Presented(stored));
}

// ---- delivery to the main thread ----

void Subscriber::PostChange(DataSnapshot snapshot) {
    // active_ is tested when the post runs, not when it is queued, so changes still waiting once
    // it is cleared are dropped. Holding self keeps the subscriber alive until then.
    MainThread::Post([self = shared_from_this(), snapshot = std::move(snapshot)] {
        if (self->active_ && self->onChange_) self->onChange_(snapshot);
    });
}

void Subscriber::PostError(std::string message) {
    MainThread::Post([self = shared_from_this(), message = std::move(message)] {
        // The exchange lets at most one error through and turns every change that runs after it
        // into a no-op.
        if (!self->active_.exchange(false)) return;
        if (self->onError_) self->onError_(message);
    });
}

void PostLog(LogType type, std::string line) {
    MainThread::Post([type, line = std::move(line)] { Debug::Write(type, line); });
}

namespace {

// Lets a back end complete from any thread: the result is copied into a post for the main thread.
// An empty completion posts nothing.
DatabaseCompletion Posting(DatabaseCompletion done) {
    return [done = std::move(done)](const DatabaseResult& result) {
        if (done) MainThread::Post([done, result] { done(result); });
    };
}

// A caller's mistake or a stopped database: reported at once in the log, delivered like any completion.
void Fail(const DatabaseCompletion& done, const std::string& message) {
    Debug::LogError("Database: " + message);
    Posting(done)(DatabaseResult{TaskStatus::Faulted, {}, message});
}

// Quoted and cut short, because a bad path may be anything the game was handed.
std::string Quoted(const std::string& text) {
    std::string quoted = nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // A quoted text of 200 bytes becomes its first 117 plus three dots, 120 in all.
    return quoted.size() > 120 ? quoted.substr(0, 117) + "..." : quoted;
}

enum class RootState { Unconfigured, Running, Stopped };

// The mutex guards every other field. backend is null unless state is Running, which is how
// operations learn of a shutdown.
struct Root {
    std::mutex mutex;
    RootState state = RootState::Unconfigured;
    std::shared_ptr<DatabaseBackend> backend;
    std::map<int, std::shared_ptr<Subscriber>> subscribers;
    int nextSubscription = 1;
};

Root& Shared() {
    static Root root;
    return root;
}

// An unknown name is logged and falls through to the embedded back end. Its file name is fixed, so
// two configurations with the same dataDir use the same database file.
std::shared_ptr<DatabaseBackend> MakeBackend(const DatabaseConfig& config) {
    if (config.backend == "rest") return MakeRestDatabase(config);
    if (config.backend != "embedded")
        Debug::LogError("Database: unknown back end " + Quoted(config.backend) + "; using the embedded one");
    std::filesystem::path dir = config.dataDir.empty() ? Directories::Data() : config.dataDir;
    return MakeEmbeddedDatabase(dir / "realtime.sqlite3");
}

// The running back end, started with defaults on first use; null after Shutdown.
std::shared_ptr<DatabaseBackend> Current() {
    Root& root = Shared();
    std::lock_guard lock(root.mutex);
    // Starting it under the lock keeps two simultaneous first calls from making two back ends.
    // Stopped does not match, so a shut down database is not revived here.
    if (root.state == RootState::Unconfigured) {
        root.backend = MakeBackend(DatabaseConfig{});
        root.state = RootState::Running;
    }
    // The caller gets its own shared_ptr, so the back end object outlives a Shutdown that happens
    // while a call is using it.
    return root.backend;
}

const char* kStopped = "the database is shut down";

}  // namespace

// ---- references ----

std::string DatabaseReference::key() const {
    std::vector<std::string> segments = json_tree::SplitPath(path_);
    return segments.empty() ? std::string() : segments.back();
}

// The root's empty path gets no slash: adding "a" gives "a", then adding "b" gives "a/b". Nothing
// is validated until an operation runs.
DatabaseReference DatabaseReference::Child(const std::string& name) const {
    return DatabaseReference(path_.empty() ? name : path_ + "/" + name);
}

void DatabaseReference::GetValueAsync(DatabaseCompletion done) const {
    std::optional<std::string> path = json_tree::NormalizePath(path_);
    // Checked before Current, so a bad path does not start the default back end.
    if (!path) return Fail(done, "cannot read " + Quoted(path_) + ": not a valid path");
    std::shared_ptr<DatabaseBackend> backend = Current();
    if (!backend) return Fail(done, "cannot read " + Quoted(path_) + ": " + kStopped);
    backend->Read(*path, Posting(std::move(done)));
}

void DatabaseReference::SetRawJsonValueAsync(const std::string& json, DatabaseCompletion done) const {
    std::optional<std::string> path = json_tree::NormalizePath(path_);
    if (!path) return Fail(done, "cannot write " + Quoted(path_) + ": not a valid path");
    nlohmann::json value = json_tree::Parse(json);
    if (value.is_discarded()) return Fail(done, "cannot write " + Quoted(path_) + ": the value is not valid JSON, or nests deeper than " + std::to_string(json_tree::kMaxNesting) + " levels");
    if (std::string key = json_tree::FindInvalidKey(value); !key.empty())
        return Fail(done, "cannot write " + Quoted(path_) + ": the value has an invalid key " + Quoted(key));
    std::shared_ptr<DatabaseBackend> backend = Current();
    if (!backend) return Fail(done, "cannot write " + Quoted(path_) + ": " + kStopped);
    backend->Write(*path, json_tree::Stored(value), rest::WireJson(json), Posting(std::move(done)));
}

void DatabaseReference::UpdateChildrenAsync(const std::vector<std::pair<std::string, std::string>>& children,
                                            DatabaseCompletion done) const {
    std::optional<std::string> path = json_tree::NormalizePath(path_);
    if (!path) return Fail(done, "cannot update " + Quoted(path_) + ": not a valid path");
    std::vector<DatabaseBackend::ChildWrite> writes;
    std::vector<std::pair<std::string, std::string>> wire;
    // All children are checked before the back end sees one, so a single bad name or value fails
    // the whole update with nothing written.
    for (const auto& [name, json] : children) {
        std::optional<std::string> child = json_tree::NormalizePath(name);
        // An empty child path would name this location itself, not something under it.
        if (!child || child->empty())
            return Fail(done, "cannot update " + Quoted(path_) + ": " + Quoted(name) + " is not a valid child path");
        nlohmann::json value = json_tree::Parse(json);
        if (value.is_discarded())
            return Fail(done, "cannot update " + Quoted(path_) + ": the value of " + Quoted(name) +
                                  " is not valid JSON, or nests deeper than " + std::to_string(json_tree::kMaxNesting) + " levels");
        if (std::string key = json_tree::FindInvalidKey(value); !key.empty())
            return Fail(done, "cannot update " + Quoted(path_) + ": the value has an invalid key " + Quoted(key));
        writes.push_back({*child, json_tree::Stored(value)});
        wire.emplace_back(*child, json);
    }
    std::shared_ptr<DatabaseBackend> backend = Current();
    // Tested before the empty case, so an update with no children still faults once the database
    // is shut down.
    if (!backend) return Fail(done, "cannot update " + Quoted(path_) + ": " + kStopped);
    // Nothing to change is a write that trivially landed.
    if (writes.empty()) return Posting(std::move(done))(DatabaseResult{});
    backend->Update(*path, std::move(writes), rest::WireUpdate(wire), Posting(std::move(done)));
}

// Returns an id even when the path is bad or the database is stopped. The failure then arrives
// through onError, and the entry stays in Root until Unsubscribe or Shutdown removes it.
int DatabaseReference::Subscribe(ValueChangedHandler onChange, DatabaseErrorHandler onError) const {
    auto subscriber = std::make_shared<Subscriber>(std::move(onChange), std::move(onError));
    std::shared_ptr<DatabaseBackend> backend = Current();
    int id = 0;
    {
        Root& root = Shared();
        std::lock_guard lock(root.mutex);
        // Ids start at 1 and Configure does not reset them, so an id kept from an earlier back end
        // cannot end a newer subscription.
        id = root.nextSubscription++;
        root.subscribers[id] = subscriber;
    }
    std::optional<std::string> path = json_tree::NormalizePath(path_);
    std::string problem = !path ? "not a valid path" : !backend ? kStopped : "";
    if (!problem.empty()) {
        std::string message = "cannot subscribe to " + Quoted(path_) + ": " + problem;
        Debug::LogError("Database: " + message);
        subscriber->PostError(message);
        return id;
    }
    backend->Subscribe(id, *path, subscriber);
    return id;
}

// The id alone decides; path_ is not used, so any reference can end any subscription. An unknown
// or already removed id does nothing.
void DatabaseReference::Unsubscribe(int subscription) const {
    std::shared_ptr<DatabaseBackend> backend;
    std::shared_ptr<Subscriber> subscriber;
    {
        Root& root = Shared();
        std::lock_guard lock(root.mutex);
        auto it = root.subscribers.find(subscription);
        if (it == root.subscribers.end()) return;
        subscriber = it->second;
        root.subscribers.erase(it);
        backend = root.backend;
    }
    subscriber->End();
    if (backend) backend->Unsubscribe(subscription);
}

// ---- the root ----

void Database::Configure(const DatabaseConfig& config) {
    // The old back end is shut down before the new one is made, so the two do not work on the same
    // embedded file at once. Until the new one is set, other calls find Stopped and fault instead
    // of starting a default.
    Shutdown();
    std::shared_ptr<DatabaseBackend> backend = MakeBackend(config);
    Root& root = Shared();
    std::lock_guard lock(root.mutex);
    root.backend = std::move(backend);
    root.state = RootState::Running;
}

DatabaseReference Database::GetReference(const std::string& path) { return DatabaseReference(path); }

// Takes the back end and the subscribers out under the lock, so a repeated call finds nothing left
// to stop. Called before anything has started, it still leaves Stopped, which keeps the first
// operation from starting the default back end.
void Database::Shutdown() {
    std::shared_ptr<DatabaseBackend> backend;
    std::map<int, std::shared_ptr<Subscriber>> subscribers;
    {
        Root& root = Shared();
        std::lock_guard lock(root.mutex);
        backend = std::move(root.backend);
        subscribers.swap(root.subscribers);
        root.state = RootState::Stopped;
    }
    for (auto& [id, subscriber] : subscribers) subscriber->End();
    // Outside the lock: joining may wait for a worker that is finishing a write.
    if (backend) backend->Shutdown();
}

}  // namespace engine
