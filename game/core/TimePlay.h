#pragma once
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"

namespace game {

// The game clock: 180 s down to 0, the hand, the extra-time button and the first floor hint.
class TimePlay : public engine::Behaviour {
public:
    static inline engine::Ref<TimePlay> instance;

    float time = 180;
    bool isPause = false;
    engine::Ref<engine::GameObject> clockWise;  // the clock hand, turned through its transform; set in the scene
    engine::Ref<engine::GameObject> btnVideo;   // the extra-time button; may be empty

    static constexpr float kGameSeconds = 180;
    // The extra-time button is offered from this much time left down to 0.
    static constexpr float kExtraTimeWindow = 15;
    static constexpr float kExtraTimeSeconds = 60;
    // The first floor hint shows this long after it is started, for this long.
    static constexpr float kFloorHintDelay = 5;
    static constexpr float kFloorHintSeconds = 8;

    void Start() override;
    void Update() override;

    // Freezes the game and plays the rewarded video; the argument is not used.
    void WatchVideo(int seconds);
    void Onsuccess();
    void Onfail();
    // The first floor hint, shown once per installation.
    void ShowText();

private:
    void ShowButton(bool shown);

    float a = 3;
    static constexpr float secondsToDegrees = 6;
};

}  // namespace game
