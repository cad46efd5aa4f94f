/*
 * Rings on the change from time left to none, so added time re-arms it.
 */
#include "game/core/TimeUpBell.h"

#include "engine/audio/Audio.h"

namespace game {

void TimeUpBell::Update() {
    if (!clock) return;
    const bool out = clock->time <= 0;
    if (out && !wasOut_)
        if (auto* bell = GetComponent<engine::AudioSource>()) bell->Play();
    wasOut_ = out;
}

}  // namespace game
