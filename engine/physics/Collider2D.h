#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/Math.h"
#include "engine/object/Behaviour.h"

namespace engine {

struct WorldShape;

// A 2D shape in the object's space; world bounds follow the transform, scale included.
class Collider2D : public Behaviour {
public:
    Collider2D();
    ~Collider2D() override;

    bool isTrigger = false;
    Vector2 offset{};

    // World-space axis-aligned bounds.
    // Both come from the exact world shape the subclass computes.
    Rect bounds() const;
    bool OverlapPoint(Vector2 world) const;
    // Shape overlap test used by the contact pass.
    bool Overlaps(const Collider2D& other) const;
    Vector2 worldCenter() const;
    // The exact world shape every test above is made on.
    virtual void ComputeWorldShape(WorldShape& out) const = 0;

    static const std::vector<Collider2D*>& all();

    // Ends this collider's contacts at once: the exits must reach the other side while this
    // collider still exists, whether it is being disabled, deactivated or destroyed.
    void OnEnable() override;
    void OnDisable() override;

    // Enabled and awake on an active object: the colliders that take contacts and presses.
    bool takesPart() const;

    // A behaviour of this object that has a trigger hook.
    struct Listener {
        Behaviour* behaviour;
        unsigned hooks;  // its TriggerHooks, copied so a pass can skip it without reaching it
    };

private:
    friend class ContactPass;
    friend class Physics2D;
    static inline std::vector<Collider2D*> colliders_;
    static inline std::uint64_t nextSerial_ = 1;

    std::uint64_t serial_ = 0;  // creation order; orders contacts and breaks pick ties
    std::size_t index_ = 0;     // place in colliders_
    int proxy_ = -1;            // broad phase handle, kept between steps
    int contactCount_ = 0;
    bool live_ = false;         // OnEnable ran and OnDisable has not
    // The behaviours of this object whose class has a trigger hook, in component order, and the
    // hooks any of them has; rebuilt when the object's components change.
    std::vector<Listener> listeners_;
    unsigned listenerHooks_ = 0;
    std::uint32_t listenersVersion_ = 0;
    bool listenersKnown_ = false;
};

class BoxCollider2D : public Collider2D {
public:
    Vector2 size{1, 1};
    void ComputeWorldShape(WorldShape& out) const override;
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;
    float worldRadius() const;
    void ComputeWorldShape(WorldShape& out) const override;
};

// Point queries over enabled colliders on active objects, nearest the camera (smallest z) first.
class Physics2D {
public:
    static Collider2D* OverlapPoint(Vector2 world);
    static std::vector<Collider2D*> OverlapPointAll(Vector2 world);
};

}  // namespace engine
