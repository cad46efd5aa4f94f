#pragma once
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "game/core/TimePlay.h"

namespace game {

// The extra-time button: a press on its collider plays the video for more time.
class MoreTime : public engine::Behaviour {
public:
    engine::Ref<TimePlay> timePlay;  // set in the scene
    int seconds = 60;                // handed on; the amount added does not depend on it

    void OnMouseDown() override;
};

}  // namespace game
