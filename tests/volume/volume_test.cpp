/*
 * Checks volume rows, the sets that hold them by name, and the groups that hold sets by area name.
 * A row carries eight quantities and is added to a set with a factor; rows of the same name merge,
 * and the set keeps its names in code order. A group merges whole sets in the same way under the
 * area name it is given. The helpers turn rows into plain vectors and back, so that a case can
 * list all quantities before and after a call.
 */
#include "tarn/volume/volume.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fellbase/codecompare.h"

namespace {

// The list fills the quantities from the first one on, and a shorter list leaves the rest at zero:
// {3, 0, 6} gives volume 3 and horizontal area 6. It must not hold more than QuantityCount values,
// as the index is cast without a check.
RmVolume Row(const std::string& space, const std::string& code, std::vector<double> values) {
    RmVolume row(space, code);
    for (std::size_t i = 0; i < values.size(); ++i)
        row.Set(static_cast<RmVolume::Quantity>(i), values[i]);
    return row;
}

std::vector<double> Values(const RmVolume& row) {
    std::vector<double> values;
    for (int i = 0; i < RmVolume::QuantityCount; ++i)
        values.push_back(row.Get(static_cast<RmVolume::Quantity>(i)));
    return values;
}

std::vector<std::string> Names(const RmVolumeSet& set) {
    std::vector<std::string> names;
    for (const auto& [key, row] : set) {
        // Each use of this helper also checks that a row is stored under its own name, the rule
        // that lookups by key rely on.
        EXPECT_EQ(key, row.GetName());
        names.push_back(row.GetName());
    }
    return names;
}

TEST(Volume, NamesJoinSpaceAndCodeAndRockIsTheCodeTwo) {
    struct Case {
        const char* space;
        const char* code;
        const char* name;
        bool rock;
    };
    // A code that already holds a colon wins over the space given, so "A" with "B:3" stays "B:3".
    // Rock means that the code part is exactly "2": neither "2.1" nor the space "2" in "2:1"
    // counts.
    const Case cases[] = {
        {"A", "2", "A:2", true},      {"", "2", "2", true},     {"A", "B:3", "B:3", false},
        {"A", "B:2", "B:2", true},    {"", "11", "11", false},  {"A", "11", "A:11", false},
        {"A", "2.1", "A:2.1", false}, {"2", "1", "2:1", false}, {"", "A:2", "A:2", true},
        {"", "", "", false},
    };
    for (const auto& c : cases) {
        const RmVolume row(c.space, c.code);
        EXPECT_EQ(row.GetName(), c.name) << c.space << " " << c.code;
        EXPECT_EQ(row.IsRock(), c.rock) << c.name;
        // Equality rather than a bit test, so a new row may carry no other flag either.
        EXPECT_EQ(row.GetFlag() == RmVolume::FlagIsRock, c.rock) << c.name;
        EXPECT_EQ(Values(row), std::vector<double>(8, 0.0)) << c.name;
    }
    EXPECT_EQ(RmVolume::FlagIsRock, 1u);
    EXPECT_EQ(RmVolume::FlagAllVolumes, 2u);
    EXPECT_EQ(RmVolume::FlagCanalAverage, 4u);
}

TEST(Volume, ClearAddAndSetAllThinWorkOnEveryQuantity) {
    RmVolume row = Row("", "2", {4, 1, 10, 12, 2, 3, 7, 5});
    RmVolume thin = row;
    thin.SetAllThin(true);
    // Normal and thin values sit in pairs at positions 0 and 1, 2 and 4, 3 and 5, and each pair is
    // summed into one side: 4+1=5, 10+2=12, 12+3=15. The last two quantities have no thin partner
    // and stay as they are.
    EXPECT_EQ(Values(thin), (std::vector<double>{0, 5, 0, 0, 12, 15, 7, 5}));
    RmVolume normal = row;
    normal.SetAllThin(false);
    EXPECT_EQ(Values(normal), (std::vector<double>{5, 0, 12, 15, 0, 0, 7, 5}));
    // Both routes end the same because only the sums survive; the earlier split between normal and
    // thin cannot be recovered.
    thin.SetAllThin(false);
    EXPECT_EQ(Values(thin), Values(normal));

    RmVolume sum("", "2");
    // Factors scale the added row, not the sum, and may be negative: the first quantity becomes
    // 2*4 - 0.5*1 = 7.5.
    sum.Add(row, 2.0);
    sum.Add(Row("", "1", {1, 1, 1, 1, 1, 1, 1, 1}), -0.5);
    EXPECT_EQ(Values(sum), (std::vector<double>{7.5, 1.5, 19.5, 23.5, 3.5, 5.5, 13.5, 9.5}));
    EXPECT_EQ(sum.GetName(), "2"); // the other row's name does not come along
    sum.Clear();
    EXPECT_EQ(Values(sum), std::vector<double>(8, 0.0));
    // Clear zeroes the quantities only; the name and the rock flag that follows from it remain.
    EXPECT_TRUE(sum.IsRock());
}

TEST(Volume, RowsAndSetsCompareByCodeOrderAndEqualByName) {
    EXPECT_TRUE(RmVolume("", "2") < RmVolume("", "12"));
    EXPECT_FALSE(RmVolume("", "12") < RmVolume("", "2"));
    EXPECT_TRUE(RmVolume("", "12") < RmVolume("", "A"));
    EXPECT_TRUE(RmVolume("", "12") == Row("", "12", {1}));
    // Ordering goes by number, yet equality is by exact text, so "012" is a different row from
    // "12". Quantities take no part in either.
    EXPECT_FALSE(RmVolume("", "12") == RmVolume("", "012"));
    EXPECT_TRUE(RmVolumeSet("9") < RmVolumeSet("10"));
    EXPECT_TRUE(RmVolumeSet("North") == RmVolumeSet("North"));
    EXPECT_FALSE(RmVolumeSet("North") == RmVolumeSet("north"));
}

TEST(Volume, TheOrderOfRowNamesIsCodeCompareForEveryPair) {
    // Plain numbers are ordered without CodeCompare: every pair of these, among them
    // numbers with leading zeros, decimals, spaces and equal names, in both orders.
    const std::vector<std::string> names = {"1",  "2",   "11",   "12",  "13", "114", "14",  "9",
                                            "10", "100", "99",   "0",   "00", "012", "1.5", "12.50",
                                            "2a", "A",   "A:11", "B:1", "",   "18",  "81",  "11"};
    const RmVolumeNameLess less;
    // The 24 names give 576 comparisons, each name against itself included, where a strict order
    // has to answer false.
    for (const std::string& a : names)
        for (const std::string& b : names)
            EXPECT_EQ(less(a, b), CodeCompare(a, b, 0) < 0) << '"' << a << "\" < \"" << b << '"';
}

TEST(VolumeSet, RowsAreKeyedAndOrderedByCodeOrder) {
    RmVolumeSet set("100.000");
    EXPECT_EQ(set.GetName(), "100.000");
    EXPECT_EQ(set.GetThinLimit(), 1.0);
    EXPECT_EQ(set.GetThinSlopeLimit(), 5.0);
    EXPECT_EQ(set.GetFlag(), 0u);
    // "12" comes twice and merges into one row of volume 2, while "012" stays a row of its own.
    for (const char* code : {"A", "12", "2", "B:1", "12.5", "012", "12"})
        set.Add("", Row("", code, {1}), 1.0);
    // Byte order would put "012" and "12.5" before "2".
    EXPECT_EQ(Names(set), (std::vector<std::string>{"2", "12", "012", "12.5", "A", "B:1"}));
    EXPECT_EQ(set.Get("12")->Get(RmVolume::Volume), 2.0);
    EXPECT_EQ(set.Get("012")->Get(RmVolume::Volume), 1.0);
    // Get does not make a row for an unknown name, unlike Add.
    EXPECT_EQ(set.Get("13"), nullptr);
}

TEST(VolumeSet, AddTakesTheSpaceAndReturnsTheRowItAddedTo) {
    RmVolumeSet set;
    RmVolume& a2 = set.Add("A", Row("", "2", {3, 0, 6}), 1.0);
    EXPECT_EQ(a2.GetName(), "A:2");
    EXPECT_TRUE(a2.IsRock());
    // The row is found again rather than replaced: the volume is 3 + 2*1 = 5 and the area 6 + 2*2
    // = 10.
    RmVolume& again = set.Add("A", Row("", "2", {1, 0, 2}), 2.0);
    EXPECT_EQ(&again, &a2);
    EXPECT_EQ(a2.Get(RmVolume::Volume), 5.0);
    EXPECT_EQ(a2.Get(RmVolume::HorizontalArea), 10.0);
    // A row that has a space of its own keeps it.
    EXPECT_EQ(set.Add("A", Row("", "B:3", {1}), 1.0).GetName(), "B:3");
    EXPECT_EQ(Names(set), (std::vector<std::string>{"A:2", "B:3"}));

    RmVolumeSet other;
    other.Add("", Row("", "1", {4}), 1.0);
    other.Add("", Row("", "A:2", {1}), 1.0);
    // The factor applies to new rows as well: "1" enters with 0.5*4 = 2, and "A:2" grows from 5 to
    // 5.5.
    set.Add(other, 0.5);
    EXPECT_EQ(Names(set), (std::vector<std::string>{"1", "A:2", "B:3"}));
    EXPECT_EQ(set.Get("1")->Get(RmVolume::Volume), 2.0);
    EXPECT_EQ(set.Get("A:2")->Get(RmVolume::Volume), 5.5);

    // Added to itself, every row doubles and no row is made.
    set.Add(set, 1.0);
    EXPECT_EQ(Names(set), (std::vector<std::string>{"1", "A:2", "B:3"}));
    EXPECT_EQ(set.Get("A:2")->Get(RmVolume::Volume), 11.0);
}

TEST(VolumeSet, FindTakesTheFirstRowThatCompareSpaceAccepts) {
    RmVolumeSet set;
    for (const char* name : {"11", "B:11", "A:11", "A:2", "2"})
        set.Add("", RmVolume("", name), 1.0);
    struct Case {
        const char* space;
        const char* code;
        const char* found; // nullptr: none
    };
    // "*" accepts any space, none included, while an empty space accepts only rows without one. A
    // code with a space of its own overrides the space argument, so "A" with "B:11" finds "B:11".
    const Case cases[] = {
        {"*", "11", "11"},     {"", "11", "11"},    {"A", "11", "A:11"}, {"B", "11", "B:11"},
        {"C", "11", nullptr},  {"*", "2", "2"},     {"A", "2", "A:2"},   {"", "B:11", "B:11"},
        {"A", "B:11", "B:11"}, {"", "12", nullptr},
    };
    // The const reference reaches the const overloads, which must land on the very same row as the
    // plain call.
    const RmVolumeSet& constSet = set;
    for (const auto& c : cases) {
        const RmVolume* found = set.Find(c.space, c.code);
        const auto iter = constSet.FindIter(c.space, c.code);
        if (!c.found) {
            EXPECT_EQ(found, nullptr) << c.space << " " << c.code;
            EXPECT_EQ(iter, constSet.end());
            continue;
        }
        ASSERT_NE(found, nullptr) << c.space << " " << c.code;
        EXPECT_EQ(found->GetName(), c.found);
        ASSERT_NE(iter, constSet.end());
        EXPECT_EQ(&iter->second, found);
        EXPECT_EQ(constSet.Find(c.space, c.code), found);
    }
    // "*" with a spaced code: the first in code order of the rows with that code.
    set.Erase(set.FindIter("", "11"));
    EXPECT_EQ(set.Find("*", "11")->GetName(), "A:11");
}

TEST(VolumeSet, ThinCanalsGoByTheAverageThickness) {
    struct Case {
        const char* name;
        std::vector<double> values;
        double limit;
        std::vector<double> after;
        bool thinName;
    };
    // Thickness is normal plus thin volume (positions 0 and 1) over normal plus thin area
    // (positions 2 and 4). The third row gives (3+5)/(2+2) = 2, so it turns normal. Without area
    // there is nothing to divide by, and the row counts as normal.
    const Case cases[] = {
        // volume 2 over 4: 0.5 thick, thin under the limit 1.0
        {"A:2", {2, 0, 4, 6, 0, 0, 9, 1}, 1.0, {0, 2, 0, 0, 4, 6, 9, 1}, true},
        // volume 8 over 4: 2 thick, stays normal
        {"A:2", {8, 0, 4, 6, 0, 0, 9, 1}, 1.0, {8, 0, 4, 6, 0, 0, 9, 1}, false},
        // partly thin already: judged by the sums, then made all normal
        {"A:2", {3, 5, 2, 1, 2, 1, 0, 0}, 1.0, {8, 0, 4, 2, 0, 0, 0, 0}, false},
        // exactly at the limit is not below it
        {"A:2", {4, 0, 4, 0, 0, 0, 0, 0}, 1.0, {4, 0, 4, 0, 0, 0, 0, 0}, false},
        {"A:2", {4, 0, 4, 0, 0, 0, 0, 0}, 1.5, {0, 4, 0, 0, 4, 0, 0, 0}, true},
        // no area: made normal
        {"A:2", {0, 3, 0, 0, 0, 2, 0, 0}, 1.0, {3, 0, 0, 2, 0, 0, 0, 0}, false},
        // the plain rock row "2" and rows that are no rock are left alone
        {"2", {0.1, 0, 4, 0, 0, 0, 0, 0}, 1.0, {0.1, 0, 4, 0, 0, 0, 0, 0}, false},
        {"A:11", {0.1, 0, 4, 0, 0, 0, 0, 0}, 1.0, {0.1, 0, 4, 0, 0, 0, 0, 0}, false},
        {"A:1", {0, 3, 0, 0, 4, 0, 0, 0}, 1.0, {0, 3, 0, 0, 4, 0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        RmVolumeSet set;
        set.SetThinLimit(c.limit);
        set.Add("", Row("", c.name, c.values), 1.0);
        // The name put in beforehand shows that thin names are added to the caller's set, which is
        // not emptied first.
        VmStringSet thin{"earlier"};
        set.CheckThinCanals(thin);
        EXPECT_EQ(Values(*set.Get(c.name)), c.after) << c.name << " " << c.values[0];
        EXPECT_EQ(thin.count(c.name) == 1, c.thinName) << c.name;
        EXPECT_EQ(thin.count("earlier"), 1u);
    }
}

TEST(VolumeGroup, AddsSetsByAreaNameInOrderOfFirstAppearance) {
    RmVolumeSet three("slice");
    three.Add("", Row("", "1", {3}), 1.0);
    three.SetThinLimit(0.5);
    three.AddFlag(RmVolume::FlagCanalAverage);
    RmVolumeSet four("other slice");
    four.Add("", Row("", "1", {4}), 1.0);
    four.Add("", Row("", "2", {1}), 1.0);

    RmVolumeGroup group;
    group.Add("", three); // no area: nothing
    EXPECT_TRUE(group.empty());
    group.Add("N", three);
    group.Add("M", four);
    group.Add("N", four);
    group.Add("n", three); // names compare exactly
    ASSERT_EQ(group.size(), 3u);
    EXPECT_EQ(group[0].GetName(), "N");
    EXPECT_EQ(group[1].GetName(), "M");
    EXPECT_EQ(group[2].GetName(), "n");
    const RmVolumeSet* n = group.Find("N");
    ASSERT_EQ(n, &group[0]);
    // The sets of both calls for "N" are summed, 3 + 4, while "2" comes from the second alone.
    EXPECT_EQ(n->Get("1")->Get(RmVolume::Volume), 7.0);
    EXPECT_EQ(n->Get("2")->Get(RmVolume::Volume), 1.0);
    // The copy carries the first set's flags and limits.
    EXPECT_EQ(n->GetThinLimit(), 0.5);
    EXPECT_EQ(n->GetFlag(), RmVolume::FlagCanalAverage);
    EXPECT_EQ(three.Get("1")->Get(RmVolume::Volume), 3.0); // the given set is not touched
    EXPECT_EQ(group.Find("X"), nullptr);

    // Copies of a group find their own sets.
    RmVolumeGroup copy = group;
    // A lookup that still pointed at the source group's sets would add the 3 there, giving 7 in
    // the wrong group.
    copy.Add("M", three);
    EXPECT_EQ(copy.Find("M")->Get("1")->Get(RmVolume::Volume), 7.0);
    EXPECT_EQ(group.Find("M")->Get("1")->Get(RmVolume::Volume), 4.0);
    group.Clear();
    EXPECT_TRUE(group.empty());
    EXPECT_EQ(group.Find("N"), nullptr);
    group.Add("N", four);
    // The sum starts afresh after Clear: 4, with nothing left of the earlier 7.
    EXPECT_EQ(group.Find("N")->Get("1")->Get(RmVolume::Volume), 4.0);
}

} // namespace
