/*
 * Creates objects, attaches components, spreads activation through the tree and searches by name
 * or tag. Each object keeps its effective state in activeInHierarchy_, worked out from its own
 * activeSelf_ and its parent's kept value, so a change has to settle in the parent before it moves
 * on to the children. Attach and RefreshActiveInHierarchy both pass behaviours to
 * World::ActivateBehaviour, except those still waiting for a build. Tag searches reuse a stored
 * answer while World::hierarchyVersion stays the same.
 */
#include "engine/object/GameObject.h"

#include <unordered_map>

#include "engine/object/World.h"

namespace engine {

Tag& Tag::operator=(std::string value) {
    if (value != value_) {
        value_ = std::move(value);
        World::HierarchyChanged();
    }
    return *this;
}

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

// Only the root's scene_ is read, so an object moved under a parent in another scene reports that
// scene at once.
int GameObject::scene() const {
    const Transform* t = &transform_;
    while (t->parent()) t = t->parent();
    return t->gameObject().scene_;
}

void GameObject::Attach(std::unique_ptr<Component> owned) {
    Component* c = owned.get();
    c->gameObject_ = this;
    components_.push_back(std::move(owned));
    // Failed lookups are kept too: without this, a GetComponent that found nothing before would go
    // on returning null for the new component. It has to come before any hook can run.
    ForgetLookups();
    auto* b = AsBehaviour(c);
    if (!b) return;
    if (b->frameHooks_ & FrameHooks::Visibility) {
        ++visibilityListeners_;
        World::HierarchyChanged();  // the render step's list of watched renderers depends on it
    }
    if (b->receivesFrameCalls_) World::AddToFrame(b);
    // During a build the behaviour is queued, so its Awake can see the finished subtree. Otherwise
    // it is activated before AddComponent returns, or, on an inactive object, when
    // RefreshActiveInHierarchy first finds the object active.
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
    // An unchanged result ends the walk, since the children depend on nothing else from here.
    // SetActive(true) under an inactive parent changes activeSelf_ but stops at this line; the
    // hooks run when the parent becomes active.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    World::HierarchyChanged();
    ForEachBehaviour([](Behaviour& b) { World::RefreshHooks(b); });
    if (now) {
        ForEachBehaviour([&](Behaviour& b) {
            // The state is tested again for each behaviour because an earlier one's hook may have
            // deactivated this object.
            if (!b.pendingBuild_ && activeInHierarchy_) World::ActivateBehaviour(b);
        });
    } else {
        ForEachBehaviour([](Behaviour& b) {
            if (b.enableCalled_) {
                // Cleared first, so an OnDisable that calls SetEnabled(false) does not run itself
                // a second time.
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
    // A kid that a hook destroyed or moved elsewhere is skipped; SetParent has already refreshed a
    // moved one.
    for (auto& k : kids)
        if (k && k->transform().parent() == &transform_) k->RefreshActiveInHierarchy();
}

namespace {
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};
}  // namespace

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
            // For "Canvas/Panel/Title" the root must be named Canvas, and Panel/Title is then
            // followed through direct children. An inactive match is passed over, so a later root
            // named Canvas may still answer.
            Transform* t = root->transform().Find(name.substr(slash + 1));
            if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
        }
    }
    return nullptr;
}

static void CollectTagged(GameObject& go, std::string_view tag, std::vector<GameObject*>& out) {
    if (!go.activeInHierarchy()) return;
    if (go.tag == tag) out.push_back(&go);
    for (Transform* c : go.transform().children()) CollectTagged(c->gameObject(), tag, out);
}

// Components ask every frame; the walk runs again only after a tag, activation, parent, creation
// or destruction has changed something. The answer is every active object with the tag, in
// hierarchy order.
static const std::vector<GameObject*>& Tagged(std::string_view tag) {
    struct Answer {
        uint64_t version;
        std::vector<GameObject*> objects;
    };
    static std::unordered_map<std::string, Answer, StringHash, std::equal_to<>> answers;
    auto it = answers.find(tag);
    if (it != answers.end() && it->second.version == World::hierarchyVersion()) return it->second.objects;
    std::vector<GameObject*> out;
    for (GameObject* root : World::LoadedRoots()) CollectTagged(*root, tag, out);
    if (answers.size() > 64) answers.clear();  // a bound for code that searches for ever-new tags
    return answers.insert_or_assign(std::string(tag), Answer{World::hierarchyVersion(), std::move(out)}).first->second.objects;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    const std::vector<GameObject*>& all = Tagged(tag);
    return all.empty() ? nullptr : all.front();
}

// Returns a copy, because a later Tagged call may replace or clear the stored vector while the
// caller is still walking it.
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) { return Tagged(tag); }

}  // namespace engine
