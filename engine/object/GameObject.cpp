#include "engine/object/GameObject.h"

#include "engine/object/World.h"

namespace engine {

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(*this) {}

GameObject::~GameObject() = default;

Transform& Component::transform() const { return gameObject_->transform(); }

GameObject* GameObject::Create(std::string name, Transform* parent) {
    auto* go = new GameObject(std::move(name));
    World::Register(go);
    go->scene_ = parent ? parent->gameObject().scene() : World::activeScene();
    if (parent) {
        go->transform_.parent_ = parent;
        parent->children_.push_back(&go->transform_);
        go->activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
    } else {
        World::AddRoot(*go);
    }
    return go;
}

int GameObject::scene() const {
    const Transform* t = &transform_;
    while (t->parent()) t = t->parent();
    return t->gameObject().scene_;
}

void GameObject::Attach(std::unique_ptr<Component> owned) {
    Component* c = owned.get();
    c->gameObject_ = this;
    components_.push_back(std::move(owned));
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b) return;
    if (b->frameHooks_ & FrameHooks::Visibility) ++visibilityListeners_;
    if (b->receivesFrameCalls_) World::AddToFrame(b);
    if (World::buildDepth_ > 0) {
        b->pendingBuild_ = true;
        World::pendingAwake_.push_back(b);
    } else if (activeInHierarchy_) {
        World::ActivateBehaviour(*b);
    }
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    Transform* p = transform_.parent();
    bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now) {
        ForEachBehaviour([&](Behaviour& b) {
            if (!b.pendingBuild_ && activeInHierarchy_) World::ActivateBehaviour(b);
        });
    } else {
        ForEachBehaviour([](Behaviour& b) {
            if (b.enableCalled_) {
                b.enableCalled_ = false;
                b.OnDisable();
            }
            // Deactivating the object ends its routines; disabling the component alone does not.
            b.StopAllRoutines();
        });
    }
    // Children may be re-ordered by the hooks, so walk a snapshot.
    std::vector<Ref<GameObject>> kids;
    for (Transform* c : transform_.children()) kids.emplace_back(&c->gameObject());
    for (auto& k : kids)
        if (k && k->transform().parent() == &transform_) k->RefreshActiveInHierarchy();
}

static GameObject* FindIn(GameObject& go, std::string_view name) {
    if (!go.activeInHierarchy()) return nullptr;
    if (go.name == name) return &go;
    for (Transform* c : go.transform().children())
        if (GameObject* f = FindIn(c->gameObject(), name)) return f;
    return nullptr;
}

GameObject* GameObject::Find(std::string_view name) {
    auto slash = name.find('/');
    for (GameObject* root : World::LoadedRoots()) {
        if (slash == std::string_view::npos) {
            if (GameObject* f = FindIn(*root, name)) return f;
        } else if (root->activeInHierarchy() && root->name == name.substr(0, slash)) {
            Transform* t = root->transform().Find(name.substr(slash + 1));
            if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
        }
    }
    return nullptr;
}

static void CollectTagged(GameObject& go, std::string_view tag, std::vector<GameObject*>& out, bool firstOnly) {
    if (!go.activeInHierarchy() || (firstOnly && !out.empty())) return;
    if (go.tag == tag) out.push_back(&go);
    for (Transform* c : go.transform().children()) CollectTagged(c->gameObject(), tag, out, firstOnly);
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (GameObject* root : World::LoadedRoots()) {
        CollectTagged(*root, tag, out, true);
        if (!out.empty()) return out.front();
    }
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (GameObject* root : World::LoadedRoots()) CollectTagged(*root, tag, out, false);
    return out;
}

}  // namespace engine
