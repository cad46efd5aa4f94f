#pragma once
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace game {

// The blackboard of the game by dotted name ("lentim.count", "TimePlay.instance.time"), for
// state dumps, scenario scripts and tests. The fields themselves live on their classes.
struct GameStateField {
    std::string name;
    std::function<nlohmann::json()> get;                  // null when reached through an absent singleton
    std::function<bool(const nlohmann::json&)> set;       // false when the value does not fit
    std::function<bool(const nlohmann::json&)> fits;      // whether set would take it, given the singleton
};

const std::vector<GameStateField>& GameStateFields();
nlohmann::ordered_json GameStateSnapshot();
// Parses `text` as JSON (true, 3, 1.5, [1,2,3]) or as a bare word, then assigns.
bool SetGameStateField(const std::string& name, const std::string& text, std::string& error);
// Whether `text` names a value of the field's type and range, so a script can refuse it up front.
bool CheckGameStateValue(const std::string& name, const std::string& text, std::string& error);
// Every class-wide field back to its process start value; tests call it between cases.
void ResetGameState();

// Reads the private class-wide fields for the registry.
struct GameStateAccess;

}  // namespace game
