#pragma once
#include <filesystem>

#include <nlohmann/json.hpp>

namespace app {

// The state JSON of a run: clocks, scene, Game state, objects, stored preferences, log.
nlohmann::ordered_json BuildStateJson();
// Writes it; a failure is a log line and false.
bool WriteStateJson(const std::filesystem::path& file);

}  // namespace app
