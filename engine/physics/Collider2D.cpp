/*
 * Keeps a list of the colliders in existence and answers overlap and point queries from a world
 * shape worked out afresh on each call. Box and circle supply that shape from their transform, and
 * the shared tests use it without knowing the kind. Point queries walk the list and keep the
 * colliders for which takesPart holds.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/physics/ContactPass.h"
#include "engine/physics/WorldShape.h"

namespace engine {

Collider2D::Collider2D() {
    receivesFrameCalls_ = false;  // the contact pass walks colliders itself
    serial_ = nextSerial_++;
    index_ = colliders_.size();
    colliders_.push_back(this);
}

Collider2D::~Collider2D() {
    ContactPass::Forget(*this);
    // Swap-remove: tearing down thousands of colliders must not be quadratic.
    Collider2D* last = colliders_.back();
    // Removing slot 1 of 4 moves the collider from slot 3 into it and sets its index_ to 1. The
    // list therefore loses creation order, which serial_ keeps. If this collider is itself last,
    // the two assignments change nothing.
    colliders_[index_] = last;
    last->index_ = index_;
    colliders_.pop_back();
}

const std::vector<Collider2D*>& Collider2D::all() { return colliders_; }

void Collider2D::OnEnable() { live_ = true; }

void Collider2D::OnDisable() {
    // Cleared first, so takesPart is already false while the contacts end.
    live_ = false;
    ContactPass::EndContactsOf(*this);
}

// live_ adds to enabled(): a collider waiting for OnEnable in an open build is enabled but does
// not take part yet.
bool Collider2D::takesPart() const { return live_ && alive() && enabled() && gameObject().activeInHierarchy(); }

bool Collider2D::Overlaps(const Collider2D& other) const {
    WorldShape a, b;
    ComputeWorldShape(a);
    other.ComputeWorldShape(b);
    return a.Overlaps(b);
}

Vector2 Collider2D::worldCenter() const {
    WorldShape s;
    ComputeWorldShape(s);
    return s.center;
}

void BoxCollider2D::ComputeWorldShape(WorldShape& out) const {
    out = WorldShape::Box(transform().WorldMatrix(), offset, size);
}

Rect Collider2D::bounds() const {
    WorldShape s;
    ComputeWorldShape(s);
    return s.aabb;
}

bool Collider2D::OverlapPoint(Vector2 world) const {
    WorldShape s;
    ComputeWorldShape(s);
    return s.Contains(world);
}

void CircleCollider2D::ComputeWorldShape(WorldShape& out) const {
    out = WorldShape::Circle(transform().WorldMatrix(), offset, radius);
}

float CircleCollider2D::worldRadius() const {
    WorldShape s;
    ComputeWorldShape(s);
    return s.radius;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 world) {
    struct Hit {
        Collider2D* collider;
        float z;
    };
    std::vector<Hit> hits;
    for (Collider2D* c : Collider2D::all())
        if (c->takesPart() && c->OverlapPoint(world)) hits.push_back({c, c->transform().position().z});
    // Creation order among equal depths keeps the answer the same from run to run.
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return a.z != b.z ? a.z < b.z : a.collider->serial_ < b.collider->serial_;
    });
    std::vector<Collider2D*> out;
    out.reserve(hits.size());
    for (const Hit& h : hits) out.push_back(h.collider);
    return out;
}

// Takes the front of the full sorted list, so ties in depth resolve exactly as in OverlapPointAll;
// null when nothing is hit.
Collider2D* Physics2D::OverlapPoint(Vector2 world) {
    auto hits = OverlapPointAll(world);
    return hits.empty() ? nullptr : hits.front();
}

}  // namespace engine
