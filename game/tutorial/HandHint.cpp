/*
 * Advances a phase by frame time and sets the height from half a sine wave, so phase 0.5 stands a
 * full amplitude from the start.
 */
#include "game/tutorial/HandHint.h"

#include <cmath>

#include "engine/base/Time.h"
#include "engine/object/Transform.h"

namespace game {

void HandHint::Start() { baseY_ = transform().localPosition.y; }

void HandHint::Update() {
    if (period <= 0) return;
    phase_ = std::fmod(phase_ + engine::Time::deltaTime / period, 1.f);
    transform().localPosition.y = baseY_ + amplitude * std::abs(std::sin(phase_ * 3.14159265f));
}

}  // namespace game
