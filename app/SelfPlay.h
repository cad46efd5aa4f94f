#pragma once
#include <string>

#include "engine/base/Math.h"
#include "engine/frame/Frame.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace app {

// An autopilot that plays like a patient player, only through the pointer and the keyboard text a
// player would use: on the menu it presses Play and chooses the normal mode; through the tutorial
// (a fresh install gets it first) it walks, charms and taps as asked, then lets go; in the game it
// walks the corridor toward hearts and charm targets, holds a press on the nearest student, taps
// fast when rivals turn the hold into a contest, takes a stair now and then, watches the video of
// the first continue offer and declines the next, and types its name for the leaderboard. When the
// end screen has settled it reports and ends the run. Everything it does follows the frames, so a
// given seed replays the same game.
class SelfPlay : public engine::FrameSystem {
public:
    static constexpr const char* kPlayerName = "Autopilot";

    void Input() override;
    bool finished() const { return finished_; }
    // One line: "self-play: mode normal, score S, best B, rank R, length 183 s, hearts H, followers F".
    std::string Summary() const;

private:
    enum class Mode { Walk, Hold, Contest };
    void PlayMenu();
    void PlayGame();
    bool AnswerDialogs();
    bool AnswerFullScreenAd();
    bool ClickElement(const char* name);
    bool PressObject(engine::GameObject& go, engine::Camera& cam);
    void Press(engine::Vector2 screen);
    void Release();
    void Switch(Mode mode);

    Mode mode_ = Mode::Walk;
    bool down_ = false;
    bool tapped_ = false;     // a click or tap went down last frame and comes up now
    int framesInMode_ = 0;
    int framesInScene_ = 0;
    int lastScene_ = -1;
    int framesOnFloor_ = 0;
    int endFrames_ = 0;
    int offersAnswered_ = 0;
    bool nameTyped_ = false;
    float walkDirection_ = 1;
    double gameStart_ = -1;
    double gameLength_ = 0;
    bool finished_ = false;
};

}  // namespace app
