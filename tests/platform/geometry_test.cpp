#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "platform/fellbase/geometry.h"

// The sign conventions, checked against the worked examples that the line, arc and
// cross-section code is built on.
namespace {

constexpr double pi = std::numbers::pi;

void ExpectAt(const VmCoord& p, double x, double y, const char* what) {
    EXPECT_TRUE(p.HasX() && p.HasY()) << what;
    EXPECT_NEAR(p.X(), x, 1e-9) << what;
    EXPECT_NEAR(p.Y(), y, 1e-9) << what;
}

// Three-point arc (0,0), (5,5), (10,0): centre (5,0); the middle point lies on the
// positive side of the chord, so the centre gets the arc sense bit, and that bit means
// shrinking directions along the arc. Turning back gives the middle point again.
TEST(Geometry, ThreePointArcSenseAgreesWithDirectionSweepAndMiddlePoint) {
    VmCoord v(0, 0, 1), p(5, 5, 2), n(10, 0, 3);
    VmCoord q = v.CircleCenter(p, n, 7);
    ExpectAt(q, 5, 0, "centre");
    ASSERT_EQ(p.Alignment(v, n, true), 1);
    q.SetCoordFlag(VmCoord::FlagArcSense);

    EXPECT_NEAR(q.Direction(v).GetDir(), pi, 1e-12);
    EXPECT_NEAR(q.Direction(p).GetDir(), pi / 2, 1e-12);
    EXPECT_NEAR(q.Direction(n).GetDir(), 0, 1e-12);
    EXPECT_NEAR(q.CentralAngle(v, n, 3).GetDir(), pi, 1e-12);
    EXPECT_NEAR(q.CentralAngle(v, p, 3).GetDir(), pi / 2, 1e-12);
    EXPECT_TRUE(p.InsideSector(v, q, n));
    EXPECT_FALSE(VmCoord(5, -5).InsideSector(v, q, n));
    EXPECT_GT(std::fabs(q.GetBulge(v, n, 7)), 0.001);
    EXPECT_LT(q.GetBulge(v, n, 7), 0) << "a shrinking arc has a negative bulge";

    VmCoord middle = q.MiddlePoint(v, n, 0x1000007);
    ExpectAt(middle, 5, 5, "middle point");
    EXPECT_NEAR(middle.Z(), 2, 1e-12);
    EXPECT_NEAR(q.ArcLength(v, n, 3), 5 * pi, 1e-12);

    // Points in line have no circle.
    EXPECT_FALSE(v.CircleCenter(VmCoord(5, 0), n, 3).HasXY());
}

// The arc chain rule (centre's offset against X -> Y negative means the bit) and the
// three-point rule give the same sense for the same arc.
TEST(Geometry, ChainRuleAndThreePointRuleAgree) {
    const VmCoord x(0, 0), y(5, 5), z(10, 0);
    VmCoord q = x.CircleCenter(y, z, 3);
    double along = 0, offset = 0;
    V_Sab(x, y, q, along, offset);
    EXPECT_LT(offset, 0);
    EXPECT_EQ(y.Alignment(x, z, true), 1);
    // And mirrored: the arc bending the other way gives the opposite answer in both.
    const VmCoord ym(5, -5);
    VmCoord qm = x.CircleCenter(ym, z, 3);
    V_Sab(x, ym, qm, along, offset);
    EXPECT_GT(offset, 0);
    EXPECT_EQ(ym.Alignment(x, z, true), -1);
}

// Code 52: three corners (0,0), (10,0), (10,5) of a rectangle give the fourth (0,5):
// the first point moved by the side times the distance of the last point.
TEST(Geometry, RectangleCornerFromSideAndOffset) {
    struct Case {
        VmCoord first, second, last;
        double x, y;
    };
    const Case cases[] = {{{0, 0}, {10, 0}, {10, 5}, 0, 5},
                          {{0, 0}, {10, 0}, {10, -5}, 0, -5},
                          {{0, 0}, {0, 10}, {-4, 10}, -4, 0}};
    for (const Case& c : cases) {
        double d = c.last.Distance(c.first, c.second, 3);
        int e = c.last.Alignment(c.first, c.second, true);
        VmCoord fourth = c.first;
        fourth.MoveOld(c.first, c.second, 0, d * e, 0, 7);
        ExpectAt(fourth, c.x, c.y, "fourth corner");
    }
}

// Chainage along (0,0) -> (10,0) from start chainage 100: A 105 is (5,0), A 95 lies
// 5 before the start, and a positive offset lands where the side is reported positive.
TEST(Geometry, StraightChainageAndOffsetAgreeWithTheSide) {
    const VmCoord a(0, 0, 10), b(10, 0, 20);
    struct Case {
        double chainage, offset, x, y;
    };
    const Case cases[] = {{105, 0, 5, 0}, {95, 0, -5, 0}, {105, 2, 5, 2}, {112, -3, 12, -3}};
    for (const Case& c : cases) {
        VmCoord p = a;
        p.MoveOld(a, b, c.chainage - 100, c.offset, 0, 3 | VmCoord::OptionSlope);
        ExpectAt(p, c.x, c.y, "position");
        EXPECT_NEAR(p.Z(), 10 + (c.chainage - 100), 1e-12) << "height follows the segment";
        double along = 0, offset = 0;
        V_Sab(a, b, p, along, offset);
        EXPECT_NEAR(along + 100, c.chainage, 1e-12);
        EXPECT_NEAR(offset, c.offset, 1e-12);
        int side = c.offset > 0 ? 1 : c.offset < 0 ? -1 : 0;
        EXPECT_EQ(p.Alignment(a, b, true), side);
        EXPECT_NEAR(p.Projection(a, b, 3 | VmCoord::OptionSegment), c.chainage - 100, 1e-12);
        ExpectAt(V_Mab(a, b, along, offset), c.x, c.y, "V_Mab back");
    }
}

// On an arc of either sense: a position k * B nearer to the centre lies left of the
// travel for B > 0, as on a straight piece; the sweep to it is the chainage / r.
TEST(Geometry, ArcOffsetSideMatchesStraightSideInBothSenses) {
    const double r = 10;
    for (bool clockwise : {false, true}) {
        VmCoord centre(0, 0);
        centre.SetCoordFlag(VmCoord::FlagArcSense, clockwise);
        const double k = clockwise ? -1 : 1;
        VmCoord start(r, 0);
        for (double along : {2.0, 7.5, 20.0}) {
            for (double offset : {1.5, -1.5}) {
                VmCoord on = centre, at = centre;
                tool::Angle dir = centre.Direction(start) + tool::Angle(k * along / r);
                on.Move(dir, r);
                at.Move(dir, r - k * offset);
                EXPECT_NEAR(centre.CentralAngle(start, at, 3).GetDir() * r, along, 1e-9);
                // Travel direction on the arc at `on`.
                VmCoord ahead = on;
                ahead.Move(dir + tool::Angle(k * pi / 2), 1);
                EXPECT_EQ(at.Alignment(on, ahead, true), offset > 0 ? 1 : -1)
                    << "clockwise " << clockwise << " along " << along;
            }
        }
    }
}

// Circle chainage: A = r * direction, B = r - d; with the sense bit A runs the other
// way and B changes sign. Position from (A, B) and back gives the same pair.
TEST(Geometry, CircleChainageRoundTrip) {
    const VmCoord centre0(100, 50);
    const double r = 4;
    for (bool clockwise : {false, true}) {
        VmCoord centre = centre0;
        centre.SetCoordFlag(VmCoord::FlagArcSense, clockwise);
        double k = clockwise ? -1 : 1;
        for (double a : {0.5, 6.0, 20.0}) {
            for (double b : {0.0, 1.0, -2.0}) {
                VmCoord p = centre;
                p.Move(tool::Angle(k * a / r), r - k * b);
                double backA = r * centre.Direction(p).GetDir();
                double backB = r - centre.Distance(p, 3);
                if (clockwise) {
                    backA = 2 * pi * r - backA;
                    backB = -backB;
                }
                EXPECT_NEAR(backA, a, 1e-9) << clockwise;
                EXPECT_NEAR(backB, b, 1e-9) << clockwise;
            }
        }
    }
}

// Tangent arcs (code 62): the centre lies on the perpendicular at P on the inside of
// the turn, and the sense rules give a left turn growing directions.
TEST(Geometry, TangentArcCentresAndSense) {
    const VmCoord v(0, 0), p(10, 0);
    {
        // N is the last point: tangent to V -> P only.
        const VmCoord n(15, 5);
        double s = 0, o = 0;
        V_Sab(p, v, n, s, o);
        double radius = (s * s + o * o) / (2 * o);
        VmCoord centre = V_Mab(p, v, 0, radius);
        ExpectAt(centre, 10, 5, "centre, one tangent");
        centre.SetCoordFlag(VmCoord::FlagArcSense, p.Alignment(v, n, true) > 0);
        EXPECT_FALSE(centre.ArcSense()) << "a left turn";
        EXPECT_NEAR(centre.CentralAngle(p, n, 3).GetDir(), pi / 2, 1e-12);
    }
    {
        // Tangent to both pieces: V -> P and N -> N2.
        const VmCoord n(20, 10), n2(20, 20);
        VmCoord x;
        x.Intersection(v, p, n, n2, 3);
        ExpectAt(x, 20, 0, "tangent intersection");
        double t = 0, h = 0, s = 0, o = 0;
        V_Sab(p, n, x, t, h);
        double u = std::fabs(h) > 0.001 ? t * t / h : 0;
        double radius = std::sqrt(u * u + t * t);
        V_Sab(p, v, n, s, o);
        VmCoord centre = V_Mab(p, v, 0, o < 0 ? -radius : radius);
        ExpectAt(centre, 10, 10, "centre, two tangents");
        centre.SetCoordFlag(VmCoord::FlagArcSense, o > 0);
        EXPECT_FALSE(centre.ArcSense());
        EXPECT_NEAR(centre.CentralAngle(p, n, 3).GetDir(), pi / 2, 1e-12);
    }
}

// Breaking a quarter arc of radius 10 with step 5: three new points 5 apart along the
// arc, a last piece of about 0.708, for both senses; all stay on the arc's quadrant.
TEST(Geometry, QuarterArcChordsInBothSenses) {
    for (bool clockwise : {false, true}) {
        VmCoord m(0, 0);
        m.SetCoordFlag(VmCoord::FlagArcSense, clockwise);
        VmCoord v = clockwise ? VmCoord(0, 10) : VmCoord(10, 0);
        VmCoord n = clockwise ? VmCoord(10, 0) : VmCoord(0, 10);
        double theta = m.CentralAngle(v, n, 3).GetDir();
        ASSERT_NEAR(theta, pi / 2, 1e-12);
        double count = theta * 10 / 5;
        double step = clockwise ? -theta / count : theta / count;
        tool::Angle d0 = m.Direction(v);
        std::vector<VmCoord> points{v};
        for (int k = 1; k < count; ++k) {
            VmCoord q = m;
            q.Move(d0 + tool::Angle(k * step), 10, 0, 3);
            EXPECT_GE(q.X(), -1e-9);
            EXPECT_GE(q.Y(), -1e-9);
            points.push_back(q);
        }
        points.push_back(n);
        ASSERT_EQ(points.size(), 5u);
        for (std::size_t i = 1; i + 1 < points.size(); ++i)
            EXPECT_NEAR(m.ArcLength(points[i - 1], points[i], 3), 5, 1e-9);
        EXPECT_NEAR(m.ArcLength(points[3], n, 3), 5 * pi - 15, 1e-9);
    }
}

// A segment crossing answers whether it lies inside both, and still gives the
// crossing of the lines; the height comes from the first segment.
TEST(Geometry, SegmentIntersection) {
    struct Case {
        VmCoord a1, a2, b1, b2;
        unsigned int mask;
        bool within, hasPoint;
        double x, y, z;
    };
    const Case cases[] = {
        {{0, 0, 0}, {10, 0, 10}, {5, -5}, {5, 5}, 7, true, true, 5, 0, 5},
        {{0, 0, 0}, {10, 0, 10}, {15, -5}, {15, 5}, 7, false, true, 15, 0, 15},
        {{0, 0}, {10, 0}, {15, -5}, {15, 5}, 3 | VmCoord::OptionSegment, false, false, 0, 0, 0},
        {{0, 0}, {10, 0}, {10, -5}, {10, 5}, 3 | VmCoord::OptionSegment, true, true, 10, 0, 0},
        {{0, 0}, {10, 0}, {0, 1}, {10, 1}, 3, false, false, 0, 0, 0},
        {{0, 0}, {10, 0}, {5, 0}, {5, 0}, 3, false, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        VmCoord x(99, 99, 99);
        x.SetNumber(7);
        EXPECT_EQ(x.Intersection(c.a1, c.a2, c.b1, c.b2, c.mask), c.within) << c.x;
        EXPECT_EQ(x.HasXY(), c.hasPoint) << c.x;
        EXPECT_EQ(x.GetNumber(), 7);
        if (c.hasPoint) {
            ExpectAt(x, c.x, c.y, "crossing");
            EXPECT_EQ(x.HasZ(), (c.mask & 4) != 0);
            if (x.HasZ()) {
                EXPECT_NEAR(x.Z(), c.z, 1e-12);
            }
        }
    }
}

// The bounded crossing throws most pairs out early; it must answer as the unbounded
// one does, to the bit, also for ends within a tolerance of the other segment,
// nearly parallel pairs, short and upright segments and survey coordinates.
TEST(Geometry, SegmentIntersectionBoundedAgreesWithUnbounded) {
    std::mt19937 random(17);
    std::uniform_real_distribution<double> unit(-1, 1);
    const double origins[] = {0, 2500000.0};
    const double scales[] = {1e-9, 1e-6, 1, 1000};
    int within = 0, outside = 0;
    for (double origin : origins)
        for (double scale : scales)
            for (int k = 0; k < 4000; ++k) {
                const VmCoord a1(origin + scale * unit(random), origin + scale * unit(random));
                const VmCoord a2(origin + scale * unit(random), origin + scale * unit(random));
                // b ends near a (at a tolerance or so beyond it), or anywhere.
                const double t = k % 2 ? 1 + 1e-9 * unit(random) / scale : unit(random);
                const double along = k % 3 ? t : 0.5 * unit(random);
                const VmCoord near(a1.X() + along * (a2.X() - a1.X()) + 1e-9 * unit(random),
                                   a1.Y() + along * (a2.Y() - a1.Y()) + 1e-9 * unit(random));
                const VmCoord far(origin + scale * unit(random), origin + scale * unit(random));
                const VmCoord b1 = k % 5 == 0 ? a1 : near;
                const VmCoord b2 = k % 7 == 0 ? b1 : (k % 11 == 0 ? a2 : far);
                VmCoord bounded(5, 5), unbounded(5, 5);
                const bool in = bounded.Intersection(a1, a2, b1, b2, 3 | VmCoord::OptionSegment);
                const bool lines = unbounded.Intersection(a1, a2, b1, b2, 3);
                ASSERT_EQ(in, lines) << origin << " " << scale << " " << k;
                ASSERT_EQ(bounded.HasXY(), in);
                if (in) {
                    EXPECT_EQ(bounded.X(), unbounded.X());
                    EXPECT_EQ(bounded.Y(), unbounded.Y());
                }
                (in ? within : outside) += 1;
            }
    // Both answers were asked for often.
    EXPECT_GT(within, 1000);
    EXPECT_GT(outside, 1000);
}

// A degenerate frame (a on b) uses the X axis in both directions, so the pair stays
// inverse.
TEST(Geometry, DegenerateFrameStaysInverse) {
    const VmCoord a(3, 4), p(1, 7);
    double along = 0, offset = 0;
    V_Sab(a, a, p, along, offset);
    EXPECT_NEAR(along, -2, 1e-12);
    EXPECT_NEAR(offset, 3, 1e-12);
    ExpectAt(V_Mab(a, a, along, offset), 1, 7, "back");
}

TEST(Geometry, XySystemIsAProcessSetting) {
    EXPECT_EQ(GetXySystem(), 0);
    SetXySystem(1);
    EXPECT_EQ(GetXySystem(), 1);
    SetXySystem(0);
}

} // namespace

namespace {

// The height options of the line checks, at the origin and at survey coordinates.
TEST(Geometry, MeanHeightOptionsOfIntersectionAndCircleCenter) {
    for (const auto& [dx, dy] : {std::pair{0.0, 0.0}, std::pair{2500000.0, 1200000.0}}) {
        const VmCoord a1(dx + 0, dy + 0, 10), a2(dx + 10, dy + 0, 20);
        const VmCoord b1(dx + 5, dy - 5, 0), b2(dx + 5, dy + 5, 2);
        VmCoord c;
        EXPECT_TRUE(c.Intersection(a1, a2, b1, b2, 4));
        ExpectAt(c, dx + 5, dy, "crossing");
        EXPECT_DOUBLE_EQ(c.Z(), 15); // along a1-a2
        EXPECT_TRUE(c.Intersection(a1, a2, b1, b2, VmCoord::OptionMeanHeight | 4));
        EXPECT_DOUBLE_EQ(c.Z(), (15.0 + 1.0) / 2);
        // Without Z at the ends of b the mean is the height along a.
        EXPECT_TRUE(c.Intersection(a1, a2, VmCoord(dx + 5, dy - 5), VmCoord(dx + 5, dy + 5),
                                   VmCoord::OptionMeanHeight | 4));
        EXPECT_DOUBLE_EQ(c.Z(), 15);
        // Outside the segments: false, and still a crossing with X and Y.
        EXPECT_FALSE(c.Intersection(a1, a2, VmCoord(dx + 20, dy - 5, 0),
                                    VmCoord(dx + 20, dy - 4, 0), VmCoord::OptionMeanHeight | 4));
        EXPECT_TRUE(c.HasXY());
        // Parallel walls: no X and Y.
        EXPECT_FALSE(c.Intersection(a1, a2, VmCoord(dx, dy + 1, 0), VmCoord(dx + 10, dy + 1, 0),
                                    VmCoord::OptionMeanHeight | 4));
        EXPECT_FALSE(c.HasXY());

        const VmCoord r1(dx + 1, dy, 3), r2(dx, dy + 1, 6), r3(dx - 1, dy, 9);
        VmCoord centre = r1.CircleCenter(r2, r3, VmCoord::OptionMeanHeight | 7);
        ExpectAt(centre, dx, dy, "circle centre");
        EXPECT_DOUBLE_EQ(centre.Z(), 6);
        EXPECT_DOUBLE_EQ(
            r1.CircleCenter(VmCoord(dx, dy + 1), r3, VmCoord::OptionMeanHeight | 7).Z(),
            6); // the mean of the heights there are
        EXPECT_DOUBLE_EQ(r1.CircleCenter(r2, VmCoord(dx - 1, dy, 0), 7).Z(), 6); // b's Z
        EXPECT_FALSE(
            r1.CircleCenter(VmCoord(dx + 2, dy, 1), VmCoord(dx + 3, dy, 1), 0x2000007).HasXY());

        // MoveOld 0x40003: along a sloping line the height follows the slope.
        VmCoord moved = a1;
        moved.MoveOld(a1, a2, 4, 0, 0, VmCoord::OptionSlope | 3);
        ExpectAt(moved, dx + 4, dy, "moved");
        EXPECT_DOUBLE_EQ(moved.Z(), 14);
    }
}

} // namespace
