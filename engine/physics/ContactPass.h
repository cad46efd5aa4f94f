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

    // Box2D's dynamic tree (the default, which the benchmark picked) or a sort-and-sweep of our
    // own, kept so the benchmark and the tests can hold the two against each other.
    enum class BroadPhaseKind { Tree, Sweep };
    static void UseBroadPhase(BroadPhaseKind kind);
    static BroadPhaseKind broadPhase();
};

}  // namespace engine
