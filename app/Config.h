#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace app {

// What a setting's value must be. Numbers take integers or decimals, Whole only integers.
enum class SettingKind { Text, Number, Whole, Flag };

struct KnownSetting {
    const char* key;  // dotted: "[ads] fill" is "ads.fill"
    SettingKind kind;
    double min = 0, max = 0;            // Number and Whole: the range, both ends included
    std::vector<std::string> choices{};  // Text: the only values allowed, when not empty
};

// Every setting the engine, the game and the app read, so a file is checked before anything uses it.
const std::vector<KnownSetting>& KnownSettings();

// Reads a TOML settings file into engine::Settings as dotted keys ("ads.app_id"). A value of the
// wrong type or out of range is one error line and keeps that setting's default; an unknown key is
// one warning and is kept as given. A malformed or unreadable file is one error line and none of it
// applies. A missing file is fine when it is the default path (`required` false), an error when
// it was asked for by name. Returns false when anything was wrong. Values never reach the log.
bool LoadConfig(const std::filesystem::path& file, bool required = false);
// The same for the text of a settings file; `where` names it in the log.
bool ApplyConfigText(const std::string& text, const std::string& where);
// $XDG_CONFIG_HOME/pendrake/pendrake.toml, else ~/.config/pendrake/pendrake.toml.
std::filesystem::path DefaultConfigPath();
// Settings from the environment that deployments pass that way (PENDRAKE_DB_URL, PENDRAKE_DB_TOKEN).
void ApplyEnvironment();

// Both the config and --size keep a side within this, in pixels.
inline constexpr int kMinWindowSide = 16;
inline constexpr int kMaxWindowSide = 8192;

// The window's size from --size (given) or [window] width and height, and whether it opens full screen.
struct WindowSettings {
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
};
WindowSettings ResolveWindow(int cliWidth, int cliHeight, bool cliSizeGiven);

}  // namespace app
