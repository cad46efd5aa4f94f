#pragma once
#include "engine/object/Behaviour.h"

namespace game {

// A charm beam between a charmer and its target.
class tia_set : public engine::Behaviour {
public:
    static inline bool kiemtra_chamdau = false;
};

}  // namespace game
