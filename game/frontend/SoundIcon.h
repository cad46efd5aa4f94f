#pragma once
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/ui/UI.h"

namespace game {

// Keeps a sound toggle's picture on the listener's state, whichever key or button changed it;
// the toggle itself keeps the image colour.
class SoundIcon : public engine::Behaviour {
public:
    engine::Ref<engine::Image> image;
    void LateUpdate() override { Show(); }
    void Show();
};

}  // namespace game
