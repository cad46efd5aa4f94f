/*
 * Compares the contest bar's x scale with the last frame's and plays the tick when it has grown.
 */
#include "game/charm/ContestTapSound.h"

#include "engine/audio/Audio.h"
#include "engine/object/GameObject.h"
#include "game/charm/time_click.h"

namespace game {

void ContestTapSound::OnEnable() { last_ = Bar(); }

void ContestTapSound::LateUpdate() {
    const float now = Bar();
    // The margin ignores float noise; a bar reaching 1 stays silent.
    if (now > last_ + 1e-4f && now < 1)
        if (auto* tick = GetComponent<engine::AudioSource>()) tick->Play();
    last_ = now;
}

float ContestTapSound::Bar() const {
    engine::Transform* meter = transform().parent();
    engine::Transform* bar = meter ? meter->Find(time_click::kBar) : nullptr;
    return bar ? bar->localScale.x : 0;
}

}  // namespace game
