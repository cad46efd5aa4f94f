#pragma once
#include "engine/object/Behaviour.h"

namespace game {

// Keeps its object's animation switched off, whoever switches it on.
class DisableAnim : public engine::Behaviour {
public:
    void Start() override;
    void Update() override;
};

}  // namespace game
