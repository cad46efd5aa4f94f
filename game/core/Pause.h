#pragma once
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"

namespace game {

// The pause button and the pause dialog's buttons, told apart by their object's name: "btnPause",
// "btnReplay", "btnHome" or "btnResume". Each object has a collider.
class Pause : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> Dialog_Pause;  // set in the scene

    void OnMouseDown() override;
};

}  // namespace game
