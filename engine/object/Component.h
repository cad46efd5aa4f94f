#pragma once
#include "engine/base/Ref.h"

namespace engine {

class GameObject;
class Transform;

// Anything attached to a GameObject. Game code derives from Behaviour, not from this.
class Component : public Object {
public:
    ~Component() override = default;
    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    template <class T> T* GetComponent() const;
    // Set by Behaviour, so the engine's passes need no dynamic_cast to find behaviours.
    bool isBehaviour() const { return isBehaviour_; }

protected:
    Component() = default;
    bool isBehaviour_ = false;

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    bool destroyPending_ = false;
};

}  // namespace engine
