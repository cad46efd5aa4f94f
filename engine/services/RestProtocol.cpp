/*
 * Prepares what is sent to a JSON database over HTTP and interprets what comes back, doing no
 * network work itself. Endpoint turns the configured address and token into request URLs, and
 * WireJson and WireUpdate make the request bodies. For a stream, StreamValue folds put and patch
 * events into a local copy and reports a change only when that copy differs from the last one
 * reported. Reconnected has to run before a new connection's first Apply, or members from the old
 * connection can linger. Only Outage locks its state.
 */
#include "engine/services/RestProtocol.h"

#include <algorithm>
#include <cctype>

#include "engine/services/JsonTree.h"

namespace engine::rest {

namespace {

// Everything but RFC 3986's unreserved characters, percent-encoded, as a query value needs.
std::string PercentEncode(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Bytes are read as unsigned because a negative char is not valid for isalnum and would index
    // outside kHex. '+' is 0x2B, so "a+b" becomes "a%2Bb".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace

Endpoint::Endpoint(const DatabaseConfig& config) : token_(config.authToken), escapedToken_(PercentEncode(config.authToken)) {
    base_ = config.url;
    while (!base_.empty() && base_.back() == '/') base_.pop_back();
    const bool web = base_.rfind("http://", 0) == 0 || base_.rfind("https://", 0) == 0;
    if (!web || base_.find_first_of("?#@ ") != std::string::npos)
        problem_ = "the database url must be http:// or https:// with no query, fragment or user";
}

std::string Endpoint::Redact(std::string text) const {
    for (const std::string& secret : {token_, escapedToken_}) {
        if (secret.empty()) continue;
        // The search resumes 5 characters on, the length of "[...]", so a token such as "." cannot
        // match inside its own replacement and loop forever.
        for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 5))
            text.replace(at, secret.size(), "[...]");
    }
    return text;
}

std::string ServerReason(const std::string& body) {
    nlohmann::json reply = json_tree::Parse(body);
    std::string reason = reply.is_object() && reply.contains("error") && reply["error"].is_string()
                             ? reply["error"].get<std::string>()
                             : body;
    reason.erase(std::remove_if(reason.begin(), reason.end(), [](char c) { return c == '\n' || c == '\r'; }), reason.end());
    return reason.size() > 200 ? reason.substr(0, 200) + "..." : reason;
}

bool Outage::Fail() {
    // Reading the old state and setting the new one under one lock means that, of several threads
    // failing at once, exactly one gets true.
    std::lock_guard lock(mutex_);
    return !std::exchange(down_, true);
}

bool Outage::Succeed() {
    std::lock_guard lock(mutex_);
    return std::exchange(down_, false);
}

bool Outage::down() const {
    std::lock_guard lock(mutex_);
    return down_;
}

std::chrono::milliseconds Backoff::Next(bool connectionWorked) {
    if (connectionWorked) wait_ = kFirst;
    const std::chrono::milliseconds now = wait_;
    // Repeated failures wait 500, 1000, 2000 and so on to 32000 ms, then 60000, since 64000 is
    // over the ceiling.
    wait_ = std::min(wait_ * 2, kCeiling);
    return now;
}

StreamValue::Result StreamValue::Apply(const ServerSentEvent& event) {
    if (event.type == "put" || event.type == "patch") {
        nlohmann::json message = json_tree::Parse(event.data);
        // The && order matters: each test makes the next access valid, so get<std::string>() runs
        // only on a string.
        const bool wellFormed = message.is_object() && message.contains("path") && message["path"].is_string() &&
                                message.contains("data") && (event.type == "put" || message["data"].is_object()) &&
                                json_tree::NormalizePath(message["path"].get<std::string>()).has_value();
        if (!wellFormed) return {Outcome::Malformed, "a malformed " + event.type + " event"};
        std::vector<std::string> at = json_tree::SplitPath(message["path"].get<std::string>());
        if (event.type == "put") {
            json_tree::Set(local_, at, json_tree::Stored(message["data"]));
        } else {
            for (const auto& [key, value] : message["data"].items()) {
                if (!json_tree::NormalizePath(key)) return {Outcome::Malformed, "a malformed patch event"};
                std::vector<std::string> child = at;
                // A patch key may itself be a path, so its segments are appended to the event's
                // own path.
                for (std::string& segment : json_tree::SplitPath(key)) child.push_back(std::move(segment));
                json_tree::Set(local_, child, json_tree::Stored(value));
            }
        }
        // Without everReported_, a first value of null would equal the default reported_ and never
        // be announced.
        if (everReported_ && local_ == reported_) return {Outcome::Unchanged, {}};
        everReported_ = true;
        reported_ = local_;
        return {Outcome::Changed, {}};
    }
    if (event.type == "cancel") {
        nlohmann::json said = json_tree::Parse(event.data);
        return {Outcome::Cancelled, said.is_string() ? said.get<std::string>() : std::string()};
    }
    if (event.type == "auth_revoked") return {Outcome::Revoked, {}};
    return {Outcome::Ignored, {}};
}

namespace {

// Nulls and empty containers are what a database drops; null when nothing is left.
nlohmann::ordered_json Pruned(const nlohmann::ordered_json& value) {
    if (value.is_object()) {
        nlohmann::ordered_json result = nlohmann::ordered_json::object();
        // A child is pruned before it is tested, so a container holding only nulls goes too:
        // {"a":null,"b":[null,1],"c":{"d":null}} becomes {"b":[null,1]}.
        for (const auto& [key, child] : value.items())
            if (nlohmann::ordered_json kept = Pruned(child); !kept.is_null()) result[key] = std::move(kept);
        return result.empty() ? nlohmann::ordered_json() : result;
    }
    if (value.is_array()) {
        if (value.empty()) return nullptr;
        nlohmann::ordered_json result = nlohmann::ordered_json::array();
        bool any = false;
        for (const auto& child : value) {
            // Nulls keep their place in an array, because dropping them would shift the index of
            // later elements.
            result.push_back(Pruned(child));
            any = any || !result.back().is_null();
        }
        return any ? result : nlohmann::ordered_json();
    }
    return value;
}

std::string Compact(const nlohmann::ordered_json& value) {
    // The replace handler substitutes invalid UTF-8, where the default one would throw.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

std::string WireJson(const std::string& raw) {
    return Compact(Pruned(nlohmann::ordered_json::parse(raw, nullptr, false)));
}

std::string WireUpdate(const std::vector<std::pair<std::string, std::string>>& children) {
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    // Only the children are pruned, not body itself, so an emptied child stays as an explicit
    // null: a = {} and b = 1 give {"a":null,"b":1}.
    for (const auto& [name, raw] : children) body[name] = Pruned(nlohmann::ordered_json::parse(raw, nullptr, false));
    return Compact(body);
}

}  // namespace engine::rest
