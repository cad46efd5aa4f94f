#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class DataSnapshot;
}

namespace game {

// Characters a player name may have, typed or read from a board.
inline constexpr int kNameLimit = 16;
// The name as it may be shown, stored and sent: valid UTF-8, at most kNameLimit characters.
std::string CapName(const std::string& name);

// One leaderboard entry. Stored and sent as the compact JSON object with the two fields in this
// order, {"username":"new user","score":0}.
struct HighScore {
    std::string username;
    int score = 0;

    std::string ToJson() const;
    nlohmann::ordered_json ToJsonValue() const;
    // Fields are taken by name in any order, others are ignored, and a missing or mistyped field
    // keeps its value from a new record. Anything that is not a JSON object gives nothing.
    static std::optional<HighScore> Parse(const std::string& text);
    static std::optional<HighScore> FromJson(const nlohmann::json& value);
    // A board's child: an object with a text `username` and a 32-bit whole `score` (other fields
    // ignored). Anything else is not an entry at all.
    static std::optional<HighScore> FromBoardJson(const nlohmann::json& value);

    bool operator==(const HighScore&) const = default;
};

// Highest score first; equal scores keep their order in the list.
void OrderBoard(std::vector<HighScore>& board);

// The entries under a board's snapshot, in rank order (rank_1, rank_2, ..., rank_10; children of
// other names after them, in the database's order). Nothing stored is an empty board; a value
// that is not an object of entries, or any child that is not an entry, is no board at all.
std::optional<std::vector<HighScore>> BoardFromSnapshot(const engine::DataSnapshot& snapshot);

}  // namespace game
