#pragma once
#include <filesystem>
#include <string>

namespace app {

// Reads a TOML settings file into engine::Settings as dotted keys ("ads.app_id").
// A missing file is fine (defaults apply); a malformed one is one error line and defaults.
bool LoadConfig(const std::filesystem::path& file);
// $XDG_CONFIG_HOME/pendrake/pendrake.toml, else ~/.config/pendrake/pendrake.toml.
std::filesystem::path DefaultConfigPath();
// Settings from the environment that deployments pass that way (PENDRAKE_DB_URL, PENDRAKE_DB_TOKEN).
void ApplyEnvironment();

}  // namespace app
