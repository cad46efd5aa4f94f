#include "engine/object/Transform.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <numbers>

#include "engine/object/GameObject.h"
#include "engine/object/World.h"

namespace engine {

Vector3 Affine2::ApplyInverse(Vector3 p) const {
    float det = a * d - b * c;
    float px = p.x - tx, py = p.y - ty;
    float z = sz != 0 ? (p.z - tz) / sz : 0.f;
    if (det == 0) return {0, 0, z};
    return {(d * px - c * py) / det, (-b * px + a * py) / det, z};
}

Affine2 Affine2::operator*(const Affine2& m) const {
    Affine2 r;
    r.a = a * m.a + c * m.b;
    r.b = b * m.a + d * m.b;
    r.c = a * m.c + c * m.d;
    r.d = b * m.c + d * m.d;
    r.tx = a * m.tx + c * m.ty + tx;
    r.ty = b * m.tx + d * m.ty + ty;
    r.tz = tz + m.tz * sz;
    r.sz = sz * m.sz;
    return r;
}

Affine2 Transform::LocalMatrix() const {
    float cs = 1, sn = 0;  // most objects never turn
    if (localRotation != 0) {
        const float rad = localRotation * std::numbers::pi_v<float> / 180.f;
        cs = std::cos(rad);
        sn = std::sin(rad);
    }
    Affine2 m;
    m.a = cs * localScale.x;
    m.b = sn * localScale.x;
    m.c = -sn * localScale.y;
    m.d = cs * localScale.y;
    m.tx = localPosition.x;
    m.ty = localPosition.y;
    m.tz = localPosition.z;
    m.sz = localScale.z;
    return m;
}

namespace {
// Stamps are unique across all transforms, so a new transform at a freed one's address is never
// mistaken for the parent a child last multiplied.
uint64_t worldStamps = 0;
}  // namespace

namespace {
// The bits, not the values: cheaper than seven float compares on the path every world placement
// takes, and a matrix kept for 0 is then never reused for -0.
bool SameBits(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof(Vector3)) == 0; }
// memcmp rather than std::bit_cast: the browser build's libc++ (13) has no bit_cast.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }
}  // namespace

// Inlined into the loop below: a call per level cost as much as the level's own checks.
[[gnu::always_inline]] inline void Transform::RefreshCache() const {
    // The parent's cache is up to date already: CachedWorld refreshes from the root down.
    Cache& c = cache_;
    const bool localChanged = !c.valid || !SameBits(localPosition, c.position) || !SameBits(localScale, c.scale) ||
                              !SameBits(localRotation, c.rotation);
    if (localChanged) {
        c.position = localPosition;
        c.scale = localScale;
        c.rotation = localRotation;
        c.local = LocalMatrix();
    }
    if (parent_) {
        const Cache& p = parent_->cache_;
        if (localChanged || c.parent != parent_ || c.parentStamp != p.stamp) {
            c.world = p.world * c.local;
            c.parent = parent_;
            c.parentStamp = p.stamp;
            c.stamp = ++worldStamps;
        }
    } else if (localChanged || c.parent) {
        c.world = c.local;
        c.parent = nullptr;
        c.stamp = ++worldStamps;
    }
    c.valid = true;
}

const Affine2& Transform::CachedWorld() const {
    // Most calls find nothing changed anywhere up the chain: that is checked first, writing nothing.
    for (const Transform* t = this;; t = t->parent_) {
        const Cache& c = t->cache_;
        if (!c.valid || c.parent != t->parent_ || !SameBits(t->localPosition, c.position) ||
            !SameBits(t->localScale, c.scale) || !SameBits(t->localRotation, c.rotation))
            break;
        if (!t->parent_) return cache_.world;
        if (c.parentStamp != t->parent_->cache_.stamp) break;
    }
    return RefreshWorld();
}

// Kept out of line so the check above stays small.
[[gnu::noinline]] const Affine2& Transform::RefreshWorld() const {
    // Something changed: a loop from the root down instead of a call per ancestor.
    constexpr int kChain = 16;
    const Transform* chain[kChain];
    int n = 0;
    const Transform* t = this;
    for (; t && n < kChain; t = t->parent_) chain[n++] = t;
    if (t) t->CachedWorld();  // a deeper ancestry: the part above the chain first
    while (n > 0) chain[--n]->RefreshCache();
    return cache_.world;
}

void Transform::SetPosition(Vector3 world) {
    localPosition = parent_ ? parent_->WorldMatrix().ApplyInverse(world) : world;
}

float Transform::rotation() const {
    float r = localRotation;
    for (Transform* p = parent_; p; p = p->parent_) r += p->localRotation;
    return r;
}

void Transform::SetRotation(float worldDegrees) { localRotation = worldDegrees - (parent_ ? parent_->rotation() : 0.f); }

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale;
    for (Transform* p = parent_; p; p = p->parent_) s = {s.x * p->localScale.x, s.y * p->localScale.y, s.z * p->localScale.z};
    return s;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return World::RootIndex(owner_);
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_) {
            if (c->owner_.name == part) { next = c; break; }
        }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    std::erase(parent_->children_, this);
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    for (Transform* p = newParent; p; p = p->parent_)
        if (p == this) return;  // a cycle would orphan the subtree
    Vector3 worldPos = position();
    float worldRot = rotation();
    Vector3 worldScale = lossyScale();
    bool wasRoot = parent_ == nullptr;
    World::HierarchyChanged();
    DetachFromParent();
    if (wasRoot) World::RemoveRoot(owner_);
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(this);
    } else {
        World::AddRoot(owner_);
    }
    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3{1, 1, 1};
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    owner_.RefreshActiveInHierarchy();
}

}  // namespace engine
