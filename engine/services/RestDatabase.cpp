// The back end for a hosted realtime JSON database over its REST protocol: GET, PUT and PATCH of
// <url>/<path>.json, and server-sent events for subscriptions, carried by libcurl. All network
// work happens on worker threads; the main thread only queues requests and, on shutdown, waits a
// bounded time for the writes still on their way. What does not depend on libcurl (outages,
// back-off, applying events, write bodies) is in RestProtocol.
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "engine/services/DatabaseBackend.h"
#include "engine/services/JsonTree.h"
#include "engine/services/RestProtocol.h"
#include "engine/services/ServerSentEvents.h"

namespace engine {

namespace {

constexpr std::size_t kMaxBody = std::size_t{1} << 20;
constexpr std::size_t kMaxErrorBody = 4096;
constexpr const char* kShutDown = "the database is shut down";

using rest::Endpoint;
using rest::ServerReason;

long Milliseconds(double seconds) { return static_cast<long>(std::max(seconds, 0.001) * 1000.0); }

void CommonOptions(CURL* easy, const std::string& url, double connectSeconds) {
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // worker threads must not take signals
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Hosted databases redirect streams to the server that holds the data.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(connectSeconds));
}

// Runs one transfer on `multi` until it ends or `stopped()` holds (checked whenever the multi
// handle is woken, and at least once a second).
CURLcode Perform(CURLM* multi, CURL* easy, const std::function<bool()>& stopped) {
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) return CURLE_FAILED_INIT;
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    for (bool done = false; !done && !stopped();) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE) {
                result = message->data.result;
                done = true;
            }
        }
        if (!done) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    curl_multi_remove_handle(multi, easy);
    return result;
}

struct Body {
    std::string text;
    bool oversized = false;
};

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* user) {
    Body& body = *static_cast<Body*>(user);
    std::size_t bytes = size * count;
    if (body.text.size() + bytes > kMaxBody) {
        body.oversized = true;
        return 0;  // ends the transfer
    }
    body.text.append(data, bytes);
    return bytes;
}

std::string TransferReason(CURLcode code, double timeoutSeconds) {
    if (code == CURLE_OPERATION_TIMEDOUT) return "no answer within " + nlohmann::json(timeoutSeconds).dump() + " s";
    if (code == CURLE_FILESIZE_EXCEEDED) return "the response is over 1 MiB";
    return curl_easy_strerror(code);
}

// One subscription: a thread that holds a streaming GET open, keeps the value it describes up to
// date and reconnects when the connection drops, waiting longer after each connection that fails.
class Stream {
public:
    // A connection that delivered good events for this long was working; one that ends sooner,
    // however it ends, counts as a failure for the back-off.
    static constexpr std::chrono::seconds kSteady{10};

    Stream(const Endpoint& endpoint, std::string path, std::shared_ptr<Subscriber> subscriber, const DatabaseConfig& config)
        : endpoint_(endpoint),
          path_(std::move(path)),
          subscriber_(std::move(subscriber)),
          connectSeconds_(config.timeoutSeconds),
          idleSeconds_(config.streamIdleSeconds),
          multi_(curl_multi_init()) {
        thread_ = std::thread([this] { Run(); });
    }
    ~Stream() {
        Stop();
        if (thread_.joinable()) thread_.join();
        curl_multi_cleanup(multi_);
    }

    // Does not wait; the destructor joins.
    void Stop() {
        {
            std::lock_guard lock(sleepMutex_);
            stop_ = true;
        }
        sleepWake_.notify_all();
        curl_multi_wakeup(multi_);
    }
    bool finished() const { return finished_; }

private:
    struct Ending {
        bool over = false;    // the subscription is over: no reconnecting
        bool worked = false;  // the connection was good for a while
    };

    void Run() {
        rest::Backoff backoff;
        while (!stop_) {
            const Ending ending = Connect();
            if (stop_ || ending.over) break;
            // A working connection ends an outage: the next loss is a new one, worth a warning.
            if (ending.worked) warned_ = false;
            std::unique_lock lock(sleepMutex_);
            sleepWake_.wait_for(lock, backoff.Next(ending.worked), [this] { return stop_.load(); });
        }
        finished_ = true;
    }

    // One connection, until it ends.
    Ending Connect() {
        parser_ = EventStreamParser(kMaxBody);
        value_.Reconnected();
        goodEvents_ = 0;
        ended_ = false;
        malformed_.clear();
        errorBody_.clear();
        const auto opened = std::chrono::steady_clock::now();

        easy_ = curl_easy_init();
        if (!easy_) return Lost("no transfer handle", false);
        CommonOptions(easy_, endpoint_.Url(path_), connectSeconds_);
        curl_slist* headers = curl_slist_append(nullptr, "Accept: text/event-stream");
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers);
        // No total timeout on a stream; silence longer than the servers' keep-alive means it is dead.
        curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, std::max(1L, Milliseconds(idleSeconds_) / 1000));
        curl_easy_setopt(easy_, CURLOPT_TCP_KEEPALIVE, 1L);
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &Stream::OnData);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
        CURLcode code = Perform(multi_, easy_, [this] { return stop_.load(); });
        long status = 0;
        curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
        const char* type = nullptr;
        curl_easy_getinfo(easy_, CURLINFO_CONTENT_TYPE, &type);
        const std::string contentType = type ? type : "";
        curl_easy_cleanup(easy_);
        curl_slist_free_all(headers);
        easy_ = nullptr;

        if (stop_ || ended_) return {true, false};
        if (status != 0 && status != 200) {
            std::string reason = "HTTP " + std::to_string(status);
            if (std::string said = ServerReason(errorBody_); !said.empty()) reason += ": " + endpoint_.Redact(said);
            return End(reason);
        }
        const bool worked = malformed_.empty() && goodEvents_ > 0 && std::chrono::steady_clock::now() - opened >= kSteady;
        if (!malformed_.empty()) return Lost(malformed_, false);
        if (code == CURLE_OK && goodEvents_ == 0 && contentType.rfind("text/event-stream", 0) != 0)
            return Lost("the server does not stream events" + (contentType.empty() ? "" : " (" + contentType + ")"), false);
        if (code == CURLE_OK) return Lost("the server closed the stream", worked);
        if (code == CURLE_OPERATION_TIMEDOUT) return Lost("silent for " + nlohmann::json(idleSeconds_).dump() + " s", worked);
        return Lost(curl_easy_strerror(code), worked);
    }

    static std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
        Stream& self = *static_cast<Stream*>(user);
        std::size_t bytes = size * count;
        long status = 0;
        curl_easy_getinfo(self.easy_, CURLINFO_RESPONSE_CODE, &status);
        if (status != 200) {
            // Kept for the error line; only the start of it matters.
            std::size_t room = kMaxErrorBody - std::min(self.errorBody_.size(), kMaxErrorBody);
            self.errorBody_.append(data, std::min(bytes, room));
            return bytes;
        }
        std::vector<ServerSentEvent> events;
        bool fits = self.parser_.Feed(std::string_view(data, bytes), events);
        for (const ServerSentEvent& event : events) {
            self.Handle(event);
            if (self.ended_ || !self.malformed_.empty()) return 0;
        }
        if (!fits) {
            self.malformed_ = "an event over 1 MiB";
            return 0;
        }
        return bytes;
    }

    void Handle(const ServerSentEvent& event) {
        using Outcome = rest::StreamValue::Outcome;
        const rest::StreamValue::Result result = value_.Apply(event);
        switch (result.outcome) {
            case Outcome::Changed:
                ++goodEvents_;
                subscriber_->PostChange(SnapshotAt(path_, value_.value()));
                break;
            case Outcome::Unchanged: ++goodEvents_; break;
            case Outcome::Ignored: break;
            case Outcome::Malformed: malformed_ = result.reason; break;
            case Outcome::Cancelled: {
                std::string reason = "the server cancelled it";
                if (!result.reason.empty()) reason += ": " + endpoint_.Redact(result.reason);
                End(reason);
                break;
            }
            case Outcome::Revoked: End("the server revoked its authorization"); break;
        }
    }

    // The server refused the subscription; it is over, and the game hears why.
    Ending End(const std::string& reason) {
        ended_ = true;
        std::string line = "subscription to " + endpoint_.LogUrl(path_) + " ended: " + reason;
        PostLog(LogType::Error, "Database: " + line);
        subscriber_->PostError(line);
        return {true, false};
    }

    // The connection is gone but the subscription is not: said once per outage, then retried.
    Ending Lost(const std::string& reason, bool worked) {
        if (!warned_)
            PostLog(LogType::Warning, "Database: subscription to " + endpoint_.LogUrl(path_) + " lost (" + reason +
                                          "); reconnecting, less often while it fails");
        warned_ = true;
        return {false, worked};
    }

    const Endpoint endpoint_;
    const std::string path_;
    const std::shared_ptr<Subscriber> subscriber_;
    const double connectSeconds_;
    const double idleSeconds_;
    CURLM* const multi_;

    std::mutex sleepMutex_;
    std::condition_variable sleepWake_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{false};
    std::thread thread_;

    // The stream thread's alone.
    CURL* easy_ = nullptr;
    EventStreamParser parser_;
    rest::StreamValue value_;
    int goodEvents_ = 0;
    bool ended_ = false;
    bool warned_ = false;
    std::string malformed_;
    std::string errorBody_;
};

enum class Method { Get, Put, Patch };

const char* MethodName(Method method) {
    switch (method) {
        case Method::Put: return "PUT";
        case Method::Patch: return "PATCH";
        default: return "GET";
    }
}

struct Request {
    Method method = Method::Get;
    std::string path;
    std::string body;
    DatabaseCompletion done;
    bool write() const { return method != Method::Get; }
};

class RestDatabase final : public DatabaseBackend {
public:
    explicit RestDatabase(const DatabaseConfig& config)
        : config_(config), endpoint_(config), multi_(curl_multi_init()) {
        if (config_.timeoutSeconds <= 0) config_.timeoutSeconds = 10;
        if (config_.streamIdleSeconds <= 0) config_.streamIdleSeconds = 90;
        if (!endpoint_.problem().empty()) Debug::LogError("Database: " + endpoint_.problem());
        worker_ = std::thread([this] { Run(); });
    }
    ~RestDatabase() override {
        Shutdown();
        curl_multi_cleanup(multi_);
    }

    void Read(const std::string& path, DatabaseCompletion done) override {
        Queue({Method::Get, path, {}, std::move(done)});
    }

    void Write(const std::string& path, nlohmann::json, std::string wire, DatabaseCompletion done) override {
        Queue({Method::Put, path, std::move(wire), std::move(done)});
    }

    // One PATCH of the parent: the server applies every child or none.
    void Update(const std::string& path, std::vector<ChildWrite>, std::string wire, DatabaseCompletion done) override {
        Queue({Method::Patch, path, std::move(wire), std::move(done)});
    }

    void Subscribe(int id, const std::string& path, std::shared_ptr<Subscriber> subscriber) override {
        if (!endpoint_.problem().empty()) {
            Debug::LogError("Database: cannot subscribe to \"" + path + "\": " + endpoint_.problem());
            return subscriber->PostError(endpoint_.problem());
        }
        std::lock_guard lock(mutex_);
        if (closing_) return subscriber->PostError(kShutDown);
        PruneRetired();
        streams_[id] = std::make_unique<Stream>(endpoint_, path, std::move(subscriber), config_);
    }

    void Unsubscribe(int id) override {
        std::lock_guard lock(mutex_);
        auto it = streams_.find(id);
        if (it == streams_.end()) return;
        // Joining could wait for a connect in progress, so the thread is only told to stop here.
        it->second->Stop();
        retired_.push_back(std::move(it->second));
        streams_.erase(it);
        PruneRetired();
    }

    // Reads are cancelled at once; writes already asked for still go out, for up to the timeout,
    // and what could not be sent in that time is one line (the caller keeps what it needs).
    void Shutdown() override {
        std::map<int, std::unique_ptr<Stream>> streams;
        std::vector<std::unique_ptr<Stream>> retired;
        std::deque<Request> reads;
        {
            std::lock_guard lock(mutex_);
            if (closing_ && !worker_.joinable()) return;
            closing_ = true;
            streams.swap(streams_);
            retired.swap(retired_);
            for (auto it = requests_.begin(); it != requests_.end();) {
                if (it->write()) {
                    ++it;
                } else {
                    reads.push_back(std::move(*it));
                    it = requests_.erase(it);
                }
            }
        }
        for (Request& read : reads) read.done({TaskStatus::Cancelled, {}, kShutDown});
        for (auto& [id, stream] : streams) stream->Stop();
        wake_.notify_all();
        curl_multi_wakeup(multi_);  // a read in flight gives up now
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(config_.timeoutSeconds);
            std::unique_lock lock(mutex_);
            idle_.wait_until(lock, deadline, [this] { return requests_.empty() && !busy_; });
            abort_ = true;
        }
        wake_.notify_all();
        curl_multi_wakeup(multi_);
        if (worker_.joinable()) worker_.join();
        streams.clear();  // joins each
        retired.clear();
        if (!unsent_.empty()) {
            // Said here, on the caller's thread: nothing drains the main-thread queue after a shutdown.
            std::string line = "Database: " + std::to_string(unsent_.size()) + (unsent_.size() == 1 ? " write" : " writes") +
                               " could not be sent before the shutdown (" + unsent_.front() + ")";
            Debug::LogWarning(line);
            unsent_.clear();
        }
    }

private:
    void Queue(Request request) {
        if (!endpoint_.problem().empty()) {
            Debug::LogError("Database: cannot reach \"" + request.path + "\": " + endpoint_.problem());
            return request.done({TaskStatus::Faulted, {}, endpoint_.problem()});
        }
        {
            std::lock_guard lock(mutex_);
            if (!closing_) {
                requests_.push_back(std::move(request));
                wake_.notify_one();
                return;
            }
        }
        request.done({TaskStatus::Cancelled, {}, kShutDown});
    }

    void PruneRetired() {
        std::erase_if(retired_, [](const std::unique_ptr<Stream>& stream) { return stream->finished(); });
    }

    void Run() {
        for (;;) {
            Request request;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return abort_ || closing_ || !requests_.empty(); });
                if (abort_ || requests_.empty()) break;
                request = std::move(requests_.front());
                requests_.pop_front();
                busy_ = true;
            }
            DatabaseResult result = Send(request);
            {
                std::lock_guard lock(mutex_);
                busy_ = false;
                if (closing_ && request.write() && !result.IsCompleted()) unsent_.push_back(result.error);
            }
            idle_.notify_all();
            request.done(result);
        }
        std::deque<Request> abandoned;
        {
            std::lock_guard lock(mutex_);
            abandoned.swap(requests_);
            for (const Request& request : abandoned)
                if (request.write()) unsent_.push_back(std::string(MethodName(request.method)) + " " + endpoint_.LogUrl(request.path) + " not sent");
        }
        for (Request& request : abandoned) request.done({TaskStatus::Cancelled, {}, kShutDown});
    }

    // Reads give up as soon as the database closes; writes only when the shutdown stops waiting.
    bool Abandoned(const Request& request) const { return abort_ || (closing_ && !request.write()); }

    DatabaseResult Send(const Request& request) {
        CURL* easy = curl_easy_init();
        if (!easy) return Failed(request, "no transfer handle");
        Body body;
        CommonOptions(easy, endpoint_.Url(request.path), config_.timeoutSeconds);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(config_.timeoutSeconds));
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBody));
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
        curl_slist* headers = nullptr;
        if (request.write()) {
            headers = curl_slist_append(headers, "Content-Type: application/json");
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, MethodName(request.method));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        }
        CURLcode code = Perform(multi_, easy, [this, &request] { return Abandoned(request); });
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(easy);
        curl_slist_free_all(headers);

        if (code == CURLE_ABORTED_BY_CALLBACK && Abandoned(request)) {
            return {TaskStatus::Cancelled, {}, std::string(MethodName(request.method)) + " " + endpoint_.LogUrl(request.path) +
                                                   ": " + kShutDown};
        }
        if (body.oversized) return Failed(request, TransferReason(CURLE_FILESIZE_EXCEEDED, 0));
        if (code != CURLE_OK) return Failed(request, TransferReason(code, config_.timeoutSeconds));
        if (status < 200 || status > 299) {
            std::string reason = "HTTP " + std::to_string(status);
            if (std::string said = ServerReason(body.text); !said.empty()) reason += ": " + endpoint_.Redact(said);
            return Failed(request, reason);
        }
        DatabaseResult result;
        if (!request.write()) {
            nlohmann::json value = json_tree::Parse(body.text);
            if (value.is_discarded())
                return Failed(request, "the response is not valid JSON, or nests deeper than " +
                                           std::to_string(json_tree::kMaxNesting) + " levels");
            result.snapshot = SnapshotAt(request.path, json_tree::Stored(value));
        }
        if (outage_.Succeed()) PostLog(LogType::Log, "Database: " + endpoint_.base() + " answers again");
        return result;
    }

    // One line per outage: the first failure says why, the ones after it only fault.
    DatabaseResult Failed(const Request& request, const std::string& reason) {
        std::string message = std::string(MethodName(request.method)) + " " + endpoint_.LogUrl(request.path) + " failed: " + reason;
        // While closing, nothing drains the log lines posted from here; the shutdown's own line tells.
        if (outage_.Fail() && !closing_) PostLog(LogType::Error, "Database: " + message);
        return {TaskStatus::Faulted, {}, message};
    }

    DatabaseConfig config_;
    const Endpoint endpoint_;
    CURLM* const multi_;
    rest::Outage outage_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::atomic<bool> closing_{false};  // no new work; reads abandoned
    std::atomic<bool> abort_{false};    // the shutdown stopped waiting: writes abandoned too
    bool busy_ = false;                 // a request is being sent
    std::deque<Request> requests_;
    std::vector<std::string> unsent_;   // why each write could not be sent while closing
    std::map<int, std::unique_ptr<Stream>> streams_;
    std::vector<std::unique_ptr<Stream>> retired_;
    std::thread worker_;
};

}  // namespace

std::unique_ptr<DatabaseBackend> MakeRestDatabase(const DatabaseConfig& config) {
    // Must happen once before any thread uses libcurl.
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return std::make_unique<RestDatabase>(config);
}

}  // namespace engine
