#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/fellbase/coord.h"
#include "tarn/gis/internal/chords.h"

namespace {

struct ChordCase {
    const char* name;
    double radius, startAngle, sweep; // sweep signed: negative turns right (arc sense set)
    bool full;
    double tolerance;
};

// The arc's own points and the chords' worst distance from it, checked against the
// sagitta: every vertex on the circle, every chord's middle within the tolerance
// of the arc, no fewer chords than the tolerance needs, and the vertices going the
// arc's way round.
void CheckChords(const ChordCase& c, double ox, double oy) {
    SCOPED_TRACE(std::string(c.name) + (ox != 0 ? " at survey coordinates" : ""));
    VmCoord centre(ox, oy);
    if (c.sweep < 0)
        centre.SetCoordFlag(VmCoord::FlagArcSense);
    const double a0 = c.startAngle, a1 = c.startAngle + c.sweep;
    VmCoord from(ox + c.radius * std::cos(a0), oy + c.radius * std::sin(a0), 10.0);
    VmCoord to =
        c.full ? from : VmCoord(ox + c.radius * std::cos(a1), oy + c.radius * std::sin(a1), 20.0);
    std::vector<VmCoord> out;
    AppendArcChords(from, centre, to, c.full, c.tolerance, 65536, out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back().X(), to.X());
    EXPECT_EQ(out.back().Y(), to.Y());

    const double slack = VmCoord::ToleranceAt(std::abs(ox) + std::abs(oy) + c.radius);
    const double sweep = std::abs(c.sweep);
    std::size_t needed = 1;
    if (c.tolerance < c.radius)
        needed = static_cast<std::size_t>(
            std::ceil(sweep / (2 * std::acos(1 - c.tolerance / c.radius))));
    if (c.full)
        needed = std::max<std::size_t>(needed, 3);
    EXPECT_GE(out.size(), needed);
    EXPECT_LE(out.size(), needed + 1); // as few as the tolerance allows
    VmCoord previous = from;
    double turned = 0;
    for (const VmCoord& v : out) {
        EXPECT_NEAR(centre.Distance(v), c.radius, slack);
        const VmCoord middle((previous.X() + v.X()) / 2, (previous.Y() + v.Y()) / 2);
        EXPECT_LE(c.radius - centre.Distance(middle), c.tolerance + slack);
        // The turn from the previous vertex, seen from the centre, has the arc's sign.
        const double step = std::remainder(std::atan2(v.Y() - oy, v.X() - ox) -
                                               std::atan2(previous.Y() - oy, previous.X() - ox),
                                           2 * std::numbers::pi);
        if (c.sweep > 0)
            EXPECT_GT(step, 0);
        else
            EXPECT_LT(step, 0);
        turned += step;
        previous = v;
    }
    EXPECT_NEAR(turned, c.sweep, 1e-9);
    // Heights go with the sweep: the middle vertex of an odd count lies half-way.
    if (!c.full) {
        for (std::size_t i = 0; i < out.size(); ++i)
            EXPECT_NEAR(out[i].Z(),
                        10.0 + 10.0 * static_cast<double>(i + 1) / static_cast<double>(out.size()),
                        1e-9);
    }
}

TEST(ArcChords, StayWithinTheToleranceOfTheArc) {
    const ChordCase cases[] = {
        {"quarter turning left", 10, 0, std::numbers::pi / 2, false, 0.01},
        {"quarter turning right", 10, std::numbers::pi / 2, -std::numbers::pi / 2, false, 0.01},
        {"three quarters through the axis", 25, 5.5, 3 * std::numbers::pi / 2, false, 0.001},
        {"full circle left", 3, 0, 2 * std::numbers::pi, true, 0.01},
        {"full circle right", 3, 1, -2 * std::numbers::pi, true, 0.01},
        {"tolerance larger than the arc", 0.5, 0, 1.0, false, 2.0},
    };
    for (const ChordCase& c : cases) {
        CheckChords(c, 0, 0);
        CheckChords(c, 2'500'000, 1'200'000);
    }
}

TEST(ArcChords, TheStartMayBeAPositionOfTheOutput) {
    // The arc starts at the last position so far, which the appends move.
    std::vector<VmCoord> out = {VmCoord(10, 0, 1)};
    out.shrink_to_fit();
    AppendArcChords(out.back(), VmCoord(0, 0), VmCoord(-10, 0, 3), false, 0.01, 65536, out);
    ASSERT_GT(out.size(), 10u);
    for (const VmCoord& v : out)
        EXPECT_NEAR(VmCoord(0, 0).Distance(v), 10, 1e-9);
    EXPECT_NEAR(out[out.size() / 2].Z(), 2, 0.1);
}

TEST(ArcChords, DegenerateArcsAndTheCap) {
    std::vector<VmCoord> out;
    // A radius of 0: the end alone.
    AppendArcChords(VmCoord(1, 1), VmCoord(1, 1), VmCoord(1, 1), false, 0.01, 65536, out);
    ASSERT_EQ(out.size(), 1u);
    // A full circle under a tolerance larger than the radius keeps three chords.
    out.clear();
    AppendArcChords(VmCoord(1, 0), VmCoord(0, 0), VmCoord(1, 0), true, 5.0, 65536, out);
    EXPECT_EQ(out.size(), 3u);
    // A tolerance far below the rounding of the coordinates stops at the cap.
    out.clear();
    AppendArcChords(VmCoord(1000, 0), VmCoord(0, 0), VmCoord(0, 1000), false, 1e-15, 100, out);
    EXPECT_EQ(out.size(), 100u);
}

} // namespace
