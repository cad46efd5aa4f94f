// The back end for a hosted realtime JSON database in the browser: the same REST protocol as the
// desktop's (GET and PUT of <url>/<path>.json, server-sent events for subscriptions), spoken by
// the browser's fetch and EventSource. Answers arrive as callbacks on the one thread there is and
// are posted to the main-thread queue as on the desktop; the log lines are the desktop's.
#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>

#include "engine/services/DatabaseBackend.h"
#include "engine/services/JsonTree.h"
#include "engine/services/RestProtocol.h"

namespace engine {

namespace {

// A body of exactly 1,048,576 bytes passes. The size is checked once the whole answer is in
// memory, for writes as well as reads.
constexpr std::size_t kMaxBody = std::size_t{1} << 20;
constexpr const char* kShutDown = "the database is shut down";

using rest::Endpoint;
using rest::ServerReason;

// Everything one answer needs, owned by the fetch while it is in flight. Its shares of `alive` and
// `endpoint` keep both valid if the back end is destroyed first.
struct Request {
    const char* method = "GET";
    bool put = false;  // a write: no snapshot in the answer
    std::string path;
    std::string body;
    DatabaseCompletion done;
    std::shared_ptr<bool> alive;  // false once the back end is shut down
    std::shared_ptr<const Endpoint> endpoint;
    double timeoutSeconds = 10;
};

// Logs the failure and also returns it as the result, so callers must not log it again.
DatabaseResult Failed(const Request& request, const std::string& reason) {
    std::string message = std::string(request.method) + " " + request.endpoint->LogUrl(request.path) + " failed: " + reason;
    PostLog(LogType::Error, "Database: " + message);
    return {TaskStatus::Faulted, {}, message};
}

// Turns a finished fetch into a result. Shutdown is tested first, so a late answer is Cancelled
// and logs nothing, even if the server has already carried out the write.
DatabaseResult Answer(const Request& request, emscripten_fetch_t* fetch, bool transferred) {
    if (!*request.alive) return {TaskStatus::Cancelled, {}, kShutDown};
    const unsigned short status = fetch->status;
    // Copied by length, because the data need not end in a null and goes away when the fetch is
    // closed.
    std::string body(fetch->data ? fetch->data : "", fetch->data ? static_cast<std::size_t>(fetch->numBytes) : 0);
    // Only a request with no HTTP status stops here. A 401, for instance, goes on to the status
    // check below, where the server's own reason can be added.
    if (!transferred && status == 0) {
        // "imeout" matches both "Timeout" and "timeout".
        if (fetch->readyState < 4 || std::string(fetch->statusText).find("imeout") != std::string::npos)
            return Failed(request, "no answer within " + nlohmann::json(request.timeoutSeconds).dump() + " s");
        return Failed(request, "the request failed");
    }
    if (body.size() > kMaxBody) return Failed(request, "the response is over 1 MiB");
    if (status < 200 || status > 299) {
        std::string reason = "HTTP " + std::to_string(status);
        // The server's words pass through Redact because the message reaches both the log and the
        // caller.
        if (std::string said = ServerReason(body); !said.empty()) reason += ": " + request.endpoint->Redact(said);
        return Failed(request, reason);
    }
    // A write's answer is not parsed, so its body cannot make a successful write fail.
    if (request.put) return {TaskStatus::Completed, {}, {}};
    nlohmann::json value = json_tree::Parse(body);
    if (value.is_discarded()) return Failed(request, "the response is not valid JSON");
    return {TaskStatus::Completed, SnapshotAt(request.path, json_tree::Stored(value)), {}};
}

// Owns the request from here and frees it after `done` returns. Answer must run before the close,
// since it reads the fetch's data and status.
void Finish(emscripten_fetch_t* fetch, bool transferred) {
    std::unique_ptr<Request> request(static_cast<Request*>(fetch->userData));
    DatabaseResult result = Answer(*request, fetch, transferred);
    emscripten_fetch_close(fetch);
    request->done(std::move(result));
}

// The page's EventSource for each subscription hands its events to TakeEvent by number.
struct Stream {
    std::shared_ptr<const Endpoint> endpoint;
    std::string path;
    std::shared_ptr<Subscriber> subscriber;
    rest::StreamValue value;
    // Set once a loss is logged, so repeated reconnect attempts stay quiet; the next event that is
    // not an error clears it.
    bool warned = false;
};

// Never deleted, so a page event that arrives while the program is ending still finds a valid map.
std::map<int, Stream>& Streams() {
    static auto* streams = new std::map<int, Stream>();
    return *streams;
}

EM_JS(void, OpenEventSource, (int id, const char* url), {
    Module.pendrakeStreams = Module.pendrakeStreams || {};
    var source = new EventSource(UTF8ToString(url));
    var hand = (function(type, data) {
        // Both strings live on the module's heap only for the length of the call, so the receiver
        // must copy what it keeps.
        var t = allocateUTF8(type);
        var d = allocateUTF8(data);
        Module._pendrake_stream_event(id, t, d);
        _free(t);
        _free(d);
    });
    ["put", "patch", "cancel", "auth_revoked", "keep-alive"].forEach((function(type) {
        // An EventSource gives a named event only to listeners for that name, so a kind missing
        // from the list above would never arrive.
        source.addEventListener(type, (function(e) { hand(type, e.data || ""); }));
    }));
    source.onerror = (function() { hand("error", source.readyState === 2 ? "closed" : "reconnecting"); });
    Module.pendrakeStreams[id] = source;
});

// Does nothing for an unknown number, so closing a stream that has already ended is harmless.
EM_JS(void, CloseEventSource, (int id), {
    var source = Module.pendrakeStreams && Module.pendrakeStreams[id];
    if (source) {
        source.close();
        delete Module.pendrakeStreams[id];
    }
});

// The erase comes last because it destroys `stream`; callers must not touch their reference
// afterwards.
void EndStream(int id, Stream& stream, const std::string& reason) {
    std::string line = "subscription to " + stream.endpoint->LogUrl(stream.path) + " ended: " + reason;
    PostLog(LogType::Error, "Database: " + line);
    stream.subscriber->PostError(line);
    CloseEventSource(id);
    Streams().erase(id);
}

class RestDatabase final : public DatabaseBackend {
public:
    explicit RestDatabase(const DatabaseConfig& config)
        : config_(config), endpoint_(std::make_shared<Endpoint>(config)), alive_(std::make_shared<bool>(true)) {
        // Zero or a negative number falls back to 10 seconds.
        if (config_.timeoutSeconds <= 0) config_.timeoutSeconds = 10;
        if (!endpoint_->problem().empty()) Debug::LogError("Database: " + endpoint_->problem());
    }
    ~RestDatabase() override { Shutdown(); }

    void Read(const std::string& path, DatabaseCompletion done) override { Send("GET", path, {}, std::move(done)); }
    // The parsed value is unused here; only `wire` is sent.
    void Write(const std::string& path, nlohmann::json, std::string wire, DatabaseCompletion done) override {
        Send("PUT", path, std::move(wire), std::move(done));
    }
    // One PATCH of the parent: the server applies every child or none.
    void Update(const std::string& path, std::vector<ChildWrite>, std::string wire, DatabaseCompletion done) override {
        Send("PATCH", path, std::move(wire), std::move(done));
    }

    void Subscribe(int id, const std::string& path, std::shared_ptr<Subscriber> subscriber) override {
        if (!endpoint_->problem().empty()) {
            Debug::LogError("Database: cannot subscribe to \"" + path + "\": " + endpoint_->problem());
            return subscriber->PostError(endpoint_->problem());
        }
        if (!*alive_) return subscriber->PostError(kShutDown);
        // Registered before the source is opened, because pendrake_stream_event drops events whose
        // number is not in the table.
        Streams()[id] = Stream{endpoint_, path, std::move(subscriber), {}, false};
        mine_.push_back(id);
        OpenEventSource(id, endpoint_->Url(path).c_str());
    }

    void Unsubscribe(int id) override {
        CloseEventSource(id);
        Streams().erase(id);
    }

    // Requests in flight are not aborted: they share the flag and finish as Cancelled. A second
    // call finds no subscriptions left, so the destructor may follow an explicit shutdown.
    void Shutdown() override {
        *alive_ = false;
        for (int id : mine_) Unsubscribe(id);
        mine_.clear();
    }

private:
    // A bad endpoint or a shut-down back end is answered through `done` before this returns;
    // otherwise the answer comes later through Finish.
    void Send(const char* method, const std::string& path, std::string body, DatabaseCompletion done) {
        // True for PATCH as well as PUT: both carry a body and expect no snapshot.
        const bool put = std::strcmp(method, "GET") != 0;
        if (!endpoint_->problem().empty()) {
            Debug::LogError("Database: cannot reach \"" + path + "\": " + endpoint_->problem());
            return done({TaskStatus::Faulted, {}, endpoint_->problem()});
        }
        if (!*alive_) return done({TaskStatus::Cancelled, {}, kShutDown});
        auto request = std::make_unique<Request>(Request{method, put, path, std::move(body), std::move(done), alive_, endpoint_, config_.timeoutSeconds});
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, method);
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = static_cast<unsigned long>(config_.timeoutSeconds * 1000);
        static const char* jsonHeaders[] = {"Content-Type", "application/json", nullptr};
        if (put) {
            attr.requestHeaders = jsonHeaders;
            // Points into the heap-held request, which must therefore live until the answer
            // arrives.
            attr.requestData = request->body.data();
            attr.requestDataSize = request->body.size();
        }
        attr.onsuccess = [](emscripten_fetch_t* f) { Finish(f, true); };
        attr.onerror = [](emscripten_fetch_t* f) { Finish(f, false); };
        attr.userData = request.get();
        const std::string url = endpoint_->Url(path);
        // Ownership passes to the fetch, and Finish takes it back from userData.
        Request* raw = request.release();
        // With no fetch to carry the request, it is reclaimed here so that `done` still gets an
        // answer.
        if (!emscripten_fetch(&attr, url.c_str())) {
            std::unique_ptr<Request> failed(raw);
            failed->done(Failed(*failed, "the browser refused the request"));
        }
    }

    DatabaseConfig config_;
    std::shared_ptr<const Endpoint> endpoint_;
    std::shared_ptr<bool> alive_;
    std::vector<int> mine_;
};

}  // namespace

std::unique_ptr<DatabaseBackend> MakeRestDatabase(const DatabaseConfig& config) { return std::make_unique<RestDatabase>(config); }

}  // namespace engine

// One event of a subscription's stream, from the page's EventSource.
extern "C" EMSCRIPTEN_KEEPALIVE void pendrake_stream_event(int id, const char* type, const char* data) {
    using namespace engine;
    // An event may arrive after its subscription has ended; it finds no entry and is dropped.
    auto it = Streams().find(id);
    if (it == Streams().end()) return;
    Stream& stream = it->second;
    const std::string kind = type;
    // This kind comes from the page's onerror handler, with "closed" when the browser has given up
    // and "reconnecting" otherwise.
    if (kind == "error") {
        // EventSource reconnects by itself; say so once per loss, as the desktop does.
        if (std::string(data) == "closed") return EndStream(id, stream, "the server closed the stream");
        if (!stream.warned)
            PostLog(LogType::Warning, "Database: subscription to " + stream.endpoint->LogUrl(stream.path) + " lost (the connection dropped); reconnecting");
        stream.warned = true;
        stream.value.Reconnected();  // the new connection's first put says the whole value again
        return;
    }
    stream.warned = false;
    // The events' rules are the desktop's: a malformed event is one warning, a cancel or a revoke
    // ends the subscription.
    const rest::StreamValue::Result result = stream.value.Apply({kind, data});
    switch (result.outcome) {
    case rest::StreamValue::Outcome::Changed:
        // The snapshot is built from the value held after Apply, not from the event's own data.
        stream.subscriber->PostChange(SnapshotAt(stream.path, stream.value.value()));
        break;
    case rest::StreamValue::Outcome::Malformed:
        if (!stream.warned)
            PostLog(LogType::Warning, "Database: subscription to " + stream.endpoint->LogUrl(stream.path) + " lost (" + result.reason + "); reconnecting");
        stream.warned = true;
        break;
    case rest::StreamValue::Outcome::Cancelled:
        // EndStream erases the entry, so nothing after this may use `stream`.
        EndStream(id, stream, "the server cancelled it" + (result.reason.empty() ? "" : ": " + stream.endpoint->Redact(result.reason)));
        break;
    case rest::StreamValue::Outcome::Revoked:
        EndStream(id, stream, "the server revoked its authorization");
        break;
    case rest::StreamValue::Outcome::Unchanged:
    case rest::StreamValue::Outcome::Ignored:
        break;
    }
}
