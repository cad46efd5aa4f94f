// Whole runs of the game, each figure printed beside its goal:
// - headless: the time from launch to the end of the first frame (the first run of an installation,
//   then the median of seven more), and the longest frame of a first run after its first, which is
//   where making the music could stall a frame (the game run inside a child of this program, with a
//   frame clock hooked into the frame);
// - windowed, on a private Xvfb display (skipped with a message when there is no Xvfb): the time to
//   the end of a one-frame run (also with SDL's dummy sound driver, which leaves out probing the
//   machine's sound drivers) and the peak resident memory, with the renderer the platform chooses
//   (named from the run's log) and with OpenGL forced (SDL_RENDER_DRIVER=opengl; on a machine
//   without a GPU that is Mesa's llvmpipe); and the longest frame of a first run (the platform's
//   choice, dummy sound);
// - the peak resident memory of a drawn menu (10 s, a frame captured every 0.1 s), of every scene
//   visited and drawn, and of a whole self-played game (its frame rate is bench_game's figure).
// Each run is a fresh process; each memory run has a fresh data directory.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Options.h"
#include "app/Runner.h"
#include "engine/audio/Audio.h"
#include "engine/base/Time.h"
#include "engine/frame/Frame.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    double seconds = 0;
    long peakKb = 0;
    int status = -1;
};

// Environment changes for a child: a value, or nullopt to remove the variable.
using Env = std::vector<std::pair<std::string, std::optional<std::string>>>;

void ApplyEnv(const Env& env) {
    for (const auto& [name, value] : env) {
        if (value) setenv(name.c_str(), value->c_str(), 1);
        else unsetenv(name.c_str());
    }
}

Run Launch(const std::vector<std::string>& args, const Env& env = {}) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::fflush(nullptr);  // or the child repeats what is buffered
    const auto start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        ApplyEnv(env);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Run run;
    int status = 0;
    rusage usage{};
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        run.peakKb = usage.ru_maxrss;
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

// The median of seven launches.
Run Median(const std::vector<std::string>& args, const Env& env = {}) {
    std::vector<Run> runs;
    for (int i = 0; i < 7; ++i) runs.push_back(Launch(args, env));
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
    Run median = runs[runs.size() / 2];
    for (const Run& r : runs) median.status |= r.status;
    return median;
}

// Frame lengths of a run, taken at the end of each frame (step 9), so a frame's length is all that
// happened since the previous one ended: the game's frame, presenting, pacing.
struct FrameLengths {
    double longestMs = 0;  // after the first frame
    long longestFrame = 0;
    long clipsWholeFrame = -1;  // the first frame in which no playing source waited for its clip
    int status = -1;
};

class FrameClock : public engine::FrameSystem {
public:
    void EndOfFrame() override {
        const auto now = Clock::now();
        const long frame = engine::Time::frameCount;
        if (frame > 1) {
            const double ms = std::chrono::duration<double, std::milli>(now - last_).count();
            if (ms > lengths.longestMs) {
                lengths.longestMs = ms;
                lengths.longestFrame = frame;
            }
        }
        last_ = now;
        bool waiting = false, playing = false;
        for (const engine::AudioSource* s : engine::AudioSource::all()) {
            if (!s->isPlaying() && !s->isPaused()) continue;
            playing = true;
            waiting |= s->clip && s->clip->pending();
        }
        if (lengths.clipsWholeFrame < 0 && playing && !waiting) lengths.clipsWholeFrame = frame;
    }
    FrameLengths lengths;

private:
    Clock::time_point last_ = Clock::now();
};

// Runs the game inside a child of this program with a frame clock in its frame. The game's clip
// cache is keyed to the running executable, so a fresh data directory is a first run here too.
FrameLengths TimeFrames(const std::vector<std::string>& args, const Env& env = {}) {
    int fds[2];
    FrameLengths out;
    if (pipe(fds) != 0) return out;
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        ApplyEnv(env);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        app::Options options;
        int code = 2;
        FrameClock clock;
        engine::Frame::AddSystem(&clock);
        if (!app::ParseOptions(static_cast<int>(args.size()), argv.data(), options)) code = app::Run(options);
        engine::Frame::RemoveSystem(&clock);
        clock.lengths.status = code;
        (void)!write(fds[1], &clock.lengths, sizeof clock.lengths);
        _exit(0);
    }
    close(fds[1]);
    if (pid > 0) {
        if (read(fds[0], &out, sizeof out) != static_cast<ssize_t>(sizeof out)) out = FrameLengths{};
        waitpid(pid, nullptr, 0);
    }
    close(fds[0]);
    return out;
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

void Print(const std::string& what, double value, const char* unit, double goal, int status) {
    std::printf("%-58s %9.1f %-3s goal <= %6.0f %-3s %s%s\n", what.c_str(), value, unit, goal, unit,
                value <= goal ? "met" : "NOT met", status == 0 ? "" : "  (the run failed)");
}

void PrintFrames(const std::string& what, const FrameLengths& f) {
    Print(what, f.longestMs, "ms", 33, f.status);
    if (f.clipsWholeFrame > 0)
        std::printf("%-58s %9ld     (frame %ld was the longest)\n", "  music whole, playing from its start, at frame",
                    f.clipsWholeFrame, f.longestFrame);
    else
        std::printf("%-58s %9s     (frame %ld was the longest)\n", "  music whole, playing from its start, at frame",
                    "never", f.longestFrame);
}

std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t i = 0;
    while (i <= dirs.size()) {
        const std::size_t j = std::min(dirs.find(':', i), dirs.size());
        const fs::path candidate = fs::path(dirs.substr(i, j - i)) / name;
        if (j > i && access(candidate.c_str(), X_OK) == 0) return candidate.string();
        i = j + 1;
    }
    return {};
}

// A private X display on Xvfb for the windowed runs; empty when there is none.
class VirtualDisplay {
public:
    VirtualDisplay() {
        const std::string xvfb = FindOnPath("Xvfb");
        if (xvfb.empty()) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        std::fflush(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);  // goes with the bench, however the bench ends
            close(fds[0]);
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            const std::string fd = std::to_string(fds[1]);
            execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes its display number once it accepts clients.
        char buffer[32] = {};
        std::string number;
        ssize_t n = 0;
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0) {
            number.append(buffer, static_cast<std::size_t>(n));
            if (number.find('\n') != std::string::npos) break;
        }
        close(fds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
        if (!number.empty()) name_ = ":" + number;
    }
    ~VirtualDisplay() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        // A server that has not gone within two seconds is stopped outright.
        for (int i = 0; i < 200; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
            usleep(10'000);
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// The renderer a windowed run used, from the last "renderer: NAME (why)" line of its log.
std::string RendererOf(const fs::path& dataDir) {
    std::ifstream in(dataDir / "pendrake.log");
    std::string line, name = "unknown";
    while (std::getline(in, line)) {
        if (line.rfind("renderer: ", 0) != 0) continue;
        name = line.substr(10, line.find(' ', 10) - 10);
    }
    return name;
}

void WindowedRuns(const std::string& binary, const fs::path& base, const fs::path& script) {
    VirtualDisplay display;
    if (display.name().empty()) {
        std::printf("windowed runs skipped: no Xvfb on PATH (Debian's xvfb package)\n");
        return;
    }
    struct Driver {
        const char* label;
        std::optional<std::string> value;
    };
    for (const Driver& d : {Driver{"chosen", std::nullopt}, Driver{"forced", "opengl"}}) {
        const Env env = {{"DISPLAY", display.name()},
                         {"SDL_RENDER_DRIVER", d.value},
                         {"SDL_VIDEODRIVER", std::nullopt},
                         {"SDL_AUDIODRIVER", std::nullopt}};
        const fs::path dir = FreshDir(base, "window");
        Launch({binary, "--seed", "1", "--frames", "1", "--data-dir", dir.string()}, env);  // makes the music
        const Run start = Median({binary, "--seed", "1", "--frames", "1", "--data-dir", dir.string()}, env);
        const std::string label = std::string(d.label) + ": " + RendererOf(dir);
        Print("start-up to the first frame, windowed, " + label, start.seconds * 1000, "ms", 200, start.status);
        // The sound device opens after the first frame is shown, but inside a one-frame run; SDL's
        // dummy sound driver shows the run without the probe of the machine's sound drivers.
        Env quiet = env;
        quiet.emplace_back("SDL_AUDIODRIVER", "dummy");
        const Run silent = Median({binary, "--seed", "1", "--frames", "1", "--data-dir", dir.string()}, quiet);
        Print("  the same, SDL_AUDIODRIVER=dummy", silent.seconds * 1000, "ms", 200, silent.status);
        const Run menu = Launch({binary, "--seed", "1", "--frames", "60", "--data-dir", FreshDir(base, "window-menu").string()}, env);
        Print("peak RSS, windowed, menu 60 frames, " + label, menu.peakKb / 1024.0, "MB", 64, menu.status);
        const Run all = Launch({binary, "--seed", "1", "--data-dir", FreshDir(base, "window-all").string(), "--script",
                                script.string()},
                               env);
        Print("peak RSS, windowed, every scene, " + label, all.peakKb / 1024.0, "MB", 64, all.status);
    }
    // With the dummy sound driver: opening a real device may take a tenth of a second once, in the
    // second frame (the start-up lines above show it), which would hide what the music costs.
    const fs::path framesDir = FreshDir(base, "window-frames");
    const FrameLengths f = TimeFrames({"pendrake", "--seed", "1", "--frames", "240", "--data-dir", framesDir.string()},
                                      {{"DISPLAY", display.name()},
                                       {"SDL_VIDEODRIVER", std::nullopt},
                                       {"SDL_RENDER_DRIVER", std::nullopt},
                                       {"SDL_AUDIODRIVER", "dummy"}});
    PrintFrames("longest frame after the first, windowed, first run, " + RendererOf(framesDir), f);
}


// A whole self-played game, start-up, menu and end screen included, in a warm data directory (the
// clips read from the cache), for a few seeds: the game's length from the run's "self-play:"
// line over the wall time of the whole process, the median of the seeds.
void SelfPlayRuns(const std::string& binary, const fs::path& base) {
    const fs::path dir = FreshDir(base, "self-play");
    // A first game makes the clips (music and effects) and keeps them; the timed games read them.
    Launch({binary, "--headless", "--self-play", "--seed", "1", "--data-dir", dir.string()});
    std::vector<double> speeds;
    int failed = 0;
    for (const char* seed : {"1", "2", "3", "4", "5"}) {
        int fds[2];
        if (pipe(fds) != 0) return;
        std::fflush(nullptr);
        const auto start = Clock::now();
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            dup2(fds[1], STDOUT_FILENO);
            std::freopen("/dev/null", "w", stderr);
            execl(binary.c_str(), binary.c_str(), "--headless", "--self-play", "--seed", seed, "--data-dir",
                  dir.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string out;
        char buffer[4096];
        ssize_t n = 0;
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
        close(fds[0]);
        int status = -1;
        if (pid > 0) waitpid(pid, &status, 0);
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        const std::size_t line = out.find("self-play:");
        const std::size_t at = line == std::string::npos ? line : out.find("length ", line);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || at == std::string::npos) {
            ++failed;
            continue;
        }
        speeds.push_back(std::atof(out.c_str() + at + 7) / wall);
    }
    std::sort(speeds.begin(), speeds.end());
    const double median = speeds.empty() ? 0 : speeds[speeds.size() / 2];
    std::printf("%-52s %9.0f x   goal >= %6d x   %s%s\n", "a whole self-played run, x real time", median, 1000,
                median >= 1000 ? "met" : "NOT met", failed == 0 ? "" : "  (a run failed)");
}
}  // namespace

int main() {
    const std::string binary = PENDRAKE_BINARY;
    const fs::path base = fs::temp_directory_path() / ("pendrake-bench-process-" + std::to_string(getpid()));
    fs::create_directories(base);
    const fs::path shot = base / "shot.png";

    // The first launch of an installation makes the music and keeps it in the cache; later ones read
    // it. Music is made after the first frame, so the first frame is the same in both.
    const fs::path startDir = FreshDir(base, "start");
    Run first = Launch({binary, "--headless", "--seed", "1", "--frames", "1", "--data-dir", startDir.string()});
    const Run later = Median({binary, "--headless", "--seed", "1", "--frames", "1", "--data-dir", startDir.string()});
    Print("start-up to the first frame, headless, first run", first.seconds * 1000, "ms", 100, first.status);
    Print("start-up to the first frame, headless", later.seconds * 1000, "ms", 100, later.status);
    Run firstMusic = Launch({binary, "--headless", "--seed", "1", "--frames", "3", "--data-dir",
                             FreshDir(base, "start-music").string()});
    std::printf("%-58s %9.1f ms  (no goal)\n", "to the third frame, first run", firstMusic.seconds * 1000);
    PrintFrames("longest frame after the first, headless, first run",
                TimeFrames({"pendrake", "--headless", "--seed", "1", "--frames", "300", "--data-dir",
                            FreshDir(base, "frames").string()}));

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

    WindowedRuns(binary, base, base / "all.txt");

    std::vector<std::string> menu;
    for (int i = 1; i <= 100; ++i) menu.push_back(std::to_string(i / 10.0) + " screenshot " + shot.string());
    menu.push_back("10.1 quit");
    WriteScript(base / "menu.txt", menu);
    Run m = Launch({binary, "--headless", "--seed", "1", "--data-dir", FreshDir(base, "menu").string(), "--script",
                    (base / "menu.txt").string()});
    Print("peak RSS, menu drawn 10 s", m.peakKb / 1024.0, "MB", 64, m.status);

    Run a = Launch({binary, "--headless", "--seed", "1", "--data-dir", FreshDir(base, "all").string(), "--script",
                    (base / "all.txt").string()});
    Print("peak RSS, every scene visited and drawn", a.peakKb / 1024.0, "MB", 64, a.status);

    Run g = Launch({binary, "--headless", "--autoplay", "--seed", "1", "--data-dir", FreshDir(base, "game").string()});
    Print("peak RSS, a whole self-played game", g.peakKb / 1024.0, "MB", 64, g.status);

    SelfPlayRuns(binary, base);

    fs::remove_all(base);
    return 0;
}
