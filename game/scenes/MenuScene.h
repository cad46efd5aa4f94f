#pragma once

namespace game {

// Scene 0, the menu: the schoolyard before lessons behind the menu's panels, the mode panel, the
// leaderboard rows, the mute button, the music "nhacnen" and the gate "play" to the schoolyard.
void BuildMenuScene();

}  // namespace game
