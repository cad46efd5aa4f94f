#pragma once
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"

namespace game {

// The game controller: pause, continue offer, replay, home, name entry.
class GameManager : public engine::Behaviour {
public:
    static inline engine::Ref<GameManager> instance;
};

}  // namespace game
