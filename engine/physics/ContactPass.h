#pragma once
#include <cstddef>

namespace engine {

class Collider2D;

// The trigger contacts of the fixed step: which pairs touch, and the enter, stay and exit calls.
class ContactPass {
public:
    // Finds this step's contacts and sends OnTriggerExit2D for the ended ones, then
    // OnTriggerEnter2D for the new ones, then OnTriggerStay2D for the ones that go on.
    static void Step();
    // The collider is going (disabled, deactivated or destroyed): its contacts end now, while it
    // still exists to be passed to the other side's OnTriggerExit2D.
    static void EndContactsOf(Collider2D& collider);
    // From the collider's destructor: drops what the pass keeps for it, with no callbacks.
    static void Forget(Collider2D& collider);
    // Drops every contact with no callbacks and empties the broad phase.
    static void Clear();
    static std::size_t contactCount();

    // The default, Adaptive, is Box2D's dynamic tree kept between steps while there are a few
    // hundred colliders or fewer, and a grid made afresh each step for more (the benchmark's
    // choice); the tree, the grid and a sort-and-sweep can be had alone, so the benchmark and the
    // tests can hold them against each other.
    enum class BroadPhaseKind { Adaptive, Grid, Tree, Sweep };
    static void UseBroadPhase(BroadPhaseKind kind);
    static BroadPhaseKind broadPhase();

private:
    static void RefreshListeners(Collider2D& collider);
    struct Snapshot;
    template <class Lasts, class Hook>
    static void Deliver(Collider2D* side, Collider2D* other, unsigned bit, Lasts lasts, Hook hook,
                        const Snapshot* snapshot = nullptr);
    static void SendExit(Collider2D* side, Collider2D* other);
};

}  // namespace engine
