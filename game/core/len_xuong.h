#pragma once
#include "engine/object/Behaviour.h"

namespace game {

// A stair: walks the character there and moves it to another floor.
class len_xuong : public engine::Behaviour {
public:
    static inline bool kt_dicham = false;
};

}  // namespace game
