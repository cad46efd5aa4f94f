#pragma once
#include <vector>

#include "engine/base/Math.h"

namespace engine {

// The shapes of a partly filled image, in the pixels of its rect.

// The filled part for Horizontal (from the left) and Vertical (from the bottom), and the matching
// part of the sprite (0..1 from its bottom-left).
Rect LinearFillRect(Rect box, float amount, bool vertical);
Rect LinearFillSource(float amount, bool vertical);

// A pie over the rect from twelve o'clock, clockwise unless told otherwise, covering `amount` of
// the full turn; three points a triangle, fanned from the centre. Empty at 0, the whole rect at 1.
std::vector<Vector2> RadialFillTriangles(Rect box, float amount, bool clockwise);

}  // namespace engine
