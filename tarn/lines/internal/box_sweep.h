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

// Drops the open boxes that end before x.
inline void Prune(std::vector<RmSweepBox>& open, double x) {
    open.erase(
        std::remove_if(open.begin(), open.end(), [x](const RmSweepBox& b) { return b.maxX < x; }),
        open.end());
}

inline bool OverlapY(const RmSweepBox& a, const RmSweepBox& b) {
    return a.minY <= b.maxY && b.minY <= a.maxY;
}

} // namespace rm_sweep_detail

// report(i, j) for every box i of a and j of b that overlap; the order of the calls
// is not fixed.
template <class Report>
void SweepPairs(std::vector<RmSweepBox> a, std::vector<RmSweepBox> b, Report report) {
    using namespace rm_sweep_detail;
    SortByLowX(a);
    SortByLowX(b);
    std::vector<RmSweepBox> openA, openB;
    std::size_t ia = 0, ib = 0;
    while (ia < a.size() || ib < b.size()) {
        if (ib == b.size() || (ia < a.size() && a[ia].minX <= b[ib].minX)) {
            const RmSweepBox& box = a[ia++];
            Prune(openB, box.minX);
            for (const RmSweepBox& other : openB)
                if (OverlapY(box, other))
                    report(box.index, other.index);
            openA.push_back(box);
        } else {
            const RmSweepBox& box = b[ib++];
            Prune(openA, box.minX);
            for (const RmSweepBox& other : openA)
                if (OverlapY(box, other))
                    report(other.index, box.index);
            openB.push_back(box);
        }
    }
}

// report(i, j) with i < j for every two overlapping boxes of one set.
template <class Report> void SweepPairs(std::vector<RmSweepBox> boxes, Report report) {
    using namespace rm_sweep_detail;
    SortByLowX(boxes);
    std::vector<RmSweepBox> open;
    for (const RmSweepBox& box : boxes) {
        Prune(open, box.minX);
        for (const RmSweepBox& other : open)
            if (OverlapY(box, other))
                report(std::min(box.index, other.index), std::max(box.index, other.index));
        open.push_back(box);
    }
}
