/*
 * Checks the leaderboard component against a database embedded in the process, and the JSON form
 * and ordering of its entries without one. A typical database test stores a board with PutBoard,
 * creates the component with Make, connects it with Init, reads through ReadBoard, then compares
 * the list on screen with what Get finds stored. Answers come from another thread and take effect
 * when the main-thread queue is drained, so a test must pump or settle before it checks. The mode
 * flag, instance pointer, generator and store are global, so the fixture prepares them anew for
 * each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/base/Random.h"
#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/services/Database.h"
#include "engine/store/Prefs.h"
#include "game/core/GameState.h"
#include "game/frontend/GameMenu.h"
#include "game/services/FireBaseHighScore.h"
#include "game/services/HighScore.h"
#include "support/Fixture.h"
#include "support/Process.h"

using engine::GameObject;
using game::FireBaseHighScore;
using game::HighScore;
using nlohmann::json;

namespace {

std::vector<std::string> Names(const std::vector<HighScore>& board) {
    std::vector<std::string> out;
    for (const HighScore& e : board) out.push_back(e.username);
    return out;
}

std::vector<int> Scores(const std::vector<HighScore>& board) {
    std::vector<int> out;
    for (const HighScore& e : board) out.push_back(e.score);
    return out;
}

// The leaderboard on the embedded database in a fresh directory, with a fresh store.
class LeaderboardTest : public testsupport::EngineTest {
protected:
    // The directory comes first because both the store and the database keep their files in it.
    // The store is open before a test calls Make, since the component reads and writes HIGH_SCORE
    // in its first frame.
    void SetUp() override {
        EngineTest::SetUp();
        game::ResetGameState();
        dir_ = std::make_unique<testsupport::TempDir>();
        engine::Prefs::Open(dir_->path() / "prefs.sqlite3");
        engine::DatabaseConfig config;
        config.backend = "embedded";
        config.dataDir = dir_->path();
        engine::Database::Configure(config);
        engine::Random::InitState(7);
    }
    // Runs in the reverse direction: the database stops, its queued callbacks are run, the objects
    // go, the store closes, and the directory is released last, when nothing has a file open in
    // it.
    void TearDown() override {
        engine::Database::Shutdown();
        engine::MainThread::Drain();
        EngineTest::TearDown();
        engine::Prefs::Close();
        dir_.reset();
        game::ResetGameState();
    }

    // The component after its first frame.
    FireBaseHighScore* Make() {
        // Init is left to the test, so the component returned here is not connected: it shows the
        // seed list and sends nothing to the database.
        GameObject* go = GameObject::Create("Services");
        auto* board = go->AddComponent<FireBaseHighScore>();
        Step();
        return board;
    }

    // Runs the main-thread queue, as a frame's drain does, until `done` holds: a database answer
    // comes from another thread. No frame runs, so game time stands still meanwhile.
    static bool PumpUntil(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            // Draining before the test lets done() see what the callbacks just did. After five
            // seconds the result is false instead of a hang, and the caller turns that into a
            // failure.
            engine::MainThread::Drain();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > giveUp) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    static void Put(const std::string& path, const json& value) {
        // The flag is shared with the callback because the callback may still run after this
        // function has given up waiting and returned. It tells that an answer came, not that the
        // write succeeded.
        auto written = std::make_shared<bool>(false);
        engine::Database::GetReference(path).SetRawJsonValueAsync(value.dump(),
                                                                  [written](const engine::DatabaseResult&) { *written = true; });
        ASSERT_TRUE(PumpUntil([&] { return *written; })) << "write of " << path << " never completed";
    }

    static json Get(const std::string& path) {
        // The outer pointer keeps the slot alive for a late callback; the optional inside tells
        // "no answer yet" from an answer.
        auto read = std::make_shared<std::optional<engine::DatabaseResult>>();
        engine::Database::GetReference(path).GetValueAsync([read](const engine::DatabaseResult& r) { *read = r; });
        EXPECT_TRUE(PumpUntil([&] { return read->has_value(); })) << "read of " << path << " never completed";
        // A failed read gives a null value, and so does a path with nothing stored, so a test that
        // expects null cannot tell the two apart.
        return read->has_value() && (*read)->IsCompleted() ? (*read)->snapshot.value() : json();
    }

    // Reads the current mode's board into the component through the database, as a game start does.
    static void ReadBoard(FireBaseHighScore* board) {
        board->GetHighest();
        Settle();
    }

    // The embedded database answers in order, so once a later read is back, every earlier
    // request has been answered and handled.
    static void Settle() { Get("Leaders"); }

    // Ten entries named p1..p10 with the given scores, stored under `path` as the game stores them.
    static void PutBoard(const std::string& path, const std::vector<int>& scores) {
        // Names and ranks follow the position in the list, not the score: {300, 100, 200} stores
        // p1 with 300 at rank_1, p2 with 100 at rank_2 and p3 with 200 at rank_3.
        json board = json::object();
        for (std::size_t i = 0; i < scores.size(); ++i)
            board["rank_" + std::to_string(i + 1)] = {{"username", "p" + std::to_string(i + 1)}, {"score", scores[i]}};
        Put(path, board);
    }

    // Held by pointer so that TearDown can remove the directory at a chosen moment, after the
    // store has closed.
    std::unique_ptr<testsupport::TempDir> dir_;
};

// ---- the entry and its JSON ----

TEST(HighScoreJson, IsCompactInDeclarationOrder) {
    // The text is compared, not the parsed value, so field order counts. A plain nlohmann object
    // would sort its keys and put score before username.
    EXPECT_EQ((HighScore{"new user", 0}).ToJson(), R"({"username":"new user","score":0})");
    // Quotes inside the name are escaped, the accented letter stays as it is, and a negative score
    // is kept.
    EXPECT_EQ((HighScore{"Zoë \"Z\"", -5}).ToJson(), R"({"username":"Zoë \"Z\"","score":-5})");
}

// A JSON object of whatever content gives an entry, with the default for a field that is missing
// or of the wrong type; other JSON, broken text and empty text give no entry. A score must be a
// whole number that fits an int: 150.0 reads as 150, while 1.5 and 4294967296 (2 to the 32nd) fall
// back to 0.
TEST(HighScoreJson, ReadsFieldsByNameAndKeepsDefaultsForWhatIsMissingOrMistyped) {
    struct Case {
        const char* text;
        std::optional<HighScore> expected;
    } cases[] = {
        {R"({"score":12,"username":"ann"})", HighScore{"ann", 12}},
        {R"({"username":"bob","score":3,"extra":true})", HighScore{"bob", 3}},
        {R"({"username":"cy"})", HighScore{"cy", 0}},
        {R"({"score":"a lot","username":7})", HighScore{"", 0}},
        {R"({"username":"dee","score":4294967296})", HighScore{"dee", 0}},
        {R"({"username":"eve","score":150.0})", HighScore{"eve", 150}},
        {R"({"username":"fay","score":1.5})", HighScore{"fay", 0}},
        {R"({})", HighScore{"", 0}},
        {R"([1,2])", std::nullopt},
        {R"(42)", std::nullopt},
        {R"("text")", std::nullopt},
        {R"({"username":)", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HighScore::Parse(c.text), c.expected);
    }
}

TEST(HighScoreJson, OrderingIsByScoreHighestFirstAndStable) {
    // b and d tie at 9, a and c at 5. Each pair has to come out in the order it went in, which a
    // sort that is not stable would not promise.
    std::vector<HighScore> board = {{"a", 5}, {"b", 9}, {"c", 5}, {"d", 9}, {"e", 1}};
    game::OrderBoard(board);
    EXPECT_EQ(Names(board), (std::vector<std::string>{"b", "d", "a", "c", "e"}));
}

// ---- the local best and the seed list ----

TEST_F(LeaderboardTest, AFreshInstallCreatesTheLocalBestAndShowsTheSeedList) {
    // Checked before Make, because the component's first frame creates the key and the test would
    // otherwise prove nothing about a fresh install.
    ASSERT_FALSE(engine::Prefs::HasKey("HIGH_SCORE"));
    FireBaseHighScore* board = Make();
    EXPECT_EQ(FireBaseHighScore::instance.get(), board);
    EXPECT_EQ(engine::Prefs::GetString("HIGH_SCORE"), R"({"username":"new user","score":0})");
    EXPECT_EQ(board->localBest(), (HighScore{"new user", 0}));

    // Shown highest first; the seed names are all there, each once, with scores 100 to 199.
    std::vector<HighScore> list = board->GetListHighScore();
    ASSERT_EQ(list.size(), 10u);
    std::vector<std::string> names = Names(list);
    // Both name lists are sorted before comparing, since the drawn scores decide the order on
    // screen.
    std::sort(names.begin(), names.end());
    std::vector<std::string> seeds = FireBaseHighScore::SeedNames();
    std::sort(seeds.begin(), seeds.end());
    EXPECT_EQ(names, seeds);
    for (const HighScore& e : list) {
        EXPECT_GE(e.score, 100) << e.username;
        EXPECT_LE(e.score, 199) << e.username;
    }
    // The comparison is strict, so two seeds that drew the same score may stand side by side.
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](auto& a, auto& b) { return a.score > b.score; }));
}

// Setting the generator to the same state twice replays the same draws: ten here, then ten inside
// the component. The match also requires that the component draws nothing else before its seeds
// and goes through the names in the order of SeedNames().
TEST_F(LeaderboardTest, TheSeedScoresComeFromTheGamesGeneratorInListOrder) {
    engine::Random::InitState(99);
    std::vector<int> expected;
    for (int i = 0; i < 10; ++i) expected.push_back(engine::Random::Range(100, 200));
    engine::Random::InitState(99);
    FireBaseHighScore* board = Make();
    // Unordered, the board is the seed list itself: compare each name's draw.
    std::vector<HighScore> list = board->GetListHighScore();
    for (std::size_t i = 0; i < 10; ++i) {
        const std::string& name = FireBaseHighScore::SeedNames()[i];
        // The list on screen is ordered by score, so the entry is looked up by name to pair it
        // with draw i.
        auto it = std::find_if(list.begin(), list.end(), [&](auto& e) { return e.username == name; });
        ASSERT_NE(it, list.end()) << name;
        EXPECT_EQ(it->score, expected[i]) << name;
    }
}

// An object that lacks a field still counts as an entry: {"score":5} is read with an empty name
// and its text stays untouched. Text that is no JSON object is replaced by the default entry, with
// one log line.
TEST_F(LeaderboardTest, AStoredLocalBestIsReadBackAndADamagedOneStartsOver) {
    struct Case {
        const char* stored;
        HighScore expected;
        bool rewritten;
    } cases[] = {
        {R"({"username":"ann","score":777})", {"ann", 777}, false},
        {R"({"score":5})", {"", 5}, false},
        {"not json at all", {"new user", 0}, true},
        {R"([{"username":"x"}])", {"new user", 0}, true},
        {"", {"new user", 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        game::ResetGameState();
        // The history is cleared in each round so that the count below covers this case alone.
        engine::Debug::ClearHistory();
        engine::Prefs::SetString("HIGH_SCORE", c.stored);
        GameObject* go = GameObject::Create("Services");
        auto* board = go->AddComponent<FireBaseHighScore>();
        Step();
        EXPECT_EQ(board->localBest(), c.expected);
        EXPECT_EQ(engine::Prefs::GetString("HIGH_SCORE"), c.rewritten ? c.expected.ToJson() : std::string(c.stored));
        EXPECT_EQ(LogCount("HIGH_SCORE is not a leaderboard entry; starting a new one"), c.rewritten ? 1 : 0);
        // The component has to be gone before the next round, or the next one would find an
        // instance in place and remove itself. The Step lets the destruction take effect at the
        // end of the frame.
        engine::Destroy(go);
        Step();
    }
}

TEST_F(LeaderboardTest, ASecondComponentRemovesOnlyItself) {
    FireBaseHighScore* first = Make();
    GameObject* other = GameObject::Create("Services copy");
    other->AddComponent<FireBaseHighScore>();
    // The second component finds the first in instance and takes itself off its object. The object
    // stays alive, since other components may sit on it.
    Step();
    EXPECT_EQ(FireBaseHighScore::instance.get(), first);
    EXPECT_EQ(other->GetComponent<FireBaseHighScore>(), nullptr);
    EXPECT_TRUE(other->alive());
}

// ---- qualifying ----

TEST_F(LeaderboardTest, CheckHighScoreRaisesTheLocalBestOnlyWhenBeaten) {
    FireBaseHighScore* board = Make();
    board->CheckHighScore(500);
    EXPECT_EQ(engine::Prefs::GetString("HIGH_SCORE"), R"({"username":"new user","score":500})");
    // An equal score and a lower one both leave the best alone, in memory as well as in the store.
    board->CheckHighScore(500);
    board->CheckHighScore(20);
    EXPECT_EQ(board->localBest().score, 500);
    EXPECT_EQ(engine::Prefs::GetString("HIGH_SCORE"), R"({"username":"new user","score":500})");
}

TEST_F(LeaderboardTest, AScoreQualifiesOnlyAboveSomeEntry) {
    PutBoard("HighScore", {900, 800, 700, 600, 500, 400, 300, 200, 150, 120});
    FireBaseHighScore* board = Make();
    board->Init();
    ReadBoard(board);
    // Makes sure that the stored board is the one on screen. Against the seed list, whose lowest
    // score depends on the draws, the limits of 120 and 121 below would mean nothing.
    ASSERT_EQ(Scores(board->GetListHighScore()).back(), 120);
    EXPECT_FALSE(board->CheckHighScore(120)) << "equal to the lowest entry";
    EXPECT_TRUE(board->CheckHighScore(121));
    EXPECT_FALSE(board->CheckHighScore(-1));
    EXPECT_FALSE(board->CheckEnterName());
}

// ---- reading ----

TEST_F(LeaderboardTest, AnEmptyBoardAddsFivePlaceholdersAfterTheSeedList) {
    FireBaseHighScore* board = Make();
    // Taken before Init, so it holds the ten seeds alone and can be compared with the front part
    // of the longer list.
    const std::vector<HighScore> seeded = board->GetListHighScore();
    board->Init();
    ReadBoard(board);
    std::vector<HighScore> list = board->GetListHighScore();
    ASSERT_EQ(list.size(), 15u);
    EXPECT_EQ(std::vector<HighScore>(list.begin(), list.begin() + 10), seeded);
    EXPECT_EQ(Names(std::vector<HighScore>(list.begin() + 10, list.end())),
              (std::vector<std::string>{"user0", "user1", "user2", "user3", "user4"}));
    EXPECT_EQ(Scores(std::vector<HighScore>(list.begin() + 10, list.end())), (std::vector<int>{0, 0, 0, 0, 0}));
    // With the seeds alone, 1 would beat nobody. The placeholders score 0, so now it qualifies.
    EXPECT_TRUE(board->CheckHighScore(1));
}

TEST_F(LeaderboardTest, AStoredBoardReplacesTheSeedListAndLogsEachEntry) {
    PutBoard("HighScore", {300, 100, 200});
    FireBaseHighScore* board = Make();
    board->Init();
    ReadBoard(board);
    EXPECT_EQ(Names(board->GetListHighScore()), (std::vector<std::string>{"p1", "p3", "p2"}));
    // The log may carry the two fields in either order, so both forms are accepted.
    EXPECT_TRUE(Logged(R"({"score":300,"username":"p1"})") || Logged(R"({"username":"p1","score":300})"));
    EXPECT_EQ(LogCount("fail to get data firebase"), 0);
}

TEST_F(LeaderboardTest, TheFirstReadIsSentAtInitSoTheStoredBoardShowsAtOnce) {
    PutBoard("HighScore", {5000});
    FireBaseHighScore* board = Make();
    // The version is compared as "greater than" and not with a fixed step, so the component is
    // free to raise it more than once.
    const int seeded = board->boardVersion();
    board->Init();
    Settle();
    ASSERT_EQ(board->GetListHighScore().size(), 1u) << "no frame has run: the read went out at once";
    EXPECT_EQ(board->GetListHighScore()[0], (HighScore{"p1", 5000}));
    EXPECT_GT(board->boardVersion(), seeded) << "views learn that the board changed";
}

// The number of requests cannot be counted here, so the placeholders stand in for it. One set
// gives 10 + 5 = 15 entries; a set for Init's read and one for each of the two calls would give
// 25.
TEST_F(LeaderboardTest, ReadsOnTheirWayServeEveryCallAndPlaceholdersComeOnce) {
    FireBaseHighScore* board = Make();
    board->Init();
    // Two game starts before the first read answers, on an empty board: one read, five placeholders.
    board->GetHighest();
    board->GetHighest();
    Settle();
    EXPECT_EQ(board->GetListHighScore().size(), 15u);
    ReadBoard(board);
    EXPECT_EQ(board->GetListHighScore().size(), 15u) << "another empty read adds nothing";

    // With a stored board the last answer decides, and it is the same board.
    PutBoard("HighScore", {10, 20});
    board->GetHighest();
    board->GetHighest();
    Settle();
    EXPECT_EQ(Names(board->GetListHighScore()), (std::vector<std::string>{"p2", "p1"}));
}

TEST_F(LeaderboardTest, EndlessModeReadsAndWritesItsOwnBoard) {
    PutBoard("HighScore", {1000, 1000});
    PutBoard("HighScoreEndless", {40, 30, 20});
    // The mode is set before Init, because Init sends the first read at once and the mode decides
    // which board is read.
    game::GameMenu::modeEndLess = true;
    FireBaseHighScore* board = Make();
    board->Init();
    ReadBoard(board);
    EXPECT_EQ(Scores(board->GetListHighScore()), (std::vector<int>{40, 30, 20}));
    ASSERT_TRUE(board->UploadHighScore(35));
    // 35 goes between 40 and 30, so 20 moves to rank_4, a key that did not exist before. Its
    // arrival shows that the write has landed. Each try is a complete read that Get waits for.
    ASSERT_TRUE(PumpUntil([] { return Get("HighScoreEndless/rank_4").is_object(); }));
    EXPECT_EQ(Get("HighScoreEndless/rank_2"), json({{"username", "new user"}, {"score", 35}}));
    EXPECT_EQ(Get("HighScore"), json({{"rank_1", {{"username", "p1"}, {"score", 1000}}},
                                      {"rank_2", {{"username", "p2"}, {"score", 1000}}}}))
        << "the normal board is untouched";

    // Back to normal mode, the next game start reads the other board.
    game::GameMenu::modeEndLess = false;
    ReadBoard(board);
    EXPECT_EQ(Scores(board->GetListHighScore()), (std::vector<int>{1000, 1000}));
}

// ---- uploading ----

TEST_F(LeaderboardTest, UploadingOneFiftyOverALowestOfOneTwentyKeepsTheTenBest) {
    PutBoard("HighScore", {900, 800, 700, 600, 500, 400, 300, 200, 140, 120});
    FireBaseHighScore* board = Make();
    board->Init();
    ReadBoard(board);
    board->SaveUserName("Quinn");
    // 150 beats 140 and 120 and goes in ninth. That makes eleven entries: 140 moves to tenth place
    // and 120 drops off.
    ASSERT_TRUE(board->UploadHighScore(150));
    std::vector<HighScore> list = board->GetListHighScore();
    EXPECT_EQ(Scores(list), (std::vector<int>{900, 800, 700, 600, 500, 400, 300, 200, 150, 140}));
    EXPECT_EQ(list[8], (HighScore{"Quinn", 150}));

    ASSERT_TRUE(PumpUntil([] { return Get("HighScore/rank_9") == json({{"username", "Quinn"}, {"score", 150}}); }));
    json stored = Get("HighScore");
    ASSERT_EQ(stored.size(), 10u);
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        // Ranks count from 1 and the list from 0, so rank_9 must match list[8]. The database has
        // to hold the same ten entries as the screen, in the same order.
        EXPECT_EQ(stored["rank_" + std::to_string(i)], json({{"username", list[i - 1].username}, {"score", list[i - 1].score}}));
    }
}

// Even on a board of two, with room to spare, a score that merely equals the lowest is refused: to
// qualify it must beat some entry.
TEST_F(LeaderboardTest, AScoreThatDoesNotQualifyChangesNothing) {
    PutBoard("HighScore", {900, 120});
    FireBaseHighScore* board = Make();
    board->Init();
    ReadBoard(board);
    EXPECT_FALSE(board->UploadHighScore(120));
    EXPECT_EQ(Scores(board->GetListHighScore()), (std::vector<int>{900, 120}));
    // These frames give a mistaken write the chance to go out. The read after them is answered in
    // order, so it would show such a write.
    Step(5);
    EXPECT_EQ(Get("HighScore/rank_2"), json({{"username", "p2"}, {"score", 120}}));
}

TEST_F(LeaderboardTest, AnEqualScoreIsPlacedAfterTheEntriesItEquals) {
    FireBaseHighScore* board = Make();
    const std::vector<HighScore> seeded = board->GetListHighScore();
    // The fifth of the ten seeds. The upload is accepted if some seed scores less, and the fixed
    // generator state in SetUp keeps the draws, and so this condition, the same on each run.
    const int middle = seeded[4].score;
    board->SaveUserName("me");
    ASSERT_TRUE(board->UploadHighScore(middle));
    std::vector<HighScore> list = board->GetListHighScore();
    ASSERT_EQ(list.size(), 10u);
    auto mine = std::find(list.begin(), list.end(), HighScore{"me", middle});
    ASSERT_NE(mine, list.end());
    // Entries before the new one may tie with it, entries after it must be lower. Together the two
    // loops put it behind its equals even if several seeds drew the same score.
    for (auto it = list.begin(); it != mine; ++it) EXPECT_GE(it->score, middle);
    for (auto it = mine + 1; it != list.end(); ++it) EXPECT_LT(it->score, middle);
}

TEST_F(LeaderboardTest, AShortBoardLosesNothingAndALongOneLosesItsEleventh) {
    // Three entries from the database: the new one joins them, nobody leaves.
    PutBoard("HighScore", {300, 200, 100});
    FireBaseHighScore* board = Make();
    board->Init();
    ReadBoard(board);
    ASSERT_TRUE(board->UploadHighScore(150));
    EXPECT_EQ(Scores(board->GetListHighScore()), (std::vector<int>{300, 200, 150, 100}));
    // The board had three ranks, so rank_4 appears when the write of the longer board has landed.
    // The size is checked after that.
    ASSERT_TRUE(PumpUntil([] { return Get("HighScore/rank_4").is_object(); }));
    EXPECT_EQ(Get("HighScore").size(), 4u);
}

TEST_F(LeaderboardTest, TheSeedListWithPlaceholdersKeepsFifteen) {
    FireBaseHighScore* board = Make();
    board->Init();
    ReadBoard(board);  // empty database: 10 seeds + 5 placeholders
    std::vector<HighScore> before = board->GetListHighScore();
    ASSERT_EQ(before.size(), 15u);
    // 1 beats the placeholders' 0, so the upload is accepted. It goes in behind the ten seeds,
    // which makes sixteen entries, and the eleventh is taken out, which leaves fifteen.
    ASSERT_TRUE(board->UploadHighScore(1));
    std::vector<HighScore> after = board->GetListHighScore();
    ASSERT_EQ(after.size(), 15u);
    // The new entry is eleventh after the insert and is the one that goes.
    EXPECT_EQ(after, before);
}

TEST_F(LeaderboardTest, TheNameIsUploadedButStoredLocallyOnlyWithANewBest) {
    FireBaseHighScore* board = Make();
    // This best is set before a name is saved, so it is stored under "new user". SaveUserName
    // later writes USER_NAME and does not touch the stored best.
    board->CheckHighScore(5000);
    board->SaveUserName("Rin");
    EXPECT_EQ(engine::Prefs::GetString("USER_NAME"), "Rin");
    EXPECT_EQ(engine::Prefs::GetString("HIGH_SCORE"), R"({"username":"new user","score":5000})");
    ASSERT_TRUE(board->UploadHighScore(300));
    // 300 lies above the highest possible seed, 199, so the new entry is first.
    EXPECT_EQ(board->GetListHighScore()[0], (HighScore{"Rin", 300}));
    board->CheckHighScore(6000);
    EXPECT_EQ(engine::Prefs::GetString("HIGH_SCORE"), R"({"username":"Rin","score":6000})");
}

// ---- failures ----

TEST_F(LeaderboardTest, WithoutInitNothingIsReadOrWrittenButTheBoardWorksInMemory) {
    FireBaseHighScore* board = Make();
    EXPECT_FALSE(board->connected());
    const std::vector<HighScore> seeded = board->GetListHighScore();
    board->GetHighest();
    Step(3);
    EXPECT_EQ(LogCount("fail to get data firebase: not connected"), 1);
    EXPECT_EQ(board->GetListHighScore(), seeded);
    ASSERT_TRUE(board->UploadHighScore(1000));
    EXPECT_EQ(board->GetListHighScore()[0].score, 1000);
    Step(3);
    EXPECT_TRUE(Get("HighScore").is_null()) << "nothing written";
}

TEST_F(LeaderboardTest, AFaultedReadIsOneLineAndLeavesTheBoard) {
    FireBaseHighScore* board = Make();
    board->Init();
    Settle();  // the read Init sends at once
    // Init's read has been answered by now and the board was empty, so this list holds the
    // placeholders as well as the seeds.
    const std::vector<HighScore> seeded = board->GetListHighScore();
    engine::Database::Shutdown();
    // The database has stopped, so this read comes back as a failure. Settling Init's read first
    // keeps that read from being the one that fails, and the count at one.
    board->GetHighest();
    ASSERT_TRUE(PumpUntil([] { return Logged("fail to get data firebase"); }));
    Step(3);
    EXPECT_EQ(LogCount("fail to get data firebase"), 1);
    EXPECT_EQ(board->GetListHighScore(), seeded);
    // Writes to a stopped database go nowhere and do not stop the upload.
    EXPECT_TRUE(board->UploadHighScore(5000));
    Step(3);
}

TEST_F(LeaderboardTest, EveryKindOfBadAnswerLeavesTheBoard) {
    FireBaseHighScore* board = Make();
    const std::vector<HighScore> seeded = board->GetListHighScore();
    // The answers are handed straight to HandleBoardRead, so neither a connection nor a wait is
    // needed. The expected lines are matched as the component logs them, with the spelling
    // "cancle".
    struct Case {
        const char* what;
        engine::DatabaseResult result;
        const char* line;
    } cases[] = {
        {"faulted", {engine::TaskStatus::Faulted, {}, "boom"}, "fail to get data firebase"},
        {"cancelled", {engine::TaskStatus::Cancelled, {}, "shut down"}, "fail to get data firebase: cancle"},
        {"a plain value", {engine::TaskStatus::Completed, engine::DataSnapshot("HighScore", "oops"), ""},
         "fail to get data firebase: not a leaderboard"},
        {"no entries in it", {engine::TaskStatus::Completed, engine::DataSnapshot("HighScore", json{{"rank_1", 5}}), ""},
         "fail to get data firebase: not a leaderboard"},
        {"an object without the two fields",
         {engine::TaskStatus::Completed,
          engine::DataSnapshot("HighScore", json{{"rank_1", {{"username", "a"}, {"score", 5}}}, {"rank_2", {{"name", "b"}}}}), ""},
         "fail to get data firebase: not a leaderboard"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, lines from earlier cases would be counted again, since they share the same
        // beginning.
        engine::Debug::ClearHistory();
        board->HandleBoardRead(c.result);
        EXPECT_EQ(LogCount(c.line), 1);
        EXPECT_EQ(board->GetListHighScore(), seeded);
    }
}

TEST_F(LeaderboardTest, ABadEntryAmongGoodOnesMakesTheReadFailAndNothingIsWrittenBack) {
    // One proper entry beside a string and a number. If the bad children were merely skipped, the
    // next upload could write a board that replaces them.
    const json stored = {{"rank_1", {{"username", "ok"}, {"score", 50}}}, {"rank_2", "junk"}, {"rank_3", 7}};
    Put("HighScore", stored);
    FireBaseHighScore* board = Make();
    const std::vector<HighScore> seeded = board->GetListHighScore();
    board->Init();
    ReadBoard(board);
    EXPECT_EQ(board->GetListHighScore(), seeded);
    ASSERT_TRUE(board->UploadHighScore(500));
    // Requests are answered in order, so a write sent by the upload would have landed once this
    // later read is back.
    Settle();
    EXPECT_EQ(Get("HighScore"), stored) << "what is there is left for whoever can read it";
}

TEST_F(LeaderboardTest, ThePrintReadOrdersEqualScoresByRank) {
    // Round brackets give ten entries of 60; braces would make a list of the two numbers 10 and
    // 60. With ten ranks, sorting the keys as text would put rank_10 second, so p10 has to come
    // last here.
    PutBoard("HighScore", std::vector<int>(10, 60));
    json out = game::ReadBoardForPrint(false);
    ASSERT_EQ(out["entries"].size(), 10u);
    EXPECT_EQ(out["entries"][8]["username"], "p9");
    EXPECT_EQ(out["entries"][9]["username"], "p10");
}

TEST_F(LeaderboardTest, DatabaseErrorsOnTheWatchedPathAreLoggedAsErrors) {
    FireBaseHighScore* board = Make();
    // The handler is called directly with the two kinds of event: one with an error and no data,
    // one with data and no error.
    board->HandleValueChanged({std::string("permission denied"), {}});
    board->HandleValueChanged({std::nullopt, engine::DataSnapshot("Leaders", json{{"a", 1}})});
    const auto& log = engine::Debug::History();
    ASSERT_EQ(std::count_if(log.begin(), log.end(), [](auto& l) { return l.text == "permission denied"; }), 1);
    auto it = std::find_if(log.begin(), log.end(), [](auto& l) { return l.text == "permission denied"; });
    EXPECT_EQ(it->type, engine::LogType::Error);
    // The whole history is counted, so a line logged by Make would fail the test as well.
    EXPECT_EQ(log.size(), 1u) << "a change without an error says nothing";
}

TEST_F(LeaderboardTest, AnAnswerAfterTheComponentIsGoneTouchesNothing) {
    PutBoard("HighScore", {10});
    FireBaseHighScore* board = Make();
    board->Init();
    board->GetHighest();
    // Gone before the main thread can run anything: a frame here could deliver the answer
    // while the component still lives, since destruction waits for the frame's end.
    engine::Destroy(&board->gameObject());
    engine::World::FlushDestroys();
    EXPECT_FALSE(FireBaseHighScore::instance);
    // Waiting for a later read drains the queue, so the answer meant for the destroyed component
    // is run here and has to find nobody.
    Settle();
    EXPECT_EQ(LogCount(R"({"score":10,"username":"p1"})"), 0) << "nobody handled the late answer";
}

// ---- the command line's read ----

TEST_F(LeaderboardTest, ThePrintReadGivesTheBoardHighestFirst) {
    PutBoard("HighScoreEndless", {5, 50, 20});
    json out = game::ReadBoardForPrint(true);
    EXPECT_EQ(out["board"], "HighScoreEndless");
    EXPECT_EQ(out["entries"], json::parse(R"([{"username":"p2","score":50},{"username":"p3","score":20},
                                               {"username":"p1","score":5}])"));
    EXPECT_FALSE(out.contains("error"));

    // An empty board is a valid answer, with an empty list and without placeholders.
    json empty = game::ReadBoardForPrint(false);
    EXPECT_EQ(empty["board"], "HighScore");
    EXPECT_EQ(empty["entries"], json::array());

    // After the shutdown the read fails, and the result carries an error text in place of the
    // list, so a caller can tell a failure from an empty board.
    engine::Database::Shutdown();
    json failed = game::ReadBoardForPrint(false);
    EXPECT_TRUE(failed["error"].is_string());
    EXPECT_FALSE(failed.contains("entries"));
}

}  // namespace
