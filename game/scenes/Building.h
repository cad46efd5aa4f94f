#pragma once
#include <array>

#include "engine/object/GameObject.h"

namespace game {

struct GameScene;

// The school of scene 1: "toanha" holding the four floors "1" to "4", all in the same place, so a
// floor change shows one and hides another. Each floor has its own corridor, its own people and
// its stairs; floor 1 is shown at the start.
inline constexpr int kFloorCount = 4;
inline constexpr const char* kBuildingName = "toanha";
// The stairs stand at the corridor ends, past x = ±50 where an arrival puts the character at ±75.
// A carrier walking past one is in front of it: a press there charms the carrier.
inline constexpr float kStairX = 68;

// The building and each floor's corridor; fills scene.building, scene.floors and scene.floor1.
void BuildBuilding(GameScene& scene);

// One floor's corridor (wall, doors, windows, floor, the walls at the ends) below `floor`; the
// floor's number picks its colours.
void PaintCorridor(engine::Transform* floor, int number);

// The six stairs, each below the floor it leaves, at the depth its floor change expects: up on
// the right, down on the left.
void BuildStairs(GameScene& scene);

// A stair named `name` below `parent`, at world x `x` on the corridor.
engine::GameObject* BuildStair(engine::Transform* parent, const char* name, float x, bool up);

}  // namespace game
