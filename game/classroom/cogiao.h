#pragma once
#include "engine/base/Math.h"
#include "engine/object/Behaviour.h"

namespace game {

// The female teacher: patrols world x -50..50 for the whole game. Walking into her collider (the
// object named "Cogiao") costs the player a heart, which the hearts component handles.
class cogiao : public engine::Behaviour {
public:
    bool kt_dichuyen = false;  // walks; set on the first frame
    float Speed = 5;           // world units per second
    bool hadTarget = false;    // set in the scene to keep her standing; nothing clears it
    engine::Vector3 target{};  // unused by her walk

    static constexpr float kPatrolLeft = -50.f, kPatrolRight = 50.f;

    void Start() override;
    void Update() override;
};

}  // namespace game
