#pragma once
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"

namespace game {

// Steering by press-and-hold, and the automatic walk toward a stair.
class click : public engine::Behaviour {
public:
    static inline bool canMove = true;
    // `auto` is a C++ keyword; this is the automatic-walk flag.
    static inline bool auto_ = false;
    static inline float Speed = 0;
    static inline bool nv_chet = false;
    static inline engine::Vector3 endPoint{0, 0, 0};

    engine::Ref<engine::GameObject> Player;
    engine::Ref<engine::GameObject> nv;
};

}  // namespace game
