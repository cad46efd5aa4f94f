#pragma once
#include "engine/object/Behaviour.h"

namespace game {

// Keeps the character from being steered past the corridor ends.
class load_nhanvat : public engine::Behaviour {
public:
    static inline bool kt_nv = false;
};

}  // namespace game
