/*
 * Passes a press on to the linked clock, if any.
 */
#include "game/core/MoreTime.h"

namespace game {

void MoreTime::OnMouseDown() {
    if (timePlay) timePlay->WatchVideo(seconds);
}

}  // namespace game
