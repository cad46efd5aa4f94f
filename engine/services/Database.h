#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// The value at one location of the realtime database, as it was when it was read.
class DataSnapshot {
public:
    DataSnapshot();
    DataSnapshot(std::string key, nlohmann::json value);

    bool exists() const;
    // The last segment of the location's path; empty for the root.
    const std::string& key() const { return key_; }
    const nlohmann::json& value() const { return *value_; }
    // The value as compact JSON; "null" when nothing is there.
    std::string GetRawJsonValue() const;
    // Object members (or array elements) in the database's key order: keys that are integers come
    // first, by number, then the others by text, so "rank_2" and "10" sort the way players expect.
    std::vector<DataSnapshot> children() const;
    // The value under a relative path such as "score" or "a/b"; non-existent when missing.
    DataSnapshot Child(const std::string& path) const;

private:
    std::string key_;
    std::shared_ptr<const nlohmann::json> value_;  // never null
};

enum class TaskStatus { Completed, Faulted, Cancelled };

// How a read or write ended. Cancelled means the database was shut down (or reconfigured) first.
struct DatabaseResult {
    TaskStatus status = TaskStatus::Completed;
    DataSnapshot snapshot;  // reads only
    std::string error;      // why it faulted or was cancelled
    bool IsCompleted() const { return status == TaskStatus::Completed; }  // completed successfully
    bool IsFaulted() const { return status == TaskStatus::Faulted; }
    bool IsCancelled() const { return status == TaskStatus::Cancelled; }
};

using DatabaseCompletion = std::function<void(const DatabaseResult&)>;
using ValueChangedHandler = std::function<void(const DataSnapshot&)>;
using DatabaseErrorHandler = std::function<void(const std::string&)>;

// A location in the database, such as "HighScore/rank_1". Paths are segments of letters, digits,
// '_' and '-' separated by '/'; anything else fails the operation with a log line and no request.
// Every callback runs on the main thread, from the frame's drain of the main-thread queue, never
// inside the call that asked for it.
class DatabaseReference {
public:
    DatabaseReference() = default;
    explicit DatabaseReference(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }
    std::string key() const;
    DatabaseReference Child(const std::string& name) const;

    // One read of the current value.
    void GetValueAsync(DatabaseCompletion done) const;
    // Replaces the value here with `json` (null removes it).
    void SetRawJsonValueAsync(const std::string& json, DatabaseCompletion done = {}) const;
    // Replaces several children here in one write that lands whole or not at all: each pair is a
    // relative path and its raw JSON (null removes it). Children not named stay as they are.
    void UpdateChildrenAsync(const std::vector<std::pair<std::string, std::string>>& children,
                             DatabaseCompletion done = {}) const;
    // Reports the current value, then every change to it, until Unsubscribe. onError ends the subscription.
    int Subscribe(ValueChangedHandler onChange, DatabaseErrorHandler onError = {}) const;
    void Unsubscribe(int subscription) const;

private:
    std::string path_;
};

struct DatabaseConfig {
    std::string backend = "embedded";  // "embedded" (SQLite in dataDir) or "rest" (a hosted database)
    std::string url;                   // rest: the database root, e.g. https://db.example.com
    std::string authToken;             // rest: sent as ?auth=, never logged
    double timeoutSeconds = 10;        // rest: connect and total time of one request; also how long
                                       // a shutdown waits for writes still on their way
    double streamIdleSeconds = 90;     // rest: a subscription silent this long reconnects (servers ping every 30 s)
    std::filesystem::path dataDir;     // embedded: empty means Directories::Data()
};

class Database {
public:
    // Replaces the running back end; its subscriptions end and its pending reads are cancelled.
    static void Configure(const DatabaseConfig& config);
    // A reference is only a path; the first operation without a Configure starts the embedded
    // back end with defaults.
    static DatabaseReference GetReference(const std::string& path = "");
    // Stops the back end and joins its threads. Writes already asked for are still sent, for up to
    // the configured timeout; what could not be sent is one log line. Later operations fault until
    // Configure. Safe to repeat.
    static void Shutdown();
};

}  // namespace engine
