/*
 * Spawns a program with its output sent to files in a scratch directory, waits for it to end, then
 * reads the files back into the result. Files take any amount of output without a reader, so the
 * child cannot block on a full pipe while the parent waits. The scratch directory removes itself
 * when the call returns.
 */
#include "support/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>

extern char** environ;

namespace testsupport {

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& dropEnvironment, bool separateErrors) {
    TempDir scratch;
    const std::string outFile = (scratch / "output.txt").string();
    const std::string errFile = (scratch / "errors.txt").string();
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    // These pointers refer into the strings of argv, which must not change or grow until the spawn
    // is done.
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        bool dropped = false;
        // The "=" makes the whole name match: dropping "HOME" removes "HOME=/root" but keeps
        // "HOMEPAGE=x".
        for (const std::string& name : dropEnvironment) dropped = dropped || entry.rfind(name + "=", 0) == 0;
        if (!dropped) env.push_back(*e);
    }
    env.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (separateErrors) posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    else posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    ProcessResult result;
    // No PATH search is made, so the program must be given as a path. When the spawn fails,
    // exitCode stays -1.
    if (posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, cargv.data(), env.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A death by signal is reported as a shell does: signal 11 gives 139.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.output = ReadFile(outFile);
    if (separateErrors) result.errors = ReadFile(errFile);
    return result;
}

ProcessResult RunPendrake(const std::vector<std::string>& args) { return RunProgram(PENDRAKE_BINARY, args); }

ProcessResult RunPendrakeApart(const std::vector<std::string>& args, const std::vector<std::string>& dropEnvironment) {
    return RunProgram(PENDRAKE_BINARY, args, dropEnvironment, true);
}

TempDir::TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("pendrake-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, which would end the
    // process from a destructor.
    std::filesystem::remove_all(path_, ec);
}

std::string ReadFile(const std::filesystem::path& file) {
    // Binary mode keeps the bytes as they are; a file that cannot be opened reads as an empty
    // string.
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

}  // namespace testsupport
