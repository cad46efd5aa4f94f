#pragma once
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/routine/Routine.h"

namespace game {

class TutorialManager;

// The let-go button at the end of the tutorial: a press covers the screen and, a moment later,
// leaves for the main game.
class LetGo : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> Bg_black;
    engine::Ref<TutorialManager> tutorialManager;

    static constexpr float kLeaveAfter = 0.5f;

    void OnMouseDown() override;
    engine::Routine Delay(float t);
};

}  // namespace game
