#pragma once

namespace game {

// Registers the four scenes: 0 the menu, 1 the game, 2 the tutorial, and "santruong".
void RegisterScenes();
// Configures the online services from the settings and creates the services object that
// lives across scene loads; StopServices joins their threads at exit.
void StartServices();
void StopServices();

}  // namespace game
