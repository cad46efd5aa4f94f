#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/services/Database.h"
#include "game/services/HighScore.h"

namespace game {

// The online leaderboard: the board of the current mode in memory, filled from the realtime
// database and written back whole after an upload, plus the device's own best entry.
class FireBaseHighScore : public engine::Behaviour {
public:
    static inline engine::Ref<FireBaseHighScore> instance;

    static constexpr const char* HIGH_SCORE = "HIGH_SCORE";
    static constexpr const char* USER_NAME = "USER_NAME";
    static constexpr const char* kBoardNormal = "HighScore";
    static constexpr const char* kBoardEndless = "HighScoreEndless";
    // Watched for database errors only.
    static constexpr const char* kWatchedPath = "Leaders";
    static constexpr const char* kRankPrefix = "rank_";
    static constexpr float kFirstReadDelay = 5;
    // Uploading keeps the board at this many entries by dropping the one after them.
    static constexpr int kBoardSize = 10;

    // The seed list shown until the database answers; each gets a score from 100 to 199.
    static const std::vector<std::string>& SeedNames();
    static constexpr int kSeedMinScore = 100;
    static constexpr int kSeedMaxScore = 199;
    static constexpr int kPlaceholderCount = 5;

    // A database value-change event: an error message, or the new value.
    struct ValueChangedEventArgs {
        std::optional<std::string> DatabaseError;
        engine::DataSnapshot Snapshot;
    };

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Connects to the database once the platform check has passed; the first read follows later.
    void Init();
    // Reads the current mode's board; it is replaced when the read completes.
    void GetHighest();
    // Raises the local best if `score` beats it; true when `score` would enter the board.
    bool CheckHighScore(int score);
    // Whether the player's name is already known; it never is, so every place asks for one.
    bool CheckEnterName();
    void SaveUserName(const std::string& s);
    // Inserts the local name with `sc` and writes the board; false when `sc` does not qualify.
    bool UploadHighScore(int sc);
    // Writes every entry of the board at "rank_1", "rank_2", ... of the current mode's board.
    void PushHighScore();
    // A copy of the board, highest score first.
    std::vector<HighScore> GetListHighScore() const;
    void HandleValueChanged(const ValueChangedEventArgs& args);
    // The completion of a board read; GetHighest hands it the database's answer.
    void HandleBoardRead(const engine::DatabaseResult& result);

    const HighScore& localBest() const { return highscore; }
    bool connected() const { return reference.has_value(); }
    static const char* BoardPath(bool endless) { return endless ? kBoardEndless : kBoardNormal; }

private:
    void LoadLocalBest();
    void StoreLocalBest();

    HighScore highscore;
    std::vector<HighScore> lstHighest;
    std::optional<engine::DatabaseReference> reference;
    int subscription_ = 0;
};

// One read of a board straight from the database, for the command line: blocks, running the
// main-thread queue, until the answer or `timeoutSeconds`. Gives {"board": path, "entries": [...]}
// with the entries highest first, and an "error" text instead of entries when the read failed.
// Not for use inside a frame: it drains the main-thread queue itself.
nlohmann::ordered_json ReadBoardForPrint(bool endless, double timeoutSeconds = 10);

}  // namespace game
