#pragma once

#include <algorithm>
#include <vector>

// Pairs of overlapping plan boxes, found by a sweep along X instead of comparing
// every pair: the boxes are sorted by their low X and each is compared only with the
// boxes still open at that X. The cost is n log n plus the pairs reported (and the
// boxes open at once). Borders that touch count as overlapping.
struct RmSweepBox {
    double minX, minY, maxX, maxY;
    int index; // the caller's number of the box, handed to the report
};

namespace rm_sweep_detail {

inline void SortByLowX(std::vector<RmSweepBox>& boxes) {
    std::sort(boxes.begin(), boxes.end(), [](const RmSweepBox& a, const RmSweepBox& b) {
        return a.minX < b.minX || (a.minX == b.minX && a.index < b.index);
    });
}

// The boxes still open at the sweep's X, in the order they were opened: only what
// the scan reads, so that a long list stays small in memory.
class OpenBoxes {
public:
    void Add(const RmSweepBox& box) { open_.push_back({box.maxX, box.minY, box.maxY, box.index}); }

    // Drops the open boxes that end before box.minX and calls hit(index) for each
    // box left that overlaps box in Y, in the order they were opened. Dropping and
    // scanning are one pass.
    template <class Hit> void Scan(const RmSweepBox& box, Hit hit) {
        const double x = box.minX, minY = box.minY, maxY = box.maxY;
        std::size_t keep = 0;
        const std::size_t n = open_.size();
        for (std::size_t k = 0; k < n; ++k) {
            const Open& other = open_[k];
            if (other.maxX < x)
                continue;
            if (other.minY <= maxY && minY <= other.maxY)
                hit(other.index);
            if (keep != k)
                open_[keep] = other;
            ++keep;
        }
        open_.resize(keep);
    }

private:
    struct Open {
        double maxX, minY, maxY;
        int index;
    };
    std::vector<Open> open_;
};

} // namespace rm_sweep_detail

// report(i, j) for every box i of a and j of b that overlap; the order of the calls
// is not fixed.
template <class Report>
void SweepPairs(std::vector<RmSweepBox> a, std::vector<RmSweepBox> b, Report report) {
    using namespace rm_sweep_detail;
    SortByLowX(a);
    SortByLowX(b);
    OpenBoxes openA, openB;
    std::size_t ia = 0, ib = 0;
    while (ia < a.size() || ib < b.size()) {
        if (ib == b.size() || (ia < a.size() && a[ia].minX <= b[ib].minX)) {
            const RmSweepBox& box = a[ia++];
            openB.Scan(box, [&](int other) { report(box.index, other); });
            openA.Add(box);
        } else {
            const RmSweepBox& box = b[ib++];
            openA.Scan(box, [&](int other) { report(other, box.index); });
            openB.Add(box);
        }
    }
}

// report(i, j) with i < j for every two overlapping boxes of one set.
template <class Report> void SweepPairs(std::vector<RmSweepBox> boxes, Report report) {
    using namespace rm_sweep_detail;
    SortByLowX(boxes);
    OpenBoxes open;
    for (const RmSweepBox& box : boxes) {
        open.Scan(box, [&](int other) {
            report(std::min(box.index, other), std::max(box.index, other));
        });
        open.Add(box);
    }
}
