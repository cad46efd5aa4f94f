/*
 * Each time the object is enabled, one burst fires at its position, shifted -1 in z.
 */
#include "game/charm/WinSparkle.h"

#include "engine/object/GameObject.h"
#include "game/art/Art.h"
#include "game/art/ArtMotion.h"

namespace game {

void WinSparkle::OnEnable() { SparkleBurst(transform().position() + engine::Vector3{0, 0, -1}, {1, 0.4f, 0.65f, 1}, 12, 2.4f); }

}  // namespace game
