#include "app/Runner.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>

#include <nlohmann/json.hpp>

#include "app/Config.h"
#include "app/Script.h"
#include "app/SelfPlay.h"
#include "app/Services.h"
#include "app/StateDump.h"
#include "engine/anim/TweenSystem.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/base/Random.h"
#include "engine/base/Settings.h"
#include "engine/services/Database.h"
#include "engine/services/Share.h"
#include "engine/frame/Application.h"
#include "engine/frame/Frame.h"
#include "engine/base/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/object/SceneManager.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Platform.h"
#include "engine/render/Capture.h"
#include "engine/render/Screen.h"
#include "engine/store/Directories.h"
#include "engine/ui/UISystem.h"
#include "game/scenes/Scenes.h"
#include "game/services/FireBaseHighScore.h"
#include "game/services/Services.h"
#include "engine/object/World.h"

namespace app {

namespace {

// Every log line goes to the run's log file; the terminal (stderr) gets the warnings and errors,
// or every line when asked to be verbose.
class LogSink {
public:
    LogSink(const std::filesystem::path& file, bool verbose) : out_(file, std::ios::app) {
        id_ = engine::Debug::AddListener([this, verbose](const std::string& text, const std::string&, engine::LogType type) {
            const char* level = type == engine::LogType::Log ? "" : type == engine::LogType::Warning ? "warning: " : "error: ";
            if (verbose || type != engine::LogType::Log) std::fprintf(stderr, "%s%s\n", level, text.c_str());
            if (out_) out_ << level << text << '\n' << std::flush;
        });
    }
    ~LogSink() { engine::Debug::RemoveListener(id_); }

private:
    std::ofstream out_;
    int id_ = 0;
};

void LoadFirstScene(const std::string& scene) {
    if (scene.empty()) {
        engine::SceneManager::LoadScene(0);
    } else if (scene.find_first_not_of("0123456789") == std::string::npos) {
        int index = 0;
        std::from_chars(scene.data(), scene.data() + scene.size(), index);  // checked with the options
        engine::SceneManager::LoadScene(index);
    } else {
        engine::SceneManager::LoadScene(scene);
    }
    engine::SceneManager::ApplyPendingLoad();
}

// The stored leaderboard as JSON alone on stdout, read through the configured database, with no
// window, sound or game; a failure is a line on stderr and exit status 1.
int PrintBoard(const std::string& which) {
    ConfigureDatabase();
    // A little more than one request may take, so the back end's own timeout answers first.
    const double timeout = engine::Settings::GetNumber("database.timeout", engine::DatabaseConfig{}.timeoutSeconds) + 2;
    nlohmann::ordered_json board = game::ReadBoardForPrint(which == "endless", timeout);
    engine::Database::Shutdown();
    engine::MainThread::Drain();
    if (board.contains("error")) {
        std::fprintf(stderr, "cannot print the %s board: %s\n", which.c_str(), board["error"].get<std::string>().c_str());
        return 1;
    }
    std::printf("%s\n", board.dump(2).c_str());
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int Run(const Options& o) {
    if (!o.dataDir.empty()) engine::Directories::Override(o.dataDir);
    LogSink sink(engine::Directories::Data() / "pendrake.log", o.verbose);
    engine::Application::verbose = o.verbose;
    // A file named on the command line must be there; the default one may be missing.
    LoadConfig(o.config.empty() ? DefaultConfigPath() : std::filesystem::path(o.config), !o.config.empty());
    ApplyEnvironment();
    if (!o.printBoard.empty()) return PrintBoard(o.printBoard);
    const WindowSettings window = ResolveWindow(o.width, o.height, o.sizeGiven);

    // A bad script stops the run before any frame.
    std::unique_ptr<ScriptRunner> script;
    if (!o.script.empty()) {
        ScriptParseResult parsed = LoadScript(o.script);
        if (!parsed.ok()) {
            std::fprintf(stderr, "%s: %s\n", o.script.c_str(), parsed.error.c_str());
            return 2;
        }
        script = std::make_unique<ScriptRunner>(std::move(parsed.commands));
    }

    const uint32_t seed = o.seedGiven ? o.seed : std::random_device{}();
    engine::Random::InitState(seed);
    auto platform = engine::Platform::Create(o.headless, window.width, window.height, "Pendrake");
    if (!platform->Init()) {
        std::fprintf(stderr, "cannot create even an offscreen surface; giving up\n");
        return 1;
    }
    const bool headless = platform->headless();
    // The platform goes full screen when it presents the first frame; F11 still toggles it.
    if (!headless) engine::Screen::fullScreen = window.fullScreen;
    engine::Application::isHeadless = headless;
    // With no display and nothing to drive it, the game plays itself.
    std::unique_ptr<SelfPlay> selfPlay;
    if (o.selfPlay || (headless && !o.headless && !script)) {
        if (!o.selfPlay) {
            std::printf("no display: the game plays itself headless (score summary at the end)\n");
            std::fflush(stdout);
        }
        selfPlay = std::make_unique<SelfPlay>(seed);
        engine::Frame::AddSystem(selfPlay.get());
    }

    // The script goes first so its pointer events land in this frame's input step.
    if (script) engine::Frame::AddSystem(script.get());
    engine::InstallInput();
    engine::InstallPhysics();
    engine::InstallTweens();
    engine::InstallUI();

    ConfigureServices(*platform);
    // A run with its own data directory keeps shared pictures there too, out of the user's folder.
    if (!o.dataDir.empty()) engine::Share::SetPicturesDirectory(engine::Directories::Data() / "Pictures");
    game::RegisterScenes();
    game::CreateServices();
    LoadFirstScene(o.scene);
    if (!engine::SceneManager::GetActiveScene().name.size()) {
        std::fprintf(stderr, "no scene %s\n", o.scene.c_str());
        return 2;
    }

    // --screenshot is asked for; a file that cannot be written fails the run like a failed command.
    bool screenshotFailed = false;
    auto requestScreenshot = [&] {
        engine::Capture::RequestScreenshot(o.screenshot, [&screenshotFailed](bool written) { screenshotFailed |= !written; });
    };
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    // One frame; false once the run is over. In a browser the page calls it from its animation frames.
    auto frame = [&]() -> bool {
        const bool lastFrame = o.frames >= 0 && engine::Time::frameCount + 1 >= o.frames;
        if (lastFrame && !o.screenshot.empty()) requestScreenshot();
        double dt = 1.0 / 60.0;
        if (!headless) {
            auto now = Clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        engine::Frame::Run(dt);
        platform->Present();
        platform->Pace();
        const bool scriptQuit = (script && script->quitRequested()) || (selfPlay && selfPlay->finished());
        // A self-played endless game could last for ever; an hour of game time is plenty.
        if (selfPlay && engine::Time::frameCount > 60 * 3600) engine::Application::Quit();
        if (lastFrame || scriptQuit || engine::Application::quitRequested()) {
            if ((scriptQuit || engine::Application::quitRequested()) && !o.screenshot.empty()) {
                // The quitting frame is over; draw one more so --screenshot shows the final state.
                requestScreenshot();
                engine::Frame::Run(1.0 / 60.0);
            }
            return false;
        }
        return true;
    };
    platform->RunFrames(frame);

    if (selfPlay) {
        std::printf("%s\n", selfPlay->Summary().c_str());
        engine::Frame::RemoveSystem(selfPlay.get());
    }
    if (!o.dumpState.empty()) WriteStateJson(o.dumpState);
    StopServices();
    if (script) engine::Frame::RemoveSystem(script.get());
    // Objects, routines and delayed calls go before the platform, so nothing outlives what it uses.
    engine::World::Reset();
    platform->Shutdown();
    return (script && script->failures() > 0) || screenshotFailed ? 3 : 0;
}

}  // namespace app
