#pragma once
#include <filesystem>

namespace engine {

// Where the game keeps what it writes. Each directory is created the first time it is asked for.
class Directories {
public:
    // $XDG_DATA_HOME/pendrake, else $HOME/.local/share/pendrake.
    static std::filesystem::path Data();
    // $XDG_CACHE_HOME/pendrake, else $HOME/.cache/pendrake.
    static std::filesystem::path Cache();
    // Puts data and cache in one directory (--data-dir, tests, scenarios).
    static void Override(const std::filesystem::path& dir);
    static void ResetOverride();
};

}  // namespace engine
