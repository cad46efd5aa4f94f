#include "game/art/WalkPose.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/base/Time.h"
#include "engine/object/GameObject.h"

namespace game {

void WalkPose::Start() {
    anim_ = GetComponent<engine::Animator>();
    lastX_ = transform().position().x;
}

void WalkPose::LateUpdate() {
    engine::Animator* anim = anim_.get();
    const float dt = engine::Time::deltaTime;
    if (!anim || dt <= 0) return;
    const float x = transform().position().x;
    const float speed = std::abs(x - lastX_) / dt;
    lastX_ = x;
    if (speed > 0.05f) {
        still_ = 0;
        anim->Play(walkState);
        anim->speed = stridePace > 0 ? std::clamp(speed / stridePace, 0.5f, 2.f) : 1.f;
    } else if ((still_ += dt) > 0.12f) {
        // A short grace, so a frame without a step (a turn at a marker) does not stop the stride.
        anim->Play(standState);
        anim->speed = 1;
    }
}

}  // namespace game
