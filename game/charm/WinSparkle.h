#pragma once
#include "engine/object/Behaviour.h"

namespace game {

// On a carrier's won heart: sparkles burst where it appears.
class WinSparkle : public engine::Behaviour {
public:
    void OnEnable() override;
};

}  // namespace game
