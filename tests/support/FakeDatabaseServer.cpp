/*
 * Serves GET, PUT and PATCH over HTTP from a JSON tree in memory, on a thread of its own, so that
 * a database client can be tested against a real socket. Requests are recorded first; certain
 * paths then give fixed answers or faults, and the rest go through Pointer and Put to the tree. A
 * GET that accepts an event stream is played from a script instead. The mutex guards what handlers
 * and test share, and the stopping flag cuts waits short on destruction.
 */
#include "support/FakeDatabaseServer.h"

#include <chrono>

namespace testsupport {

using nlohmann::json;

namespace {

constexpr const char* kToken = "s3cr/t+tok?en=&";

// "/a/b.json" -> "/a/b", as a JSON pointer into the tree.
json::json_pointer Pointer(const std::string& requestPath) {
    // The routes match only paths ending in ".json", so five characters can always be cut.
    // "/.json" leaves "/", which stands for the root.
    std::string path = requestPath.substr(0, requestPath.size() - 5);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // As a JSON pointer, "/" would name a member with an empty key, so the root needs the empty
    // pointer.
    return json::json_pointer(path == "/" ? "" : path);
}

// Nulls and empty objects are not kept, as in a hosted database.
json Pruned(const json& value) {
    // Arrays and plain values pass through whole, including nulls inside an array.
    if (!value.is_object()) return value;
    json out = json::object();
    // Children are pruned before they are judged, so {"a":{"b":null}} collapses entirely and comes
    // back as null.
    for (const auto& [key, child] : value.items())
        if (json kept = Pruned(child); !kept.is_null() && !(kept.is_object() && kept.empty())) out[key] = kept;
    return out.empty() ? json() : out;
}

// Writing null, or something that prunes to null, deletes the place. The member functions call
// this with the mutex held, as it takes no lock itself.
void Put(json& tree, const json::json_pointer& at, const json& value) {
    json kept = Pruned(value);
    if (kept.is_null()) {
        if (at.empty()) tree = json::object();
        else if (tree.contains(at)) tree[at.parent_pointer()].erase(at.back());
        return;
    }
    // Anywhere below the root, assigning through the pointer creates missing parent objects on the
    // way.
    if (at.empty()) tree = kept;
    else tree[at] = kept;
}

}  // namespace

FakeDatabaseServer::FakeDatabaseServer() {
    server_.Get(R"(/(.*)\.json)", [this](const httplib::Request& req, httplib::Response& res) { Get(req, res); });
    server_.Put(R"(/(.*)\.json)", [this](const httplib::Request& req, httplib::Response& res) { Write(req, res, false); });
    server_.Patch(R"(/(.*)\.json)", [this](const httplib::Request& req, httplib::Response& res) { Write(req, res, true); });
    // The system picks a free port, so several servers can run side by side. Binding before the
    // thread starts means the port is known at once.
    port_ = server_.bind_to_any_port("127.0.0.1");
    // The constructor then waits until the server runs, so neither a client nor the destructor can
    // meet one that has not started listening.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeDatabaseServer::~FakeDatabaseServer() {
    {
        // The flag changes under the lock so that a handler about to sleep cannot miss it. Waking
        // the handlers comes before stop and join, which would otherwise sit out their waits.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    server_.stop();
    thread_.join();
}

// Each inner list holds the events of one connection, in order. A new script replaces what was
// left of the old one for that path.
void FakeDatabaseServer::Script(const std::string& path, std::vector<std::vector<std::string>> connections) {
    std::lock_guard lock(mutex_);
    scripts_[path] = std::move(connections);
}

// Zero turns the failure off. Paths with fixed answers and event streams are not affected.
void FakeDatabaseServer::FailReads(int status) {
    std::lock_guard lock(mutex_);
    failReads_ = status;
}

void FakeDatabaseServer::DelayWrites(double seconds) {
    std::lock_guard lock(mutex_);
    writeDelay_ = seconds;
}

std::vector<FakeDatabaseServer::Seen> FakeDatabaseServer::seen() {
    std::lock_guard lock(mutex_);
    return seen_;
}

std::vector<FakeDatabaseServer::Seen> FakeDatabaseServer::seen(const std::string& method, const std::string& path) {
    std::vector<Seen> out;
    // An empty path matches any. Streams are left out when GET is asked for, so only plain reads
    // are counted. No lock is taken here because seen() locks while it copies.
    for (const Seen& s : seen())
        if (s.method == method && (path.empty() || s.path == path) && (method != "GET" || s.accept != "text/event-stream"))
            out.push_back(s);
    return out;
}

std::string FakeDatabaseServer::stored(const std::string& path) {
    std::lock_guard lock(mutex_);
    // The raw text of the last accepted PUT, keyed by the request path with its ".json". A PATCH
    // leaves no entry here.
    return stored_[path];
}

std::vector<std::string> FakeDatabaseServer::contentTypes() {
    std::lock_guard lock(mutex_);
    return contentTypes_;
}

json FakeDatabaseServer::tree(const std::string& path) {
    std::lock_guard lock(mutex_);
    // Paths are given here without a leading slash or ".json", as "a/b".
    json::json_pointer at(path.empty() ? "" : "/" + path);
    return tree_.contains(at) ? tree_[at] : json();
}

void FakeDatabaseServer::SetTree(const std::string& path, const json& value) {
    std::lock_guard lock(mutex_);
    Put(tree_, json::json_pointer(path.empty() ? "" : "/" + path), value);
}

void FakeDatabaseServer::Record(const httplib::Request& req) {
    // Takes the mutex itself, so handlers must call it before they lock.
    std::lock_guard lock(mutex_);
    seen_.push_back({req.method, req.path, req.get_param_value("auth"), req.get_header_value("Accept"), req.body});
}

void FakeDatabaseServer::Write(const httplib::Request& req, httplib::Response& res, bool patch) {
    Record(req);
    std::unique_lock lock(mutex_);
    if (writeDelay_ > 0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(writeDelay_);
        // The wait releases the mutex, so reads go on meanwhile. The write is already recorded but
        // not yet in the tree, which lets a test look at the state in between.
        wake_.wait_until(lock, until, [this] { return stopping_; });
    }
    if (req.path == "/fail.json") {
        res.status = 500;
        return;
    }
    json body = json::parse(req.body, nullptr, false);
    // PUT accepts any JSON value, but PATCH needs an object whose keys can be merged.
    if (body.is_discarded() || (patch && !body.is_object())) {
        res.status = 400;
        return res.set_content(R"({"error":"Invalid data; couldn't parse JSON object."})", "application/json");
    }
    const json::json_pointer at = Pointer(req.path);
    if (patch) {
        // Each key is put separately, so members not named survive and a null removes its own. A
        // key such as "a/b" reaches a level deeper.
        for (const auto& [key, value] : body.items()) Put(tree_, json::json_pointer(at.to_string() + "/" + key), value);
    } else {
        stored_[req.path] = req.body;
        Put(tree_, at, body);
    }
    contentTypes_.push_back(req.get_header_value("Content-Type"));
    res.set_content(req.body, "application/json");
}

void FakeDatabaseServer::Get(const httplib::Request& req, httplib::Response& res) {
    Record(req);
    const std::string& path = req.path;
    // This is decided before the fixed paths, so the same path can answer differently as a stream
    // and as a read.
    if (req.get_header_value("Accept") == "text/event-stream") return Stream(path, res);
    if (path == "/answer.json") return res.set_content(R"({"name":"Ana","score":12})", "application/json");
    if (path == "/missing.json") return res.set_content("null", "application/json");
    if (path == "/malformed.json") return res.set_content(R"({"name": "Ana", )", "application/json");
    // 50 KB of JSON nested 25,000 levels deep: what a bad writer can put on a shared board.
    if (path == "/deep.json") return res.set_content(std::string(25000, '[') + std::string(25000, ']'), "application/json");
    if (path == "/fail.json") {
        res.status = 500;
        return res.set_content(R"({"error":"internal failure"})", "application/json");
    }
    if (path == "/echo.json") {
        res.status = 401;
        return res.set_content(std::string(R"({"error":"bad auth )") + kToken + R"("})", "application/json");
    }
    // 3 << 19 is 1,572,864 characters, 1.5 MiB, plus the two quotes.
    if (path == "/big.json") return res.set_content("\"" + std::string(3 << 19, 'x') + "\"", "application/json");
    if (path == "/bigchunked.json") {
        return res.set_chunked_content_provider("application/json", [](std::size_t offset, httplib::DataSink& sink) {
            // The offset counts bytes already sent. After 24 pieces of 65,536 and the opening
            // quote it is 1,572,865, just over the limit, and the body ends.
            if (offset > (3u << 19)) {
                sink.done();
                return true;
            }
            std::string piece = offset == 0 ? "\"" : "";
            piece += std::string(64 * 1024, 'y');
            return sink.write(piece.data(), piece.size());
        });
    }
    if (path == "/stall.json") {
        std::unique_lock lock(mutex_);
        // Holds the answer back for four seconds, or until the server is being destroyed.
        wake_.wait_for(lock, std::chrono::seconds(4), [this] { return stopping_; });
        return res.set_content("1", "application/json");
    }
    std::lock_guard lock(mutex_);
    if (failReads_ != 0) {
        res.status = failReads_;
        return res.set_content(R"({"error":"Service Unavailable"})", "application/json");
    }
    const json::json_pointer at = Pointer(path);
    res.set_content(tree_.contains(at) ? tree_[at].dump() : "null", "application/json");
}

void FakeDatabaseServer::Stream(const std::string& path, httplib::Response& res) {
    // A server without event streams answers a stream like any read, and hangs up.
    if (path == "/nostream.json") return res.set_content("null", "application/json");
    std::vector<std::string> events;
    bool last = true;
    {
        std::lock_guard lock(mutex_);
        // A path without a script gets an empty entry here and so is refused below.
        auto& connections = scripts_[path];
        if (connections.empty()) {
            res.status = 401;
            return res.set_content(R"({"error":"Permission denied"})", "application/json");
        }
        events = connections.front();
        last = connections.size() == 1;
        // The last connection is never used up: with two scripted, the first client gets the first
        // and every later one the second.
        if (!last) connections.erase(connections.begin());
    }
    // The events are copied into the lambda because it runs after this function has returned and
    // the lock is gone.
    res.set_chunked_content_provider("text/event-stream", [this, events, last](std::size_t, httplib::DataSink& sink) {
        // Sent in uneven pieces, as a network would deliver them.
        std::string all;
        for (const std::string& e : events) all += e;
        // Five bytes at a time splits "event: put" into "event" and ": put", so a client has to
        // join pieces before it parses.
        for (std::size_t at = 0; at < all.size(); at += 5)
            if (!sink.write(all.data() + at, std::min<std::size_t>(5, all.size() - at))) return false;
        // Earlier connections close as soon as their events are sent, which makes a client
        // reconnect. The last stays open for up to ten seconds.
        if (last) {
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, std::chrono::seconds(10), [this] { return stopping_; });
        }
        sink.done();
        return true;
    });
}

// The blank line ends the event. The data must be a single line, since only the first gets the
// "data: " prefix.
std::string Event(const std::string& type, const std::string& data) { return "event: " + type + "\ndata: " + data + "\n\n"; }

}  // namespace testsupport
