/*
 * Works out the geometry of partly filled images without drawing anything. The two linear
 * functions clamp the amount alike, so a bar and its piece of sprite stay in step, while the
 * radial one walks the rect's outline and fans triangles from the centre.
 */
#include "engine/ui/ImageFill.h"

#include <cmath>
#include <numbers>

namespace engine {

Rect LinearFillRect(Rect box, float amount, bool vertical) {
    amount = Mathf::Clamp01(amount);
    if (vertical) return {box.x, box.y, box.width, box.height * amount};
    return {box.x, box.y, box.width * amount, box.height};
}

Rect LinearFillSource(float amount, bool vertical) {
    amount = Mathf::Clamp01(amount);
    return vertical ? Rect{0, 0, 1, amount} : Rect{0, 0, amount, 1};
}

std::vector<Vector2> RadialFillTriangles(Rect box, float amount, bool clockwise) {
    std::vector<Vector2> tris;
    amount = Mathf::Clamp01(amount);
    const float hw = box.width / 2, hh = box.height / 2;
    if (amount <= 0 || hw <= 0 || hh <= 0) return tris;
    constexpr float kTurn = 2 * std::numbers::pi_v<float>;
    const Vector2 c{box.x + hw, box.y + hh};
    const float side = clockwise ? 1.f : -1.f;
    // Where the ray at `angle` (from twelve o'clock) leaves the rect.
    auto edge = [&](float angle) {
        float dx = std::sin(angle) * side, dy = std::cos(angle);
        float t = INFINITY;
        // A ray along an axis never meets the sides parallel to it; skipping them also avoids
        // dividing by zero.
        if (std::abs(dx) > 1e-7f) t = std::min(t, hw / std::abs(dx));
        if (std::abs(dy) > 1e-7f) t = std::min(t, hh / std::abs(dy));
        return Vector2{c.x + dx * t, c.y + dy * t};
    };
    // The corners lie at these angles, so the outline is exact between them.
    const float corner = std::atan2(hw, hh);
    // Must stay in ascending order, since the loop below adds outline points as it meets them.
    const float corners[] = {corner, std::numbers::pi_v<float> - corner, std::numbers::pi_v<float> + corner,
                             kTurn - corner};
    const float end = amount * kTurn;
    std::vector<Vector2> outline{edge(0)};
    for (float a : corners)
        if (a < end) outline.push_back(edge(a));
    outline.push_back(edge(end));
    tris.reserve((outline.size() - 1) * 3);
    // For a 100x100 box at 0.25 clockwise the outline is top middle, top right corner, right
    // middle: two triangles, six points.
    for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
        tris.push_back(c);
        tris.push_back(outline[i]);
        tris.push_back(outline[i + 1]);
    }
    return tris;
}

}  // namespace engine
