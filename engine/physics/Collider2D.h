#pragma once
#include <vector>

#include "engine/base/Math.h"
#include "engine/object/Behaviour.h"

namespace engine {

// A 2D shape in the object's space; world bounds follow the transform, scale included.
class Collider2D : public Behaviour {
public:
    Collider2D();
    ~Collider2D() override;

    bool isTrigger = false;
    Vector2 offset{};

    // World-space axis-aligned bounds.
    virtual Rect bounds() const = 0;
    virtual bool OverlapPoint(Vector2 world) const = 0;
    // Shape overlap test used by the contact pass.
    bool Overlaps(const Collider2D& other) const;
    Vector2 worldCenter() const;

    static const std::vector<Collider2D*>& all();

private:
    static inline std::vector<Collider2D*> colliders_;
};

class BoxCollider2D : public Collider2D {
public:
    Vector2 size{1, 1};
    Rect bounds() const override;
    bool OverlapPoint(Vector2 world) const override;
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;
    Rect bounds() const override;
    bool OverlapPoint(Vector2 world) const override;
    float worldRadius() const;
};

// Point queries over enabled colliders on active objects.
class Physics2D {
public:
    static Collider2D* OverlapPoint(Vector2 world);
    static std::vector<Collider2D*> OverlapPointAll(Vector2 world);
};

}  // namespace engine
