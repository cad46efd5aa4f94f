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
    engine::Ref<engine::GameObject> hearts;       // the heart pick-ups, shown with the boys
    // The tutorial's goal reached: a contest was won in this scene. The charm meter raises it and
    // nothing clears it.
    bool checkDone = false;

    // The tutorial starts with this many hearts: two short of the boost period.
    static constexpr int kStartHearts = 8;
    static constexpr int kGameHearts = 3;
    static constexpr float kPauseAfter = 0.2f;
    static constexpr int kGameScene = 1;
    static constexpr int kMenuScene = 0;
    // The tutorial never runs out of hearts: below this many it tops them up, so a lost contest
    // always stands the character up again (a loss and a drain in one frame take at most two).
    static constexpr int kFewestHearts = 2;
    // Each hint stays up at least this long before the next stage replaces it.
    static constexpr float kHintSeconds = 2;

    void Start() override;
    // Esc leaves for the menu.
    void Update() override;

    // The player's character reached the marked spot: the hearts stage opens once the walking hint
    // has been up for its readable time.
    void ReachSpot();
    // Finishes the tutorial (the first time it also clears both best scores) and loads the game.
    void LetGo();
    // Back to the menu, leaving nothing of the tutorial behind: no points for the menu to offer
    // the leaderboard, no boost, flirt or knock-down, and no second music.
    void Home();
    // Pauses the clock once the clock's own first frame has let it run.
    engine::Routine Delay();

private:
    void OpenHeartsStage();
    void ShowHint(const engine::Ref<engine::GameObject>& hint);

    bool spotReached_ = false;  // the spot was reached; its stage waits for the hint before it
    float hintShownFor_ = 0;    // seconds the hint on screen has been up
    bool leaving_ = false;
};

}  // namespace game
