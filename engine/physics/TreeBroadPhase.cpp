#include <box2d/b2_dynamic_tree.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "engine/physics/BroadPhase.h"

namespace engine {

namespace {

b2AABB ToAabb(const Rect& r) {
    b2AABB box;
    box.lowerBound.Set(r.x, r.y);
    box.upperBound.Set(r.xMax(), r.yMax());
    return box;
}

// Box2D's broad phase done our way: a proxy per collider kept between steps, re-inserted only
// when its collider leaves the enlarged box the tree keeps for it. The pairs of enlarged boxes
// are kept too, so only the proxies that moved in the tree (or changed kind) ask it again, and
// a still or slow collider costs almost nothing.
class TreeBroadPhase : public BroadPhase {
public:
    void FindPairs(std::vector<BroadPhaseItem>& items, std::vector<BroadPhasePair>& out) override {
        DropReleasedPairs();

        moved_.clear();
        for (std::size_t i = 0; i < items.size(); ++i) {
            int& h = *items[i].handle;
            const b2AABB box = ToAabb(items[i].box);
            const b2Vec2 center = box.GetCenter();
            bool moved = false;
            if (h < 0) {
                h = tree_.CreateProxy(Enlarged(box, Slack(box)), nullptr);
                if (static_cast<std::size_t>(h) >= slots_.size()) slots_.resize(static_cast<std::size_t>(h) + 1);
                slots_[static_cast<std::size_t>(h)] = {};
                moved = true;
            } else {
                moved = Move(h, box, center - slots_[static_cast<std::size_t>(h)].center);
            }
            Slot& slot = slots_[static_cast<std::size_t>(h)];
            // A collider that becomes a trigger in place can have partners it never asked for.
            moved = moved || slot.trigger != items[i].trigger;
            slot.center = center;
            slot.item = static_cast<int>(i);
            slot.trigger = items[i].trigger;
            slot.moved = moved;
            if (moved) moved_.push_back(h);
        }

        // Pairs whose enlarged boxes parted, or that no longer hold a trigger, go.
        std::erase_if(pairs_, [&](std::uint64_t key) {
            const int a = static_cast<int>(key >> 32), b = static_cast<int>(key & 0xffffffffu);
            const Slot &sa = slots_[static_cast<std::size_t>(a)], &sb = slots_[static_cast<std::size_t>(b)];
            return !(sa.trigger || sb.trigger) || !b2TestOverlap(tree_.GetFatAABB(a), tree_.GetFatAABB(b));
        });

        // Proxies that moved in the tree find their new partners.
        fresh_.clear();
        for (int m : moved_) {
            Query q{this, m};
            tree_.Query(&q, tree_.GetFatAABB(m));
        }
        std::sort(fresh_.begin(), fresh_.end());
        fresh_.erase(std::unique(fresh_.begin(), fresh_.end()), fresh_.end());
        merged_.clear();
        std::set_union(pairs_.begin(), pairs_.end(), fresh_.begin(), fresh_.end(), std::back_inserter(merged_));
        pairs_.swap(merged_);

        // The tree works on enlarged boxes; a pair counts only if the real ones meet.
        for (std::uint64_t key : pairs_) {
            const Slot& sa = slots_[static_cast<std::size_t>(key >> 32)];
            const Slot& sb = slots_[static_cast<std::size_t>(key & 0xffffffffu)];
            const auto& a = items[static_cast<std::size_t>(sa.item)];
            const auto& b = items[static_cast<std::size_t>(sb.item)];
            if (a.box.Overlaps(b.box)) out.push_back({sa.item, sb.item});
        }
    }

    void Release(int handle) override {
        if (handle < 0 || static_cast<std::size_t>(handle) >= slots_.size()) return;
        tree_.DestroyProxy(handle);
        slots_[static_cast<std::size_t>(handle)].released = true;
        released_ = true;
    }

private:
    // Room a proxy gets on every side beyond Box2D's own, in proportion to its size: a collider
    // wanders that far before the tree hears of it again. Box2D's fixed 0.1 suits bodies of about
    // a metre moving by physics; ours are moved by hand by a step or so at a time.
    static float Slack(const b2AABB& box) {
        const b2Vec2 size = box.upperBound - box.lowerBound;
        return 0.5f * std::max(size.x, size.y);  // of 0, 0.25, 0.5 and 1, the fastest in bench_contacts
    }
    static b2AABB Enlarged(const b2AABB& box, float by) {
        b2AABB out;
        out.lowerBound = box.lowerBound - b2Vec2(by, by);
        out.upperBound = box.upperBound + b2Vec2(by, by);
        return out;
    }
    // Re-inserts the proxy only when its collider has left the box the tree keeps for it, or that
    // box has grown far larger than the collider needs (it moved fast once and has slowed).
    bool Move(int h, const b2AABB& box, b2Vec2 displacement) {
        const b2AABB& fat = tree_.GetFatAABB(h);
        const float slack = Slack(box);
        if (fat.Contains(box)) {
            const float reach = 5 * (slack + b2_aabbExtension) + b2_aabbMultiplier * std::max(std::abs(displacement.x), std::abs(displacement.y));
            if (Enlarged(box, reach).Contains(fat)) return false;
        }
        return tree_.MoveProxy(h, Enlarged(box, slack), displacement);
    }

    struct Slot {
        b2Vec2 center{0, 0};
        int item = -1;
        bool trigger = false;
        bool moved = false;
        bool released = false;
    };

    struct Query {
        TreeBroadPhase* owner;
        int self;
        bool QueryCallback(int other) {
            if (other == self) return true;
            const Slot& a = owner->slots_[static_cast<std::size_t>(self)];
            const Slot& b = owner->slots_[static_cast<std::size_t>(other)];
            if (!(a.trigger || b.trigger)) return true;
            // Two proxies that both moved find each other twice; the lower one keeps the pair.
            if (b.moved && other < self) return true;
            const auto lo = static_cast<std::uint64_t>(std::min(self, other)), hi = static_cast<std::uint64_t>(std::max(self, other));
            owner->fresh_.push_back(lo << 32 | hi);
            return true;
        }
    };

    // A released handle may be handed out again by the next CreateProxy, so its pairs go before
    // any proxy is made.
    void DropReleasedPairs() {
        if (!released_) return;
        std::erase_if(pairs_, [&](std::uint64_t key) {
            return slots_[static_cast<std::size_t>(key >> 32)].released || slots_[static_cast<std::size_t>(key & 0xffffffffu)].released;
        });
        for (Slot& s : slots_) s.released = false;
        released_ = false;
    }

    b2DynamicTree tree_;
    std::vector<Slot> slots_;
    std::vector<std::uint64_t> pairs_;  // sorted proxy pairs whose enlarged boxes meet
    std::vector<std::uint64_t> fresh_, merged_;
    std::vector<int> moved_;
    bool released_ = false;
};

}  // namespace

std::unique_ptr<BroadPhase> BroadPhase::MakeTree() { return std::make_unique<TreeBroadPhase>(); }

}  // namespace engine
