#pragma once
#include "engine/object/Behaviour.h"

namespace game {

// The main menu: mode, play, tutorial, mute, more games, leaderboard.
class GameMenu : public engine::Behaviour {
public:
    static inline bool modeEndLess = false;
};

}  // namespace game
