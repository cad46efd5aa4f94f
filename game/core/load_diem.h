#pragma once
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"

namespace game {

// The running score with its count-up, and the best score of the mode.
class load_diem : public engine::Behaviour {
public:
    static inline engine::Ref<load_diem> instance;
    static inline int tongdiem = 0;
    static inline int highestScore = 0;
    static inline float currentScore = 0;
};

}  // namespace game
