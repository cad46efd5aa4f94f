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

namespace engine {

namespace {

constexpr std::size_t kMaxBody = std::size_t{1} << 20;
constexpr const char* kShutDown = "the database is shut down";

std::string PercentEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Builds request URLs; only the logged form is ever shown, since the query carries the token.
class Endpoint {
public:
    explicit Endpoint(const DatabaseConfig& config) : token_(config.authToken), escapedToken_(PercentEncode(config.authToken)) {
        base_ = config.url;
        while (!base_.empty() && base_.back() == '/') base_.pop_back();
        bool web = base_.rfind("http://", 0) == 0 || base_.rfind("https://", 0) == 0;
        if (!web || base_.find_first_of("?#@ ") != std::string::npos)
            problem_ = "the database url must be http:// or https:// with no query, fragment or user";
    }
    std::string Url(const std::string& path) const {
        return LogUrl(path) + (escapedToken_.empty() ? "" : "?auth=" + escapedToken_);
    }
    std::string LogUrl(const std::string& path) const { return base_ + "/" + path + ".json"; }
    const std::string& problem() const { return problem_; }
    std::string Redact(std::string text) const {
        for (const std::string& secret : {token_, escapedToken_}) {
            if (secret.empty()) continue;
            for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 5))
                text.replace(at, secret.size(), "[...]");
        }
        return text;
    }

private:
    std::string base_, token_, escapedToken_, problem_;
};

std::string ServerReason(const std::string& body) {
    nlohmann::json reply = nlohmann::json::parse(body, nullptr, false);
    std::string reason = reply.is_object() && reply.contains("error") && reply["error"].is_string()
                             ? reply["error"].get<std::string>()
                             : body;
    reason.erase(std::remove_if(reason.begin(), reason.end(), [](char c) { return c == '\n' || c == '\r'; }), reason.end());
    return reason.size() > 200 ? reason.substr(0, 200) + "..." : reason;
}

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

DatabaseResult Failed(const Request& request, const std::string& reason) {
    std::string message = std::string(request.method) + " " + request.endpoint->LogUrl(request.path) + " failed: " + reason;
    PostLog(LogType::Error, "Database: " + message);
    return {TaskStatus::Faulted, {}, message};
}

DatabaseResult Answer(const Request& request, emscripten_fetch_t* fetch, bool transferred) {
    if (!*request.alive) return {TaskStatus::Cancelled, {}, kShutDown};
    const unsigned short status = fetch->status;
    std::string body(fetch->data ? fetch->data : "", fetch->data ? static_cast<std::size_t>(fetch->numBytes) : 0);
    if (!transferred && status == 0) {
        if (fetch->readyState < 4 || std::string(fetch->statusText).find("imeout") != std::string::npos)
            return Failed(request, "no answer within " + nlohmann::json(request.timeoutSeconds).dump() + " s");
        return Failed(request, "the request failed");
    }
    if (body.size() > kMaxBody) return Failed(request, "the response is over 1 MiB");
    if (status < 200 || status > 299) {
        std::string reason = "HTTP " + std::to_string(status);
        if (std::string said = ServerReason(body); !said.empty()) reason += ": " + request.endpoint->Redact(said);
        return Failed(request, reason);
    }
    if (request.put) return {TaskStatus::Completed, {}, {}};
    nlohmann::json value = nlohmann::json::parse(body, nullptr, false);
    if (value.is_discarded()) return Failed(request, "the response is not valid JSON");
    return {TaskStatus::Completed, SnapshotAt(request.path, json_tree::Stored(value)), {}};
}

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
    nlohmann::json local;
    nlohmann::json lastDelivered;
    bool delivered = false;
    bool warned = false;
};

std::map<int, Stream>& Streams() {
    static auto* streams = new std::map<int, Stream>();
    return *streams;
}

EM_JS(void, OpenEventSource, (int id, const char* url), {
    Module.pendrakeStreams = Module.pendrakeStreams || {};
    var source = new EventSource(UTF8ToString(url));
    var hand = (function(type, data) {
        var t = allocateUTF8(type);
        var d = allocateUTF8(data);
        Module._pendrake_stream_event(id, t, d);
        _free(t);
        _free(d);
    });
    ["put", "patch", "cancel", "auth_revoked", "keep-alive"].forEach((function(type) {
        source.addEventListener(type, (function(e) { hand(type, e.data || ""); }));
    }));
    source.onerror = (function() { hand("error", source.readyState === 2 ? "closed" : "reconnecting"); });
    Module.pendrakeStreams[id] = source;
});

EM_JS(void, CloseEventSource, (int id), {
    var source = Module.pendrakeStreams && Module.pendrakeStreams[id];
    if (source) {
        source.close();
        delete Module.pendrakeStreams[id];
    }
});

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
        if (config_.timeoutSeconds <= 0) config_.timeoutSeconds = 10;
        if (!endpoint_->problem().empty()) Debug::LogError("Database: " + endpoint_->problem());
    }
    ~RestDatabase() override { Shutdown(); }

    void Read(const std::string& path, DatabaseCompletion done) override { Send("GET", path, {}, std::move(done)); }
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
        Streams()[id] = Stream{endpoint_, path, std::move(subscriber), {}, {}, false, false};
        mine_.push_back(id);
        OpenEventSource(id, endpoint_->Url(path).c_str());
    }

    void Unsubscribe(int id) override {
        CloseEventSource(id);
        Streams().erase(id);
    }

    void Shutdown() override {
        *alive_ = false;
        for (int id : mine_) Unsubscribe(id);
        mine_.clear();
    }

private:
    void Send(const char* method, const std::string& path, std::string body, DatabaseCompletion done) {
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
            attr.requestData = request->body.data();
            attr.requestDataSize = request->body.size();
        }
        attr.onsuccess = [](emscripten_fetch_t* f) { Finish(f, true); };
        attr.onerror = [](emscripten_fetch_t* f) { Finish(f, false); };
        attr.userData = request.get();
        const std::string url = endpoint_->Url(path);
        Request* raw = request.release();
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
    auto it = Streams().find(id);
    if (it == Streams().end()) return;
    Stream& stream = it->second;
    const std::string kind = type;
    if (kind == "error") {
        // EventSource reconnects by itself; say so once per loss, as the desktop does.
        if (std::string(data) == "closed") return EndStream(id, stream, "the server closed the stream");
        if (!stream.warned)
            PostLog(LogType::Warning, "Database: subscription to " + stream.endpoint->LogUrl(stream.path) + " lost (the connection dropped); reconnecting");
        stream.warned = true;
        return;
    }
    stream.warned = false;
    if (kind == "put" || kind == "patch") {
        nlohmann::json message = nlohmann::json::parse(data, nullptr, false);
        bool wellFormed = message.is_object() && message.contains("path") && message["path"].is_string() &&
                          message.contains("data") && (kind == "put" || message["data"].is_object());
        if (!wellFormed) {
            if (!stream.warned)
                PostLog(LogType::Warning, "Database: subscription to " + stream.endpoint->LogUrl(stream.path) + " lost (a malformed " + kind + " event); reconnecting");
            stream.warned = true;
            return;
        }
        std::vector<std::string> at = json_tree::SplitPath(message["path"].get<std::string>());
        if (kind == "put") {
            json_tree::Set(stream.local, at, json_tree::Stored(message["data"]));
        } else {
            for (const auto& [key, value] : message["data"].items()) {
                std::vector<std::string> child = at;
                for (std::string& segment : json_tree::SplitPath(key)) child.push_back(std::move(segment));
                json_tree::Set(stream.local, child, json_tree::Stored(value));
            }
        }
        if (!stream.delivered || stream.local != stream.lastDelivered) {
            stream.delivered = true;
            stream.lastDelivered = stream.local;
            stream.subscriber->PostChange(SnapshotAt(stream.path, stream.local));
        }
    } else if (kind == "cancel") {
        nlohmann::json said = nlohmann::json::parse(data, nullptr, false);
        std::string reason = "the server cancelled it";
        if (said.is_string() && !said.get<std::string>().empty()) reason += ": " + stream.endpoint->Redact(said.get<std::string>());
        EndStream(id, stream, reason);
    } else if (kind == "auth_revoked") {
        EndStream(id, stream, "the server revoked its authorization");
    }
}
