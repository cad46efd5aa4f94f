/*
 * Drives the analytics service through its static interface and checks what comes out: lines in a
 * JSON-lines file, the recent-lines list, upload counters, log messages, and batches posted to a
 * loopback HTTP server. The service keeps process-wide state, so the fixture resets it around each
 * test and gives each test its own temporary directory. File output is read straight after
 * logging, whereas uploads and dependency checks finish in the background, so those tests pump the
 * MainThread queue until a condition holds or a deadline passes.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/services/Analytics.h"
#include "support/Fixture.h"

using namespace engine;
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// Runs queued main-thread work on the calling thread until the condition holds. The condition is
// tested after each drain and before the deadline, so a result delivered by the last drain still
// counts. The 1 ms sleep gives background threads time to work, and after 20 seconds the answer is
// false, which callers turn into a test failure.
bool DrainUntil(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        MainThread::Drain();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A file that cannot be opened gives an empty vector, which the callers' size checks catch. A
// malformed line makes the parser throw, which also fails the test.
std::vector<Json> ReadLines(const fs::path& p) {
    std::vector<Json> out;
    std::ifstream in(p);
    for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
    return out;
}

// A loopback collector standing in for the analytics endpoint.
class Collector {
public:
    Collector() {
        server_.Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
            // The handler runs on the server's threads while the test thread reads, so one lock
            // covers both vectors and keeps body and content type at matching indexes.
            std::lock_guard lock(mutex_);
            bodies_.push_back(req.body);
            contentTypes_.push_back(req.get_header_value("Content-Type"));
            res.set_content("{}", "application/json");
        });
        // Binding comes before the thread starts so that the port is known by the time url() can
        // be called. The constructor then waits for the server to run, so a post or a Stop()
        // straight after construction meets a listening server.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Collector() { Stop(); }
    // May run twice, once from a test and again from the destructor; the joinable check makes the
    // second join a no-op.
    void Stop() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/collect"; }
    // Returns a copy taken under the lock, so the caller can loop over it while posts still
    // arrive.
    std::vector<std::string> bodies() {
        std::lock_guard lock(mutex_);
        return bodies_;
    }
    std::vector<std::string> contentTypes() {
        std::lock_guard lock(mutex_);
        return contentTypes_;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    // Written in the constructor before the listening thread starts and only read afterwards, so
    // it needs no lock.
    int port_ = 0;
    std::mutex mutex_;
    std::vector<std::string> bodies_, contentTypes_;
};

class AnalyticsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Analytics::Reset();
        // Process id plus test name keeps parallel runs apart. The directory is cleared here but
        // not created, so a test that puts its own files there must create it first.
        root = fs::temp_directory_path() / ("analytics-test-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        // The "data" directory does not exist yet, so tests that read this file back also rely on
        // the service creating the missing parents.
        sink = root / "data" / "analytics.jsonl";
    }
    // The service is reset first, then callbacks still queued are drained, and only then do the
    // directory and the base fixture go away.
    void TearDown() override {
        Analytics::Reset();
        MainThread::Drain();
        fs::remove_all(root);
        EngineTest::TearDown();
    }
    fs::path root, sink;
};

// Seven lines are expected: one for the user property and six for the events. Setting the user id
// writes no line of its own but shows up on later events.
TEST_F(AnalyticsTest, EventsBecomeJsonLinesWithTypedParameters) {
    Analytics::Configure({.sinkPath = sink.string()});
    Analytics::SetUserId("user-7");
    Analytics::SetUserProperty("sign_up_method", "email");
    Analytics::LogEvent("login");
    Analytics::LogEvent("hint", "hints", 3);
    // Widening 0.4f gives about 0.4000000059604645, so the exact comparison below fails if the
    // written number loses digits.
    Analytics::LogEvent("progress", "percent", static_cast<double>(0.4f));
    Analytics::LogEvent("whole", "value", 3.0);
    Analytics::LogEvent("pick", "choice", "left");
    Analytics::LogEvent("level_up", {{"level", int64_t{5}}, {"character", "knight"}, {"hit_accuracy", 3.14f}});

    const auto lines = ReadLines(sink);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0]["user_property"], "sign_up_method");
    EXPECT_EQ(lines[0]["value"], "email");
    for (const auto& line : lines) EXPECT_TRUE(line["time"].is_number()) << line.dump();

    EXPECT_EQ(lines[1]["event"], "login");
    // An event without parameters still carries an empty object rather than leaving the key out.
    EXPECT_TRUE(lines[1]["params"].is_object());
    EXPECT_TRUE(lines[1]["params"].empty());
    EXPECT_EQ(lines[1]["user_id"], "user-7");

    EXPECT_TRUE(lines[2]["params"]["hints"].is_number_integer());
    EXPECT_EQ(lines[2]["params"]["hints"], 3);
    EXPECT_TRUE(lines[3]["params"]["percent"].is_number_float());
    EXPECT_EQ(lines[3]["params"]["percent"].get<double>(), static_cast<double>(0.4f));
    EXPECT_TRUE(lines[4]["params"]["value"].is_number_float()) << "a whole double must stay a double";
    EXPECT_TRUE(lines[5]["params"]["choice"].is_string());

    const Json& level = lines[6]["params"];
    std::vector<std::string> names;
    // The order survives reading because Json is ordered_json; the default json type would sort
    // the names to character, hit_accuracy, level.
    for (const auto& [name, value] : level.items()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"level", "character", "hit_accuracy"})) << "parameter order is kept";
    EXPECT_TRUE(level["level"].is_number_integer());
    EXPECT_EQ(level["character"], "knight");
    EXPECT_EQ(level["hit_accuracy"].get<double>(), static_cast<double>(3.14f));

    EXPECT_EQ(Analytics::RecentLines().size(), 7u);
    EXPECT_EQ(Json::parse(Analytics::RecentLines().back()), lines.back());
}

TEST_F(AnalyticsTest, DisabledCollectionRecordsNothing) {
    Analytics::Configure({.sinkPath = sink.string()});
    Analytics::SetAnalyticsCollectionEnabled(false);
    Analytics::LogEvent("ignored");
    Analytics::SetUserProperty("p", "v");
    // Turning collection back on must not bring back what was logged while it was off, so only
    // "kept" reaches the file.
    Analytics::SetAnalyticsCollectionEnabled(true);
    Analytics::LogEvent("kept");
    const auto lines = ReadLines(sink);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "kept");
}

TEST_F(AnalyticsTest, SessionsEndAfterTheTimeoutAndResetForgetsTheUser) {
    Analytics::Configure({.sinkPath = sink.string()});
    Analytics::SetUserId("user-7");
    Analytics::SetSessionTimeoutDuration(3600);
    Analytics::LogEvent("a");
    Analytics::LogEvent("b");
    // With a timeout of 0 any gap ends the session, so "c" opens a new one. If "a" and "b" are in
    // session n, "c" is in n + 1 and "d" in n + 2.
    Analytics::SetSessionTimeoutDuration(0);
    Analytics::LogEvent("c");
    Analytics::ResetAnalyticsData();
    // The long timeout is restored before "d" so that the reset alone can explain its new session
    // number.
    Analytics::SetSessionTimeoutDuration(3600);
    Analytics::LogEvent("d");

    const auto lines = ReadLines(sink);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["session"], lines[1]["session"]);
    EXPECT_EQ(lines[2]["session"].get<int>(), lines[1]["session"].get<int>() + 1);
    EXPECT_EQ(lines[3]["session"].get<int>(), lines[2]["session"].get<int>() + 1) << "a reset starts a new session";
    EXPECT_EQ(lines[2]["user_id"], "user-7");
    EXPECT_FALSE(lines[3].contains("user_id"));
}

TEST_F(AnalyticsTest, AnUnwritableSinkIsLoggedOnceAndEventsGoOn) {
    fs::create_directories(root);
    // A regular file in the place of a directory makes the sink path impossible to create,
    // whatever rights the test runs with.
    std::ofstream(root / "blocker") << "a file where a directory should be";
    const std::string bad = (root / "blocker" / "analytics.jsonl").string();
    Analytics::Configure({.sinkPath = bad});
    Analytics::LogEvent("a");
    Analytics::LogEvent("b");
    // Recent lines are kept even when the file cannot be written.
    EXPECT_EQ(Analytics::RecentLines().size(), 2u);
    const auto& history = Debug::History();
    const auto complaints = std::count_if(history.begin(), history.end(), [&](const auto& l) {
        return l.text.starts_with("analytics: cannot write " + bad);
    });
    EXPECT_EQ(complaints, 1);
}

TEST_F(AnalyticsTest, DependencyCheckReportsOnTheMainThread) {
    fs::create_directories(root);
    std::ofstream(root / "blocker") << "x";
    struct Case {
        const char* name;
        AnalyticsSettings settings;
        DependencyStatus::Code expected;
    } cases[] = {
        {"writable sink", {.sinkPath = sink.string()}, DependencyStatus::Code::Available},
        {"nothing configured", {}, DependencyStatus::Code::Available},
        {"http upload", {.httpUrl = "http://127.0.0.1:9/collect"}, DependencyStatus::Code::Available},
        {"sink under a file", {.sinkPath = (root / "blocker" / "a.jsonl").string()},
         DependencyStatus::Code::UnavailablePermission},
        {"upload that is not http", {.httpUrl = "ftp://127.0.0.1/collect"}, DependencyStatus::Code::UnavailableOther},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Analytics::Configure(c.settings);
        std::optional<DependencyStatus> status;
        const auto caller = std::this_thread::get_id();
        std::thread::id ranOn;
        Analytics::CheckDependenciesAsync([&](const DependencyStatus& s) {
            status = s;
            ranOn = std::this_thread::get_id();
        });
        // Holds even when the answer is already known, because the callback waits for a drain.
        EXPECT_FALSE(status.has_value()) << "the check never answers inside the call";
        ASSERT_TRUE(DrainUntil([&] { return status.has_value(); }));
        EXPECT_EQ(status->code, c.expected) << status->name() << ": " << status->message;
        EXPECT_EQ(status->available(), c.expected == DependencyStatus::Code::Available);
        // A message is present exactly when the status is not available.
        EXPECT_EQ(status->message.empty(), status->available());
        EXPECT_EQ(ranOn, caller);
    }
}

TEST_F(AnalyticsTest, TheHttpSinkPostsBatchesOfTheSameLines) {
    Collector collector;
    Analytics::Configure({.sinkPath = sink.string(), .httpUrl = collector.url(), .httpTimeoutSeconds = 5,
                          .httpBatchSize = 2});
    // Five lines in batches of at most two need at least three posts. How they are split may vary
    // with timing, so the test checks the size limit and the joined contents.
    for (int i = 0; i < 5; ++i) Analytics::LogEvent("tick", "n", i);
    ASSERT_TRUE(DrainUntil([] { return Analytics::uploadStats().linesSent == 5; }));

    std::vector<Json> posted;
    for (const auto& body : collector.bodies()) {
        const Json batch = Json::parse(body);
        ASSERT_TRUE(batch.is_array());
        EXPECT_LE(batch.size(), 2u);
        for (const auto& line : batch) posted.push_back(line);
    }
    EXPECT_EQ(posted, ReadLines(sink)) << "the upload carries exactly what the file got, in order";
    for (const auto& type : collector.contentTypes()) EXPECT_EQ(type, "application/json");
    EXPECT_EQ(Analytics::uploadStats().batchesFailed, 0u);
}

TEST_F(AnalyticsTest, UploadFailuresAreLoggedOnceAndNeverBlock) {
    Collector collector;
    const std::string url = collector.url() + "?key=secret-token";
    // The address was taken while the port was bound, so it is well formed but connections to it
    // now fail.
    collector.Stop();  // nothing listens there any more
    Analytics::Configure({.httpUrl = url, .httpTimeoutSeconds = 2});

    Analytics::LogEvent("first");
    // Waiting for the first failure before logging again forces two separate batches, which is
    // what shows that the second failure stays out of the log.
    ASSERT_TRUE(DrainUntil([] { return Analytics::uploadStats().batchesFailed == 1; }));
    Analytics::LogEvent("second");
    ASSERT_TRUE(DrainUntil([] { return Analytics::uploadStats().batchesFailed == 2; }));
    // Runs any log work still queued after the counter changed, so that a second complaint would
    // be seen.
    MainThread::Drain();

    int failures = 0;
    for (const auto& l : Debug::History()) {
        if (!l.text.starts_with("analytics: upload to")) continue;
        ++failures;
        EXPECT_EQ(l.text.find("secret-token"), std::string::npos) << "the query may hold a key: " << l.text;
    }
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(Analytics::uploadStats().batchesSent, 0u);
}

TEST_F(AnalyticsTest, AnUploadAddressThatIsNotHttpTurnsUploadsOff) {
    Analytics::Configure({.httpUrl = "file:///etc/passwd"});
    Analytics::LogEvent("a");
    MainThread::Drain();
    EXPECT_TRUE(Logged("analytics: upload address must be http or https; uploads are off"));
    // Both counters stay at zero: the line is not even tried, rather than tried and failed.
    EXPECT_EQ(Analytics::uploadStats().batchesSent + Analytics::uploadStats().batchesFailed, 0u);
}

}  // namespace
