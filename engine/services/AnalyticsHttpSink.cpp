/*
 * Gathers lines in memory and uploads them from the work queue. Push queues SendAll when none is
 * queued or running, and that one loop keeps taking batches until nothing is pending. Queued jobs
 * share ownership of Core, which lets the last of them run after the sink itself is gone. The
 * WorkQueue is held by reference and must outlive the sink.
 */
#include "engine/services/AnalyticsHttpSink.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <set>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"

namespace engine {

// The mutex guards the fields below it. url, timeoutMs and batchSize are set in the constructor
// before any job exists and then only read; stopping is atomic because SendAll also reads it
// outside the lock.
struct AnalyticsHttpSink::Core {
    std::string url;
    long timeoutMs = 5000;
    std::size_t batchSize = 50;
    std::atomic<bool> stopping{false};

    mutable std::mutex mutex;
    std::deque<std::string> pending;
    bool sendQueued = false;
    Analytics::UploadStats stats;
    std::set<std::string> reported;  // failures already logged
};

namespace {
// libcurl takes any other return value as a write error, so the full size is claimed while the
// response body is thrown away.
std::size_t Discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

// Empty on success, else why the request failed.
std::string Post(const std::string& url, const std::string& body, long timeoutMs) {
    static std::once_flag init;
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (!curl) return "libcurl could not start a request";
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl keeps only the pointer, so body has to live until curl_easy_perform returns.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) return curl_easy_strerror(code);
    if (status < 200 || status >= 300) return "HTTP status " + std::to_string(status);
    return {};
}
}  // namespace

AnalyticsHttpSink::AnalyticsHttpSink(WorkQueue& worker, std::string url, double timeoutSeconds,
                                     std::size_t batchSize)
    : core_(std::make_shared<Core>()), worker_(worker) {
    core_->url = std::move(url);
    // libcurl reads a total timeout of 0 as no limit: 0.0004 s becomes 0.4, truncates to 0 and is
    // raised to 1 ms.
    core_->timeoutMs = std::max(1L, static_cast<long>(timeoutSeconds * 1000));
    // With a batch size of 0, SendAll would take nothing each turn and never finish.
    core_->batchSize = std::max<std::size_t>(1, batchSize);
}

AnalyticsHttpSink::~AnalyticsHttpSink() {
    core_->stopping = true;
    std::lock_guard lock(core_->mutex);
    if (!core_->pending.empty() && !core_->sendQueued) {
        core_->sendQueued = true;
        worker_.Run([core = core_] { SendAll(core); });
    }
}

void AnalyticsHttpSink::Push(std::string line) {
    std::lock_guard lock(core_->mutex);
    core_->pending.push_back(std::move(line));
    if (core_->sendQueued) return;
    core_->sendQueued = true;
    worker_.Run([core = core_] { SendAll(core); });
}

void AnalyticsHttpSink::Drop() {
    std::lock_guard lock(core_->mutex);
    // A batch that SendAll has already taken out of pending still goes out.
    core_->pending.clear();
}

Analytics::UploadStats AnalyticsHttpSink::stats() const {
    std::lock_guard lock(core_->mutex);
    return core_->stats;
}

// Cuts at the first ? or #, then removes what lies between the scheme and the last @ before the
// path: u@h/p?q becomes u@h/p, then h/p.
std::string AnalyticsHttpSink::Printable(const std::string& url) {
    std::string out = url.substr(0, url.find_first_of("?#"));
    const auto scheme = out.find("://");
    const auto hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    const auto hostEnd = out.find('/', hostStart);
    const auto at = out.rfind('@', hostEnd == std::string::npos ? std::string::npos : hostEnd);
    if (at != std::string::npos && at >= hostStart) out.erase(hostStart, at + 1 - hostStart);
    return out;
}

void AnalyticsHttpSink::SendAll(const std::shared_ptr<Core>& core) {
    for (;;) {
        std::vector<std::string> batch;
        {
            std::lock_guard lock(core->mutex);
            if (core->pending.empty()) {
                // Cleared under the same lock that saw pending empty, so a concurrent Push either
                // has its line sent by this loop or queues a new one.
                core->sendQueued = false;
                return;
            }
            // With a batch size of 50, 120 waiting lines go out as 50, 50 and 20; while stopping,
            // all of them go in one request.
            const std::size_t n = core->stopping ? core->pending.size() : std::min(core->batchSize, core->pending.size());
            batch.assign(std::make_move_iterator(core->pending.begin()), std::make_move_iterator(core->pending.begin() + n));
            core->pending.erase(core->pending.begin(), core->pending.begin() + n);
        }
        std::string body = "[";
        for (std::size_t i = 0; i < batch.size(); ++i) body += (i ? "," : "") + batch[i];
        body += "]";
        const long timeout = core->stopping ? std::min(core->timeoutMs, 1000L) : core->timeoutMs;
        const std::string error = Post(core->url, body, timeout);

        std::lock_guard lock(core->mutex);
        if (error.empty()) {
            ++core->stats.batchesSent;
            core->stats.linesSent += batch.size();
            continue;
        }
        ++core->stats.batchesFailed;
        if (core->reported.insert(error).second) {
            const std::string line = "analytics: upload to " + Printable(core->url) + " failed: " + error;
            MainThread::Post([line] { Debug::LogWarning(line); });
        }
    }
}

}  // namespace engine
