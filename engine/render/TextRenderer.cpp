/*
 * Derives a text box's axis-aligned world rectangle from its object's position and scale; rotation
 * changes neither width nor height.
 */
#include "engine/render/TextRenderer.h"

#include <cmath>

#include "engine/object/Transform.h"

namespace engine {

Vector2 TextRenderer::worldScale() const {
    const Affine2 m = transform().WorldMatrix();
    // Lengths cannot be negative: a mirrored scale of -2 gives 2.
    return {std::sqrt(m.a * m.a + m.b * m.b), std::sqrt(m.c * m.c + m.d * m.d)};
}

Rect TextRenderer::bounds() const {
    const Vector3 at = transform().position();
    const Vector2 k = worldScale();
    const float w = size.x * k.x, h = size.y * k.y;
    return {at.x - w / 2, at.y - h / 2, w, h};
}

}  // namespace engine
