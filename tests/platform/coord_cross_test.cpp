#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "platform/cairn/box.h"
#include "platform/fellbase/coord.h"
#include "platform/fellbase/geometry.h"

// Sector measures, the crossings of segments and arcs and the exact side test, each
// also at survey coordinates (the same figures shifted to x 2,500,000, y 1,200,000).
namespace {

constexpr double pi = std::numbers::pi;

struct Shift {
    double x, y;
};
constexpr Shift kShifts[] = {{0, 0}, {2500000, 1200000}};

VmCoord At(const Shift& s, double x, double y) {
    return VmCoord(s.x + x, s.y + y);
}
VmCoord At(const Shift& s, double x, double y, double z) {
    return VmCoord(s.x + x, s.y + y, z);
}
VmCoord Centre(const Shift& s, double x, double y, bool shrinking) {
    VmCoord c = At(s, x, y);
    c.SetCoordFlag(VmCoord::FlagArcSense, shrinking);
    return c;
}

TEST(CoordMeasures, SectorAreaAndCentreFollowTheArcSense) {
    struct Case {
        double fx, fy, tx, ty;
        bool shrinking;
        double area, gx, gy;
    };
    const double g = 4 * 2 / (3 * pi); // half disc of radius 2
    const double q = 2 * 2 * std::sin(pi / 4) / (3 * pi / 4) / std::sqrt(2.0); // quarter
    const double q3 = 2 * 2 * std::sin(3 * pi / 4) / (9 * pi / 4) / std::sqrt(2.0);
    const Case cases[] = {
        {2, 0, 0, 2, false, pi, q, q},         // quarter from +X to +Y
        {2, 0, -2, 0, false, 2 * pi, 0, g},    // upper half
        {2, 0, -2, 0, true, -2 * pi, 0, -g},   // lower half, the other way round
        {2, 0, 0, 2, true, -3 * pi, -q3, -q3}, // three quarters through -Y
        {2, 0, 2, 0, false, 0, 4.0 / 3, 0},    // no sweep
    };
    for (const Shift& s : kShifts) {
        for (const Case& c : cases) {
            const VmCoord centre = Centre(s, 0, 0, c.shrinking);
            const VmCoord from = At(s, c.fx, c.fy), to = At(s, c.tx, c.ty);
            EXPECT_NEAR(centre.SectorArea(from, to, 3), c.area, 1e-9) << c.tx << c.shrinking;
            const VmCoord centroid = centre.SectorCenter(from, to, 3);
            EXPECT_NEAR(centroid.X() - s.x, c.gx, 1e-9) << c.tx << c.shrinking;
            EXPECT_NEAR(centroid.Y() - s.y, c.gy, 1e-9) << c.tx << c.shrinking;
            EXPECT_FALSE(centroid.HasZ());
        }
        // A circle cut into four arcs keeps the circle's area in both senses.
        for (bool shrinking : {false, true}) {
            const VmCoord centre = Centre(s, 0, 0, shrinking);
            const VmCoord quarter[] = {At(s, 2, 0), At(s, 0, shrinking ? -2 : 2), At(s, -2, 0),
                                       At(s, 0, shrinking ? 2 : -2), At(s, 2, 0)};
            double sum = 0;
            for (int i = 0; i < 4; ++i)
                sum += centre.SectorArea(quarter[i], quarter[i + 1], 3);
            EXPECT_NEAR(sum, shrinking ? -4 * pi : 4 * pi, 1e-9);
        }
    }
}

TEST(CoordMeasures, LengthSizeAndMiddleOfTheFullCircle) {
    EXPECT_DOUBLE_EQ(VmCoord(3, 4, 12).Length(3), 5);
    EXPECT_DOUBLE_EQ(VmCoord(3, 4, 12).Length(7), 13);
    EXPECT_DOUBLE_EQ(VmCoord(3, 4, 12).Length(4), 12);
    const tool::Coord size = tool::Box(1, 2, 4, 8).GetSize(7);
    EXPECT_EQ(size, tool::Coord(3, 6, 0)) << "a plan box has no Z extent";
    EXPECT_EQ(tool::Box().GetSize(7), tool::Coord(0, 0, 0));
    tool::Box space;
    space.Expand(0, 0, 1);
    space.Expand(2, 5, 4);
    EXPECT_EQ(space.GetSize(7), tool::Coord(2, 5, 3));
    EXPECT_EQ(space.GetSize(1), tool::Coord(2, 0, 0));

    for (const Shift& s : kShifts) {
        const VmCoord centre = Centre(s, 0, 0, false), first = At(s, 2, 0);
        const VmCoord opposite = centre.MiddlePoint(first, first, 3 | VmCoord::OptionFullArc);
        EXPECT_NEAR(opposite.X() - s.x, -2, 1e-9);
        EXPECT_NEAR(opposite.Y() - s.y, 0, 1e-9);
        const VmCoord same = centre.MiddlePoint(first, first, 3);
        EXPECT_NEAR(same.X() - s.x, 2, 1e-9);
        // A true arc is not affected by the option.
        const VmCoord quarter = centre.MiddlePoint(first, At(s, 0, 2), 3 | VmCoord::OptionFullArc);
        EXPECT_NEAR(quarter.X() - s.x, std::sqrt(2.0), 1e-9);
        EXPECT_NEAR(quarter.Y() - s.y, std::sqrt(2.0), 1e-9);
    }
}

// The circle of radius 2 at the origin (its upper half as the arc from (2,0) to
// (-2,0) in growing direction) against the line (0,-5)-(0,5).
TEST(CoordCrossings, LineWithArcOrderBoundsAndHeight) {
    struct Case {
        double ax, ay, bx, by;
        unsigned int options;
        bool found;
        double x, y;
    };
    const unsigned int bounded = VmCoord::OptionSegment;
    const unsigned int second = VmCoord::OptionSecondCrossing;
    const unsigned int arcFirst = VmCoord::OptionArcFirst;
    const Case cases[] = {
        {0, -5, 0, 5, bounded, true, 0, 2},            // only the upper half counts
        {0, -5, 0, 5, bounded | second, false, 0, 0},  // and only once
        {0, -5, 0, 5, 0, true, 0, -2},                 // full circle, along the segment
        {0, -5, 0, 5, second, true, 0, 2},             //
        {0, -5, 0, 5, arcFirst, true, 0, 2},           // along the arc from (2,0)
        {0, -5, 0, 5, arcFirst | second, true, 0, -2}, //
        {0, 5, 0, 1, bounded, true, 0, 2},             // segment ending beyond
        {0, 5, 0, 3, bounded, false, 0, 0},            // segment too short
        {-5, 2, 5, 2, bounded, true, 0, 2},            // tangent: one crossing
        {-5, 2, 5, 2, bounded | second, false, 0, 0},  //
        {-5, 3, 5, 3, 0, false, 0, 0},                 // misses the circle
        {-5, 0, 5, 0, bounded, true, -2, 0},           // through both arc ends
        {-5, 0, 5, 0, bounded | second, true, 2, 0},   //
        {2, -1, 2, 1, bounded, true, 2, 0},            // through the arc's start
        {-1, 1, 1, 1, bounded, false, 0, 0},           // a chord inside the circle
        {-1, 1, 1, 1, 0, true, -std::sqrt(3.0), 1},    // unbounded: the line goes on
        {-1, 1, 1, 1, arcFirst, true, std::sqrt(3.0), 1},
    };
    for (const Shift& s : kShifts) {
        const VmCoord centre = Centre(s, 0, 0, false), from = At(s, 2, 0), to = At(s, -2, 0);
        for (const Case& c : cases) {
            VmCoord x(9, 9, 9);
            x.SetNumber(4);
            const bool found = x.InterLineArc(At(s, c.ax, c.ay), At(s, c.bx, c.by), from, centre,
                                              to, 3 | c.options);
            const std::string what = std::to_string(c.ax) + "," + std::to_string(c.ay) + " " +
                                     std::to_string(c.options) + " at " + std::to_string(s.x);
            EXPECT_EQ(found, c.found) << what;
            EXPECT_EQ(x.GetNumber(), 4);
            EXPECT_EQ(x.HasXY(), c.found) << what;
            if (c.found && c.x != 0) {
                EXPECT_NEAR(x.X() - s.x, c.x, 1e-8) << what;
            }
            if (c.found) {
                EXPECT_NEAR(x.Y() - s.y, c.y, 1e-8) << what;
            }
        }
        // Height along the segment, or along the arc when it leads.
        VmCoord x;
        ASSERT_TRUE(x.InterLineArc(At(s, 0, -5, 0), At(s, 0, 5, 10), At(s, 2, 0, 100), centre,
                                   At(s, -2, 0, 200), 7 | bounded));
        EXPECT_NEAR(x.Z(), 7, 1e-9);
        ASSERT_TRUE(x.InterLineArc(At(s, 0, -5, 0), At(s, 0, 5, 10), At(s, 2, 0, 100), centre,
                                   At(s, -2, 0, 200), 7 | bounded | arcFirst));
        EXPECT_NEAR(x.Z(), 150, 1e-9);
        ASSERT_TRUE(x.InterLineArc(At(s, 0, -5), At(s, 0, 5), from, centre, to, 3 | bounded));
        EXPECT_FALSE(x.HasZ());
    }
}

TEST(CoordCrossings, ArcWithArc) {
    const double r3 = std::sqrt(3.0);
    struct Case {
        bool secondUpper; // second arc: the upper (else lower) half of the circle at (2,0)
        unsigned int options;
        bool found;
        double x, y;
    };
    const unsigned int bounded = VmCoord::OptionSegment;
    const unsigned int second = VmCoord::OptionSecondCrossing;
    const Case cases[] = {
        {true, bounded, true, 1, r3},  {true, bounded | second, false, 0, 0},
        {false, bounded, false, 0, 0}, {false, 0, true, 1, r3},
        {false, second, true, 1, -r3},
    };
    for (const Shift& s : kShifts) {
        // First: the upper half of the circle of radius 2 at the origin.
        const VmCoord c1 = Centre(s, 0, 0, false);
        for (const Case& c : cases) {
            const VmCoord c2 = Centre(s, 2, 0, !c.secondUpper);
            VmCoord x;
            EXPECT_EQ(x.InterArcArc(At(s, 2, 0, 0), c1, At(s, -2, 0, 30), At(s, 4, 0), c2,
                                    At(s, 0, 0), 7 | c.options),
                      c.found)
                << c.secondUpper << " " << c.options;
            if (!c.found)
                continue;
            EXPECT_NEAR(x.X() - s.x, c.x, 1e-8);
            EXPECT_NEAR(x.Y() - s.y, c.y, 1e-8);
            if (c.y > 0) {
                EXPECT_NEAR(x.Z(), 10, 1e-8) << "a third of the first arc's sweep";
            }
        }
        // Concentric and apart circles do not cross.
        VmCoord x;
        EXPECT_FALSE(x.InterArcArc(At(s, 2, 0), c1, At(s, -2, 0), At(s, 3, 0), c1, At(s, -3, 0)));
        EXPECT_FALSE(x.InterArcArc(At(s, 2, 0), c1, At(s, -2, 0), At(s, 11, 0),
                                   Centre(s, 9, 0, false), At(s, 7, 0)));
    }
}

// Crossings at a segment's end count within the tolerance, also at survey
// coordinates where 1e-9 is only a few units in the last place.
TEST(CoordCrossings, SegmentEndsCountAtEveryMagnitude) {
    EXPECT_DOUBLE_EQ(VmCoord::ToleranceAt(10), VmCoord::Tolerance);
    EXPECT_GT(VmCoord::ToleranceAt(2.5e6), 4 * VmCoord::Tolerance);
    for (const Shift& s : kShifts) {
        VmCoord x;
        EXPECT_TRUE(
            x.InterLineLine(At(s, 0, 0), At(s, 10, 0), At(s, 10, -5), At(s, 10, 5), 3 | 0x4000000));
        EXPECT_NEAR(x.X() - s.x, 10, 1e-9);
        EXPECT_FALSE(x.InterLineLine(At(s, 0, 0), At(s, 10, 0), At(s, 10.001, -5), At(s, 10.001, 5),
                                     3 | 0x4000000));
        // A third of the way along a slanted segment.
        EXPECT_TRUE(
            x.InterLineLine(At(s, 0, 0), At(s, 3, 3), At(s, 0, 2), At(s, 2, 0), 3 | 0x4000000));
        EXPECT_NEAR(x.X() - s.x, 1, 1e-9);
        EXPECT_NEAR(x.Y() - s.y, 1, 1e-9);
    }
}

// Orientation is exact: compared with integer arithmetic on coordinates that are
// multiples of 2^-20, for positions on, just beside and far from the line.
TEST(CoordExactSide, OrientationAgreesWithExactArithmetic) {
    std::mt19937_64 random(13);
    std::uniform_int_distribution<long long> base(-(1LL << 30), 1LL << 30);
    std::uniform_int_distribution<long long> step(-(1LL << 30), 1LL << 30);
    std::uniform_int_distribution<int> nudge(-1, 1);
    const double unit = std::ldexp(1.0, -20);
    int wrongFloating = 0;
    for (int i = 0; i < 20000; ++i) {
        const long long ax = base(random) + (2500000LL << 20), ay = base(random);
        const long long dx = step(random), dy = step(random);
        // Far along the line the products carry more bits than a double holds, while
        // the cross product stays small.
        const long long k = (i % 2) ? 1 + (i % 7) : (1LL << 21) + (i % 7);
        const long long px = ax + k * dx + nudge(random), py = ay + k * dy + nudge(random);
        const long long bx = ax + dx, by = ay + dy;
        const __int128 det =
            static_cast<__int128>(bx - ax) * (py - ay) - static_cast<__int128>(by - ay) * (px - ax);
        const int expected = det > 0 ? 1 : det < 0 ? -1 : 0;
        const VmCoord a(static_cast<double>(ax) * unit, static_cast<double>(ay) * unit);
        const VmCoord b(static_cast<double>(bx) * unit, static_cast<double>(by) * unit);
        const VmCoord p(static_cast<double>(px) * unit, static_cast<double>(py) * unit);
        ASSERT_EQ(Orientation(a, b, p), expected) << i;
        EXPECT_EQ(p.Alignment(a, b, false), expected);
        const double floating =
            (b.X() - a.X()) * (p.Y() - a.Y()) - (b.Y() - a.Y()) * (p.X() - a.X());
        if ((floating > 0 ? 1 : floating < 0 ? -1 : 0) != expected)
            ++wrongFloating;
    }
    // The sample is hard enough that a plain floating cross product gets some wrong.
    EXPECT_GT(wrongFloating, 0);

    EXPECT_EQ(Orientation(VmCoord(10, 0), VmCoord(10, 10), VmCoord(10, 3.3)), 0);
    EXPECT_TRUE(OnSegment(VmCoord(10, 10), VmCoord(0, 10), VmCoord(7.7, 10)));
    EXPECT_FALSE(OnSegment(VmCoord(10, 10), VmCoord(0, 10), VmCoord(10.5, 10)));
    EXPECT_EQ(Orientation(VmCoord(0, 0), VmCoord(0, 0), VmCoord(3, 1)), 0);
}

} // namespace
