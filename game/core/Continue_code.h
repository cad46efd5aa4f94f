#pragma once
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"

namespace game {

// The continue board's countdown, on its filled image, and the board's two buttons.
class Continue_code : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> objButtonNotks;  // the no-thanks button; set in the scene

    // Per frame, not per second: at 60 frames a second the no-thanks button shows after about
    // 5 s and the offer lapses after about 16.7 s.
    static constexpr float kStepPerFrame = 0.01f;
    static constexpr float kEnd = 10;
    static constexpr float kNoThanksAfter = 3;

    void Update() override;
    void buttonCOntinue();
    void buttoNotks();

    float progress() const { return run_timeContinue; }

private:
    void Restart();
    float run_timeContinue = 0;
};

}  // namespace game
