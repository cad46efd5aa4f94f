#pragma once
#include "engine/object/Behaviour.h"

namespace game {

// Pins its object to the top-left corner of the main camera's view, every frame.
class marginTopLeft : public engine::Behaviour {
public:
    // While true the anchor leaves its object alone; nothing in the game raises it.
    static inline bool zooming = false;
    float marginTop = 0;   // world units below the view's top edge
    float marginLeft = 0;  // world units right of its left edge

    void Update() override;
};

}  // namespace game
