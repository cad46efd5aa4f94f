#pragma once
#include "engine/object/Behaviour.h"

namespace game {

// The tutorial's marked spot: the player's character walking into its trigger tells the manager,
// once, which opens the hearts stage.
class Tutorial1 : public engine::Behaviour {
public:
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace game
