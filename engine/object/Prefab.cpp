/*
 * Runs a prefab's builder inside a World::BuildScope that stays open until the root has been
 * placed or parented; an empty prefab gives nullptr.
 */
#include "engine/object/Prefab.h"

#include "engine/object/GameObject.h"
#include "engine/object/World.h"

namespace engine {

GameObject* Instantiate(const Prefab& prefab, Vector3 position, float rotationDegrees) {
    if (!prefab) return nullptr;
    World::BuildScope scope;
    GameObject* root = prefab.build();
    if (root) {
        root->transform().SetPosition(position);
        root->transform().SetRotation(rotationDegrees);
    }
    return root;
}

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    if (!prefab) return nullptr;
    World::BuildScope scope;
    GameObject* root = prefab.build();
    // With keepWorld false, the position, rotation and scale the builder set become relative to
    // the parent.
    if (root && parent) root->transform().SetParent(parent, false);
    return root;
}

}  // namespace engine
