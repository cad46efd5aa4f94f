#pragma once
#include "engine/object/Behaviour.h"

namespace game {

// A sprite button that pauses the background music "nhacnen". Nothing here resumes it: the boost
// period and the game controller play it again at their own moments.
class dungnhac : public engine::Behaviour {
public:
    static constexpr const char* kMusicObject = "nhacnen";
    void OnMouseDown() override;
};

}  // namespace game
