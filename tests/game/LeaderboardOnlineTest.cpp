// The leaderboard against a hosted database played by the local fake server: what reaches the
// shared board when reads fail, when it is empty or holds something else, and when the game quits.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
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
#include "support/FakeDatabaseServer.h"
#include "support/Fixture.h"
#include "support/Process.h"

using engine::GameObject;
using game::FireBaseHighScore;
using game::HighScore;
using nlohmann::json;
using testsupport::FakeDatabaseServer;

namespace {

// Prefs key under which an undelivered score waits. The tests look at its presence alone, not at
// what is stored under it.
constexpr const char* kOutbox = "HIGH_SCORE_OUTBOX";

// Ten entries real players left, p1 (1000) down to p10 (100).
json RealBoard() {
    json board = json::object();
    // Rank i scores 1100 - i * 100, so rank_1 gets 1000, rank_4 gets 700 and rank_10 gets 100. The
    // numbers are not padded, so sorted as text rank_10 comes right after rank_1.
    for (int i = 1; i <= 10; ++i) board["rank_" + std::to_string(i)] = {{"username", "p" + std::to_string(i)}, {"score", 1100 - i * 100}};
    return board;
}

std::vector<std::string> Names(const std::vector<HighScore>& board) {
    std::vector<std::string> out;
    for (const HighScore& e : board) out.push_back(e.username);
    return out;
}

class LeaderboardOnlineTest : public testsupport::EngineTest {
protected:
    // The script is in place before Restart gives the database the server's address, so a watch on
    // Leaders finds its answer ready. The fixed generator state makes the seed scores the same on
    // each run.
    void SetUp() override {
        EngineTest::SetUp();
        game::ResetGameState();
        engine::Random::InitState(7);
        // The watched path streams nothing of interest and stays quiet.
        server_.Script("/Leaders.json", {{testsupport::Event("put", R"({"path":"/","data":null})")}});
        Restart();
    }
    // The database stops first, then Drain runs the callbacks left on the main-thread queue while
    // the store is still open. The store closes before dir_, which holds its file, is destroyed.
    void TearDown() override {
        engine::Database::Shutdown();
        engine::MainThread::Drain();
        EngineTest::TearDown();
        engine::Prefs::Close();
        game::ResetGameState();
    }

    // The game starting (again): the store reopened, the database connected, the component made.
    void Restart(double timeoutSeconds = 1) {
        // Closing and reopening the same file lets a second call find what the previous run
        // stored, which is how the outbox tests imitate a new process.
        engine::Prefs::Close();
        engine::Prefs::Open(dir_.path() / "prefs.sqlite3");
        engine::DatabaseConfig config;
        config.backend = "rest";
        config.url = server_.url();
        // One second by default, and the quitting tests are built around it: a write delayed by
        // 0.25 s fits within it, one delayed by 3 s does not.
        config.timeoutSeconds = timeoutSeconds;
        engine::Database::Configure(config);
        GameObject* go = GameObject::Create("Services");
        board_ = go->AddComponent<FireBaseHighScore>();
        Step();
    }

    // The game quitting: the database shut down as the application does at exit, the objects gone.
    void Quit() {
        engine::Database::Shutdown();
        engine::World::Reset();
        // Cleared by hand so that the next Restart begins with no instance, as a new process
        // would; a component that finds another one in place removes itself.
        FireBaseHighScore::instance = nullptr;
        board_ = nullptr;
    }

    static bool PumpUntil(const std::function<bool()>& done, double seconds = 5) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            // The queue is drained before the condition is tested, so done() sees the effects of
            // callbacks that have just arrived, and it is tested at least once however short the
            // limit is.
            engine::MainThread::Drain();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > giveUp) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Long enough for anything already asked of the server to have reached it.
    static void Linger() { PumpUntil([] { return false; }, 0.4); }

    // Counts reads of the normal board alone. Reads of HighScoreEndless do not show here, so the
    // endless test waits for a log line instead.
    std::size_t Reads() { return server_.seen("GET", "/HighScore.json").size(); }
    std::vector<FakeDatabaseServer::Seen> Writes() {
        std::vector<FakeDatabaseServer::Seen> writes = server_.seen("PUT");
        for (const auto& patch : server_.seen("PATCH")) writes.push_back(patch);
        return writes;
    }
    // Waits for the answer to the read sent last.
    void AwaitRead(std::size_t reads) {
        // The argument is the total since the server was made, so the read after AwaitRead(1) is
        // awaited with 2. A request is seen before its answer is handled, hence the Linger.
        ASSERT_TRUE(PumpUntil([&] { return Reads() >= reads; })) << "no read reached the server";
        Linger();
    }

    testsupport::TempDir dir_;
    FakeDatabaseServer server_;
    FireBaseHighScore* board_ = nullptr;
};

// A failed read must not pass for an empty board: 650 would then be written as rank_1, over p1 and
// its 1000.
TEST_F(LeaderboardOnlineTest, ReadsFailingWhileWritesWorkNeverOverwriteTheRealBoard) {
    server_.SetTree("HighScore", RealBoard());
    server_.FailReads(503);
    board_->Init();
    AwaitRead(1);
    EXPECT_EQ(LogCount("fail to get data firebase"), 1);
    ASSERT_TRUE(board_->UploadHighScore(650));
    Linger();
    EXPECT_TRUE(Writes().empty()) << "a board that was never read is not written";
    EXPECT_EQ(server_.tree("HighScore"), RealBoard());
    EXPECT_TRUE(engine::Prefs::HasKey(kOutbox)) << "the score waits in the store";

    // The next read that works lets the score in, among the real entries only.
    server_.FailReads(0);
    board_->GetHighest();
    ASSERT_TRUE(PumpUntil([&] { return !Writes().empty(); }));
    Linger();
    ASSERT_EQ(Writes().size(), 1u);
    json expected = RealBoard();
    // 650 falls between p4 (700) and p5 (600), so it takes rank_5. Copying from the bottom up
    // moves p5 to p9 down one rank without overwriting an entry before it is read, and p10 drops
    // out.
    for (int i = 10; i > 5; --i) expected["rank_" + std::to_string(i)] = expected["rank_" + std::to_string(i - 1)];
    expected["rank_5"] = {{"username", "new user"}, {"score", 650}};
    EXPECT_EQ(server_.tree("HighScore"), expected);
    EXPECT_FALSE(engine::Prefs::HasKey(kOutbox)) << "delivered, so no longer waiting";
    EXPECT_EQ(Names(board_->GetListHighScore())[4], "new user");
}

// Seeds and placeholders are for the screen and must stay out of the database. On screen 50 ranks
// below ten seeds of at least 100, yet on the shared board, which has no real entry, it is rank_1.
TEST_F(LeaderboardOnlineTest, TheFirstUploadOnAnEmptyBoardWritesTheRealEntryAloneInOnePatch) {
    board_->Init();
    AwaitRead(1);
    EXPECT_EQ(board_->GetListHighScore().size(), 15u) << "seed list and placeholders on screen";
    ASSERT_TRUE(board_->UploadHighScore(50));
    ASSERT_TRUE(PumpUntil([&] { return !Writes().empty(); }));
    Linger();
    const auto writes = Writes();
    ASSERT_EQ(writes.size(), 1u) << "one request for the whole board";
    EXPECT_EQ(writes[0].method, "PATCH");
    EXPECT_EQ(writes[0].path, "/HighScore.json");
    EXPECT_EQ(writes[0].body, R"({"rank_1":{"username":"new user","score":50}})") << "fields in the record's order";
    EXPECT_EQ(server_.tree("HighScore"), json::parse(R"({"rank_1":{"username":"new user","score":50}})"));
}

// One set of placeholders gives 10 + 5 = 15 entries; a second set would give 20. AwaitRead
// lingers, so an extra request for the early call would be counted too.
TEST_F(LeaderboardOnlineTest, AGameStartWhileTheFirstReadIsOnItsWayReadsOnceAndPlaceholdersComeOnce) {
    board_->Init();
    board_->GetHighest();  // the first game starts before the answer
    AwaitRead(1);
    EXPECT_EQ(Reads(), 1u);
    EXPECT_EQ(board_->GetListHighScore().size(), 15u);
    // A later start reads again, and the empty board adds nothing more.
    board_->GetHighest();
    AwaitRead(2);
    EXPECT_EQ(board_->GetListHighScore().size(), 15u);
    ASSERT_TRUE(board_->UploadHighScore(7));
    ASSERT_TRUE(PumpUntil([&] { return !Writes().empty(); }));
    EXPECT_EQ(server_.tree("HighScore"), json::parse(R"({"rank_1":{"username":"new user","score":7}})"));
}

TEST_F(LeaderboardOnlineTest, ABoardWithChildrenThatAreNotEntriesIsAFailedRead) {
    // One good entry, one object without the two fields and one bare number: the good entry does
    // not rescue the read.
    const json odd = {{"rank_1", {{"username", "p1"}, {"score", 900}}}, {"rank_2", {{"name", "someone"}}}, {"rank_3", 5}};
    server_.SetTree("HighScore", odd);
    const std::vector<HighScore> seeded = board_->GetListHighScore();
    board_->Init();
    AwaitRead(1);
    EXPECT_EQ(board_->GetListHighScore(), seeded) << "not a board: what is shown stays";
    EXPECT_EQ(LogCount("fail to get data firebase: not a leaderboard"), 1);
    ASSERT_TRUE(board_->UploadHighScore(5000));
    Linger();
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(server_.tree("HighScore"), odd);
}

TEST_F(LeaderboardOnlineTest, EqualScoresKeepTheirRanksFromOneReadToTheNext) {
    json ties = json::object();
    for (int i = 1; i <= 10; ++i) ties["rank_" + std::to_string(i)] = {{"username", "t" + std::to_string(i)}, {"score", 100}};
    server_.SetTree("HighScore", ties);
    board_->Init();
    AwaitRead(1);
    // Sorted by key text the order would be t1, t10, t2 and so on; this order needs equal scores
    // ranked by the number in the key.
    const std::vector<std::string> order = {"t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8", "t9", "t10"};
    EXPECT_EQ(Names(board_->GetListHighScore()), order);
    ASSERT_TRUE(board_->UploadHighScore(100 + 1));
    ASSERT_TRUE(PumpUntil([&] { return !Writes().empty(); }));
    Linger();
    json expected = json::object();
    expected["rank_1"] = {{"username", "new user"}, {"score", 101}};
    for (int i = 2; i <= 10; ++i) expected["rank_" + std::to_string(i)] = ties["rank_" + std::to_string(i - 1)];
    EXPECT_EQ(server_.tree("HighScore"), expected) << "t10 dropped, t9 kept at rank_10";
}

TEST_F(LeaderboardOnlineTest, EachFailedReadIsOneLineOfTheGame) {
    server_.FailReads(503);
    board_->Init();
    AwaitRead(1);
    // The history holds whatever the first failure logged, so the second failure may add the
    // component's own line and nothing else.
    const std::size_t afterFirst = engine::Debug::History().size();
    board_->GetHighest();
    AwaitRead(2);
    EXPECT_EQ(LogCount("fail to get data firebase"), 2);
    EXPECT_EQ(engine::Debug::History().size(), afterFirst + 1) << "the outage was told once already";
}

TEST_F(LeaderboardOnlineTest, QuittingRightAfterTheNameWaitsForTheSlowWrite) {
    server_.SetTree("HighScore", RealBoard());
    server_.DelayWrites(0.25);
    board_->Init();
    AwaitRead(1);
    ASSERT_TRUE(board_->UploadHighScore(2000));
    ASSERT_TRUE(PumpUntil([&] { return !Writes().empty(); })) << "the write is on its way";
    Quit();
    EXPECT_EQ(server_.tree("HighScore/rank_1"), json({{"username", "new user"}, {"score", 2000}}));
    // 2000 goes above p1, so the nine best old entries move down one rank and p9 ends up last.
    EXPECT_EQ(server_.tree("HighScore/rank_10"), json({{"username", "p9"}, {"score", 200}}));
    EXPECT_EQ(LogCount("could not be sent"), 0);
}

TEST_F(LeaderboardOnlineTest, AWriteThatCannotBeSentBeforeQuittingIsOneLineAndWaitsForTheNextStart) {
    server_.SetTree("HighScore", RealBoard());
    server_.DelayWrites(3);
    board_->Init();
    AwaitRead(1);
    ASSERT_TRUE(board_->UploadHighScore(2000));
    ASSERT_TRUE(PumpUntil([&] { return !Writes().empty(); }));
    const auto before = std::chrono::steady_clock::now();
    Quit();
    // The limit lies below the 3 s delay, so Quit cannot pass by sitting out the write, and far
    // enough above the 1 s timeout to allow for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(2500)) << "waits the timeout, not for ever";
    int unsent = 0;
    for (const auto& line : engine::Debug::History())
        if (line.text.find("could not be sent") != std::string::npos) ++unsent;
    EXPECT_EQ(unsent, 1);
    EXPECT_TRUE(engine::Prefs::HasKey(kOutbox));

    // The next start reads the board (the slow write may have landed meanwhile) and the entry is
    // there exactly once.
    server_.DelayWrites(0);
    Restart();
    board_->Init();
    // The entry has to leave the outbox whether or not the slow write landed; sending it again
    // without regard to the board could store 2000 twice, which the count below would show.
    ASSERT_TRUE(PumpUntil([&] { return !engine::Prefs::HasKey(kOutbox); }));
    Linger();
    int found = 0;
    const json stored = server_.tree("HighScore");
    for (const auto& [rank, entry] : stored.items()) found += entry["score"] == 2000 ? 1 : 0;
    EXPECT_EQ(found, 1);
}

TEST_F(LeaderboardOnlineTest, TheOutboxSurvivesARestart) {
    server_.SetTree("HighScoreEndless", RealBoard());
    server_.FailReads(503);
    // Set before Init, so the first read goes to HighScoreEndless and the score is meant for that
    // board.
    game::GameMenu::modeEndLess = true;
    board_->Init();
    ASSERT_TRUE(PumpUntil([] { return Logged("fail to get data firebase"); }));
    board_->SaveUserName("Ana");
    ASSERT_TRUE(board_->UploadHighScore(950));
    Quit();
    EXPECT_TRUE(Writes().empty());

    server_.FailReads(0);
    game::GameMenu::modeEndLess = false;  // a fresh process starts in normal mode
    Restart();
    // This reads the normal board, where the waiting endless score must not be delivered. It goes
    // out once the endless board has been read, and 950 lands there between 1000 and 900.
    board_->Init();
    game::GameMenu::modeEndLess = true;
    board_->GetHighest();  // the next endless game
    ASSERT_TRUE(PumpUntil([&] { return !Writes().empty(); }));
    Linger();
    EXPECT_EQ(server_.tree("HighScoreEndless/rank_1"), json({{"username", "p1"}, {"score", 1000}}));
    EXPECT_EQ(server_.tree("HighScoreEndless/rank_2"), json({{"username", "Ana"}, {"score", 950}}));
    EXPECT_EQ(server_.tree("HighScoreEndless/rank_10"), json({{"username", "p9"}, {"score", 200}}));
    EXPECT_TRUE(server_.tree("HighScore").is_null()) << "the normal board was read, not written";
    EXPECT_FALSE(engine::Prefs::HasKey(kOutbox));
}

}  // namespace
