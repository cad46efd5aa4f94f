#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct ProcessResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr together, or stdout alone when they were kept apart
    std::string errors;  // stderr, when kept apart
};

// Runs `program` with these arguments (no shell) and waits for it, with this process's
// environment less the variables named in `dropEnvironment`.
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& dropEnvironment = {}, bool separateErrors = false);
// Runs the game binary with these arguments (no shell) and waits for it.
ProcessResult RunPendrake(const std::vector<std::string>& args);
// The same with stdout in `output` and stderr in `errors`, and the environment less `dropEnvironment`.
ProcessResult RunPendrakeApart(const std::vector<std::string>& args, const std::vector<std::string>& dropEnvironment = {});

// A fresh empty directory under the system's temporary directory, removed by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& file);
void WriteFile(const std::filesystem::path& file, const std::string& text);

}  // namespace testsupport
