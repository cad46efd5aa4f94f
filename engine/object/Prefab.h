#pragma once
#include <functional>
#include <string>

#include "engine/base/Math.h"

namespace engine {

class GameObject;
class Transform;

// A named builder of a fresh subtree; it returns the subtree's root.
struct Prefab {
    std::string name;
    std::function<GameObject*()> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

// Builds the subtree, places it, then wakes it: Awake and OnEnable see the whole subtree.
GameObject* Instantiate(const Prefab& prefab, Vector3 position, float rotationDegrees = 0);
GameObject* Instantiate(const Prefab& prefab, Transform* parent);

}  // namespace engine
