#include "tarn/lines/planring.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "lines/line_fixture.h"
#include "tarn/lines/line.h"

namespace {

// A ring asked many times answers as its line does: random polygons on a coarse
// grid, so that many positions fall on edges and vertices, closed and open, and a
// line with an arc, which the ring leaves to the line.
TEST(PlanRing, AnswersAsTheLineDoes) {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> grid(0, 8);
    for (int round = 0; round < 300; ++round) {
        RmLine line(RmLine::TypeLine);
        const int count = 3 + round % 6;
        for (int i = 0; i < count; ++i)
            line.Add(new RmPoint(VmCoord(grid(random), grid(random)), RmListPoint::TypeLinePoint));
        if (round % 2 == 0)
            line.Close();
        const RmPlanRing ring(line);
        for (double x = -0.5; x <= 8.5; x += 0.5)
            for (double y = -0.5; y <= 8.5; y += 0.5) {
                const VmCoord at(x, y);
                ASSERT_EQ(ring.Inside(at), line.Inside(at, 0)) << round << " " << x << " " << y;
            }
    }
    const auto arc = tarn::test::MakeLine({{0, 0}, {5, 0, "C"}, {10, 0}, {5, -5}, {0, 0}});
    const RmPlanRing ring(*arc);
    for (double x = -1; x <= 11; x += 0.5)
        for (double y = -6; y <= 6; y += 0.5)
            ASSERT_EQ(ring.Inside(VmCoord(x, y)), arc->Inside(VmCoord(x, y), 0)) << x << " " << y;
}

} // namespace
