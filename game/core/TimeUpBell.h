#pragma once
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "game/core/TimePlay.h"

namespace game {

// Rings the clock's bell (the AudioSource on its object) once, in the frame the time runs out.
class TimeUpBell : public engine::Behaviour {
public:
    engine::Ref<TimePlay> clock;
    void Update() override;

private:
    bool wasOut_ = true;  // no bell before the clock has run at all
};

}  // namespace game
