#include "game/frontend/hieuung_button.h"

#include <cmath>

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"

namespace game {

float PressPop::EaseOutExpo(float t) { return t >= 1 ? 1.f : 1.f - std::pow(2.f, -10.f * t); }

void PressPop::Run(engine::GameObject& target) {
    engine::Transform& t = target.transform();
    // Only a pop at rest tells the resting scale; mid-pop the scale is on its way back.
    if (engine::Tween::IsRunning(tween_)) engine::Tween::Kill(tween_);
    else rest_ = t.localScale;
    t.localScale = kFrom;
    const engine::Vector3 rest = rest_;
    engine::Ref<engine::GameObject> owner(&target);
    tween_ = engine::Tween::Value(
        0, 1, kSeconds,
        [owner, rest](float k) {
            if (!owner) return;
            const float e = EaseOutExpo(k);
            owner->transform().localScale = kFrom + (rest - kFrom) * e;
        },
        &target, engine::Ease::Linear);
    // Feedback of the UI: it plays out while the game's time stands still (the pause button's own).
    engine::Tween::SetUnscaled(tween_);
}

void hieuung_button::OnMouseDown() { StartRoutine(WaitAndShoot()); }

engine::Routine hieuung_button::WaitAndShoot() {
    pop_.Run(gameObject());
    co_await engine::Wait::Seconds(0.5);
}

}  // namespace game
