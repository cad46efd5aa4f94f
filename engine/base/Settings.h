#pragma once
#include <map>
#include <string>

namespace engine {

// Deployment settings by dotted key ("ads.app_id"), filled from the config file and flags.
// Every reader names its default, so the game runs with no file at all.
class Settings {
public:
    static void Set(const std::string& key, std::string value) { values_[key] = std::move(value); }
    static bool Has(const std::string& key) { return values_.contains(key); }
    static std::string Get(const std::string& key, const std::string& fallback = "");
    static double GetNumber(const std::string& key, double fallback);
    static bool GetBool(const std::string& key, bool fallback);
    static const std::map<std::string, std::string>& All() { return values_; }
    static void Clear() { values_.clear(); }

private:
    static inline std::map<std::string, std::string> values_;
};

}  // namespace engine
