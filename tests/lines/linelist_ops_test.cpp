/*
 * Checks the editing operations on lists of lines, and the shape operations on single lines,
 * against expected text. Most tests build lines in local coordinates, place them at a shift, run
 * one operation, then compare its returned count and the lines that remain, read back in local
 * coordinates, so one table of answers serves for different shifts. Where no fixed answer is
 * practical, random lines are checked by sums that must be kept or against a plain reference
 * algorithm. Tests that set the break handler or raise a reference count put them back before they
 * end, because that state outlives a single call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "line_geometry_fixture.h"
#include "platform/fellbase/control.h"
#include "platform/fellbase/exception.h"
#include "tarn/lines/line.h"
#include "tarn/lines/linelist.h"

using tarn::test::Describe;
using tarn::test::DescribeLocal;
using tarn::test::kShifts;
using tarn::test::LinePoint;
using tarn::test::Shift;
using tarn::test::ShiftedLine;

namespace {

// Closed by repeating its first point, so it holds five points for four corners. Its area is 100,
// and crossings of horizontal or vertical test lines fall on round coordinates.
const std::vector<LinePoint> kSquare = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};

// The text follows the order of the list, so comparing it checks where pieces are put as well as
// their shape. A line without points gives an empty string and still counts as an entry.
std::vector<std::string> Lines(const RmLineList& list, const Shift& s) {
    std::vector<std::string> out;
    for (const RmLine* line = list.First(); line != list.End(); line = line->GetNext())
        out.push_back(DescribeLocal(*line, s));
    return out;
}

// Ownership passes to the list with release(); the pointer returned is only for reaching the line
// afterwards, for instance to set a height or to lock it. It must not be used once an operation
// may have removed the line.
RmLine* AddLine(RmLineList& list, const std::vector<LinePoint>& points, const Shift& s = kShifts[0],
                const char* t3 = "") {
    // The fields are set on the finished line, so its points carry T3 too; later tests read T3
    // from the points.
    auto line = ShiftedLine(points, s);
    RmData fields;
    fields.SetString(tarn::field::T3, t3);
    line->SetLineData(fields);
    return list.Add(line.release());
}

using Strings = std::vector<std::string>;

TEST(ClipLine, FlagsOnAStraightLineThroughASquare) {
    struct Case {
        const char* name;
        // The line in local coordinates; a third entry in a point is its mark, such as "C" for an
        // arc's centre.
        std::vector<LinePoint> line;
        unsigned int flags;
        // The count is the crossings found plus the points of the pieces removed. The straight
        // line has 2 crossings; with flags 0 its two outer pieces of 2 points go, so 2 + 2 + 2 =
        // 6, and with ClipInside only the middle piece goes, so 2 + 2 = 4. Cutting alone leaves
        // the 2 crossings.
        int answer;
        Strings after;
    };
    // Enters the square at 0,5 and leaves at 10,5, so a cut makes three pieces: outside, inside,
    // outside.
    const std::vector<LinePoint> through = {{-5, 5}, {15, 5}};
    // The rows also fix how flags combine. ClipCutOnly wins over the choice of side, and together
    // with ClipWhole it leaves nothing to do. ClipWhole never cuts: a line that crosses is on
    // neither side entirely and stays. ClipAddBoundary works in each combination shown, even when
    // no line is changed, and does not add to the count.
    const Case cases[] = {
        {"remove outside", through, 0, 6, {"0,5 10,5"}},
        {"remove inside", through, RmLineList::ClipInside, 4, {"-5,5 0,5", "10,5 15,5"}},
        {"cut only", through, RmLineList::ClipCutOnly, 2, {"-5,5 0,5", "0,5 10,5", "10,5 15,5"}},
        {"whole: a crossing line stays", through, RmLineList::ClipWhole, 0, {"-5,5 15,5"}},
        {"whole: a line outside goes",
         {{20, 20}, {30, 20}, {30, 30}},
         RmLineList::ClipWhole,
         3,
         {}},
        {"whole, inside: a line inside goes",
         {{2, 2}, {8, 8}},
         RmLineList::ClipWhole | RmLineList::ClipInside,
         2,
         {}},
        {"whole and cut only: nothing",
         {{20, 20}, {30, 20}},
         RmLineList::ClipWhole | RmLineList::ClipCutOnly,
         0,
         {"20,20 30,20"}},
        {"boundary appended",
         through,
         RmLineList::ClipAddBoundary,
         6,
         {"0,5 10,5", "0,0 0,10 10,10 10,0 0,0"}},
        {"cut only, whatever the side",
         through,
         RmLineList::ClipCutOnly | RmLineList::ClipInside,
         2,
         {"-5,5 0,5", "0,5 10,5", "10,5 15,5"}},
        {"whole, inside: a line outside stays",
         {{20, 20}, {30, 20}},
         RmLineList::ClipWhole | RmLineList::ClipInside,
         0,
         {"20,20 30,20"}},
        {"whole: the boundary appended too",
         {{20, 20}, {30, 20}, {30, 30}},
         RmLineList::ClipWhole | RmLineList::ClipAddBoundary,
         3,
         {"0,0 0,10 10,10 10,0 0,0"}},
        {"inside removed, boundary appended",
         through,
         RmLineList::ClipInside | RmLineList::ClipAddBoundary,
         4,
         {"-5,5 0,5", "10,5 15,5", "0,0 0,10 10,10 10,0 0,0"}},
        {"cut only, boundary appended",
         through,
         RmLineList::ClipCutOnly | RmLineList::ClipAddBoundary,
         2,
         {"-5,5 0,5", "0,5 10,5", "10,5 15,5", "0,0 0,10 10,10 10,0 0,0"}},
        {"every flag: nothing goes, the boundary comes",
         {{2, 2}, {8, 8}},
         RmLineList::ClipWhole | RmLineList::ClipCutOnly | RmLineList::ClipInside |
             RmLineList::ClipAddBoundary,
         0,
         {"2,2 8,8", "0,0 0,10 10,10 10,0 0,0"}},
        {"a line inside has no piece to cut after its last point",
         {{1, 1}, {2, 2}, {3, 3}},
         0,
         0,
         {"1,1 2,2 3,3"}},
        {"an arc inside and a piece outside",
         {{1, 5}, {5, 5, "CS"}, {9, 5}, {15, 5}},
         0,
         3,
         {"1,5 5,5CS 9,5 10,5"}},
        {"a line in and out twice",
         {{-5, 2}, {5, 2}, {5, 20}, {8, 20}, {8, 5}},
         0,
         3 + 2 + 4,
         {"0,2 5,2 5,10", "8,10 8,5"}},
    };
    // The list is built anew for each case and shift, since clipping changes it in place.
    for (const Shift& s : kShifts)
        for (const Case& c : cases) {
            RmLineList list;
            // The code is there to be found again on the points that the cut creates.
            AddLine(list, c.line, s, "KERB");
            // The boundary stays owned here and outside the list; what ClipAddBoundary appends is
            // a copy.
            const auto boundary = ShiftedLine(kSquare, s);
            EXPECT_EQ(list.ClipLine(boundary.get(), c.flags), c.answer) << c.name << " " << s.name;
            EXPECT_EQ(Lines(list, s), c.after) << c.name << " " << s.name;
            // The crossings take the line's fields.
            for (const RmLine* line = list.First(); line != list.End(); line = line->GetNext())
                if (line->Amount() != 5) {
                    // Lines of five points are left out because that is the appended boundary,
                    // which was not given the code. No clipped line in the table ends with five
                    // points, so a new row must keep to that or its check is silently passed over.
                    for (const RmPoint* p = line->First(); p != line->End(); p = p->GetNext())
                        EXPECT_EQ(p->GetString(tarn::field::T3), "KERB") << c.name;
                }
        }
}

double TotalLength(const RmLineList& list) {
    double length = 0;
    // Lengths are taken in plan, the same view in which the clipping works, so splitting a line at
    // a crossing leaves the sum unchanged.
    for (const RmLine* line = list.First(); line != list.End(); line = line->GetNext())
        length += line->CalcLength(tarn::axis::Plan);
    return length;
}

// Whether every segment of every line has its middle on the given side.
bool AllOnSide(const RmLineList& list, const RmLine& boundary, bool inside) {
    // The middle of a segment is asked because the ends of a clipped piece lie on the boundary
    // itself, where the answer says nothing about the side. The inner loop stops at the last
    // point, so GetNext() there is a real point.
    for (const RmLine* line = list.First(); line != list.End(); line = line->GetNext())
        for (const RmPoint* p = line->First(); p != line->Last(); p = p->GetNext())
            if (boundary.Inside(p->Center(*p->GetNext(), tarn::axis::Plan), 0) != inside)
                return false;
    // A list without segments also gets here, so callers must check separately that something was
    // kept.
    return true;
}

TEST(ClipLine, RandomLinesSplitIntoTheTwoSides) {
    // Lines wandering in and out of a square (coordinates off the boundary's lines):
    // what the two sides keep adds up to the whole, cutting alone keeps everything,
    // and each side keeps only its own pieces.
    std::mt19937 random(11);
    // The square reaches from 0 to 10, so coordinates from -5 to 15 put points on both sides. With
    // 0.37 or 0.61 added, none can fall on 0 or 10, and no vertex lies on an edge where its side
    // would be unclear.
    std::uniform_int_distribution<int> coordinate(-5, 15);
    // At least two points, so each line has a segment to cut.
    std::uniform_int_distribution<int> count(2, 9);
    // The generator is not seeded again for the next shift, so each shift gets different lines,
    // yet a run can be repeated exactly.
    for (const Shift& s : kShifts) {
        const auto boundary = ShiftedLine(kSquare, s);
        RmLineList original;
        for (int n = 0; n < 60; ++n) {
            std::vector<LinePoint> points;
            const int k = count(random);
            for (int i = 0; i < k; ++i)
                points.push_back({coordinate(random) + 0.37, coordinate(random) + 0.61});
            AddLine(original, points, s);
        }
        const double whole = TotalLength(original);
        // Three copies are needed because each call changes its own list; the original stays as
        // the measure for all of them.
        RmLineList inside(original), outside(original), cut(original);
        inside.ClipLine(boundary.get(), 0);
        outside.ClipLine(boundary.get(), RmLineList::ClipInside);
        cut.ClipLine(boundary.get(), RmLineList::ClipCutOnly);
        // The tolerance takes up rounding in the computed crossings, which come from shifted
        // coordinates.
        EXPECT_NEAR(TotalLength(inside) + TotalLength(outside), whole, 1e-6) << s.name;
        EXPECT_NEAR(TotalLength(cut), whole, 1e-6) << s.name;
        // All three calls cut at the same crossings, so the pieces of the two sides together must
        // number as many as the pieces of the plain cut.
        EXPECT_EQ(cut.Amount(), inside.Amount() + outside.Amount()) << s.name;
        // Both sides must have kept something, otherwise the side checks below would pass on empty
        // lists.
        EXPECT_GT(TotalLength(inside), 0) << s.name;
        EXPECT_GT(TotalLength(outside), 0) << s.name;
        EXPECT_TRUE(AllOnSide(inside, *boundary, true)) << s.name;
        EXPECT_TRUE(AllOnSide(outside, *boundary, false)) << s.name;
        // No line of one point is left over by the cut.
        for (const RmLine* line = cut.First(); line != cut.End(); line = line->GetNext())
            EXPECT_GE(line->Amount(), 2u) << s.name;
    }
}

TEST(ClipLine, RectanglesCirclesAndTheBoundaryInTheList) {
    for (const Shift& s : kShifts) {
        RmLineList list;
        AddLine(list, {{-5, 5}, {15, 5}}, s);
        // Starts at a value no count can have, so the 2 expected below proves that the call wrote
        // it.
        int crossings = -1;
        // The crossings are reported through the last argument here and not added to the result: 4
        // is the points of the two outer pieces, where ClipLine would answer 4 + 2 = 6.
        EXPECT_EQ(list.ClipRect(tool::Box(s.x, s.y, s.x + 10, s.y + 10), 0, crossings), 4);
        EXPECT_EQ(crossings, 2);
        EXPECT_EQ(Lines(list, s), Strings({"0,5 10,5"})) << s.name;
        // A box without plan extent changes nothing.
        EXPECT_EQ(list.ClipRect(tool::Box(), 0), 0);
        EXPECT_EQ(list.ClipLine(nullptr, 0), 0);
        // Two points enclose nothing even when closed, so this boundary is turned down like the
        // null one and the list stays as it was.
        const auto two = ShiftedLine({{0, 0}, {10, 10}}, s);
        EXPECT_EQ(list.ClipLine(two.get(), 0), 0);
        EXPECT_EQ(Lines(list, s), Strings({"0,5 10,5"})) << s.name;

        // A circle boundary is cut as two arcs.
        RmLineList round;
        AddLine(round, {{-5, 5}, {15, 5}}, s);
        // Centre 5,5 and radius 5, so the horizontal line meets the circle at 0,5 and 10,5, just
        // as it meets the square, and the count is again 6.
        RmLine circle(RmData(), tarn::test::At(5, 5, s), 5.0);
        EXPECT_EQ(round.ClipLine(&circle, RmLineList::ClipAddBoundary), 6) << s.name;
        const Strings after = Lines(round, s);
        ASSERT_EQ(after.size(), 2u);
        EXPECT_EQ(after[0], "0,5 10,5") << s.name;
        // Two arcs that share their ends need three points on the circle and two centres.
        EXPECT_EQ(round.Last()->Amount(), 5u); // the circle as two arcs
        // The division into arcs is made on a copy, so the caller's boundary is still a circle.
        EXPECT_TRUE(circle.IsCircle());

        // An open boundary is cut against as closed; the copy appended is as given.
        RmLineList open;
        AddLine(open, {{5, -5}, {5, 15}}, s);
        // The side from 10,0 back to 0,0 is not given. The line crosses just there, at 5,0, so the
        // first crossing is found only if the boundary is closed for the cut.
        const auto threeSides = ShiftedLine({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, s);
        EXPECT_EQ(open.ClipLine(threeSides.get(), RmLineList::ClipAddBoundary), 2 + 2 + 2);
        EXPECT_EQ(Lines(open, s), Strings({"5,0 5,10", "0,0 0,10 10,10 10,0"})) << s.name;

        // The boundary as a line of the list stays, whatever the side removed.
        for (unsigned int flags : {0u, RmLineList::ClipInside, RmLineList::ClipWhole,
                                   RmLineList::ClipWhole | RmLineList::ClipInside}) {
            RmLineList own;
            // The same object is both a member of the list and the boundary passed in, so removing
            // it during the work would destroy what the cut is made against.
            RmLine* border = AddLine(own, kSquare, s);
            AddLine(own, {{2, 2}, {8, 2}}, s);
            AddLine(own, {{-5, 5}, {15, 5}}, s);
            own.ClipLine(border, flags);
            // The assertion comes before the border is read, as its pointer is of use only while
            // the line is still in the list.
            ASSERT_EQ(own.First(), border) << flags;
            EXPECT_EQ(DescribeLocal(*border, s), "0,0 0,10 10,10 10,0 0,0") << flags;
        }
    }
}

TEST(JoinLines, EndsWithinToleranceFieldsAndTurns) {
    struct Case {
        const char* name;
        std::vector<LinePoint> a, b;
        const char *codeA, *codeB;
        // With 4 the lines must agree in T3, so "A" and "B" stay apart; with 0 no field is
        // compared and they join.
        unsigned int mask;
        // The axes in which the distance between ends is measured: 3 is plan, 7 takes the height
        // as well.
        unsigned int axes;
        int joins;
        Strings after;
    };
    // The first four rows cover each way two ends can meet. A line is turned where needed, so the
    // first line need not keep its direction: start to start, 10,0 0,0 becomes 0,0 10,0 before
    // 20,0 follows. Of the two meeting points the first line's is kept, so 10,0.005 vanishes. A
    // closed line has no free end and is passed over, though its closing point touches.
    const Case cases[] = {
        {"end to start",
         {{0, 0}, {10, 0}},
         {{10, 0.005}, {20, 0}},
         "A",
         "A",
         4,
         3,
         1,
         {"0,0 10,0 20,0"}},
        {"start to start",
         {{10, 0}, {0, 0}},
         {{10, 0}, {20, 0}},
         "A",
         "A",
         4,
         3,
         1,
         {"0,0 10,0 20,0"}},
        {"end to end", {{0, 0}, {10, 0}}, {{20, 0}, {10, 0}}, "A", "A", 4, 3, 1, {"0,0 10,0 20,0"}},
        {"start to end",
         {{10, 0}, {0, 0}},
         {{20, 0}, {10, 0}},
         "A",
         "A",
         4,
         3,
         1,
         {"0,0 10,0 20,0"}},
        {"fields differ",
         {{0, 0}, {10, 0}},
         {{10, 0}, {20, 0}},
         "A",
         "B",
         4,
         3,
         0,
         {"0,0 10,0", "10,0 20,0"}},
        {"fields differ, mask 0",
         {{0, 0}, {10, 0}},
         {{10, 0}, {20, 0}},
         "A",
         "B",
         0,
         3,
         1,
         {"0,0 10,0 20,0"}},
        {"too far",
         {{0, 0}, {10, 0}},
         {{10.02, 0}, {20, 0}},
         "A",
         "A",
         4,
         3,
         0,
         {"0,0 10,0", "10.02,0 20,0"}},
        {"closed line",
         {{0, 0}, {10, 0}},
         {{10, 0}, {20, 0}, {20, 10}, {10, 0}},
         "A",
         "A",
         4,
         3,
         0,
         {"0,0 10,0", "10,0 20,0 20,10 10,0"}},
    };
    for (const Shift& s : kShifts)
        for (const Case& c : cases) {
            RmLineList list;
            AddLine(list, c.a, s, c.codeA);
            AddLine(list, c.b, s, c.codeB);
            // The tolerance of 0.01 lies between the gaps in the table: 0.005 is joined and 0.02
            // is not.
            EXPECT_EQ(list.JoinLines(c.mask, 0.01, c.axes), c.joins) << c.name << " " << s.name;
            EXPECT_EQ(Lines(list, s), c.after) << c.name << " " << s.name;
            // The joined line has the first line's fields throughout. In the row with mask 0 the
            // points that came from "B" must read "A" too.
            if (c.joins) {
                for (const RmPoint* p = list.First()->First(); p != list.First()->End();
                     p = p->GetNext())
                    EXPECT_EQ(p->GetString(tarn::field::T3), c.codeA) << c.name;
            }
        }
}

TEST(JoinLines, ChainsHeightsEmptyLinesAndCancel) {
    RmLineList chain;
    // Out of order on purpose: the joins follow the ends, not the list.
    AddLine(chain, {{30, 0}, {40, 0}});
    AddLine(chain, {{10, 0}, {20, 0}});
    AddLine(chain, {{0, 0}, {10, 0}});
    chain.Add(new RmLine(RmLine::TypeLine)); // an empty line has no ends
    AddLine(chain, {{20, 0}, {30, 0}});
    // Four lines with points make three joins and one line of five points. The empty line is
    // neither joined nor dropped.
    EXPECT_EQ(chain.JoinLines(0, 0.01, 3), 3);
    Strings after = Lines(chain, kShifts[0]);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], "0,0 10,0 20,0 30,0 40,0");
    EXPECT_EQ(after[1], "");

    RmLineList heights;
    AddLine(heights, {{0, 0}, {10, 0}})->Last()->SetZ(1);
    AddLine(heights, {{10, 0}, {20, 0}})->First()->SetZ(3);
    // The ends agree in plan but are 2 apart in height, which is under 2.5, so they join. They
    // become one point at the mean height, (1 + 3) / 2 = 2, and three points remain.
    EXPECT_EQ(heights.JoinLines(0, 2.5, RmLineList::JoinMeanHeight), 1);
    ASSERT_EQ(heights.First()->Amount(), 3u);
    EXPECT_DOUBLE_EQ(heights.First()->First()->GetNext()->Z(), 2);

    // In space the heights keep the ends apart.
    RmLineList apart;
    AddLine(apart, {{0, 0}, {10, 0}})->Last()->SetZ(1);
    AddLine(apart, {{10, 0}, {20, 0}})->First()->SetZ(3);
    EXPECT_EQ(apart.JoinLines(0, 0.01, 7), 0);
    EXPECT_EQ(apart.JoinLines(0, 0.01, 3), 1);
    // A join in plan alone keeps both points at 10,0 because their heights, 1 and 3, differ;
    // dropping one would lose a height.
    EXPECT_EQ(apart.First()->Amount(), 4u);

    RmLineList cancelled;
    AddLine(cancelled, {{0, 0}, {10, 0}});
    AddLine(cancelled, {{10, 0}, {20, 0}});
    // This handler answers yes at the first question, so the work ends before any join and both
    // lines remain untouched.
    auto previous = V_SetBreakHandler([] { return true; });
    EXPECT_EQ(cancelled.JoinLines(0, 0.01, 3), 0);
    EXPECT_EQ(Lines(cancelled, kShifts[0]), Strings({"0,0 10,0", "10,0 20,0"}));
    // The handler is kept outside the list, so leaving this one in place would cancel later tests
    // as well.
    V_SetBreakHandler(previous);
}

// Nearness plays no part here: the points of a later line follow those of the first line with
// equal fields, in list order, whatever the gap, and lines of one point take part.
TEST(ConnectLines, LaterLinesWithEqualFieldsAreAppended) {
    RmLineList list;
    AddLine(list, {{0, 0}, {1, 0}}, kShifts[0], "A");
    AddLine(list, {{5, 5}}, kShifts[0], "B");
    AddLine(list, {{2, 0}, {3, 0}}, kShifts[0], "A");
    AddLine(list, {{9, 9}}, kShifts[0], "B");
    AddLine(list, {{4, 0}}, kShifts[0], "A");
    // Two "A" lines go onto the first and one "B" line onto the second, so the count is 3.
    EXPECT_EQ(list.ConnectLines(tarn::fieldmask::T3), 3);
    EXPECT_EQ(Lines(list, kShifts[0]), Strings({"0,0 1,0 2,0 3,0 4,0", "5,5 9,9"}));
    EXPECT_EQ(list.ConnectLines(tarn::fieldmask::T3), 0);
    // Without a field to compare, the "B" line now goes onto the "A" line, and its points take
    // over "A".
    EXPECT_EQ(list.ConnectLines(0), 1);
    EXPECT_EQ(Lines(list, kShifts[0]), Strings({"0,0 1,0 2,0 3,0 4,0 5,5 9,9"}));
    for (const RmPoint* p = list.First()->First(); p != list.First()->End(); p = p->GetNext())
        EXPECT_EQ(p->GetString(tarn::field::T3), "A");

    // The user is asked after each line: the first line has taken all its later
    // lines when the cancel comes, the lines after it are left alone.
    RmLineList cancelled;
    AddLine(cancelled, {{0, 0}}, kShifts[0], "A");
    AddLine(cancelled, {{1, 0}}, kShifts[0], "B");
    AddLine(cancelled, {{2, 0}}, kShifts[0], "A");
    AddLine(cancelled, {{3, 0}}, kShifts[0], "B");
    AddLine(cancelled, {{4, 0}}, kShifts[0], "A");
    auto previous = V_SetBreakHandler([] { return true; });
    EXPECT_EQ(cancelled.ConnectLines(tarn::fieldmask::T3), 2);
    V_SetBreakHandler(previous);
    EXPECT_EQ(Lines(cancelled, kShifts[0]), Strings({"0,0 2,0 4,0", "1,0", "3,0"}));
}

// Runs the operation, which must stop at a locked item with the lock error.
template <class Operation> void ExpectLocked(const char* name, Operation operation) {
    try {
        operation();
        // Reached only when the operation returns normally. An exception of another type is not
        // caught here and fails the test by itself.
        ADD_FAILURE() << name << ": no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), tarn::key::FileLocked) << name;
    }
}

TEST(LineListOperations, ALockedLineOrPointStopsTheWorkWhereItStands) {
    const auto square = ShiftedLine(kSquare, kShifts[0]);
    {
        // The line outside before the locked one has gone already.
        RmLineList list;
        AddLine(list, {{20, 20}, {30, 20}});
        RmLine* locked = AddLine(list, {{40, 40}, {50, 40}});
        // A raised reference count is what makes an item locked. It is lowered again before the
        // list goes out of scope.
        locked->IncRefCount();
        ExpectLocked("ClipLine", [&] { list.ClipLine(square.get(), 0); });
        EXPECT_EQ(Lines(list, kShifts[0]), Strings({"40,40 50,40"}));
        ExpectLocked("ClipLine whole", [&] { list.ClipLine(square.get(), RmLineList::ClipWhole); });
        locked->DecRefCount();
    }
    {
        // A locked line is not joined onto another: both stay as they were.
        RmLineList list;
        AddLine(list, {{0, 0}, {10, 0}});
        // The two lines meet end to end, so a join would have to turn this one. The unchanged
        // order 20,0 10,0 afterwards shows that the lock is found before the turn.
        RmLine* locked = AddLine(list, {{20, 0}, {10, 0}});
        locked->IncRefCount();
        ExpectLocked("JoinLines", [&] { list.JoinLines(0, 0.01, 3); });
        EXPECT_EQ(Lines(list, kShifts[0]), Strings({"0,0 10,0", "20,0 10,0"}));
        locked->DecRefCount();
    }
    {
        // The line before the locked one has been merged.
        RmLineList list;
        AddLine(list, {{0, 0}}, kShifts[0], "A");
        AddLine(list, {{1, 0}}, kShifts[0], "A");
        RmLine* locked = AddLine(list, {{2, 0}}, kShifts[0], "A");
        locked->IncRefCount();
        ExpectLocked("ConnectLines", [&] { list.ConnectLines(tarn::fieldmask::T3); });
        EXPECT_EQ(Lines(list, kShifts[0]), Strings({"0,0 1,0", "2,0"}));
        locked->DecRefCount();
    }
    {
        RmLineList list;
        RmLine* line = AddLine(list, {{0, 0}, {0, 0}, {5, 0}});
        // Here a single point is locked, not the line: the second 0,0, which is the duplicate to
        // be removed.
        line->First()->GetNext()->IncRefCount();
        ExpectLocked("RemoveDuplicates", [&] { list.RemoveDuplicates(0); });
        EXPECT_EQ(line->Amount(), 3u);
        line->First()->GetNext()->DecRefCount();
    }
}

TEST(RemoveDuplicates, SuccessivePointsWithEqualAxesAndFields) {
    RmLineList list;
    RmLine* line = AddLine(list, {{0, 0}, {0, 0}, {0, 0}, {5, 0}, {5, 0}, {0, 0}});
    line->GetItem(4)->SetString(tarn::field::T4, "7"); // differs under mask T4
    AddLine(list, {{1, 1}, {1, 1}})->Last()->SetZ(0);  // axes differ
    // Two of the three leading 0,0 points go. The last 0,0 stays because its neighbour is
    // elsewhere; only successive points are compared.
    EXPECT_EQ(list.RemoveDuplicates(tarn::fieldmask::T4), 2);
    EXPECT_EQ(Lines(list, kShifts[0]), Strings({"0,0 5,0 5,0 0,0", "1,1 1,1"}));
    // With no field compared, the differing T4 no longer protects the second 5,0. The pair at 1,1
    // stays, since one point has a height and the other has none.
    EXPECT_EQ(list.RemoveDuplicates(0), 1);
    EXPECT_EQ(Lines(list, kShifts[0]), Strings({"0,0 5,0 0,0", "1,1 1,1"}));
}

TEST(SplitIslands, EveryGapStartsALine) {
    RmLineList list;
    AddLine(list, {{0, 0}, {1, 0}, {2, 0, "G"}, {3, 0}, {4, 0, "G"}, {5, 0}}, kShifts[0], "A");
    AddLine(list, {{0, 5}, {1, 5}, {2, 5, "G"}});           // a part of one point goes
    AddLine(list, {{0, 9}, {1, 9, "G"}});                   // two points: not split
    AddLine(list, {{0, 7}, {5, 7, "C"}, {10, 7}, {12, 7}}); // a centre is no gap
    list.SplitIslands();
    // The first part stays in the line's place and loses nothing else, while later parts are
    // appended at the end of the list without their gap mark. The first line is cut before 2,0 and
    // before 4,0, giving three lines.
    EXPECT_EQ(Lines(list, kShifts[0]), Strings({"0,0 1,0", "0,5 1,5", "0,9 1,9G",
                                                "0,7 5,7C 10,7 12,7", "2,0 3,0", "4,0 5,0"}));
    // The last line is one of the parts split off, so this shows that it took the fields of the
    // line it came from.
    EXPECT_EQ(list.Last()->GetString(tarn::field::T3), "A");
}

TEST(Sort, LinesByTheirRecordsAndPointsOfOpenLines) {
    for (unsigned int mode : {0u, RmLineList::SortPoints}) {
        RmLineList list;
        auto add = [&](const char* t2, std::vector<LinePoint> points) {
            RmLine* line = AddLine(list, points);
            line->SetString(tarn::field::T2, t2);
        };
        add("3", {{5, 0}, {1, 0}, {3, 0}});
        add("1", {{9, 1}, {8, 1}});
        add("2", {{5, 2}, {1, 2}, {3, 3}, {5, 2}}); // closed: never sorted
        add("1", {{7, 4}, {6, 4}});
        list.Sort("2X", mode);
        // The lines are ordered by T2, and the two with "1" keep the order in which they were
        // added. With SortPoints the points of open lines are put in order of X as well: 5, 1, 3
        // becomes 1, 3, 5.
        Strings want = {"9,1 8,1", "7,4 6,4", "5,2 1,2 3,3 5,2", "5,0 1,0 3,0"};
        if (mode)
            want = {"8,1 9,1", "6,4 7,4", "5,2 1,2 3,3 5,2", "1,0 3,0 5,0"};
        EXPECT_EQ(Lines(list, kShifts[0]), want) << mode;
    }
}

TEST(CreateCodeList, OneRecordPerCodeOfTheLines) {
    RmLineList list;
    AddLine(list, {{0, 0}}, kShifts[0], "KERB");
    AddLine(list, {{1, 0}}, kShifts[0], "FENCE");
    AddLine(list, {{2, 0}}, kShifts[0], "KERB");
    const auto codes = list.CreateCodeList(tarn::field::T3);
    // Three lines hold two different codes; a code is entered where it first appears, so KERB
    // comes before FENCE.
    ASSERT_EQ(codes->Amount(), 2u);
    EXPECT_EQ(codes->First()->GetString(tarn::field::T3), "KERB");
    EXPECT_EQ(codes->Last()->GetString(tarn::field::T3), "FENCE");
    EXPECT_FALSE(codes->First()->HasItemFlag(VmItem::FlagCentre));
}

TEST(JoinIsland, GapAndBridgeModesLeaveTheIslandOut) {
    // The same island in both directions. Both must give the same result, running against the
    // outline, so that its area counts as negative.
    const std::vector<LinePoint> ccw = {{2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}};
    const std::vector<LinePoint> cw = {{2, 2}, {2, 4}, {4, 4}, {4, 2}, {2, 2}};
    for (const Shift& s : kShifts)
        for (const auto* island : {&ccw, &cw}) {
            auto outline = ShiftedLine({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, s);
            // The outline takes over the island when the join succeeds, hence release().
            EXPECT_TRUE(outline->JoinIsland(ShiftedLine(*island, s).release(), 0));
            // T1 receives the area that is left: 100 for the outline less 4 for the island.
            EXPECT_EQ(outline->GetString(tarn::field::T1), "96.000") << s.name;
            EXPECT_EQ(DescribeLocal(*outline, s),
                      "0,0 10,0 10,10 0,10 0,0 2,2G 2,4 4,4 4,2 2,2 0,0G")
                << s.name;

            auto bridged = ShiftedLine({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, s);
            // The bridge runs from 0,10 to 2,2 and back the same way. The two passes enclose
            // nothing, so the signed area is still 96, and no gap marks are needed.
            EXPECT_TRUE(bridged->JoinIsland(ShiftedLine(*island, s).release(), RmLine::JoinBridge));
            EXPECT_EQ(DescribeLocal(*bridged, s),
                      "0,0 10,0 10,10 0,10 2,2 2,4 4,4 4,2 2,2 0,10 0,0")
                << s.name;
            EXPECT_NEAR(bridged->CalcArea(RmLine::OptionSignedArea), 96, 1e-6);
        }
    // An island of the list is taken out of it; nothing to bridge from keeps it.
    RmLineList list;
    RmLine* outline = AddLine(list, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, kShifts[0]);
    RmLine* island = AddLine(list, cw, kShifts[0]);
    EXPECT_TRUE(outline->JoinIsland(island, 0));
    EXPECT_EQ(list.First(), list.Last());
    auto arcs = ShiftedLine({{0, 0}, {5, 0, "C"}}, kShifts[0]);
    auto kept = ShiftedLine(ccw, kShifts[0]);
    // Passed with get() because a refused join leaves the island with the caller. The outline has
    // no plain segment to start a bridge from, only an arc's centre.
    EXPECT_FALSE(arcs->JoinIsland(kept.get(), RmLine::JoinBridge));
    EXPECT_EQ(kept->Amount(), 5u);
}

TEST(RemovePeek, SpikesAndThereAndBack) {
    struct Case {
        const char* name;
        std::vector<LinePoint> points;
        const char* after;
    };
    // A spike is a point where the line turns straight back on itself: 0,0 15,0 10,0 loses 15,0,
    // while a point in the middle of a run stays. In a closed line the turn may be at the closing
    // point; removing it moves the start, so -5,0 gives way to 5,0 at both ends.
    const Case cases[] = {
        {"there and back", {{0, 0}, {5, 5}, {0, 0}, {0, 10}}, "0,0 0,10"},
        {"spike beyond the run", {{0, 0}, {15, 0}, {10, 0}, {10, 10}}, "0,0 10,0 10,10"},
        {"spike behind the run", {{0, 0}, {-5, 0}, {10, 0}, {10, 10}}, "0,0 10,0 10,10"},
        {"a point on the run stays", {{0, 0}, {5, 0}, {10, 0}}, "0,0 5,0 10,0"},
        {"a corner stays", {{0, 0}, {10, 0}, {10, 10}}, "0,0 10,0 10,10"},
        {"spike at the closing point",
         {{-5, 0}, {5, 0}, {10, 10}, {0, 10}, {0, 0}, {-5, 0}},
         "5,0 10,10 0,10 0,0 5,0"},
        {"there and back over the closing point",
         {{-5, -5}, {0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {-5, -5}},
         "0,0 10,0 10,10 0,10 0,0"},
        {"two points", {{0, 0}, {5, 0}}, "0,0 5,0"},
    };
    for (const Shift& s : kShifts)
        for (const Case& c : cases) {
            auto line = ShiftedLine(c.points, s);
            // Taken before the call, since the line is changed in place.
            const bool closed = line->Closed();
            line->RemovePeek();
            EXPECT_EQ(DescribeLocal(*line, s), c.after) << c.name << " " << s.name;
            EXPECT_EQ(line->Closed(), closed) << c.name << " " << s.name;
        }
}

TEST(RemovePeek, RandomLinesOnAGridStayClosed) {
    // Points on a coarse grid give many spikes, runs and ways there and back. A
    // closed line stays closed while it has more than two points, and nothing is
    // added.
    std::mt19937 random(23);
    std::uniform_int_distribution<int> coordinate(0, 3);
    std::uniform_int_distribution<int> count(3, 10);
    for (const Shift& s : kShifts)
        for (int n = 0; n < 400; ++n) {
            std::vector<LinePoint> points;
            const int k = count(random);
            for (int i = 0; i < k; ++i)
                points.push_back({coordinate(random) * 10.0, coordinate(random) * 10.0});
            // Every second line is closed on purpose; others may close by chance, so the line
            // itself is asked below.
            if (n % 2 == 0)
                points.push_back(points.front());
            auto line = ShiftedLine(points, s);
            const bool closed = line->Closed();
            const unsigned int before = line->Amount();
            line->RemovePeek();
            EXPECT_LE(line->Amount(), before) << n;
            // A line made only of ways there and back may shrink to two points or fewer, where
            // being closed has no meaning to check.
            if (closed && line->Amount() > 2) {
                EXPECT_TRUE(line->Closed()) << n << " " << DescribeLocal(*line, s);
            }
            // Walking the links and comparing with the stored amount shows that removals kept the
            // two in step.
            unsigned int walked = 0;
            for (const RmPoint* p = line->First(); p != line->End(); p = p->GetNext())
                ++walked;
            EXPECT_EQ(walked, line->Amount()) << n;
        }
}

TEST(LineEqual, ShapesWithinTolerancesAndFields) {
    auto a = ShiftedLine({{0, 0}, {10, 0}}, kShifts[0]);
    a->First()->SetZ(1);
    a->SetString(tarn::field::T3, "KERB");
    auto b = ShiftedLine({{0.004, 0}, {10, -0.004}}, kShifts[0]);
    b->First()->SetZ(2);
    b->SetString(tarn::field::T3, "KERB");
    // Given without a height, so the heights 1 and 2 are not compared; with the tolerance of 0.5
    // below they make the lines unequal.
    const VmCoord plan(0.005, 0.005);
    const VmCoord space(0.005, 0.005, 0.5);
    EXPECT_TRUE(a->Equal(b.get(), plan, 0));
    EXPECT_FALSE(a->Equal(b.get(), space, 0));
    // The first points are 0.004 apart in X, more than the 0.003 allowed.
    EXPECT_FALSE(a->Equal(b.get(), VmCoord(0.003, 0.005), 0));
    b->SetString(tarn::field::T3, "FENCE");
    EXPECT_FALSE(a->Equal(b.get(), plan, 0));
    EXPECT_TRUE(a->Equal(b.get(), plan, RmLine::EqualAnyT3));
    b->SetString(tarn::field::T1, "x");
    EXPECT_FALSE(a->Equal(b.get(), plan, RmLine::EqualAnyT3));
    EXPECT_TRUE(a->Equal(b.get(), plan, RmLine::EqualAnyT3 | RmLine::EqualAnyT1));
    // A third point makes the shapes differ, which no field option can excuse.
    b->Add(new RmPoint(VmCoord(20, 0), RmListPoint::TypeLinePoint));
    EXPECT_FALSE(a->Equal(b.get(), plan, 3));
    RmLine empty1, empty2;
    EXPECT_TRUE(empty1.Equal(&empty2, plan, 0));
}

} // namespace

namespace {

// JoinLines as the node walk reads, every node after the current one within reach
// examined in X order: the reference for the grid of ends that JoinLines uses.
int ReferenceJoin(RmLineList& list, double tolerance) {
    // Counts over all passes. The passes repeat until one joins nothing, since a joined line has
    // new ends that may meet others; each join takes a line out, so the loop ends.
    int joins = 0;
    for (;;) {
        std::vector<RmLine*> order;
        for (RmLine* line = list.First(); line != list.End(); line = line->GetNext())
            if (line->Amount() > 0)
                order.push_back(line);
        auto minX = [](const RmLine* l) { return std::min(l->First()->X(), l->Last()->X()); };
        // A stable sort keeps list order for equal X, which settles which of several possible
        // partners is taken first.
        std::stable_sort(order.begin(), order.end(),
                         [&](const RmLine* a, const RmLine* b) { return minX(a) < minX(b); });
        std::vector<double> xs;
        for (const RmLine* l : order)
            xs.push_back(minX(l));
        std::vector<bool> gone(order.size(), false);
        int pass = 0;
        for (std::size_t i = 0; i < order.size(); ++i) {
            RmLine* l1 = order[i];
            // The flag must be tested first: a line marked gone has been deleted, and its pointer
            // is still in the order.
            if (gone[i] || l1->Closed())
                continue;
            // The lines are in order of their smaller end X, so the search may stop at the first
            // one beyond this. With ends at 10 and 30 and a tolerance of 0.05, nothing past 30.05
            // can touch.
            const double reach = tolerance + std::max(l1->First()->X(), l1->Last()->X());
            for (std::size_t j = i + 1; j < order.size() && xs[j] <= reach; ++j) {
                RmLine* l2 = order[j];
                if (gone[j] || l2->Closed() ||
                    l2->GetString(tarn::field::T3) != l1->GetString(tarn::field::T3))
                    continue;
                auto near = [&](const RmPoint* a, const RmPoint* b) {
                    return a->Distance(*b, 3) < tolerance;
                };
                bool t1 = false, t2 = false;
                // Nothing to turn: the end already meets the start. The order of these tests
                // decides the result when several pairs of ends are near.
                if (near(l1->Last(), l2->First())) {
                } else if (near(l1->First(), l2->First())) {
                    t1 = true;
                } else if (near(l1->Last(), l2->Last())) {
                    t2 = true;
                } else if (near(l1->First(), l2->Last())) {
                    t1 = t2 = true;
                } else {
                    continue;
                }
                if (t2)
                    l2->Turn();
                if (t1)
                    l1->Turn();
                // Taken out without being deleted, because its points are still to be moved.
                RmLine* taken = list.Remove(l2, false);
                // The first point coincides with the end of the first line and would be there
                // twice, so it goes before the rest is appended.
                taken->Remove(taken->First(), true);
                l1->Add(static_cast<RmPointList*>(taken));
                delete taken;
                gone[j] = true;
                ++pass;
                // One join per line and pass: its ends have moved, so the reach and the order no
                // longer fit until the next pass.
                break;
            }
        }
        joins += pass;
        if (pass == 0)
            return joins;
    }
}

TEST(JoinLines, GridOfEndsJoinsAsTheNodeWalk) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> grid(0, 12);
    std::uniform_int_distribution<int> codes(0, 2);
    std::uniform_int_distribution<int> count(1, 4);
    for (const Shift& s : kShifts) {
        RmLineList mine, reference;
        for (int n = 0; n < 400; ++n) {
            // Lines on a coarse grid, so that many ends meet (within 0.05).
            std::vector<LinePoint> points;
            const int k = count(random);
            // The first point is moved by 0.01, so a start and an end on the same grid position
            // are close but not equal, and the tolerance of 0.05 is really used.
            for (int i = 0; i < k; ++i)
                points.push_back({grid(random) * 10.0 + (i == 0 ? 0.01 : 0), grid(random) * 10.0});
            const char* code = codes(random) == 0 ? "A" : "B";
            AddLine(mine, points, s, code);
            AddLine(reference, points, s, code);
        }
        const int joins = mine.JoinLines(tarn::fieldmask::T3, 0.05, 3);
        // Makes sure that the comparison below rests on many joins and not on two untouched lists.
        EXPECT_GT(joins, 50) << s.name;
        EXPECT_EQ(joins, ReferenceJoin(reference, 0.05)) << s.name;
        // Equal text also demands the same order, directions and partners, not only the same
        // number of joins.
        EXPECT_EQ(Lines(mine, s), Lines(reference, s)) << s.name;
    }
}

} // namespace
