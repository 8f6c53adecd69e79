#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "line_geometry_fixture.h"
#include "platform/fellbase/geometry.h"
#include "tarn/lines/line.h"

using tarn::test::At;
using tarn::test::kShifts;
using tarn::test::LinePoint;
using tarn::test::Shift;
using tarn::test::ShiftedCircle;
using tarn::test::ShiftedLine;

namespace {

constexpr double pi = std::numbers::pi;

const std::vector<LinePoint> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const std::vector<LinePoint> kClosedSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
const std::vector<LinePoint> kHalfDisc = {{2, 0}, {0, 0, "C"}, {-2, 0}};
const std::vector<LinePoint> kBowTie = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};

TEST(LineArea, SignedAndUnsignedByOrientationArcsAndChords) {
    struct Case {
        const char* name;
        std::vector<LinePoint> points;
        bool turn;
        unsigned int options;
        double area;
    };
    const Case cases[] = {
        {"open square", kSquare, false, 1, 100},
        {"open square", kSquare, false, 0, 100},
        {"open square turned", kSquare, true, 1, -100},
        {"open square turned", kSquare, true, 0, 100},
        {"closed square", kClosedSquare, false, 1, 100},
        {"closed square turned", kClosedSquare, true, 1, -100},
        {"closed square turned", kClosedSquare, true, 0, 100},
        {"half disc", kHalfDisc, false, 1, 2 * pi},
        {"half disc", kHalfDisc, false, 0, 2 * pi},
        {"half disc as chords", kHalfDisc, false, 2, 0},
        {"half disc turned", kHalfDisc, true, 1, -2 * pi},
        {"bow tie", kBowTie, false, 1, 0},
        // A square with a half disc on its right edge, bulging out and cutting in.
        {"bulge", {{0, 0}, {10, 0}, {10, 5, "C"}, {10, 10}, {0, 10}}, false, 1, 100 + 12.5 * pi},
        {"dent", {{0, 0}, {10, 0}, {10, 5, "CS"}, {10, 10}, {0, 10}}, false, 1, 100 - 12.5 * pi},
        {"dent as chords", {{0, 0}, {10, 0}, {10, 5, "CS"}, {10, 10}, {0, 10}}, false, 3, 100},
        // A centre flag on an end point means nothing there.
        {"centre flag on the last point", {{0, 0}, {10, 0}, {10, 10}, {0, 10, "C"}}, false, 1, 100},
        {"centre flag on the first point",
         {{0, 0, "C"}, {10, 0}, {10, 10}, {0, 10}},
         false,
         1,
         100},
        {"two points", {{0, 0}, {10, 0}}, false, 1, 0},
    };
    for (const Shift& s : kShifts) {
        for (const Case& c : cases) {
            auto line = ShiftedLine(c.points, s);
            if (c.turn)
                line->Turn();
            EXPECT_NEAR(line->CalcArea(c.options), c.area, 1e-8)
                << c.name << " options " << c.options << " " << s.name;
        }
    }
}

TEST(LineArea, CircleKeepsItsSignWhenDivided) {
    for (const Shift& s : kShifts) {
        for (bool shrinking : {false, true}) {
            auto circle = ShiftedCircle(3, 4, 2, shrinking, s);
            const double sign = shrinking ? -1 : 1;
            EXPECT_NEAR(circle->CalcArea(1), sign * 4 * pi, 1e-9) << s.name;
            EXPECT_NEAR(circle->CalcArea(0), 4 * pi, 1e-9) << s.name;
            EXPECT_NEAR(circle->CalcArea(3), sign * 4 * pi, 1e-9) << "no chords for a circle";
            for (int n : {2, 3, 4, 7}) {
                RmLine divided(*circle);
                ASSERT_TRUE(divided.DivideCircle(n));
                EXPECT_NEAR(divided.CalcArea(1), sign * 4 * pi, 1e-8) << n << " " << s.name;
            }
        }
    }
}

// The weight centre as the centroid of triangles worked out here, loop by loop.
struct Triangle {
    double ax, ay, bx, by, cx, cy;
    double Area() const { return 0.5 * std::fabs((bx - ax) * (cy - ay) - (by - ay) * (cx - ax)); }
};

void ExpectCentre(const VmCoord& c, double x, double y, const Shift& s, const std::string& what) {
    ASSERT_TRUE(c.HasX() && c.HasY()) << what;
    EXPECT_NEAR(c.X() - s.x, x, 1e-7) << what;
    EXPECT_NEAR(c.Y() - s.y, y, 1e-7) << what;
}

TEST(LineWeightCenter, SimpleShapesArcsAndHeights) {
    for (const Shift& s : kShifts) {
        auto square = ShiftedLine(kSquare, s);
        int z = 0;
        for (RmPoint* p = square->First(); p != square->End(); p = p->GetNext())
            p->SetZ(++z); // 1 2 3 4
        const VmCoord plain = square->WeightCenter(0);
        ExpectCentre(plain, 5, 5, s, "square");
        EXPECT_FALSE(plain.HasZ());
        const VmCoord high = square->WeightCenter(3);
        ASSERT_TRUE(high.HasZ());
        EXPECT_DOUBLE_EQ(high.Z(), 2.5);

        ExpectCentre(ShiftedLine(kClosedSquare, s)->WeightCenter(0), 5, 5, s, "closed square");
        ExpectCentre(ShiftedLine(kHalfDisc, s)->WeightCenter(0), 0, 8 / (3 * pi), s, "half disc");
        // Square with a half disc cut out of its right edge.
        const double cut = 12.5 * pi, cutX = 10 - 4 * 5 / (3 * pi);
        ExpectCentre(
            ShiftedLine({{0, 0}, {10, 0}, {10, 5, "CS"}, {10, 10}, {0, 10}}, s)->WeightCenter(0),
            (100 * 5 - cut * cutX) / (100 - cut), 5, s, "dent");

        auto circle = ShiftedCircle(3, 4, 2, true, s);
        circle->First()->SetZ(7);
        circle->Last()->SetZ(9);
        const VmCoord centre = circle->WeightCenter(4);
        ExpectCentre(centre, 3, 4, s, "circle");
        EXPECT_EQ(centre.GetCoordFlags(), VmCoord::FlagXYZ) << "no arc sense on the result";
        EXPECT_DOUBLE_EQ(centre.Z(), 8) << "the centre's height does not count";
        EXPECT_FALSE(ShiftedCircle(3, 4, 0, false, s)->WeightCenter(0).HasXY());
        EXPECT_FALSE(ShiftedLine({{0, 0}, {10, 0}}, s)->WeightCenter(0).HasXY()) << "no area";
    }
}

TEST(LineWeightCenter, SelfCrossingBoundaryIsCutIntoLoops) {
    // The bow tie: two loops of 25 at (25/3, 5) and (5/3, 5).
    for (const Shift& s : kShifts)
        ExpectCentre(ShiftedLine(kBowTie, s)->WeightCenter(0), 5, 5, s, "bow tie");

    // A figure eight of unequal loops, started at every one of its points: the
    // crossing (4,4) of (10,-5)-(0,10) with (0,0)-(20,20) leaves the triangle
    // (4,4), (0,10), (0,0) and the quadrilateral (4,4), (20,20), (20,0), (10,-5).
    const std::vector<LinePoint> eight = {{20, 0}, {10, -5}, {0, 10}, {0, 0}, {20, 20}};
    const Triangle parts[] = {{4, 4, 0, 10, 0, 0}, {4, 4, 20, 20, 20, 0}, {4, 4, 20, 0, 10, -5}};
    double w = 0, x = 0, y = 0;
    for (const Triangle& t : parts) {
        w += t.Area();
        x += t.Area() * (t.ax + t.bx + t.cx) / 3;
        y += t.Area() * (t.ay + t.by + t.cy) / 3;
    }
    for (const Shift& s : kShifts) {
        for (std::size_t start = 0; start < eight.size(); ++start) {
            std::vector<LinePoint> turned(eight.begin() + static_cast<std::ptrdiff_t>(start),
                                          eight.end());
            turned.insert(turned.end(), eight.begin(),
                          eight.begin() + static_cast<std::ptrdiff_t>(start));
            ExpectCentre(ShiftedLine(turned, s)->WeightCenter(0), x / w, y / w, s,
                         "figure eight from point " + std::to_string(start));
        }
    }

    // A figure eight whose big loop is cut by the start: (13,4)-(0,10) crosses
    // (11,17)-(8,3) at X, leaving the triangle X, (0,10), (11,17) and the pentagon
    // (13,7), (13,4), X, (8,3), (14,3). Closing the piece before the crossing and
    // the piece after it separately, with their own absolute areas, would give
    // (8.04, 9.05) instead of (7.32, 9.74).
    for (const Shift& s : kShifts) {
        VmCoord cross;
        ASSERT_TRUE(cross.Intersection(VmCoord(13, 4), VmCoord(0, 10), VmCoord(11, 17),
                                       VmCoord(8, 3), 0x4000003));
        const double cx = cross.X(), cy = cross.Y();
        const std::vector<std::vector<std::pair<double, double>>> loops = {
            {{cx, cy}, {0, 10}, {11, 17}}, {{13, 7}, {13, 4}, {cx, cy}, {8, 3}, {14, 3}}};
        double lw = 0, lx = 0, ly = 0;
        for (const auto& loop : loops) {
            double a = 0, mx = 0, my = 0;
            for (std::size_t k = 0; k < loop.size(); ++k) {
                const auto [x0, y0] = loop[k];
                const auto [x1, y1] = loop[(k + 1) % loop.size()];
                const double c = x0 * y1 - x1 * y0;
                a += c / 2, mx += (x0 + x1) * c / 6, my += (y0 + y1) * c / 6;
            }
            lw += std::fabs(a), lx += std::fabs(a) * mx / a, ly += std::fabs(a) * my / a;
        }
        ASSERT_NEAR(lx / lw, 7.3236, 1e-4);
        ExpectCentre(
            ShiftedLine({{13, 7}, {13, 4}, {0, 10}, {11, 17}, {8, 3}, {14, 3}}, s)->WeightCenter(0),
            lx / lw, ly / lw, s, "figure eight cut by its start");
    }

    // The pentagram: every segment is crossed twice, and the nearer crossing is not
    // the first one met in the walk. Five tips and the inner pentagon (counted once)
    // are all centred on the star's centre.
    std::vector<LinePoint> star;
    for (int k = 0; k < 5; ++k) {
        const double a = pi / 2 + k * 4 * pi / 5;
        star.push_back({10 * std::cos(a), 10 * std::sin(a)});
    }
    for (const Shift& s : kShifts) {
        for (std::size_t start = 0; start < star.size(); ++start) {
            std::vector<LinePoint> turned(star.begin() + static_cast<std::ptrdiff_t>(start),
                                          star.end());
            turned.insert(turned.end(), star.begin(),
                          star.begin() + static_cast<std::ptrdiff_t>(start));
            ExpectCentre(ShiftedLine(turned, s)->WeightCenter(0), 0, 0, s,
                         "pentagram from point " + std::to_string(start));
        }
    }
}

TEST(LineInside, PositionsOnEdgesArcsAndRays) {
    struct Case {
        const char* name;
        std::vector<LinePoint> points;
        double x, y, tolerance;
        bool inside;
    };
    const std::vector<LinePoint> diamond = {{0, 5}, {5, 0}, {10, 5}, {5, 10}};
    // A quarter of a disc missing: (0,0), then the arc from (2,0) through (0,2),
    // (-2,0) to (0,-2) around the origin, back to (0,0).
    const std::vector<LinePoint> pacman = {{0, 0}, {2, 0}, {0, 0, "C"}, {0, -2}};
    const double r = std::sqrt(2.0);
    const Case cases[] = {
        {"right edge", kSquare, 10, 3.3, 0, true},
        {"top edge", kSquare, 0.1, 10, 0, true},
        {"top edge", kSquare, 7.7, 10, 0, true},
        {"right edge middle", kSquare, 10, 5, 0, true},
        {"closing piece", kSquare, 0, 5, 0, true},
        {"bottom edge", kSquare, 3.3, 0, 0, true},
        {"corner", kSquare, 10, 10, 0, true},
        {"inside", kSquare, 5, 5, 0, true},
        {"just outside", kSquare, 10.000001, 5, 0, false},
        {"outside the extent, within the tolerance", kSquare, 10.5, 5, 1, false},
        {"within the tolerance of an edge", kSquare, 9.5, 10, 0, true},
        {"closed square, top edge", kClosedSquare, 7.7, 10, 0, true},
        {"ray through a vertex", diamond, 5, 5, 0, true},
        {"beside a vertex", diamond, 1, 8, 0, false},
        {"on the arc", kHalfDisc, 2 * std::cos(1.0), 2 * std::sin(1.0), 0, true},
        {"inside the half disc", kHalfDisc, 0.5, 1.5, 0, true},
        {"below the diameter", kHalfDisc, 0.5, -0.01, 0, false},
        {"in the bulge", pacman, -1.5, 0.5, 0, true},
        {"in the mouth", pacman, 1, -0.5, 0, false},
        {"on the circle in the mouth", pacman, r, -r, 0.01, false},
        {"on the arc near the mouth", pacman, 2, -0.001, 0.01, true},
        {"two points", {{0, 0}, {10, 0}}, 5, 0, 1, false},
    };
    for (const Shift& s : kShifts)
        for (const Case& c : cases)
            EXPECT_EQ(ShiftedLine(c.points, s)->Inside(At(c.x, c.y, s), c.tolerance), c.inside)
                << c.name << " (" << c.x << "," << c.y << ") " << s.name;

    for (const Shift& s : kShifts) {
        auto circle = ShiftedCircle(0, 0, 2, false, s);
        EXPECT_TRUE(circle->Inside(At(0, 2, s), 0)) << s.name;
        EXPECT_TRUE(circle->Inside(At(2 * std::cos(1.0), 2 * std::sin(1.0), s), 0)) << s.name;
        EXPECT_FALSE(circle->Inside(At(0, 2.1, s), 0)) << s.name;
        EXPECT_TRUE(circle->Inside(At(0, 2.1, s), 0.2)) << s.name;
    }
}

// Positions a unit in the last place beside a slanted edge are inside exactly when
// they lie on its inner side: the crossing test of the ray is exact too.
TEST(LineInside, NextToASlantedEdgeTheExactSideDecides) {
    std::mt19937 random(3);
    std::uniform_real_distribution<double> along(0.2, 0.8);
    for (const Shift& s : kShifts) {
        auto triangle = ShiftedLine({{0, 0}, {10, 0}, {3.7, 7.3}}, s);
        const VmCoord b = *triangle->First()->GetNext(), c = *triangle->Last();
        int outside = 0, inside = 0;
        for (int i = 0; i < 2000; ++i) {
            const double t = along(random);
            const double x = b.X() + t * (c.X() - b.X());
            double y = b.Y() + t * (c.Y() - b.Y());
            if (i % 3 == 1)
                y = std::nextafter(y, 1e300);
            else if (i % 3 == 2)
                y = std::nextafter(y, -1e300);
            const VmCoord at(x, y);
            const bool expected = Orientation(b, c, at) >= 0;
            ASSERT_EQ(triangle->Inside(at, 0), expected) << i << " " << s.name;
            (expected ? inside : outside)++;
        }
        EXPECT_GT(outside, 100) << s.name;
        EXPECT_GT(inside, 100) << s.name;
    }
}

TEST(LineInsidePoint, WeightCentreOrTheRayThroughTheBoundary) {
    // A U whose weight centre (5, 4.4167) falls into the opening between the arms;
    // its foot is (5, 3) on the bottom of the opening, and the ray goes on down
    // through the base: the middle of that piece is the inside point.
    const std::vector<LinePoint> u = {{0, 0}, {10, 0}, {10, 10}, {7, 10},
                                      {7, 3}, {3, 3},  {3, 10},  {0, 10}};
    // A wide U with a slot in its base from the left: the ray from the weight centre
    // (20.68, 4.49) down through (20.68, 3) is inside from 3 to 2.5, outside in the
    // slot, and inside again from 1 to -3: first and longest piece differ.
    const std::vector<LinePoint> slotted = {{0, -3},  {40, -3},  {40, 20}, {36, 20},
                                            {36, 3},  {4, 3},    {4, 20},  {0, 20},
                                            {0, 2.5}, {30, 2.5}, {30, 1},  {0, 1}};
    struct Case {
        const char* name;
        const std::vector<LinePoint>* points;
        bool longest;
        double y;
    };
    // The same U, open at its base: the ray leaves through the closing piece.
    const std::vector<LinePoint> openBase = {{10, 0}, {10, 10}, {7, 10}, {7, 3},
                                             {3, 3},  {3, 10},  {0, 10}, {0, 0}};
    const Case cases[] = {{"U", &u, false, 1.5},
                          {"U open at its base", &openBase, false, 1.5},
                          {"U", &u, true, 1.5},
                          {"slotted U", &slotted, false, 2.75},
                          {"slotted U", &slotted, true, -1}};
    for (const Shift& s : kShifts) {
        for (const Case& c : cases) {
            auto line = ShiftedLine(*c.points, s);
            const VmCoord centre = line->WeightCenter(3);
            ASSERT_TRUE(centre.HasXY());
            ASSERT_FALSE(line->Inside(centre, 0)) << c.name;
            const VmCoord at = line->InsidePoint(c.longest, 3);
            ASSERT_TRUE(at.HasXY()) << c.name << " " << s.name;
            EXPECT_TRUE(line->Inside(at, 0)) << c.name << " " << s.name;
            EXPECT_NEAR(at.X(), centre.X(), 1e-7) << c.name << " " << s.name;
            EXPECT_NEAR(at.Y() - s.y, c.y, 1e-7) << c.name << " " << c.longest << " " << s.name;
            EXPECT_FALSE(at.HasZ());
        }
    }
    for (const Shift& s : kShifts) {
        // The weight centre when it is inside; Z only with mask bit 4.
        auto square = ShiftedLine(kSquare, s);
        for (RmPoint* p = square->First(); p != square->End(); p = p->GetNext())
            p->SetZ(2);
        VmCoord c = square->InsidePoint(false, 3);
        EXPECT_NEAR(c.X() - s.x, 5, 1e-9);
        EXPECT_FALSE(c.HasZ());
        c = square->InsidePoint(false, 7);
        ASSERT_TRUE(c.HasZ());
        EXPECT_DOUBLE_EQ(c.Z(), 2);
        // Short lines and circles.
        VmCoord two = ShiftedLine({{0, 0}, {4, 2}}, s)->InsidePoint(false, 3);
        EXPECT_NEAR(two.X() - s.x, 2, 1e-9);
        EXPECT_NEAR(two.Y() - s.y, 1, 1e-9);
        VmCoord circle = ShiftedCircle(3, 4, 2, true, s)->InsidePoint(true, 3);
        EXPECT_NEAR(circle.X() - s.x, 3, 1e-9);
        EXPECT_FALSE(circle.ArcSense());
        // No area: the first point.
        VmCoord flat = ShiftedLine({{0, 0}, {5, 0}, {10, 0}}, s)->InsidePoint(false, 3);
        EXPECT_NEAR(flat.X() - s.x, 0, 1e-9);
    }
}

TEST(LineLabel, DefaultAndStoredPositions) {
    for (const Shift& s : kShifts) {
        auto line = ShiftedLine({{0, 0}, {10, 4}, {20, 0}}, s);
        line->First()->SetZ(5);
        VmCoord d = line->GetLabelCoord();
        EXPECT_NEAR(d.X() - s.x, 5, 1e-9);
        EXPECT_NEAR(d.Y() - s.y, 2, 1e-9);
        EXPECT_DOUBLE_EQ(d.Z(), 5);
        line->Record()->Set(0, 0);
        EXPECT_NEAR(line->GetLabelCoord().X() - s.x, 5, 1e-9) << "(0,0) counts as not set";
        line->Record()->Set(s.x + 1, s.y + 2);
        EXPECT_NEAR(line->GetLabelCoord().X() - s.x, 1, 1e-9);

        // A line that starts with an arc: the middle of the arc.
        auto arc = ShiftedLine({{2, 0}, {0, 0, "C"}, {-2, 0}, {-2, -5}}, s);
        VmCoord m = arc->GetDefaultCoord();
        EXPECT_NEAR(m.X() - s.x, 0, 1e-9);
        EXPECT_NEAR(m.Y() - s.y, 2, 1e-9);
        EXPECT_FALSE(m.HasZ()) << "the first point has no Z";
        // A circle: the point opposite its first point.
        VmCoord c = ShiftedCircle(0, 0, 2, false, s)->GetDefaultCoord();
        EXPECT_NEAR(c.X() - s.x, -2, 1e-9);
        EXPECT_NEAR(c.Y() - s.y, 0, 1e-9);
        VmCoord one = ShiftedLine({{3, 3}}, s)->GetDefaultCoord();
        EXPECT_NEAR(one.X() - s.x, 3, 1e-9);
    }
    EXPECT_FALSE(RmLine().GetDefaultCoord().HasXY());
}

} // namespace
