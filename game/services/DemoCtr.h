#pragma once
#include "engine/object/Behaviour.h"

namespace game {

// Drives the ad facade from a test scene's buttons.
class DemoCtr : public engine::Behaviour {
public:
    void Start() override;
    void ShowInter();
    void ShowReward();
};

}  // namespace game
