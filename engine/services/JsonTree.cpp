#include "engine/services/JsonTree.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace engine::json_tree {

namespace {

constexpr std::size_t kMaxSegment = 768;  // the hosted database's key limit, in bytes
constexpr std::size_t kMaxDepth = 32;

bool IsPathChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// A key written the way a number prints ("7", "-3"), so that "007" stays text.
std::optional<std::int64_t> AsInteger(const std::string& key, std::int64_t low, std::int64_t high) {
    if (key.empty() || key.size() > 11) return std::nullopt;
    std::size_t digits = key[0] == '-' ? 1 : 0;
    if (digits == key.size() || (key[digits] == '0' && key.size() > digits + 1) || key == "-0") return std::nullopt;
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), value);
    if (ec != std::errc() || end != key.data() + key.size() || value < low || value > high) return std::nullopt;
    return value;
}

std::optional<std::int64_t> AsIndex(const std::string& key) { return AsInteger(key, 0, INT32_MAX); }

bool Remove(nlohmann::json& node, const std::vector<std::string>& path, std::size_t depth) {
    if (!node.is_object()) return false;
    auto it = node.find(path[depth]);
    if (it == node.end()) return false;
    if (depth + 1 == path.size() || Remove(*it, path, depth + 1)) node.erase(it);
    return node.empty();
}

}  // namespace

std::optional<std::string> NormalizePath(std::string_view path) {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (!path.empty() && path.back() == '/') path.remove_suffix(1);
    std::size_t depth = 0, segment = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (!path.empty() && (segment == 0 || ++depth > kMaxDepth)) return std::nullopt;
            segment = 0;
        } else if (!IsPathChar(path[i]) || ++segment > kMaxSegment) {
            return std::nullopt;
        }
    }
    return std::string(path);
}

std::vector<std::string> SplitPath(std::string_view path) {
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start) segments.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return segments;
}

namespace {

std::string InvalidKeyIn(const nlohmann::json& value, std::size_t depth) {
    if ((value.is_array() || value.is_object()) && depth >= kMaxTreeDepth) return "(nested too deep)";
    if (value.is_array()) {
        for (const auto& element : value)
            if (std::string bad = InvalidKeyIn(element, depth + 1); !bad.empty()) return bad;
    } else if (value.is_object()) {
        for (const auto& [key, child] : value.items()) {
            bool bad = key.empty() || std::any_of(key.begin(), key.end(), [](char c) {
                           return static_cast<unsigned char>(c) < 0x20 || c == 0x7f ||
                                  std::string_view("/.$#[]").find(c) != std::string_view::npos;
                       });
            if (bad) return key.empty() ? "\"\"" : key;
            if (std::string inner = InvalidKeyIn(child, depth + 1); !inner.empty()) return inner;
        }
    }
    return {};
}

// Containers past the depth limit are dropped; only a value built in code can get there.
nlohmann::json StoredAt(const nlohmann::json& value, std::size_t depth) {
    if (!value.is_array() && !value.is_object()) return value;
    if (depth >= kMaxTreeDepth) return nullptr;
    nlohmann::json result = nlohmann::json::object();
    if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            if (nlohmann::json child = StoredAt(value[i], depth + 1); !child.is_null()) result[std::to_string(i)] = std::move(child);
    } else {
        for (const auto& [key, element] : value.items())
            if (nlohmann::json child = StoredAt(element, depth + 1); !child.is_null()) result[key] = std::move(child);
    }
    return result.empty() ? nlohmann::json() : result;
}

nlohmann::json PresentedAt(const nlohmann::json& stored, std::size_t depth) {
    if (!stored.is_object()) return stored;
    if (depth >= kMaxTreeDepth) return nullptr;
    std::int64_t highest = -1;
    bool indexed = !stored.empty();
    for (const auto& [key, child] : stored.items()) {
        std::optional<std::int64_t> index = AsIndex(key);
        if (!index) {
            indexed = false;
            break;
        }
        highest = std::max(highest, *index);
    }
    if (indexed && 2 * static_cast<std::int64_t>(stored.size()) > highest + 1) {
        nlohmann::json array(static_cast<std::size_t>(highest + 1), nullptr);
        for (const auto& [key, child] : stored.items())
            array[static_cast<std::size_t>(*AsIndex(key))] = PresentedAt(child, depth + 1);
        return array;
    }
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, child] : stored.items()) object[key] = PresentedAt(child, depth + 1);
    return object;
}

}  // namespace

std::size_t NestingOf(std::string_view text) {
    std::size_t depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

nlohmann::json Parse(std::string_view text) {
    if (NestingOf(text) > kMaxNesting) return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(text, nullptr, false);
}

std::string FindInvalidKey(const nlohmann::json& value) { return InvalidKeyIn(value, 0); }

nlohmann::json Stored(const nlohmann::json& value) { return StoredAt(value, 0); }

nlohmann::json Presented(const nlohmann::json& stored) { return PresentedAt(stored, 0); }

nlohmann::json Get(const nlohmann::json& root, const std::vector<std::string>& path) {
    const nlohmann::json* node = &root;
    for (const std::string& segment : path) {
        if (node->is_object()) {
            auto it = node->find(segment);
            if (it == node->end()) return nullptr;
            node = &*it;
        } else if (node->is_array()) {
            std::optional<std::int64_t> index = AsIndex(segment);
            if (!index || static_cast<std::size_t>(*index) >= node->size()) return nullptr;
            node = &(*node)[static_cast<std::size_t>(*index)];
        } else {
            return nullptr;
        }
    }
    return *node;
}

void Set(nlohmann::json& root, const std::vector<std::string>& path, nlohmann::json stored) {
    if (path.empty()) {
        root = std::move(stored);
    } else if (stored.is_null()) {
        Remove(root, path, 0);
    } else {
        nlohmann::json* node = &root;
        // A value on the way down becomes an object: writing "a/b" under a number replaces the number.
        for (const std::string& segment : path) {
            if (!node->is_object()) *node = nlohmann::json::object();
            node = &(*node)[segment];
        }
        *node = std::move(stored);
    }
    if (root.is_object() && root.empty()) root = nullptr;
}

bool Overlaps(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::size_t shared = std::min(a.size(), b.size());
    return std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(shared), b.begin());
}

bool KeyLess(const std::string& a, const std::string& b) {
    std::optional<std::int64_t> x = AsInteger(a, INT32_MIN, INT32_MAX), y = AsInteger(b, INT32_MIN, INT32_MAX);
    if (x && y) return *x < *y;
    if (x || y) return x.has_value();
    return a < b;
}

}  // namespace engine::json_tree
