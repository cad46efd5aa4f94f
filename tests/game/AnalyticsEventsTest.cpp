/*
 * Checks what the analytics component sends, and when, by starting the real services object and
 * reading back the JSON lines that Analytics recorded. Each test configures Analytics first,
 * creates the services, and then runs frames until the availability check has been answered. A
 * passed check sends the login event and starts the leaderboard, while a failed one only logs an
 * error. The later tests call the component's operations directly and compare the newest event
 * line with the expected JSON.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/services/Analytics.h"
#include "game/services/Services.h"
#include "game/services/FireBaseAnaly.h"
#include "game/services/FireBaseHighScore.h"
#include "tests/game/MenuTestScene.h"

using engine::Analytics;
using game::FireBaseAnaly;
using nlohmann::json;

namespace {

// The services object as the application makes it, reporting into a file in a fresh directory.
class AnalyticsEventsTest : public menutest::FrontendTest {
protected:
    void Configure(const std::string& httpUrl = "") {
        engine::AnalyticsSettings settings;
        // The file lies in the test's own directory. With the default empty URL no upload address
        // is given.
        settings.sinkPath = (dir->path() / "analytics.jsonl").string();
        settings.httpUrl = httpUrl;
        Analytics::Configure(settings);
    }
    // The event lines sent so far (user property lines left out).
    static std::vector<json> Events() {
        std::vector<json> out;
        for (const std::string& line : Analytics::RecentLines()) {
            // Parsing without exceptions turns a malformed line into a discarded value, which is
            // not an object and is therefore skipped.
            json j = json::parse(line, nullptr, false);
            if (j.is_object() && j.contains("event")) out.push_back(j);
        }
        return out;
    }
    static int Count(const std::string& event) {
        int n = 0;
        for (const json& e : Events()) n += e["event"] == event ? 1 : 0;
        return n;
    }
    // The instance is missing until the component has started, so it is tested before its status
    // is read.
    static bool Answered() { return FireBaseAnaly::instance && FireBaseAnaly::instance->status().available(); }
    // The last event sent, after `send` ran on a configured component.
    json Sent(void (*send)(FireBaseAnaly&)) {
        // Needs a live instance, so callers wait for Answered first. If nothing at all was sent
        // the result is a null value, which the callers' object check rejects.
        send(*FireBaseAnaly::instance);
        auto events = Events();
        return events.empty() ? json() : events.back();
    }
};

TEST_F(AnalyticsEventsTest, TheFirstFrameSendsOneLoginAndStartsTheLeaderboardOnce) {
    Configure();
    game::CreateServices();
    // The check is answered some frames after creation, so the test waits for the login instead of
    // expecting it at once.
    ASSERT_TRUE(FramesUntil([] { return Count("login") > 0; }));
    EXPECT_EQ(Count("login"), 1);
    const auto events = Events();
    EXPECT_EQ(events.front()["user_id"], FireBaseAnaly::kUserId);
    bool signUp = false;
    // Reads the raw lines because Events leaves user properties out.
    for (const std::string& line : Analytics::RecentLines()) {
        json j = json::parse(line, nullptr, false);
        signUp = signUp || (j.value("user_property", "") == "sign_up_method" && j.value("value", "") == "Google");
    }
    EXPECT_TRUE(signUp);
    ASSERT_TRUE(game::FireBaseHighScore::instance);
    EXPECT_TRUE(game::FireBaseHighScore::instance->connected());

    // A second services object (a scene loaded again) removes itself and sends nothing.
    game::CreateServices();
    RunFor(6);
    ASSERT_TRUE(FramesUntil([] {
        return game::FireBaseHighScore::instance && game::FireBaseHighScore::instance->GetListHighScore().size() > 10;
    }));
    // Gives a wrongly started second read time to add its entries before they are counted: 10
    // seeded plus 5 placeholders make 15, and a second set would make 20.
    Step(30);
    EXPECT_EQ(Count("login"), 1);
    EXPECT_EQ(All("Services").size(), 1u);
    // The leaderboard's one first read found an empty board: the seed list plus one set of
    // placeholders. A second start would have added a second set.
    EXPECT_EQ(game::FireBaseHighScore::instance->GetListHighScore().size(), 15u);
    // The login line is in the file the application keeps.
    const std::string file = testsupport::ReadFile(dir->path() / "analytics.jsonl");
    EXPECT_NE(file.find("\"event\":\"login\""), std::string::npos);
}

TEST_F(AnalyticsEventsTest, AFailedCheckLogsItsStatusAndStartsNothing) {
    Configure("ftp://reports.example.com/in");  // no upload address the platform can serve
    game::CreateServices();
    // Waits for a message rather than for Answered, because availability never turns true in this
    // case.
    ASSERT_TRUE(FramesUntil([] { return FireBaseAnaly::instance && !FireBaseAnaly::instance->status().message.empty(); }));
    Step(5);
    bool logged = false;
    for (const auto& line : engine::Debug::History())
        logged = logged || (line.type == engine::LogType::Error &&
                            line.text.find("analytics dependencies") != std::string::npos &&
                            line.text.find("UnavailableOther") != std::string::npos);
    EXPECT_TRUE(logged);
    EXPECT_TRUE(Events().empty());
    ASSERT_TRUE(game::FireBaseHighScore::instance);
    // The leaderboard object exists but was never started, so after six more seconds it still
    // holds just the 10 seeded entries.
    EXPECT_FALSE(game::FireBaseHighScore::instance->connected());
    RunFor(6);
    EXPECT_EQ(game::FireBaseHighScore::instance->GetListHighScore().size(), 10u) << "no read was started";
}

TEST_F(AnalyticsEventsTest, EachOperationSendsItsEventWithItsParameters) {
    Configure();
    game::CreateServices();
    ASSERT_TRUE(FramesUntil(Answered));
    struct Case {
        const char* what;
        void (*send)(FireBaseAnaly&);
        json event;
    };
    // Some keys carry values themselves, such as the mode and level in the finish event. The
    // progress value is the float 0.4 widened to double, hence the extra digits. Login needs an
    // explicit empty object, since empty braces would become null.
    const Case cases[] = {
        {"finish", [](FireBaseAnaly& a) { a.AnalyticFinish("normal", true, 3); },
         {{"event", "Finish game"}, {"params", {{"mode =normal level: 3", " win:True"}}}}},
        {"finish lost", [](FireBaseAnaly& a) { a.AnalyticFinish("endless", false, 12); },
         {{"event", "Finish game"}, {"params", {{"mode =endless level: 12", " win:False"}}}}},
        {"mode", [](FireBaseAnaly& a) { a.AnalyticPlayMode("endless"); },
         {{"event", "select mode"}, {"params", {{"mode-", "endless"}}}}},
        {"help", [](FireBaseAnaly& a) { a.AnalyticHelp(4); }, {{"event", "help"}, {"params", {{"help-", 4}}}}},
        {"coin", [](FireBaseAnaly& a) { a.AnalyticGetCoin(-2); }, {{"event", "getcoin"}, {"params", {{"getcoin-", -2}}}}},
        {"open", [](FireBaseAnaly& a) { a.AnalyticQuesopen(7); }, {{"event", "Level"}, {"params", {{"open_level-", 7}}}}},
        {"pass", [](FireBaseAnaly& a) { a.AnalyticQuespass(8); }, {{"event", "Level"}, {"params", {{"pass_level-", 8}}}}},
        {"progress", [](FireBaseAnaly& a) { a.AnalyticsProgress(); },
         {{"event", "progress"}, {"params", {{"percent", 0.4000000059604645}}}}},
        {"score", [](FireBaseAnaly& a) { a.AnalyticsScore(); }, {{"event", "post_score"}, {"params", {{"score", 42}}}}},
        {"group", [](FireBaseAnaly& a) { a.AnalyticsGroupJoin(); },
         {{"event", "join_group"}, {"params", {{"group_id", "spoon_welders"}}}}},
        {"login", [](FireBaseAnaly& a) { a.AnalyticsLogin(); }, {{"event", "login"}, {"params", json::object()}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An operation that sent nothing would give back the previous case's event. Neighbouring
        // cases differ in event or parameters, so the comparison still catches it.
        const json sent = Sent(c.send);
        ASSERT_TRUE(sent.is_object());
        EXPECT_EQ(sent["event"], c.event["event"]);
        EXPECT_EQ(sent["params"], c.event["params"]);
    }
    // The level-up event keeps its three parameters, typed, in order.
    Sent([](FireBaseAnaly& a) { a.AnalyticsLevelUp(); });
    // Compared as text because the parsed object sorts its keys and would hide the order. The 3.14
    // is a float widened to double.
    const std::string line = Analytics::RecentLines().back();
    EXPECT_NE(line.find(R"("params":{"level":5,"character":"mrspoon","hit_accuracy":3.140000104904175})"),
              std::string::npos)
        << line;
}

TEST_F(AnalyticsEventsTest, ResettingForgetsTheUserId) {
    Configure();
    game::CreateServices();
    ASSERT_TRUE(FramesUntil(Answered));
    FireBaseAnaly::instance->ResetAnalyticsData();
    // Any event would do here. After the reset the key has to be absent altogether, not merely
    // empty.
    const json sent = Sent([](FireBaseAnaly& a) { a.AnalyticHelp(1); });
    EXPECT_FALSE(sent.contains("user_id"));
}

}  // namespace
