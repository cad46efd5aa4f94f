#pragma once
#include "engine/object/Behaviour.h"

namespace game {

// A charm target: the press-and-hold on a carrier's charm zone and the rivals joining.
class enemy : public engine::Behaviour {
public:
    static inline bool xxx = false;
    static inline int numChieu = 0;
    static inline bool nvLose = false;

private:
    friend struct GameStateAccess;
    static inline float timeCount = 1;
};

}  // namespace game
