/*
 * Exercises building, copying, turning, splitting and cleaning a single line. A typical test makes
 * a line from points with letter marks, calls one method and compares the text from Describe,
 * which gives x and y plus the marks: C for an arc centre, S for its reversed sense, G for a gap.
 * Order, arcs and gaps can thus be checked in one string. Fields T1 to T3 are shared by the line
 * and its points, while T4 to T6 are held separately by the line and by each point, a split that
 * several tests rely on.
 */
#include <gtest/gtest.h>

#include <memory>

#include "line_fixture.h"
#include "platform/fellbase/drawdata.h"
#include "platform/fellbase/exception.h"
#include "tarn/base/constants.h"
#include "tarn/lines/line.h"

using tarn::test::Describe;
using tarn::test::MakeLine;

namespace {

// An argument passed as an empty string stands for a field without a value; SetLineData takes it
// as a request to remove that field from the points.
RmData Fields(const char* t1, const char* t2, const char* t3, const char* t4 = "") {
    RmData d;
    d.SetString(tarn::field::T1, t1);
    d.SetString(tarn::field::T2, t2);
    d.SetString(tarn::field::T3, t3);
    d.SetString(tarn::field::T4, t4);
    return d;
}

// The box corners (2,1) and (5,4) give four points, and the first is repeated as a fifth. That
// repeated point is what makes the line closed.
TEST(LineConstruct, BoxIsClosedRectangleWithLineFieldsOnEveryPoint) {
    RmData data = Fields("A", "7", "RD", "99");
    RmLine line(data, tool::Box(2, 1, 5, 4));
    EXPECT_EQ(Describe(line), "2,1 2,4 5,4 5,1 2,1");
    EXPECT_TRUE(line.Closed());
    EXPECT_FALSE(line.IsCircle());
    EXPECT_EQ(line.GetType(), 31);
    EXPECT_EQ(line.GetString(tarn::field::T4), "99"); // the line keeps all six fields
    for (const RmPoint* p = line.First(); p != line.End(); p = p->GetNext()) {
        EXPECT_EQ(p->GetType(), 22);
        EXPECT_EQ(p->GetParent(), &line);
        EXPECT_EQ(p->GetString(tarn::field::T2), "7");
        EXPECT_EQ(p->GetString(tarn::field::T3), "RD");
        EXPECT_TRUE(p->IsEmpty(3)); // T4 is a point field
        EXPECT_FALSE(p->HasZ());
    }
}

// The circle is stored as start, centre, start, with the start one radius to the right: 10 + 2.5 =
// 12.5.
TEST(LineConstruct, CircleHasCentreBetweenTwoEqualPoints) {
    RmLine line(Fields("", "3", "TREE"), VmCoord(10, 20, 5), 2.5);
    EXPECT_EQ(Describe(line), "12.5,20 10,20C 12.5,20");
    EXPECT_TRUE(line.IsCircle());
    // Three points with a centre in the middle would be an arc, but here the ends coincide, which
    // makes it a circle; the two answers exclude each other.
    EXPECT_FALSE(line.IsArc());
    EXPECT_TRUE(line.IsCenter(line.First()->GetNext()));
    EXPECT_FALSE(line.IsCenter(line.First()));
    // The end marker is a valid argument and is not a centre, so a caller may ask about the next
    // point without testing for the end first.
    EXPECT_FALSE(line.IsCenter(line.End()));
    EXPECT_TRUE(line.Closed());
    EXPECT_EQ(line.Last()->GetString(tarn::field::T3), "TREE");
    // The area covers the whole circle and not just its stored points, which alone would span x
    // from 10 to 12.5 and no height in y. The radius is applied to all three axes: z runs from 5 -
    // 2.5 to 5 + 2.5.
    tool::Box box = line.GetArea(nullptr);
    EXPECT_DOUBLE_EQ(box.minX, 7.5);
    EXPECT_DOUBLE_EQ(box.maxX, 12.5);
    EXPECT_DOUBLE_EQ(box.minY, 17.5);
    EXPECT_DOUBLE_EQ(box.maxY, 22.5);
    EXPECT_DOUBLE_EQ(box.minZ, 2.5);
    EXPECT_DOUBLE_EQ(box.maxZ, 7.5);
}

// Sets data in the separate places a line keeps it, namely fields, named strings, draw data and
// label position, so that a copy that misses one of them is noticed.
TEST(LineConstruct, CopyIsDeepAndKeepsTheLineRecord) {
    auto line = MakeLine({{0, 0}, {5, 0, "C"}, {10, 0}, {20, 0, "G"}});
    line->SetString(tarn::field::T1, "T1");
    line->SetString(tarn::field::T6, "T6");
    line->Record()->SetString("NAME", "kerb");
    line->Record()->UseDrawData(nullptr)->SetColorIndex(7);
    line->Record()->Set(3, 4); // label position
    RmLine copy(*line);
    EXPECT_EQ(Describe(copy), Describe(*line));
    EXPECT_EQ(copy.GetString(tarn::field::T1), "T1");
    EXPECT_EQ(copy.GetString(tarn::field::T6), "T6");
    EXPECT_EQ(copy.GetString(std::string("NAME")), "kerb");
    ASSERT_NE(copy.Record()->GetDrawData(), nullptr);
    // The pointers have to differ while the colour matches: shared draw data would let a change to
    // one line show in the other.
    EXPECT_NE(copy.Record()->GetDrawData(), line->Record()->GetDrawData());
    EXPECT_EQ(copy.Record()->GetDrawData()->GetColorIndex(), 7);
    EXPECT_DOUBLE_EQ(copy.Record()->Y(), 4);
    EXPECT_EQ(copy.Record()->GetFlags() & 0x9000u, 0x9000u);
    EXPECT_EQ(copy.GetParent(), nullptr);
    for (const RmPoint* p = copy.First(); p != copy.End(); p = p->GetNext())
        EXPECT_EQ(p->GetParent(), &copy);
    // Moves a point of the original after copying; the copy has to keep its old x of 0.
    line->First()->SetX(99);
    EXPECT_EQ(copy.First()->X(), 0);
}

TEST(LineShape, ClosedCloseAndArcTests) {
    auto two = MakeLine({{1, 1}, {1, 1}});
    EXPECT_FALSE(two->Closed()); // two coinciding points are no closed line
    // Close appends a point and returns true when it had to, so the count goes from 2 to 3. A
    // second call finds the line closed, returns false and adds nothing.
    EXPECT_TRUE(two->Close());
    EXPECT_EQ(two->Amount(), 3u);
    EXPECT_TRUE(two->Closed());
    EXPECT_FALSE(two->Close());

    RmLine empty;
    // There is no first point to repeat, so nothing is added and the answer is false.
    EXPECT_FALSE(empty.Close());
    EXPECT_FALSE(empty.Selected());

    auto arc = MakeLine({{0, 0}, {5, 0, "C"}, {10, 0}});
    EXPECT_TRUE(arc->IsArc());
    EXPECT_TRUE(arc->HasArcs());
    EXPECT_FALSE(arc->HasParts());
    arc->Add(new RmPoint(VmCoord(20, 0), 22));
    EXPECT_FALSE(arc->IsArc()); // only a line of three points is an arc

    auto parts = MakeLine({{0, 0}, {1, 0, "G"}, {2, 0}});
    EXPECT_TRUE(parts->HasParts());
    EXPECT_FALSE(parts->HasArcs());
    // One selected point is enough for the line to count as selected.
    parts->First()->SetItemFlag(VmItem::FlagSelected);
    EXPECT_TRUE(parts->Selected());
}

TEST(LineShape, ConstantHeight) {
    RmLine line;
    // A line without points counts as level even at tolerance 0.
    EXPECT_TRUE(line.ConstantHeight(0));
    line.Add(new RmPoint(VmCoord(0, 0, 10), 22));
    line.Add(new RmPoint(VmCoord(1, 0, 10.04), 22));
    // 10 and 10.04 lie 0.04 apart, within 0.05. The next point at 9.9 is 0.1 below the first and
    // breaks the limit.
    EXPECT_TRUE(line.ConstantHeight(0.05));
    line.Add(new RmPoint(VmCoord(2, 0, 9.9), 22));
    EXPECT_FALSE(line.ConstantHeight(0.05));
}

// The initializer_list does not own its elements. They live as long as the local array initialised
// with them, so a TurnCase must not be kept beyond that array.
struct TurnCase {
    const char* name;
    std::initializer_list<tarn::test::LinePoint> points;
    const char* turned;
};

// A gap mark belongs to the segment that arrives at its point, so turning has to move it to the
// segment's other end. In 0,0 1,0G 2,0 the gap runs from 0 to 1; turned, the same segment arrives
// at 0,0, which now carries the G. An arc centre stays between its ends but switches its S,
// because the arc is then run through the other way.
TEST(LineTurn, KeepsGapsOnTheirSegmentsAndArcsInShape) {
    const TurnCase cases[] = {
        {"plain", {{0, 0}, {1, 0}, {2, 0}}, "2,0 1,0 0,0"},
        {"gap", {{0, 0}, {1, 0, "G"}, {2, 0}}, "2,0 1,0 0,0G"},
        {"gap at end", {{0, 0}, {1, 0}, {2, 0, "G"}}, "2,0 1,0G 0,0"},
        // The centre's 0x1000 is part of its mark and must not turn into a gap on the
        // arc's start point.
        {"arc", {{0, 0}, {5, 0, "C"}, {10, 0}}, "10,0 5,0CS 0,0"},
        {"arc reversed", {{0, 0}, {5, 0, "CS"}, {10, 0}}, "10,0 5,0C 0,0"},
        {"gap before arc",
         {{-5, 0}, {0, 0, "G"}, {5, 0, "C"}, {10, 0}, {12, 0}},
         "12,0 10,0 5,0CS 0,0 -5,0G"},
        {"gap after arc",
         {{0, 0}, {5, 0, "C"}, {10, 0}, {12, 0, "G"}, {14, 0, "C"}, {16, 0}},
         "16,0 14,0CS 12,0 10,0G 5,0CS 0,0"},
    };
    for (const TurnCase& c : cases) {
        auto line = MakeLine(c.points);
        const std::string before = Describe(*line);
        line->Turn();
        EXPECT_EQ(Describe(*line), c.turned) << c.name;
        // Turning twice has to restore the marks as well as the order, so a mark lost at either
        // end shows up here.
        line->Turn();
        EXPECT_EQ(Describe(*line), before) << c.name;
    }
}

// A centre may carry FlagCentre without the 0x1000 bit, which Describe shows as a small c. Turn
// has to add the S but must not complete the mark to a capital C.
TEST(LineTurn, CentreMarkedOnlyWith0x8000KeepsItsFlags) {
    auto line = MakeLine({{0, 0}, {5, 0}, {10, 0}});
    line->First()->GetNext()->SetItemFlag(VmItem::FlagCentre);
    line->Turn();
    EXPECT_EQ(Describe(*line), "10,0 5,0cS 0,0");
}

// With a single point there is no segment to move the gap to, so the mark stays where it is.
TEST(LineTurn, SinglePointAndEmptyLineStay) {
    auto one = MakeLine({{3, 4, "G"}});
    one->Turn();
    EXPECT_EQ(Describe(*one), "3,4G");
    RmLine empty;
    empty.Turn();
    EXPECT_EQ(empty.Amount(), 0u);
}

TEST(LineSplit, AtPointWithAndWithoutKeeping) {
    auto line = MakeLine({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    line->SetString(tarn::field::T2, "5");
    line->Record()->SetString("NAME", "edge");
    // With true, the split point ends the old line and also starts the new one, so four points
    // become 3 + 2. The caller owns the returned line, hence the unique_ptr.
    std::unique_ptr<RmLine> rest(line->Split(line->GetItem(2), true));
    ASSERT_TRUE(rest);
    EXPECT_EQ(Describe(*line), "0,0 1,0 2,0");
    EXPECT_EQ(Describe(*rest), "2,0 3,0");
    EXPECT_EQ(line->Amount(), 3u);
    EXPECT_EQ(rest->Amount(), 2u);
    EXPECT_EQ(rest->GetString(tarn::field::T2), "5");
    EXPECT_EQ(rest->GetString(std::string("NAME")), "edge");
    EXPECT_EQ(rest->First()->GetParent(), rest.get());
    EXPECT_EQ(rest->GetParent(), nullptr);

    // With false, the split point goes to the new line alone. Splitting at the last point thus
    // leaves one point on each side.
    std::unique_ptr<RmLine> tail(rest->Split(rest->Last(), false));
    EXPECT_EQ(Describe(*rest), "2,0");
    EXPECT_EQ(Describe(*tail), "3,0");

    auto other = MakeLine({{9, 9}});
    // A point of another line, or null, gives no new line, so callers have to be ready for a null
    // result.
    EXPECT_EQ(line->Split(other->First(), true), nullptr);
    EXPECT_EQ(line->Split(nullptr, true), nullptr);
}

// A cut at the centre itself would tear the arc apart, so it moves on to the arc's end at 15,0.
// When that point is kept the arc stays whole in the old line; otherwise it opens the new line.
TEST(LineSplit, AtCentreCutsAtTheArcEnd) {
    auto line = MakeLine({{0, 0}, {5, 0}, {10, 0, "C"}, {15, 0}, {20, 0}});
    std::unique_ptr<RmLine> kept(line->Split(line->GetItem(2), true));
    EXPECT_EQ(Describe(*line), "0,0 5,0 10,0C 15,0");
    EXPECT_EQ(Describe(*kept), "15,0 20,0");

    auto cut = MakeLine({{0, 0}, {5, 0}, {10, 0, "C"}, {15, 0}, {20, 0}});
    std::unique_ptr<RmLine> dropped(cut->Split(cut->GetItem(2), false));
    EXPECT_EQ(Describe(*cut), "0,0 5,0"); // the centre left at the end goes
    EXPECT_EQ(Describe(*dropped), "15,0 20,0");
}

// Splitting at 15,0 without keeping it leaves the centre last, where it would be dropped, but the
// raised reference count forbids that. The exception has to come before any point is moved, so the
// line is still whole afterwards.
TEST(LineSplit, LockedTrailingCentreLeavesLineWhole) {
    auto line = MakeLine({{0, 0}, {5, 0}, {10, 0, "C"}, {15, 0}, {20, 0}});
    line->GetItem(2)->IncRefCount();
    try {
        line->Split(line->GetItem(3), false);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), "VA_ERROR_FILE_LOCKED");
    }
    EXPECT_EQ(Describe(*line), "0,0 5,0 10,0C 15,0 20,0");
    // Balances the IncRefCount above before the line and its points are destroyed.
    line->GetItem(2)->DecRefCount();
}

struct CleanCase {
    const char* name;
    std::initializer_list<tarn::test::LinePoint> points;
    const char* cleaned;
};

// A centre needs a point on both sides, and a gap needs something drawn after it. Removal works on
// until neither rule is broken: in the case with a gap before the last centre, 3,0C goes first,
// which leaves 2,0G at the end, so that goes too. With gaps alone nothing remains.
TEST(LineCleanPoints, RemovesMeaninglessCentresAndGaps) {
    const CleanCase cases[] = {
        {"clean line", {{0, 0}, {1, 0, "G"}, {2, 0}}, "0,0 1,0G 2,0"},
        {"centre first", {{0, 0, "C"}, {1, 0}, {2, 0}}, "1,0 2,0"},
        {"centre last", {{0, 0}, {1, 0}, {2, 0, "C"}}, "0,0 1,0"},
        {"gap last", {{0, 0}, {1, 0}, {2, 0, "G"}}, "0,0 1,0"},
        {"gap before gap", {{0, 0}, {1, 0, "G"}, {2, 0, "G"}, {3, 0}}, "0,0 2,0G 3,0"},
        {"gap before last centre", {{0, 0}, {1, 0}, {2, 0, "G"}, {3, 0, "C"}}, "0,0 1,0"},
        {"arc after gap stays",
         {{0, 0}, {1, 0}, {2, 0, "G"}, {3, 0, "C"}, {4, 0}},
         "0,0 1,0 2,0G 3,0C 4,0"},
        {"inner arc stays", {{0, 0}, {1, 0, "C"}, {2, 0}}, "0,0 1,0C 2,0"},
        {"only gaps", {{0, 0, "G"}, {1, 0, "G"}}, ""},
    };
    for (const CleanCase& c : cases) {
        auto line = MakeLine(c.points);
        line->CleanPoints();
        EXPECT_EQ(Describe(*line), c.cleaned) << c.name;
    }
}

// SetLineData passes T1 to T3 on to the points but keeps T4 on the line, so the first point still
// has P1 while the line has L4.
TEST(LineFields, SetLineDataAndStrings) {
    auto line = MakeLine({{0, 0}, {1, 0}});
    line->First()->SetString(tarn::field::T1, "old");
    line->First()->SetString(tarn::field::T4, "P1");
    line->SetLineData(Fields("", "12", "FENCE", "L4"));
    EXPECT_TRUE(line->First()->IsEmpty(0)); // an empty value removes the field
    EXPECT_EQ(line->First()->GetString(tarn::field::T2), "12");
    EXPECT_EQ(line->Last()->GetString(tarn::field::T3), "FENCE");
    EXPECT_EQ(line->First()->GetString(tarn::field::T4), "P1");
    EXPECT_EQ(line->GetString(tarn::field::T4), "L4");
    line->SetString(tarn::field::T5, "X5");
    EXPECT_EQ(line->GetString(tarn::field::T5), "X5");
    // Valid indexes run from 0 to 5; 6 is past the last field and yields an empty string.
    EXPECT_EQ(line->GetString(6), "");
    EXPECT_EQ(line->GetString(std::string("T5")), "X5");
}

} // namespace
