#pragma once
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>  // a back end's requests hold JSON values

#include "engine/base/Log.h"
#include "engine/services/Database.h"

namespace engine {

// One subscription's handlers. Back ends post from their own threads; the main thread runs a
// handler only while the subscription is still active, so nothing arrives after Unsubscribe.
class Subscriber : public std::enable_shared_from_this<Subscriber> {
public:
    Subscriber(ValueChangedHandler onChange, DatabaseErrorHandler onError)
        : onChange_(std::move(onChange)), onError_(std::move(onError)) {}
    void PostChange(DataSnapshot snapshot);
    // Ends the subscription once delivered; changes posted before it still arrive first.
    void PostError(std::string message);
    void End() { active_ = false; }

private:
    ValueChangedHandler onChange_;
    DatabaseErrorHandler onError_;
    std::atomic<bool> active_{true};
};

// What Database hands a back end: paths are already valid and normalized ("" is the root), values
// are in json_tree::Stored form, and `done` posts to the main thread itself, so a back end may call
// it from any thread.
class DatabaseBackend {
public:
    virtual ~DatabaseBackend() = default;
    virtual void Read(const std::string& path, DatabaseCompletion done) = 0;
    // `value` in stored form; `wire` the same value as the caller wrote it (compact, members in the
    // caller's order, nulls dropped), for back ends that send it on.
    virtual void Write(const std::string& path, nlohmann::json value, std::string wire, DatabaseCompletion done) = 0;
    // Several children of `path` in one write that lands whole or not at all. Each child's path is
    // relative and normalized; `wire` is the whole update as {"child":value,...}.
    struct ChildWrite {
        std::string path;
        nlohmann::json value;  // stored form; null removes the child
    };
    virtual void Update(const std::string& path, std::vector<ChildWrite> children, std::string wire,
                        DatabaseCompletion done) = 0;
    virtual void Subscribe(int id, const std::string& path, std::shared_ptr<Subscriber> subscriber) = 0;
    virtual void Unsubscribe(int id) = 0;
    // Joins every thread the back end started, after sending the writes already queued (a network
    // back end gives up on them after its timeout and says so in one line). Safe to repeat.
    virtual void Shutdown() = 0;
};

std::unique_ptr<DatabaseBackend> MakeEmbeddedDatabase(const std::filesystem::path& file);
std::unique_ptr<DatabaseBackend> MakeRestDatabase(const DatabaseConfig& config);

// Log listeners may touch the game, so service threads hand their lines to the main thread.
void PostLog(LogType type, std::string line);

// The snapshot for a value kept in stored form at `path`.
DataSnapshot SnapshotAt(const std::string& path, const nlohmann::json& stored);

}  // namespace engine
