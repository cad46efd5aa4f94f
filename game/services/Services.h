#pragma once
#include "engine/object/GameObject.h"

namespace game {

// The one object that carries the service singletons (the ad facade, advertising, analytics,
// leaderboard, share). Made once at application start, before the first scene; it outlives every
// scene load. A second call makes a copy that removes itself, leaving the first in charge.
engine::GameObject* CreateServices();

}  // namespace game
