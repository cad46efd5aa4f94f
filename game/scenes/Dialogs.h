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

// Names a scenario or a test can press.
inline constexpr const char* kPauseButton = "btnPause";
inline constexpr const char* kWatchButton = "btnContinue";
inline constexpr const char* kNoThanksButton = "btnNoThanks";
inline constexpr const char* kNameConfirmButton = "btnOK";
// A name fits a leaderboard row.
inline constexpr int kNameCharacterLimit = kNameLimit;

}  // namespace game
