#pragma once
#include <array>

#include "engine/object/GameObject.h"
#include "game/core/load_nhanvat.h"

namespace game {

class GameManager;
class lentim;

// What the builders of scene 1 have made so far, so a later step can hang its objects on the
// earlier ones (stairs on a floor, hearts under the display, dialogs on the canvas).
struct GameScene {
    engine::GameObject* building = nullptr;             // "toanha", the parent of the floors
    std::array<engine::GameObject*, 4> floors{};        // "1" to "4"; only floor 1 is shown at the start
    engine::GameObject* floor1 = nullptr;   // the corridor of floor 1 and what stands on it
    engine::GameObject* player = nullptr;   // "nhanvat", tagged "Player"
    engine::GameObject* nv = nullptr;       // "nhanvat/nv", the body, tagged "nv"
    engine::GameObject* camera = nullptr;   // the main camera
    engine::GameObject* diemTim = nullptr;  // the hearts display
    engine::GameObject* clock = nullptr;    // TimePlay, with "clockWise" and "btnVideo" under it
    engine::GameObject* canvas = nullptr;   // the UI canvas
    engine::GameObject* score = nullptr;    // load_diem, with "txtScore" and "txtBestScore"
    GameManager* controller = nullptr;      // on "GameManager", with its dialogs and boards
    engine::GameObject* gameOver = nullptr;     // the end screen's banners and result panel
    engine::GameObject* victory = nullptr;
    engine::GameObject* shareReplay = nullptr;  // "txtShareReplay"
    lentim* hearts = nullptr;               // on the body
};

// Every floor's shared geometry: the corridor runs between the ends the character is kept within,
// at y = 0.
inline constexpr float kCorridorY = 0;
inline constexpr float kCorridorMinX = -load_nhanvat::kCorridorEnd;
inline constexpr float kCorridorMaxX = load_nhanvat::kCorridorEnd;
inline constexpr float kPlayerStartX = -6;

// The builder of scene 1: the steps below in order, then the people of the classrooms.
void BuildGameScene();

void BuildCorridor(GameScene& scene);    // the building: the four floors and their corridors
void BuildPlayer(GameScene& scene);
void BuildCamera(GameScene& scene);      // needs the player
void BuildHud(GameScene& scene);         // needs the camera
void BuildControls(GameScene& scene);    // the controller, its dialogs and the end screen; needs the HUD
void BuildCharacter(GameScene& scene);   // the hearts and the walk-off; needs the controls
void BuildClassrooms(GameScene& scene);  // stairs and people on every floor; needs the corridor

}  // namespace game
