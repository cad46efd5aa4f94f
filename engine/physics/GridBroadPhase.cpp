#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/physics/BroadPhase.h"

namespace engine {

namespace {

// A uniform grid made afresh each step. Every box is filed by the cell of its lower corner, with
// cells as wide as nearly all boxes: such a box can meet only boxes filed in its own cell or the
// eight around it, so each box looks at its own cell and four neighbours (the other four look at
// it) and a pair is found once. The few boxes wider than a cell are filed nowhere and look over
// every cell they reach instead. Counting sort and flat arrays: no tree to keep, nothing per pair
// kept between steps, memory read in order.
class GridBroadPhase : public BroadPhase {
public:
    void FindPairs(std::vector<BroadPhaseItem>& items, std::vector<BroadPhasePair>& out) override {
        const std::size_t n = items.size();
        if (n < 2) return;
        ChooseCells(items);

        // Count, then place: entries of one cell end up side by side, cells in row order.
        const std::size_t cells = static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_);
        start_.assign(cells + 1, 0);
        cellOf_.resize(n);
        big_.clear();
        for (std::size_t i = 0; i < n; ++i) {
            const Rect& r = items[i].box;
            if (std::max(r.width, r.height) > cell_) {
                big_.push_back(static_cast<int>(i));
                cellOf_[i] = -1;
                continue;
            }
            const int c = CellIndex(Col(r.x), Row(r.y));
            cellOf_[i] = c;
            ++start_[static_cast<std::size_t>(c) + 1];
        }
        for (std::size_t c = 0; c < cells; ++c) start_[c + 1] += start_[c];
        entries_.resize(n - big_.size());
        fill_.assign(start_.begin(), start_.end() - 1);
        for (std::size_t i = 0; i < n; ++i) {
            if (cellOf_[i] < 0) continue;
            const Rect& r = items[i].box;
            entries_[fill_[static_cast<std::size_t>(cellOf_[i])]++] = {r.x, r.y, r.xMax(), r.yMax(), static_cast<int>(i), items[i].trigger};
        }

        // Each filed box against the rest of its cell, the next cell in its row and the three
        // above it (side by side in the entries, so one run).
        Out sink{out, out.size()};
        for (int row = 0; row < rows_; ++row) {
            for (int col = 0; col < cols_; ++col) {
                const std::size_t here = static_cast<std::size_t>(CellIndex(col, row));
                const std::uint32_t b = start_[here], e = start_[here + 1];
                if (b == e) continue;
                const std::uint32_t rb = col + 1 < cols_ ? start_[here + 1] : 0, re = col + 1 < cols_ ? start_[here + 2] : 0;
                std::uint32_t ub = 0, ue = 0;
                if (row + 1 < rows_) {
                    ub = start_[static_cast<std::size_t>(CellIndex(std::max(col - 1, 0), row + 1))];
                    ue = start_[static_cast<std::size_t>(CellIndex(std::min(col + 1, cols_ - 1), row + 1)) + 1];
                }
                const std::size_t count = e - b;
                sink.Reserve(count * (count - 1) / 2 + count * ((re - rb) + (ue - ub)));
                for (std::uint32_t i = b; i < e; ++i) {
                    const Entry& a = entries_[i];
                    for (std::uint32_t j = i + 1; j < e; ++j) sink.Test(a, entries_[j]);
                    for (std::uint32_t j = rb; j < re; ++j) sink.Test(a, entries_[j]);
                    for (std::uint32_t j = ub; j < ue; ++j) sink.Test(a, entries_[j]);
                }
            }
        }

        // The wide boxes: against each other, and against the filed boxes of every cell they
        // reach, widened by one cell since a filed box reaches up to a cell past its own.
        for (std::size_t x = 0; x < big_.size(); ++x) {
            const BroadPhaseItem& bi = items[static_cast<std::size_t>(big_[x])];
            const Entry a{bi.box.x, bi.box.y, bi.box.xMax(), bi.box.yMax(), big_[x], bi.trigger};
            sink.Reserve(big_.size());
            for (std::size_t y = x + 1; y < big_.size(); ++y) {
                const BroadPhaseItem& bj = items[static_cast<std::size_t>(big_[y])];
                sink.Test(a, {bj.box.x, bj.box.y, bj.box.xMax(), bj.box.yMax(), big_[y], bj.trigger});
            }
            const int c0 = std::max(Col(a.x0) - 1, 0), c1 = Col(a.x1);
            const int r0 = std::max(Row(a.y0) - 1, 0), r1 = Row(a.y1);
            for (int row = r0; row <= r1; ++row) {
                const std::uint32_t b = start_[static_cast<std::size_t>(CellIndex(c0, row))];
                const std::uint32_t e = start_[static_cast<std::size_t>(CellIndex(c1, row)) + 1];
                sink.Reserve(e - b);
                for (std::uint32_t j = b; j < e; ++j) sink.Test(a, entries_[j]);
            }
        }
        out.resize(sink.used);
    }

    void Release(int) override {}

private:
    struct Entry {
        float x0, y0, x1, y1;
        int item;
        bool trigger;
    };

    // Writes every candidate and keeps it only if the boxes meet: whether they do is a coin toss
    // the processor cannot guess, so no branch is taken on it.
    struct Out {
        std::vector<BroadPhasePair>& pairs;
        std::size_t used;
        void Reserve(std::size_t more) {
            if (pairs.size() < used + more) pairs.resize(std::max(pairs.size() * 2, used + more));
        }
        void Test(const Entry& a, const Entry& b) {
            pairs[used] = {a.item, b.item};
            used += static_cast<std::size_t>((a.trigger || b.trigger) & (a.x0 <= b.x1) & (b.x0 <= a.x1) & (a.y0 <= b.y1) & (b.y0 <= a.y1));
        }
    };

    // Cells as wide as nine boxes in ten (the rest are the wide ones), grown if the world is so
    // spread out that the grid would have far more cells than boxes. The width only sets the
    // cost, never the answer, so it is read from a sample of at most 256 boxes.
    void ChooseCells(const std::vector<BroadPhaseItem>& items) {
        const std::size_t n = items.size();
        const std::size_t stride = std::max<std::size_t>(1, n / 256);
        extents_.clear();
        float minX = items[0].box.x, minY = items[0].box.y, maxX = minX, maxY = minY;
        for (std::size_t i = 0; i < n; ++i) {
            const Rect& r = items[i].box;
            if (i % stride == 0) extents_.push_back(std::max(r.width, r.height));
            minX = std::min(minX, r.x);
            minY = std::min(minY, r.y);
            maxX = std::max(maxX, r.x);
            maxY = std::max(maxY, r.y);
        }
        const std::size_t m = extents_.size();
        const std::size_t at = m - 1 - m / 10;
        std::nth_element(extents_.begin(), extents_.begin() + static_cast<std::ptrdiff_t>(at), extents_.end());
        // A little wider than the boxes, so rounding never files a box two cells from one it meets.
        cell_ = std::max(extents_[at] * 1.01f, 1e-6f);
        const double spanX = static_cast<double>(maxX) - minX, spanY = static_cast<double>(maxY) - minY;
        const double limit = 2.0 * static_cast<double>(n) + 16;
        double cols = std::floor(spanX / cell_) + 1, rows = std::floor(spanY / cell_) + 1;
        if (cols * rows > limit) {
            cell_ = static_cast<float>(cell_ * std::sqrt(cols * rows / limit) * 1.01);
            cols = std::floor(spanX / cell_) + 1;
            rows = std::floor(spanY / cell_) + 1;
            while (cols * rows > limit) {
                cell_ *= 1.25f;
                cols = std::floor(spanX / cell_) + 1;
                rows = std::floor(spanY / cell_) + 1;
            }
        }
        originX_ = minX;
        originY_ = minY;
        inv_ = 1.0f / cell_;
        cols_ = static_cast<int>(cols);
        rows_ = static_cast<int>(rows);
    }

    // Clamped, so a box past the last corner (a wide box's far side) lands in the edge cell.
    int Col(float x) const { return std::clamp(static_cast<int>((x - originX_) * inv_), 0, cols_ - 1); }
    int Row(float y) const { return std::clamp(static_cast<int>((y - originY_) * inv_), 0, rows_ - 1); }
    int CellIndex(int col, int row) const { return row * cols_ + col; }

    float cell_ = 1, inv_ = 1, originX_ = 0, originY_ = 0;
    int cols_ = 1, rows_ = 1;
    std::vector<float> extents_;
    std::vector<std::uint32_t> start_, fill_;
    std::vector<int> cellOf_, big_;
    std::vector<Entry> entries_;
};

}  // namespace

std::unique_ptr<BroadPhase> BroadPhase::MakeGrid() { return std::make_unique<GridBroadPhase>(); }

}  // namespace engine
