#pragma once
#include <memory>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

// One collider taking part in this step, as the broad phase sees it.
struct BroadPhaseItem {
    Rect box;
    bool trigger;
    int* handle;  // the broad phase's own handle for this collider between steps; -1 for none
};

struct BroadPhasePair {
    int a, b;  // indices into the step's items
};

// Finds the pairs of items whose boxes overlap, with at least one of the two a trigger (the only
// pairs that can make a contact), each pair once and in no particular order.
class BroadPhase {
public:
    virtual ~BroadPhase() = default;
    virtual void FindPairs(std::vector<BroadPhaseItem>& items, std::vector<BroadPhasePair>& out) = 0;
    // The collider behind `handle` has left the pass (disabled, deactivated, destroyed).
    virtual void Release(int handle) = 0;

    static std::unique_ptr<BroadPhase> MakeTree();   // Box2D's dynamic tree
    static std::unique_ptr<BroadPhase> MakeSweep();  // sort and sweep along the wider axis
    static std::unique_ptr<BroadPhase> MakeGrid();   // a uniform grid made afresh each step
    static std::unique_ptr<BroadPhase> MakeAdaptive();  // the tree for few colliders, the grid for many
};

}  // namespace engine
