#pragma once
#include "engine/object/Behaviour.h"

namespace game {

// Walks its object back and forth over 10 units either side of where it started. Students with a
// charm zone and the rivals walk this way; the charm gesture stops and restarts them through
// `kt_dichuyen` and `Speed`.
class dichuyen : public engine::Behaviour {
public:
    int Speed = 0;            // world units per second; 0 freezes a rival, 3 after its release
    float x_nam = 0;          // world x of the starting spot, taken on the first frame
    bool kt_dichuyen = true;  // walks while true

    void Start() override;
    void Update() override;

private:
    void FlipMeter(float x);
};

}  // namespace game
