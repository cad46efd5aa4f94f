/*
 * Holds the lifetime of game objects and components in static state, together with the scene roots
 * and the ordered lists that frame passes walk. Destruction runs in stages: Destroy marks and
 * queues, FlushDestroys drains the queues, DestroyNow and DestroyComponentNow run the callbacks
 * and move the memory to a graveyard, and BuryTheDead frees it. Compact has to drop dead pointers
 * from the frame lists before that last stage. Callbacks can re-enter these functions, so flags
 * are set before a call, pending queues are swapped out before they are walked, and Ref handles
 * are tested again.
 */
#include "engine/object/World.h"

#include <algorithm>

#include "engine/base/Time.h"
#include "engine/object/GameObject.h"
#include "engine/routine/Scheduler.h"

namespace engine {

namespace {
const std::vector<GameObject*> kNoRoots;

void CollectSubtree(GameObject& go, std::vector<GameObject*>& out) {
    out.push_back(&go);
    for (Transform* c : go.transform().children()) CollectSubtree(c->gameObject(), out);
}
}  // namespace

std::unordered_map<GameObject*, std::unique_ptr<GameObject>> World::objects_;
std::vector<std::unique_ptr<GameObject>> World::graveyard_;
std::vector<std::unique_ptr<Component>> World::componentGraveyard_;

const std::vector<GameObject*>& World::Roots(int scene) {
    for (auto& [s, list] : roots_)
        if (s == scene) return list;
    return kNoRoots;
}

std::vector<GameObject*> World::LoadedRoots() {
    std::vector<GameObject*> out = Roots(activeScene_);
    const auto& kept = Roots(kDontDestroyScene);
    out.insert(out.end(), kept.begin(), kept.end());
    return out;
}

int World::RootIndex(const GameObject& go) {
    const auto& list = Roots(go.scene_);
    auto it = std::find(list.begin(), list.end(), &go);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void World::AddRoot(GameObject& go) {
    HierarchyChanged();
    for (auto& [s, list] : roots_)
        if (s == go.scene_) {
            list.push_back(&go);
            return;
        }
    roots_.push_back({go.scene_, {&go}});
}

void World::RemoveRoot(GameObject& go) {
    HierarchyChanged();
    for (auto& [s, list] : roots_) std::erase(list, &go);
}

void World::AddToFrame(Behaviour* b) {
    frameBehaviours_.push_back(b);
    b->inFrame_ = true;
    // Must be set before RefreshHooks, which finds the behaviour's place by a binary search on it.
    b->frameOrder_ = frameOrderCount_++;
    RefreshHooks(*b);
}

// Each cursor holds the index a running pass visits next. With a cursor at 3, an insert at 1 moves
// it to 4, so the same behaviour still follows; an insert at 3 leaves it alone, so the newcomer
// comes next.
void World::PlaceInHookList(std::size_t i, Behaviour& b, bool wanted) {
    auto& list = hookLists_[i];
    auto before = [](const Behaviour* x, uint64_t order) { return x->frameOrder_ < order; };
    auto at = std::lower_bound(list.begin(), list.end(), b.frameOrder_, before);
    const auto pos = static_cast<std::size_t>(at - list.begin());
    if (wanted) {
        list.insert(at, &b);
        for (std::size_t* next : passCursors_[i])
            if (pos < *next) ++*next;
    } else if (at != list.end() && *at == &b) {
        EraseFromHookList(i, pos);
    }
}

void World::RefreshHooks(Behaviour& b) {
    const bool wanted = b.inFrame_ && b.alive() && b.enabled_ && b.gameObject().activeInHierarchy_;
    if (wanted != b.inHookLists_) {
        b.inHookLists_ = wanted;
        for (std::size_t i = 0; i < kHookLists; ++i)
            if (b.frameHooks_ & (1u << i)) PlaceInHookList(i, b, wanted);
    }
    const bool unstarted = wanted && !b.started_;
    if (unstarted != b.inUnstarted_) {
        b.inUnstarted_ = unstarted;
        PlaceInHookList(kUnstartedList, b, unstarted);
    }
}

void World::ForgetStarted() {
    auto& list = hookLists_[kUnstartedList];
    // Backwards, because an erase shifts only the entries behind it. Dead entries stay for
    // Compact.
    for (std::size_t pos = list.size(); pos-- > 0;) {
        Behaviour* b = list[pos];
        if (b->alive() && b->started_) {
            b->inUnstarted_ = false;
            EraseFromHookList(kUnstartedList, pos);
        }
    }
}

// A behaviour that removes itself during its own call sits just before the cursor: at index 2 with
// the cursor at 3, the cursor drops to 2 and the next behaviour is not skipped.
void World::EraseFromHookList(std::size_t i, std::size_t pos) {
    auto& list = hookLists_[i];
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(pos));
    for (std::size_t* next : passCursors_[i])
        if (pos < *next) --*next;
}

void World::Register(GameObject* go) {
    HierarchyChanged();
    objects_.emplace(go, std::unique_ptr<GameObject>(go));
}

std::size_t World::ObjectCount() { return objects_.size(); }

void World::ActivateBehaviour(Behaviour& b) {
    if (!b.awoken_) {
        // Set before the call, so a nested activation from Awake cannot run Awake again.
        b.awoken_ = true;
        b.Awake();
    }
    // Tested after Awake, which may have disabled, deactivated or destroyed the behaviour.
    // enableCalled_ pairs this OnEnable with one later OnDisable.
    if (b.alive() && b.enabled_ && !b.enableCalled_ && b.gameObject().activeInHierarchy_) {
        b.enableCalled_ = true;
        b.OnEnable();
    }
}

void World::BeginBuild() { ++buildDepth_; }

void World::EndBuild() {
    // Closing a nested build only counts down; the outermost close wakes the whole batch.
    if (--buildDepth_ > 0) return;
    std::vector<Behaviour*> pending;
    // Awake may open another build, so new entries must go to a fresh list, not the one being
    // walked.
    pending.swap(pendingAwake_);
    std::vector<Ref<Behaviour>> refs(pending.begin(), pending.end());
    for (auto& r : refs) {
        if (!r) continue;
        r->pendingBuild_ = false;
        if (r->gameObject().activeInHierarchy_) ActivateBehaviour(*r);
    }
}

void World::Destroy(GameObject* go, float delay) {
    if (!go || !go->alive()) return;
    if (delay > 0) {
        // The lifetime is stored beside the pointer so FlushDestroys can tell that the target died
        // during the wait without touching it.
        delayed_.push_back({go, go->lifetime(), Time::timeAsDouble + delay, true});
        return;
    }
    if (go->destroyPending_) return;
    go->destroyPending_ = true;
    pendingDestroy_.push_back(go);
}

void World::Destroy(Component* c, float delay) {
    if (!c || !c->alive()) return;
    if (delay > 0) {
        delayed_.push_back({c, c->lifetime(), Time::timeAsDouble + delay, false});
        return;
    }
    if (c->destroyPending_) return;
    c->destroyPending_ = true;
    c->gameObject_->ForgetLookups();  // lookups skip components on their way out
    pendingComponentDestroy_.push_back(c);
}

void World::DisableSubtree(GameObject& go) {
    // OnDisable for everything still enabled, then OnDestroy for everything that woke.
    if (go.activeInHierarchy_) {
        go.ForEachBehaviour([](Behaviour& b) {
            if (b.enableCalled_) {
                b.enableCalled_ = false;
                b.OnDisable();
            }
        });
    }
    for (Transform* c : go.transform().children()) DisableSubtree(c->gameObject());
}

void World::DestroySubtreeComponents(GameObject& go) {
    go.ForEachBehaviour([](Behaviour& b) {
        Scheduler::StopAll(b);
        Scheduler::CancelInvokes(b, nullptr);
        if (b.awoken_) b.OnDestroy();
    });
    for (Transform* c : go.transform().children()) DestroySubtreeComponents(c->gameObject());
}

void World::DestroyNow(GameObject& go) {
    if (!go.alive() || !objects_.contains(&go)) return;
    Ref<GameObject> self(&go);
    DisableSubtree(go);
    DestroySubtreeComponents(go);
    // A callback may have destroyed this object through a nested call, which has then done the
    // rest.
    if (!self) return;
    // Collected only now, since the callbacks can add, move or remove children.
    std::vector<GameObject*> subtree;
    CollectSubtree(go, subtree);
    for (GameObject* o : subtree) {
        for (auto& c : o->components_) c->MarkDestroyed();
        o->MarkDestroyed();
    }
    dirty_ = true;
    HierarchyChanged();
    if (go.transform_.parent_) go.transform_.DetachFromParent();
    else RemoveRoot(go);
    for (GameObject* o : subtree) {
        o->transform_.children_.clear();
        o->transform_.parent_ = nullptr;
    }
    // Freed together once the frame's lists no longer hold them (BuryTheDead).
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        // Extracting moves ownership without deleting, so the frame lists can still ask these
        // objects' behaviours whether they are alive.
        auto node = objects_.extract(*it);
        if (!node.empty()) graveyard_.push_back(std::move(node.mapped()));
    }
}

void World::BuryTheDead() {
    // Must precede the frees: Compact calls alive() through the pointers it removes.
    Compact();
    // Components first: a component's destructor may still look at its object.
    componentGraveyard_.clear();
    graveyard_.clear();
}

void World::DestroyComponentNow(Component& c) {
    if (!c.alive()) return;
    GameObject& go = *c.gameObject_;
    if (auto* b = AsBehaviour(&c)) {
        if (b->enableCalled_) {
            b->enableCalled_ = false;
            b->OnDisable();
        }
        Scheduler::StopAll(*b);
        Scheduler::CancelInvokes(*b, nullptr);
        if (b->awoken_) b->OnDestroy();
    }
    if (auto* b = AsBehaviour(&c); b && (b->frameHooks_ & FrameHooks::Visibility)) {
        --go.visibilityListeners_;
        HierarchyChanged();
    }
    c.MarkDestroyed();
    dirty_ = true;
    // A hook list may still point at this component, so its memory goes to the graveyard; the
    // emptied slot is then erased.
    for (auto& p : go.components_)
        if (p.get() == &c) componentGraveyard_.push_back(std::move(p));
    std::erase_if(go.components_, [](auto& p) { return p == nullptr; });
    go.ForgetLookups();
}

void World::FlushDestroys() {
    for (auto& d : delayed_) {
        // The tolerance absorbs rounding in the clock: with a due time of 2, a clock at
        // 1.9999999995 counts as reached.
        if (!d.life->alive || Time::timeAsDouble < d.due - 1e-9) continue;
        if (d.isObject) Destroy(static_cast<GameObject*>(d.target));
        else Destroy(static_cast<Component*>(d.target));
        d.due = -1;
    }
    std::erase_if(delayed_, [](auto& d) { return d.due < 0 || !d.life->alive; });
    // OnDestroy may destroy more, so loop until nothing is left.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        std::vector<Component*> comps;
        comps.swap(pendingComponentDestroy_);
        for (Component* c : comps) {
            // An earlier callback may have destroyed this component; its memory waits in the
            // graveyard, so the check through the pointer still works.
            Ref<Component> r(c);
            if (r) DestroyComponentNow(*c);
        }
        std::vector<GameObject*> gos;
        gos.swap(pendingDestroy_);
        std::vector<Ref<GameObject>> refs(gos.begin(), gos.end());
        for (auto& r : refs)
            if (r) DestroyNow(*r);
    }
    BuryTheDead();
}

void World::Compact() {
    if (!dirty_) return;
    auto dead = [](Behaviour* b) { return !b->alive(); };
    std::erase_if(frameBehaviours_, dead);
    // Goes through EraseFromHookList so the cursors of running passes are corrected too.
    for (std::size_t i = 0; i < hookLists_.size(); ++i)
        for (std::size_t pos = hookLists_[i].size(); pos-- > 0;)
            if (dead(hookLists_[i][pos])) EraseFromHookList(i, pos);
    std::erase_if(pendingAwake_, [](Behaviour* b) { return !b->alive(); });
    dirty_ = false;
}

void World::DontDestroyOnLoad(GameObject* go) {
    if (!go || !go->alive()) return;
    Transform* root = go->transform().root();
    GameObject& r = root->gameObject();
    if (r.scene_ == kDontDestroyScene) return;
    RemoveRoot(r);
    // RemoveRoot searches every scene's list, but AddRoot files by scene_, so the scene changes
    // between the two.
    r.scene_ = kDontDestroyScene;
    AddRoot(r);
}

void World::ReplaceActiveScene(int scene) {
    // DestroyNow edits the root list, so the walk uses a copy, and the handles skip roots that an
    // earlier callback destroyed.
    std::vector<Ref<GameObject>> old;
    for (GameObject* g : Roots(activeScene_)) old.emplace_back(g);
    for (auto& r : old)
        if (r) DestroyNow(*r);
    FlushDestroys();
    std::erase_if(roots_, [](auto& p) { return p.first != kDontDestroyScene && p.second.empty(); });
    activeScene_ = scene;
    HierarchyChanged();
}

void World::Reset() {
    // OnDestroy may create new roots, and the second pass destroys those with their callbacks.
    // Objects still left after it are released by objects_.clear() without going through
    // DestroyNow.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<Ref<GameObject>> all;
        for (auto& [s, list] : roots_)
            for (GameObject* g : list) all.emplace_back(g);
        for (auto& r : all)
            if (r) DestroyNow(*r);
    }
    pendingDestroy_.clear();
    pendingComponentDestroy_.clear();
    delayed_.clear();
    BuryTheDead();
    objects_.clear();
    roots_.clear();
    frameBehaviours_.clear();
    for (auto& list : hookLists_) list.clear();
    pendingAwake_.clear();
    buildDepth_ = 0;
    activeScene_ = 0;
    // The version moves on rather than restarting, so a search result cached before the reset
    // cannot match it.
    HierarchyChanged();
    Scheduler::Clear();
}

}  // namespace engine
