/*
 * Checks the geometry that joins lines with other parts of the model: clipping point lists by a
 * line, finding a point's line, loading lines into node lists and searching for the nearest line.
 * The helpers build small shapes with named points and turn results into strings of those names,
 * so that order and content are checked together. Clipping and nearest line cases run at the
 * origin and again far from it, where the answers must be the same. The last test sets the list
 * search against a plain loop over the lines.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "line_fixture.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/paint.h"
#include "support/random_lines.h"
#include "tarn/base/constants.h"
#include "tarn/lines/line.h"
#include "tarn/lines/linelist.h"
#include "tarn/model/node.h"
#include "tarn/model/pointlist.h"

using tarn::test::MakeLine;

namespace {

struct Shift {
    double x, y;
};
// Near 2500000 neighbouring doubles lie about 5e-10 apart, so the second offset costs precision
// but stays below the 1e-9 allowed in the distance checks.
constexpr Shift kShifts[] = {{0, 0}, {2500000, 1200000}};

// Takes the line and gives it back, so it can wrap MakeLine directly. Arc centres are points of
// the line too and move along with the rest.
std::unique_ptr<RmLine> Shifted(std::unique_ptr<RmLine> line, Shift s) {
    for (RmPoint* p = line->First(); p != line->End(); p = p->GetNext())
        p->Set(p->X() + s.x, p->Y() + s.y);
    return line;
}

// Points named by T4 at the given plan positions.
std::unique_ptr<RmPointList> Points(std::initializer_list<std::pair<double, double>> at, Shift s) {
    auto list = std::make_unique<RmPointList>(nullptr);
    int n = 0;
    for (auto [x, y] : at) {
        auto* p = list->Add(new RmPoint(VmCoord(x + s.x, y + s.y), 21));
        p->SetString(tarn::field::T4, "P" + std::to_string(++n));
    }
    return list;
}

std::string Names(const RmPointList& list) {
    std::string out;
    for (const RmPoint* p = list.First(); p != list.End(); p = p->GetNext())
        out += (out.empty() ? "" : " ") + p->GetString(tarn::field::T4);
    return out;
}

// The result counts the removed points. Option 0 keeps what lies inside, here (5,5) and (9,1), and
// removes three; OptionInside removes just those two.
TEST(PointListClipLine, KeepsTheSideThatTheOptionSays) {
    for (Shift s : kShifts) {
        auto square = Shifted(MakeLine({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}), s);
        const std::initializer_list<std::pair<double, double>> at = {
            {5, 5}, {-1, 5}, {9, 1}, {11, 11}, {5, 20}};
        auto outside = Points(at, s);
        EXPECT_EQ(outside->ClipLine(square.get(), 0), 3);
        EXPECT_EQ(Names(*outside), "P1 P3");
        auto inside = Points(at, s);
        EXPECT_EQ(inside->ClipLine(square.get(), RmPointList::OptionInside), 2);
        EXPECT_EQ(Names(*inside), "P2 P4 P5");
        // An arc bounds too: the half disc over (0,0)-(10,0).
        auto half = Shifted(MakeLine({{0, 0}, {10, 0}, {5, 0, "C"}, {0, 0}}), s);
        auto round = Points({{5, 4.9}, {8, 3}, {1, 4}, {5, -1}}, s);
        EXPECT_EQ(round->ClipLine(half.get(), 0), 2);
        EXPECT_EQ(Names(*round), "P1 P2");
    }
}

TEST(PointListClipLine, ShortLinesAndLockedPoints) {
    // Two points enclose no area, so nothing is clipped, and a null line is treated the same way:
    // the result is 0 and the list stays whole.
    auto two = MakeLine({{0, 0}, {10, 10}});
    auto points = Points({{1, 1}, {50, 50}}, kShifts[0]);
    EXPECT_EQ(points->ClipLine(two.get(), 0), 0);
    EXPECT_EQ(points->ClipLine(nullptr, 0), 0);
    EXPECT_EQ(points->Amount(), 2u);
    auto square = MakeLine({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    auto locked = Points({{20, 20}, {30, 30}, {5, 5}}, kShifts[0]);
    // This locks P2. P1 is outside and is removed first, then P2 throws, so P3 is never reached
    // and the list keeps both.
    locked->GetItem(1)->IncRefCount();
    try {
        locked->ClipLine(square.get(), 0);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), "VA_ERROR_FILE_LOCKED");
    }
    EXPECT_EQ(Names(*locked), "P2 P3"); // what went before stays gone
    locked->First()->DecRefCount();
}

// The line's own record answers with the line as well. A point in a plain point list, or in no
// list, gives null.
TEST(PointParentLine, OnlyPointsOfLines) {
    auto line = MakeLine({{0, 0}, {1, 1}});
    EXPECT_EQ(line->First()->GetParentLine(), line.get());
    EXPECT_EQ(line->Record()->GetParentLine(), line.get());
    auto points = Points({{0, 0}}, kShifts[0]);
    EXPECT_EQ(points->First()->GetParentLine(), nullptr);
    RmPoint free(21);
    EXPECT_EQ(free.GetParentLine(), nullptr);
}

// Names the points R1 to R3 and F1 to F3 in T4 before the lines change owner. The empty line
// stands in the middle so that loading must step over it and still reach the next.
std::unique_ptr<RmLineList> ThreeLines() {
    auto lines = std::make_unique<RmLineList>(nullptr);
    auto rising = MakeLine({{0, 0}, {5, 1}, {9, 2}});  // last X greater: first end
    auto falling = MakeLine({{8, 0}, {4, 4}, {1, 8}}); // last X smaller: last end
    for (RmLine* l : {rising.get(), falling.get()}) {
        int n = 0;
        for (RmPoint* p = l->First(); p != l->End(); p = p->GetNext())
            p->SetString(tarn::field::T4, (l == rising.get() ? "R" : "F") + std::to_string(++n));
    }
    lines->Add(rising.release());
    lines->Add(new RmLine()); // empty: its ends would be the sentinel
    lines->Add(falling.release());
    return lines;
}

// Joins name and number of each node. GetData(3) delivers the text that was set as T4.
std::string Nodes(const RmNodeList& nodes) {
    std::string out;
    for (const RmNode* n = nodes.First(); n != nodes.End(); n = n->GetNext())
        out += (out.empty() ? "" : " ") + n->point->GetData(3) + "#" +
               std::to_string(n->point->GetNumber());
    return out;
}

TEST(NodeListLines, EndsOrEveryPointAndNoSentinels) {
    auto lines = ThreeLines();
    RmNodeList ends(false);
    // The rising line ends at X 9, beyond its start at 0, so R1 is taken; the falling one ends at
    // 1, before its start at 8, so F3 is taken.
    ends.LoadLines(lines.get(), RmNodeList::FirstEnds);
    EXPECT_EQ(ends.Amount(), 2u);
    EXPECT_EQ(ends.First()->point->GetData(3), "R1");
    EXPECT_EQ(ends.Last()->point->GetData(3), "F3");
    RmNodeList all(false);
    all.LoadLines(lines.get(), 0);
    EXPECT_EQ(all.Amount(), 6u);
    // A null list adds nothing and does not clear the nodes already loaded.
    all.LoadLines(nullptr, 0);
    EXPECT_EQ(all.Amount(), 6u);
}

// One count runs through both sources: the points take 1 and 2, so the first line starts at 3.
TEST(NodeListLines, ConstructorNumbersPointsThenLines) {
    auto lines = ThreeLines();
    auto points = Points({{0, 0}, {1, 1}}, kShifts[0]);
    RmNodeList both(points.get(), lines.get());
    EXPECT_TRUE(both.Numbered());
    EXPECT_EQ(Nodes(both), "P1#1 P2#2 R1#3 R2#4 R3#5 F1#6 F2#7 F3#8");
    // Without a point list only one end of each line.
    RmNodeList ends(nullptr, lines.get());
    EXPECT_EQ(Nodes(ends), "R1#1 F3#2");
}

TEST(LineListNearestLine, NearestOfAllLinesWithinTheLimit) {
    for (Shift s : kShifts) {
        RmLineList lines(nullptr);
        auto a = Shifted(MakeLine({{0, 0}, {10, 0}}), s);
        auto b = Shifted(MakeLine({{0, 5}, {10, 5}, {10, 9}}), s);
        auto c = Shifted(MakeLine({{2, 0}, {0, 0, "C"}, {2, 0}}), s); // circle of radius 2
        RmLine* la = lines.Add(a.release());
        RmLine* lb = lines.Add(b.release());
        RmLine* lc = lines.Add(c.release());
        // From (6,3.5) the line at height 0 is 3.5 away and the one at height 5 is 1.5 away. The
        // answer is the point that ends the nearest section, hence item 1 of b.
        const VmCoord at(6 + s.x, 3.5 + s.y);
        double dist = 1e100;
        EXPECT_EQ(lines.NearestLine(at, dist, nullptr, 3), lb->GetItem(1));
        EXPECT_NEAR(dist, 1.5, 1e-9);
        // Near the circle.
        dist = 1e100;
        EXPECT_EQ(lines.NearestLine(VmCoord(0.5 + s.x, 2.2 + s.y), dist, nullptr, 3), lc->Last());
        EXPECT_NEAR(dist, std::hypot(0.5, 2.2) - 2, 1e-9);
        // The incoming distance is the limit.
        dist = 1;
        // The nearest line is 1.5 away, more than the limit of 1, so nothing is found and the
        // caller's distance is left as it was.
        EXPECT_EQ(lines.NearestLine(at, dist, nullptr, 3), nullptr);
        EXPECT_EQ(dist, 1);
        // A graph that shows marked elements only passes over unmarked lines.
        VmGraph graph;
        graph.SetViewKind(VmGraph::ViewPlan);
        graph.SetFlags(VmGraph::FlagMarkedOnly);
        la->SetItemFlag(RmListPoint::FlagMarked);
        dist = 1e100;
        EXPECT_EQ(lines.NearestLine(at, dist, &graph, 3), la->GetItem(1));
        EXPECT_NEAR(dist, 3.5, 1e-9);
        // An end piece's extension answers farther out than the line's extent: a
        // line is passed over by its extent only when it cannot come nearer.
        RmLineList ends(nullptr);
        // The query point is 4.5 below the ring's centre, so 3.5 from the ring. The open line's
        // nearest real point is (0,0), 4.14 away, but its extension passes at 2.95 and wins.
        // Skipping the line because its extent is farther than 3.5 would give the wrong answer.
        RmLine* ring = ends.Add(new RmLine(RmData(), VmCoord(-2.9 + s.x, 7.45 + s.y), 1.0));
        RmLine* open = ends.Add(Shifted(MakeLine({{0, 0}, {10, 0}}), s).release());
        dist = 1e100;
        const VmCoord beside(-2.9 + s.x, 2.95 + s.y);
        EXPECT_EQ(ends.NearestLine(beside, dist, nullptr, 3), open->GetItem(1));
        EXPECT_NEAR(dist, 2.95, 1e-9);
        // A limit just above 3.5 shows that the ring does answer when asked alone.
        dist = 3.6;
        EXPECT_EQ(ring->NearestSection(beside, dist, nullptr, 3), ring->Last());
        EXPECT_NEAR(dist, 3.5, 1e-9);
        const RmLineList& constant = lines;
        dist = 1e100;
        EXPECT_EQ(constant.NearestLine(at, dist, nullptr, 7), lb->GetItem(1));
    }
}

// Passing lines over by their extent changes no answer: the same point and distance
// as asking every line.
TEST(LineListNearestLine, SameAsAskingEveryLine) {
    for (Shift s : kShifts) {
        RmLineList lines(nullptr);
        for (const auto& v : tarn::test::RandomWalks(300, 99, s.x, s.y, 40))
            lines.Add(tarn::test::ToLine(v).release());
        // The fixed seed makes a failing index repeatable.
        std::mt19937_64 rng(7);
        std::uniform_real_distribution<double> where(-50, 1050);
        for (int i = 0; i < 300; ++i) {
            const VmCoord at(where(rng) + s.x, where(rng) + s.y);
            // Each third query has a limit of 20, so the case of no line near enough can occur as
            // well; the others are practically unlimited.
            double limit = i % 3 ? 1e100 : 20;
            double dist = limit, every = limit;
            const RmPoint* found = lines.NearestLine(at, dist, nullptr, 3);
            const RmPoint* expected = nullptr;
            for (RmLine* line = lines.First(); line != lines.End(); line = line->GetNext()) {
                double d = 1e100;
                const RmPoint* p = line->NearestSection(at, d, nullptr, 3);
                // The strict comparison keeps the earlier line when two are equally near, and the
                // list search has to agree. Distances are compared exactly because both ways
                // measure the same section.
                if (p && d < every)
                    every = d, expected = p;
            }
            EXPECT_EQ(found, expected) << i;
            EXPECT_EQ(dist, every) << i;
        }
    }
}

} // namespace
