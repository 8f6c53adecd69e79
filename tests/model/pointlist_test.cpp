/*
 * Checks the point list on small hand-built lists: a list is filled, an operation runs, and the
 * result is compared with expected texts, counts or pointers. The helpers create points for a list
 * to own and turn a whole list, or a thrown exception, into one comparable string. A list is a
 * ring closed by a sentinel, End(), which doubles as storage: Deviation reads the mean from its
 * coordinates and SetFields leaves the last values in it. Order matters in places, such as setting
 * that mean first or calling Invalidate after a flag changes. The break handler and the XY system
 * are shared settings, so they are put back after use. The closing tests cover free functions that
 * shift a single point relative to a circle or a line.
 */
#include "tarn/base/constants.h"
#include "tarn/model/pointlist.h"
#include "tarn/util/sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fellbase/control.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/geometry.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/transformation.h"
#include "tarn/model/access.h"
#include "tarn/model/attrib.h"

namespace {

// The caller gets a bare pointer and normally passes it straight to Add, which makes the list its
// owner. Without a code T3 stays unset, and Codes then shows the point by its X.
RmPoint* NewPoint(double x, double y, const char* code = nullptr) {
    auto* p = new RmPoint(VmCoord(x, y), RmListPoint::TypeListPoint);
    if (code)
        p->SetString(tarn::field::T3, code);
    return p;
}

// Unlike NewPoint this gives the point a Z, which matters where Z is averaged, compared or
// written.
RmPoint* NewPoint3(double x, double y, double z, const char* code = nullptr) {
    auto* p = new RmPoint(VmCoord(x, y, z), RmListPoint::TypeListPoint);
    if (code)
        p->SetString(tarn::field::T3, code);
    return p;
}

// The points as their T3 fields (or X when empty), separated by blanks.
std::string Codes(const RmPointList& list) {
    std::string text;
    for (const RmPoint* p = list.First(); p != list.End(); p = p->GetNext()) {
        if (!text.empty())
            text += ' ';
        // IsEmpty counts fields from zero, so index 2 is T3. X is cut to a whole number, so points
        // that differ only in decimals look alike here.
        text += p->IsEmpty(2) ? std::to_string(static_cast<int>(p->X()))
                              : p->GetString(tarn::field::T3);
    }
    return text;
}

// Only the library's Exception is caught. Another exception type passes through and fails the test
// instead of being taken for a key.
std::string KeyOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Exception& e) {
        return e.Key();
    }
    return "";
}

TEST(PointList, AddSpliceAndRemove) {
    RmPointList list;
    EXPECT_EQ(list.GetType(), 25);
    EXPECT_EQ(list.End()->GetFlags() & VmItem::FlagSentinel, VmItem::FlagSentinel);
    EXPECT_EQ(KeyOf([&] { list.Remove(nullptr, true); }), "VA_ERROR_EMPTY_LIST");

    RmPoint* a = list.Add(NewPoint(1, 0, "A"));
    RmPoint* c = list.Add(NewPoint(3, 0, "C"));
    // The second argument is the point to insert in front of, so B lands between A and C although
    // it is added last.
    list.Add(NewPoint(2, 0, "B"), c);
    EXPECT_EQ(Codes(list), "A B C");
    EXPECT_EQ(a->GetParent(), &list);
    EXPECT_EQ(a->GetType(), 21);

    // A line's points get type 22; splicing keeps the moved points' types.
    RmPointList line;
    line.SetType(RmPointList::TypeLine);
    line.Add(NewPoint(7, 0, "L1"));
    line.Add(NewPoint(8, 0, "L2"));
    EXPECT_EQ(line.First()->GetType(), 22);
    // Adding a list moves its points in front of c and returns the source list, which stays a
    // usable but empty list. The moved points get the new parent, yet keep type 22 in a list whose
    // own points get 21.
    EXPECT_EQ(list.Add(&line, c), &line);
    EXPECT_EQ(Codes(list), "A B L1 L2 C");
    EXPECT_EQ(list.Amount(), 5u);
    EXPECT_EQ(line.Amount(), 0u);
    EXPECT_EQ(line.First(), line.End());
    EXPECT_EQ(list.GetItem(2)->GetParent(), &list);
    EXPECT_EQ(list.GetItem(2)->GetType(), 22);
    // Splicing an empty list must leave the target unchanged, with its five points.
    RmPointList empty;
    EXPECT_EQ(list.Add(&empty), &empty);
    EXPECT_EQ(list.Amount(), 5u);

    // Null removes the last; a handed back point has no links and no parent.
    list.Remove(nullptr, true);
    EXPECT_EQ(Codes(list), "A B L1 L2");
    // With false the point is unlinked but not deleted, so ownership passes to the caller; the
    // unique_ptr takes it over.
    std::unique_ptr<RmPoint> back(list.Remove(a, false));
    EXPECT_EQ(back->GetParent(), nullptr);
    EXPECT_EQ(back->GetNext(), nullptr);
    EXPECT_EQ(list.Amount(), 3u);

    RmPoint* locked = list.First();
    // A reference count above zero blocks removal. The amount is checked after the exception to
    // show that the refusal comes before the point is unlinked.
    locked->IncRefCount();
    EXPECT_EQ(KeyOf([&] { list.Remove(locked, true); }), "VA_ERROR_FILE_LOCKED");
    EXPECT_EQ(list.Amount(), 3u);
    locked->DecRefCount();

    // A copy is deep and in order.
    RmPointList copy(list);
    EXPECT_EQ(Codes(copy), "B L1 L2");
    EXPECT_NE(copy.First(), list.First());
    EXPECT_EQ(copy.First()->GetParent(), &copy);
}

// Removing a selected point takes adjoining centres with it. The first point needs special care,
// because looking at its predecessor reaches the sentinel, whose flags could pass for those of a
// centre.
TEST(PointList, ClearSelectedRemovesCentresButNeverTheSentinel) {
    RmPointList list;
    list.SetType(RmPointList::TypeLine);
    RmPoint* first = list.Add(NewPoint(0, 0, "P0"));
    list.Add(NewPoint(1, 0, "P"));
    RmPoint* m = list.Add(NewPoint(2, 0, "M"));
    RmPoint* q = list.Add(NewPoint(3, 0, "Q"));
    RmPoint* n = list.Add(NewPoint(4, 0, "N"));
    list.Add(NewPoint(5, 0, "R"));
    m->SetItemFlag(VmItem::FlagCentre);
    n->SetItemFlag(VmItem::FlagCentre);
    q->SetItemFlag(VmItem::FlagSelected);
    // The first point's neighbour in front is the sentinel, which carries 0x9000.
    first->SetItemFlag(VmItem::FlagSelected);
    // Six points go in and two remain, although the result is 3: M, the centre in front of Q, goes
    // as well but is not part of the returned number.
    EXPECT_EQ(list.ClearSelected(), 3u); // P0, Q and the centre N after it
    EXPECT_EQ(Codes(list), "P R");
    EXPECT_EQ(list.Amount(), 2u);
    // The sentinel's next link leads to the first point, so this checks that the ring was closed
    // again after P0 went.
    EXPECT_EQ(list.End()->GetNext()->GetString(tarn::field::T3), "P");

    // A locked point stops the walk and keeps what was already removed.
    RmPointList more;
    more.Add(NewPoint(1, 0, "A"))->SetItemFlag(VmItem::FlagSelected);
    RmPoint* b = more.Add(NewPoint(2, 0, "B"));
    b->SetItemFlag(VmItem::FlagSelected);
    b->IncRefCount();
    more.Add(NewPoint(3, 0, "C"))->SetItemFlag(VmItem::FlagSelected);
    // A is already gone when the walk meets the locked B, and C is never reached although it is
    // selected. A caller that catches the exception therefore holds a partly cleared list.
    EXPECT_EQ(KeyOf([&] { more.ClearSelected(); }), "VA_ERROR_FILE_LOCKED");
    EXPECT_EQ(Codes(more), "B C");
    b->DecRefCount();
}

TEST(PointList, FindNearestAndMaxField) {
    RmPointList list;
    list.Add(NewPoint(0, 0, "A"))->SetString(tarn::field::T4, "-5");
    list.Add(NewPoint(10, 0, "B"))->SetString(tarn::field::T4, "-2");
    list.Add(NewPoint(-10, 0, "C"));
    RmData fields;
    fields.SetString(tarn::field::T3, "B");
    // The mask has one bit per field: 4 selects T3 and 12 selects T3 and T4 together.
    EXPECT_EQ(list.Find(fields, 4)->GetString(tarn::field::T3), "B");
    fields.SetString(tarn::field::T4, "x");
    // B matches in T3, but its T4 is -2 and not x. All the masked fields have to agree, so nothing
    // is found and the result is null.
    EXPECT_EQ(list.Find(fields, 12), nullptr);
    // An empty mask compares no field, so the first point already matches.
    EXPECT_EQ(list.Find(fields, 0)->GetString(tarn::field::T3), "A");

    // (5, 0) is as far from A as from B: the earlier wins.
    EXPECT_EQ(list.NearestPoint(VmCoord(5, 0), 3)->GetString(tarn::field::T3), "A");
    // C wins by its X distance of 2, against 8 for A and 18 for B; the Y distance of 100 is the
    // same for all three.
    EXPECT_EQ(list.NearestPoint(VmCoord(-8, 100), 1)->GetString(tarn::field::T3), "C");
    EXPECT_EQ(RmPointList().NearestPoint(VmCoord(0, 0), 3), nullptr);

    // Index 3 is T4, which holds -5, -2 and nothing. With true the result is 0 and not -2, with
    // false it is the lowest value, -5. An empty list gives 0.
    EXPECT_EQ(list.MaxField(3, true), 0);
    EXPECT_EQ(list.MaxField(3, false), -5);
    EXPECT_EQ(RmPointList().MaxField(3, false), 0);
}

TEST(PointList, SortKeepsTheOrderOfEqualPoints) {
    RmPointList list;
    const char* codes[] = {"B", "A", "B", "C", "A", "B"};
    for (int i = 0; i < 6; ++i)
        list.Add(NewPoint(i, 0, codes[i]));
    list.Sort("3");
    std::string order;
    for (const RmPoint* p = list.First(); p != list.End(); p = p->GetNext())
        order += p->GetString(tarn::field::T3) + std::to_string(static_cast<int>(p->X())) + " ";
    // The digit after each code is the X given at insertion, so A1 before A4 and B0 before B2 and
    // B5 show that ties keep their earlier order.
    EXPECT_EQ(order, "A1 A4 B0 B2 B5 C3 ");
    list.Sort("-3");
    EXPECT_EQ(Codes(list), "C B B B A A");
    // Sort numbers the points in the order it finds them. C stood last after the first sort, so it
    // got number 6 and carried it to the front.
    EXPECT_EQ(list.First()->GetNumber(), 6);

    // A large list of few distinct codes against a stable sort of the same keys.
    std::mt19937 random(7);
    RmPointList big;
    std::vector<std::pair<std::string, std::size_t>> expected;
    for (std::size_t i = 0; i < 5000; ++i) {
        std::string code = std::to_string(random() % 16);
        // Y stores the insertion index. It takes no part in the sort keys and later tells which
        // point ended up where.
        big.Add(NewPoint(static_cast<double>(random() % 50), static_cast<double>(i), code.c_str()));
        expected.emplace_back(code, i);
    }
    // The X values are gathered before sorting, while position i still belongs to the point
    // inserted as number i.
    std::vector<double> xs;
    for (const RmPoint* p = big.First(); p != big.End(); p = p->GetNext())
        xs.push_back(p->X());
    big.Sort("3X");
    // Codes compare as numbers, so 2 comes before 10, which a plain text comparison would reverse.
    // Pairs equal in code and X stay in insertion order because the sort is stable.
    std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
        const int c = std::stoi(a.first) - std::stoi(b.first);
        if (c != 0)
            return c < 0;
        return xs[a.second] < xs[b.second];
    });
    std::size_t i = 0;
    for (const RmPoint* p = big.First(); p != big.End(); p = p->GetNext(), ++i)
        ASSERT_EQ(static_cast<std::size_t>(p->Y()), expected[i].second) << i;
    // The loop alone would accept a list that came back too short, so the count is checked as
    // well.
    EXPECT_EQ(i, 5000u);
}

// Point lists sort by values gathered per point where the keys allow it; the order
// must be exactly the one Compare defines, ties broken by the running numbers.
TEST(PointList, SortGivesTheOrderOfCompare) {
    std::mt19937 random(11);
    // The strings mix coordinates, field numbers and the attribute Q, with and without minus signs
    // and separators, to reach different combinations of keys.
    const char* sortKeys[] = {"Z",    "-Z",     "|Z,",  "3X",      "-3,X",
                              "X,-Y", "3,-X,Z", "#Q,X", "-#Q,-3,", "1,2,3,X"};
    for (const char* keys : sortKeys) {
        RmPointList list;
        for (int i = 0; i < 400; ++i) {
            // Small value ranges force many ties. C++ leaves the order in which the arguments are
            // evaluated open, so the points may differ between compilers; that does no harm, since
            // the expected order is worked out from the same points.
            RmPoint* p = NewPoint3(double(random() % 7), double(random() % 5) - 2,
                                   double(random() % 9) - 4, std::to_string(random() % 4).c_str());
            // About one point in three gets no Q, so sorting by that attribute also has to place
            // points without a value.
            if (random() % 3)
                p->SetString("Q", std::string(1, char('a' + random() % 3)));
            p->SetString(tarn::field::T1, random() % 2 ? "K" : "L");
            list.Add(p);
        }
        std::vector<RmPoint*> expected;
        std::int32_t number = 0;
        for (RmPoint* p = list.First(); p != list.End(); p = p->GetNext()) {
            // The numbers run from 1 in list order, as Sort assigns them. Compare needs them to
            // break ties; without them equal points would have no defined order and std::sort,
            // which is not stable, could place them freely.
            p->SetNumber(++number);
            expected.push_back(p);
        }
        RmSort sort;
        sort.Set(keys);
        std::sort(expected.begin(), expected.end(),
                  [&](const RmPoint* a, const RmPoint* b) { return a->Compare(b, sort) < 0; });
        list.Sort(keys);
        std::vector<RmPoint*> got;
        for (RmPoint* p = list.First(); p != list.End(); p = p->GetNext())
            got.push_back(p);
        // Pointers are compared, not values, so the list must relink the very same points and not
        // replace them by copies.
        EXPECT_EQ(got, expected) << keys;
    }
}

TEST(PointList, MeanAndDeviationWithOutliers) {
    RmPointList list;
    // The offsets cancel out: ten points lie at 99.99 and ten at 100.01, which sums to 2000 in X.
    // Only the outlier added below shifts the mean.
    for (int i = 0; i < 20; ++i)
        list.Add(NewPoint3(100 + (i % 2 ? 0.01 : -0.01), 200 + (i % 4 < 2 ? 0.02 : -0.02), 5));
    RmPoint* far = list.Add(NewPoint3(103, 200, 5));
    RmPoint* hidden = list.Add(NewPoint3(1000, 1000, 1000));
    hidden->SetItemFlag(VmItem::FlagHidden);

    const VmCoord mean = list.Mean(7);
    // The hidden point at 1000 is left out, which leaves 21 points and a mean X of 2103 / 21,
    // about 100.143.
    EXPECT_NEAR(mean.X(), (2000 + 103) / 21.0, 1e-9);
    EXPECT_NEAR(mean.Z(), 5, 1e-12);
    EXPECT_EQ(list.Mean(3).Z(), 0);
    // Deviation takes the mean from the sentinel's coordinates, so it has to be stored there
    // before each call.
    list.End()->VmCoord::Set(mean, 7);

    const VmCoord d = list.Deviation(true, false, 7);
    // The outlier still counts in this result: it lies about 2.857 from the mean and lifts the
    // deviation to about 0.65. It is hidden by the same call, so only the next round is free of
    // it.
    EXPECT_GT(d.X(), 0.5);
    EXPECT_TRUE(far->HasItemFlag(VmItem::FlagHidden));
    EXPECT_EQ(d.Z(), 0);
    // The second round on the points that are left: no further outlier.
    list.End()->VmCoord::Set(list.Mean(7), 7);
    const VmCoord d2 = list.Deviation(true, false, 3);
    // The sum of squares is 20 times 0.01 squared and is divided by the number of points less one,
    // 19, which gives about 0.0103.
    EXPECT_NEAR(d2.X(), std::sqrt(20 * 0.0001 / 19), 1e-9);
    int shown = 0;
    for (const RmPoint* p = list.First(); p != list.End(); p = p->GetNext())
        shown += !p->HasItemFlag(VmItem::FlagHidden);
    EXPECT_EQ(shown, 20);

    // The second flag shows all points again, including the one hidden by hand and not by
    // Deviation, and returns a coordinate without X and Y.
    const VmCoord cleared = list.Deviation(false, true, 7);
    EXPECT_FALSE(cleared.HasXY());
    EXPECT_FALSE(far->HasItemFlag(VmItem::FlagHidden));
    EXPECT_FALSE(hidden->HasItemFlag(VmItem::FlagHidden));

    // One point: no deviation, and nothing is taken for an outlier.
    RmPointList one;
    RmPoint* only = one.Add(NewPoint3(5, 5, 5));
    // The stored mean is deliberately 5 away from the point in each axis. The result must still be
    // zero, since a divisor of one point less one would be 0.
    one.End()->VmCoord::Set(VmCoord(0, 0, 0), 7);
    const VmCoord zero = one.Deviation(true, false, 7);
    EXPECT_EQ(zero.X(), 0);
    EXPECT_EQ(zero.Y(), 0);
    EXPECT_EQ(zero.Z(), 0);
    EXPECT_FALSE(only->HasItemFlag(VmItem::FlagHidden));
}

TEST(PointList, RemoveDuplicates) {
    RmPointList list;
    list.Add(NewPoint3(1, 1, 1, "A"));
    list.Add(NewPoint3(1, 1, 1, "A"));
    list.Add(NewPoint3(2, 2, 2, "A"));
    list.Add(NewPoint3(1, 1, 1 + 1e-10, "A"));
    list.Add(NewPoint3(1, 1, 1, "B"));
    list.Add(NewPoint(1, 1, "A"));
    list.Add(NewPoint(1, 1, "A"));
    // The copy is taken before the first call removes points, so both modes start from the same
    // seven.
    RmPointList copy(list);

    // Neighbours only: the second point, and the last (no Z on both).
    EXPECT_EQ(list.RemoveDuplicates(4 | RmPointList::OptionNeighbours), 2);
    EXPECT_EQ(Codes(list), "A A A B A");
    EXPECT_EQ(list.GetItem(1)->X(), 2);
    EXPECT_EQ(list.GetItem(2)->Z(), 1 + 1e-10);

    // Every later point: the fourth (within the tolerance) as well; the field mask
    // keeps B, and points without Z are ignored.
    EXPECT_EQ(copy.RemoveDuplicates(4), 2);
    EXPECT_EQ(Codes(copy), "A A B A A");
    EXPECT_EQ(copy.GetItem(1)->X(), 2);
    EXPECT_EQ(copy.GetItem(2)->GetString(tarn::field::T3), "B");
    RmPointList copy2;
    copy2.Add(NewPoint3(1, 1, 1, "A"));
    copy2.Add(NewPoint3(1, 1, 1, "B"));
    // With an empty field mask the position alone decides, so B counts as a duplicate of A despite
    // its other code.
    EXPECT_EQ(copy2.RemoveDuplicates(0), 1);
    EXPECT_EQ(Codes(copy2), "A");
}

TEST(PointList, CreateCodeList) {
    RmPointList list;
    list.Add(NewPoint(1, 1, "B"))->SetString("K", "first B");
    list.Add(NewPoint(2, 2, "B"));
    list.Add(NewPoint(3, 3, "A"));
    list.Add(NewPoint(4, 4, "B"))->SetString("K", "later B");
    list.Add(NewPoint(5, 5, "C"));
    // The result is a new list with one point per distinct code, in order of first appearance, and
    // the caller owns it. Attributes come from the first point with the code, while the position
    // does not: X is 0 and not 1, and a Z is present.
    const std::unique_ptr<RmPointList> codes = list.CreateCodeList(9);
    EXPECT_EQ(Codes(*codes), "B A C");
    EXPECT_EQ(codes->GetParent(), nullptr);
    EXPECT_EQ(codes->First()->GetString("K"), "first B");
    EXPECT_EQ(codes->First()->X(), 0);
    EXPECT_TRUE(codes->First()->HasZ());
    // With 0 the codes no longer separate the points, so all five end up in a single entry.
    EXPECT_EQ(list.CreateCodeList(0)->Amount(), 1u);
}

TEST(PointList, SetFieldsNumbering) {
    const unsigned int t3t4 = tarn::fieldmask::T3 | tarn::fieldmask::T4;
    const unsigned int numbering = t3t4 | RmPointList::OptionNumbering;
    const struct {
        unsigned int options;
        int start;
        const char* next;
        const char* numbers;
    } cases[] = {
        {t3t4, 0, "10", "10 10 10 10"},
        {numbering, 0, "14", "10 11 12 13"},
        // An empty number is no number either: it is kept as well.
        {numbering | RmPointList::OptionKeepText, 0, "12", " K7 10 11"},
        {numbering, 5, "13", "10 11 12 50"},
        {numbering | (8u << 8), 0, "14", "10 K7 3 50"},
        {numbering | RmPointList::OptionSelectedOnly, 0, "12", "10 K7 3 11"},
    };
    for (const auto& c : cases) {
        RmPointList list;
        list.Add(NewPoint(0, 0));
        list.Add(NewPoint(1, 0))->SetString(tarn::field::T4, "K7");
        list.Add(NewPoint(2, 0))->SetString(tarn::field::T4, "3");
        list.Add(NewPoint(3, 0))->SetString(tarn::field::T4, "50");
        list.First()->SetItemFlag(VmItem::FlagSelected);
        list.Last()->SetItemFlag(VmItem::FlagSelected);
        // SetFields writes the next free number back into this object, so each case needs a fresh
        // one.
        RmData fields;
        fields.SetString(tarn::field::T3, "CODE");
        fields.SetString(tarn::field::T4, "10");
        list.SetFields(fields, c.options, c.start);
        std::string numbers;
        for (const RmPoint* p = list.First(); p != list.End(); p = p->GetNext()) {
            numbers += (p == list.First() ? "" : " ") + p->GetString(tarn::field::T4);
        }
        EXPECT_EQ(numbers, c.numbers) << c.options << " " << c.start;
        EXPECT_EQ(fields.GetString(tarn::field::T4), c.next) << c.options;
        EXPECT_EQ(fields.GetString(tarn::field::T3), "CODE");
        // The sentinel keeps the number as it was given, not the advanced one that goes back to
        // the caller.
        EXPECT_EQ(list.End()->GetString(tarn::field::T4), "10");
    }

    // A given number "0" is assigned and not counted.
    RmPointList list;
    list.Add(NewPoint(0, 0));
    list.Add(NewPoint(1, 0));
    RmData zero;
    zero.SetString(tarn::field::T4, "0");
    list.SetFields(zero, numbering, 0);
    EXPECT_EQ(list.Last()->GetString(tarn::field::T4), "0");
    EXPECT_EQ(zero.GetString(tarn::field::T4), "0");

    // On a point list, T2 is only assigned when it is "0".
    RmData line;
    line.SetString(tarn::field::T2, "12");
    list.SetFields(line, 2, 0);
    EXPECT_TRUE(list.First()->IsEmpty(1));
    line.SetString(tarn::field::T2, "0");
    list.SetFields(line, 2, 0);
    EXPECT_EQ(list.First()->GetString(tarn::field::T2), "0");

    // With the last values, T1 to T3 come from the sentinel.
    RmPointList other;
    other.SetType(26);
    other.Add(NewPoint(0, 0));
    RmData first;
    first.SetString(tarn::field::T1, "S");
    other.SetFields(first, 1, 0);
    RmData second;
    second.SetString(tarn::field::T1, "T");
    // The point stays at S, and the T passed in is neither assigned nor overwritten in the
    // caller's object.
    other.SetFields(second, 1 | (1 << 8) | RmPointList::OptionLastValues, 0);
    EXPECT_EQ(other.First()->GetString(tarn::field::T1), "S");
    EXPECT_EQ(second.GetString(tarn::field::T1), "T");
}

TEST(PointList, ClipRect) {
    auto fill = [](RmPointList& list) {
        for (int i = 0; i < 10; ++i)
            list.Add(NewPoint(i, i));
    };
    RmPointList outside, inside;
    fill(outside);
    fill(inside);
    const tool::Box box(2, 2, 5, 5);
    // The border belongs to the box, so 2 and 5 count as inside. Option 0 removes the six points
    // outside, and OptionInside the four within.
    EXPECT_EQ(outside.ClipRect(box, 0), 6);
    EXPECT_EQ(Codes(outside), "2 3 4 5");
    EXPECT_EQ(inside.ClipRect(box, RmPointList::OptionInside), 4);
    EXPECT_EQ(Codes(inside), "0 1 6 7 8 9");
    // An empty box removes nothing, although no point could lie inside it.
    EXPECT_EQ(inside.ClipRect(tool::Box(), 0), 0);
    EXPECT_EQ(inside.Amount(), 6u);
}

// Stores bare pointers in visiting order and owns none of them, so the list has to outlive their
// use.
class CountingAccess : public RmAccess {
public:
    CountingAccess() : RmAccess(nullptr) {}
    bool Visit(RmListPoint* point) override {
        visited.push_back(point);
        return true;
    }
    std::vector<RmListPoint*> visited;
};

class StationParent : public VmElement {
public:
    StationParent() : VmElement(nullptr, 79) {}
};

TEST(PointList, AccessVisitsAndCancels) {
    RmPointList list;
    for (int i = 0; i < 250; ++i)
        list.Add(NewPoint(i, 0));
    list.GetItem(1)->SetItemFlag(VmItem::FlagCentre);

    CountingAccess all;
    int asked = 0;
    // The handler refers to the local counter and is shared beyond this test. The previous one is
    // kept so that it can be restored before the counter goes out of scope.
    auto previous = V_SetBreakHandler([&] {
        ++asked;
        return false;
    });
    list.Access(&all);
    EXPECT_EQ(all.visited.size(), 250u);
    EXPECT_EQ(asked, 3); // after the first, the 100th and the 200th

    // Centres are skipped under a station file.
    StationParent station;
    list.SetParent(&station);
    CountingAccess some;
    list.Access(&some);
    EXPECT_EQ(some.visited.size(), 249u);
    // The station is destroyed before the list because it was declared later, so the list must let
    // go of it first.
    list.SetParent(nullptr);

    // A hidden list hands over nothing.
    list.SetItemFlag(VmItem::FlagHidden);
    CountingAccess none;
    list.Access(&none);
    EXPECT_TRUE(none.visited.empty());
    list.ClearItemFlag(VmItem::FlagHidden);

    V_SetBreakHandler([] { return true; });
    CountingAccess stopped;
    EXPECT_EQ(KeyOf([&] { list.Access(&stopped); }), "VA_ERROR_CANCEL");
    // The first point is handed over before the handler is asked, so one visit happens even when
    // the answer is to cancel at once.
    EXPECT_EQ(stopped.visited.size(), 1u);
    V_SetBreakHandler(previous);
}

TEST(PointList, TransformEveryPoint) {
    RmPointList list;
    list.Add(NewPoint(1, 2));
    list.Add(NewPoint(3, 4));
    // This call also makes the list store its extent. The same question after Transform then shows
    // that the stored value was dropped: 13 and not 3.
    EXPECT_EQ(list.GetArea(nullptr).maxX, 3);
    cairn::AffineTransformation shift(10, 0, 1, 0, 0, 1);
    list.Transform(&shift);
    EXPECT_EQ(list.First()->X(), 11);
    EXPECT_EQ(list.Last()->X(), 13);
    EXPECT_EQ(list.GetArea(nullptr).maxX, 13);
}

TEST(PointList, AreaWithArcs) {
    // A half circle around (5, 0) from (0, 0) over (5, 5) to (10, 0): the centre
    // carries the arc sense.
    RmPointList line;
    line.SetType(RmPointList::TypeLine);
    line.Add(NewPoint3(0, 0, 1));
    RmPoint* centre = line.Add(NewPoint(5, 0));
    line.Add(NewPoint3(10, 0, 2));
    centre->SetItemFlag(VmItem::FlagCentre);
    centre->SetCoordFlag(VmCoord::FlagArcSense);
    const tool::Box box = line.GetArea(nullptr);
    EXPECT_NEAR(box.minX, 0, 1e-12);
    EXPECT_NEAR(box.maxX, 10, 1e-12);
    EXPECT_NEAR(box.minY, 0, 1e-12);
    // Both end points lie at Y 0, so the 5 can only come from the top of the arc. The centre has
    // no Z and does not disturb the range from 1 to 2.
    EXPECT_NEAR(box.maxY, 5, 1e-12);
    EXPECT_EQ(box.minZ, 1);
    EXPECT_EQ(box.maxZ, 2);

    // The other sense sweeps below the chord.
    centre->ClearCoordFlag(VmCoord::FlagArcSense);
    // Changing a flag on a point does not reset the list's stored extent, so without this call the
    // old maximum and minimum would come back.
    line.Invalidate();
    EXPECT_NEAR(line.GetArea(nullptr).minY, -5, 1e-12);
    centre->SetCoordFlag(VmCoord::FlagArcSense);
    line.Invalidate();

    // A rotated, mirrored view builds the extent afresh and leaves the stored sense.
    const int system = GetXySystem();
    SetXySystem(1);
    VmGraph graph;
    graph.SetViewFlags(1);
    graph.SetRotation(tool::Angle(0.0));
    const tool::Box view = line.GetArea(&graph);
    SetXySystem(system);
    // The mirrored view needs the opposite arc sense while measuring, but the point itself must
    // keep its own.
    EXPECT_TRUE(centre->ArcSense());
    // In view axes X and Y are exchanged: the arc bulges towards view x = 5.
    EXPECT_NEAR(view.maxX, 5, 1e-9);
    EXPECT_NEAR(view.minX, 0, 1e-9);
    EXPECT_NEAR(view.maxY, 10, 1e-9);
    // The view's maximum Y was 10. Getting 5 here shows that the view's extent did not replace the
    // stored one.
    EXPECT_NEAR(line.GetArea(nullptr).maxY, 5, 1e-12);
}

TEST(PointList, Paint) {
    VmGraph graph;
    VmRecordingPaint paint(&graph);
    RmPointList list;
    list.Add(NewPoint(1, 1));
    list.Add(NewPoint(2, 2))->SetItemFlag(VmItem::FlagHidden);
    RmPoint* selected = list.Add(NewPoint(3, 3));
    selected->SetItemFlag(VmItem::FlagSelected | RmListPoint::FlagMarked);
    list.Add(new RmPoint(VmCoord(4, 4), "T", 2, tool::Angle(0.0), 1));
    list.Paint(&paint);
    // Of the four items one is hidden and one is a text, which leaves two symbols.
    EXPECT_EQ(paint.Count("ScrSymbolPoint"), 2);
    EXPECT_EQ(paint.Count("String"), 1);
    EXPECT_EQ(paint.Count("Selected 3.000 3.000"), 1);

    paint.ClearCalls();
    graph.SetFlags(VmGraph::FlagMarkedOnly);
    list.Paint(&paint);
    EXPECT_EQ(paint.Count("ScrSymbolPoint"), 1);
    EXPECT_EQ(paint.Count("String"), 0);

    paint.ClearCalls();
    graph.SetFlags(0);
    paint.CancelAfter(2);
    list.Paint(&paint);
    // Cancelling stops the walk partway: the first symbol is drawn and the selected point at 3 is
    // not.
    EXPECT_EQ(paint.Count("ScrSymbolPoint"), 1);

    paint.ClearCalls();
    paint.CancelAfter(-1);
    list.SetItemFlag(VmItem::FlagHidden);
    list.Paint(&paint);
    EXPECT_TRUE(paint.Calls().empty());
}

class Steps : public VmControl {
public:
    void Step(std::streamoff position, const std::string&) override {
        positions.push_back(position);
    }
    std::vector<std::streamoff> positions;
};

class NumberingParent : public VmElement, public RmNumberSource {
public:
    int NextNumber() override { return next++; }
    int next = 100;
};

// Writing takes a const list but still renumbers its points when the parent supplies numbers.
std::string WriteList(const RmPointList& list, VmFileVersion version, VmControl* control) {
    std::ostringstream stream;
    VmOutput out(stream, version);
    list.Write(out, control);
    return stream.str();
}

TEST(PointList, ReadWriteRoundTrip) {
    NumberingParent parent;
    RmPointList list(&parent);
    list.Add(NewPoint3(1, 2, 3, "A"))->SetString("K", "v");
    list.Add(NewPoint(4, 5, "B"));
    list.Add(new RmPoint(VmCoord(6, 7), "Text", 2.5, tool::Angle(0.0), 1));
    for (VmFileVersion version : {VmVersion18, VmVersion23, VmVersion28}) {
        Steps written;
        const std::string bytes = WriteList(list, version, &written);
        // ItemSize has to predict the written length to the byte in each of the three file
        // versions.
        EXPECT_EQ(list.ItemSize(version), bytes.size()) << version;
        EXPECT_EQ(written.positions, (std::vector<std::streamoff>{-1, -1, -1}));

        // The extra text behind the list checks that Read stops exactly at the list's end, as the
        // stream position confirms below.
        std::istringstream stream(bytes + "tail");
        VmInput in(stream, version);
        RmPointList back;
        Steps read;
        back.Read(in, &read);
        // The text point has no T3, so Codes shows its X, 6.
        EXPECT_EQ(Codes(back), "A B 6") << version;
        EXPECT_EQ(back.First()->GetString("K"), "v");
        EXPECT_EQ(back.Last()->GetString("TEXT"), "Text");
        EXPECT_EQ(back.First()->GetParent(), &back);
        EXPECT_EQ(read.positions.size(), 3u);
        EXPECT_EQ(static_cast<std::size_t>(in.tellg()), bytes.size());
    }
    // Each write numbered the points from the parent's counter.
    EXPECT_EQ(list.First()->GetNumber(), 106);
    EXPECT_EQ(list.Last()->GetNumber(), 108);

    // The points of a line read back as line points.
    RmPointList line;
    line.SetType(RmPointList::TypeLine);
    line.Add(NewPoint(1, 1));
    std::istringstream stream(WriteList(line, VmVersion28, nullptr));
    VmInput in(stream, VmVersion28);
    RmPointList lineBack;
    // The type is set before reading because Read refuses data of another list type, as the next
    // test shows.
    lineBack.SetType(RmPointList::TypeLine);
    lineBack.Read(in, nullptr);
    EXPECT_EQ(lineBack.First()->GetType(), 22);
}

TEST(PointList, ReaderFailsOnBrokenLists) {
    RmPointList list;
    list.Add(NewPoint3(1, 2, 3, "A"));
    const std::string bytes = WriteList(list, VmVersion28, nullptr);
    // The data is cut at each length from one byte up to one short of the whole, so the end of the
    // stream falls inside each part once and must lead to the same error.
    for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
        std::istringstream stream(bytes.substr(0, cut));
        VmInput in(stream, VmVersion28);
        RmPointList back;
        EXPECT_EQ(KeyOf([&] { back.Read(in, nullptr); }), "VA_ERROR_FILE_FORMAT") << cut;
    }
    // A list of another type is refused.
    std::istringstream stream(bytes);
    VmInput in(stream, VmVersion28);
    RmPointList texts;
    texts.SetType(26);
    EXPECT_EQ(KeyOf([&] { texts.Read(in, nullptr); }), "VA_ERROR_FILE_FORMAT");
}

TEST(PointList, ConvertColorToRgb) {
    RmPoint p;
    EXPECT_FALSE(ConvertColorToRgb(&p));
    const struct {
        const char* old;
        const char* t5;
        const char* rgb;
        const char* t5After;
    } cases[] = {{"255", "#FF000", "#FF0000", ""},
                 {"16711680", "#0000FF", "#0000FF", "#0000FF"},
                 {"65280", "X", "#00FF00", "X"}};
    for (const auto& c : cases) {
        p.SetString("_COLOR", c.old);
        p.SetString(tarn::field::T5, c.t5);
        EXPECT_TRUE(ConvertColorToRgb(&p));
        EXPECT_EQ(p.GetString("_RGB"), c.rgb) << c.old;
        EXPECT_EQ(p.GetString(tarn::field::T5), c.t5After) << c.old;
        EXPECT_TRUE(p.IsEmpty("_COLOR"));
    }
}

TEST(PointList, MoveEndPointOntoACircle) {
    RmPoint point(VmCoord(1, 0, 10), RmListPoint::TypeLinePoint);
    const RmPoint neighbour(VmCoord(11, 0, 20), RmListPoint::TypeLinePoint);
    const VmCoord centre(0, 0);
    RmPoint copy(point);
    EXPECT_TRUE(MoveEndPoint(&point, &neighbour, centre, 3, 5, 7));
    // The target is the radius plus 0.001. The point travels 2.001 of the 10 towards its
    // neighbour, so Z rises by the same share, from 10 to 12.001.
    EXPECT_NEAR(point.X(), 3.001, 1e-12);
    EXPECT_NEAR(point.Z(), 10 + 10 * 2.001 / 10, 1e-12);
    EXPECT_FALSE(MoveEndPoint(&point, &neighbour, centre, 3, 5, 7));
    // Plan only: Z stays; a limit below the travel refuses.
    EXPECT_FALSE(MoveEndPoint(&copy, &neighbour, centre, 3, 2, 3));
    EXPECT_TRUE(MoveEndPoint(&copy, &neighbour, centre, 3, 2.5, 3));
    EXPECT_EQ(copy.Z(), 10);
    // A neighbour inside the circle.
    RmPoint inner(VmCoord(1, 0), RmListPoint::TypeLinePoint);
    const RmPoint near(VmCoord(2, 0), RmListPoint::TypeLinePoint);
    // The neighbour is only 2 from the centre, so no place between the two points reaches the
    // radius of 3.
    EXPECT_FALSE(MoveEndPoint(&inner, &near, centre, 3, 5, 3));
}

TEST(PointList, MoveEndPointOffALine) {
    const VmCoord a(0, 0), b(100, 0);
    const struct {
        double px, py, nx, ny, limit;
        bool moved;
        double x, y;
    } cases[] = {
        // Across the line to the neighbour's side.
        {0, -1, 0, 9, 10, true, 0, 2.001},
        // On the neighbour's side, too near: moves on towards it.
        {0, 1, 0, 9, 10, true, 0, 2.001},
        // Beyond the distance and nearer than the neighbour: moves back, and the
        // limit counts the absolute travel.
        {0, 5, 0, 9, 10, true, 0, 2.001},
        {0, 5, 0, 9, 2, false, 0, 5},
        // Point and neighbour alike off the line: no position reaches the distance.
        {0, 5, 10, 5, 100, false, 0, 5},
        // The neighbour is not farther off than the distance.
        {0, -1, 0, 1.5, 10, false, 0, -1},
    };
    for (const auto& c : cases) {
        RmPoint point(VmCoord(c.px, c.py, 0), RmListPoint::TypeLinePoint);
        const RmPoint neighbour(VmCoord(c.nx, c.ny, 4), RmListPoint::TypeLinePoint);
        EXPECT_EQ(MoveEndPoint(&point, &neighbour, a, b, 2, c.limit, 3), c.moved) << c.py;
        // When both points are equally far from the line the slope towards it is zero, so a
        // division by it would show up here as an infinite or undefined coordinate.
        EXPECT_TRUE(std::isfinite(point.X()) && std::isfinite(point.Y()));
        EXPECT_NEAR(point.X(), c.x, 1e-9) << c.py;
        EXPECT_NEAR(point.Y(), c.y, 1e-9) << c.py;
        EXPECT_EQ(point.HasItemFlag(RmListPoint::FlagMoved), c.moved);
    }
    // With Z the height follows the slope; a second move is refused.
    RmPoint point(VmCoord(0, -1, 0), RmListPoint::TypeLinePoint);
    const RmPoint neighbour(VmCoord(0, 9, 10), RmListPoint::TypeLinePoint);
    EXPECT_TRUE(MoveEndPoint(&point, &neighbour, a, b, 2, 10, 7));
    EXPECT_NEAR(point.Y(), 2.001, 1e-9);
    // Z rises by 10 over a distance of 10, so the travel of 3.001 adds exactly that much height.
    EXPECT_NEAR(point.Z(), 3.001, 1e-9);
    EXPECT_FALSE(MoveEndPoint(&point, &neighbour, a, b, 2, 10, 7));
}

TEST(PointList, MovePointAway) {
    const VmCoord a(0, 0), b(10, 0);
    RmPoint left(VmCoord(4, 0.5, 7), RmListPoint::TypeListPoint);
    EXPECT_TRUE(MovePointAway(&left, a, b, 2));
    // The move is at right angles to the line, so X stays at 4, and the height of 7 is not
    // touched.
    EXPECT_NEAR(left.X(), 4, 1e-12);
    EXPECT_NEAR(left.Y(), 2.001, 1e-12);
    EXPECT_EQ(left.Z(), 7);
    EXPECT_FALSE(MovePointAway(&left, a, b, 2));
    RmPoint right(VmCoord(4, -3), RmListPoint::TypeListPoint);
    EXPECT_TRUE(MovePointAway(&right, a, b, 2));
    // The point lies 3 from the line and is drawn in to 2.001, staying on its own side, so the
    // sign is kept.
    EXPECT_NEAR(right.Y(), -2.001, 1e-12);
    // On the line, or against a line without length: not moved, not reported.
    RmPoint on(VmCoord(4, 0), RmListPoint::TypeListPoint);
    // A point exactly on the line has no side to move to, and a line whose ends coincide has no
    // direction, so both are left in place without the moved flag or a report.
    EXPECT_FALSE(MovePointAway(&on, a, b, 2));
    EXPECT_EQ(on.Y(), 0);
    EXPECT_FALSE(on.HasItemFlag(RmListPoint::FlagMoved));
    RmPoint off(VmCoord(4, 1), RmListPoint::TypeListPoint);
    EXPECT_FALSE(MovePointAway(&off, a, a, 2));
    EXPECT_EQ(off.Y(), 1);
}

} // namespace
