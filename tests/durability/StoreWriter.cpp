// Writes the game's two stores as fast as it can until killed: preferences (one key counting steps,
// forty keys taking turns) and, every fifth step, a whole leaderboard of ten entries in the
// embedded realtime database, in one UpdateChildrenAsync as the game saves its board. After each
// write has returned (preferences) or completed (the board), it says so on stdout: that is the
// acknowledgement the durability test holds the stores to.
// With --by-rank it writes the ten entries one by one, as separate writes, which a kill can tear.
//   store_writer DATA_DIR [--by-rank]
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/MainThread.h"
#include "engine/services/Database.h"
#include "engine/store/Prefs.h"

int main(int argc, char** argv) {
    const bool byRank = argc == 3 && std::string(argv[2]) == "--by-rank";
    if (argc != 2 && !byRank) {
        std::fprintf(stderr, "usage: store_writer DATA_DIR [--by-rank]\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    engine::Prefs::Open(dir / "prefs.sqlite3");
    engine::DatabaseConfig config;
    config.dataDir = dir;
    engine::Database::Configure(config);
    // A restarted writer carries on from the last step its store kept.
    for (int i = engine::Prefs::GetInt("seq") + 1;; ++i) {
        engine::Prefs::SetInt("seq", i);
        engine::Prefs::SetString("key" + std::to_string(i % 40), std::to_string(i));
        std::printf("pref %d\n", i);
        std::fflush(stdout);
        if (i % 5 != 0) continue;
        const int generation = i / 5;
        nlohmann::json board = nlohmann::json::object();
        for (int rank = 1; rank <= 10; ++rank)
            board["rank_" + std::to_string(rank)] = {{"username", "g" + std::to_string(generation)},
                                                      {"score", generation * 100 + 10 - rank}};
        std::vector<std::pair<std::string, std::string>> children;
        for (const auto& [rank, entry] : board.items()) children.emplace_back(rank, entry.dump());
        // The game's way: every rank in one update. By rank: one write each, the way that can tear.
        std::vector<std::vector<std::pair<std::string, std::string>>> writes;
        if (byRank) {
            for (const auto& child : children) writes.push_back({child});
        } else {
            writes.push_back(children);
        }
        for (const auto& write : writes) {
            auto result = std::make_shared<std::optional<engine::DatabaseResult>>();
            engine::Database::GetReference("HighScore/normal")
                .UpdateChildrenAsync(write, [result](const engine::DatabaseResult& r) { *result = r; });
            while (!result->has_value()) {
                engine::MainThread::Drain();
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
            if (!(*result)->IsCompleted()) {
                std::fprintf(stderr, "board write failed: %s\n", (*result)->error.c_str());
                return 1;
            }
        }
        std::printf("board %d\n", generation);
        std::fflush(stdout);
    }
}
