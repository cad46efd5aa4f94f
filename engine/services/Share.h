#pragma once
#include <filesystem>
#include <functional>
#include <string>

namespace engine {

// What the platform does for a share; the SDL platform fills these (SDL_SetClipboardText and
// SDL_OpenURL). Each returns whether it worked.
struct SharePlatformHooks {
    std::function<bool(const std::string& text)> setClipboard{};
    std::function<bool(const std::string& fileUrl)> openFile{}; // a percent-encoded file:// URL
};

enum class ShareOutcome {
    Shared,  // handed to the system: text on the clipboard, file opened
    Logged,  // headless: what would have happened was logged, nothing opened
    Failed,  // see message; logged too
};

struct ShareResult {
    ShareOutcome outcome = ShareOutcome::Failed;
    std::string message{};
    std::filesystem::path file{}; // the copy that was (or would have been) opened; empty without a file
};

// The desktop share sheet: the file is kept in the share directory, the text goes on the clipboard
// and the file opens with the system's handler. Never a shell.
class Share {
public:
    using Callback = std::function<void(const ShareResult&)>;

    static void SetPlatformHooks(SharePlatformHooks hooks);
    // Files shared from elsewhere are copied here first (under their own name), so what the
    // system's handler opens outlives the caller's file. Empty: files are opened where they are.
    static void SetDirectory(std::filesystem::path directory);

    // `filePath` may be empty for a text alone. `done` runs on the main thread, at the next drain.
    static void Open(const std::string& subject, const std::string& text, const std::string& filePath = {},
                     Callback done = {});

    // "file://" and the absolute path, percent-encoded.
    static std::string FileUrl(const std::filesystem::path& path);

    static void Reset();
};

}  // namespace engine
