#pragma once

namespace game {

// Registers the four scenes: 0 the menu, 1 the game, 2 the tutorial, and "santruong".
void RegisterScenes();

}  // namespace game
