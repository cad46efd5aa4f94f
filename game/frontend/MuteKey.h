#pragma once
#include "engine/object/Behaviour.h"

namespace game {

// The M key on desktops: it presses the sound button it sits on, so the key and the button keep
// one state (the button's counter, its image and the stored "Mute"). Typing into a text field does
// not count.
class MuteKey : public engine::Behaviour {
public:
    void Update() override;
};

}  // namespace game
