/*
 * Gates the online services behind one asynchronous dependency check and turns game events into
 * analytics calls. Awake claims the shared instance, Start lets only that instance ask for the
 * check, and the answer reaches OnDependencies, which either logs the failure and stops or
 * configures analytics and then connects the leaderboard. The event methods keep no state and do
 * not consult the check's outcome; they hand their values directly to Analytics.
 */
#include "game/services/FireBaseAnaly.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/object/World.h"
#include "game/services/FireBaseHighScore.h"

namespace game {

using engine::Analytics;

void FireBaseAnaly::Awake() {
    if (instance && instance.get() != this) {
        // A copy from a reloaded scene: the first one stays in charge.
        engine::Destroy(&gameObject());
        return;
    }
    instance = this;
}

void FireBaseAnaly::Start() {
    // A copy removing itself never gets to start anything.
    if (instance.get() != this) return;
    engine::DontDestroyOnLoad(&gameObject());
    // The answer comes back on the main thread, at a later frame; this component may be gone by then.
    engine::Ref<FireBaseAnaly> self(this);
    Analytics::CheckDependenciesAsync([self](const engine::DependencyStatus& status) {
        if (self) self->OnDependencies(status);
    });
}

void FireBaseAnaly::OnDependencies(const engine::DependencyStatus& status) {
    // Stored before the test, so status() reports a failed check too; until the answer arrives it
    // gives the header's initial UnavailableOther.
    dependencyStatus = status;
    if (!dependencyStatus.available()) {
        std::string line = std::string("Could not resolve all analytics dependencies: ") + dependencyStatus.name();
        if (!dependencyStatus.message.empty()) line += " (" + dependencyStatus.message + ")";
        engine::Debug::LogError(line);
        return;
    }
    InitializeFirebase();
    // Init takes the database root and reads the board at once, so it must stay behind the check
    // above. The instance is null when no leaderboard component is alive.
    if (FireBaseHighScore::instance) FireBaseHighScore::instance->Init();
}

void FireBaseAnaly::InitializeFirebase() {
    Analytics::SetAnalyticsCollectionEnabled(true);
    Analytics::SetUserProperty("sign_up_method", "Google");
    Analytics::SetUserId(kUserId);
    Analytics::SetSessionTimeoutDuration(kSessionTimeoutSeconds);
    firebaseInitialized = true;
    AnalyticsLogin();
}

void FireBaseAnaly::AnalyticsLogin() { Analytics::LogEvent("login"); }

void FireBaseAnaly::AnalyticPlayMode(const std::string& mode) { Analytics::LogEvent("select mode", "mode-", mode); }

void FireBaseAnaly::AnalyticFinish(const std::string& mode, bool isWin, int level) {
    // Mode and level form the parameter's name, the outcome its value: mode "A", level 3 and a win
    // send "mode =A level: 3" with " win:True".
    Analytics::LogEvent("Finish game", "mode =" + mode + " level: " + std::to_string(level),
                        std::string(" win:") + (isWin ? "True" : "False"));
}

void FireBaseAnaly::AnalyticHelp(int num) { Analytics::LogEvent("help", "help-", num); }

void FireBaseAnaly::AnalyticGetCoin(int num) { Analytics::LogEvent("getcoin", "getcoin-", num); }

// Shares the event name "Level" with AnalyticQuespass; only the parameter name tells an opened
// level from a passed one.
void FireBaseAnaly::AnalyticQuesopen(int lvel) { Analytics::LogEvent("Level", "open_level-", lvel); }

void FireBaseAnaly::AnalyticQuespass(int lvel) { Analytics::LogEvent("Level", "pass_level-", lvel); }

void FireBaseAnaly::AnalyticsProgress() {
    // The single-precision 0.4 the reports have always carried, widened.
    Analytics::LogEvent("progress", "percent", static_cast<double>(0.4f));
}

void FireBaseAnaly::AnalyticsScore() { Analytics::LogEvent("post_score", "score", 42); }

void FireBaseAnaly::AnalyticsGroupJoin() { Analytics::LogEvent("join_group", "group_id", "spoon_welders"); }

void FireBaseAnaly::AnalyticsLevelUp() {
    // One event carrying three parameters of different types; the widened 3.14f arrives as about
    // 3.1400001.
    Analytics::LogEvent("level_up", std::vector<engine::AnalyticsParameter>{
                                        {"level", int64_t{5}},
                                        {"character", "mrspoon"},
                                        {"hit_accuracy", static_cast<double>(3.14f)},
                                    });
}

void FireBaseAnaly::ResetAnalyticsData() { Analytics::ResetAnalyticsData(); }

}  // namespace game
