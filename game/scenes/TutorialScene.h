#pragma once

namespace game {

// Scene 2, the tutorial: floor 1's corridor with the game's character, camera, clock, score and
// hearts, a marked spot to walk to, two hearts to reach the boost period, boys to charm and the
// rivals who contest them, the hints, the let-go button and the black cover.
void BuildTutorialScene();

}  // namespace game
