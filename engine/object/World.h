#pragma once
#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"

namespace engine {

class GameObject;
class Behaviour;
class Component;
class Transform;

// Owns every object of the loaded scenes, the list of behaviours the frame calls, and pending destroys.
class World {
public:
    static constexpr int kDontDestroyScene = -1;

    // Roots of a scene in creation order.
    static const std::vector<GameObject*>& Roots(int scene);
    // Roots of the active scene, then of the objects kept across loads.
    static std::vector<GameObject*> LoadedRoots();
    static int RootIndex(const GameObject& go);
    static int activeScene() { return activeScene_; }

    static void Destroy(GameObject* go, float delay = 0);
    static void Destroy(Component* c, float delay = 0);
    // Frame step 10: destroys everything marked and everything whose delay has run out.
    static void FlushDestroys();
    static void DontDestroyOnLoad(GameObject* go);
    // Destroys every object of the active scene and makes `scene` the active one.
    static void ReplaceActiveScene(int scene);
    // Destroys everything, drops every routine and delayed call: a clean slate for tests.
    static void Reset();

    // While a build is open, Awake and OnEnable wait for the whole subtree to exist.
    static void BeginBuild();
    static void EndBuild();
    struct BuildScope {
        BuildScope() { BeginBuild(); }
        ~BuildScope() { EndBuild(); }
    };

    // The behaviours the frame calls, in registration order; destroyed slots are null until compacted.
    static std::vector<Behaviour*>& FrameBehaviours() { return frameBehaviours_; }
    // Of those, the enabled ones on active objects whose class overrides a hook (`hook`: FrameHooks'
    // Update, LateUpdate, FixedUpdate or OnGUI), in the same order; and the ones not yet started.
    // Destroyed slots stay until compacted.
    static const std::vector<Behaviour*>& HookBehaviours(unsigned hook) { return hookLists_[HookIndex(hook)]; }
    // Calls `fn` on each behaviour of a hook list that had joined the frame when the pass began, in
    // order. One enabled or activated during the pass is called in it if its place is still ahead.
    template <class Fn>
    static void ForEachInHookList(unsigned hook, Fn&& fn);
    // Enabled behaviours of active objects not yet started, in the same order.
    static const std::vector<Behaviour*>& Unstarted() { return hookLists_[kUnstartedList]; }
    static constexpr unsigned kUnstarted = 1u << 4;  // ForEachInHookList walks Unstarted()
    // Takes the started ones out of Unstarted(); for the frame after its Start pass.
    static void ForgetStarted();
    static void Compact();
    // Moves on with every change a search by tag depends on: tags, activation, parents, roots,
    // creation and destruction.
    static uint64_t hierarchyVersion() { return hierarchyVersion_; }
    static void HierarchyChanged() { ++hierarchyVersion_; }
    static std::size_t ObjectCount();

private:
    friend class GameObject;
    friend class Transform;
    friend class Behaviour;
    static void AddRoot(GameObject& go);
    static void RemoveRoot(GameObject& go);
    static void Register(GameObject* go);
    static void ActivateBehaviour(Behaviour& b);
    static void DestroyNow(GameObject& go);
    static void DestroyComponentNow(Component& c);
    static void DisableSubtree(GameObject& go);
    static void DestroySubtreeComponents(GameObject& go);
    static void BuryTheDead();

    struct Delayed {
        Object* target;
        std::shared_ptr<Lifetime> life;
        double due;
        bool isObject;
    };
    static std::unordered_map<GameObject*, std::unique_ptr<GameObject>> objects_;
    static std::vector<std::unique_ptr<GameObject>> graveyard_;
    static std::vector<std::unique_ptr<Component>> componentGraveyard_;
    static inline std::vector<GameObject*> pendingDestroy_;
    static inline std::vector<Component*> pendingComponentDestroy_;
    static inline std::vector<std::pair<int, std::vector<GameObject*>>> roots_;
    static void AddToFrame(Behaviour* b);
    // Puts `b` into or takes it out of its hook lists after its enabled or active state changed.
    static void RefreshHooks(Behaviour& b);
    static void EraseFromHookList(std::size_t list, std::size_t pos);
    static void PlaceInHookList(std::size_t list, Behaviour& b, bool wanted);
    // The place of the next entry of every pass now walking a list, kept right across changes.
    static inline std::array<std::vector<std::size_t*>, 5> passCursors_;
    static inline uint64_t frameOrderCount_ = 0;
    static constexpr std::size_t kHookLists = 4;  // Update, LateUpdate, FixedUpdate, OnGUI
    static constexpr std::size_t kUnstartedList = kHookLists;  // then the unstarted
    static constexpr std::size_t HookIndex(unsigned hook) {
        std::size_t i = 0;
        while (hook > 1 && i < kHookLists) {
            hook >>= 1;
            ++i;
        }
        return i;
    }
    static inline std::vector<Behaviour*> frameBehaviours_;
    static inline std::array<std::vector<Behaviour*>, kHookLists + 1> hookLists_;
    static inline std::vector<Behaviour*> pendingAwake_;
    static inline std::vector<Delayed> delayed_;
    static inline int buildDepth_ = 0;
    static inline uint64_t hierarchyVersion_ = 0;
    static inline int activeScene_ = 0;
    static inline bool dirty_ = false;
};

template <class Fn>
void World::ForEachInHookList(unsigned hook, Fn&& fn) {
    const std::size_t i = HookIndex(hook);
    const auto& list = hookLists_[i];
    const uint64_t joinedBefore = frameOrderCount_;
    std::size_t next = 0;
    struct Cursor {
        std::vector<std::size_t*>& cursors;
        ~Cursor() { cursors.pop_back(); }
    } cursor{passCursors_[i]};
    cursor.cursors.push_back(&next);
    while (next < list.size()) {
        Behaviour* b = list[next++];
        if (b->frameOrder_ >= joinedBefore) break;  // joined during the pass: waits a frame
        fn(*b);
    }
}

// Free functions in the style game code expects.
inline void Destroy(GameObject* go, float delay = 0) { World::Destroy(go, delay); }
inline void Destroy(Component* c, float delay = 0) { World::Destroy(c, delay); }
inline void DontDestroyOnLoad(GameObject* go) { World::DontDestroyOnLoad(go); }

}  // namespace engine
