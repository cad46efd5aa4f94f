#pragma once
#include "engine/object/Behaviour.h"

namespace game {

// Pins its object to the top-right corner of the main camera's view: already when it is created,
// so it never shows out of place, and then every frame.
class marginTopRight : public engine::Behaviour {
public:
    float marginTop = 80;    // world units below the view's top edge
    float marginRight = 80;  // world units left of its right edge

    void Awake() override;
    void Update() override;

private:
    void Place();
};

}  // namespace game
