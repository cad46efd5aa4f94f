#pragma once
#include "engine/base/Math.h"
#include "engine/object/Behaviour.h"

namespace game {

// The male teacher, on the object named "Thaygiao". He patrols world x -10..10, or first walks to
// `target` and hovers there until the player's character reaches him; on screen he then helps it up.
// His charm zone "vung_quyenru" stops him (`kt_dichuyen` = false) and only a rescue restarts him.
class thaygiao : public engine::Behaviour {
public:
    bool kt_dichuyen = false;  // walks; set on the first frame
    float Speed = 0;           // world units per second; set in the scene
    bool hadTarget = false;    // walks to `target` instead of patrolling
    engine::Vector3 target{};  // only x is used

    static constexpr float kPatrolLeft = -10.f, kPatrolRight = 10.f;
    static constexpr float kBackToWorkAfter = 2.f;

    void Start() override;
    void Update() override;
    void OnTriggerStay2D(engine::Collider2D& other) override;

private:
    void Face(float x);
    void ditiep();
};

}  // namespace game
