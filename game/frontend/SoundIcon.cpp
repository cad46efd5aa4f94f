/*
 * Picks the sprite from the listener's volume in LateUpdate, after the frame's updates.
 */
#include "game/frontend/SoundIcon.h"

#include "engine/audio/Audio.h"
#include "game/art/Art.h"

namespace game {

void SoundIcon::Show() {
    if (!image) return;
    const bool on = engine::AudioListener::volume > 0;
    // If no sprite is returned, the old picture stays.
    if (auto sprite = ArtSprite(on ? sprites::kButtonSound : sprites::kButtonMute)) image->sprite = sprite;
}

}  // namespace game
