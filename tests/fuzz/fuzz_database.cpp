// What a database server sends: a read reply's body, or a text/event-stream of put and patch
// events, cut in pieces as a network delivers them. The first byte picks which and how to cut.
// Whatever comes, the tree stays within its depth, and reading it back never crashes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "engine/services/Database.h"
#include "engine/services/DatabaseBackend.h"
#include "engine/services/JsonTree.h"
#include "engine/services/ServerSentEvents.h"

namespace {

namespace tree = engine::json_tree;

std::size_t Depth(const nlohmann::json& value, std::size_t depth = 0) {
    std::size_t deepest = depth;
    if (value.is_structured() && depth < tree::kMaxTreeDepth + 2)
        for (const auto& child : value) deepest = std::max(deepest, Depth(child, depth + 1));
    return deepest;
}

void Read(const nlohmann::json& stored) {
    FUZZ_CHECK(Depth(stored) <= tree::kMaxTreeDepth);
    engine::DataSnapshot snapshot = engine::SnapshotAt("board", stored);
    for (const engine::DataSnapshot& child : snapshot.children()) (void)child.GetRawJsonValue();
    (void)snapshot.Child("a/b").exists();
}

// The stream's rules for one event, as the client applies them.
void Apply(nlohmann::json& local, const engine::ServerSentEvent& event) {
    if (event.type != "put" && event.type != "patch") return;
    nlohmann::json message = tree::Parse(event.data);
    if (!message.is_object() || !message.contains("path") || !message["path"].is_string() || !message.contains("data")) return;
    std::optional<std::string> path = tree::NormalizePath(message["path"].get<std::string>());
    if (!path) return;
    std::vector<std::string> at = tree::SplitPath(*path);
    if (event.type == "put") {
        tree::Set(local, at, tree::Stored(message["data"]));
    } else if (message["data"].is_object()) {
        for (const auto& [key, value] : message["data"].items()) {
            std::optional<std::string> sub = tree::NormalizePath(key);
            if (!sub) continue;
            std::vector<std::string> child = at;
            for (std::string& segment : tree::SplitPath(*sub)) child.push_back(std::move(segment));
            if (child.size() > 32) continue;
            tree::Set(local, child, tree::Stored(value));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t mode = data[0];
    const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (mode % 2 == 0) {
        nlohmann::json reply = tree::Parse(body);
        if (reply.is_discarded()) return 0;
        Read(tree::Stored(reply));
        return 0;
    }
    // Events, in pieces of 1 to 32 bytes.
    const std::size_t piece = 1 + (mode >> 1) % 32;
    engine::EventStreamParser parser(1 << 16);
    nlohmann::json local;
    for (std::size_t at = 0; at < body.size(); at += piece) {
        std::vector<engine::ServerSentEvent> events;
        const bool fits = parser.Feed(body.substr(at, piece), events);
        for (const engine::ServerSentEvent& event : events) Apply(local, event);
        if (!fits) break;
    }
    Read(local);
    return 0;
}
