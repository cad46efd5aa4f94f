#pragma once
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"

namespace game {

// The online leaderboard and the local best entry.
class FireBaseHighScore : public engine::Behaviour {
public:
    static inline engine::Ref<FireBaseHighScore> instance;
};

}  // namespace game
