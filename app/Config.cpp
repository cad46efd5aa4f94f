#include "app/Config.h"

#include <cstdlib>
#include <sstream>

#include <toml++/toml.h>

#include "engine/base/Log.h"
#include "engine/base/Settings.h"

namespace app {

namespace {
void Flatten(const toml::table& table, const std::string& prefix) {
    for (auto&& [key, node] : table) {
        std::string name = prefix.empty() ? std::string(key.str()) : prefix + "." + std::string(key.str());
        if (auto* sub = node.as_table()) {
            Flatten(*sub, name);
        } else if (auto* s = node.as_string()) {
            engine::Settings::Set(name, s->get());
        } else if (node.is_boolean()) {
            engine::Settings::Set(name, node.as_boolean()->get() ? "true" : "false");
        } else if (node.is_integer() || node.is_floating_point()) {
            std::ostringstream out;
            if (node.is_integer()) out << node.as_integer()->get();
            else out << node.as_floating_point()->get();
            engine::Settings::Set(name, out.str());
        }
    }
}
}  // namespace

std::filesystem::path DefaultConfigPath() {
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::filesystem::path(x) / "pendrake" / "pendrake.toml";
    if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".config" / "pendrake" / "pendrake.toml";
    return "pendrake.toml";
}

bool LoadConfig(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return true;
    try {
        toml::table table = toml::parse_file(file.string());
        Flatten(table, "");
        return true;
    } catch (const toml::parse_error& e) {
        std::ostringstream where;
        where << e.source().begin;
        engine::Debug::LogError("settings file " + file.string() + " is malformed (" + std::string(e.description()) +
                                " at " + where.str() + "); using defaults");
        return false;
    }
}

void ApplyEnvironment() {
    if (const char* url = std::getenv("PENDRAKE_DB_URL"); url && *url) engine::Settings::Set("database.url", url);
    if (const char* token = std::getenv("PENDRAKE_DB_TOKEN"); token && *token) engine::Settings::Set("database.auth_token", token);
}

}  // namespace app
