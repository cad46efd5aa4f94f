#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// The realtime database's tree rules, shared by both back ends so they agree on what a value is.
namespace engine::json_tree {

// Deeper nesting than any record needs. JSON read from outside (a reply, an event, a stored row)
// that nests deeper is malformed, and every walk below stops at kMaxTreeDepth, so no value can run
// the stack out: a path adds at most 32 levels above a value.
inline constexpr std::size_t kMaxNesting = 64;
inline constexpr std::size_t kMaxTreeDepth = kMaxNesting + 32;

// How deep the arrays and objects of a JSON text nest, counted without parsing it.
std::size_t NestingOf(std::string_view text);
// Parses JSON from outside: a discarded value when it is not valid or nests deeper than kMaxNesting.
nlohmann::json Parse(std::string_view text);

// "" (or "/") is the root. Otherwise segments of [A-Za-z0-9_-] joined by '/', with an optional
// leading or trailing '/'. Returns the path without those slashes, or nothing when it is not valid.
std::optional<std::string> NormalizePath(std::string_view path);
std::vector<std::string> SplitPath(std::string_view path);

// A key inside a written value that the database cannot hold (empty, or with / . $ # [ ] or a
// control character), or "(nested too deep)"; empty when every key is fine.
std::string FindInvalidKey(const nlohmann::json& value);

// The form the tree keeps: arrays become objects keyed by index, and nulls and empty containers
// vanish, as in a hosted realtime database (writing null deletes).
nlohmann::json Stored(const nlohmann::json& value);
// The form reads return: an object keyed by indices that fill more than half of 0..max comes back
// as an array, with null in the gaps.
nlohmann::json Presented(const nlohmann::json& stored);

// The value at `path`, following array indices too; null when there is none.
nlohmann::json Get(const nlohmann::json& root, const std::vector<std::string>& path);
// Replaces the subtree at `path` with a stored value; null removes it and any parents left empty.
void Set(nlohmann::json& root, const std::vector<std::string>& path, nlohmann::json stored);
// True when one path contains the other, i.e. a write at one can change the value at the other.
bool Overlaps(const std::vector<std::string>& a, const std::vector<std::string>& b);

// The database's key order: keys that are 32-bit integers first, by value, then the rest by text.
bool KeyLess(const std::string& a, const std::string& b);

}  // namespace engine::json_tree
