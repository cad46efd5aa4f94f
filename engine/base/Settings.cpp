/*
 * Settings stay stored as text and are converted on each read; a missing key, or text that does
 * not convert, yields the caller's fallback.
 */
#include "engine/base/Settings.h"

#include "engine/base/ParseNumber.h"

#include <charconv>

namespace engine {

std::string Settings::Get(const std::string& key, const std::string& fallback) {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

double Settings::GetNumber(const std::string& key, double fallback) {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    double v = 0;
    return ParseDouble(it->second, v) ? v : fallback;
}

// Matching is exact and case-sensitive, so "True" or "yes" gives the fallback.
bool Settings::GetBool(const std::string& key, bool fallback) {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (it->second == "true" || it->second == "1") return true;
    if (it->second == "false" || it->second == "0") return false;
    return fallback;
}

}  // namespace engine
