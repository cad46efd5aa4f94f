/*
 * Swaps the time scale for 0 and back; without the active_ guard, a second Begin would save 0 as
 * scaleBefore_.
 */
#include "game/core/GamePause.h"

#include "engine/base/Time.h"

namespace game {

void GamePause::Begin() {
    if (active_) return;
    active_ = true;
    scaleBefore_ = engine::Time::timeScale;
    engine::Time::timeScale = 0;
}

void GamePause::End() {
    if (!active_) return;
    active_ = false;
    engine::Time::timeScale = scaleBefore_;
}

void GamePause::Reset() {
    active_ = false;
    scaleBefore_ = 1;
}

}  // namespace game
