#pragma once
#include <cstdint>

#include "engine/base/Math.h"
#include "engine/object/Transform.h"

namespace engine {

// A collider's shape in world space. A box through any 2D transform is a parallelogram (a rotated
// child of a non-uniformly scaled parent is skewed), so it is kept as a centre and two half-side
// vectors; tests on it are exact, not approximations by bounds.
struct WorldShape {
    enum class Kind : std::uint8_t { Box, Circle };
    Kind kind = Kind::Box;
    Vector2 center{};
    Vector2 halfX{}, halfY{};  // box: from the centre to the middle of two adjacent sides
    float radius = 0;          // circle
    Rect aabb{};
    bool hasArea = false;      // a zero-size shape touches nothing and takes no presses

    static WorldShape Box(const Affine2& world, Vector2 offset, Vector2 size);
    static WorldShape Circle(const Affine2& world, Vector2 offset, float radius);

    bool Contains(Vector2 p) const;
    bool Overlaps(const WorldShape& other) const;
};

}  // namespace engine
