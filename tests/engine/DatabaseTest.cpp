/*
 * Checks the realtime database client from its pure parts up to whole back ends: path and tree
 * rules, snapshots, the event-stream parser, the embedded SQLite store and the REST client against
 * a fake server in the test process. Operations return at once and their completions wait in the
 * main-thread queue, so nothing arrives until a test drains it; the Read and Write helpers do that
 * and hand back the result. A fixture configures one back end at a time, collects the log lines,
 * and shuts the database down before its directory is removed. Many tests count log lines as well
 * as results, because each failure or outage should be reported once.
 */
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <sqlite3.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/services/Database.h"
#include "engine/services/JsonTree.h"
#include "engine/services/ServerSentEvents.h"
#include "engine/store/Directories.h"
#include "support/FakeDatabaseServer.h"
#include "support/FullDisk.h"

namespace fs = std::filesystem;
using engine::Database;
using engine::DatabaseConfig;
using engine::DatabaseReference;
using engine::DatabaseResult;
using engine::DataSnapshot;
using nlohmann::json;

namespace {

// 50 KB of JSON nested 25,000 levels deep: what a bad writer can put on a shared board.
std::string DeepJson() { return std::string(25000, '[') + std::string(25000, ']'); }

// Runs the main-thread queue, as frames would, until `condition` holds or about five seconds pass.
bool PumpUntil(const std::function<bool()>& condition) {
    // The steady clock keeps the limit true if the system time is changed. The queue is drained
    // before the condition is tested, and the time is looked at last, so even a slow machine gets
    // one full try.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        engine::MainThread::Drain();
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Completions land in shared state, so one drained after the test body ended touches nothing dead.
struct Outcome {
    // Empty until the completion has run, which lets the helpers tell "not yet" from a faulted
    // result.
    std::optional<DatabaseResult> result;
};

// Uses EXPECT and a made-up faulted result because ASSERT cannot be used in a function that
// returns a value. After a timeout the caller still gets something to inspect and fails on its own
// checks too.
DatabaseResult Await(const std::shared_ptr<Outcome>& outcome) {
    EXPECT_TRUE(PumpUntil([&] { return outcome->result.has_value(); })) << "no completion arrived";
    return outcome->result.value_or(DatabaseResult{engine::TaskStatus::Faulted, {}, "no completion arrived"});
}

// Turns an asynchronous read into a blocking one. The completion holds its own share of the
// outcome, and the check before Await proves that the result came through the queue.
DatabaseResult Read(const DatabaseReference& ref) {
    auto outcome = std::make_shared<Outcome>();
    ref.GetValueAsync([outcome](const DatabaseResult& r) { outcome->result = r; });
    EXPECT_FALSE(outcome->result.has_value()) << "completions are never delivered inside the call";
    return Await(outcome);
}

// The same blocking form for a write of raw JSON. A faulted write comes back as a result like any
// other, so tests can expect failure as easily as success.
DatabaseResult Write(const DatabaseReference& ref, const std::string& raw) {
    auto outcome = std::make_shared<Outcome>();
    ref.SetRawJsonValueAsync(raw, [outcome](const DatabaseResult& r) { outcome->result = r; });
    EXPECT_FALSE(outcome->result.has_value()) << "completions are never delivered inside the call";
    return Await(outcome);
}

// Collects what one subscription delivers. A change appends to both changes and keys, so the same
// index in the two belongs to one report.
struct Watcher {
    std::vector<json> changes;  // each delivered value; null for "does not exist"
    std::vector<std::string> keys;
    std::vector<std::string> errors;
};

// Both callbacks share ownership of the watcher, so a report that is drained late still has
// somewhere to go. The returned id is what Unsubscribe takes.
int Watch(const DatabaseReference& ref, const std::shared_ptr<Watcher>& watcher) {
    return ref.Subscribe(
        [watcher](const DataSnapshot& s) {
            watcher->changes.push_back(s.value());
            watcher->keys.push_back(s.key());
        },
        [watcher](const std::string& message) { watcher->errors.push_back(message); });
}

// A directory of its own for each test, removed with everything in it when the fixture is
// destroyed.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "database-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters in place, so the path is taken from
        // the same string afterwards.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Gives each test a fresh directory and a record of the log. Nothing is configured here: a test
// picks its back end itself, and may do so again after a shutdown to act out a restart.
class DatabaseTest : public testing::Test {
protected:
    void SetUp() override {
        // The default data directory is a subdirectory, while UseEmbedded stores in the directory
        // above it, so a file's place shows which of the two settings was used.
        engine::Directories::Override(dir_.path() / "data");
        // The callback takes the lock because lines may be logged from a thread other than the
        // test's.
        listener_ = engine::Debug::AddListener([this](const std::string& text, const std::string&, engine::LogType type) {
            std::lock_guard lock(logMutex_);
            log_.push_back({type, text});
        });
    }
    void TearDown() override {
        // The order counts. Shutdown can still log and queue completions, so the queue is drained
        // while the listener and the directory override are in place. The listener captures this
        // fixture and must be gone before the fixture is.
        Database::Shutdown();
        engine::MainThread::Drain();
        engine::Debug::RemoveListener(listener_);
        engine::Directories::ResetOverride();
    }
    // Calling this after Database::Shutdown opens the same file again, which is how the tests
    // check what was really kept.
    void UseEmbedded() {
        DatabaseConfig config;
        config.dataDir = dir_.path();
        Database::Configure(config);
    }
    // Returns a copy made under the lock, so it can be examined while more lines arrive. The log
    // is never cleared during a test, so tests with several cases compare with a count taken
    // earlier.
    std::vector<std::string> Lines(engine::LogType type) {
        std::lock_guard lock(logMutex_);
        std::vector<std::string> lines;
        for (const auto& line : log_)
            if (line.type == type) lines.push_back(line.text);
        return lines;
    }
    std::vector<std::string> AllLines() {
        std::lock_guard lock(logMutex_);
        std::vector<std::string> lines;
        for (const auto& line : log_) lines.push_back(line.text);
        return lines;
    }

    // Declared first and so destroyed last of these members, after TearDown has shut the database
    // down.
    TempDir dir_;
    int listener_ = 0;
    // Guards log_, which the listener fills and the two line helpers read.
    std::mutex logMutex_;
    std::vector<engine::Debug::Line> log_;
};

// ---- the tree rules and the event-stream parser, on their own ----

TEST(DatabasePathTest, AcceptsOnlyPlainSegments) {
    struct Case {
        std::string path;
        std::optional<std::string> normalized;
    };
    // An empty optional means the path is refused. One slash at either end is dropped, but an
    // empty segment in the middle is an error. The length limit lies between 768 and 769
    // characters, and the path with a zero byte is built with an explicit length because the
    // literal would otherwise end at that byte.
    const Case cases[] = {
        {"", ""},
        {"/", ""},
        {"HighScore", "HighScore"},
        {"/HighScore/rank_1/", "HighScore/rank_1"},
        {"a-b/C_9", "a-b/C_9"},
        {"a//b", std::nullopt},
        {"a b", std::nullopt},
        {"a.b", std::nullopt},
        {"../etc/passwd", std::nullopt},
        {"a/$b", std::nullopt},
        {"a?auth=x", std::nullopt},
        {"điểm", std::nullopt},
        {std::string("a\0b", 3), std::nullopt},
        {std::string(769, 'k'), std::nullopt},
        {std::string(768, 'k'), std::string(768, 'k')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(engine::json_tree::NormalizePath(c.path), c.normalized);
    }
}

TEST(DatabaseTreeTest, StoresLikeAHostedDatabase) {
    using engine::json_tree::Presented;
    using engine::json_tree::Stored;
    struct Case {
        const char* written;
        const char* read;  // after storing and presenting
    };
    // Nulls and empty containers vanish, and a parent left empty goes with them. Objects with
    // index keys come back as arrays only when dense enough: keys 0 and 2 fill two of three places
    // and become an array with a null in the gap, while 0 and 5 fill two of six and stay an
    // object.
    const Case cases[] = {
        {R"({"a":1,"b":null})", R"({"a":1})"},
        {R"({"a":{},"b":[]})", "null"},
        {R"({"a":{"b":{"c":null}}})", "null"},
        {"[10,20,30]", "[10,20,30]"},
        {"[10,null,30]", "[10,null,30]"},
        {R"({"0":"x","5":"y"})", R"({"0":"x","5":"y"})"},  // too sparse to be an array
        {R"({"0":"x","2":"y"})", R"(["x",null,"y"])"},
        {R"({"00":"x","1":"y"})", R"({"00":"x","1":"y"})"},  // "00" is text, not an index
        {R"("text")", R"("text")"},
        {"null", "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(Presented(Stored(json::parse(c.written))), json::parse(c.read));
    }
}

TEST(DatabaseTreeTest, OutsideJsonNestedTooDeepIsRefusedAndEveryWalkIsBounded) {
    using engine::json_tree::kMaxNesting;
    // Wraps the number 1 in the given count of arrays, so the two calls below sit exactly on the
    // limit and one level past it.
    auto nested = [](std::size_t levels) { return std::string(levels, '[') + "1" + std::string(levels, ']'); };
    EXPECT_FALSE(engine::json_tree::Parse(nested(kMaxNesting)).is_discarded());
    EXPECT_TRUE(engine::json_tree::Parse(nested(kMaxNesting + 1)).is_discarded());
    EXPECT_TRUE(engine::json_tree::Parse(DeepJson()).is_discarded());
    EXPECT_FALSE(engine::json_tree::Parse(R"({"a":"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"]"})").is_discarded())
        << "brackets inside strings do not count";
    EXPECT_TRUE(engine::json_tree::Parse("{\"a\":").is_discarded());

    // A value built in code can still be deep; the walks stop instead of running the stack out.
    json deep = 1;
    // Built from the inside out: each turn moves the value so far into a new object. This bypasses
    // the depth limit in Parse, so the walks themselves have to stop.
    for (int i = 0; i < 25000; ++i) {
        json outer = json::object();
        outer["k"] = std::move(deep);
        deep = std::move(outer);
    }
    // The key check reports the depth with this fixed text where it would otherwise name an
    // offending key.
    EXPECT_EQ(engine::json_tree::FindInvalidKey(deep), "(nested too deep)");
    // The only leaf, the number 1, lies 25,000 levels down. Once the walk is cut above it nothing
    // with a value remains, so the result reads as null and not as a tower of empty objects.
    json stored = engine::json_tree::Stored(deep);
    json presented = engine::json_tree::Presented(stored);
    EXPECT_TRUE(presented.is_null()) << "nothing under the cut reaches a leaf";
}

TEST(DatabaseTreeTest, SetReplacesSubtreesAndPrunesEmptyParents) {
    using engine::json_tree::Set;
    json root;
    // The root starts as null; setting a path creates the objects on the way to it.
    Set(root, {"a", "b"}, 1);
    Set(root, {"a", "c"}, 2);
    EXPECT_EQ(root, json::parse(R"({"a":{"b":1,"c":2}})"));
    Set(root, {"a"}, json::parse(R"({"d":3})"));  // a write replaces, it does not merge
    EXPECT_EQ(root, json::parse(R"({"a":{"d":3}})"));
    Set(root, {"a", "d", "e"}, 4);  // through a number: the number gives way
    EXPECT_EQ(root, json::parse(R"({"a":{"d":{"e":4}}})"));
    Set(root, {"x", "y"}, nullptr);  // removing what is not there changes nothing
    EXPECT_EQ(root, json::parse(R"({"a":{"d":{"e":4}}})"));
    // Removing e empties d, which empties a, which empties the root, so a single delete brings the
    // whole tree back to null.
    Set(root, {"a", "d", "e"}, nullptr);
    EXPECT_TRUE(root.is_null()) << root.dump();
}

TEST(DatabaseSnapshotTest, ChildrenComeInKeyOrder) {
    // Integer keys come first in numeric order, -1, 2, 10. The others follow as text: "007" has
    // leading zeros and so does not count as a number, capitals sort before small letters, and
    // "rank_10" precedes "rank_2" because '1' is less than '2'.
    DataSnapshot board("Board", json::parse(R"({"rank_10":{"score":1},"rank_2":{"score":2},"10":3,"2":4,"-1":5,
                                               "b":6,"A":7,"007":8})"));
    std::vector<std::string> keys;
    for (const DataSnapshot& child : board.children()) keys.push_back(child.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"-1", "2", "10", "007", "A", "b", "rank_10", "rank_2"}));

    EXPECT_EQ(board.key(), "Board");
    EXPECT_TRUE(board.exists());
    EXPECT_EQ(board.Child("rank_2/score").value(), 2);
    EXPECT_EQ(board.Child("rank_2/score").key(), "score");
    // Asking for a child that is not there is no error: it gives a snapshot that does not exist
    // and prints as null.
    EXPECT_FALSE(board.Child("rank_3").exists());
    EXPECT_EQ(board.Child("rank_3").GetRawJsonValue(), "null");

    DataSnapshot list("list", json::parse(R"([5,null,7])"));
    std::vector<std::pair<std::string, json>> elements;
    // Array elements use their index as key. The null at index 1 is skipped without renumbering,
    // so the keys are "0" and "2".
    for (const DataSnapshot& child : list.children()) elements.emplace_back(child.key(), child.value());
    EXPECT_EQ(elements, (std::vector<std::pair<std::string, json>>{{"0", 5}, {"2", 7}}));
    EXPECT_TRUE(DataSnapshot("n", 5).children().empty());
    EXPECT_FALSE(DataSnapshot().exists());
}

TEST(DatabaseEventStreamTest, SameEventsWhateverThePieces) {
    // The text mixes the three line endings, CRLF, LF and a lone CR. It also holds a comment, a
    // value spread over two data lines, an event without data, data without an event name, and a
    // last event that no blank line ends.
    const std::string stream =
        ": a comment\r\n"
        "event: put\r\n"
        "data: {\"path\":\"/\",\r\n"
        "data: \"data\":1}\r\n"
        "\r\n"
        "event: keep-alive\n"
        "data: null\n"
        "\n"
        "event: nodata\n"
        "\n"
        "data:unnamed\r"
        "\r"
        "event: cancel\n"
        "data: \n"
        "\n"
        "event: put\n"
        "data: {\"unfinished";
    // The two data lines are joined by a newline, and unnamed data gets the type "message".
    // "nodata" is dropped for having no data line, while "cancel" has an empty one and is kept.
    // The unfinished event at the end is not reported.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"put", "{\"path\":\"/\",\n\"data\":1}"}, {"keep-alive", "null"}, {"message", "unnamed"}, {"cancel", ""}};
    // Fed whole and then in small pieces. At one byte a time every CRLF is split between two calls
    // and must still count as one line ending.
    for (std::size_t piece : {stream.size(), std::size_t{1}, std::size_t{2}, std::size_t{7}}) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        engine::EventStreamParser parser;
        std::vector<engine::ServerSentEvent> events;
        // substr stops at the end of the text, so the last piece may be shorter than the others.
        for (std::size_t at = 0; at < stream.size(); at += piece)
            ASSERT_TRUE(parser.Feed(std::string_view(stream).substr(at, piece), events));
        std::vector<std::pair<std::string, std::string>> got;
        for (const auto& e : events) got.emplace_back(e.type, e.data);
        EXPECT_EQ(got, expected);
    }
}

TEST(DatabaseEventStreamTest, RefusesAnEventOverTheLimit) {
    // With a limit of 64 one line of 40 characters passes, two such lines in one event make 80 and
    // are refused, and 100 characters with no line end are refused before any event is complete.
    engine::EventStreamParser parser(64);
    std::vector<engine::ServerSentEvent> events;
    EXPECT_TRUE(parser.Feed("data: " + std::string(40, 'a') + "\n\n", events));
    EXPECT_EQ(events.size(), 1u);
    // Many lines, each short, still add up to one event.
    EXPECT_FALSE(parser.Feed("data: " + std::string(40, 'b') + "\ndata: " + std::string(40, 'c') + "\n", events));
    EXPECT_FALSE(engine::EventStreamParser(64).Feed(std::string(100, 'x'), events)) << "one endless line";
}

// ---- the embedded back end ----

TEST_F(DatabaseTest, EmbeddedWritesReplaceSubtreesAndParentsSeeChildren) {
    UseEmbedded();
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> writes;
        std::string read;
        std::string expected;  // raw JSON; "null" for a missing value
    };
    // Every case works under its own top-level key, c1 to c9, because all of them share one store
    // and the writes of one must not show in another.
    const std::vector<Case> cases = {
        {"round trip", {{"c1/HighScore/rank_1", R"({"name":"Ana","score":12})"}}, "c1/HighScore/rank_1",
         R"({"name":"Ana","score":12})"},
        {"a parent sees its children",
         {{"c2/HighScore/rank_1", R"({"score":12})"}, {"c2/HighScore/rank_2", R"({"score":9})"}}, "c2/HighScore",
         R"({"rank_1":{"score":12},"rank_2":{"score":9}})"},
        {"a child of a written value", {{"c3/player", R"({"name":"Bo","coins":[1,2,3]})"}}, "c3/player/coins/1", "2"},
        {"a write replaces, it does not merge", {{"c4/p", R"({"a":1,"b":2})"}, {"c4/p", R"({"c":3})"}}, "c4/p", R"({"c":3})"},
        {"null deletes, and the emptied parent goes", {{"c5/a/b", "1"}, {"c5/a/b", "null"}}, "c5", "null"},
        {"an empty object deletes too", {{"c6/a", "1"}, {"c6/a", "{}"}}, "c6/a", "null"},
        {"writing under a number replaces it", {{"c7/p", "5"}, {"c7/p/q", "1"}}, "c7/p", R"({"q":1})"},
        {"never written", {}, "c8/nothing", "null"},
        {"a leading slash is the same path", {{"/c9/x/", "\"v\""}}, "c9/x", "\"v\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [path, raw] : c.writes) ASSERT_TRUE(Write(Database::GetReference(path), raw).IsCompleted());
        DatabaseResult result = Read(Database::GetReference(c.read));
        ASSERT_TRUE(result.IsCompleted()) << result.error;
        // The expected text goes through parse and dump so that both sides are spelt the same way;
        // spacing and member order in the literals do not matter.
        EXPECT_EQ(result.snapshot.GetRawJsonValue(), json::parse(c.expected).dump());
        EXPECT_EQ(result.snapshot.exists(), c.expected != "null");
        EXPECT_EQ(result.snapshot.key(), DatabaseReference(c.read).key());
    }
    EXPECT_TRUE(Lines(engine::LogType::Error).empty());
}

TEST_F(DatabaseTest, EmbeddedRootHoldsTheWholeTree) {
    UseEmbedded();
    ASSERT_TRUE(Write(Database::GetReference("a"), "1").IsCompleted());
    ASSERT_TRUE(Write(Database::GetReference("b/c"), "2").IsCompleted());
    EXPECT_EQ(Read(Database::GetReference()).snapshot.value(), json::parse(R"({"a":1,"b":{"c":2}})"));

    // A write to the root replaces the entire tree, so "a" is gone although this value never
    // mentions it.
    ASSERT_TRUE(Write(Database::GetReference(), R"({"z":true})").IsCompleted());
    EXPECT_FALSE(Read(Database::GetReference("a")).snapshot.exists());
    EXPECT_EQ(Read(Database::GetReference()).snapshot.value(), json::parse(R"({"z":true})"));

    // The root has to stay an object or be empty: a bare number there is refused, and the earlier
    // tree is read back to show that the refusal changed nothing.
    DatabaseResult primitive = Write(Database::GetReference(), "5");
    EXPECT_TRUE(primitive.IsFaulted());
    EXPECT_EQ(Read(Database::GetReference()).snapshot.value(), json::parse(R"({"z":true})")) << "left as it was";
}

TEST_F(DatabaseTest, EmbeddedSubscriptionsSeeChangesAtTheirPath) {
    UseEmbedded();
    DatabaseReference board = Database::GetReference("HighScore");
    auto boardWatcher = std::make_shared<Watcher>();
    auto rankWatcher = std::make_shared<Watcher>();
    int boardId = Watch(board, boardWatcher);
    Watch(board.Child("rank_1"), rankWatcher);
    // Both first reports have to be in before anything is written; otherwise the first write could
    // be merged into them and the counts below would be off.
    ASSERT_TRUE(PumpUntil([&] { return boardWatcher->changes.size() == 1 && rankWatcher->changes.size() == 1; }));
    EXPECT_TRUE(boardWatcher->changes[0].is_null()) << "the first report is the current value, even when absent";

    // A read queued behind each write arrives after any change the write caused.
    auto settle = [] { return Read(Database::GetReference("unrelated")); };

    // The write lies at one watcher's path and below the other's. The board's report carries the
    // value at the board's own path, not just the part that was written.
    ASSERT_TRUE(Write(board.Child("rank_1"), R"({"score":12})").IsCompleted());  // a child of the board
    settle();
    ASSERT_EQ(boardWatcher->changes.size(), 2u);
    EXPECT_EQ(boardWatcher->changes[1], json::parse(R"({"rank_1":{"score":12}})"));
    EXPECT_EQ(boardWatcher->keys[1], "HighScore");
    ASSERT_EQ(rankWatcher->changes.size(), 2u);

    // Here the write is above both paths. Each watcher is given its own part of the new tree, cut
    // out of what was written at the root.
    ASSERT_TRUE(Write(Database::GetReference(), R"({"HighScore":{"rank_1":{"score":20}}})").IsCompleted());  // an ancestor
    settle();
    ASSERT_EQ(rankWatcher->changes.size(), 3u);
    EXPECT_EQ(rankWatcher->changes[2], json::parse(R"({"score":20})"));

    ASSERT_TRUE(Write(Database::GetReference("Elsewhere"), "1").IsCompleted());  // unrelated
    ASSERT_TRUE(Write(board.Child("rank_1/score"), "20").IsCompleted());        // same value again
    settle();
    // Three reports each: the first value, the write to rank_1 and the write to the root. Neither
    // the write elsewhere nor the repeated value 20 adds one.
    EXPECT_EQ(boardWatcher->changes.size(), 3u);
    EXPECT_EQ(rankWatcher->changes.size(), 3u);

    // Only the board's subscription ends. The one on rank_1 is still active, but the next write is
    // to rank_2 and does not concern it.
    board.Unsubscribe(boardId);
    ASSERT_TRUE(Write(board.Child("rank_2"), "1").IsCompleted());
    settle();
    EXPECT_EQ(boardWatcher->changes.size(), 3u) << "nothing after Unsubscribe";
    EXPECT_EQ(rankWatcher->changes.size(), 3u);
    EXPECT_TRUE(boardWatcher->errors.empty());
}

TEST_F(DatabaseTest, EmbeddedDataSurvivesARestart) {
    UseEmbedded();
    ASSERT_TRUE(Write(Database::GetReference("HighScore/rank_1"), R"({"name":"Ana","score":12})").IsCompleted());
    // Queued just before shutting down, with no wait for the completion: still kept.
    Database::GetReference("HighScore/rank_2").SetRawJsonValueAsync(R"({"name":"Bo","score":9})");
    // Two writes to one path check that the order is kept through the shutdown: the delete comes
    // second, so Settings must not exist after the restart.
    Database::GetReference("Settings").SetRawJsonValueAsync(R"({"sound":true})");
    Database::GetReference("Settings").SetRawJsonValueAsync("null");
    Database::Shutdown();
    Database::Shutdown();  // twice is fine

    UseEmbedded();
    // All of this is read through a new back end, so the values come from the file and not from
    // memory left over from before.
    DatabaseResult board = Read(Database::GetReference("HighScore"));
    ASSERT_TRUE(board.IsCompleted());
    EXPECT_EQ(board.snapshot.value(),
              json::parse(R"({"rank_1":{"name":"Ana","score":12},"rank_2":{"name":"Bo","score":9}})"));
    EXPECT_FALSE(Read(Database::GetReference("Settings")).snapshot.exists());
    EXPECT_TRUE(fs::exists(dir_.path() / "realtime.sqlite3"));
}

TEST_F(DatabaseTest, DefaultsToEmbeddedInTheDataDirectory) {
    // The number of error lines goes with the back end's name: an unknown name logs one error and
    // then works like the embedded one.
    struct Case {
        const char* backend;
        std::size_t errors;
    };
    for (const Case& c : {Case{"embedded", 0}, Case{"carrier-pigeon", 1}}) {
        SCOPED_TRACE(c.backend);
        // Starting without the directory makes the file found below this case's own. No dataDir is
        // set in the configuration, so the overridden default directory has to be used.
        fs::remove_all(dir_.path() / "data");
        DatabaseConfig config;
        config.backend = c.backend;
        Database::Configure(config);
        ASSERT_TRUE(Write(Database::GetReference("first"), "1").IsCompleted());
        EXPECT_TRUE(fs::exists(dir_.path() / "data" / "realtime.sqlite3"));
        // The log adds up over both cases, but the first contributes none, so the 1 belongs to the
        // unknown name alone.
        EXPECT_EQ(Lines(engine::LogType::Error).size(), c.errors);
    }
}

TEST_F(DatabaseTest, EmbeddedDamagedStoreIsMovedAside) {
    {
        // Fills the file with 4096 patterned bytes that begin with 0 and not with SQLite's header
        // text. The inner scope closes the stream, so everything is written before the database
        // opens the file.
        std::ofstream garbage(dir_.path() / "realtime.sqlite3", std::ios::binary);
        for (int i = 0; i < 4096; ++i) garbage.put(static_cast<char>(i * 37));
    }
    UseEmbedded();
    // The write has to succeed on a new, empty store, and the read after it shows that nothing
    // from the garbage came along.
    ASSERT_TRUE(Write(Database::GetReference("after"), "1").IsCompleted());
    EXPECT_EQ(Read(Database::GetReference()).snapshot.value(), json::parse(R"({"after":1})"));
    std::vector<std::string> errors = Lines(engine::LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("damaged"), std::string::npos) << errors[0];
    bool movedAside = false;
    // Only the start of the name is compared, since the part after "damaged-" is not fixed by this
    // test.
    for (const auto& entry : fs::directory_iterator(dir_.path()))
        movedAside |= entry.path().filename().string().starts_with("realtime.sqlite3.damaged-");
    EXPECT_TRUE(movedAside);
}

TEST_F(DatabaseTest, EmbeddedRowNestedTooDeepIsSkippedWithOneLine) {
    UseEmbedded();
    ASSERT_TRUE(Write(Database::GetReference("HighScore/rank_1"), R"({"username":"Ana","score":12})").IsCompleted());
    // The back end is closed before the test opens the same file with SQLite directly.
    Database::Shutdown();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir_.path() / "realtime.sqlite3").c_str(), &db), SQLITE_OK);
        // The row goes in below the database's own checks, which refuse such a value when it is
        // written through a reference. DeepJson holds nothing but brackets, so it can stand inside
        // the SQL quotes unescaped.
        std::string sql = "INSERT INTO tree(key, value) VALUES('Bad', '" + DeepJson() + "')";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    // Every start used to crash on that row; now it is left out and the board reads as before.
    UseEmbedded();
    DatabaseResult root = Read(Database::GetReference());
    ASSERT_TRUE(root.IsCompleted());
    // The good row is complete and the deep one is missing, so a single bad row costs only itself.
    // The error line names its key so it can be found.
    EXPECT_EQ(root.snapshot.value(), json::parse(R"({"HighScore":{"rank_1":{"username":"Ana","score":12}}})"));
    std::vector<std::string> errors = Lines(engine::LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"Bad\""), std::string::npos) << errors[0];
}

TEST_F(DatabaseTest, EmbeddedWritesOnAFullDiskFaultEachAndAreLoggedOnce) {
    UseEmbedded();
    ASSERT_TRUE(Write(Database::GetReference("board/rank_1"), "1").IsCompleted());
    Database::Shutdown();  // a forked child has none of the parent's threads: it starts its own
    // The size limit belongs to a process, so setting it in a child leaves the test program alone.
    // The child reports by its return value: 0 for success, otherwise the number of the check that
    // failed.
    int status = testsupport::InChild([&] {
        UseEmbedded();
        // Waiting for a read first makes sure that the store is open before the limit is set, so
        // the failures that follow are those of the writes.
        if (!Read(Database::GetReference("board")).IsCompleted()) return 6;
        // From here until the limit is lifted the store's files cannot grow, which stands in for a
        // full disk.
        testsupport::LimitFileSize(1);
        for (int i = 0; i < 5; ++i)
            if (!Write(Database::GetReference("board/rank_2"), std::to_string(i)).IsFaulted()) return 1;
        // Each of the five writes faulted to its caller, yet the log has a single line for the
        // lot.
        if (Lines(engine::LogType::Error).size() != 1) return 2;
        // A write that could not be kept must not linger in memory either: rank_2 is absent from
        // what is read.
        if (Read(Database::GetReference("board")).snapshot.value() != json::parse(R"({"rank_1":1})")) return 3;
        testsupport::LimitFileSize(RLIM_INFINITY);
        // The same back end works again once there is room, without a restart and without another
        // error line.
        if (!Write(Database::GetReference("board/rank_2"), "2").IsCompleted()) return 4;
        if (Lines(engine::LogType::Error).size() != 1) return 5;
        Database::Shutdown();
        return 0;
    });
    ASSERT_EQ(status, 0) << "the check that failed in the child";
    Database::Shutdown();
    // The parent opens the file the child left behind. The child's error line went into its own
    // copy of the log, so the parent expects none.
    UseEmbedded();
    EXPECT_EQ(Read(Database::GetReference("board")).snapshot.value(), json::parse(R"({"rank_1":1,"rank_2":2})"));
    EXPECT_TRUE(Lines(engine::LogType::Error).empty());
}

// ---- rules that hold for either back end ----

TEST_F(DatabaseTest, BadPathsAndValuesFaultWithOneLogLine) {
    UseEmbedded();
    struct Case {
        const char* name;
        std::string path;
        std::string raw;  // empty: a read
    };
    const Case cases[] = {
        {"read of an empty segment", "a//b", ""},
        {"read with a dot", "a.b", ""},
        {"read climbing out", "../x", ""},
        {"write with a space", "a b", "1"},
        {"write of broken JSON", "ok", "{\"a\":"},
        {"write with a bad key inside", "ok", R"({"a.b":1})"},
        {"write with a slash in a nested key", "ok", R"({"a":[{"x/y":1}]})"},
        {"write nested too deep", "ok", DeepJson()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted anew for each case, since every bad request has to add exactly one line of its
        // own.
        std::size_t before = Lines(engine::LogType::Error).size();
        DatabaseReference ref = Database::GetReference(c.path);
        // An empty raw string selects a read, so the bad paths are tried in both directions while
        // the broken values are written to a good path.
        DatabaseResult result = c.raw.empty() ? Read(ref) : Write(ref, c.raw);
        EXPECT_TRUE(result.IsFaulted());
        EXPECT_FALSE(result.error.empty());
        EXPECT_EQ(Lines(engine::LogType::Error).size(), before + 1);
    }
    EXPECT_FALSE(Read(Database::GetReference("ok")).snapshot.exists()) << "no bad write got through";

    auto watcher = std::make_shared<Watcher>();
    // A subscription has no completion to fault, so a bad path is reported through its error
    // callback, and no value is delivered.
    Watch(Database::GetReference("a b"), watcher);
    ASSERT_TRUE(PumpUntil([&] { return !watcher->errors.empty(); }));
    EXPECT_TRUE(watcher->changes.empty());
}

TEST_F(DatabaseTest, AfterShutdownOperationsFaultUntilConfigured) {
    UseEmbedded();
    ASSERT_TRUE(Write(Database::GetReference("kept"), "1").IsCompleted());
    auto watcher = std::make_shared<Watcher>();
    Watch(Database::GetReference("kept"), watcher);
    ASSERT_TRUE(PumpUntil([&] { return watcher->changes.size() == 1; }));

    Database::Shutdown();
    // After Shutdown nothing is opened again on demand: operations fault until Configure is
    // called, even though the file is still there.
    EXPECT_TRUE(Read(Database::GetReference("kept")).IsFaulted());
    EXPECT_TRUE(Write(Database::GetReference("kept"), "2").IsFaulted());

    UseEmbedded();
    // Still 1, so the write of 2 made while shut down was neither kept nor carried out later.
    EXPECT_EQ(Read(Database::GetReference("kept")).snapshot.value(), 1);
    ASSERT_TRUE(Write(Database::GetReference("kept"), "3").IsCompleted());
    // This read is queued behind the write of 3. Once it has completed, a report caused by that
    // write would have arrived, so the count below is final.
    Read(Database::GetReference("kept"));
    EXPECT_EQ(watcher->changes.size(), 1u) << "a subscription ends with the back end it was made on";
}

// ---- the REST back end, against a server on this machine ----

constexpr const char* kToken = "s3cr/t+tok?en=&";
// The token contains characters that mean something in a URL, and each is percent-encoded here:
// "/" becomes %2F and "+" becomes %2B. Both spellings are needed to search the log for it.
constexpr const char* kEscapedToken = "s3cr%2Ft%2Btok%3Fen%3D%26";

using FakeServer = testsupport::FakeDatabaseServer;
using testsupport::Event;

// Runs the tests against a server in the same process and adds one check to all of them: the
// access token must not appear in any log line, plain or encoded.
class RestDatabaseTest : public DatabaseTest {
protected:
    // The short default timeout keeps the test of a stalled answer quick; tests that need requests
    // to stay open pass a longer one.
    void UseRest(const std::string& url, double timeoutSeconds = 1) {
        DatabaseConfig config;
        config.backend = "rest";
        config.url = url;
        config.authToken = kToken;
        config.timeoutSeconds = timeoutSeconds;
        Database::Configure(config);
    }
    void TearDown() override {
        // The base fixture goes first because it shuts the database down, and lines logged while
        // doing so have to be searched too. The collected log is a member and outlives the
        // listener.
        DatabaseTest::TearDown();
        for (const std::string& line : AllLines()) {
            EXPECT_EQ(line.find(kToken), std::string::npos) << line;
            EXPECT_EQ(line.find(kEscapedToken), std::string::npos) << line;
            EXPECT_EQ(line.find("auth="), std::string::npos) << line;
        }
    }
    // A port that was free a moment ago and has nothing listening on it.
    static std::string RefusingUrl() {
        // Binding with port 0 lets the system choose a free port, and getsockname tells which one
        // it was. The socket never listens and is closed again, so connecting to that address is
        // refused.
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), size), 0);
        EXPECT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size), 0);
        close(fd);
        return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    }

    FakeServer server_;
};

TEST_F(RestDatabaseTest, ReadsAnswersAndNull) {
    // The extra slash at the end of the base URL must not double up: the path is checked below as
    // "/answer.json".
    UseRest(server_.url() + "/");
    DatabaseResult answer = Read(Database::GetReference("answer"));
    ASSERT_TRUE(answer.IsCompleted()) << answer.error;
    EXPECT_TRUE(answer.snapshot.exists());
    EXPECT_EQ(answer.snapshot.key(), "answer");
    EXPECT_EQ(answer.snapshot.value(), json::parse(R"({"name":"Ana","score":12})"));

    DatabaseResult missing = Read(Database::GetReference("missing"));
    ASSERT_TRUE(missing.IsCompleted()) << missing.error;
    EXPECT_FALSE(missing.snapshot.exists());

    std::vector<FakeServer::Seen> seen = server_.seen();
    // Two reads make two requests; neither success nor a null answer leads to a second try.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].path, "/answer.json");
    EXPECT_EQ(seen[0].auth, kToken) << "the token arrives whole, however it is spelt";
    EXPECT_TRUE(Lines(engine::LogType::Error).empty());
}

TEST_F(RestDatabaseTest, EveryFailureIsAFaultedReadWithOneLogLine) {
    struct Case {
        const char* path;
        std::string url;  // empty: the fake server
        const char* reason;
        bool requested = true;  // false: refused before any request, so there is no URL to name
    };
    // Each reason is a fragment expected in both the result's error and the log line. The cases
    // cover error statuses, no answer at all, bodies that are broken, too deep or too large, a
    // refused connection and base URLs that are not accepted.
    const Case cases[] = {
        {"fail", "", "HTTP 500: internal failure"},
        {"echo", "", "HTTP 401: bad auth"},
        {"stall", "", "no answer within"},
        {"malformed", "", "not valid JSON"},
        {"deep", "", "nests deeper than"},
        {"big", "", "over 1 MiB"},
        {"bigchunked", "", "over 1 MiB"},
        {"answer", RefusingUrl(), "connect"},
        {"answer", "ftp://127.0.0.1:21", "must be http", false},
        {"answer", "http://127.0.0.1:1/?auth=leaked", "no query", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Every case gets a newly configured back end. In the outage test below repeated failures
        // on one back end share a line, while here each case has to log its own.
        UseRest(c.url.empty() ? server_.url() : c.url);
        std::size_t before = Lines(engine::LogType::Error).size();
        DatabaseResult result = Read(Database::GetReference(c.path));
        EXPECT_TRUE(result.IsFaulted());
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
        std::vector<std::string> errors = Lines(engine::LogType::Error);
        ASSERT_EQ(errors.size(), before + 1);
        EXPECT_NE(errors.back().find(c.reason), std::string::npos) << errors.back();
        if (c.requested) {
            EXPECT_NE(errors.back().find("/" + std::string(c.path) + ".json"), std::string::npos) << "the line names the URL";
        }
    }
}

TEST_F(RestDatabaseTest, WritesPutTheRawJson) {
    UseRest(server_.url());
    DatabaseReference rank = Database::GetReference("HighScore").Child("rank_1");
    // The odd spacing and the null member show that the value is compared as JSON: what the server
    // holds has the two real members and no "gone".
    DatabaseResult written = Write(rank, R"({ "name" : "Bo", "score" : 7, "gone": null })");
    ASSERT_TRUE(written.IsCompleted()) << written.error;
    EXPECT_EQ(json::parse(server_.stored("/HighScore/rank_1.json")), json::parse(R"({"name":"Bo","score":7})"));
    EXPECT_EQ(server_.contentTypes(), std::vector<std::string>{"application/json"});
    EXPECT_EQ(Read(rank).snapshot.value(), json::parse(R"({"name":"Bo","score":7})"));

    EXPECT_TRUE(Write(Database::GetReference("fail"), "1").IsFaulted());
    std::vector<std::string> errors = Lines(engine::LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    // The line names the method, so a failed write can be told from a failed read of the same
    // path.
    EXPECT_NE(errors[0].find("PUT"), std::string::npos);
}

TEST_F(RestDatabaseTest, BadPathsMakeNoRequest) {
    UseRest(server_.url());
    EXPECT_TRUE(Read(Database::GetReference("a/../b")).IsFaulted());
    EXPECT_TRUE(Write(Database::GetReference("a?x=1"), "1").IsFaulted());
    auto watcher = std::make_shared<Watcher>();
    Watch(Database::GetReference("a#b"), watcher);
    ASSERT_TRUE(PumpUntil([&] { return !watcher->errors.empty(); }));
    // The read, the write and the subscription are all refused on this side: the server has seen
    // nothing, and each refusal has logged one error.
    EXPECT_TRUE(server_.seen().empty());
    EXPECT_EQ(Lines(engine::LogType::Error).size(), 3u);
}

TEST_F(RestDatabaseTest, ShutdownCancelsWhatIsStillWaiting) {
    // With a 30 s timeout neither request can end by itself within the five seconds that Await
    // allows, so only the shutdown can settle them.
    UseRest(server_.url(), 30);
    auto stalled = std::make_shared<Outcome>();
    auto queued = std::make_shared<Outcome>();
    Database::GetReference("stall").GetValueAsync([stalled](const DatabaseResult& r) { stalled->result = r; });
    Database::GetReference("answer").GetValueAsync([queued](const DatabaseResult& r) { queued->result = r; });
    // Waiting for the server to see a request makes sure that one is really under way when the
    // shutdown comes, not just queued.
    ASSERT_TRUE(PumpUntil([&] { return !server_.seen().empty(); })) << "the stalled request reached the server";

    Database::Shutdown();  // must not sit out the 30 s timeout
    // The cancelled completions are delivered like all others, through the queue, so Await still
    // has to drain it after the shutdown.
    EXPECT_TRUE(Await(stalled).IsCancelled());
    EXPECT_TRUE(Await(queued).IsCancelled());
    EXPECT_TRUE(Lines(engine::LogType::Error).empty()) << "a cancellation is not a failure";
}

TEST_F(RestDatabaseTest, StreamAppliesPutAndPatchUntilCancelled) {
    // A script is a list of connections, each a list of events; this one has a single connection.
    // The put after the cancel is there to show that nothing is applied once the subscription has
    // ended.
    server_.Script("/live.json", {{
                                     Event("put", R"({"path":"/","data":{"a":1}})"),
                                     Event("keep-alive", "null"),
                                     Event("patch", R"({"path":"/","data":{"b":2,"c/d":3}})"),
                                     Event("put", R"({"path":"/a","data":5})"),
                                     Event("put", R"({"path":"/c","data":null})"),
                                     Event("cancel", R"("permission_denied")"),
                                     Event("put", R"({"path":"/","data":"after the end"})"),
                                 }});
    UseRest(server_.url());
    auto watcher = std::make_shared<Watcher>();
    Watch(Database::GetReference("live"), watcher);
    ASSERT_TRUE(PumpUntil([&] { return !watcher->errors.empty(); }));

    // Four reports for the events before the cancel: the first put, the patch, whose key "c/d"
    // reaches into a child and leaves "a" alone, the put of 5 at /a, and the null at /c, which
    // removes it. The keep-alive reports nothing.
    std::vector<json> expected = {json::parse(R"({"a":1})"), json::parse(R"({"a":1,"b":2,"c":{"d":3}})"),
                                  json::parse(R"({"a":5,"b":2,"c":{"d":3}})"), json::parse(R"({"a":5,"b":2})")};
    EXPECT_EQ(watcher->changes, expected);
    EXPECT_EQ(watcher->keys, std::vector<std::string>(expected.size(), "live"));
    ASSERT_EQ(watcher->errors.size(), 1u);
    EXPECT_NE(watcher->errors[0].find("cancelled"), std::string::npos) << watcher->errors[0];
    EXPECT_NE(watcher->errors[0].find("permission_denied"), std::string::npos) << watcher->errors[0];
    EXPECT_EQ(Lines(engine::LogType::Error).size(), 1u);

    std::vector<FakeServer::Seen> seen = server_.seen();
    ASSERT_EQ(seen.size(), 1u) << "a cancelled subscription does not reconnect";
    EXPECT_EQ(seen[0].accept, "text/event-stream");
    EXPECT_EQ(seen[0].auth, kToken);
}

TEST_F(RestDatabaseTest, StreamEventNestedTooDeepLeavesTheValueAlone) {
    // Depth can come from the path as well as from the data, so the second connection sends a
    // harmless number under 25,000 segments.
    std::string deepPath;
    for (int i = 0; i < 25000; ++i) deepPath += "/a";
    server_.Script("/live.json", {
                                     {Event("put", R"({"path":"/","data":{"v":1}})"),
                                      Event("put", R"({"path":"/","data":)" + DeepJson() + "}")},
                                     {Event("put", R"({"path":")" + deepPath + R"(","data":1})")},
                                 });
    UseRest(server_.url());
    auto watcher = std::make_shared<Watcher>();
    Watch(Database::GetReference("live"), watcher);
    // The third request proves that both bad events were met: the deep value ended the first
    // connection and the deep path the second.
    ASSERT_TRUE(PumpUntil([&] { return server_.seen().size() >= 3; })) << "each malformed event ends its connection";
    // Delivers whatever those events may have queued, so that a wrong report would show in the
    // check below.
    engine::MainThread::Drain();
    EXPECT_EQ(watcher->changes, std::vector<json>{json::parse(R"({"v":1})")});
    EXPECT_TRUE(watcher->errors.empty());
}

TEST_F(RestDatabaseTest, StreamRefusalsEndTheSubscription) {
    struct Case {
        const char* path;
        std::vector<std::vector<std::string>> script;  // none: the server answers 401
        const char* reason;
    };
    // One subscription is ended by an event after it has delivered a value, the other is refused
    // before the stream begins.
    const Case cases[] = {
        {"revoked", {{Event("put", R"({"path":"/","data":1})"), Event("auth_revoked", "\"credential is no longer valid\"")}},
         "revoked"},
        {"denied", {}, "HTTP 401: Permission denied"},
    };
    UseRest(server_.url());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (!c.script.empty()) server_.Script("/" + std::string(c.path) + ".json", c.script);
        std::size_t before = Lines(engine::LogType::Error).size();
        auto watcher = std::make_shared<Watcher>();
        Watch(Database::GetReference(c.path), watcher);
        ASSERT_TRUE(PumpUntil([&] { return !watcher->errors.empty(); }));
        // The revoked stream reported its one value first; the denied one never had any.
        EXPECT_EQ(watcher->changes.size(), c.script.empty() ? 0u : 1u);
        ASSERT_EQ(watcher->errors.size(), 1u);
        EXPECT_NE(watcher->errors[0].find(c.reason), std::string::npos) << watcher->errors[0];
        // Both cases run on the same back end, and each ended subscription still logs a line of
        // its own.
        EXPECT_EQ(Lines(engine::LogType::Error).size(), before + 1);
    }
}

TEST_F(RestDatabaseTest, StreamReconnectsWhenTheConnectionDrops) {
    // Each inner list serves one connection, so getting from the first value to the last takes two
    // reconnects.
    server_.Script("/live.json", {
                                     {Event("put", R"({"path":"/","data":{"v":1}})")},  // then the server hangs up
                                     {Event("put", R"({"path":"/","data":{"v":1}})")},  // same value: no new report
                                     {Event("put", R"({"path":"/","data":{"v":2}})")},
                                 });
    UseRest(server_.url());
    DatabaseReference live = Database::GetReference("live");
    auto watcher = std::make_shared<Watcher>();
    int id = Watch(live, watcher);
    ASSERT_TRUE(PumpUntil([&] { return watcher->changes.size() == 2; }));
    // Three connections but two reports: the value repeated after the first reconnect equals the
    // one already delivered.
    EXPECT_EQ(watcher->changes, (std::vector<json>{json::parse(R"({"v":1})"), json::parse(R"({"v":2})")}));
    EXPECT_TRUE(watcher->errors.empty());
    EXPECT_EQ(server_.seen().size(), 3u);
    EXPECT_FALSE(Lines(engine::LogType::Warning).empty()) << "a dropped connection is worth a warning";
    EXPECT_TRUE(Lines(engine::LogType::Error).empty());

    live.Unsubscribe(id);
    Database::Shutdown();  // joins the stream thread, which was holding a live connection
    // A report that was on its way during Unsubscribe would be delivered here, so the count after
    // it shows that none was.
    engine::MainThread::Drain();
    EXPECT_EQ(watcher->changes.size(), 2u);
}

}  // namespace

namespace {

// ---- whole-board writes, outages, shutdown and stream back-off ----

TEST_F(RestDatabaseTest, AnUpdateIsOnePatchWithEachValueAsTheCallerWroteIt) {
    UseRest(server_.url());
    // rank_3 is on the server beforehand and is not named in the update, so its survival shows
    // that the children are merged and the board is not replaced.
    server_.SetTree("HighScore", json::parse(R"({"rank_3":{"username":"c","score":1}})"));
    auto outcome = std::make_shared<Outcome>();
    Database::GetReference("HighScore")
        .UpdateChildrenAsync({{"rank_1", R"({"username":"a","score":9,"gone":null})"}, {"rank_2", R"({"username":"b","score":5})"}},
                             [outcome](const DatabaseResult& r) { outcome->result = r; });
    ASSERT_TRUE(Await(outcome).IsCompleted());
    const auto patches = server_.seen("PATCH");
    ASSERT_EQ(patches.size(), 1u);
    EXPECT_EQ(patches[0].path, "/HighScore.json");
    // The body is compared as text on purpose. "username" stands before "score" as the caller
    // wrote it, where sorting the members would swap them; only the null member is left out.
    EXPECT_EQ(patches[0].body, R"({"rank_1":{"username":"a","score":9},"rank_2":{"username":"b","score":5}})");
    EXPECT_TRUE(server_.seen("PUT").empty());
    EXPECT_EQ(server_.tree("HighScore"), json::parse(R"({"rank_1":{"username":"a","score":9},"rank_2":{"username":"b","score":5},
                                                          "rank_3":{"username":"c","score":1}})"))
        << "children not named stay";
}

TEST_F(DatabaseTest, AnEmbeddedUpdateWritesEveryChildAndLeavesTheOthers) {
    UseEmbedded();
    DatabaseReference board = Database::GetReference("HighScore");
    // rank_1 is there to be replaced and rank_4 to be deleted by the update below.
    ASSERT_TRUE(Write(board, R"({"rank_1":{"username":"old","score":1},"rank_4":{"username":"d","score":0}})").IsCompleted());
    auto watcher = std::make_shared<Watcher>();
    Watch(board, watcher);
    ASSERT_TRUE(PumpUntil([&] { return watcher->changes.size() == 1; }));
    auto outcome = std::make_shared<Outcome>();
    // One update covers the three kinds of change: rank_1 is overwritten, rank_2 is new and the
    // null removes rank_4.
    board.UpdateChildrenAsync({{"rank_1", R"({"username":"a","score":9})"}, {"rank_2", R"({"username":"b","score":5})"},
                               {"rank_4", "null"}},
                              [outcome](const DatabaseResult& r) { outcome->result = r; });
    ASSERT_TRUE(Await(outcome).IsCompleted());
    const json expected = json::parse(R"({"rank_1":{"username":"a","score":9},"rank_2":{"username":"b","score":5}})");
    EXPECT_EQ(Read(board).snapshot.value(), expected);
    // Two reports in all, the first value and the finished update. A report for each child would
    // have shown half-written boards in between.
    ASSERT_TRUE(PumpUntil([&] { return watcher->changes.size() == 2; }));
    EXPECT_EQ(watcher->changes.back(), expected) << "one change for the whole update";

    // Kept on disk as one piece.
    Database::Shutdown();
    UseEmbedded();
    EXPECT_EQ(Read(board).snapshot.value(), expected);

    // A bad child refuses the whole update.
    auto refused = std::make_shared<Outcome>();
    // The first child is fine and only the second has a space in its key. The board must keep the
    // old rank_1, so the children are all checked before any is applied.
    board.UpdateChildrenAsync({{"rank_1", R"({"username":"z","score":1})"}, {"bad key", "1"}},
                              [refused](const DatabaseResult& r) { refused->result = r; });
    EXPECT_TRUE(Await(refused).IsFaulted());
    EXPECT_EQ(Read(board).snapshot.value(), expected);
}

TEST_F(RestDatabaseTest, AnOutageIsOneErrorLineAndItsEndOneLine) {
    UseRest(server_.url());
    server_.FailReads(503);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Read(Database::GetReference("HighScore")).IsFaulted());
    // A failing write joins the same outage: four operations fault for their callers, and the log
    // still has one error line.
    EXPECT_TRUE(Write(Database::GetReference("fail"), "1").IsFaulted());
    EXPECT_EQ(Lines(engine::LogType::Error).size(), 1u);
    server_.FailReads(0);
    EXPECT_TRUE(Read(Database::GetReference("HighScore")).IsCompleted());
    EXPECT_TRUE(Read(Database::GetReference("HighScore")).IsCompleted());
    // Two reads succeed, but only the change from failing to answering is logged, so there is
    // exactly one such line.
    ASSERT_TRUE(PumpUntil([&] { return !Lines(engine::LogType::Log).empty(); }));
    EXPECT_EQ(Lines(engine::LogType::Log), std::vector<std::string>{"Database: " + server_.url() + " answers again"});
    // The recovery ended the first outage, so this failure counts as a new one and logs again.
    server_.FailReads(500);
    EXPECT_TRUE(Read(Database::GetReference("HighScore")).IsFaulted());
    EXPECT_EQ(Lines(engine::LogType::Error).size(), 2u) << "a new outage";
}

TEST_F(RestDatabaseTest, ShutdownSendsTheQueuedWritesAndGivesUpAfterTheTimeout) {
    struct Case {
        double delay;
        // The delay holds for each write. Two writes at 0.3 s take 0.6 s one after the other and
        // fit into the 1 s timeout, while 4 s is far beyond it.
        bool sent;
    } cases[] = {{0.3, true}, {4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        server_.DelayWrites(c.delay);
        UseRest(server_.url(), 1);
        std::size_t warnings = Lines(engine::LogType::Warning).size();
        auto first = std::make_shared<Outcome>();
        Database::GetReference("q/a").SetRawJsonValueAsync("1", [first](const DatabaseResult& r) { first->result = r; });
        // Sent without a callback, yet it has to be delivered or counted as lost just like the
        // first one; the warning below speaks of 2 writes.
        Database::GetReference("q/b").SetRawJsonValueAsync("2");
        auto read = std::make_shared<Outcome>();
        Database::GetReference("q").GetValueAsync([read](const DatabaseResult& r) { read->result = r; });
        const auto start = std::chrono::steady_clock::now();
        Database::Shutdown();
        // The bound lies between the 1 s timeout, with room for a slow machine, and the 4 s delay,
        // so it fails if the shutdown waits for the slow answer.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
        // Compares two truth values: the server must hold both writes when they had time to be
        // sent, and must not hold the full pair when they had not.
        EXPECT_EQ(server_.tree("q") == json::parse(R"({"a":1,"b":2})"), c.sent) << server_.tree("q");
        std::vector<std::string> lines = Lines(engine::LogType::Warning);
        EXPECT_EQ(lines.size(), warnings + (c.sent ? 0 : 1));
        if (!c.sent) {
            EXPECT_NE(lines.back().find("2 writes could not be sent"), std::string::npos) << lines.back();
        }
        EXPECT_TRUE(Await(read).IsCancelled()) << "reads do not hold up a shutdown";
        // The caller of a write learns the truth even during a shutdown: completed if it was sent,
        // something else if it was given up.
        EXPECT_EQ(Await(first).IsCompleted(), c.sent);
        // Empties the branch so that the next case cannot pass or fail on this one's values.
        server_.SetTree("q", nullptr);
    }
}

TEST_F(RestDatabaseTest, AStreamThatKeepsFailingBacksOffAndWarnsOnce) {
    struct Case {
        const char* path;
        std::vector<std::vector<std::string>> script;
    };
    // Twenty connections are more than the test can use up. Each delivers a good value before the
    // bad event, so a stream that works for a moment does not bring the wait back to its start.
    std::vector<std::vector<std::string>> malformed(20, {Event("put", R"({"path":"/","data":1})"), Event("put", "not json")});
    const Case cases[] = {{"/live.json", malformed}, {"/nostream.json", {}}};
    UseRest(server_.url());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (!c.script.empty()) server_.Script(c.path, c.script);
        const std::size_t warnings = Lines(engine::LogType::Warning).size();
        auto watcher = std::make_shared<Watcher>();
        // Cuts the leading slash and ".json" off: "/live.json" has 10 characters, so 4 are taken
        // from position 1, giving "live".
        DatabaseReference ref = Database::GetReference(std::string(c.path).substr(1, std::string(c.path).size() - 6));
        int id = Watch(ref, watcher);
        // 0.5 s, then 1 s, then 2 s between attempts: three connections in 3 s, not six.
        PumpUntil([] { return false; });  // about 5 s
        std::size_t connections = 0;
        for (const auto& seen : server_.seen())
            if (seen.path == c.path && seen.accept == "text/event-stream") ++connections;
        // Attempts at about 0, 0.5, 1.5 and 3.5 s fall within the five seconds, and another 4 s
        // wait would put the next at 7.5 s. Three is accepted as well, for a slow machine.
        EXPECT_GE(connections, 3u);
        EXPECT_LE(connections, 4u);
        EXPECT_EQ(Lines(engine::LogType::Warning).size(), warnings + 1);
        EXPECT_TRUE(watcher->errors.empty()) << "still subscribed, only waiting longer";
        // Ends this stream, so its further tries do not mix with the next case's count of
        // warnings.
        ref.Unsubscribe(id);
    }
}

}  // namespace
