#pragma once
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"

namespace engine {
class Animator;
}

namespace game {

// Keeps the character from being steered past the corridor ends. It sits on the player object.
class load_nhanvat : public engine::Behaviour {
public:
    static inline bool kt_nv = false;

    // Where the corridor of every floor ends (x = ±kCorridorEnd; the building, the people and the
    // stairs' arrivals all use this one), and how far past it the pointer must be to hold the
    // character back.
    static constexpr float kCorridorEnd = 75;
    static constexpr float kOutwardPointer = 76;

    void Start() override;
    void Update() override;

private:
    // The pointer's world x through the main camera, pressed or not; false without a camera.
    static bool PointerWorldX(float& wx);
    void HoldBack();
    void Release();

    engine::Ref<engine::Animator> body_;  // the animator of the child "nv"
};

}  // namespace game
