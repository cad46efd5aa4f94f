#pragma once
#include "engine/object/Behaviour.h"

namespace game {

// Bobs its object up and down around where it was placed, so the tutorial's pointing hand catches
// the eye.
class HandHint : public engine::Behaviour {
public:
    float amplitude = 0.5f;  // world units
    float period = 0.9f;     // seconds for one bob

    void Start() override;
    void Update() override;

private:
    float baseY_ = 0;
    float phase_ = 0;
};

}  // namespace game
