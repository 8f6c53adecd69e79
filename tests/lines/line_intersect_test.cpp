/*
 * Exercises how RmLine finds crossings with another line: dividing a circle into arcs, putting
 * crossing points into a line, reporting the first crossing, and deciding whether two areas
 * overlap. Each test builds its lines through the fixture once per entry of kShifts, so the same
 * expectations hold near the origin and at survey coordinates. Intersections changes the line it
 * is called on and not its argument, so the order of calls matters: areas and expected counts are
 * taken before it, and a repeated call must then return 0. Results are compared relative to the
 * shift.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "line_geometry_fixture.h"
#include "tarn/base/constants.h"
#include "tarn/lines/line.h"

using tarn::test::At;
using tarn::test::DescribeLocal;
using tarn::test::kShifts;
using tarn::test::LinePoint;
using tarn::test::Shift;
using tarn::test::ShiftedCircle;
using tarn::test::ShiftedLine;

namespace {

constexpr double pi = std::numbers::pi;

TEST(LineDivideCircle, ArcsRunOnInTheCircleSense) {
    for (const Shift& s : kShifts) {
        auto circle = ShiftedCircle(0, 0, 2, false, s);
        RmData fields;
        fields.SetString(tarn::field::T1, "A");
        fields.SetString(tarn::field::T3, "TREE");
        circle->SetLineData(fields);
        // A circle starts as three points: start, centre, end. Divided into n arcs it has n + 1
        // points on the circle and n centres, so 4 arcs give 5 + 4 = 9 points.
        ASSERT_TRUE(circle->DivideCircle(4));
        EXPECT_EQ(circle->Amount(), 9);
        EXPECT_EQ(DescribeLocal(*circle, s), "2,0 0,0C 0,2 0,0C -2,0 0,0C 0,-2 0,0C 2,0") << s.name;
        // Inserted points have to answer like the original ones: the line's T3, the circle as
        // parent and the line point type. A point put in without its parent would show up here.
        for (const RmPoint* p = circle->First(); p != circle->End(); p = p->GetNext()) {
            EXPECT_EQ(p->GetString(tarn::field::T3), "TREE");
            EXPECT_EQ(p->GetParent(), circle.get());
            EXPECT_EQ(p->GetType(), 22);
        }
        // The arcs together must still measure the full circumference, 2 * pi * 2 = 4 * pi.
        EXPECT_NEAR(circle->CalcLength(3), 4 * pi, 1e-9);

        // The sense bit sits on the centre, so each repeated centre must carry it too. The walk
        // then goes the other way round, from (2,0) to (0,-2) first.
        auto shrinking = ShiftedCircle(0, 0, 2, true, s);
        ASSERT_TRUE(shrinking->DivideCircle(4));
        EXPECT_EQ(DescribeLocal(*shrinking, s), "2,0 0,0CS 0,-2 0,0CS -2,0 0,0CS 0,2 0,0CS 2,0")
            << s.name;

        // A refused division must leave the points alone. The open arc also has three points with
        // a centre in the middle, so the point count is not enough to recognise a circle; its ends
        // (2,0) and (-2,0) differ.
        auto untouched = ShiftedCircle(0, 0, 2, false, s);
        EXPECT_FALSE(untouched->DivideCircle(1));
        EXPECT_EQ(untouched->Amount(), 3);
        auto open = ShiftedLine({{2, 0}, {0, 0, "C"}, {-2, 0}}, s);
        EXPECT_FALSE(open->DivideCircle(4)) << "an arc is not a circle";
        EXPECT_EQ(open->Amount(), 3);
    }
}

// The circle of radius 2 at the origin and the line (0,-5)-(0,5).
TEST(LineIntersections, CircleAndLineThroughItsCentre) {
    for (const Shift& s : kShifts) {
        auto circle = ShiftedCircle(0, 0, 2, false, s);
        auto line = ShiftedLine({{0, -5}, {0, 5}}, s);
        // The result counts crossings, not added points: 2 is returned although the circle grows
        // from 3 points to 9. The point (-2,0) is no crossing; it comes from splitting the circle
        // into arcs.
        EXPECT_EQ(circle->Intersections(line.get()), 2) << s.name;
        EXPECT_EQ(circle->Amount(), 9);
        EXPECT_EQ(DescribeLocal(*circle, s), "2,0 0,0C 0,2 0,0C -2,0 0,0C 0,-2 0,0C 2,0") << s.name;
        EXPECT_NEAR(circle->CalcArea(1), 4 * pi, 1e-8) << "the arcs keep the circle's shape";
        EXPECT_EQ(circle->Intersections(line.get()), 0) << "crossings are not found twice";

        // A fresh circle is needed because the first one is already divided. The line can be used
        // again: as the argument of the calls above it was not changed.
        auto other = ShiftedCircle(0, 0, 2, false, s);
        EXPECT_EQ(line->Intersections(other.get()), 2);
        EXPECT_EQ(DescribeLocal(*line, s), "0,-5 0,-2 0,2 0,5");
        EXPECT_EQ(other->Amount(), 3) << "the other circle is searched on a copy";

        // Farther from the centre than the radius: nothing changes.
        auto apart = ShiftedCircle(0, 0, 2, false, s);
        auto beside = ShiftedLine({{2.5, -5}, {2.5, 5}}, s);
        EXPECT_EQ(apart->Intersections(beside.get()), 0);
        EXPECT_EQ(apart->Amount(), 3) << "the circle stays whole";
    }
}

TEST(LineIntersections, PointsGoInOrderAlongEachPiece) {
    // The line mine receives the points and other is only searched. The number added is the return
    // value, and after lists mine relative to the shift with six significant digits, so the square
    // root of 3 reads 1.73205.
    struct Case {
        const char* name;
        std::vector<LinePoint> mine, other;
        int added;
        const char* after;
    };
    // A crossing where mine already has a point adds nothing, while one at a point of other is
    // added once although two of its segments meet there. In the zigzag, (1,-1)-(2,1) meets y = 0
    // at x = 1.5. On an arc each crossing brings a repeated centre as well, so 3 points become 7;
    // y = 1 on radius 2 gives x = ±sqrt(3). A point put into a gap piece takes the gap mark, so
    // both halves stay gaps.
    const Case cases[] = {
        {"crossing", {{0, 0}, {10, 0}}, {{5, -5}, {5, 5}}, 1, "0,0 5,0 10,0"},
        {"at a point of this line",
         {{0, 0}, {5, 0}, {10, 0}},
         {{5, -5}, {5, 5}},
         0,
         "0,0 5,0 10,0"},
        {"at the end of this line", {{0, 0}, {10, 0}}, {{10, -5}, {10, 5}}, 0, "0,0 10,0"},
        {"through a point of the other line",
         {{0, 0}, {10, 0}},
         {{5, -5}, {5, 0}, {6, 5}},
         1,
         "0,0 5,0 10,0"},
        {"zigzag",
         {{0, 0}, {10, 0}},
         {{1, -1}, {2, 1}, {3, -1}, {4, 1}},
         3,
         "0,0 1.5,0 2.5,0 3.5,0 10,0"},
        {"zigzag backwards",
         {{10, 0}, {0, 0}},
         {{1, -1}, {2, 1}, {3, -1}, {4, 1}},
         3,
         "10,0 3.5,0 2.5,0 1.5,0 0,0"},
        {"two pieces",
         {{0, 0}, {10, 0}, {10, 10}},
         {{5, -5}, {5, 5}, {15, 5}},
         2,
         "0,0 5,0 10,0 10,5 10,10"},
        {"parallel", {{0, 0}, {10, 0}}, {{0, 1}, {10, 1}}, 0, "0,0 10,0"},
        {"arc split twice",
         {{2, 0}, {0, 0, "C"}, {-2, 0}},
         {{-5, 1}, {5, 1}},
         2,
         "2,0 0,0C 1.73205,1 0,0C -1.73205,1 0,0C -2,0"},
        {"segment across an arc",
         {{-5, 1}, {5, 1}},
         {{2, 0}, {0, 0, "C"}, {-2, 0}},
         2,
         "-5,1 -1.73205,1 1.73205,1 5,1"},
        {"arc with arc",
         {{2, 0}, {0, 0, "C"}, {-2, 0}},
         {{4, 0}, {2, 0, "C"}, {0, 0}},
         1,
         "2,0 0,0C 1,1.73205 0,0C -2,0"},
        {"gap stays a gap", {{0, 0}, {10, 0, "G"}}, {{5, -5}, {5, 5}}, 1, "0,0 5,0G 10,0G"},
        {"extents apart", {{0, 0}, {10, 0}}, {{20, -5}, {20, 5}}, 0, "0,0 10,0"},
    };
    for (const Shift& s : kShifts) {
        for (const Case& c : cases) {
            auto mine = ShiftedLine(c.mine, s);
            auto other = ShiftedLine(c.other, s);
            // Taken before the call because Intersections changes mine. On arcs, a centre lost or
            // put in the wrong place would alter the area even if the count were right.
            const double area = mine->CalcArea(1);
            EXPECT_EQ(mine->Intersections(other.get()), c.added) << c.name << " " << s.name;
            EXPECT_EQ(DescribeLocal(*mine, s), c.after) << c.name << " " << s.name;
            EXPECT_NEAR(mine->CalcArea(1), area, 1e-8) << c.name << ": the shape stays";
            EXPECT_EQ(mine->Intersections(other.get()), 0) << c.name << " again, " << s.name;
            for (const RmPoint* p = mine->First(); p != mine->End(); p = p->GetNext())
                EXPECT_EQ(p->GetParent(), mine.get());
        }
    }
}

TEST(LineIntersections, HeightOfTheCrossingComesFromThisLine) {
    for (const Shift& s : kShifts) {
        // Z rises from 0 to 10 over x from 0 to 10, so the crossing at x = 4 must get Z = 4 by
        // interpolation. The other line lies at 100 throughout, and any share of its height would
        // show at once.
        auto mine =
            std::make_unique<RmLine>(RmData(), VmCoord(s.x, s.y, 0), VmCoord(s.x + 10, s.y, 10));
        auto other = std::make_unique<RmLine>(RmData(), VmCoord(s.x + 4, s.y - 5, 100),
                                              VmCoord(s.x + 4, s.y + 5, 100));
        // Stops the test if nothing was put in, since the second point would then be the end of
        // the line and not the crossing.
        ASSERT_EQ(mine->Intersections(other.get()), 1);
        const RmPoint* crossing = mine->First()->GetNext();
        ASSERT_TRUE(crossing->HasZ());
        EXPECT_NEAR(crossing->Z(), 4, 1e-9);
        EXPECT_TRUE(crossing->IsEmpty(0)) << "no fields of its own";
        // This line without heights: the crossing has none either.
        auto flat = ShiftedLine({{0, 0}, {10, 0}}, s);
        // The other line still has its two points here, so it can serve for a second search.
        ASSERT_EQ(flat->Intersections(other.get()), 1);
        EXPECT_FALSE(flat->First()->GetNext()->HasZ());
    }
}

// Many crossings at shallow angles at survey coordinates: every crossing is put in
// once, in order along the line, and a second pass finds nothing new.
TEST(LineIntersections, ShallowCrossingsAtSurveyCoordinatesAreFoundOnce) {
    for (const Shift& s : kShifts) {
        auto mine = ShiftedLine({{0, 0}, {1000, 0.37}}, s);
        std::vector<LinePoint> saw;
        // The 101 points alternate between y = -0.2 and y = 0.6, while mine climbs only from 0 to
        // 0.37. Each of the 100 segments therefore passes from one side to the other and crosses
        // once, which makes 2 + 100 = 102 points.
        for (int k = 0; k <= 100; ++k)
            saw.push_back({10.0 * k + 0.3, (k % 2) ? 0.6 : -0.2});
        auto other = ShiftedLine(saw, s);
        EXPECT_EQ(mine->Intersections(other.get()), 100) << s.name;
        EXPECT_EQ(mine->Amount(), 102);
        // Starts at the second point because each is compared with its predecessor. The strict
        // comparison rejects doubled points as well as wrong order.
        for (const RmPoint* p = mine->First()->GetNext(); p != mine->End(); p = p->GetNext())
            EXPECT_GT(p->X(), p->GetPrev()->X()) << s.name;
        EXPECT_EQ(mine->Intersections(other.get()), 0) << s.name;
        EXPECT_EQ(mine->Amount(), 102);
    }
}

TEST(LineIntersects, FirstCrossingTouchesAndCircles) {
    struct Case {
        const char* name;
        std::vector<LinePoint> mine, other;
        bool crosses;
        double x, y;
    };
    // First means first along mine, whatever the direction of other. In the second case other
    // meets (10,5) before (5,0), but mine reaches (5,0) first. The arc runs from (2,0) upwards and
    // so meets y = 1 at +sqrt(3), although other comes from the left. Touching at an end counts
    // here, whereas Intersections adds no point for it. The missed arc would be hit only on the
    // lower half of its circle.
    const Case cases[] = {
        {"crossing", {{0, 0}, {10, 0}}, {{5, -5}, {5, 5}}, true, 5, 0},
        {"first along this line",
         {{0, 0}, {10, 0}, {10, 10}},
         {{12, 5}, {5, 5}, {5, -5}},
         true,
         5,
         0},
        {"touching at an end", {{0, 0}, {10, 0}}, {{10, 0}, {10, 5}}, true, 10, 0},
        {"apart", {{0, 0}, {10, 0}}, {{0, 1}, {10, 1}}, false, 0, 0},
        {"arc", {{2, 0}, {0, 0, "C"}, {-2, 0}}, {{-5, 1}, {5, 1}}, true, std::sqrt(3.0), 1},
        {"arc missed", {{2, 0}, {0, 0, "C"}, {-2, 0}}, {{-5, -1}, {5, -1}}, false, 0, 0},
    };
    for (const Shift& s : kShifts) {
        for (const Case& c : cases) {
            auto mine = ShiftedLine(c.mine, s);
            auto other = ShiftedLine(c.other, s);
            VmCoord at;
            EXPECT_EQ(mine->Intersects(other.get(), at), c.crosses) << c.name << " " << s.name;
            // Without a crossing the x and y of the case are mere fillers and are not compared.
            if (c.crosses) {
                EXPECT_NEAR(at.X() - s.x, c.x, 1e-8) << c.name << " " << s.name;
                EXPECT_NEAR(at.Y() - s.y, c.y, 1e-8) << c.name << " " << s.name;
            }
        }
        auto circle = ShiftedCircle(0, 0, 2, false, s);
        auto through = ShiftedLine({{0, -5}, {0, 5}}, s);
        VmCoord at;
        EXPECT_TRUE(circle->Intersects(through.get(), at));
        EXPECT_TRUE(through->Intersects(circle.get(), at));
        EXPECT_EQ(circle->Amount(), 3) << "searched on a copy";
        auto inside = ShiftedLine({{0, -1}, {0, 1}}, s);
        EXPECT_FALSE(circle->Intersects(inside.get(), at)) << "within the circle, no crossing";
    }
}

TEST(LineOverlaps, CrossingContainedTouchingAndApart) {
    const std::vector<LinePoint> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    // An open L whose last piece, (0,20)-(0,0), is implied. Its notch lies within its extent but
    // outside its area, so comparing extents cannot settle that case.
    const std::vector<LinePoint> ell = {{0, 0}, {20, 0}, {20, 5}, {5, 5}, {5, 20}, {0, 20}};
    struct Case {
        const char* name;
        std::vector<LinePoint> mine, other;
        double tolerance;
        bool overlap;
    };
    // Overlap means shared area, so a common edge or corner is not enough. With one square inside
    // the other no boundaries cross, so containment has to be recognised separately, in both
    // directions. In the last case other reaches 10 - 9.999 = 0.001 into the square, less than the
    // tolerance of 0.01, and does not count.
    const Case cases[] = {
        {"crossing squares", square, {{5, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 5}}, 0, true},
        {"one inside the other", square, {{2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}}, 0, true},
        {"the other way round", {{2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}}, square, 0, true},
        {"sharing an edge", square, {{10, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 0}}, 0, false},
        {"sharing part of an edge",
         square,
         {{10, 2}, {20, 2}, {20, 8}, {10, 8}, {10, 2}},
         0,
         false},
        {"touching at a corner",
         square,
         {{10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}},
         0,
         false},
        {"in the notch of an L", ell, {{10, 10}, {15, 10}, {15, 15}, {10, 15}, {10, 10}}, 0, false},
        {"apart", square, {{20, 0}, {30, 0}, {30, 10}, {20, 10}}, 0, false},
        // Open boundaries that cross only at their closing pieces, neither inside
        // point in the other area.
        {"across the closing piece",
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
         {{-5, 4}, {4, 4}, {4, 6}, {-5, 6}},
         0,
         true},
        // The lines of (0,0)-(10,10) and (6,0)-(10,3) cross at (-18,-18), off both.
        {"boxes overlap, segments do not cross",
         {{0, 0}, {10, 10}, {0, 10}, {0, 0}},
         {{6, 0}, {10, 3}, {10, 0}, {6, 0}},
         0,
         false},
        {"crossing within the tolerance of an end",
         square,
         {{9.999, 5}, {20, 5}, {20, 15}, {9.999, 15}},
         0.01,
         false},
    };
    for (const Shift& s : kShifts) {
        for (const Case& c : cases) {
            auto mine = ShiftedLine(c.mine, s);
            auto other = ShiftedLine(c.other, s);
            EXPECT_EQ(mine->Overlaps(other.get(), c.tolerance), c.overlap)
                << c.name << " " << s.name;
        }
        auto circle = ShiftedCircle(5, 5, 2, false, s);
        auto box = ShiftedLine(square, s);
        EXPECT_TRUE(box->Overlaps(circle.get(), 0)) << "a circle inside a square";
    }
}

// On random lines the crossings put in are those that comparing every segment of
// one line with every segment of the other finds.
TEST(LineIntersections, RandomLinesAgreeWithEveryPairOfSegments) {
    // The fixed seed repeats the same sequence on each run, so a failing round can be reproduced.
    // The generator is not reset between the shifts, so the survey pass works on different lines
    // from the local one.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> at(0, 100);
    for (const Shift& s : kShifts) {
        for (int round = 0; round < 30; ++round) {
            std::vector<LinePoint> a, b;
            for (int k = 0; k < 40; ++k)
                a.push_back({at(random), at(random)});
            for (int k = 0; k < 25; ++k)
                b.push_back({at(random), at(random)});
            auto mine = ShiftedLine(a, s);
            auto other = ShiftedLine(b, s);
            int expected = 0;
            // Both loops stop before the last point because each step reads the next one: 39 by 24
            // segments are compared. The count must be complete before Intersections adds points
            // to mine.
            for (const RmPoint* p = mine->First(); p != mine->Last(); p = p->GetNext())
                for (const RmPoint* q = other->First(); q != other->Last(); q = q->GetNext()) {
                    VmCoord x;
                    if (x.Intersection(*p, *p->GetNext(), *q, *q->GetNext(), 0x4000003))
                        ++expected;
                }
            VmCoord first;
            // Asked while mine still has its original points, so the answer can be held against
            // the same count.
            EXPECT_EQ(mine->Intersects(other.get(), first), expected > 0);
            EXPECT_EQ(mine->Intersections(other.get()), expected) << round << " " << s.name;
            // All pieces are straight, so each crossing adds exactly one point and no centre to
            // the 40.
            EXPECT_EQ(mine->Amount(), 40 + expected);
            EXPECT_EQ(mine->Intersections(other.get()), 0) << round << " " << s.name;
        }
    }
}

} // namespace
