/*
 * Runs both forms of SweepPairs, two box sets against each other and one set against itself, and
 * takes a plain double loop as the reference. The callbacks collect index pairs, which are sorted
 * and compared as whole lists. One seeded generator feeds all rounds, so an added or dropped draw
 * changes the boxes after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "tarn/lines/internal/box_sweep.h"

// The sweep reports exactly the pairs that comparing every pair finds.
namespace {

// Borders count: x ranges 0 to 5 and 5 to 9 overlap.
bool Overlap(const RmSweepBox& a, const RmSweepBox& b) {
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

std::vector<RmSweepBox> RandomBoxes(std::mt19937& random, int count, double size) {
    // Coordinates on a coarse grid, so that borders often touch exactly.
    std::uniform_int_distribution<int> at(0, 200), extent(0, static_cast<int>(size));
    std::vector<RmSweepBox> boxes;
    for (int i = 0; i < count; ++i) {
        const double x = at(random), y = at(random);
        boxes.push_back({x, y, x + extent(random), y + extent(random), i});
    }
    return boxes;
}

TEST(BoxSweep, SameOverlappingPairsAsEveryPair) {
    std::mt19937 random(7);
    // Size 0 makes every box a point, which overlaps another only at the same place.
    for (double size : {0.0, 5.0, 40.0}) {
        for (int round = 0; round < 20; ++round) {
            const auto a = RandomBoxes(random, 60, size), b = RandomBoxes(random, 45, size);
            std::vector<std::pair<int, int>> swept, expected;
            SweepPairs(a, b, [&](int i, int j) { swept.emplace_back(i, j); });
            for (const RmSweepBox& x : a)
                for (const RmSweepBox& y : b)
                    if (Overlap(x, y))
                        expected.emplace_back(x.index, y.index);
            // Sorting frees the sweep's reporting order, but a pair reported twice still fails.
            std::sort(swept.begin(), swept.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(swept, expected) << size;

            std::vector<std::pair<int, int>> self, selfExpected;
            SweepPairs(a, [&](int i, int j) { self.emplace_back(i, j); });
            // Starting j after i leaves out self-pairs and expects the lower index first.
            for (std::size_t i = 0; i < a.size(); ++i)
                for (std::size_t j = i + 1; j < a.size(); ++j)
                    if (Overlap(a[i], a[j]))
                        selfExpected.emplace_back(a[i].index, a[j].index);
            std::sort(self.begin(), self.end());
            std::sort(selfExpected.begin(), selfExpected.end());
            EXPECT_EQ(self, selfExpected) << size;
        }
    }
}

} // namespace
