#pragma once
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"

namespace engine {
class Text;
}

namespace game {

// The controller of a game scene: pause and resume, the continue offer, replay and home, share,
// and the name entry that puts a score on the leaderboard. The scene's buttons call it.
class GameManager : public engine::Behaviour {
public:
    static inline engine::Ref<GameManager> instance;

    // All set in the scene.
    engine::Ref<engine::GameObject> nhacnen;       // replaced on the first frame by "nhacnen"
    engine::Ref<engine::GameObject> EffFireWork;   // after the third super heart
    engine::Ref<engine::GameObject> Dialog_Pause;
    engine::Ref<engine::GameObject> BgBlack_Out;   // a black cover shown as the scene opens
    engine::Ref<engine::GameObject> txtHeart;      // the hearts hint
    engine::Ref<engine::Text> txtRank;
    engine::Ref<engine::Text> txtScore;
    engine::Ref<engine::Text> txtHighScore;
    engine::Ref<engine::GameObject> lstRank;       // its children are the leaderboard rows
    engine::Ref<engine::GameObject> continueBoard;
    engine::Ref<engine::GameObject> enternameBoard;  // with the child "InputField"
    // The floor hints, items 0 to 3: the clock's first hint, then floors 2, 3 and 4.
    std::vector<engine::Ref<engine::GameObject>> lstTxtFloor;

    static constexpr int kMenuScene = 0;
    static constexpr const char* kShareText = "Quillory";
    static constexpr const char* kNameField = "InputField";

    void Awake() override;
    void Start() override;
    // Esc pauses and resumes.
    void Update() override;
    void OnDestroy() override;

    // Whether a pause may begin now: only while the game is played, not once it is over or
    // ending, not while the continue offer is out, and not while a video has frozen the game.
    // Esc and the pause button ask it, so nothing under the boards and the end screen pauses.
    static bool CanPause();

    // Back to the menu, with the Game state of a finished game put back.
    void Replay();
    void Home();
    // The pause dialog, with the game's time standing still while it is open (GamePause).
    void Pause();
    void Close_Pause();
    void Share();
    // Shows the continue board when a video is ready; otherwise the continue is declined at once.
    void ShowContinue();
    void OnWatchVideo();
    void OnNoThank();
    void OnWatchVideoSuccess();
    void OnWatchVideoFail();
    void ShowNameBoard();
    // Saves the typed name, uploads the game's score and shows the leaderboard.
    void EnterName();

    // The Game state fields a new game must not inherit from this one; the tutorial's way home
    // puts back the same.
    static void ResetForNextGame();

private:
    // Stops the controller's routines and delayed actions, and hides the hints they would have hidden.
    void StopPending();
    static void ShowInterIfReady();
    static void DestroyCarriedMusic();
};

}  // namespace game
