#pragma once
#include "engine/object/Behaviour.h"

namespace game {

// A sprite button that plays the sound of the scene object "nutnhac" when pressed.
class chaynhac_button : public engine::Behaviour {
public:
    static constexpr const char* kSoundObject = "nutnhac";
    void OnMouseDown() override;
};

}  // namespace game
