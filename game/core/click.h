#pragma once
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"

namespace engine {
class Animator;
}

namespace game {

// Steering by press-and-hold, and the automatic walk toward a stair.
class click : public engine::Behaviour {
public:
    static inline bool canMove = true;
    // `auto` is a C++ keyword; this is the automatic-walk flag.
    static inline bool auto_ = false;
    static inline float Speed = 0;
    static inline bool nv_chet = false;
    static inline engine::Vector3 endPoint{0, 0, 0};

    engine::Ref<engine::GameObject> Player;
    engine::Ref<engine::GameObject> nv;

    // Presses this high on the screen belong to the HUD, not to steering.
    static constexpr float kTopBandY = 9;
    // The automatic walk's pace, and how long one walk may last at most.
    static constexpr float kAutoWalkSpeed = 12;
    static constexpr float kAutoWalkSeconds = 0.6f;

    void Start() override;
    void Update() override;

    // One frame of steered walking at `Speed`.
    void move();
    // Ends an automatic walk and gives the pointer back.
    void chamtre();

private:
    void Steer();
    void AutoWalk();
    void PlayBody(const char* state);
};

}  // namespace game
