#include "engine/physics/WorldShape.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
Vector2 Perp(Vector2 v) { return {-v.y, v.x}; }

// A broken transform (a NaN or an infinite scale) must not reach the broad phase.
bool Finite(const Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

float DistanceSquaredToSegment(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 ab = b - a, ap = p - a;
    float len2 = Dot(ab, ab);
    float t = len2 > 0 ? std::clamp(Dot(ap, ab) / len2, 0.f, 1.f) : 0.f;
    Vector2 d = ap - ab * t;
    return Dot(d, d);
}

// Half the extent of a box along `axis` (scaled by the axis length, like every projection here).
float BoxReach(const WorldShape& box, Vector2 axis) {
    return std::abs(Dot(box.halfX, axis)) + std::abs(Dot(box.halfY, axis));
}

bool BoxBox(const WorldShape& a, const WorldShape& b) {
    // Separating axes: the side normals of both parallelograms.
    const Vector2 axes[4] = {Perp(a.halfX), Perp(a.halfY), Perp(b.halfX), Perp(b.halfY)};
    Vector2 d = b.center - a.center;
    for (Vector2 n : axes)
        if (std::abs(Dot(d, n)) > BoxReach(a, n) + BoxReach(b, n)) return false;
    return true;
}

bool BoxCircle(const WorldShape& box, const WorldShape& circle) {
    if (box.Contains(circle.center)) return true;
    const Vector2 c = box.center, x = box.halfX, y = box.halfY;
    const Vector2 corners[4] = {c - x - y, c + x - y, c + x + y, c - x + y};
    const float r2 = circle.radius * circle.radius;
    for (int i = 0; i < 4; ++i)
        if (DistanceSquaredToSegment(circle.center, corners[i], corners[(i + 1) % 4]) <= r2) return true;
    return false;
}

}  // namespace

WorldShape WorldShape::Box(const Affine2& m, Vector2 offset, Vector2 size) {
    WorldShape s;
    s.kind = Kind::Box;
    Vector3 c = m.Apply({offset.x, offset.y, 0});
    s.center = {c.x, c.y};
    const float hx = std::abs(size.x) * 0.5f, hy = std::abs(size.y) * 0.5f;
    s.halfX = Vector2{m.a, m.b} * hx;
    s.halfY = Vector2{m.c, m.d} * hy;
    const float ex = std::abs(s.halfX.x) + std::abs(s.halfY.x), ey = std::abs(s.halfX.y) + std::abs(s.halfY.y);
    s.aabb = {s.center.x - ex, s.center.y - ey, 2 * ex, 2 * ey};
    s.hasArea = Cross(s.halfX, s.halfY) != 0 && Finite(s.aabb);
    return s;
}

WorldShape WorldShape::Circle(const Affine2& m, Vector2 offset, float radius) {
    WorldShape s;
    s.kind = Kind::Circle;
    Vector3 c = m.Apply({offset.x, offset.y, 0});
    s.center = {c.x, c.y};
    // The larger axis scale, as editors do; a circle stays a circle under non-uniform scale.
    const float scale = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
    s.radius = std::max(radius, 0.f) * scale;
    s.aabb = {s.center.x - s.radius, s.center.y - s.radius, 2 * s.radius, 2 * s.radius};
    s.hasArea = s.radius > 0 && Finite(s.aabb);
    return s;
}

bool WorldShape::Contains(Vector2 p) const {
    if (!hasArea) return false;
    const Vector2 d = p - center;
    if (kind == Kind::Circle) return Dot(d, d) <= radius * radius;
    // p = center + s * halfX + t * halfY; inside when both |s| and |t| are at most 1.
    const float det = Cross(halfX, halfY);
    const float s = Cross(d, halfY) / det, t = Cross(halfX, d) / det;
    constexpr float kEdge = 1 + 1e-6f;  // points on the edge count, despite rounding
    return std::abs(s) <= kEdge && std::abs(t) <= kEdge;
}

bool WorldShape::Overlaps(const WorldShape& o) const {
    if (!hasArea || !o.hasArea || !aabb.Overlaps(o.aabb)) return false;
    if (kind == Kind::Circle && o.kind == Kind::Circle) {
        const Vector2 d = o.center - center;
        const float r = radius + o.radius;
        return Dot(d, d) <= r * r;
    }
    if (kind == Kind::Box && o.kind == Kind::Box) return BoxBox(*this, o);
    return kind == Kind::Box ? BoxCircle(*this, o) : BoxCircle(o, *this);
}

}  // namespace engine
