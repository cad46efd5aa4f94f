#pragma once
#include "engine/object/Behaviour.h"

namespace game {

// The in-game sound button.
class btn_sound : public engine::Behaviour {
public:
    static inline bool musicPause = false;
};

}  // namespace game
