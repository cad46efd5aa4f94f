#pragma once
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/routine/Routine.h"

namespace game {

// The guided tutorial scene: it reveals the scene stage by stage (walk to the marked spot, collect
// hearts until the boost period, win a contest, let go) and finally hands over to the main game.
// The stages are read from the scene and the Game state, not kept as a number.
class TutorialManager : public engine::Behaviour {
public:
    static inline engine::Ref<TutorialManager> instance;

    engine::Ref<engine::GameObject> nhacnen;      // the menu's music, found by name on the first frame
    engine::Ref<engine::GameObject> btnLetGo;     // hidden until a contest has been won
    engine::Ref<engine::GameObject> boys;         // charm-target carriers, shown at the marked spot
    engine::Ref<engine::GameObject> girls;        // the rivals, shown when the boost period starts
    engine::Ref<engine::GameObject> hand;         // the pointing hand, hidden at the marked spot
    engine::Ref<engine::GameObject> txtTabHead;   // first hint, from the marked spot to the boost
    engine::Ref<engine::GameObject> txtTabClick;  // second hint, from the boost period on
    engine::Ref<engine::GameObject> Bg_black;     // the cover shown before the game loads
    // The tutorial's goal reached: a contest was won in this scene. The charm meter raises it and
    // nothing clears it.
    bool checkDone = false;

    // The tutorial starts with this many hearts: two short of the boost period.
    static constexpr int kStartHearts = 8;
    static constexpr int kGameHearts = 3;
    static constexpr float kPauseAfter = 0.2f;
    static constexpr int kGameScene = 1;

    void Start() override;
    void Update() override;

    // Finishes the tutorial (the first time it also clears both best scores) and loads the game.
    void LetGo();
    // Pauses the clock once the clock's own first frame has let it run.
    engine::Routine Delay();
};

}  // namespace game
