/*
 * Each frame the heart count is compared with the one stored last frame, and a drop of exactly one
 * restarts the age that drives the sprite's height, scale and alpha.
 */
#include "game/core/HeartLossMark.h"

#include <algorithm>

#include "engine/base/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/lentim.h"

namespace game {

void HeartLossMark::Start() {
    rest_ = transform().localPosition;
    last_ = lentim::count;
}

void HeartLossMark::LateUpdate() {
    auto* r = GetComponent<engine::SpriteRenderer>();
    if (!r) return;
    const bool ending = lentim::instance && lentim::instance->isEndGame;
    if (lentim::count == last_ - 1 && !ending) age_ = 0;
    last_ = lentim::count;
    if (age_ < 0) return;
    age_ += engine::Time::deltaTime;
    const float t = std::min(age_ / kSeconds, 1.f);
    r->SetEnabled(t < 1);
    // Eased so the rise slows toward the top: at t = 0.5 it has covered 0.75 of kRise, 1.2 units.
    transform().localPosition = rest_ + engine::Vector3{0, kRise * (1 - (1 - t) * (1 - t)), 0};
    const float k = 0.8f + 0.4f * std::min(t * 4, 1.f);
    transform().localScale = {k, k, 1};
    r->color.a = t < 0.5f ? 1 : 1 - (t - 0.5f) / 0.5f;
    if (t >= 1) age_ = -1;
}

}  // namespace game
