#pragma once
#include "engine/object/GameObject.h"
#include "game/services/HighScore.h"

namespace game {

struct GameScene;
class GameManager;

// The controller of scene 1 and everything it shows: the pause button and dialog, the continue
// board, the name board, the hints, the fireworks and the black cover. Needs the camera and the
// canvas; fills scene.controller.
GameManager* BuildController(GameScene& scene);

// The end screen: the banners "GameOver" and "Victory", the camera's "cheman" (with the replay
// button), "trai" and "phai", the panel "txtShareReplay" with the rank, score and best texts and
// the share and home buttons, and the leaderboard rows "lstRank". Needs the controller; fills the
// scene's end-screen parts and the controller's texts.
void BuildEndScreen(GameScene& scene);

// Names a scenario or a test can press.
inline constexpr const char* kPauseButton = "btnPause";
inline constexpr const char* kWatchButton = "btnContinue";
inline constexpr const char* kNoThanksButton = "btnNoThanks";
inline constexpr const char* kNameConfirmButton = "btnOK";
inline constexpr const char* kShareButton = "share";
inline constexpr const char* kHomeButton = "home";
inline constexpr int kLeaderboardRows = 10;
// A name fits a leaderboard row.
inline constexpr int kNameCharacterLimit = kNameLimit;

}  // namespace game
