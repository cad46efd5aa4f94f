#pragma once

namespace game {

// The scene "santruong", the schoolyard the gate "play" opens: students crossing the yard between
// the markers "left" and "right", the bell "nutnhac" to ring, a loudspeaker that stops the music,
// the crown on its stand, the sound toggle and the way back to the menu.
void BuildSchoolyard();

}  // namespace game
