#include "engine/services/ImageClipboard.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace engine {

namespace {

// The program on PATH, or empty.
std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::stringstream dirs(path);
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (dir.empty()) continue;
        const std::filesystem::path candidate = std::filesystem::path(dir) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

// Runs `argv` with the file as stdin and no output; the tools fork to serve the clipboard and
// their first process exits at once, so a short wait is enough.
bool RunWithInput(const std::vector<std::string>& argv, const std::filesystem::path& input) {
    std::vector<char*> cargv;
    std::vector<std::string> args = argv;
    for (std::string& a : args) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const bool started = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, cargv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!started) return false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0 || std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

bool ImageClipboard::CopyPng(const std::filesystem::path& png, std::string& why) {
    if (std::getenv("WAYLAND_DISPLAY")) {
        if (std::string tool = FindProgram("wl-copy"); !tool.empty()) {
            if (RunWithInput({tool, "--type", "image/png"}, png)) return true;
            why = "wl-copy did not take the picture";
            return false;
        }
    }
    if (std::getenv("DISPLAY")) {
        if (std::string tool = FindProgram("xclip"); !tool.empty()) {
            if (RunWithInput({tool, "-selection", "clipboard", "-target", "image/png", "-in"}, png)) return true;
            why = "xclip did not take the picture";
            return false;
        }
    }
    why = "no clipboard tool for pictures (wl-copy or xclip)";
    return false;
}

}  // namespace engine
