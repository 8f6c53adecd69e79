/*
 * Exercises a line list from lookup and removal to field setting, visiting and copying. Each test
 * builds its own lists on the stack, mostly through AddLine, which hands a finished line to the
 * list and returns a pointer for checking. ErrorKey turns a thrown Exception into its key so that
 * failures compare like plain values. The one thing shared between tests is the break handler,
 * which the access test replaces and puts back at its end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "line_fixture.h"
#include "platform/fellbase/control.h"
#include "platform/fellbase/exception.h"
#include "tarn/base/constants.h"
#include "tarn/lines/line.h"
#include "tarn/lines/linelist.h"
#include "tarn/model/access.h"

using tarn::test::Describe;
using tarn::test::MakeLine;

namespace {

// The list owns the line after release(), so the returned pointer is only for looking and ends
// with the line's removal. T2 and T3 go in as one record through SetLineData.
RmLine* AddLine(RmLineList& list, const char* t2, const char* t3,
                std::initializer_list<tarn::test::LinePoint> points) {
    auto line = MakeLine(points);
    RmData d;
    d.SetString(tarn::field::T2, t2);
    d.SetString(tarn::field::T3, t3);
    line->SetLineData(d);
    return list.Add(line.release());
}

// Gives "none" when f returns normally, so an expected error that never came shows up as a
// mismatch. Exceptions of other types pass through and fail the test.
template <class F> std::string ErrorKey(F f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Key();
    }
    return "none";
}

TEST(LineListFind, ComparesWholeStrings) {
    RmLineList list(nullptr);
    RmLine* a = AddLine(list, "012", "KERB", {{0, 0}});
    RmLine* b = AddLine(list, "12", "FENCE", {{1, 0}});
    RmLine* c = AddLine(list, "12", "KERB", {{2, 0}});
    const RmLineList& view = list;
    // Two lines have T2 "12"; without a T3 to tell them apart the first in list order is the
    // answer, so b and not c.
    EXPECT_EQ(list.FindLine("12"), b);
    EXPECT_EQ(view.FindLine("012"), a);
    EXPECT_EQ(list.FindLine("12", "KERB"), c);
    EXPECT_EQ(view.FindLine("12", "KER"), nullptr);
    EXPECT_EQ(list.FindLine("1"), nullptr);
    EXPECT_EQ(list.FindLine("12 "), nullptr);
}

TEST(LineListEdit, RemoveErrorsAndOwnership) {
    RmLineList list(nullptr);
    EXPECT_EQ(ErrorKey([&] { list.Remove(nullptr, true); }), "VA_ERROR_EMPTY_LIST");
    RmLine* a = AddLine(list, "1", "", {{0, 0}});
    RmLine* b = AddLine(list, "2", "", {{1, 0}});
    // A held reference makes Remove throw before it unlinks the line, which is why b is still
    // found at index 1 afterwards. A null line argument means the last line.
    b->IncRefCount();
    EXPECT_EQ(ErrorKey([&] { list.Remove(nullptr, true); }), "VA_ERROR_FILE_LOCKED");
    EXPECT_EQ(list.GetItem(1), b);
    b->DecRefCount();
    // With false the line comes back unlinked, without parent or next, and the caller must own it;
    // hence the unique_ptr. With true, as for a below, the result is null.
    std::unique_ptr<RmLine> taken(list.Remove(nullptr, false));
    EXPECT_EQ(taken.get(), b);
    EXPECT_EQ(taken->GetParent(), nullptr);
    EXPECT_EQ(taken->GetNext(), nullptr);
    EXPECT_EQ(list.Remove(a, true), nullptr);
    EXPECT_EQ(list.First(), list.End());
    EXPECT_EQ(list.Amount(), 0u);
}

TEST(LineListEdit, ClearSelectedRemovesLinesAndPoints) {
    RmLineList list(nullptr);
    RmLine* whole = AddLine(list, "1", "", {{0, 0}, {1, 0}, {2, 0}});
    whole->SetItemFlag(VmItem::FlagSelected);
    AddLine(list, "2", "", {{0, 1}, {1, 1, "*"}, {2, 1}});
    AddLine(list, "3", "", {{0, 2, "*"}});
    AddLine(list, "4", "", {{0, 3}, {1, 3}});
    EXPECT_EQ(list.Amount(), 9u);
    EXPECT_EQ(list.ClearSelected(), 5u); // three of line 1, one of line 2 and line 3's
    ASSERT_EQ(list.GetItem(2), nullptr);
    EXPECT_EQ(list.First()->GetString(tarn::field::T2), "2");
    EXPECT_EQ(Describe(*list.First()), "0,1 2,1");
    EXPECT_EQ(list.Last()->GetString(tarn::field::T2), "4");

    list.First()->SetItemFlag(VmItem::FlagSelected);
    // A selected line that is still referenced stops ClearSelected with the same error as Remove.
    // The count is lowered again before the list is destroyed.
    list.First()->IncRefCount();
    EXPECT_EQ(ErrorKey([&] { list.ClearSelected(); }), "VA_ERROR_FILE_LOCKED");
    list.First()->DecRefCount();
}

TEST(LineListEdit, AddMovesAllLinesOfAnotherList) {
    RmLineList list(nullptr);
    RmLine* last = AddLine(list, "9", "", {{9, 9}});
    RmLineList other(nullptr);
    AddLine(other, "1", "", {{0, 0}, {1, 1}});
    AddLine(other, "2", "", {{2, 2}});
    // The lines go in before the given line, in their old order: 1 and 2 ahead of 9 gives "129".
    // The source object itself stays with its owner, merely emptied, and the moved lines take the
    // new list as parent.
    EXPECT_EQ(list.Add(&other, last), &other);
    EXPECT_EQ(other.First(), other.End());
    EXPECT_EQ(other.Amount(), 0u);
    EXPECT_EQ(list.Amount(), 4u);
    std::string order;
    for (RmLine* l = list.First(); l != list.End(); l = l->GetNext()) {
        order += l->GetString(tarn::field::T2);
        EXPECT_EQ(l->GetParent(), &list);
    }
    EXPECT_EQ(order, "129");
    EXPECT_EQ(list.GetIndex(last), 2);
}

// A point is filed under the line whose T2 and T3 both equal its own. If there is none, a new line
// is put at the end of the list, and later points with the same pair join it.
TEST(LineListEdit, FilingPointsByLineNumberAndCode) {
    RmLineList list(nullptr);
    RmLine* kerb = AddLine(list, "5", "KERB", {{0, 0}});
    // SURVEYOR is a field outside the T series; it shows which fields leave the point and which,
    // like T4, stay on it.
    auto point = [](double x, const char* t2, const char* t3) {
        auto* p = new RmPoint(VmCoord(x, 0), RmListPoint::TypeListPoint);
        p->SetString(tarn::field::T2, t2);
        p->SetString(tarn::field::T3, t3);
        p->SetString(tarn::field::T4, "P" + std::to_string(static_cast<int>(x)));
        p->SetString("SURVEYOR", "ann");
        return p;
    };
    RmPoint* p1 = list.Add(point(1, "5", "KERB"));
    EXPECT_EQ(p1->GetParent(), kerb);
    // The point was made as TypeListPoint; filing it in a line changes its type to 22.
    EXPECT_EQ(p1->GetType(), 22);
    EXPECT_EQ(kerb->Last(), p1);
    EXPECT_EQ(p1->GetString(std::string_view("SURVEYOR")), ""); // moved to the line
    EXPECT_EQ(p1->GetString(tarn::field::T4), "P1");
    EXPECT_EQ(kerb->GetString(std::string("SURVEYOR")), "ann");
    EXPECT_EQ(kerb->GetString(tarn::field::T4), "P1"); // the line's record took the point's fields

    // The number 5 exists but only with KERB, so FENCE needs a second line. The third point then
    // finds that line, which is why it ends with two points and no third line appears.
    RmPoint* p2 = list.Add(point(2, "5", "FENCE"));
    RmLine* fence = list.Last();
    EXPECT_NE(fence, kerb);
    EXPECT_EQ(p2->GetParent(), fence);
    EXPECT_EQ(fence->GetString(tarn::field::T3), "FENCE");
    EXPECT_EQ(fence->GetParent(), &list);
    list.Add(point(3, "5", "FENCE"));
    EXPECT_EQ(fence->Amount(), 2u);
    EXPECT_EQ(list.GetItem(2), nullptr);
}

TEST(LineListFields, NumberingLinesAndPointsWithClosedLines) {
    RmLineList list(nullptr);
    AddLine(list, "", "", {{0, 0}, {1, 0}, {2, 0}});
    // This line ends where it starts, so its last point takes the number of its first, 4, and uses
    // up none. The next line therefore goes on at 8 and not at 9.
    AddLine(list, "", "", {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}});
    AddLine(list, "", "", {{5, 5}, {6, 6}});
    RmData fields;
    fields.SetString(tarn::field::T2, "0");
    fields.SetString(tarn::field::T4, "1");
    fields.SetString(tarn::field::T3, "WALL");
    list.SetFields(fields, RmLineList::MaskNumbering | 2 | 4 | 8, 0);
    std::vector<std::string> got;
    for (RmLine* l = list.First(); l != list.End(); l = l->GetNext()) {
        std::string s = l->GetString(tarn::field::T2) + ":";
        for (RmPoint* p = l->First(); p != l->End(); p = p->GetNext())
            s += " " + p->GetString(tarn::field::T4);
        got.push_back(s);
        EXPECT_EQ(l->First()->GetString(tarn::field::T3), "WALL");
        EXPECT_EQ(l->Last()->GetString(tarn::field::T2), l->GetString(tarn::field::T2));
    }
    EXPECT_EQ(got, (std::vector<std::string>{"1: 1 2 3", "2: 4 5 6 7 4", "3: 8 9"}));
    EXPECT_EQ(fields.GetString(tarn::field::T2), "4");
    EXPECT_EQ(fields.GetString(tarn::field::T4), "10");
}

TEST(LineListFields, SelectedLinesOnlyAndNoNumbering) {
    RmLineList list(nullptr);
    // The line itself is not flagged; having its points selected is enough for it to be treated.
    // The empty line added below has no such points and is left alone.
    AddLine(list, "7", "", {{0, 0, "*"}, {1, 0, "*"}});
    AddLine(list, "8", "", {{0, 1}, {1, 1}});
    list.Add(new RmLine());
    RmData fields;
    fields.SetString(tarn::field::T3, "HEDGE");
    fields.SetString(tarn::field::T2, "3");
    // With 4 alone only T3 is written: T2 keeps "7" although the record holds "3", and without
    // MaskNumbering the record comes back unchanged.
    list.SetFields(fields, RmLineList::MaskSelectedOnly | 4, 0);
    EXPECT_EQ(list.First()->GetString(tarn::field::T3), "HEDGE");
    EXPECT_EQ(list.First()->Last()->GetString(tarn::field::T3), "HEDGE");
    EXPECT_EQ(list.First()->GetString(tarn::field::T2), "7");
    EXPECT_EQ(list.GetItem(1)->GetString(tarn::field::T3), "");
    EXPECT_EQ(list.Last()->GetString(tarn::field::T3), "");
    EXPECT_EQ(fields.GetString(tarn::field::T2), "3");
}

// Records the visited points in order and lets the visit go on each time. The break handler reads
// the size of seen to learn how far the visit had come at a poll.
struct Counter : RmAccess {
    Counter() : RmAccess(nullptr) {}
    std::vector<const RmListPoint*> seen;
    bool Visit(RmListPoint* point) override {
        seen.push_back(point);
        return true;
    }
};

// The count of points starts again with each line. The 250 points of the first give polls at 1,
// 101 and 201, and the first point of the second line gives one at 251.
TEST(LineListAccess, PollsAfterTheFirstAndEveryHundredthPointOfALine) {
    RmLineList list(nullptr);
    RmLine* big = list.Add(new RmLine());
    for (int i = 0; i < 250; ++i)
        big->Add(new RmPoint(VmCoord(i, 0), 22));
    AddLine(list, "2", "", {{0, 0}});
    AddLine(list, "3", "", {{0, 0}, {1, 1}})->SetItemFlag(VmItem::FlagHidden);

    std::vector<std::size_t> pollsAt;
    Counter counter;
    // The handler is global and captures locals of this test, so the previous one must be back in
    // place before the test returns.
    auto previous = V_SetBreakHandler([&] {
        pollsAt.push_back(counter.seen.size());
        return false;
    });
    list.Access(&counter);
    EXPECT_EQ(counter.seen.size(), 251u); // the hidden line is skipped
    EXPECT_EQ(counter.seen.front(), big->First());
    EXPECT_EQ(pollsAt, (std::vector<std::size_t>{1, 101, 201, 251}));

    int polls = 0;
    Counter cancelled;
    // Answering true at the second poll cancels the visit, so exactly 101 points are seen before
    // the exception leaves Access.
    V_SetBreakHandler([&] { return ++polls == 2; });
    EXPECT_EQ(ErrorKey([&] { list.Access(&cancelled); }), "VA_ERROR_CANCEL");
    EXPECT_EQ(cancelled.seen.size(), 101u);

    list.SetItemFlag(VmItem::FlagHidden);
    Counter none;
    list.Access(&none);
    EXPECT_TRUE(none.seen.empty());
    V_SetBreakHandler(previous);
}

TEST(LineListCopy, DeepCopyAndExtent) {
    RmLineList list(nullptr);
    AddLine(list, "1", "A", {{0, 0}, {4, 0, "C"}, {8, 0}});
    AddLine(list, "2", "B", {{-3, 2}, {1, 6}});
    RmLineList copy(list);
    ASSERT_NE(copy.First(), copy.End());
    EXPECT_NE(copy.First(), list.First());
    EXPECT_EQ(copy.First()->GetParent(), &copy);
    EXPECT_EQ(Describe(*copy.First()), "0,0 4,0C 8,0");
    EXPECT_EQ(copy.Last()->GetString(tarn::field::T3), "B");
    EXPECT_EQ(copy.Amount(), 5u);
    EXPECT_TRUE(copy.HasArcs());
    // The first line holds the only arc. Taking it out of the copy must change HasArcs there and
    // leave the original list untouched.
    copy.Remove(copy.First(), true);
    EXPECT_FALSE(copy.HasArcs());
    EXPECT_TRUE(list.HasArcs());

    // Only the line from (-3,2) to (1,6) is left. This first call also matters for the last check:
    // it works out the extent that the added point must then invalidate.
    tool::Box box = copy.GetArea(nullptr);
    EXPECT_DOUBLE_EQ(box.minX, -3);
    EXPECT_DOUBLE_EQ(box.maxY, 6);
    copy.First()->Add(new RmPoint(VmCoord(10, 10), 22)); // drops the cached extent
    EXPECT_DOUBLE_EQ(copy.GetArea(nullptr).maxX, 10);
}

} // namespace
