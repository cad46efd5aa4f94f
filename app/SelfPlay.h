#pragma once
#include <string>

#include "engine/base/Math.h"
#include "engine/frame/Frame.h"

namespace app {

// An autopilot that plays like a patient player: it walks the corridor, holds a press on the
// nearest charm zone on screen, taps fast when rivals turn the hold into a contest, and lets the
// continue offer run out. When the end screen shows it prints a summary and ends the run.
class SelfPlay : public engine::FrameSystem {
public:
    void Input() override;
    bool finished() const { return finished_; }
    // One line: "self-play: score S, best B, rank R, hearts H, followers F".
    std::string Summary() const;

private:
    enum class Mode { Walk, Hold, Contest };
    void PlayGame();
    void Press(engine::Vector2 screen);
    void Release();
    Mode mode_ = Mode::Walk;
    bool down_ = false;
    int framesInMode_ = 0;
    int endFrames_ = 0;
    float walkDirection_ = 1;
    bool finished_ = false;
};

}  // namespace app
