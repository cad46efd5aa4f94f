#include "app/Script.h"

#include "engine/base/ParseNumber.h"

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

#include "app/ObjectPaths.h"
#include "app/StateDump.h"
#include "engine/base/Log.h"
#include "engine/frame/Time.h"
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

bool ParseNumber(const std::string& s, double& out) { return engine::ParseDouble(s, out); }

struct Shape {
    int minArgs, maxArgs;  // -1: the rest of the line, at least minArgs words
};

const std::map<std::string, Shape>& Commands() {
    static const std::map<std::string, Shape> shapes = {
        {"load", {1, 1}},      {"down", {2, 2}},     {"move", {2, 2}},       {"up", {0, 0}},
        {"down-on", {1, 1}},   {"tap-on", {1, 1}},   {"tap", {2, 2}},        {"click", {1, 1}},
        {"type", {1, -1}},     {"set", {2, -1}},     {"pref-int", {2, 2}},   {"pref-str", {2, -1}},
        {"place", {3, 3}},     {"activate", {2, 2}}, {"activate-tag", {2, 2}}, {"ad", {1, 1}},
        {"screenshot", {1, 1}}, {"dump", {1, 1}},    {"quit", {0, 0}},
    };
    return shapes;
}

std::string CheckArgs(const ScriptCommand& c) {
    auto num = [&](std::size_t i) {
        double v;
        return ParseNumber(c.args[i], v);
    };
    const std::string& n = c.name;
    if ((n == "down" || n == "move" || n == "tap") && !(num(0) && num(1))) return n + " needs two numbers";
    if (n == "place" && !(num(1) && num(2))) return "place needs NAME X Y";
    if (n == "pref-int") {
        double v;
        if (!ParseNumber(c.args[1], v) || v != static_cast<int>(v)) return "pref-int needs an integer";
    }
    if ((n == "activate" || n == "activate-tag") && c.args[1] != "0" && c.args[1] != "1") return n + " needs 0 or 1";
    if (n == "ad" && c.args[0] != "reward" && c.args[0] != "close" && c.args[0] != "fail") return "ad needs reward, close or fail";
    if (n == "set") {
        const auto& fields = game::GameStateFields();
        bool known = std::any_of(fields.begin(), fields.end(), [&](auto& f) { return f.name == c.args[0]; });
        if (!known) return "no game state field " + c.args[0];
    }
    return {};
}

}  // namespace

ScriptParseResult ParseScript(const std::string& text) {
    ScriptParseResult result;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::string line = raw;
        auto hash = line.find('#');
        // '#' starts a comment, except inside a path like "nv#2" (no space before it).
        if (hash != std::string::npos && (hash == 0 || line[hash - 1] == ' ' || line[hash - 1] == '\t')) line.resize(hash);
        std::istringstream words(line);
        std::string timeWord, name;
        if (!(words >> timeWord)) continue;  // blank or comment
        auto bad = [&](const std::string& why) {
            result.error = "line " + std::to_string(lineNo) + ": " + why + ": " + raw;
            result.commands.clear();
            return result;
        };
        ScriptCommand c;
        c.line = lineNo;
        if (!ParseNumber(timeWord, c.time) || c.time < 0) return bad("bad time '" + timeWord + "'");
        if (!(words >> name)) return bad("missing command");
        auto shape = Commands().find(name);
        if (shape == Commands().end()) return bad("unknown command '" + name + "'");
        c.name = name;
        std::string restOfLine;
        std::getline(words, restOfLine);
        auto start = restOfLine.find_first_not_of(" \t");
        restOfLine = start == std::string::npos ? "" : restOfLine.substr(start);
        while (!restOfLine.empty() && (restOfLine.back() == ' ' || restOfLine.back() == '\t')) restOfLine.pop_back();
        std::istringstream argWords(restOfLine);
        for (std::string w; argWords >> w;) c.args.push_back(w);
        c.rest = restOfLine;
        const int count = static_cast<int>(c.args.size());
        if (count < shape->second.minArgs || (shape->second.maxArgs >= 0 && count > shape->second.maxArgs))
            return bad("wrong number of arguments for " + name);
        if (std::string why = CheckArgs(c); !why.empty()) return bad(why);
        result.commands.push_back(std::move(c));
    }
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

void ScriptRunner::Input() {
    if (releaseNextFrame_) {
        releaseNextFrame_ = false;
        engine::Input::Queue({engine::InputEvent::Kind::PointerUp, engine::Input::mousePosition().xy()});
    }
    // The frame's own unscaled time: a command at T runs in the first frame at or after T.
    while (next_ < commands_.size() && commands_[next_].time <= engine::Time::unscaledTime + 1e-4) Execute(commands_[next_++]);
}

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
    bool isPath = name.find('/') != std::string::npos || name.find('#') != std::string::npos;
    for (auto& [path, go] : AllObjectPaths()) {
        if (!go->activeInHierarchy() || (isPath ? path != name : go->name != name)) continue;
        auto* col = go->GetComponent<engine::Collider2D>();
        engine::Vector2 centre = col ? col->worldCenter() : go->transform().position().xy();
        engine::Vector3 s = cam->WorldToScreenPoint({centre.x, centre.y, 0});
        engine::Vector2 p{s.x, s.y};
        if (OnScreen(p)) return p;
        if (!first) first = p;
    }
    return first;
}

namespace {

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
        if (ParseNumber(c.args[0], index)) engine::SceneManager::LoadScene(static_cast<int>(index));
        else engine::SceneManager::LoadScene(c.args[0]);
    } else if (n == "down" || n == "move" || n == "tap") {
        auto p = WorldToScreen(number(0), number(1));
        if (!p) return Fail(c, "no main camera");
        if (n == "move") {
            engine::Input::Queue({K::PointerMove, *p});
        } else {
            engine::Input::Queue({K::PointerDown, *p});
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
        auto p = engine::UI::FindElement(c.args[0]);
        if (!p) return Fail(c, "no active UI element " + c.args[0]);
        engine::Input::Queue({K::PointerDown, *p});
        releaseNextFrame_ = true;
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
        engine::Capture::RequestScreenshot(c.args[0]);
    } else if (n == "dump") {
        if (!WriteStateJson(c.args[0])) return Fail(c, "cannot write " + c.args[0]);
    } else if (n == "quit") {
        quit_ = true;
    }
}

}  // namespace app
