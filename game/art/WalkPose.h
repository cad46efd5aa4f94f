#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"

namespace engine {
class Animator;
}

namespace game {

// On a person's puppet body: plays `walkState` while the body moves along x and `standState` once
// it has stood still a moment, and runs the stride at the pace of the walk so the feet do not skate.
class WalkPose : public engine::Behaviour {
public:
    std::string walkState = "dinhanh";
    std::string standState = "dungyen";
    float stridePace = 4;  // world units a second the walk cycle covers at animator speed 1

    void Start() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::Animator> anim_;
    float lastX_ = 0;
    float still_ = 0;  // seconds without moving
};

}  // namespace game
