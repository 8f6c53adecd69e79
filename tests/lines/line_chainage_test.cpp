#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "line_fixture.h"
#include "platform/fellbase/paint.h"
#include "tarn/lines/line.h"

using tarn::test::LinePoint;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kEps = 1e-9;

// Every geometry case runs at the origin and at survey coordinates.
struct Shift {
    double x, y;
};
constexpr Shift kShifts[] = {{0, 0}, {2500000, 1200000}};

std::unique_ptr<RmLine> Line(std::initializer_list<LinePoint> points, Shift s) {
    auto line = tarn::test::MakeLine(points);
    for (RmPoint* p = line->First(); p != line->End(); p = p->GetNext())
        p->Set(p->X() + s.x, p->Y() + s.y);
    return line;
}

RmAZPoint At(double x, double y, Shift s) {
    RmAZPoint p(0);
    p.Set(x + s.x, y + s.y);
    return p;
}

RmAZPoint Chainage(double a, double b) {
    RmAZPoint p(0);
    p.SetA(a);
    p.SetB(b);
    return p;
}

// The index of a returned point: 0 for the first point, -1 for the sentinel, -2 for
// null.
int IndexOf(const RmLine& line, const RmPoint* p) {
    if (!p)
        return -2;
    if (p == line.End())
        return -1;
    int i = 0;
    for (const RmPoint* q = line.First(); q != line.End(); q = q->GetNext(), ++i)
        if (q == p)
            return i;
    return -3;
}

TEST(LineChainage, StartSectionIsAnAttributeWithThreeDecimals) {
    RmLine line;
    EXPECT_EQ(line.GetStartSection(), 0);
    EXPECT_EQ(line.GetStartSection(-7.5), -7.5);
    line.SetStartSection(12.34567);
    EXPECT_EQ(line.Record()->GetString("START_SECTION"), "12.346");
    EXPECT_DOUBLE_EQ(line.GetStartSection(-7.5), 12.346);
}

// Worked cases on the straight line (0,0)-(10,0) with start chainage 100.
TEST(LineChainage, StraightLineBothWays) {
    struct XyzCase {
        double a, b, x, y;
        int result;
    };
    const XyzCase toXyz[] = {
        {105, 0, 5, 0, 1},  {100, 0, 0, 0, 1},  {95, 0, -5, 0, 0},   {95, -2, -5, -2, 0},
        {115, 3, 15, 3, 1}, {110, 0, 10, 0, 1}, {107, -1, 7, -1, 1},
    };
    struct AbCase {
        double x, y, a, b;
        int result;
    };
    const AbCase toAb[] = {
        {5, 0, 105, 0, 1},  {15, 3, 115, 3, -1}, {-5, -2, 95, -2, 1},
        {10, 0, 110, 0, 1}, {3, 4, 103, 4, 1},   {7, -1e-10, 107, 0, 1},
    };
    for (Shift s : kShifts) {
        auto line = Line({{0, 0}, {10, 0}}, s);
        line->SetStartSection(100);
        for (const XyzCase& c : toXyz) {
            RmAZPoint p = Chainage(c.a, c.b);
            EXPECT_EQ(IndexOf(*line, line->GetXYZ(&p)), c.result) << c.a << " " << c.b;
            EXPECT_NEAR(p.X() - s.x, c.x, kEps) << c.a << " " << c.b;
            EXPECT_NEAR(p.Y() - s.y, c.y, kEps) << c.a << " " << c.b;
            EXPECT_EQ(p.GetA(), c.a);
        }
        for (const AbCase& c : toAb) {
            RmAZPoint p = At(c.x, c.y, s);
            EXPECT_EQ(IndexOf(*line, line->GetAB(&p)), c.result) << c.x << " " << c.y;
            EXPECT_NEAR(p.GetA(), c.a, kEps) << c.x << " " << c.y;
            EXPECT_NEAR(p.GetB(), c.b, kEps) << c.x << " " << c.y;
        }
    }
}

// Positions that no piece takes and that an outer corner gives: chainage of the
// corner, B the signed distance to it, on the outer side of the turn.
TEST(LineChainage, CornersGiveTheDistanceToTheCorner) {
    struct Case {
        std::initializer_list<LinePoint> points;
        double x, y, a, b;
        int result;
    };
    const double s5 = std::sqrt(2.0) * 2; // 2.83
    const double quarter = 5 * kPi / 2;   // arc of radius 5 over a quarter turn
    const double lead = std::hypot(25, 20);
    const Case cases[] = {
        // Left turn: the corner's outer side is the right.
        {{{0, 0}, {10, 0}, {10, 10}}, 13, -4, 10, -5, 2},
        // Right turn: the left.
        {{{0, 0}, {10, 0}, {10, -10}}, 13, 4, 10, 5, 2},
        // In line with the next piece: still the distance, on the outer side.
        {{{0, 0}, {10, 0}, {5, 5}}, 12, -2, 10, -s5, 2},
        // Across the next piece's backward line the side stays the outer one.
        {{{0, 0}, {10, 0}, {5, 5}}, 12, -5, 10, -std::hypot(2, 5), 2},
        // The end of an arc is a corner too: to (0,5), not to the arc's circle.
        {{{-20, -20}, {5, 0}, {0, 0, "C"}, {0, 5}, {0, 15}},
         -4,
         4,
         lead + quarter,
         std::hypot(4, 1),
         4},
        {{{5, 0}, {0, 0, "C"}, {0, 5}, {0, 15}}, -4, 4, quarter, std::hypot(4, 1), 3},
        // Before the start of a line that starts with an arc: the first point.
        {{{5, 0}, {0, 0, "C"}, {0, 5}}, 6, -3, 0, -std::hypot(1, 3), 2},
        // Past the end of a line that ends with an arc: the last point, sentinel;
        // outside the circle of a left turn is its right.
        {{{5, 0}, {0, 0, "C"}, {0, 5}}, -3, 6, quarter, -std::hypot(3, 1), -1},
        // The corner where a closed line closes.
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, -3, -4, 40, -5, 4},
    };
    for (Shift s : kShifts) {
        for (const Case& c : cases) {
            auto line = Line(c.points, s);
            RmAZPoint p = At(c.x, c.y, s);
            EXPECT_EQ(IndexOf(*line, line->GetAB(&p)), c.result) << c.x << " " << c.y;
            EXPECT_NEAR(p.GetA(), c.a, kEps) << c.x << " " << c.y;
            EXPECT_NEAR(p.GetB(), c.b, kEps) << c.x << " " << c.y;
            EXPECT_EQ(line->Alignment(p), c.b > 0 ? 1 : -1) << c.x << " " << c.y;
        }
    }
}

TEST(LineChainage, NothingFoundIsNullNotTheStartOfTheLine) {
    for (Shift s : kShifts) {
        // Every point in one place: no piece at all.
        auto dot = Line({{3, 3}, {3, 3}, {3, 3}}, s);
        dot->SetStartSection(50);
        RmAZPoint p = At(1, 1, s);
        EXPECT_EQ(dot->GetAB(&p), nullptr);
        EXPECT_EQ(p.GetA(), 50);
        EXPECT_EQ(p.GetB(), 1e100);
        EXPECT_EQ(dot->Alignment(p), 0);
        RmAZPoint q = Chainage(51, 1);
        EXPECT_EQ(dot->GetXYZ(&q), nullptr);
        EXPECT_FALSE(q.HasX());
        // Fewer than two points: A and B stay.
        auto one = Line({{3, 3}}, s);
        RmAZPoint r = At(1, 1, s);
        r.SetA(7), r.SetB(8);
        EXPECT_EQ(one->GetAB(&r), nullptr);
        EXPECT_EQ(r.GetA(), 7);
        EXPECT_EQ(r.GetB(), 8);
        EXPECT_EQ(one->GetXYZ(&r), nullptr);
        EXPECT_EQ(r.X(), 1 + s.x);
    }
}

TEST(LineChainage, AlignmentOnAndBesideTheLine) {
    struct Case {
        double x, y;
        int side;
    };
    const Case cases[] = {{5, 0, 0}, {5, 1, 1}, {5, -1, -1}, {0, 0, 0}, {12, 0, 0}, {-1, 2, 1}};
    for (Shift s : kShifts) {
        auto line = Line({{0, 0}, {10, 0}}, s);
        for (const Case& c : cases)
            EXPECT_EQ(line->Alignment(At(c.x, c.y, s)), c.side) << c.x << " " << c.y;
    }
}

TEST(LineChainage, LengthsInPlanAndInSpace) {
    for (Shift s : kShifts) {
        // Half circles are 2 pi long in either sense.
        EXPECT_NEAR(Line({{2, 0}, {0, 0, "C"}, {-2, 0}}, s)->CalcLength(3), 2 * kPi, kEps);
        EXPECT_NEAR(Line({{2, 0}, {0, 0, "CS"}, {-2, 0}}, s)->CalcLength(3), 2 * kPi, kEps);
        EXPECT_NEAR(Line({{2, 0}, {0, 0, "C"}, {2, 0}}, s)->CalcLength(3), 4 * kPi, kEps);
        // Three quarters in the shrinking sense.
        EXPECT_NEAR(Line({{2, 0}, {0, 0, "CS"}, {0, 2}}, s)->CalcLength(3), 3 * kPi, kEps);
        // A centre flag on the first or last point means nothing.
        EXPECT_NEAR(Line({{0, 0, "C"}, {3, 4}, {6, 8, "C"}}, s)->CalcLength(3), 10, kEps);
        EXPECT_EQ(Line({{0, 0}}, s)->CalcLength(3), 0);
        // Passed-over duplicates and a straight line through an arc of radius 0.
        EXPECT_NEAR(Line({{0, 0}, {0, 0}, {3, 4}, {3, 4, "C"}, {6, 8}}, s)->CalcLength(3), 10,
                    kEps);
    }
    auto line = Line({{0, 0}, {3, 0}, {3, 4}}, kShifts[1]);
    line->GetItem(0)->SetZ(0);
    line->GetItem(1)->SetZ(4);
    EXPECT_NEAR(line->CalcLength(7), 5 + 4, kEps); // the last point has no Z
    line->GetItem(2)->SetZ(16);
    EXPECT_NEAR(line->CalcLength(7), 5 + std::hypot(4, 12), kEps);
    EXPECT_NEAR(line->CalcLength(3), 7, kEps);
}

TEST(LineChainage, HeightsFollowThePiece) {
    for (Shift s : kShifts) {
        auto line = Line({{0, 0}, {3, 0}}, s);
        line->First()->SetZ(0);
        line->Last()->SetZ(4);
        // Plan chainage: the height at the plan fraction.
        RmAZPoint p = Chainage(1.5, 0);
        line->GetXYZ(&p, 3);
        EXPECT_NEAR(p.X() - s.x, 1.5, kEps);
        EXPECT_NEAR(p.Z(), 2, kEps);
        // Space chainage: 2.5 of 5 is half-way.
        RmAZPoint q = Chainage(2.5, 1);
        line->GetXYZ(&q, 7);
        EXPECT_NEAR(q.X() - s.x, 1.5, kEps);
        EXPECT_NEAR(q.Y() - s.y, 1, kEps);
        EXPECT_NEAR(q.Z(), 2, kEps);
        RmAZPoint back = At(1.5, 1, s);
        line->GetAB(&back, 7);
        EXPECT_NEAR(back.GetA(), 2.5, kEps);
        EXPECT_NEAR(back.GetB(), 1, kEps);
        // The extension carries the slope on.
        RmAZPoint e = Chainage(-1.5, 0);
        EXPECT_EQ(line->GetXYZ(&e, 3), line->First());
        EXPECT_NEAR(e.Z(), -2, kEps);
    }
}

TEST(LineChainage, ArcsHaveNoExtension) {
    for (Shift s : kShifts) {
        auto line = Line({{5, 0}, {0, 0, "C"}, {0, 5}}, s);
        RmAZPoint before = Chainage(-3, 2);
        EXPECT_EQ(line->GetXYZ(&before), line->First());
        EXPECT_NEAR(before.X() - s.x, 5, kEps);
        EXPECT_NEAR(before.Y() - s.y, 0, kEps);
        RmAZPoint after = Chainage(100, 2);
        EXPECT_EQ(line->GetXYZ(&after), line->Last());
        EXPECT_NEAR(after.X() - s.x, 0, kEps);
        EXPECT_NEAR(after.Y() - s.y, 5, kEps);
        // On the arc: a quarter of the way round, B inside towards the centre.
        RmAZPoint mid = Chainage(5 * kPi / 4, 1);
        EXPECT_EQ(line->GetXYZ(&mid), line->Last());
        EXPECT_NEAR(mid.X() - s.x, 4 / std::sqrt(2.0), kEps);
        EXPECT_NEAR(mid.Y() - s.y, 4 / std::sqrt(2.0), kEps);
    }
}

// A zero radius or length never gives NaN or infinity.
TEST(LineChainage, DegenerateArcsGiveFiniteResults) {
    for (Shift s : kShifts) {
        auto line = Line({{0, 0}, {0, 0, "C"}, {3, 4}}, s);
        line->GetItem(0)->SetZ(0);
        line->GetItem(1)->SetZ(5); // the centre straight above the start
        line->GetItem(2)->SetZ(0);
        auto circle = Line({{1, 1}, {1, 1, "C"}, {1, 1}}, s);
        for (RmLine* l : {line.get(), circle.get()}) {
            for (unsigned int mask : {3u, 7u}) {
                for (double a : {-1.0, 0.0, 2.0, 5.0, 9.0}) {
                    RmAZPoint p = Chainage(a, 1);
                    l->GetXYZ(&p, mask);
                    EXPECT_TRUE(std::isfinite(p.X()) && std::isfinite(p.Y()) &&
                                std::isfinite(p.Z()))
                        << a << " " << mask;
                }
                RmAZPoint q = At(2, 2, s);
                l->GetAB(&q, mask);
                EXPECT_TRUE(std::isfinite(q.GetA()) && std::isfinite(q.GetB())) << mask;
            }
        }
        // The arc without radius is the straight piece to its end.
        EXPECT_NEAR(line->CalcLength(7), 5, kEps);
        RmAZPoint mid = Chainage(2.5, 0);
        EXPECT_EQ(line->GetXYZ(&mid, 7), line->Last());
        EXPECT_NEAR(mid.X() - s.x, 1.5, kEps);
        EXPECT_NEAR(mid.Y() - s.y, 2, kEps);
        EXPECT_NEAR(mid.Z(), 0, kEps);
        EXPECT_EQ(circle->CalcLength(3), 0);
        // An upright piece counts in space only, and not as a place of its own.
        auto upright = Line({{0, 0}, {0, 0}, {3, 4}}, s);
        upright->GetItem(0)->SetZ(0);
        upright->GetItem(1)->SetZ(5);
        upright->GetItem(2)->SetZ(5);
        EXPECT_NEAR(upright->CalcLength(7), 10, kEps);
        EXPECT_NEAR(upright->CalcLength(3), 5, kEps);
        RmAZPoint up = Chainage(2.5, 0);
        upright->GetXYZ(&up, 7);
        EXPECT_NEAR(up.X() - s.x, 0, kEps);
        EXPECT_NEAR(up.Z(), 2.5, kEps);
        RmAZPoint on = At(1.5, 2, s);
        EXPECT_EQ(upright->GetAB(&on, 7), upright->Last());
        EXPECT_NEAR(on.GetA(), 7.5, kEps);
        EXPECT_NEAR(on.GetB(), 0, kEps);
    }
}

TEST(LineChainage, CirclesAgreeBothWays) {
    struct Case {
        const char* sense;
        double x, y, a, b;
    };
    // Radius 2 around the origin, from the first point (2,0), start chainage 50.
    const Case cases[] = {
        {"C", 0, 2, 50 + kPi, 0}, {"CS", 0, 2, 50 + 3 * kPi, 0},
        {"C", 0, 1, 50 + kPi, 1}, {"CS", 0, 1, 50 + 3 * kPi, -1},
        {"C", 3, 0, 50, -1},      {"C", -2, -1e-12, 50 + 2 * kPi, 0},
    };
    for (Shift s : kShifts) {
        for (const Case& c : cases) {
            auto circle = Line({{2, 0}, {0, 0, c.sense}, {2, 0}}, s);
            circle->SetStartSection(50);
            RmAZPoint p = At(c.x, c.y, s);
            EXPECT_EQ(circle->GetAB(&p), circle->Last());
            EXPECT_NEAR(p.GetA(), c.a, kEps) << c.sense << " " << c.x << " " << c.y;
            EXPECT_NEAR(p.GetB(), c.b, kEps) << c.sense << " " << c.x << " " << c.y;
            RmAZPoint back = Chainage(p.GetA(), p.GetB());
            EXPECT_EQ(circle->GetXYZ(&back), circle->Last());
            EXPECT_NEAR(back.X(), p.X(), kEps);
            EXPECT_NEAR(back.Y(), p.Y(), kEps);
        }
        // The chainage runs from the first point, wherever it lies.
        auto turned = Line({{0, 2}, {0, 0, "C"}, {0, 2}}, s);
        RmAZPoint p = At(-2, 0, s);
        turned->GetAB(&p);
        EXPECT_NEAR(p.GetA(), kPi, kEps);
    }
}

// An independent answer: the nearest foot on a piece (the first and last straight
// pieces of an open line extended), and the nearest vertex.
struct Oracle {
    double foot = 1e100;
    double vertex = 1e100;
};

Oracle Nearest(const std::vector<LinePoint>& pts, Shift s, double x, double y) {
    Oracle o;
    const std::size_t n = pts.size();
    const bool closed = n > 2 && pts[0].x == pts[n - 1].x && pts[0].y == pts[n - 1].y;
    x -= s.x, y -= s.y;
    for (const LinePoint& p : pts)
        if (*p.marks != 'C')
            o.vertex = std::fmin(o.vertex, std::hypot(x - p.x, y - p.y));
    for (std::size_t i = 1; i < n; ++i) {
        const LinePoint& a = pts[i - 1];
        const LinePoint& b = pts[i];
        if (*b.marks == 'C') {
            const LinePoint& e = pts[i + 1];
            double r = std::hypot(a.x - b.x, a.y - b.y);
            double k = b.marks[1] == 'S' ? -1 : 1;
            double from = std::atan2(a.y - b.y, a.x - b.x);
            double to = std::atan2(e.y - b.y, e.x - b.x);
            double here = std::atan2(y - b.y, x - b.x);
            double sweep = std::fmod(k * (to - from) + 4 * kPi, 2 * kPi);
            double theta = std::fmod(k * (here - from) + 4 * kPi, 2 * kPi);
            if (theta < sweep)
                o.foot = std::fmin(o.foot, std::fabs(std::hypot(x - b.x, y - b.y) - r));
            ++i;
            continue;
        }
        double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
        double t = ((x - a.x) * dx + (y - a.y) * dy) / l2;
        bool open = !closed;
        if ((t > 0 || (open && i == 1)) && (t < 1 || (open && i == n - 1)))
            o.foot = std::fmin(o.foot, std::fabs(dx * (y - a.y) - dy * (x - a.x)) / std::sqrt(l2));
    }
    return o;
}

// Random lines of straight pieces and arcs: the arc centre on the perpendicular
// bisector of its chord.
std::vector<LinePoint> RandomLine(std::mt19937& rng, bool closed) {
    std::uniform_real_distribution<double> coord(0, 100), bend(-1.5, 1.5), coin(0, 1);
    std::vector<LinePoint> pts;
    int n = std::uniform_int_distribution<int>(closed ? 4 : 2, 6)(rng);
    pts.push_back({coord(rng), coord(rng)});
    for (int i = 1; i < n; ++i) {
        LinePoint next{coord(rng), coord(rng)};
        if (closed && i == n - 1)
            next = pts[0];
        const LinePoint& prev = pts.back();
        if (coin(rng) < 0.4) {
            double mx = (prev.x + next.x) / 2, my = (prev.y + next.y) / 2;
            double f = bend(rng);
            LinePoint centre{mx - f * (next.y - prev.y), my + f * (next.x - prev.x),
                             coin(rng) < 0.5 ? "C" : "CS"};
            pts.push_back(centre);
        }
        pts.push_back(next);
    }
    return pts;
}

// Wherever the position's nearest place on the line is the foot on a piece,
// GetAB finds that distance and GetXYZ gives the position back.
TEST(LineChainage, ChainageAndOffsetRoundTrip) {
    std::mt19937 rng(20261222);
    std::uniform_real_distribution<double> where(-40, 140);
    int checked = 0;
    for (Shift s : kShifts) {
        for (int trial = 0; trial < 400; ++trial) {
            std::vector<LinePoint> pts = RandomLine(rng, trial % 4 == 3);
            // The oracle works on the very points the line holds at the shift.
            for (LinePoint& lp : pts)
                lp.x = (lp.x + s.x) - s.x, lp.y = (lp.y + s.y) - s.y;
            auto line = std::make_unique<RmLine>();
            for (const LinePoint& lp : pts) {
                // Heights on every other line, for chainages in space.
                auto* p = line->Add(
                    new RmPoint(trial % 2 ? VmCoord(lp.x + s.x, lp.y + s.y, where(rng) / 4)
                                          : VmCoord(lp.x + s.x, lp.y + s.y),
                                22));
                if (*lp.marks == 'C')
                    p->SetItemFlag(VmItem::FlagCentre);
                if (lp.marks[0] && lp.marks[1] == 'S')
                    p->SetCoordFlag(VmCoord::FlagArcSense);
            }
            line->SetStartSection(trial);
            for (int k = 0; k < 20; ++k) {
                double x = where(rng) + s.x, y = where(rng) + s.y;
                Oracle o = Nearest(pts, s, x, y);
                if (!(o.foot < o.vertex - 1e-6))
                    continue;
                RmAZPoint p = At(x - s.x, y - s.y, s);
                ASSERT_NE(line->GetAB(&p), nullptr);
                EXPECT_NEAR(std::fabs(p.GetB()), o.foot, 1e-9) << trial << " " << k;
                RmAZPoint back = Chainage(p.GetA(), p.GetB());
                ASSERT_NE(line->GetXYZ(&back), nullptr);
                EXPECT_NEAR(back.X(), x, 1e-9) << trial << " " << k;
                EXPECT_NEAR(back.Y(), y, 1e-9) << trial << " " << k;
                // In space the chainage differs, the plan position comes back the same.
                RmAZPoint space = At(x - s.x, y - s.y, s);
                ASSERT_NE(line->GetAB(&space, 7), nullptr);
                EXPECT_NEAR(space.GetB(), p.GetB(), 1e-9) << trial << " " << k;
                RmAZPoint again = Chainage(space.GetA(), space.GetB());
                ASSERT_NE(line->GetXYZ(&again, 7), nullptr);
                EXPECT_NEAR(again.X(), x, 1e-9) << trial << " " << k;
                EXPECT_NEAR(again.Y(), y, 1e-9) << trial << " " << k;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 4000); // the filter leaves most positions in
}

TEST(LineChainage, NearestSectionInPlanAndByPieces) {
    struct Case {
        double x, y;
        unsigned int mask;
        double dist;
        int result;
    };
    // The line (0,0), (10,0), (10,10).
    const Case cases[] = {
        {5, 3, 3, 3, 1},                // over the first piece
        {13, 5, 3, 3, 2},               // beside the second
        {-3, 4, 3, 4, 1},               // on the extension within the offset
        {-5, 3, 3, std::sqrt(34.0), 0}, // farther out: the first point
        {10, 14, 3, 4, 2},              // past the end: the last point, not the sentinel
        {10, 25, 3, 15, 2},             // far past the end: the end point itself
        {5, 3, 7, 3, 1},                // by pieces
        {13, -4, 7, 5, 1},              // by pieces the corner is on both: the first wins
    };
    for (Shift s : kShifts) {
        auto line = Line({{0, 0}, {10, 0}, {10, 10}}, s);
        line->SetStartSection(1000);
        for (const Case& c : cases) {
            double dist = 1e100;
            const RmPoint* p = line->NearestSection(At(c.x, c.y, s), dist, nullptr, c.mask);
            EXPECT_EQ(IndexOf(*line, p), c.result) << c.x << " " << c.y << " " << c.mask;
            EXPECT_NEAR(dist, c.dist, kEps) << c.x << " " << c.y << " " << c.mask;
        }
        // The incoming distance limits the end points in plan mode.
        double limit = 1;
        EXPECT_EQ(line->NearestSection(At(10, 25, s), limit, nullptr, 3), nullptr);
        EXPECT_EQ(limit, 1);
        // A circle answers at once.
        auto circle = Line({{2, 0}, {0, 0, "C"}, {2, 0}}, s);
        double d = 0;
        EXPECT_EQ(circle->NearestSection(At(0, 5, s), d, nullptr, 3), circle->Last());
        EXPECT_NEAR(d, 3, kEps);
    }
}

TEST(LineChainage, NearestSectionThroughAGraph) {
    auto line = Line({{0, 0}, {10, 0}, {10, 10}}, kShifts[1]);
    VmGraph graph;
    graph.SetViewKind(VmGraph::ViewPlan);
    graph.SetViewFlags(VmGraph::ViewRotate);
    graph.SetRotation(tool::Angle(0.7), 2500000, 1200000);
    const VmCoord map(2500000 + 5, 1200000 + 3);
    double dist = 1e100;
    EXPECT_EQ(line->NearestSection(graph.RotCoord(map), dist, &graph, 3), line->GetItem(1));
    EXPECT_NEAR(dist, 3, 1e-8);
    // Outside plan views by pieces in the view.
    graph.SetViewKind(VmGraph::ViewSection);
    dist = 0;
    EXPECT_EQ(line->NearestSection(graph.RotCoord(map), dist, &graph, 3), line->GetItem(1));
    EXPECT_NEAR(dist, 3, 1e-8);
}

} // namespace
