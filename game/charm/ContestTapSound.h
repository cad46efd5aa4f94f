#pragma once
#include "engine/object/Behaviour.h"

namespace game {

// On a child of a contest meter: a tick (the AudioSource on this object) for every tap that pushes
// the contest bar up; the meter itself only moves the bar.
class ContestTapSound : public engine::Behaviour {
public:
    void OnEnable() override;
    void LateUpdate() override;

private:
    float Bar() const;
    float last_ = 0;
};

}  // namespace game
