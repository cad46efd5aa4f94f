/*
 * Checks the upload address first and then the sink file, returning at the first failure; an empty
 * setting skips its check. Checking the file creates its parent directories and the file itself.
 */
#include <filesystem>
#include <fstream>

#include "engine/services/AnalyticsDependencies.h"

namespace engine {

using Code = DependencyStatus::Code;

// The browser's fetch speaks http and https, so only the address and the sink file are checked.
DependencyStatus CheckAnalyticsDependencies(const AnalyticsSettings& settings) {
    if (!settings.httpUrl.empty()) {
        // Text without "://" leaves the scheme empty, so it is refused just as "ftp" is.
        const auto end = settings.httpUrl.find("://");
        const std::string scheme = end == std::string::npos ? std::string() : settings.httpUrl.substr(0, end);
        if (scheme != "http" && scheme != "https")
            return {Code::UnavailableOther, "the upload address is not http or https"};
    }
    if (!settings.sinkPath.empty()) {
        const std::filesystem::path path(settings.sinkPath);
        std::error_code ec;
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) return {Code::UnavailablePermission, "cannot create " + path.parent_path().string() + ": " + ec.message()};
        // Append mode creates a missing file and leaves the content of an existing one untouched.
        std::ofstream probe(path, std::ios::app | std::ios::binary);
        if (!probe) return {Code::UnavailablePermission, "cannot write " + path.string()};
    }
    return {Code::Available, {}};
}

}  // namespace engine
