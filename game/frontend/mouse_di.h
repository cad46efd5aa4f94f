#pragma once
#include "engine/object/Behaviour.h"

namespace game {

// Starts its object's animation when a press begins on it, and leaves it running.
class mouse_di : public engine::Behaviour {
public:
    void OnMouseDown() override;
};

}  // namespace game
