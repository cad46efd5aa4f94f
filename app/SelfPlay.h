#pragma once
#include <cstdint>
#include <string>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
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
// end screen has settled it reports and ends the run. The seed gives it a temperament (how soon it
// goes for a target, how long it holds, how fast it taps, how long it stays on a floor, which way
// it sets off); everything else follows the frames, so a given seed replays the same game.
// The first active object with a name, as GameObject::Find gives it, asked every frame: the answer
// is kept while the hierarchy's version stands (creation, destruction, activation, parent and tag
// changes all move it) and a kept object still has the name and is active. Nothing renames objects
// once they are made, so a kept answer is the one a fresh search would give.
class KeptFind {
public:
    explicit KeptFind(const char* name) : name_(name) {}
    engine::GameObject* operator()();

private:
    const char* name_;
    engine::Ref<engine::GameObject> found_;
    uint64_t version_ = 0;
    bool kept_ = false;
    bool some_ = false;  // the kept answer is an object, not "none"
};

class SelfPlay : public engine::FrameSystem {
public:
    static constexpr const char* kPlayerName = "Autopilot";

    explicit SelfPlay(uint32_t seed);

    void Input() override;
    bool finished() const { return finished_; }
    // One line: "self-play: mode normal, score S, best B, rank R, length 183 s, hearts H, followers F".
    std::string Summary() const;

private:
    enum class Mode { Walk, Hold, Contest };
    void PlayMenu();
    void PlayGame();
    bool AnswerDialogs();
    bool ClickElement(const char* name);
    bool PressObject(engine::GameObject& go, engine::Camera& cam);
    void Press(engine::Vector2 screen);
    void Release();
    void Switch(Mode mode);

    // The temperament, drawn from the seed.
    int lookFrames_ = 20;       // walking before going for a target
    int holdFrames_ = 80;       // a hold given up when nothing comes of it
    int tapEvery_ = 4;          // frames from one contest tap to the next
    int framesPerFloor_ = 60 * 35;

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
    KeptFind normalButton_{"btnNormal"};
    KeptFind continueBoard_{"continueBoard"};
    KeptFind nameBoard_{"enternameBoard"};
    KeptFind shareReplay_{"txtShareReplay"};
    KeptFind letGo_{"btnLetGo"};
};

}  // namespace app
