#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

using AnalyticsValue = std::variant<std::string, int64_t, double>;

// One named, typed parameter of an event. Integers are kept as 64-bit, floats widened to double.
struct AnalyticsParameter {
    std::string name;
    AnalyticsValue value;

    AnalyticsParameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
    AnalyticsParameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    AnalyticsParameter(std::string n, int v) : name(std::move(n)), value(int64_t{v}) {}
    AnalyticsParameter(std::string n, int64_t v) : name(std::move(n)), value(v) {}
    AnalyticsParameter(std::string n, double v) : name(std::move(n)), value(v) {}
};

struct AnalyticsSettings {
    std::string sinkPath{};        // JSON lines are appended here; empty: no file
    std::string httpUrl{};         // batches are POSTed here (http or https); empty: no upload
    double httpTimeoutSeconds = 5;
    std::size_t httpBatchSize = 50;
};

// The outcome of the dependency check that comes before analytics, as the mobile SDKs report it.
struct DependencyStatus {
    enum class Code { Available, UnavailableMissing, UnavailablePermission, UnavailableOther };
    Code code = Code::UnavailableOther;
    std::string message{};  // why, when not available

    bool available() const { return code == Code::Available; }
    const char* name() const;  // "Available", "UnavailableMissing", ...
};

// The analytics client. Main thread only. Every event becomes one JSON line
// {"time":..., "event":..., "params":{...}, ...} and every user property one
// {"time":..., "user_property":..., "value":...}; the file sink appends them, the HTTP sink posts
// them in batches from a worker thread and never makes the caller wait.
class Analytics {
public:
    static void Configure(const AnalyticsSettings& settings);

    static void SetAnalyticsCollectionEnabled(bool enabled);
    static bool enabled() { return enabled_; }
    static void SetUserId(const std::string& userId);
    static void SetUserProperty(const std::string& name, const std::string& value);
    // A gap between events of at least this long starts a new session.
    static void SetSessionTimeoutDuration(double seconds);

    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::string& parameter, const char* value);
    static void LogEvent(const std::string& name, const std::string& parameter, const std::string& value);
    static void LogEvent(const std::string& name, const std::string& parameter, int value);
    static void LogEvent(const std::string& name, const std::string& parameter, int64_t value);
    static void LogEvent(const std::string& name, const std::string& parameter, double value);
    static void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters);

    // Forgets the user id, the session and any batch not yet uploaded; lines already written stay.
    static void ResetAnalyticsData();

    // Checks, on a worker thread, what the configured sinks need (a writable sink directory, a
    // libcurl that speaks the upload's scheme); `done` runs on the main thread at a later drain.
    static void CheckDependenciesAsync(std::function<void(const DependencyStatus&)> done);

    // The most recent lines, newest last, for state dumps and tests.
    static const std::vector<std::string>& RecentLines();

    struct UploadStats {
        std::size_t batchesSent = 0;
        std::size_t batchesFailed = 0;
        std::size_t linesSent = 0;
    };
    static UploadStats uploadStats();

    // Sends what is waiting (bounded by the timeout) and stops the worker; Configure starts over.
    static void Shutdown();
    // Shutdown, then back to the defaults: enabled, no sinks, no user, 30 minute sessions.
    static void Reset();

private:
    static void Emit(std::string line);
    static inline bool enabled_ = true;
};

}  // namespace engine
