#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/frame/Frame.h"

namespace app {

// One line of a scenario script: "T COMMAND ARGS...".
struct ScriptCommand {
    int line = 0;
    double time = 0;             // unscaled run time in seconds
    std::string name;
    std::vector<std::string> args;
    std::string rest;            // the text after the command, for type/pref-str/set
};

struct ScriptParseResult {
    std::vector<ScriptCommand> commands;
    std::string error;           // "line N: ..." when the script is bad
    bool ok() const { return error.empty(); }
};

// Screen points (pixels, origin bottom-left) of a world point, and of the collider centre of the
// first active object of that name or path that is on screen (else the first one).
std::optional<engine::Vector2> WorldToScreen(double x, double y);
std::optional<engine::Vector2> ColliderPoint(const std::string& name);

ScriptParseResult ParseScript(const std::string& text);
ScriptParseResult LoadScript(const std::filesystem::path& file);

// Runs due commands at the start of frame step 4, before the input system applies events.
class ScriptRunner : public engine::FrameSystem {
public:
    explicit ScriptRunner(std::vector<ScriptCommand> commands) : commands_(std::move(commands)) {}
    void Input() override;
    bool quitRequested() const { return quit_; }
    int failures() const { return failures_; }
    bool finished() const { return next_ >= commands_.size(); }

private:
    void Execute(const ScriptCommand& c);
    void Fail(const ScriptCommand& c, const std::string& why);
    std::vector<ScriptCommand> commands_;
    std::size_t next_ = 0;
    bool releaseNextFrame_ = false;
    bool quit_ = false;
    int failures_ = 0;
};

}  // namespace app
