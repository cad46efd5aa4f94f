#include "engine/services/Share.h"

#include <cctype>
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
};

ShareState& State() {
    static ShareState state;
    return state;
}

void Finish(ShareResult result, const Share::Callback& done) {
    if (result.outcome == ShareOutcome::Failed) Debug::LogWarning("share: " + result.message);
    if (done) MainThread::Post([done, result = std::move(result)] { done(result); });
}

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
    if (directory.empty() || Inside(source, directory)) return fs::absolute(source, ec);
    fs::create_directories(directory, ec);
    if (ec) {
        error = "cannot make " + directory.string() + ": " + ec.message();
        return {};
    }
    const fs::path target = fs::absolute(directory / source.filename(), ec);
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        error = "cannot copy " + source.string() + " to " + target.string() + ": " + ec.message();
        return {};
    }
    return target;
}
}  // namespace

void Share::SetPlatformHooks(SharePlatformHooks hooks) { State().hooks = std::move(hooks); }
void Share::SetDirectory(fs::path directory) { State().directory = std::move(directory); }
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
    ShareResult result;
    if (filePath.empty() && text.empty()) {
        result.message = "nothing to share";
        Finish(std::move(result), done);
        return;
    }
    if (!filePath.empty()) {
        std::string error;
        result.file = Place(filePath, error);
        if (result.file.empty()) {
            result.message = error;
            Finish(std::move(result), done);
            return;
        }
    }
    const std::string url = result.file.empty() ? std::string() : FileUrl(result.file);

    if (Application::isHeadless) {
        std::string line = "share: subject \"" + subject + "\", text \"" + text + "\" to the clipboard";
        if (!url.empty()) line += ", open " + url;
        Debug::Log(line + " (headless: nothing opened)");
        result.outcome = ShareOutcome::Logged;
        result.message = "headless";
        Finish(std::move(result), done);
        return;
    }

    const auto& hooks = State().hooks;
    bool clipboard = false;
    if (!text.empty()) {
        if (!hooks.setClipboard) Debug::LogWarning("share: no clipboard on this platform");
        else if (!(clipboard = hooks.setClipboard(text))) Debug::LogWarning("share: the clipboard refused the text");
    }
    if (url.empty()) {
        // A text alone has nowhere else to go, so a clipboard that refuses fails the share.
        if (!clipboard) {
            result.message = "the text could not be put on the clipboard";
            Finish(std::move(result), done);
            return;
        }
    } else if (!hooks.openFile) {
        result.message = "no handler to open " + url;
        Finish(std::move(result), done);
        return;
    } else if (!hooks.openFile(url)) {
        result.message = "the system could not open " + url;
        Finish(std::move(result), done);
        return;
    }
    result.outcome = ShareOutcome::Shared;
    Finish(std::move(result), done);
}

}  // namespace engine
