/*
 * Shares a picture or a text on a desktop by way of files and the clipboard, and reports the
 * outcome through a callback. For a picture, Open has Place put the file in the share directory,
 * SaveCopy make a dated copy of it, and a platform hook offer it to the clipboard; a text alone
 * goes straight to the clipboard. Each way out of Open passes through Finish, which logs failures
 * and posts the callback. The hooks and folders live in one shared state, so they have to be set
 * before Open is called.
 */
#include "engine/services/Share.h"

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/frame/Application.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
struct ShareState {
    SharePlatformHooks hooks;
    fs::path directory;
    fs::path pictures;
};

// Built on first use, so setters work whatever the order of static initialization. Nothing locks
// the fields; callers must not change them while a share is running.
ShareState& State() {
    static ShareState state;
    return state;
}

void Finish(ShareResult result, const Share::Callback& done) {
    // Logged before the result is moved into the posted task, which takes the message with it. The
    // task owns copies, so nothing of the caller's has to outlive Open.
    if (result.outcome == ShareOutcome::Failed) Debug::LogWarning("share: " + result.message);
    if (done) MainThread::Post([done, result = std::move(result)] { done(result); });
}

// True only for a file directly in the directory, not in a subfolder. Both paths are made
// canonical first, so ".." and symbolic links do not hide a match; an error counts as not inside.
bool Inside(const fs::path& file, const fs::path& directory) {
    std::error_code ec;
    const fs::path parent = fs::weakly_canonical(file, ec).parent_path();
    if (ec) return false;
    const fs::path dir = fs::weakly_canonical(directory, ec);
    return !ec && parent == dir;
}

// Copies the file into the share directory unless it is already there. Returns the file to open,
// or empty with `error` set.
fs::path Place(const fs::path& source, std::string& error) {
    std::error_code ec;
    if (!fs::is_regular_file(source, ec)) {
        error = "no file at " + source.string();
        return {};
    }
    const fs::path& directory = State().directory;
    // A file already in the directory is returned as it is, since copy_file reports an error when
    // source and target are the same file.
    if (directory.empty() || Inside(source, directory)) return fs::absolute(source, ec);
    fs::create_directories(directory, ec);
    if (ec) {
        error = "cannot make " + directory.string() + ": " + ec.message();
        return {};
    }
    const fs::path target = fs::absolute(directory / source.filename(), ec);
    // The target keeps the source's file name, so sharing another file of the same name replaces
    // the earlier copy.
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        error = "cannot copy " + source.string() + " to " + target.string() + ": " + ec.message();
        return {};
    }
    return target;
}
// "Subject 2026-12-25 10.21.29.png" in `directory`, with " (2)", " (3)", ... when the second is taken.
fs::path DatedName(const fs::path& directory, const std::string& subject) {
    std::string stem;
    for (unsigned char c : subject)
        if (std::isalnum(c) || c == ' ' || c == '-' || c == '_') stem += static_cast<char>(c);
    if (stem.empty()) stem = "Picture";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H.%M.%S", &local);
    std::error_code ec;
    fs::path name = directory / (stem + " " + stamp + ".png");
    // The search stops at " (999)", and that last name is returned without a check. SaveCopy
    // copies without overwriting, so a name that is taken ends in an error, not a lost picture.
    for (int n = 2; fs::exists(name, ec) && n < 1000; ++n)
        name = directory / (stem + " " + stamp + " (" + std::to_string(n) + ").png");
    return name;
}

// Saves a dated copy of the picture in the pictures folder. Returns it, or empty with `error` set.
fs::path SaveCopy(const fs::path& file, const std::string& subject, std::string& error) {
    const fs::path& pictures = State().pictures;
    // Empty with no error set means that no copy was wanted, which lets Open tell this from a
    // failed save.
    if (pictures.empty()) return {};
    std::error_code ec;
    fs::create_directories(pictures, ec);
    if (ec) {
        error = "cannot make " + pictures.string() + ": " + ec.message();
        return {};
    }
    const fs::path target = fs::absolute(DatedName(pictures, subject), ec);
    fs::copy_file(file, target, fs::copy_options::none, ec);
    if (ec) {
        error = "cannot save " + target.string() + ": " + ec.message();
        return {};
    }
    return target;
}

// The value of KEY="..." in a user-dirs.dirs file, with $HOME expanded; empty when absent.
fs::path UserDirsEntry(const fs::path& file, const std::string& key, const std::string& home) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key + "=\"", 0) != 0 || line.back() != '"') continue;
        // Skips the key and the two characters =" and leaves off the closing quote. For
        // XDG_PICTURES_DIR="$HOME/Pics" that is 29 - 16 - 3 = 10 characters, "$HOME/Pics", and a
        // home of /home/u then gives /home/u/Pics.
        std::string value = line.substr(key.size() + 2, line.size() - key.size() - 3);
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        // A relative or empty value is passed over, and the search goes on to later lines.
        if (!value.empty() && value[0] == '/') return value;
    }
    return {};
}

}  // namespace

fs::path Share::UserPicturesDirectory() {
    // A relative path in the variable is ignored and the next source is tried. The result is only
    // returned; it takes effect once given to SetPicturesDirectory.
    if (const char* dir = std::getenv("XDG_PICTURES_DIR"); dir && dir[0] == '/') return dir;
    const char* homeEnv = std::getenv("HOME");
    const std::string home = homeEnv ? homeEnv : "";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const fs::path configDir = config && config[0] == '/' ? fs::path(config) : fs::path(home) / ".config";
    if (fs::path named = UserDirsEntry(configDir / "user-dirs.dirs", "XDG_PICTURES_DIR", home); !named.empty()) return named;
    return home.empty() ? fs::path() : fs::path(home) / "Pictures";
}

void Share::SetPicturesDirectory(fs::path directory) { State().pictures = std::move(directory); }

void Share::SetPlatformHooks(SharePlatformHooks hooks) { State().hooks = std::move(hooks); }
void Share::SetDirectory(fs::path directory) { State().directory = std::move(directory); }
// Clears the hooks as well as both folders, so all of them must be set again before the next
// share.
void Share::Reset() { State() = {}; }

std::string Share::FileUrl(const fs::path& path) {
    std::error_code ec;
    const std::string full = fs::absolute(path, ec).generic_string();
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : full) {
        const bool plain = std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

void Share::Open(const std::string& subject, const std::string& text, const std::string& filePath, Callback done) {
    // The outcome starts as Failed, so the error paths below set only a message.
    ShareResult result;
    if (filePath.empty() && text.empty()) {
        result.message = "nothing to share";
        Finish(std::move(result), done);
        return;
    }
    const auto& hooks = State().hooks;
    if (filePath.empty()) {
        // A text alone has nowhere else to go, so a clipboard that refuses fails the share.
        if (Application::isHeadless) {
            Debug::Log("share: subject \"" + subject + "\", text \"" + text + "\" (headless: no clipboard)");
            result.outcome = ShareOutcome::Logged;
            result.message = "headless";
        } else if (!hooks.setClipboard || !(result.onClipboard = hooks.setClipboard(text))) {
            // Reached when the hook is unset or returned false. The unset test comes first because
            // calling an empty std::function throws; the same condition also records onClipboard.
            result.message = "the text could not be put on the clipboard";
        } else {
            result.outcome = ShareOutcome::Shared;
        }
        Finish(std::move(result), done);
        return;
    }

    std::string error;
    result.file = Place(filePath, error);
    if (result.file.empty()) {
        result.message = error;
        Finish(std::move(result), done);
        return;
    }
    std::string saveError;
    result.saved = SaveCopy(result.file, subject, saveError);
    // A failed save is only a warning here, because the clipboard may still make the share
    // succeed.
    if (!saveError.empty()) Debug::LogWarning("share: " + saveError);

    if (Application::isHeadless) {
        std::string line = "share: subject \"" + subject + "\", text \"" + text + "\", picture " + FileUrl(result.file);
        if (!result.saved.empty()) line += ", saved as " + result.saved.string();
        Debug::Log(line + " (headless: no clipboard)");
        result.outcome = ShareOutcome::Logged;
        // The outcome stays Logged even when the save failed; the message then carries the save
        // error.
        result.message = saveError.empty() ? "headless" : saveError;
        Finish(std::move(result), done);
        return;
    }

    if (hooks.copyPicture) result.onClipboard = hooks.copyPicture(result.file);
    if (!result.onClipboard) Debug::Log("share: the picture is not on the clipboard");
    // One of the two is enough: a saved copy without the clipboard, or the clipboard without a
    // copy, still counts as Shared. The general message is for when no copy was attempted, so
    // there is no save error to show.
    if (result.saved.empty() && !result.onClipboard) {
        result.message = saveError.empty() ? "the picture was neither saved nor put on the clipboard" : saveError;
        Finish(std::move(result), done);
        return;
    }
    result.outcome = ShareOutcome::Shared;
    Finish(std::move(result), done);
}

}  // namespace engine
