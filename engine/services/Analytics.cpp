/*
 * Turns events and user properties into one-line JSON records and hands each to Emit, which
 * appends it to a file, passes it to an HTTP sink and keeps a recent copy in memory. File and
 * upload stay off until Configure turns them on. Settings, session and sinks live in one static
 * state without a lock, so calls must come from one thread at a time. The HTTP sink and the
 * dependency check share a worker queue made on first use.
 */
#include "engine/services/Analytics.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/services/AnalyticsDependencies.h"
#include "engine/services/AnalyticsHttpSink.h"
#include "engine/services/WorkQueue.h"

namespace engine {

namespace {
using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;
constexpr std::size_t kRecentLimit = 500;
constexpr double kDefaultSessionTimeout = 30 * 60;

struct AnalyticsState {
    AnalyticsSettings settings;
    std::string userId;
    double sessionTimeout = kDefaultSessionTimeout;
    std::optional<Clock::time_point> lastEvent;
    int64_t session = 0;
    std::ofstream file;
    std::vector<std::string> recent;
    std::set<std::string> reported;  // file problems already logged
    // Declared before the sink so the sink's last upload is queued while the worker still runs.
    std::unique_ptr<WorkQueue> worker;
    std::unique_ptr<AnalyticsHttpSink> http;
};

AnalyticsState& State() {
    static AnalyticsState state;
    return state;
}

WorkQueue& Worker() {
    auto& s = State();
    if (!s.worker) s.worker = std::make_unique<WorkQueue>();
    return *s.worker;
}

void ReportOnce(const std::string& line) {
    if (State().reported.insert(line).second) Debug::LogWarning(line);
}

double WallSeconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() / 1000.0;
}

bool IsHttpUrl(const std::string& url) { return url.starts_with("http://") || url.starts_with("https://"); }

void OpenFile(AnalyticsState& s) {
    // Replacing the stream closes the old file and clears its error state, so an empty path leaves
    // the file sink off.
    s.file = {};
    if (s.settings.sinkPath.empty()) return;
    const std::filesystem::path path(s.settings.sinkPath);
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // Appending keeps the lines of earlier runs. A failure to create the folder is not reported by
    // itself, just added to the message if opening fails.
    s.file.open(path, std::ios::app | std::ios::binary);
    if (!s.file) ReportOnce("analytics: cannot write " + s.settings.sinkPath + (ec ? ": " + ec.message() : ""));
}

Json ToJson(const AnalyticsValue& v) {
    return std::visit([](const auto& x) { return Json(x); }, v);
}
}  // namespace

const char* DependencyStatus::name() const {
    switch (code) {
        case Code::Available: return "Available";
        case Code::UnavailableMissing: return "UnavailableMissing";
        case Code::UnavailablePermission: return "UnavailablePermission";
        default: return "UnavailableOther";
    }
}

void Analytics::Configure(const AnalyticsSettings& settings) {
    auto& s = State();
    // Dropped before the new address is checked, so an empty or refused one leaves uploads off.
    s.http.reset();
    s.settings = settings;
    OpenFile(s);
    if (settings.httpUrl.empty()) return;
    if (!IsHttpUrl(settings.httpUrl)) {
        ReportOnce("analytics: upload address must be http or https; uploads are off");
        return;
    }
    s.http = std::make_unique<AnalyticsHttpSink>(Worker(), settings.httpUrl, settings.httpTimeoutSeconds,
                                                 settings.httpBatchSize);
}

void Analytics::SetAnalyticsCollectionEnabled(bool enabled) { enabled_ = enabled; }

void Analytics::SetUserId(const std::string& userId) { State().userId = userId; }

void Analytics::SetUserProperty(const std::string& name, const std::string& value) {
    if (!enabled_) return;
    if (name.empty()) {
        ReportOnce("analytics: a user property needs a name");
        return;
    }
    // User properties carry no session number and do not extend the session.
    Json line;
    line["time"] = WallSeconds();
    line["user_property"] = name;
    line["value"] = value;
    if (!State().userId.empty()) line["user_id"] = State().userId;
    Emit(line.dump());
}

// A timeout of 0, or a negative one raised to 0, gives every logged event its own session.
void Analytics::SetSessionTimeoutDuration(double seconds) { State().sessionTimeout = std::max(0.0, seconds); }

void Analytics::LogEvent(const std::string& name) { LogEvent(name, std::vector<AnalyticsParameter>{}); }
void Analytics::LogEvent(const std::string& name, const std::string& parameter, const char* value) {
    LogEvent(name, {{parameter, value}});
}
void Analytics::LogEvent(const std::string& name, const std::string& parameter, const std::string& value) {
    LogEvent(name, {{parameter, value}});
}
void Analytics::LogEvent(const std::string& name, const std::string& parameter, int value) {
    LogEvent(name, {{parameter, value}});
}
void Analytics::LogEvent(const std::string& name, const std::string& parameter, int64_t value) {
    LogEvent(name, {{parameter, value}});
}
void Analytics::LogEvent(const std::string& name, const std::string& parameter, double value) {
    LogEvent(name, {{parameter, value}});
}

void Analytics::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    if (!enabled_) return;
    if (name.empty()) {
        ReportOnce("analytics: an event needs a name");
        return;
    }
    auto& s = State();
    const auto now = Clock::now();
    // The gap runs from the last event, not the session's start: with 1800 seconds, first events
    // at 0, 1000 and 2900 fall in sessions 1, 1 and 2. The steady clock keeps changes to the wall
    // clock from splitting sessions.
    if (!s.lastEvent || std::chrono::duration<double>(now - *s.lastEvent).count() >= s.sessionTimeout) ++s.session;
    s.lastEvent = now;

    Json params = Json::object();
    // A repeated parameter name keeps the last value.
    for (const auto& p : parameters) params[p.name] = ToJson(p.value);
    Json line;
    line["time"] = WallSeconds();
    line["event"] = name;
    line["params"] = std::move(params);
    line["session"] = s.session;
    if (!s.userId.empty()) line["user_id"] = s.userId;
    Emit(line.dump());
}

void Analytics::Emit(std::string line) {
    auto& s = State();
    if (s.file.is_open()) {
        s.file << line << '\n';
        s.file.flush();
        // A failed write, such as on a full disk, closes the file so later lines skip it; the
        // other outputs still get this line.
        if (!s.file) {
            ReportOnce("analytics: writing " + s.settings.sinkPath + " failed; the file sink is off");
            s.file.close();
        }
    }
    if (s.http) s.http->Push(line);
    // At 500 lines the oldest 250 go and the new one makes 251. Dropping half at once spares
    // shifting the list on every later event.
    if (s.recent.size() >= kRecentLimit) s.recent.erase(s.recent.begin(), s.recent.begin() + kRecentLimit / 2);
    s.recent.push_back(std::move(line));
}

void Analytics::ResetAnalyticsData() {
    auto& s = State();
    s.userId.clear();
    // Without a last event the next one opens a new session; the session count goes on rather than
    // restarting.
    s.lastEvent.reset();
    if (s.http) s.http->Drop();
}

void Analytics::CheckDependenciesAsync(std::function<void(const DependencyStatus&)> done) {
    // The settings are copied because the check runs on the worker while the state may change. The
    // result returns through the main-thread queue.
    Worker().Run([settings = State().settings, done = std::move(done)] {
        DependencyStatus status = CheckAnalyticsDependencies(settings);
        if (done) MainThread::Post([done, status = std::move(status)] { done(status); });
    });
}

const std::vector<std::string>& Analytics::RecentLines() { return State().recent; }

Analytics::UploadStats Analytics::uploadStats() {
    auto& s = State();
    return s.http ? s.http->stats() : UploadStats{};
}

void Analytics::Shutdown() {
    auto& s = State();
    // The settings and recent lines stay, so later events go to memory alone until Configure is
    // called again.
    s.http.reset();
    s.worker.reset();
    s.file.close();
}

void Analytics::Reset() {
    // Assigning a fresh state would replace the worker before the sink, in member order, so
    // Shutdown must take them down first.
    Shutdown();
    State() = {};
    enabled_ = true;
}

}  // namespace engine
