/*
 * Turns leaderboard entries into JSON and back, and puts a board in order. Reading has two levels
 * of strictness built on the same ScoreOf and CapName: a record read through Parse or FromJson
 * falls back to defaults field by field, while a board child read through FromBoardJson is refused
 * whole, and one refused child makes BoardFromSnapshot give up the entire board. Names are capped
 * on reading and again on writing, so a name set directly in the struct still goes out within the
 * limit.
 */
#include "game/services/HighScore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/base/Utf8.h"
#include "engine/services/Database.h"
#include "engine/services/JsonTree.h"

namespace game {

namespace {

// A score must be a whole number that fits the 32-bit field; anything else keeps the default.
std::optional<int> ScoreOf(const nlohmann::json& v) {
    constexpr auto lo = static_cast<double>(std::numeric_limits<int>::min());
    constexpr auto hi = static_cast<double>(std::numeric_limits<int>::max());
    if (v.is_number_integer() || v.is_number_unsigned()) {
        // The library counts unsigned values as integers too, so they are split off first. Read as
        // signed, 18446744073709551615 would turn into -1 and pass the range check.
        if (v.is_number_unsigned()) {
            auto u = v.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
            return static_cast<int>(u);
        }
        auto i = v.get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(i);
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // 12.0 gives 12, while 12.5 gives nothing. The range is tested before the cast, because
        // casting a double that does not fit an int is undefined.
        if (std::isfinite(d) && d == std::floor(d) && d >= lo && d <= hi) return static_cast<int>(d);
    }
    return std::nullopt;
}

}  // namespace

nlohmann::ordered_json HighScore::ToJsonValue() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["username"] = CapName(username);
    j["score"] = score;
    return j;
}

std::string CapName(const std::string& name) {
    // Repaired first and cut second, so the limit applies to the repaired text.
    return engine::Utf8Prefix(engine::ValidUtf8(name), static_cast<std::size_t>(kNameLimit));
}

std::string HighScore::ToJson() const {
    // A typed name may hold broken UTF-8; it is stored with replacement characters, never thrown on.
    return ToJsonValue().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<HighScore> HighScore::Parse(const std::string& text) {
    nlohmann::json value = engine::json_tree::Parse(text);
    if (value.is_discarded()) return std::nullopt;
    return FromJson(value);
}

std::optional<HighScore> HighScore::FromJson(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    HighScore entry;
    if (auto it = value.find("username"); it != value.end() && it->is_string())
        entry.username = CapName(it->get<std::string>());
    if (auto it = value.find("score"); it != value.end())
        if (auto s = ScoreOf(*it)) entry.score = *s;
    return entry;
}

std::optional<HighScore> HighScore::FromBoardJson(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    auto name = value.find("username");
    auto score = value.find("score");
    if (name == value.end() || !name->is_string() || score == value.end()) return std::nullopt;
    std::optional<int> points = ScoreOf(*score);
    if (!points) return std::nullopt;
    return HighScore{CapName(name->get<std::string>()), *points};
}

void OrderBoard(std::vector<HighScore>& board) {
    // The comparison must stay strict: with >= two equal scores would each come before the other,
    // which the sort does not allow.
    std::stable_sort(board.begin(), board.end(), [](const HighScore& a, const HighScore& b) { return a.score > b.score; });
}

namespace {

// The N of "rank_N" (decimal, no leading zero), or nothing for any other name.
std::optional<long> RankOf(const std::string& key) {
    constexpr std::string_view prefix = "rank_";
    // At least one digit must follow the prefix, so digits[0] below exists, and at most nine, so
    // stol cannot overflow even a 32-bit long (999999999 fits). "rank_10" gives 10; "rank_" and
    // "rank_01" give nothing.
    if (key.size() <= prefix.size() || key.size() > prefix.size() + 9 || key.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    const std::string digits = key.substr(prefix.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits[0] == '0') return std::nullopt;
    return std::stol(digits);
}

}  // namespace

std::optional<std::vector<HighScore>> BoardFromSnapshot(const engine::DataSnapshot& snapshot) {
    if (!snapshot.exists()) return std::vector<HighScore>{};
    if (!snapshot.value().is_object() && !snapshot.value().is_array()) return std::nullopt;
    std::vector<engine::DataSnapshot> children = snapshot.children();
    // The database sorts "rank_10" before "rank_9" as text; the board's own order is by rank, so
    // equal scores keep their places from one read to the next.
    std::stable_sort(children.begin(), children.end(), [](const engine::DataSnapshot& a, const engine::DataSnapshot& b) {
        std::optional<long> ra = RankOf(a.key()), rb = RankOf(b.key());
        if (ra && rb) return *ra < *rb;
        // A ranked child goes before an unranked one. Two unranked children compare as equal, so
        // the stable sort leaves them as they came.
        return ra.has_value() && !rb.has_value();
    });
    std::vector<HighScore> board;
    for (const engine::DataSnapshot& child : children) {
        std::optional<HighScore> entry = HighScore::FromBoardJson(child.value());
        if (!entry) return std::nullopt;
        board.push_back(std::move(*entry));
    }
    return board;
}

}  // namespace game
