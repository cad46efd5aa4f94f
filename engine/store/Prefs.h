#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// The persistent key-value store. Each key holds an int or a string; reading it as the other type
// gives the default. Every write is on disk when the call returns. Meant for the main thread,
// but locked, so a stray call from elsewhere is safe.
class Prefs {
public:
    using Value = std::variant<int, std::string>;

    static bool HasKey(const std::string& key);
    // Moves on with every change to the keys: a write, a delete, a clear, a load, a close. An
    // answer read at one revision stands while Revision() still gives it, so per-frame askers can
    // keep theirs.
    static uint64_t Revision();
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Every write is already durable; kept for callers that save at checkpoints.
    static void Save() {}
    // Every key with its value, sorted by key, for state dumps.
    static std::vector<std::pair<std::string, Value>> All();

    // Uses `file` from now on. Without it, the store is Directories::Data()/prefs.sqlite3,
    // opened on first use.
    static void Open(const std::filesystem::path& file);
    // Releases the file; the next use opens the default location.
    static void Close();
    // Closes and opens the same file again, as a restart of the game would.
    static void Reopen();
    // The file in use (or about to be), for diagnostics.
    static std::filesystem::path Location();
};

}  // namespace engine
