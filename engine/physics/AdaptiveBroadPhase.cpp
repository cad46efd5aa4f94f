#include <cstddef>

#include "engine/physics/BroadPhase.h"

namespace engine {

namespace {

// The tree for scenes of a few hundred colliders or fewer, the grid for crowds. A game scene is
// mostly walls and floors that stand still, and the tree re-inserts only the colliders that moved
// out of their room, where the grid would test them all again each step; in a crowd that moves,
// the grid wins (bench/bench_contacts.cpp). The bounds differ so a scene near one does not flip.
class AdaptiveBroadPhase : public BroadPhase {
public:
    static constexpr std::size_t kToGrid = 512, kToTree = 256;

    void FindPairs(std::vector<BroadPhaseItem>& items, std::vector<BroadPhasePair>& out) override {
        if (usingGrid_ ? items.size() < kToTree : items.size() >= kToGrid) {
            usingGrid_ = !usingGrid_;
            if (usingGrid_) {
                // The tree would go stale: start a new one when it is wanted again, and forget the
                // handles that name its proxies (every collider with one is among the items).
                for (BroadPhaseItem& item : items) *item.handle = -1;
                tree_ = BroadPhase::MakeTree();
            }
        }
        if (usingGrid_) grid_->FindPairs(items, out);
        else tree_->FindPairs(items, out);
    }

    void Release(int handle) override { tree_->Release(handle); }

private:
    std::unique_ptr<BroadPhase> tree_ = BroadPhase::MakeTree();
    std::unique_ptr<BroadPhase> grid_ = BroadPhase::MakeGrid();
    bool usingGrid_ = false;
};

}  // namespace

std::unique_ptr<BroadPhase> BroadPhase::MakeAdaptive() { return std::make_unique<AdaptiveBroadPhase>(); }

}  // namespace engine
