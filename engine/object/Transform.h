#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

class GameObject;

// The 2D affine placement of an object: x/y through parents' rotation and scale, z added.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1;  // columns: (a, b) is the x axis, (c, d) the y axis
    float tx = 0, ty = 0, tz = 0, sz = 1;
    Vector3 Apply(Vector3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, tz + p.z * sz}; }
    Vector3 ApplyInverse(Vector3 p) const;
    Affine2 operator*(const Affine2& child) const;
};

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const { return parent_; }
    // Keeps the world placement when keepWorld is true, as re-parenting in an editor does.
    void SetParent(Transform* newParent, bool keepWorld = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    // "a/b/c" below this transform; inactive children count.
    Transform* Find(std::string_view path) const;
    Transform* root();

    Vector3 localPosition{};
    float localRotation = 0;  // degrees about z
    Vector3 localScale{1, 1, 1};

    Vector3 position() const { return WorldMatrix().Apply({0, 0, 0}); }
    void SetPosition(Vector3 world);
    float rotation() const;  // world z rotation in degrees
    void SetRotation(float worldDegrees);
    Vector3 lossyScale() const;
    void Translate(Vector3 delta) { localPosition += delta; }  // in the parent's space

    // Kept between calls: recomputed only when this transform's or a parent's local values changed
    // (the fields are plain, so each call compares them up the chain instead of multiplying).
    Affine2 WorldMatrix() const { return CachedWorld(); }
    Affine2 LocalMatrix() const;
    Vector3 TransformPoint(Vector3 local) const { return WorldMatrix().Apply(local); }
    Vector3 InverseTransformPoint(Vector3 world) const { return WorldMatrix().ApplyInverse(world); }

private:
    friend class GameObject;
    friend class World;
    void DetachFromParent();

    const Affine2& CachedWorld() const;
    void RefreshCache() const;  // this level alone, its parent's cache being current
    const Affine2& RefreshWorld() const;  // every level from the root down

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    // The world matrix and what it was made from. `stamp_` moves on whenever world_ changes, so a
    // child knows its parent's matrix is not the one it multiplied.
    struct Cache {
        Vector3 position{}, scale{};
        float rotation = 0;
        bool valid = false;
        const Transform* parent = nullptr;
        uint64_t parentStamp = 0;
        uint64_t stamp = 0;
        Affine2 local, world;
    };
    mutable Cache cache_;
};

}  // namespace engine
