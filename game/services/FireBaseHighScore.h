#pragma once
#include <map>
#include <optional>
#include <set>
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
    // Scores that qualified while their board could not be written wait here in the store, as a
    // JSON array of {"board","username","score"}, until a read of that board lets them in.
    static constexpr const char* kOutboxKey = "HIGH_SCORE_OUTBOX";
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

    // Connects to the database once the platform check has passed, and reads the board at once,
    // so the menu can show it.
    void Init();
    // Reads the current mode's board; it is replaced when the read completes. A read of that board
    // already on its way serves this call too.
    void GetHighest();
    // Raises the local best if `score` beats it; true when `score` would enter the board.
    bool CheckHighScore(int score);
    // Whether the player's name is already known; it never is, so every place asks for one.
    bool CheckEnterName();
    void SaveUserName(const std::string& s);
    // Inserts the local name with `sc` in the board shown and sends it; false when `sc` does not
    // qualify. The entry waits in the outbox until the database has it.
    bool UploadHighScore(int sc);
    // Writes the current mode's board, as read from the database this session with the outbox's
    // entries merged in, in one write of every "rank_N" child. A board not read this session is
    // never written: what is shown until then is partly made up.
    void PushHighScore();
    // A copy of the board, highest score first.
    std::vector<HighScore> GetListHighScore() const;
    void HandleValueChanged(const ValueChangedEventArgs& args);
    // The completion of a read of the board at `path`; GetHighest hands it the database's answer.
    void HandleBoardRead(const std::string& path, const engine::DatabaseResult& result);
    // The same, for the current mode's board.
    void HandleBoardRead(const engine::DatabaseResult& result);

    // An entry waiting to reach a board.
    struct Pending {
        std::string board;
        HighScore entry;
        bool operator==(const Pending&) const = default;
    };
    static std::vector<Pending> Outbox();
    static void StoreOutbox(std::vector<Pending> outbox);

    // Goes up whenever the board shown changes, so views know when to fill their rows again.
    int boardVersion() const { return boardVersion_; }
    bool boardRead(const std::string& path) const { return readBoards_.count(path) > 0; }
    const HighScore& localBest() const { return highscore; }
    bool connected() const { return reference.has_value(); }
    static const char* BoardPath(bool endless) { return endless ? kBoardEndless : kBoardNormal; }

private:
    void LoadLocalBest();
    void StoreLocalBest();
    // The insertion into the board shown: ordered, the entry appended after its equals, the
    // eleventh dropped. False when nothing on the board is beaten.
    bool InsertShown(const HighScore& entry);
    // Merges the outbox's entries for `path` into the board read from there and writes it.
    void Flush(const std::string& path);
    void Changed() { ++boardVersion_; }

    HighScore highscore;
    std::vector<HighScore> lstHighest;
    std::optional<engine::DatabaseReference> reference;
    int subscription_ = 0;
    // The boards as the database gave them this session (and as our writes left them): the only
    // content ever written back.
    std::map<std::string, std::vector<HighScore>> readBoards_;
    std::set<std::string> reading_;  // boards with a read on its way
    bool placeholdersShown_ = false;
    int boardVersion_ = 0;
};

// One read of a board straight from the database, for the command line: blocks, running the
// main-thread queue, until the answer or `timeoutSeconds`. Gives {"board": path, "entries": [...]}
// with the entries highest first, and an "error" text instead of entries when the read failed.
// Not for use inside a frame: it drains the main-thread queue itself.
nlohmann::ordered_json ReadBoardForPrint(bool endless, double timeoutSeconds = 10);

}  // namespace game
