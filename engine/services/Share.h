#pragma once
#include <filesystem>
#include <functional>
#include <string>

namespace engine {

// What the platform does for a share. Each returns whether it worked.
struct SharePlatformHooks {
    std::function<bool(const std::string& text)> setClipboard{};         // SDL_SetClipboardText
    std::function<bool(const std::string& fileUrl)> openFile{};          // unused by shares of a picture
    std::function<bool(const std::filesystem::path& png)> copyPicture{}; // the picture itself on the clipboard
};

enum class ShareOutcome {
    Shared,  // the picture was saved or put on the clipboard (or the text alone on the clipboard)
    Logged,  // headless: the picture saved if it could be, nothing on the clipboard, all logged
    Failed,  // see message; logged too
};

struct ShareResult {
    ShareOutcome outcome = ShareOutcome::Failed;
    std::string message{};
    std::filesystem::path file{};   // the file in the share directory; empty without a file
    std::filesystem::path saved{};  // the dated copy in the pictures folder; empty when none was made
    bool onClipboard = false;       // the picture (or the text alone) is on the clipboard
};

// The desktop share: there is no share sheet, so the file is kept in the share directory, a dated
// copy is saved in the user's pictures folder, and the picture (not the text, which would replace
// what the user had there) goes on the clipboard where the desktop allows. A text alone goes on
// the clipboard. The result says what happened, for the game to show. Never a shell.
class Share {
public:
    using Callback = std::function<void(const ShareResult&)>;

    static void SetPlatformHooks(SharePlatformHooks hooks);
    // Files shared from elsewhere are copied here first (under their own name), so what the
    // system's handler opens outlives the caller's file. Empty: files are opened where they are.
    static void SetDirectory(std::filesystem::path directory);
    // Where dated copies of shared pictures go. Empty (the default): no copy.
    static void SetPicturesDirectory(std::filesystem::path directory);
    // The user's pictures folder: $XDG_PICTURES_DIR, else the one named in user-dirs.dirs, else
    // ~/Pictures.
    static std::filesystem::path UserPicturesDirectory();

    // `filePath` may be empty for a text alone. `done` runs on the main thread, at the next drain.
    static void Open(const std::string& subject, const std::string& text, const std::string& filePath = {},
                     Callback done = {});

    // "file://" and the absolute path, percent-encoded.
    static std::string FileUrl(const std::filesystem::path& path);

    static void Reset();
};

}  // namespace engine
