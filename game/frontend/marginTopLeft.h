#pragma once
#include "engine/object/Behaviour.h"

namespace game {

// Pins its object to the top-left corner of the view.
class marginTopLeft : public engine::Behaviour {
public:
    static inline bool zooming = false;
};

}  // namespace game
