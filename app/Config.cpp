/*
 * Turns a TOML settings file into checked entries of engine::Settings and works out the window
 * from them. LoadConfig reads the file and hands its text to ApplyConfigText, which refuses
 * overlong dotted keys, parses the whole text and lets Apply walk the tables. Apply looks each
 * dotted key up in KnownSettings and stores a known value only when Checked accepts it. Nothing is
 * stored until parsing has succeeded, so a malformed file leaves the settings as they were.
 * ApplyEnvironment and ResolveWindow then work on the same shared settings.
 */
#include "app/Config.h"

#include "engine/base/ParseNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include <toml++/toml.h>

#include "engine/base/Log.h"
#include "engine/base/Settings.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// The pointer leads into the static table of KnownSettings; null means nobody declared the key.
const KnownSetting* Find(const std::string& key) {
    const auto& all = KnownSettings();
    auto it = std::find_if(all.begin(), all.end(), [&](const KnownSetting& s) { return key == s.key; });
    return it == all.end() ? nullptr : &*it;
}

std::string Number(double v) {
    // Shortest text that reads back as the same double, so 0.1234567 stays 0.1234567.
    return engine::ShortestText(v);
}

std::string Range(double lo, double hi) { return "from " + Number(lo) + " to " + Number(hi); }

// Words the end of the error line that Apply logs: for ads.fill it gives "a number from 0 to 1",
// for database.backend the quoted choices joined with "or".
std::string Expected(const KnownSetting& s) {
    switch (s.kind) {
        case SettingKind::Text: {
            if (s.choices.empty()) return "a string";
            std::string out;
            for (const std::string& c : s.choices) out += (out.empty() ? "\"" : " or \"") + c + "\"";
            return out;
        }
        case SettingKind::Number: return "a number " + Range(s.min, s.max);
        case SettingKind::Whole: return "a whole number " + Range(s.min, s.max);
        case SettingKind::Flag: return "true or false";
    }
    return "something else";
}

// The value as Settings keeps it, or nothing when it does not fit the setting.
std::optional<std::string> Checked(const KnownSetting& s, const toml::node& node) {
    switch (s.kind) {
        case SettingKind::Text: {
            auto* text = node.as_string();
            if (!text) return std::nullopt;
            if (!s.choices.empty() && std::find(s.choices.begin(), s.choices.end(), text->get()) == s.choices.end())
                return std::nullopt;
            return text->get();
        }
        case SettingKind::Number:
        case SettingKind::Whole: {
            double v = 0;
            // Number takes an integer or a decimal, Whole only an integer node, so 800.0 for
            // window.width is refused even though its value is whole.
            if (auto* i = node.as_integer()) v = static_cast<double>(i->get());
            else if (auto* f = node.as_floating_point(); f && s.kind == SettingKind::Number) v = f->get();
            else return std::nullopt;
            // NaN compares false with both bounds and would slip through them, so it needs the
            // isfinite test. Both ends of the range are allowed: ads.fill takes 0 and 1 but not
            // 1.01.
            if (!std::isfinite(v) || v < s.min || v > s.max) return std::nullopt;
            return Number(v);
        }
        case SettingKind::Flag:
            if (auto* b = node.as_boolean()) return b->get() ? "true" : "false";
            return std::nullopt;
    }
    return std::nullopt;
}

// Scalars of keys nobody declared are kept as text, as every setting is.
std::optional<std::string> Scalar(const toml::node& node) {
    if (auto* s = node.as_string()) return s->get();
    if (auto* b = node.as_boolean()) return b->get() ? "true" : "false";
    if (auto* i = node.as_integer()) return std::to_string(i->get());
    if (auto* f = node.as_floating_point()) return Number(f->get());
    return std::nullopt;
}

// Every dotted part is a table inside the one before, and the TOML library builds, walks and frees
// them recursively, so a key of thousands of parts runs the stack out. Settings need two parts;
// this finds the longest dotted run outside strings and comments, and its line.
constexpr std::size_t kMaxKeyParts = 32;

// Scans the characters once without parsing. Key characters, blanks and dots keep a run going;
// others outside quotes and comments, such as '=', a bracket or a newline, end it. In a.b.c the
// second dot makes dots 2 and longest 3; text with no dot gives 0.
std::pair<std::size_t, std::size_t> LongestDottedKey(const std::string& text) {
    std::size_t longest = 0, longestLine = 1, dots = 0, line = 1;
    auto isKeyChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == ' ' || c == '\t';
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            // A one-line quoted string leaves dots alone, because it may be a piece of a key:
            // a."b.c".d counts as three parts.
            const bool multiLine = text.compare(i, 3, std::string(3, c)) == 0;
            if (multiLine) dots = 0;  // a value, never a key
            const std::string close = multiLine ? std::string(3, c) : std::string(1, c);
            std::size_t j = i + close.size();
            while (j < text.size() && text.compare(j, close.size(), close) != 0) {
                if (text[j] == '\n') ++line;
                // In double quotes a backslash takes the next character with it, so an escaped
                // quote does not end the string; single-quoted strings have no escapes.
                j += (c == '"' && text[j] == '\\') ? 2 : 1;
            }
            // Stops on the last character of the closing quote, and the loop's own ++i then steps
            // past it. The min keeps an unclosed string from running beyond the text.
            i = std::min(j + close.size(), text.size()) - 1;
        } else if (c == '#') {
            while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
        } else if (c == '.') {
            if (++dots + 1 > longest) {
                longest = dots + 1;
                longestLine = line;
            }
        } else if (!isKeyChar(c)) {
            dots = 0;
            if (c == '\n') ++line;
        }
    }
    return {longest, longestLine};
}

// Stores one table's entries and calls itself for subtables, with prefix holding the dotted path
// so far: fill inside [ads] becomes ads.fill. A bad value of a known setting, here or deeper,
// makes the result false; unknown keys only warn.
bool Apply(const toml::table& table, const std::string& prefix, const std::string& where) {
    // Tables keep their keys sorted; the file's own order reads better in the log.
    std::vector<std::pair<std::string, const toml::node*>> entries;
    for (auto&& [name, node] : table) entries.emplace_back(std::string(name.str()), &node);
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        const toml::source_position pa = a.second->source().begin, pb = b.second->source().begin;
        return pa.line != pb.line ? pa.line < pb.line : pa.column < pb.column;
    });
    bool clean = true;
    for (const auto& [name, pointer] : entries) {
        const toml::node& node = *pointer;
        const std::string key = prefix.empty() ? name : prefix + "." + name;
        const KnownSetting* known = Find(key);
        // A table under a known key is not entered; it falls through to Checked, which refuses it
        // as a value of the wrong type.
        if (auto* sub = node.as_table(); sub && !known) {
            // The call stands before && so the subtable is applied even when an earlier entry was
            // bad.
            clean = Apply(*sub, key, where) && clean;
            continue;
        }
        std::ostringstream line;
        line << node.source().begin;
        if (known) {
            if (auto value = Checked(*known, node)) {
                engine::Settings::Set(key, std::move(*value));
            } else {
                // The value itself stays out of the log: it may be a token.
                engine::Debug::LogError("settings: " + key + " in " + where + " at " + line.str() + " must be " +
                                        Expected(*known) + "; using its default");
                clean = false;
            }
        } else if (auto value = Scalar(node)) {
            engine::Debug::LogWarning("settings: " + key + " in " + where + " at " + line.str() +
                                      " is not a setting Pendrake knows; kept as given");
            engine::Settings::Set(key, std::move(*value));
        } else {
            engine::Debug::LogWarning("settings: " + key + " in " + where + " at " + line.str() +
                                      " is not a setting Pendrake knows; ignored");
        }
    }
    return clean;
}

}  // namespace

// Text entries leave the range at 0, and it is not looked at. A key missing here still loads, but
// with a warning and no check of its type or range.
const std::vector<KnownSetting>& KnownSettings() {
    using K = SettingKind;
    static const std::vector<KnownSetting> all = {
        {"ads.app_id", K::Text},
        {"ads.banner_id", K::Text},
        {"ads.interstitial_id", K::Text},
        {"ads.rewarded_id", K::Text},
        {"ads.latency", K::Number, 0, 60},
        {"ads.fill", K::Number, 0, 1},
        {"ads.failure_message", K::Text},
        {"ads.reward_seconds", K::Number, 0, 600},
        {"ads.interstitial_seconds", K::Number, 0, 600},
        {"ads.click_url", K::Text},
        {"ads.seed", K::Whole, 0, 4294967295.0},
        {"database.backend", K::Text, 0, 0, {"embedded", "rest"}},
        {"database.url", K::Text},
        {"database.auth_token", K::Text},
        {"database.timeout", K::Number, 0.1, 600},
        {"analytics.sink", K::Text},
        {"analytics.http_url", K::Text},
        {"more_games.url", K::Text},
        {"more.url", K::Text},
        {"debug.fps", K::Flag},
        {"debug.log", K::Flag},
        {"window.width", K::Whole, kMinWindowSide, kMaxWindowSide},
        {"window.height", K::Whole, kMinWindowSide, kMaxWindowSide},
        {"window.fullscreen", K::Flag},
        {"art.dir", K::Text},
    };
    return all;
}

// A variable that is set but empty counts as unset. With neither variable the path is relative, so
// the file is looked for in the working directory.
fs::path DefaultConfigPath() {
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return fs::path(x) / "pendrake" / "pendrake.toml";
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".config" / "pendrake" / "pendrake.toml";
    return "pendrake.toml";
}

bool LoadConfig(const fs::path& file, bool required) {
    const std::string where = file.string();
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (!fs::exists(status)) {
        if (!required) return true;
        engine::Debug::LogError("settings file " + where + " does not exist; using defaults");
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    // An empty file sets the fail bit on text, not on in, so it passes the test below and parses
    // as an empty table.
    if (in) text << in.rdbuf();
    // The regular-file test turns away directories, which some platforms let a stream open.
    if (!fs::is_regular_file(status) || !in || in.bad()) {
        engine::Debug::LogError("settings file " + where + " cannot be read; using defaults");
        return false;
    }
    return ApplyConfigText(text.str(), where);
}

bool ApplyConfigText(const std::string& text, const std::string& where) {
    // Must come before the parse, since the parse is what recurses. 32 parts pass and 33 are
    // refused.
    if (auto [parts, at] = LongestDottedKey(text); parts > kMaxKeyParts) {
        engine::Debug::LogError("settings file " + where + " is malformed (a key of " + std::to_string(parts) +
                                " dotted parts, over " + std::to_string(kMaxKeyParts) + ", at line " + std::to_string(at) +
                                "); using defaults");
        return false;
    }
    toml::table table;
    try {
        table = toml::parse(text, where);
    } catch (const toml::parse_error& e) {
        std::ostringstream at;
        at << e.source().begin;
        engine::Debug::LogError("settings file " + where + " is malformed (" + std::string(e.description()) + " at " +
                                at.str() + "); using defaults");
        return false;
    }
    return Apply(table, "", where);
}

// Writes straight to Settings without Checked. Run calls it after LoadConfig so these values take
// the place of the file's; an empty variable changes nothing.
void ApplyEnvironment() {
    if (const char* url = std::getenv("PENDRAKE_DB_URL"); url && *url) engine::Settings::Set("database.url", url);
    if (const char* token = std::getenv("PENDRAKE_DB_TOKEN"); token && *token) engine::Settings::Set("database.auth_token", token);
}

WindowSettings ResolveWindow(int cliWidth, int cliHeight, bool cliSizeGiven) {
    WindowSettings w;
    if (cliSizeGiven) {
        w.width = cliWidth;
        w.height = cliHeight;
    } else {
        // LoadConfig lets only whole numbers in range through; the clamp guards values set some other way.
        auto side = [](const char* key, int fallback) {
            const double v = engine::Settings::GetNumber(key, fallback);
            // NaN would pass through the clamp, and casting it to int is undefined, so the
            // isfinite test comes first. A stored 9000 becomes 8192, 10 becomes 16, and 800.9
            // loses its fraction.
            return std::isfinite(v) ? static_cast<int>(std::clamp(v, double{kMinWindowSide}, double{kMaxWindowSide}))
                                    : fallback;
        };
        w.width = side("window.width", w.width);
        w.height = side("window.height", w.height);
    }
    w.fullScreen = engine::Settings::GetBool("window.fullscreen", false);
    return w;
}

}  // namespace app
