#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"

namespace engine {
class Image;
}

namespace game {

// The main menu: the mode, starting a game (through the tutorial until it has been finished once),
// the tutorial on its own, the remembered mute, the maker's other games and the leaderboard rows.
class GameMenu : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> BgMusic;   // "nhacnen", carried into the next scene
    engine::Ref<engine::GameObject> btnMute;   // its image's alpha shows the mute state
    engine::Ref<engine::GameObject> modeGame;  // the mode panel, hidden once a mode is chosen
    engine::Ref<engine::GameObject> BgBlack;   // the cover shown just before a scene loads
    // The parent of the leaderboard rows (its transform); each row has "txtUserName" and "txtScore".
    engine::Ref<engine::GameObject> lstRank;
    // The game mode for the whole process: false is normal (180 s), true is endless.
    static inline bool modeEndLess = false;
    int count = 0;  // mute presses; odd means muted

    static constexpr int kGameScene = 1;
    static constexpr int kTutorialScene = 2;
    // The rows are filled again after this long in any case.
    static constexpr float kListDelay = 5;
    static constexpr const char* kMoreGamesKey = "more_games.url";
    static constexpr const char* kMoreGamesDefault = "https://play.google.com/store/apps/developer?id=Quillory";

    void Start() override;
    // Fills the rows again whenever the leaderboard's board changes (a read arrived).
    void Update() override;

    void Play();
    void Mute();
    void Normal();
    void EndLess();
    void Tutorial();
    void MoreGame();
    void ShowListScore();

    // The address MoreGame opens: the setting, or the store page when none is set.
    static std::string MoreGamesUrl();

private:
    engine::Image* MuteImage() const;
    int shownVersion_ = -1;  // the leaderboard's board version the rows show
    void KeepMusic();
    static void Show(const engine::Ref<engine::GameObject>& go, bool shown);
};

}  // namespace game
