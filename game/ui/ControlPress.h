#pragma once

namespace game {

// Whether the latest press went down on a control rather than into the game: a UI element that
// takes presses (a button, a board's dim) or screen furniture riding on the main camera (the HUD
// buttons, the pause dialog, the end screen). Such a press never steers the character and is no
// contest tap, whatever lies under it, as the UI does not swallow presses meant for the world.
bool PressOnControl();

}  // namespace game
