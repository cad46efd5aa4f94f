#pragma once
#include "engine/object/Behaviour.h"

namespace game {

// The in-game sound toggle, twin of the menu's mute button: it sits on a UI button whose image is
// dimmed while the game is muted, and both keep the stored "Mute" in step.
class btn_sound : public engine::Behaviour {
public:
    // Never raised by the game; kept with the class as the scenes know it.
    static inline bool musicPause = false;
    int count = 0;  // presses; odd means muted

    void Start() override;
    void SetSound();
};

}  // namespace game
