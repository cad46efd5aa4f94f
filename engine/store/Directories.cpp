#include "engine/store/Directories.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>

#include "engine/base/Log.h"

namespace engine {

namespace {

std::mutex& OverrideMutex() {
    static std::mutex mutex;
    return mutex;
}

std::filesystem::path& OverrideDir() {
    static std::filesystem::path dir;
    return dir;
}

std::filesystem::path Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::filesystem::path(value) : std::filesystem::path();
}

// The XDG rules: an unset, empty or relative variable is ignored in favour of the home fallback.
std::filesystem::path Base(const char* variable, const char* homeRelative) {
    std::filesystem::path xdg = Environment(variable);
    if (xdg.is_absolute()) return xdg;
    std::filesystem::path home = Environment("HOME");
    if (home.is_absolute()) return home / homeRelative;
    // No usable home (a stripped service environment): keep the files under the working directory.
    std::error_code ec;
    std::filesystem::path here = std::filesystem::current_path(ec);
    return (ec ? std::filesystem::path(".") : here) / homeRelative;
}

std::filesystem::path Chosen(const char* variable, const char* homeRelative) {
    std::filesystem::path dir;
    {
        std::lock_guard lock(OverrideMutex());
        dir = OverrideDir();
    }
    if (dir.empty()) dir = Base(variable, homeRelative) / "pendrake";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The caller's own writes will fail and report themselves; this line says why.
    if (ec) Debug::LogError("Could not create the directory " + dir.string() + ": " + ec.message());
    return dir;
}

}  // namespace

std::filesystem::path Directories::Data() { return Chosen("XDG_DATA_HOME", ".local/share"); }

std::filesystem::path Directories::Cache() { return Chosen("XDG_CACHE_HOME", ".cache"); }

void Directories::Override(const std::filesystem::path& dir) {
    // An empty --data-dir means "no override" rather than the working directory.
    std::filesystem::path absolute = dir.empty() ? dir : std::filesystem::absolute(dir);
    std::lock_guard lock(OverrideMutex());
    OverrideDir() = std::move(absolute);
}

void Directories::ResetOverride() {
    std::lock_guard lock(OverrideMutex());
    OverrideDir().clear();
}

}  // namespace engine
