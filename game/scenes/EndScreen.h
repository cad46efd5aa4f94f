#pragma once

namespace game {

struct GameScene;

// The end screen: the banners "GameOver" and "Victory", the camera's "cheman" (with the replay
// button), "trai" and "phai", the panel "txtShareReplay" with the rank, score and best texts and
// the share and home buttons, and the leaderboard rows "lstRank", which scroll. Needs the
// controller; fills the scene's end-screen parts and the controller's texts. It is laid out
// again whenever the screen changes.
void BuildEndScreen(GameScene& scene);

// Names a scenario or a test can press.
inline constexpr const char* kShareButton = "share";
inline constexpr const char* kHomeButton = "home";
inline constexpr int kLeaderboardRows = 10;

}  // namespace game
