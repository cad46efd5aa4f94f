/*
 * Reads a timed script into a checked list of commands and plays it into the running engine.
 * ParseScript splits a line into time, command and arguments: Commands gives the shape, ReadArgs
 * fills the arguments by that shape, and CheckArgs tests their values, so Execute can index and
 * convert them without testing again. One bad line rejects the whole script. ScriptRunner::Input
 * then runs the commands as they fall due, queueing input events or acting directly on scenes,
 * objects, preferences and game state. A command that fails while running is counted by Fail and
 * the run goes on.
 */
#include "app/Script.h"

#include "engine/base/ParseNumber.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <fstream>
#include <map>
#include <string_view>
#include <sstream>

#include "app/ObjectPaths.h"
#include "app/StateDump.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/object/SceneManager.h"
#include "engine/object/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Capture.h"
#include "engine/render/Screen.h"
#include "engine/services/HouseAds.h"
#include "engine/store/Prefs.h"
#include "engine/ui/UI.h"
#include "game/core/GameState.h"

namespace app {

namespace {

// Finite numbers only: "nan" and "inf" parse as doubles but mean nothing as a time or a place.
bool ParseNumber(const std::string& s, double& out) { return engine::ParseDouble(s, out) && std::isfinite(out); }

// World coordinates far past any scene, yet well inside what a float holds exactly enough.
constexpr double kMaxCoordinate = 1e6;

bool ParseCoordinate(const std::string& s) {
    double v = 0;
    return ParseNumber(s, v) && std::fabs(v) <= kMaxCoordinate;
}

// Lets 3 and 3.0 through but not 1.5 or 3000000000. Execute casts such values to int and depends
// on the range having been tested here, since an out-of-range cast is undefined.
bool IsWholeInt(double v) {
    return v == std::floor(v) && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// How a command's arguments are written.
struct Shape {
    enum class Kind {
        Words,  // minArgs to maxArgs words
        Name,   // a NAME, then `trailing` words: the NAME is the rest of the line before them, or quoted
        Text,   // at least minArgs words; the command reads the rest of the line
    };
    Kind kind;
    // A maxArgs of -1 means no upper limit. Only Words and Text use these counts; Name works with
    // trailing alone.
    int minArgs = 0, maxArgs = 0;
    int trailing = 0;
};

Shape Words(int min, int max) { return {Shape::Kind::Words, min, max, 0}; }
Shape Name(int trailing = 0) { return {Shape::Kind::Name, 0, 0, trailing}; }
Shape Text(int min) { return {Shape::Kind::Text, min, -1, 0}; }

// A name missing here is refused by ParseScript, and one added here also needs a branch in
// Execute, which silently does nothing for a name it does not handle.
const std::map<std::string, Shape>& Commands() {
    static const std::map<std::string, Shape> shapes = {
        {"load", Name()},         {"down", Words(2, 2)},     {"move", Words(2, 2)},     {"up", Words(0, 0)},
        {"down-on", Name()},      {"tap-on", Name()},        {"tap", Words(2, 2)},      {"click", Name()},
        {"key", Name()},          {"type", Text(1)},         {"set", Text(2)},          {"pref-int", Words(2, 2)},
        {"pref-str", Text(2)},    {"place", Name(2)},        {"activate", Name(1)},     {"activate-tag", Name(1)},
        {"ad", Words(1, 1)},      {"screenshot", Name()},    {"dump", Name()},          {"quit", Words(0, 0)},
    };
    return shapes;
}

// Returns an empty string when the values are good. It indexes c.args freely because ReadArgs has
// already matched the number of arguments to the command's shape, so it must run second.
std::string CheckArgs(const ScriptCommand& c) {
    auto num = [&](std::size_t i) { return ParseCoordinate(c.args[i]); };
    const std::string& n = c.name;
    const std::string range = " within " + std::to_string(static_cast<long>(kMaxCoordinate));
    if ((n == "down" || n == "move" || n == "tap") && !(num(0) && num(1))) return n + " needs two numbers" + range;
    if (n == "place" && !(num(1) && num(2))) return "place needs NAME X Y, X and Y" + range;
    if (n == "pref-int") {
        double v;
        if (!ParseNumber(c.args[1], v) || !IsWholeInt(v)) return "pref-int needs an integer that fits 32 bits";
    }
    if (n == "load") {
        double v;
        // Text made up only of number characters counts as an index even if it does not parse, so
        // 1e999 is refused as a bad index instead of being looked up as a scene name. 2 passes,
        // while -1 and 1.5 are refused.
        bool numeric = ParseNumber(c.args[0], v) || c.args[0].find_first_not_of("0123456789+-.eE") == std::string::npos;
        if (numeric && (!ParseNumber(c.args[0], v) || !IsWholeInt(v) || v < 0)) return "load needs a scene name or build index";
    }
    if ((n == "activate" || n == "activate-tag") && c.args[1] != "0" && c.args[1] != "1") return n + " needs 0 or 1";
    if (n == "ad" && c.args[0] != "reward" && c.args[0] != "close" && c.args[0] != "fail") return "ad needs reward, close or fail";
    if (n == "key" && engine::KeyCodeFromName(c.args[0]) == engine::KeyCode::None) return "no key named '" + c.args[0] + "'";
    if (n == "set") {
        const auto& fields = game::GameStateFields();
        bool known = std::any_of(fields.begin(), fields.end(), [&](auto& f) { return f.name == c.args[0]; });
        if (!known) return "no game state field " + c.args[0];
        // rest begins with the field name, because ReadArgs trimmed it. Cutting off that name and
        // the blanks after it keeps the spacing inside the value as written, which joining the
        // split words would lose.
        std::string value = c.rest.substr(c.args[0].size());
        value.erase(0, value.find_first_not_of(" \t"));
        if (std::string error; !game::CheckGameStateValue(c.args[0], value, error)) return error;
    }
    return {};
}

bool Blank(char ch) { return ch == ' ' || ch == '\t'; }

std::string Trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && Blank(s[b])) ++b;
    while (e > b && Blank(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}

// '#' starts a comment where it begins the text or follows a blank, so a path like "nv#2" keeps it.
std::string WithoutComment(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == '#' && (i == 0 || Blank(s[i - 1]))) return std::string(s.substr(0, i));
    return std::string(s);
}

// The next blank-separated word from `at`, which moves past it.
std::string NextWord(std::string_view s, std::size_t& at) {
    while (at < s.size() && Blank(s[at])) ++at;
    const std::size_t begin = at;
    while (at < s.size() && !Blank(s[at])) ++at;
    return std::string(s.substr(begin, at - begin));
}

std::vector<std::string> SplitWords(std::string_view s) {
    std::vector<std::string> words;
    std::size_t at = 0;
    for (std::string w = NextWord(s, at); !w.empty(); w = NextWord(s, at)) words.push_back(std::move(w));
    return words;
}

// A quoted NAME at the start of `s`: "..." with \" and \\ inside. Returns where the text after it
// begins, or npos when the quote is not closed.
std::size_t ReadQuoted(std::string_view s, std::string& name) {
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == '"' || s[i + 1] == '\\')) {
            name += s[++i];
        } else if (s[i] == '"') {
            return i + 1;
        } else {
            name += s[i];
        }
    }
    return std::string_view::npos;
}

// Fills c.args from the text after the command, or says why it cannot.
std::string ReadArgs(const Shape& shape, std::string_view tail, ScriptCommand& c) {
    const std::string wrongCount = "wrong number of arguments for " + c.name;
    const std::string trimmed = Trim(tail);
    // The quoted form is for names whose blanks or '#' would otherwise be taken for a separator or
    // a comment. It must be handled before WithoutComment, which knows nothing of quotes and would
    // cut the name at such a '#'.
    if (shape.kind == Shape::Kind::Name && !trimmed.empty() && trimmed.front() == '"') {
        std::string name;
        const std::size_t after = ReadQuoted(trimmed, name);
        if (after == std::string_view::npos) return "a quoted name has no closing quote";
        const std::string rest = WithoutComment(std::string_view(trimmed).substr(after));
        if (!rest.empty() && !Blank(rest.front())) return "a quoted name must be followed by a blank";
        std::vector<std::string> words = SplitWords(rest);
        if (static_cast<int>(words.size()) != shape.trailing) return wrongCount;
        c.args.push_back(std::move(name));
        for (auto& w : words) c.args.push_back(std::move(w));
        c.rest = trimmed;
        return {};
    }
    // A '#' after a blank ends the arguments in this form, for type and set as well: type a #b
    // enters a, while type a#b enters a#b.
    c.rest = Trim(WithoutComment(trimmed));
    std::vector<std::string> words = SplitWords(c.rest);
    const int count = static_cast<int>(words.size());
    if (shape.kind == Shape::Kind::Name) {
        // The NAME is everything before the trailing words, blanks inside it kept as written.
        if (count < shape.trailing + 1) return wrongCount;
        std::size_t end = c.rest.size();
        // Cuts the trailing words off from the right. With place and the rest "Old Door 3 4", end
        // goes from 12 to 10 to 8, leaving Old Door. The count test above ensures that a blank
        // stands before each word cut off, so the searches find one.
        for (int i = 0; i < shape.trailing; ++i) {
            end = c.rest.find_last_not_of(" \t", end - 1) + 1;  // the end of a trailing word
            end = c.rest.find_last_of(" \t", end - 1);          // the blank before it
        }
        c.args.push_back(Trim(std::string_view(c.rest).substr(0, end)));
        for (int i = count - shape.trailing; i < count; ++i) c.args.push_back(words[static_cast<std::size_t>(i)]);
        return {};
    }
    if (count < shape.minArgs || (shape.maxArgs >= 0 && count > shape.maxArgs)) return wrongCount;
    c.args = std::move(words);
    return {};
}

}  // namespace

// Blank lines and comments are skipped but still counted, so the line numbers in messages match
// the file. Lines may be written in any time order.
ScriptParseResult ParseScript(const std::string& text) {
    ScriptParseResult result;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        // Lines ending in CR LF keep the CR after getline on platforms that do not translate it.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::size_t at = 0;
        const std::string timeWord = NextWord(raw, at);
        if (timeWord.empty() || timeWord.front() == '#') continue;  // blank or comment
        // Clears the commands already read, so a caller never gets half a script; Run stops with
        // exit code 2 on the error.
        auto bad = [&](const std::string& why) {
            result.error = "line " + std::to_string(lineNo) + ": " + why + ": " + raw;
            result.commands.clear();
            return result;
        };
        ScriptCommand c;
        c.line = lineNo;
        if (!ParseNumber(timeWord, c.time) || c.time < 0) return bad("bad time '" + timeWord + "'");
        const std::string name = NextWord(raw, at);
        if (name.empty() || name.front() == '#') return bad("missing command");
        auto shape = Commands().find(name);
        if (shape == Commands().end()) return bad("unknown command '" + name + "'");
        c.name = name;
        if (std::string why = ReadArgs(shape->second, std::string_view(raw).substr(at), c); !why.empty()) return bad(why);
        if (std::string why = CheckArgs(c); !why.empty()) return bad(why);
        result.commands.push_back(std::move(c));
    }
    // Input stops at the first command that is not due, so the list must be in time order. A
    // stable sort keeps commands with equal times as written, for example a down at 1 followed by
    // an up at 1.
    std::stable_sort(result.commands.begin(), result.commands.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.time < b.time; });
    return result;
}

ScriptParseResult LoadScript(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return {{}, "cannot read script " + file.string()};
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseScript(ss.str());
}

// Releases a tap begun in an earlier frame, then runs each command that is due, so several may run
// in one frame. The release comes ahead of any new press, and a tap's press and release fall in
// different frames. next_ moves on before Execute, so a failed command is not tried again. The
// 1e-4 absorbs small rounding differences in the frame time.
void ScriptRunner::Input() {
    if (releaseNextFrame_) {
        releaseNextFrame_ = false;
        engine::Input::Queue({engine::InputEvent::Kind::PointerUp, engine::Input::mousePosition().xy()});
    }
    // The frame's own unscaled time: a command at T runs in the first frame at or after T.
    while (next_ < commands_.size() && commands_[next_].time <= engine::Time::unscaledTimeAsDouble + 1e-4) Execute(commands_[next_++]);
}

// The run continues; Run ends with exit code 3 when the count is above zero.
void ScriptRunner::Fail(const ScriptCommand& c, const std::string& why) {
    ++failures_;
    engine::Debug::LogError("script line " + std::to_string(c.line) + ": " + why);
}

std::optional<engine::Vector2> WorldToScreen(double x, double y) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return std::nullopt;
    engine::Vector3 s = cam->WorldToScreenPoint({static_cast<float>(x), static_cast<float>(y), 0});
    return engine::Vector2{s.x, s.y};
}

bool OnScreen(engine::Vector2 p) { return p.x >= 0 && p.y >= 0 && p.x <= engine::Screen::width && p.y <= engine::Screen::height; }

// The collider centre of the first active object of that name that is on screen, else the first one.
std::optional<engine::Vector2> ColliderPoint(const std::string& name) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return std::nullopt;
    std::optional<engine::Vector2> first;
    const bool isPath = IsObjectPath(name);
    for (auto& [path, go] : AllObjectPaths()) {
        if (!go->activeInHierarchy() || (isPath ? path != name : go->name != name)) continue;
        auto* col = go->GetComponent<engine::Collider2D>();
        engine::Vector2 centre = col ? col->worldCenter() : go->transform().position().xy();
        engine::Vector3 s = cam->WorldToScreenPoint({centre.x, centre.y, 0});
        engine::Vector2 p{s.x, s.y};
        if (OnScreen(p)) return p;
        // Kept in case no match is on screen; the pointer event then goes to a point outside it.
        if (!first) first = p;
    }
    return first;
}

namespace {

// The list is complete before the first change and includes inactive objects, so a tag can be
// switched on as well as off. A tag nobody carries is not a failure.
void SetActiveByTag(const std::string& tag, bool on) {
    for (auto& [path, go] : AllObjectPaths())
        if (go->tag == tag) go->SetActive(on);
}

}  // namespace

void ScriptRunner::Execute(const ScriptCommand& c) {
    using K = engine::InputEvent::Kind;
    const std::string& n = c.name;
    auto number = [&](std::size_t i) { double v = 0; ParseNumber(c.args[i], v); return v; };
    if (n == "load") {
        double index;
        const bool byIndex = ParseNumber(c.args[0], index);
        // Asked here and not in CheckArgs, because Run loads the script before it calls
        // RegisterScenes.
        const bool exists = byIndex ? engine::SceneManager::Exists(static_cast<int>(index)) : engine::SceneManager::Exists(c.args[0]);
        if (!exists) return Fail(c, "no scene " + c.args[0]);
        if (byIndex) engine::SceneManager::LoadScene(static_cast<int>(index));
        else engine::SceneManager::LoadScene(c.args[0]);
    } else if (n == "down" || n == "move" || n == "tap") {
        auto p = WorldToScreen(number(0), number(1));
        if (!p) return Fail(c, "no main camera");
        if (n == "move") {
            engine::Input::Queue({K::PointerMove, *p});
        } else {
            engine::Input::Queue({K::PointerDown, *p});
            // A tap is a press now and a release at the start of the next Input call; a plain down
            // leaves the release to a later command.
            releaseNextFrame_ = n == "tap";
        }
    } else if (n == "up") {
        engine::Input::Queue({K::PointerUp, engine::Input::mousePosition().xy()});
    } else if (n == "down-on" || n == "tap-on") {
        auto p = ColliderPoint(c.args[0]);
        if (!p) return Fail(c, "no active object " + c.args[0] + " (or no main camera)");
        engine::Input::Queue({K::PointerDown, *p});
        releaseNextFrame_ = n == "tap-on";
    } else if (n == "click") {
        std::optional<engine::Vector2> p;
        // A plain name goes to FindElement as it is, while a path is first resolved to its object.
        // If that finds nothing, p stays empty and the command fails below.
        if (!IsObjectPath(c.args[0])) p = engine::UI::FindElement(c.args[0]);
        else if (engine::GameObject* go = ResolveObject(c.args[0])) p = engine::UI::FindElement(*go);
        if (!p) return Fail(c, "no active UI element " + c.args[0]);
        engine::Input::Queue({K::PointerDown, *p});
        releaseNextFrame_ = true;
    } else if (n == "key") {
        // Down and up in one frame: the key shows pressed and released in this frame's input step.
        const engine::KeyCode key = engine::KeyCodeFromName(c.args[0]);
        engine::Input::Queue({K::KeyDown, {}, key});
        engine::Input::Queue({K::KeyUp, {}, key});
    } else if (n == "type") {
        engine::InputEvent e{K::Text};
        e.text = c.rest;
        engine::Input::Queue(e);
    } else if (n == "set") {
        std::string value = c.rest.substr(c.args[0].size());
        value.erase(0, value.find_first_not_of(" \t"));
        std::string error;
        if (!game::SetGameStateField(c.args[0], value, error)) return Fail(c, error);
    } else if (n == "pref-int") {
        engine::Prefs::SetInt(c.args[0], static_cast<int>(number(1)));
    } else if (n == "pref-str") {
        std::string value = c.rest.substr(c.args[0].size());
        value.erase(0, value.find_first_not_of(" \t"));
        engine::Prefs::SetString(c.args[0], value);
    } else if (n == "place") {
        engine::GameObject* go = ResolveObject(c.args[0]);
        if (!go) return Fail(c, "no object " + c.args[0]);
        // Only x and y come from the script; the object keeps its depth.
        engine::Vector3 p = go->transform().position();
        go->transform().SetPosition({static_cast<float>(number(1)), static_cast<float>(number(2)), p.z});
    } else if (n == "activate") {
        engine::GameObject* go = ResolveObject(c.args[0]);
        if (!go) return Fail(c, "no object " + c.args[0]);
        go->SetActive(c.args[1] == "1");
    } else if (n == "activate-tag") {
        SetActiveByTag(c.args[0], c.args[1] == "1");
    } else if (n == "ad") {
        if (!engine::HouseAds::Answer(c.args[0])) return Fail(c, "no open ad to answer");
    } else if (n == "screenshot") {
        // The outcome arrives through a callback, so the command is copied into it, and the runner
        // must still exist when it is called.
        engine::Capture::RequestScreenshot(c.args[0], [this, c](bool written) {
            if (!written) Fail(c, "cannot write the screenshot " + c.args[0]);
        });
    } else if (n == "dump") {
        if (!WriteStateJson(c.args[0])) return Fail(c, "cannot write " + c.args[0]);
    } else if (n == "quit") {
        // Only sets a flag, which Run reads through quitRequested after the frame; other commands
        // due in this frame still run.
        quit_ = true;
    }
}

}  // namespace app
