#pragma once
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"

namespace game {

// Walks another object (`Player`) straight on and turns it back at the marker colliders named
// "left" and "right" that this object's collider runs into.
class Move : public engine::Behaviour {
public:
    float speed = 0;                        // world units per second
    engine::Ref<engine::GameObject> Player; // what walks; set in the scene

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace game
