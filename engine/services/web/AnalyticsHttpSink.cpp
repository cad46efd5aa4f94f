// The browser's form of the analytics upload: the same batches, the same one-line report of each
// distinct failure, posted with the browser's fetch. One batch is in flight at a time; its answer
// sends the next.
#include "engine/services/AnalyticsHttpSink.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <set>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"

namespace engine {

struct AnalyticsHttpSink::Core {
    std::string url;
    long timeoutMs = 5000;
    std::size_t batchSize = 50;
    bool stopping = false;
    std::deque<std::string> pending;
    // True from the moment a send is queued until SendAll finds nothing waiting, which includes
    // the time a batch is in flight. This is what keeps a second batch from starting.
    bool sendQueued = false;
    Analytics::UploadStats stats;
    std::set<std::string> reported;
    std::string body;  // the batch in flight
    std::size_t inFlight = 0;
};

namespace {

// Travels through the fetch's userData as a raw pointer. Its share of the core lets an answer land
// after the sink itself is gone.
struct Flight {
    std::shared_ptr<AnalyticsHttpSink::Core> core;
};

void Landed(emscripten_fetch_t* fetch, const std::string& error);

}  // namespace

AnalyticsHttpSink::AnalyticsHttpSink(WorkQueue& worker, std::string url, double timeoutSeconds, std::size_t batchSize)
    : core_(std::make_shared<Core>()), worker_(worker) {
    core_->url = std::move(url);
    // At least 1 ms, since a timeout of 0 would mean no limit: 0.0002 s truncates to 0 and becomes
    // 1.
    core_->timeoutMs = std::max(1L, static_cast<long>(timeoutSeconds * 1000));
    core_->batchSize = std::max<std::size_t>(1, batchSize);
}

// What waits is still sent; the page may close before the answer, as a desktop quit may.
AnalyticsHttpSink::~AnalyticsHttpSink() {
    core_->stopping = true;
    // With a send already queued or in flight, that chain sees `stopping` and takes the rest, so
    // nothing is started here.
    if (!core_->pending.empty() && !core_->sendQueued) {
        core_->sendQueued = true;
        SendAll(core_);
    }
}

void AnalyticsHttpSink::Push(std::string line) {
    core_->pending.push_back(std::move(line));
    // The queued task or the answer in flight will pick this line up.
    if (core_->sendQueued) return;
    core_->sendQueued = true;
    // Captures the core rather than `this`, so the task may run after the sink is destroyed.
    worker_.Run([core = core_] { SendAll(core); });
}

// Empties only what waits; a batch in flight has its own copy in `body` and still counts when it
// lands.
void AnalyticsHttpSink::Drop() { core_->pending.clear(); }

Analytics::UploadStats AnalyticsHttpSink::stats() const { return core_->stats; }

// Cuts the query and fragment, then any user and password before the host: user:pw@host/in?key=1
// becomes host/in. The search for '@' ends at the first slash after the host, so one in the path
// is left alone.
std::string AnalyticsHttpSink::Printable(const std::string& url) {
    std::string out = url.substr(0, url.find_first_of("?#"));
    const auto scheme = out.find("://");
    const auto hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    const auto hostEnd = out.find('/', hostStart);
    const auto at = out.rfind('@', hostEnd == std::string::npos ? std::string::npos : hostEnd);
    if (at != std::string::npos && at >= hostStart) out.erase(hostStart, at + 1 - hostStart);
    return out;
}

// Sends the next batch, or marks the sink idle when nothing waits.
void AnalyticsHttpSink::SendAll(const std::shared_ptr<Core>& core) {
    if (core->pending.empty()) {
        core->sendQueued = false;
        return;
    }
    // With 120 lines waiting and a batch size of 50, the sends carry 50, 50 and 20. When stopping,
    // everything left goes in one request.
    const std::size_t n = core->stopping ? core->pending.size() : std::min(core->batchSize, core->pending.size());
    core->body = "[";
    for (std::size_t i = 0; i < n; ++i) core->body += (i ? "," : "") + core->pending[i];
    core->body += "]";
    core->pending.erase(core->pending.begin(), core->pending.begin() + static_cast<std::ptrdiff_t>(n));
    core->inFlight = n;

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "POST");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(core->stopping ? std::min(core->timeoutMs, 1000L) : core->timeoutMs);
    static const char* headers[] = {"Content-Type", "application/json", nullptr};
    attr.requestHeaders = headers;
    // The fetch reads this memory without copying it, so `body` must not change until the answer
    // lands.
    attr.requestData = core->body.data();
    attr.requestDataSize = core->body.size();
    attr.userData = new Flight{core};
    attr.onsuccess = [](emscripten_fetch_t* f) {
        const bool ok = f->status >= 200 && f->status < 300;
        Landed(f, ok ? std::string() : "HTTP status " + std::to_string(f->status));
    };
    attr.onerror = [](emscripten_fetch_t* f) {
        // Status 0 means that no HTTP answer came at all.
        Landed(f, f->status ? "HTTP status " + std::to_string(f->status) : std::string("the request failed"));
    };
    emscripten_fetch(&attr, core->url.c_str());
}

namespace {

// Takes the Flight back and frees it on return. A failed batch is counted but not queued again,
// and the next batch goes out either way.
void Landed(emscripten_fetch_t* fetch, const std::string& error) {
    std::unique_ptr<Flight> flight(static_cast<Flight*>(fetch->userData));
    emscripten_fetch_close(fetch);
    auto& core = flight->core;
    if (error.empty()) {
        ++core->stats.batchesSent;
        core->stats.linesSent += core->inFlight;
    } else {
        ++core->stats.batchesFailed;
        // insert() reports whether the text is new, so a second "HTTP status 503" adds to the
        // count without another log line.
        if (core->reported.insert(error).second) {
            const std::string line = "analytics: upload to " + AnalyticsHttpSink::Printable(core->url) + " failed: " + error;
            MainThread::Post([line] { Debug::LogWarning(line); });
        }
    }
    core->inFlight = 0;
    AnalyticsHttpSink::SendAll(core);
}

}  // namespace

}  // namespace engine
