/*
 * Keeps the listener's volume, the stored mute and the image's alpha in step. Seed's result is the
 * press count that Press then advances.
 */
#include "game/frontend/SoundState.h"

#include "engine/audio/Audio.h"
#include "engine/store/Prefs.h"
#include "engine/ui/UI.h"

namespace game {

namespace {
void Dim(engine::Image* image, float alpha) {
    if (image) image->color = {1, 1, 1, alpha};
}
}  // namespace

int SoundState::Seed(engine::Image* image) {
    const int mute = engine::Prefs::GetInt(kMuteKey, 0);
    // Any other stored value leaves volume and image untouched.
    if (mute == 1) {
        Dim(image, kMutedAlpha);
        engine::AudioListener::volume = 0;
    }
    return mute;
}

void SoundState::Press(int& count, engine::Image* image) {
    // After a stored mute Seed gives 1, so the first press makes 2: even, sound on, count back to
    // 0.
    count += 1;
    if (count % 2 != 0) {
        engine::AudioListener::volume = 0;
        engine::Prefs::SetInt(kMuteKey, 1);
        Dim(image, kMutedAlpha);
    } else {
        engine::AudioListener::volume = 1;
        engine::Prefs::SetInt(kMuteKey, 0);
        Dim(image, 1);
        count = 0;
    }
}

}  // namespace game
