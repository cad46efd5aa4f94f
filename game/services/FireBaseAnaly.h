#pragma once
#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/services/Analytics.h"

namespace game {

// Usage reports for the whole run. On its first frame it has the platform check what the online
// services need; once that succeeds it configures analytics, sends the login and starts the online
// leaderboard. The event operations each send one named event with fixed parameters.
class FireBaseAnaly : public engine::Behaviour {
public:
    static inline engine::Ref<FireBaseAnaly> instance;
    static constexpr int32_t kMaxLogSize = 16382;  // kept with the class; nothing reads it

    // Every installation reports under this one id.
    static constexpr const char* kUserId = "uber_user_510";
    static constexpr double kSessionTimeoutSeconds = 30 * 60;

    void Awake() override;
    void Start() override;

    void AnalyticsLogin();
    void AnalyticPlayMode(const std::string& mode);
    void AnalyticFinish(const std::string& mode, bool isWin, int level);
    void AnalyticHelp(int num);
    void AnalyticGetCoin(int num);
    void AnalyticQuesopen(int lvel);
    void AnalyticQuespass(int lvel);
    void AnalyticsProgress();
    void AnalyticsScore();
    void AnalyticsGroupJoin();
    void AnalyticsLevelUp();
    void ResetAnalyticsData();

    const engine::DependencyStatus& status() const { return dependencyStatus; }

protected:
    bool firebaseInitialized = false;  // nothing reads it

private:
    void OnDependencies(const engine::DependencyStatus& status);
    void InitializeFirebase();

    std::string logText;  // kept with the class; nothing reads it
    engine::DependencyStatus dependencyStatus{engine::DependencyStatus::Code::UnavailableOther, {}};
};

}  // namespace game
