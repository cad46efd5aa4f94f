#pragma once
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"

namespace game {

// Keeps the main camera on the character and the hearts display above it.
class camera : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> nhanvat;  // the player object; set in the scene
    engine::Ref<engine::GameObject> diemTim;  // the hearts display; set in the scene

    // The camera sits this far in front of the scene's plane.
    static constexpr float kDepth = -10;

    void Update() override;
};

}  // namespace game
