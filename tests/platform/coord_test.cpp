/*
 * Checks VmCoord measures, the angle type and two transformation types against figures that can be
 * worked out by hand. Masks pick the axes, 1 for X, 2 for Y and 4 for Z, so 3 measures in plan and
 * 7 in space, with option bits or-ed on top. A VmCoord also records which axes it holds, and
 * several checks turn on those flags rather than on the numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/cairn/angle.h"
#include "platform/cairn/matrix.h"
#include "platform/fellbase/coord.h"
#include "platform/fellbase/transformation.h"

namespace {

constexpr double pi = std::numbers::pi;

TEST(Coord, DistancesToPointsLinesAndSegments) {
    // The line runs along X at height 0, so (5,3,4) is 3 away in plan and sqrt(9 + 16) = 5 in
    // space. (14,-3) lies 4 beyond b, hence 5 to the segment's end.
    const VmCoord a(0, 0, 0), b(10, 0, 0);
    struct Case {
        VmCoord p;
        unsigned int mask;
        double expected;
    };
    const Case cases[] = {
        {{5, 3, 4}, 3, 3},                        // to the line, in plan
        {{5, 3, 4}, 7, 5},                        // in space
        {{-4, 3}, 3, 3},                          // unbounded line
        {{-4, 3}, 3 | VmCoord::OptionSegment, 5}, // to the segment's end
        {{14, -3}, 3 | VmCoord::OptionSegment, 5},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.p.Distance(a, b, c.mask), c.expected, 1e-12) << c.p.X() << " " << c.mask;
    EXPECT_NEAR(VmCoord(3, 4).Distance(a, a, 3), 5, 1e-12) << "degenerate line";
    EXPECT_NEAR(VmCoord(-4, 3).Projection(a, b, 3), -4, 1e-12) << "behind a is negative";
    EXPECT_TRUE(VmCoord(1, 1, 5).Equal(VmCoord(1 + 1e-10, 1, 9), 3));
    EXPECT_FALSE(VmCoord(1, 1, 5).Equal(VmCoord(1 + 1e-10, 1, 9), 7));
}

TEST(Coord, SettersSetFlagsAndClearKeepsArcSense) {
    VmCoord c;
    EXPECT_FALSE(c.HasXY());
    c.SetZ(3);
    EXPECT_EQ(c.GetCoordFlags(), VmCoord::FlagZ);
    c.Set(1, 2);
    c.SetCoordFlag(VmCoord::FlagArcSense);
    // Mask 3 takes away the X and Y flags only, so the Z flag set earlier has to outlive it.
    c.Clear(3);
    EXPECT_EQ(c.GetCoordFlags(), VmCoord::FlagZ | VmCoord::FlagArcSense);
    VmCoord mid = VmCoord(0, 0).Center(VmCoord(4, 2, 8), 7);
    EXPECT_EQ(mid.GetCoordFlags(), VmCoord::FlagXY) << "no Z when one end lacks it";
    EXPECT_DOUBLE_EQ(mid.X(), 2);
}

// The second point only gives the direction: from (1,0) towards (2,0) the hit at x = 5 lies beyond
// it, while crossings behind the start do not count.
TEST(Coord, LineCircleCrossingIsTheFirstMetFromTheStart) {
    const VmCoord centre(0, 0);
    VmCoord p(0, 0, 7);
    // From outside through the circle: the entry point.
    ASSERT_TRUE(p.InterLineCircle(VmCoord(-20, 0), VmCoord(-1, 0), centre, 5));
    EXPECT_NEAR(p.X(), -5, 1e-12);
    EXPECT_NEAR(p.Z(), 7, 0) << "the height stays";
    // From inside: the exit point ahead.
    ASSERT_TRUE(p.InterLineCircle(VmCoord(1, 0), VmCoord(2, 0), centre, 5));
    EXPECT_NEAR(p.X(), 5, 1e-12);
    // Missing, and pointing away.
    EXPECT_FALSE(p.InterLineCircle(VmCoord(-20, 6), VmCoord(20, 6), centre, 5));
    EXPECT_FALSE(p.InterLineCircle(VmCoord(-20, 0), VmCoord(-30, 0), centre, 5));
}

TEST(Coord, AngleDirectionValueAndDifference) {
    struct Case {
        double raw, dir;
    };
    // The last case is the hard one: -1e-17 plus 2 pi rounds to 2 pi itself, which is outside the
    // half-open range, so the result has to be 0.
    const Case cases[] = {{-pi / 2, 1.5 * pi}, {7.0, 7.0 - 2 * pi}, {2 * pi, 0}, {-1e-17, 0}};
    for (const Case& c : cases) {
        double d = tool::Angle(c.raw).GetDir();
        EXPECT_NEAR(d, c.dir, 1e-15) << c.raw;
        EXPECT_GE(d, 0);
        EXPECT_LT(d, 2 * pi);
    }
    // The result is the signed turn from the argument to the object: 0.1 - (2 pi - 0.1) becomes
    // 0.2 once a full turn is added.
    EXPECT_NEAR(tool::Angle(0.1).Difference(tool::Angle(2 * pi - 0.1)), 0.2, 1e-12);
    EXPECT_NEAR(tool::Angle(2 * pi - 0.1).Difference(tool::Angle(0.1)), -0.2, 1e-12);
    EXPECT_NEAR(tool::Angle(4.0).Normalize(-pi).Get(), 4.0 - 2 * pi, 1e-12);
    EXPECT_NEAR(tool::Angle::ArcTan(-1, 0).GetDir(), 1.5 * pi, 1e-15);
    EXPECT_NEAR(tool::Angle::FromGon(100).Get(), pi / 2, 1e-15);
}

TEST(Coord, HelmertTransformationAndItsScaling) {
    auto t = cairn::AffineTransformation::Helmert(100, 200, 2, tool::Angle(pi / 2));
    // (1,0) turns to (0,1), doubles to (0,2) and shifts to (100,202); the scale does not touch the
    // height.
    VmCoord p(1, 0, 5);
    t.Transform(p);
    EXPECT_NEAR(p.X(), 100, 1e-12);
    EXPECT_NEAR(p.Y(), 202, 1e-12);
    EXPECT_DOUBLE_EQ(p.Z(), 5);
    tool::Coord s = t.GetScaling();
    EXPECT_NEAR(s.X, 2, 1e-12);
    EXPECT_NEAR(s.Y, 2, 1e-12);
    // A mirror shows as a negative product of the plan scalings.
    tool::Coord m = cairn::AffineTransformation::MirrorY().GetScaling();
    EXPECT_LT(m.X * m.Y, 0);
    // A coordinate without plan flags is left alone.
    VmCoord heightOnly;
    heightOnly.SetZ(3);
    cairn::AffineTransformation(1, 1, 1, 0, 0, 1, 10, 1).Transform(heightOnly);
    EXPECT_FALSE(heightOnly.HasXY());
    EXPECT_DOUBLE_EQ(heightOnly.Z(), 13);
}

TEST(Coord, MatrixProductInverseAndMaskedTransform) {
    // The rightmost factor acts first: (1,1) is scaled to (2,3), turned to (-3,2) and moved to
    // (2,0).
    tool::Matrix m = tool::Matrix::Translation(5, -2) *
                     tool::Matrix::Rotation(tool::Angle(pi / 2)) * tool::Matrix::Scaling(2, 3);
    tool::Coord p(1, 1, 9);
    m.Transform(p);
    EXPECT_NEAR(p.X, 5 - 3, 1e-12);
    EXPECT_NEAR(p.Y, -2 + 2, 1e-12);
    EXPECT_DOUBLE_EQ(p.Z, 9);
    tool::Matrix inverse = m;
    ASSERT_TRUE(inverse.Invert());
    inverse.Transform(p);
    EXPECT_NEAR(p.X, 1, 1e-12);
    EXPECT_NEAR(p.Y, 1, 1e-12);
    tool::Coord q(1, 1);
    m.Transform(q, 1);
    EXPECT_DOUBLE_EQ(q.Y, 1) << "Y not in the mask";
    tool::Matrix singular = tool::Matrix::Scaling(0, 1);
    EXPECT_FALSE(singular.Invert());
}

} // namespace
