#pragma once
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"

namespace game {

// The game clock: 180 s down to 0, the hand, and the extra-time button.
class TimePlay : public engine::Behaviour {
public:
    static inline engine::Ref<TimePlay> instance;

    float time = 180;
    bool isPause = false;
};

}  // namespace game
