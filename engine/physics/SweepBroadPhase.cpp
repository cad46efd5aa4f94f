/*
 * Rebuilds the pair list from the current boxes on every call, carrying over only the storage of
 * one sorted array. Each box becomes an entry with its range on both axes and its index in the
 * caller's list, so sorting never disturbs the indices that pairs report. A pair is appended once,
 * and only when at least one side is a trigger.
 */
#include <algorithm>
#include <cstddef>

#include "engine/physics/BroadPhase.h"

namespace engine {

namespace {

// Sorts the boxes along the axis they spread over most, then sweeps: each box meets only the
// boxes that start before it ends on that axis, and is tested on the other axis.
class SweepBroadPhase : public BroadPhase {
public:
    void FindPairs(std::vector<BroadPhaseItem>& items, std::vector<BroadPhasePair>& out) override {
        const std::size_t n = items.size();
        if (n < 2) return;
        const bool alongX = SpreadsWiderInX(items);
        sorted_.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const Rect& r = items[i].box;
            sorted_[i] = alongX ? Entry{r.x, r.xMax(), r.y, r.yMax(), static_cast<int>(i), items[i].trigger}
                                : Entry{r.y, r.yMax(), r.x, r.xMax(), static_cast<int>(i), items[i].trigger};
        }
        std::sort(sorted_.begin(), sorted_.end(), [](const Entry& a, const Entry& b) { return a.min < b.min; });
        for (std::size_t i = 0; i < n; ++i) {
            const Entry& a = sorted_[i];
            // Entries are ordered by min, so the first one starting past a.max ends the search:
            // with a spanning 0 to 2, a start at 2 is still tried and 3 stops it.
            for (std::size_t j = i + 1; j < n && sorted_[j].min <= a.max; ++j) {
                const Entry& b = sorted_[j];
                if (!(a.trigger || b.trigger)) continue;
                if (b.crossMin <= a.crossMax && a.crossMin <= b.crossMax) out.push_back({a.item, b.item});
            }
        }
    }

    void Release(int) override {}

private:
    struct Entry {
        float min, max, crossMin, crossMax;
        int item;
        bool trigger;
    };

    static bool SpreadsWiderInX(const std::vector<BroadPhaseItem>& items) {
        double sx = 0, sy = 0, sxx = 0, syy = 0;
        for (const auto& it : items) {
            const double x = it.box.x + it.box.width * 0.5, y = it.box.y + it.box.height * 0.5;
            sx += x;
            sy += y;
            sxx += x * x;
            syy += y * y;
        }
        const double n = static_cast<double>(items.size());
        // Compares the centres' squared deviations from their mean: centres at 0 and 4 give 16 -
        // 16 / 2 = 8. A tie picks x.
        return sxx - sx * sx / n >= syy - sy * sy / n;
    }

    std::vector<Entry> sorted_;
};

}  // namespace

std::unique_ptr<BroadPhase> BroadPhase::MakeSweep() { return std::make_unique<SweepBroadPhase>(); }

}  // namespace engine
