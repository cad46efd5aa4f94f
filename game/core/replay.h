#pragma once
#include "engine/object/Behaviour.h"

namespace game {

// The end screen's replay button, a sprite with a collider named "replay".
class replay : public engine::Behaviour {
public:
    static constexpr const char* kButtonName = "replay";

    void OnMouseDown() override;
};

}  // namespace game
