// Kills a process with SIGKILL at random moments while it writes preferences and the embedded
// leaderboard (one UpdateChildrenAsync of its ten ranks, as the game writes it), then opens both
// stores again: each must open healthy, hold every write that was acknowledged, and hold a whole
// board (ten entries of one generation), never a torn one.
// PENDRAKE_DURABILITY_TRIALS sets the number of trials (default 12).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/services/Database.h"
#include "engine/store/Prefs.h"
#include "support/Process.h"

namespace {

// Starts the writer on `dir` with its stdout on a pipe; returns its pid and the pipe's read end.
std::pair<pid_t, int> StartWriter(const std::filesystem::path& dir) {
    int out[2];
    if (pipe(out) != 0) return {-1, -1};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        // PENDRAKE_DURABILITY_BY_RANK=1 writes the board entry by entry, to see what that risks.
        const char* byRank = std::getenv("PENDRAKE_DURABILITY_BY_RANK");
        execl(PENDRAKE_STORE_WRITER, PENDRAKE_STORE_WRITER, dir.c_str(), byRank && *byRank == '1' ? "--by-rank" : nullptr,
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    return {pid, out[0]};
}

// Everything the writer said before it died.
std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return text;
}

std::optional<engine::DatabaseResult> ReadBoard() {
    auto result = std::make_shared<std::optional<engine::DatabaseResult>>();
    engine::Database::GetReference("HighScore/normal").GetValueAsync([result](const engine::DatabaseResult& r) { *result = r; });
    for (int i = 0; i < 5000 && !result->has_value(); ++i) {
        engine::MainThread::Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return *result;
}

TEST(StoreDurability, EveryAcknowledgedWriteSurvivesAKillAndTheBoardIsNeverTorn) {
    int trials = 12;
    if (const char* n = std::getenv("PENDRAKE_DURABILITY_TRIALS")) trials = std::max(1, std::atoi(n));
    std::mt19937 random(20261225);
    int kills = 0, lost = 0, torn = 0, unhealthy = 0, acknowledged = 0;
    for (int trial = 0; trial < trials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        testsupport::TempDir dir;
        // Some trials kill it again soon after a restart, on top of the stores the last kill left.
        const int runs = 1 + static_cast<int>(random() % 2);
        int lastPref = 0, lastBoard = 0;
        std::map<int, int> lastOfKey;  // key number -> the last acknowledged step that wrote it
        for (int run = 0; run < runs; ++run) {
            auto [pid, fd] = StartWriter(dir.path());
            ASSERT_GT(pid, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 300));
            kill(pid, SIGKILL);
            ++kills;
            int status = 0;
            waitpid(pid, &status, 0);
            const std::string said = ReadAll(fd);
            ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself (" << status << "): " << said;
            std::istringstream lines(said);
            std::string what;
            int step = 0;
            while (lines >> what >> step) {
                if (what == "pref") {
                    lastPref = step;
                    lastOfKey[step % 40] = step;
                    ++acknowledged;
                } else if (what == "board") {
                    lastBoard = step;
                    ++acknowledged;
                }
            }
        }

        engine::Debug::ClearHistory();
        engine::Prefs::Open(dir / "prefs.sqlite3");
        engine::DatabaseConfig config;
        config.dataDir = dir.path();
        engine::Database::Configure(config);
        std::optional<engine::DatabaseResult> board = ReadBoard();
        for (const auto& line : engine::Debug::History())
            if (line.type == engine::LogType::Error) ++unhealthy, ADD_FAILURE() << "a store did not open healthy: " << line.text;

        // Prefs: "seq" holds the last acknowledged step (or one in flight), each key its last write.
        const int seq = engine::Prefs::GetInt("seq");
        if (seq < lastPref) ++lost, ADD_FAILURE() << "seq " << seq << " but step " << lastPref << " was acknowledged";
        EXPECT_LE(seq, lastPref + runs) << "at most one step in flight, unacknowledged, per run";
        for (const auto& [key, acked] : lastOfKey) {
            const int kept = std::atoi(engine::Prefs::GetString("key" + std::to_string(key), "0").c_str());
            if (kept < acked) ++lost, ADD_FAILURE() << "key" << key << " holds " << kept << ", step " << acked << " was acknowledged";
        }

        // The board: one generation in all ten places, at least the last acknowledged one.
        ASSERT_TRUE(board && board->IsCompleted());
        if (board->snapshot.exists()) {
            const nlohmann::json value = board->snapshot.value();
            const int generation = std::atoi(value.value("rank_1", nlohmann::json::object()).value("username", "g0").c_str() + 1);
            bool whole = value.is_object() && value.size() == 10;
            for (int rank = 1; whole && rank <= 10; ++rank) {
                const nlohmann::json entry = value.value("rank_" + std::to_string(rank), nlohmann::json());
                whole = entry == nlohmann::json{{"username", "g" + std::to_string(generation)}, {"score", generation * 100 + 10 - rank}};
            }
            if (!whole) ++torn, ADD_FAILURE() << "a torn board: " << value.dump();
            if (generation < lastBoard) ++lost, ADD_FAILURE() << "board " << generation << " but " << lastBoard << " was acknowledged";
        } else if (lastBoard > 0) {
            ++lost, ADD_FAILURE() << "no board, but board " << lastBoard << " was acknowledged";
        }
        engine::Database::Shutdown();
        engine::MainThread::Drain();
        engine::Prefs::Close();
    }
    std::printf("store durability: %d trials, %d kills, %d acknowledged writes, %d lost, %d torn boards, %d unhealthy opens\n",
                trials, kills, acknowledged, lost, torn, unhealthy);
    EXPECT_GT(acknowledged, trials) << "the kills came too soon to test anything";
}

}  // namespace
