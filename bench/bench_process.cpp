// Whole runs of the game binary, each figure printed beside its goal: the time from launch to the
// end of the first frame (headless; the first run of an installation, then the median of seven
// more), and the peak resident memory of a drawn menu (10 s, a frame captured every 0.1 s), of
// every scene visited and drawn, and of a whole self-played game (its frame rate is bench_game's
// figure). Each run is a fresh process; each memory run has a fresh data directory.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Run {
    double seconds = 0;
    long peakKb = 0;
    int status = -1;
};

Run Launch(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::fflush(nullptr);  // or the child repeats what is buffered
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Run run;
    int status = 0;
    rusage usage{};
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.peakKb = usage.ru_maxrss;
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

fs::path FreshDir(const fs::path& base, const std::string& name) {
    fs::path d = base / name;
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

void WriteScript(const fs::path& path, const std::vector<std::string>& lines) {
    std::ofstream out(path);
    for (const std::string& l : lines) out << l << "\n";
}

void Print(const char* what, double value, const char* unit, double goal, int status) {
    std::printf("%-44s %9.1f %-3s goal <= %6.0f %-3s %s%s\n", what, value, unit, goal, unit,
                value <= goal ? "met" : "NOT met", status == 0 ? "" : "  (the run failed)");
}

}  // namespace

int main() {
    const std::string binary = PENDRAKE_BINARY;
    const fs::path base = fs::temp_directory_path() / ("pendrake-bench-process-" + std::to_string(getpid()));
    fs::create_directories(base);
    const fs::path shot = base / "shot.png";

    // The first launch of an installation makes the music and keeps it in the cache; later ones read it.
    const fs::path startDir = FreshDir(base, "start");
    std::vector<double> starts;
    int startStatus = 0;
    Run first = Launch({binary, "--headless", "--seed", "1", "--frames", "1", "--data-dir", startDir.string()});
    for (int i = 0; i < 7; ++i) {
        Run r = Launch({binary, "--headless", "--seed", "1", "--frames", "1", "--data-dir", startDir.string()});
        starts.push_back(r.seconds * 1000);
        startStatus |= r.status;
    }
    std::sort(starts.begin(), starts.end());
    Print("start-up to the first frame, headless, first run", first.seconds * 1000, "ms", 100, first.status);
    Print("start-up to the first frame, headless", starts[starts.size() / 2], "ms", 100, startStatus);

    std::vector<std::string> menu;
    for (int i = 1; i <= 100; ++i) menu.push_back(std::to_string(i / 10.0) + " screenshot " + shot.string());
    menu.push_back("10.1 quit");
    WriteScript(base / "menu.txt", menu);
    Run m = Launch({binary, "--headless", "--seed", "1", "--data-dir", FreshDir(base, "menu").string(), "--script",
                    (base / "menu.txt").string()});
    Print("peak RSS, menu drawn 10 s", m.peakKb / 1024.0, "MB", 64, m.status);

    std::vector<std::string> all = {"0.5 load 1"};
    double t = 1;
    for (const char* scene : {"2", "santruong", "0"}) {
        for (int i = 0; i < 10; ++i, t += 0.5) all.push_back(std::to_string(t) + " screenshot " + shot.string());
        all.push_back(std::to_string(t) + " load " + scene);
        t += 1;
    }
    all.push_back(std::to_string(t) + " screenshot " + shot.string());
    all.push_back(std::to_string(t + 0.5) + " quit");
    WriteScript(base / "all.txt", all);
    Run a = Launch({binary, "--headless", "--seed", "1", "--data-dir", FreshDir(base, "all").string(), "--script",
                    (base / "all.txt").string()});
    Print("peak RSS, every scene visited and drawn", a.peakKb / 1024.0, "MB", 64, a.status);

    Run g = Launch({binary, "--headless", "--autoplay", "--seed", "1", "--data-dir", FreshDir(base, "game").string()});
    Print("peak RSS, a whole self-played game", g.peakKb / 1024.0, "MB", 64, g.status);

    fs::remove_all(base);
    return 0;
}
