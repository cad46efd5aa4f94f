#pragma once
#include "engine/anim/Tween.h"
#include "engine/base/Math.h"
#include "engine/object/Behaviour.h"
#include "engine/routine/Routine.h"

namespace engine {
class GameObject;
}

namespace game {

// The pop of a pressed sprite button: the scale jumps to (0.5, 0.5, 0) and eases back out
// (exponentially) to the scale it had, in 0.2 s. A press during a pop starts over from the
// button's resting scale, so quick presses never leave it shrunk.
class PressPop {
public:
    static constexpr float kSeconds = 0.2f;
    static constexpr engine::Vector3 kFrom{0.5f, 0.5f, 0};
    void Run(engine::GameObject& target);
    static float EaseOutExpo(float t);

private:
    engine::TweenHandle tween_;
    engine::Vector3 rest_{1, 1, 1};
};

// Press effect of a sprite button: a press on its collider pops it.
class hieuung_button : public engine::Behaviour {
public:
    void OnMouseDown() override;
    // The pop, then half a second of rest.
    engine::Routine WaitAndShoot();

private:
    PressPop pop_;
};

}  // namespace game
