#include "engine/services/RestProtocol.h"

#include <algorithm>

#include "engine/services/JsonTree.h"

namespace engine::rest {

bool Outage::Fail() {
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
    wait_ = std::min(wait_ * 2, kCeiling);
    return now;
}

StreamValue::Result StreamValue::Apply(const ServerSentEvent& event) {
    if (event.type == "put" || event.type == "patch") {
        nlohmann::json message = json_tree::Parse(event.data);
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
                for (std::string& segment : json_tree::SplitPath(key)) child.push_back(std::move(segment));
                json_tree::Set(local_, child, json_tree::Stored(value));
            }
        }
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
        for (const auto& [key, child] : value.items())
            if (nlohmann::ordered_json kept = Pruned(child); !kept.is_null()) result[key] = std::move(kept);
        return result.empty() ? nlohmann::ordered_json() : result;
    }
    if (value.is_array()) {
        if (value.empty()) return nullptr;
        nlohmann::ordered_json result = nlohmann::ordered_json::array();
        bool any = false;
        for (const auto& child : value) {
            result.push_back(Pruned(child));
            any = any || !result.back().is_null();
        }
        return any ? result : nlohmann::ordered_json();
    }
    return value;
}

std::string Compact(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

std::string WireJson(const std::string& raw) {
    return Compact(Pruned(nlohmann::ordered_json::parse(raw, nullptr, false)));
}

std::string WireUpdate(const std::vector<std::pair<std::string, std::string>>& children) {
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    for (const auto& [name, raw] : children) body[name] = Pruned(nlohmann::ordered_json::parse(raw, nullptr, false));
    return Compact(body);
}

}  // namespace engine::rest
