#pragma once

namespace game {

// Registers the scenes: 0 the menu, 1 the game, 2 the tutorial, "santruong", and the ad check
// "adcheck" that no menu leads to.
void RegisterScenes();

}  // namespace game
