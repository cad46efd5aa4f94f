#pragma once
#include "engine/object/Behaviour.h"

namespace game {

// The crown that rides along across scenes.
class dont_destroy : public engine::Behaviour {
public:
    static inline bool kt = false;
};

}  // namespace game
