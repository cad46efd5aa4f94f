#pragma once
// Runs a front-end scenario script from tests/scenarios in a fresh data directory, with the
// script's own dumps and screenshots written there too, and reads its JSON dumps back.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/Process.h"

namespace menutest {

class ScenarioRun {
public:
    explicit ScenarioRun(const std::string& script) {
        // The script names its files relative to where it runs; here they go into the run's directory.
        std::ifstream in(std::string(PENDRAKE_SOURCE_DIR "/tests/scenarios/") + script);
        std::ostringstream rewritten;
        for (std::string line; std::getline(in, line);) {
            for (const char* command : {" dump ", " screenshot "}) {
                auto at = line.find(command);
                if (at == std::string::npos || line.find_first_not_of(" \t") == line.find('#')) continue;
                auto file = line.find_first_not_of(' ', at + std::string(command).size());
                if (file != std::string::npos && line[file] != '/') line.insert(file, dir.path().string() + "/");
            }
            rewritten << line << '\n';
        }
        testsupport::WriteFile(dir / "script.txt", rewritten.str());
        result = testsupport::RunPendrake({"--headless", "--seed", "1", "--data-dir", dir.path().string(), "--script",
                                           (dir / "script.txt").string(), "--dump-state", (dir / "out.json").string()});
    }
    nlohmann::json Dump(const std::string& name) const {
        return nlohmann::json::parse(testsupport::ReadFile(dir / name), nullptr, false);
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(dir / name); }
    static int Count(const nlohmann::json& dump, const std::string& name) {
        int n = 0;
        for (auto& [path, object] : dump["objects"].items()) {
            const auto slash = path.rfind('/');
            std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
            if (auto hash = last.find('#'); hash != std::string::npos) last.resize(hash);
            n += last == name ? 1 : 0;
        }
        return n;
    }

    testsupport::TempDir dir;
    testsupport::ProcessResult result;
};

}  // namespace menutest
