#pragma once
#include "engine/base/Math.h"
#include "engine/object/Behaviour.h"

namespace game {

// A heart lost (a strike, a lost contest, a heart drained away): a broken heart (the sprite on
// this object) rises from the character and fades. Only one heart at a time counts; the boost's
// reset to three and the time-up bonus at the end are not losses.
class HeartLossMark : public engine::Behaviour {
public:
    static constexpr float kSeconds = 1.1f;
    static constexpr float kRise = 1.6f;
    void Start() override;
    void LateUpdate() override;

private:
    engine::Vector3 rest_{};
    int last_ = 0;
    float age_ = -1;  // idle
};

}  // namespace game
