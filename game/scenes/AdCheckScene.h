#pragma once

namespace game {

// "adcheck": a plain scene with the ad facade's own check buttons, for whoever sets up an ad
// provider (`--scene adcheck`). Players never reach it from the menu.
void BuildAdCheckScene();

}  // namespace game
