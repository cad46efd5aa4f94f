#pragma once

namespace engine {
class Image;
}

namespace game {

// The mute state the menu's mute button and the in-game sound buttons share. It lives in three
// places kept together here: the global listener volume (this run), the stored "Mute" (the next
// runs) and each button's press counter and dimmed image (its scene).
struct SoundState {
    static constexpr const char* kMuteKey = "Mute";
    static constexpr float kMutedAlpha = 0.5f;

    // A button's first frame: a stored 1 dims it and silences the game; the stored value (default
    // 0) is the counter to start from.
    static int Seed(engine::Image* image);
    // One press: an odd count mutes, an even one unmutes and starts the count again.
    static void Press(int& count, engine::Image* image);
};

}  // namespace game
