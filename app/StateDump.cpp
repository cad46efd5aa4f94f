/*
 * Gathers a snapshot of the running engine into one JSON document and saves it as text.
 * BuildStateJson reads global engine and game state, calling ObjectJson for each object path,
 * which in turn names components through ClassName. WriteStateJson opens its file first, so
 * nothing is gathered when that fails. Ordered JSON keeps keys in the order they are assigned
 * here.
 */
#include "app/StateDump.h"

#include <cxxabi.h>

#include <fstream>
#include <memory>
#include <typeinfo>

#include "app/ObjectPaths.h"
#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/object/SceneManager.h"
#include "engine/store/Prefs.h"
#include "engine/ui/UI.h"
#include "game/core/GameState.h"

namespace app {

namespace {

// "game::lentim" -> "lentim": the class name a scene author knows.
std::string ClassName(const engine::Component& c) {
    int status = 0;
    // The demangler allocates with malloc, so the buffer is released with free; if it fails, the
    // raw type name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : typeid(c).name();
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

nlohmann::ordered_json ObjectJson(engine::GameObject& go) {
    nlohmann::ordered_json o;
    engine::Vector3 p = go.transform().position();
    engine::Vector3 s = go.transform().localScale;
    o["active"] = go.activeInHierarchy();
    o["x"] = p.x;
    o["y"] = p.y;
    o["z"] = p.z;
    o["sx"] = s.x;
    o["sy"] = s.y;
    o["rot"] = go.transform().localRotation;
    auto* anim = go.GetComponent<engine::Animator>();
    // An object without an Animator still gets the key, as null, so every entry has the same
    // shape.
    o["anim"] = anim ? nlohmann::ordered_json(anim->currentState()) : nlohmann::ordered_json(nullptr);
    nlohmann::ordered_json comps = nlohmann::ordered_json::array();
    for (auto& c : go.components()) comps.push_back(ClassName(*c));
    o["components"] = comps;
    // The input field is asked first, so its text wins when the object also has a Text.
    if (auto* field = go.GetComponent<engine::InputField>()) o["text"] = field->text;
    else if (auto* text = go.GetComponent<engine::Text>()) o["text"] = text->text;
    else o["text"] = nullptr;
    return o;
}

}  // namespace

nlohmann::ordered_json BuildStateJson() {
    nlohmann::ordered_json j;
    j["frame"] = engine::Time::frameCount;
    j["time"] = engine::Time::timeAsDouble;
    j["realtime"] = engine::Time::realtimeAsDouble;
    j["timeScale"] = engine::Time::timeScale;
    auto scene = engine::SceneManager::GetActiveScene();
    j["scene"] = {{"index", scene.buildIndex}, {"name", scene.name}};
    j["state"] = game::GameStateSnapshot();
    nlohmann::ordered_json objects = nlohmann::ordered_json::object();
    // Assignment by key means a repeated path would keep only the later object.
    for (auto& [path, go] : AllObjectPaths()) objects[path] = ObjectJson(*go);
    j["objects"] = objects;
    nlohmann::ordered_json prefs = nlohmann::ordered_json::object();
    for (auto& [key, value] : engine::Prefs::All()) {
        // Anything but an int must hold a string, or std::get throws.
        if (std::holds_alternative<int>(value)) prefs[key] = std::get<int>(value);
        else prefs[key] = std::get<std::string>(value);
    }
    j["prefs"] = prefs;
    nlohmann::ordered_json log = nlohmann::ordered_json::array();
    for (const auto& line : engine::Debug::History())
        log.push_back({{"level", engine::LogTypeName(line.type)}, {"text", line.text}});
    j["log"] = log;
    return j;
}

bool WriteStateJson(const std::filesystem::path& file) {
    std::ofstream out(file);
    if (!out) {
        engine::Debug::LogError("cannot write state to " + file.string());
        return false;
    }
    // Invalid UTF-8 in names or log text becomes a replacement character; the default handler
    // would throw.
    out << BuildStateJson().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    return static_cast<bool>(out);
}

}  // namespace app
