#pragma once
#include <vector>

#include "engine/base/Math.h"
#include "engine/object/GameObject.h"

namespace game {

struct GameScene;
class lentim;

// The hearts of scene 1: the icons on the hearts display, the heart and super-heart pick-ups, the
// camera-holding zones "letrai_phai" at the corridor ends, the boost effect and the music, and
// what the character's body needs to charm (its beam, glow, sounds and the row of followers).
// Placeholder looks until the art lands; names, tags, colliders and sounds are the ones the
// components rely on.

// Icons "tim_0" .. "tim_{count-1}" below the hearts display, heart 0 first: the boost period
// puts ten and more hearts back to three, so a dozen covers every count a contact can reach.
inline constexpr int kHeartIconCount = 12;
std::vector<engine::GameObject*> BuildHeartIcons(engine::GameObject* display, int count = kHeartIconCount);

// A pick-up standing on the corridor at world `position`: a heart (tag "tim") or a super heart
// (tag "suppertim"), with a trigger and the chime it plays when collected.
engine::GameObject* BuildHeartPickup(engine::Transform* parent, engine::Vector3 position, bool super);

// A zone tagged "letrai_phai" over world x [xFrom, xTo]: while the character is inside, the camera
// and the hearts display stand still and the zone's first child, a sign, shows.
engine::GameObject* BuildCameraHoldZone(engine::Transform* parent, float xFrom, float xTo, float y);

// The character's beam "line", glow "toe_hong", sounds "nhac_thua" and "nhac_thang", the followers'
// row "aa" and the defeat mark "buctuc", plus the body's head-turn and stand-up states. Parts the
// body already has are left alone.
void BuildCharmParts(engine::GameObject* nv);

// Pick-ups float at head height above the corridor, where the character's body always meets them.
inline constexpr float kPickupHeight = 0.8f;
// The camera holds still once the character is this far from the middle of a corridor: even a 4:3
// view then still shows it at the corridor's end.
inline constexpr float kCameraHoldFromX = 64;

// Where floor `number`'s pick-ups lie (world x, on the corridor).
struct PickupLayout {
    std::vector<float> hearts;
    std::vector<float> superHearts;
};
PickupLayout FloorPickups(int number);
// Floor `number`'s pick-ups at kPickupHeight and its two camera stops, on `floor`.
void BuildFloorPickups(engine::Transform* floor, int number);

// Everything above for scene 1, and the hearts component on the character's body with its scene
// fields set. Needs the corridor, the player, the camera and the hearts display already built.
lentim* BuildHearts(GameScene& scene);

}  // namespace game
