/*
 * Tests the settings against the machine in a fixed order: the upload scheme, libcurl's support
 * for it, then the sink's directory and file. The first failure is returned, so a bad scheme hides
 * an unwritable disk. A setting left empty skips its checks, and with both empty the answer is
 * Available.
 */
#include <curl/curl.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/services/AnalyticsDependencies.h"

namespace engine {

namespace {
using Code = DependencyStatus::Code;

bool CurlSpeaks(const std::string& scheme) {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    if (!info || !info->protocols) return false;
    // libcurl ends the protocol list with a null pointer.
    for (const char* const* p = info->protocols; *p; ++p)
        if (scheme == *p) return true;
    return false;
}

}  // namespace

DependencyStatus CheckAnalyticsDependencies(const AnalyticsSettings& settings) {
    if (!settings.httpUrl.empty()) {
        const auto end = settings.httpUrl.find("://");
        const std::string scheme = end == std::string::npos ? std::string() : settings.httpUrl.substr(0, end);
        if (scheme != "http" && scheme != "https")
            return {Code::UnavailableOther, "the upload address is not http or https"};
        if (!CurlSpeaks(scheme)) return {Code::UnavailableMissing, "libcurl was built without " + scheme};
    }
    if (!settings.sinkPath.empty()) {
        const std::filesystem::path path(settings.sinkPath);
        std::error_code ec;
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) return {Code::UnavailablePermission, "cannot create " + path.parent_path().string() + ": " + ec.message()};
        // Append mode creates a missing file and leaves the lines of an existing one in place.
        std::ofstream probe(path, std::ios::app | std::ios::binary);
        if (!probe) return {Code::UnavailablePermission, "cannot write " + path.string()};
    }
    return {Code::Available, {}};
}

}  // namespace engine
