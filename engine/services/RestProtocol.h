#pragma once
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/Database.h"
#include "engine/services/ServerSentEvents.h"

// The parts of the hosted database's REST protocol that do not depend on how bytes travel, so
// another transport (a browser's fetch) can share them with the libcurl one.
namespace engine::rest {

// Builds request URLs; only the logged form is ever shown, since the query carries the token.
class Endpoint {
public:
    explicit Endpoint(const DatabaseConfig& config);

    std::string Url(const std::string& path) const {
        return LogUrl(path) + (escapedToken_.empty() ? "" : "?auth=" + escapedToken_);
    }
    std::string LogUrl(const std::string& path) const { return base_ + "/" + path + ".json"; }
    const std::string& base() const { return base_; }
    // Why the address cannot be used; empty when it can.
    const std::string& problem() const { return problem_; }
    // Text that came from the server could echo the token back; it never reaches a log line whole.
    std::string Redact(std::string text) const;

private:
    std::string base_;
    std::string token_;
    std::string escapedToken_;
    std::string problem_;
};

// The server's own words from an error reply: {"error": "..."} as hosted databases send, else the
// text; one line of at most 200 characters.
std::string ServerReason(const std::string& body);

// One outage of the server, as the log tells it: the first failure is one line, the failures
// after it say nothing, and the first success after them is one line. Thread-safe.
class Outage {
public:
    // True when this failure starts an outage (the caller writes its line).
    bool Fail();
    // True when this success ends an outage.
    bool Succeed();
    bool down() const;

private:
    mutable std::mutex mutex_;
    bool down_ = false;
};

// Waits between stream connections: doubled by every connection that fails, up to the ceiling,
// and back to the first wait only after a connection that worked.
class Backoff {
public:
    static constexpr std::chrono::milliseconds kFirst{500};
    static constexpr std::chrono::milliseconds kCeiling{60000};

    // The wait before the next attempt, after a connection that worked or did not.
    std::chrono::milliseconds Next(bool connectionWorked);

private:
    std::chrono::milliseconds wait_ = kFirst;
};

// The value a subscription watches, kept up to date from the stream's events.
class StreamValue {
public:
    enum class Outcome {
        Changed,    // the value now differs from what was last reported: report it
        Unchanged,  // a well-formed update that changed nothing visible
        Ignored,    // keep-alive and event types with nothing for us
        Malformed,  // not a valid put or patch; the stream cannot be trusted
        Cancelled,  // the server ended the subscription (see reason)
        Revoked,    // the server revoked the credentials
    };
    struct Result {
        Outcome outcome;
        std::string reason;  // Malformed: what was wrong; Cancelled: what the server said, maybe empty
    };

    // A new connection starts from nothing; what was reported before is remembered, so a
    // reconnection that sends the same value reports nothing.
    void Reconnected() { local_ = nullptr; }
    Result Apply(const ServerSentEvent& event);
    const nlohmann::json& value() const { return local_; }

private:
    nlohmann::json local_;
    nlohmann::json reported_;
    bool everReported_ = false;
};

// The body of a write as it travels: the caller's JSON, compact, with object members in the order
// the caller wrote them, and without the nulls and empty containers a database drops.
// `raw` must be valid JSON that json_tree::Parse accepts (so its depth is bounded).
std::string WireJson(const std::string& raw);
// The body of a multi-child update: {"child":value,...} in the given order; a null child removes it.
std::string WireUpdate(const std::vector<std::pair<std::string, std::string>>& children);

}  // namespace engine::rest
