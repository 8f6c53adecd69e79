/*
 * Checks the section list as an ordered alignment: insertion by chainage, conversion between
 * chainage with offset (A, B) and plan position (X, Y), and drawing. The sections in order form a
 * chain of chords; GetXYZ goes from A and B to a position and GetAB goes back. The sentinel End()
 * closes each walk and also holds settings for the list, such as the T3 code that decides whether
 * Paint draws ticks. Types matter throughout: 81 is the default, and sections of other types share
 * the chain but are replaced, removed and labelled differently.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/fellbase/exception.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/settpoint.h"
#include "section_fixture.h"
#include "tarn/base/constants.h"
#include "tarn/files/mapfile.h"
#include "tarn/model/access.h"
#include "tarn/sections/sectionlist.h"

using tarn::test::MakeSections;
using tarn::test::NewSection;
using tarn::test::SectionAt;

namespace {

// The sections as "A/type" in list order.
std::string Order(const RmSectionList& list) {
    std::string out;
    for (const RmSection* s = list.First(); s != list.End(); s = s->GetNext()) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%s%g/%d", out.empty() ? "" : " ", s->GetA(), s->GetType());
        out += buf;
    }
    return out;
}

TEST(SectionList, AddKeepsChainageOrderAndReplacesTheSameStation) {
    struct Case {
        std::vector<SectionAt> added;
        const char* order;
    };
    // The sections of a case are added in the order written. Since a replacement keeps its place,
    // chainages can end up slightly out of order within the tolerance: 10.0004 takes the place of
    // 10 and so stands before 10.0002. A distance of 0.0011 is just too far to replace.
    const Case cases[] = {
        {{{30, 0, 0}, {10, 0, 0}, {20, 0, 0}}, "10/81 20/81 30/81"},
        // Within 0.001 and of the same type: replaced, in its place.
        {{{10, 0, 0}, {20, 0, 0}, {10.0005, 5, 0}}, "10.0005/81 20/81"},
        {{{10, 0, 0}, {20, 0, 0}, {9.9995, 5, 0}}, "9.9995/81 20/81"},
        // Another type at the same chainage: both stay, in insertion order.
        {{{10, 0, 0}, {10, 0, 0, 0, false, 82}, {10, 0, 0, 0, false, 83}}, "10/81 10/82 10/83"},
        {{{10, 0, 0, 0, false, 82}, {10, 0, 0}}, "10/82 10/81"},
        // The replaced one is the first of the same type, not merely the nearest.
        {{{10, 0, 0, 0, false, 82}, {10.0002, 0, 0}, {10.0004, 0, 0, 0, false, 82}},
         "10.0004/82 10.0002/81"},
        {{{10, 0, 0}, {10.0011, 0, 0}}, "10/81 10.0011/81"},
    };
    for (const Case& c : cases) {
        RmSectionList list;
        for (const SectionAt& s : c.added)
            list.Add(NewSection(s));
        EXPECT_EQ(Order(list), c.order);
    }
}

// A raised reference count locks a section against replacement. The new section is passed as a
// bare pointer and the test does not delete it after the throw, so Add has to dispose of it on
// failure too.
TEST(SectionList, AddOverALockedStationThrowsAndLeaksNothing) {
    auto list = MakeSections({{10, 0, 0}, {20, 0, 0}});
    list->First()->IncRefCount();
    try {
        list->Add(NewSection({10, 5, 5}));
        ADD_FAILURE() << "replaced a referenced section";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), tarn::key::FileLocked);
    }
    EXPECT_EQ(Order(*list), "10/81 20/81");
    EXPECT_EQ(list->First()->X(), 0);
    // Balances the count raised above before the list is destroyed.
    list->First()->DecRefCount();
}

// A null argument stands for the last section. An empty list and a referenced last section give
// different error keys, and the failed calls take nothing out of the list.
TEST(SectionList, RemoveErrors) {
    RmSectionList list;
    try {
        list.Remove(nullptr, true);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), tarn::key::EmptyList);
    }
    list.Add(NewSection({1, 0, 0}));
    list.Add(NewSection({2, 0, 0}));
    list.Last()->IncRefCount();
    try {
        list.Remove(nullptr, true);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), tarn::key::FileLocked);
    }
    list.Last()->DecRefCount();
    // With false the section is not deleted but handed to the caller, with its parent cleared. The
    // unique_ptr takes it over here.
    std::unique_ptr<RmSection> back(list.Remove(nullptr, false));
    EXPECT_EQ(back->GetA(), 2);
    EXPECT_EQ(back->GetParent(), nullptr);
    EXPECT_EQ(Order(list), "1/81");
    EXPECT_EQ(list.StartSection(), 1);
    EXPECT_EQ(list.EndSection(), 1);
}

// The returned angle is the direction in which B counts, a quarter turn to the left of the chord:
// a chord along X gives 90 degrees and one along Y gives 180.
TEST(SectionList, GetXYZAlongTheChords) {
    // A 0 at (0,0) Z 0, A 100 at (100,0) Z 10, A 200 at (100,100) Z 30.
    auto list =
        MakeSections({{0, 0, 0, 0, true}, {100, 100, 0, 10, true}, {200, 100, 100, 30, true}});
    struct Case {
        double a, b;
        double x, y, z;
        double direction; // degrees
    };
    // Between sections the values are interpolated, outside them the end chords are extended: A
    // 250 lies 50 past the last section, so Y is 100 + 50 = 150 and Z is 30 + 10 = 40. At A 100,
    // where two chords meet, the later one counts. For A 150 and B 3 the offset runs towards
    // negative X, which gives X 100 - 3 = 97.
    const Case cases[] = {
        {50, 0, 50, 0, 5, 90},    {150, 0, 100, 50, 20, 180}, {250, 0, 100, 150, 40, 180},
        {-10, 0, -10, 0, -1, 90}, {100, 0, 100, 0, 10, 180},  {0, 0, 0, 0, 0, 90},
        {50, 2, 50, 2, 5, 90},    {150, 3, 97, 50, 20, 180},  {200, 0, 100, 100, 30, 180},
    };
    for (const Case& c : cases) {
        RmAZPoint p;
        p.SetA(c.a);
        p.SetB(c.b);
        const tool::Angle dir = list->GetXYZ(&p);
        EXPECT_NEAR(p.X(), c.x, 1e-9) << c.a;
        EXPECT_NEAR(p.Y(), c.y, 1e-9) << c.a;
        EXPECT_NEAR(p.Z(), c.z, 1e-9) << c.a;
        EXPECT_NEAR(dir.GetDir() * 180 / tool::Angle::Pi, c.direction, 1e-9) << c.a;
    }
}

// Dividing by the length of the piece at A 100 would mean dividing by zero. The search has to pass
// over it to the piece from 100 to 200, where A 150 lies halfway.
TEST(SectionList, GetXYZSkipsPiecesWithoutLength) {
    // Two types share A 100: the piece between them has no length in A.
    auto list =
        MakeSections({{0, 0, 0}, {100, 100, 0}, {100, 100, 0, 0, false, 82}, {200, 100, 100}});
    RmAZPoint p;
    p.SetA(150);
    list->GetXYZ(&p);
    EXPECT_NEAR(p.X(), 100, 1e-9);
    EXPECT_NEAR(p.Y(), 50, 1e-9);
    EXPECT_FALSE(p.HasZ()) << "the sections have no heights";

    // Both sections have chainage 5, so no piece has a length. The angle is then 0 and the point
    // is left without a position, which is what a caller has to test for.
    auto flat = MakeSections({{5, 0, 0}, {5, 10, 0, 0, false, 82}});
    RmAZPoint q;
    q.SetA(3);
    EXPECT_EQ(flat->GetXYZ(&q).Get(), 0);
    EXPECT_FALSE(q.HasXY());
}

TEST(SectionList, GetABAlongTheChords) {
    auto list = MakeSections({{0, 0, 0}, {100, 100, 0}, {200, 100, 100}});
    struct Case {
        double x, y;
        double a, b;
    };
    // A point is measured against its nearest chord, with B positive to the left. The last case
    // lies past the end of the first chord and before the start of the second, so neither has a
    // foot point for it: A stays at the corner's 100, and B is the distance to the corner, the
    // root of 5² + 5², negative because the point is on the right.
    const Case cases[] = {
        {50, 0, 50, 0},                      // on the first chord
        {50, 3, 50, 3},                      // left of it
        {50, -3, 50, -3},                    // right of it
        {-10, 2, -10, 2},                    // before the start
        {100, 50, 150, 0},                   // on the second chord
        {97, 50, 150, 3},                    // left of the second chord
        {100, 150, 250, 0},                  // beyond the end
        {105, -5, 100, -7.0710678118654755}, // outside the corner at A 100
    };
    for (const Case& c : cases) {
        RmAZPoint p;
        p.Set(c.x, c.y);
        ASSERT_TRUE(list->GetAB(&p));
        EXPECT_NEAR(p.GetA(), c.a, 1e-9) << c.x << "," << c.y;
        EXPECT_NEAR(p.GetB(), c.b, 1e-9) << c.x << "," << c.y;
    }
    // A round trip through GetXYZ.
    RmAZPoint q;
    // A 123 lies 23 along the second chord, and B -4 is 4 to its right, which makes the position
    // (104, 23).
    q.SetA(123);
    q.SetB(-4);
    list->GetXYZ(&q);
    RmAZPoint r;
    r.Set(q.X(), q.Y());
    ASSERT_TRUE(list->GetAB(&r));
    EXPECT_NEAR(r.GetA(), 123, 1e-9);
    EXPECT_NEAR(r.GetB(), -4, 1e-9);
}

// One section, or two with the same chainage, give no chord to measure along. GetAB then returns
// false and leaves the A already in the point untouched.
TEST(SectionList, GetABNeedsTwoChainages) {
    auto one = MakeSections({{0, 0, 0}});
    auto same = MakeSections({{5, 0, 0}, {5, 10, 0, 0, false, 82}});
    for (const RmSectionList* list : {one.get(), same.get()}) {
        RmAZPoint p;
        p.Set(1, 1);
        p.SetA(7);
        EXPECT_FALSE(list->GetAB(&p));
        EXPECT_EQ(p.GetA(), 7);
    }
}

TEST(SectionList, RemoveCrossSectionsKeepsTheBoundsAndOtherTypes) {
    auto list =
        MakeSections({{0, 0, 0}, {10, 0, 0}, {15, 0, 0, 0, false, 82}, {20, 0, 0}, {30, 0, 0}});
    // Both bounds are exclusive: 10 and 30 stay and only 20 goes. The section at 15 lies between
    // them but has type 82 and stays too.
    list->RemoveCrossSections(10, 30);
    EXPECT_EQ(Order(*list), "0/81 10/81 15/82 30/81");
}

TEST(SectionList, UpdateFieldsWritesTheChainage) {
    auto list = MakeSections({{0, 0, 0}, {12.3456, 0, 0}});
    // The second argument is the number of decimals: 12.3456 becomes "12.35", and 0 is written in
    // full as "0.00".
    list->UpdateFields(tarn::field::T4, 2);
    EXPECT_EQ(list->First()->GetString(tarn::field::T4), "0.00");
    EXPECT_EQ(list->Last()->GetString(tarn::field::T4), "12.35");
}

// Copying only the sections would lose left, right and the fields of the sentinel. The copied
// sections must also name the copy as their parent.
TEST(SectionList, CopyTakesTheSentinel) {
    auto list = MakeSections({{0, 0, 0}, {10, 0, 0}});
    list->End()->SetLeft(-12);
    list->End()->SetRight(8);
    list->End()->SetString(tarn::field::T2, "4");
    RmSectionList copy(*list);
    EXPECT_EQ(copy.End()->GetLeft(), -12);
    EXPECT_EQ(copy.End()->GetRight(), 8);
    EXPECT_EQ(copy.End()->GetString(tarn::field::T2), "4");
    EXPECT_EQ(Order(copy), "0/81 10/81");
    EXPECT_EQ(copy.First()->GetParent(), &copy);
}

// Passes no graph to RmAccess, so the walk has no filter from a view; only the flag of the list
// can keep sections from being visited.
class CountingAccess : public RmAccess {
public:
    CountingAccess() : RmAccess(nullptr) {}
    bool Visit(RmListPoint*) override { return ++visits > 0; }
    int visits = 0;
};

TEST(SectionList, AccessVisitsUnlessHidden) {
    auto list = MakeSections({{0, 0, 0}, {10, 0, 0}});
    CountingAccess access;
    list->Access(&access);
    EXPECT_EQ(access.visits, 2);
    list->SetItemFlag(VmItem::FlagHidden);
    list->Access(&access);
    EXPECT_EQ(access.visits, 2);
}

TEST(SectionList, ChainageLabels) {
    struct Case {
        double a;
        int decimals;
        const char* text;
    };
    // Decimals are left out when the rounded value is whole: 100.001 with two decimals gives
    // "100", while 100.5 keeps both digits as "100.50".
    const Case cases[] = {{100, 2, "100"},        {100.5, 2, "100.50"}, {100.001, 2, "100"},
                          {12.3456, 3, "12.346"}, {-5, 1, "-5"},        {1e300, 20, ""}};
    for (const Case& c : cases) {
        const std::string label = RmSectionList::ChainageLabel(c.a, c.decimals);
        // Written out in full, 1e300 has 301 digits before the point. Only the length is checked
        // here: the label has to stay below 64 characters, whatever the number of decimals.
        if (c.a > 1e100)
            EXPECT_LT(label.size(), 64u);
        else
            EXPECT_EQ(label, c.text) << c.a;
    }
}

// Directions are set to a quarter turn, so that ticks and label offsets run along Y and can be
// told from the alignment along X. The third section has type 82: it gets a label but no tick.
TEST(SectionList, PaintDrawsTheAlignmentTicksAndLabels) {
    auto list = MakeSections({{0, 0, 0}, {10, 10, 0}, {15, 15, 0, 0, false, 82}});
    for (RmSection* s = list->First(); s != list->End(); s = s->GetNext())
        s->SetDirection(tool::Angle(tool::Angle::Pi / 2));
    list->End()->SetString(tarn::field::T3, RmSectionList::TickDrawCode);
    VmGraph graph;
    graph.SetVisibleArea(tool::Box(-100, -100, 100, 100));
    VmSettPoint sett;
    sett.labelKind = 512;
    sett.flags = 1;
    sett.decimals = 1;
    sett.alignedOffset = 1.5;
    graph.SetSettPoint(&sett);
    VmRecordingPaint paint(&graph);
    list->Paint(&paint);
    // Two pieces of the alignment and a tick at each of the two stations.
    EXPECT_EQ(paint.Count("SymbolLine"), 4);
    bool tick = false;
    // The tick at chainage 10 starts on the alignment, as the left value is 0, and ends 5 to the
    // right: from (10, 0) to (10, 5).
    for (const std::string& call : paint.Calls())
        tick |= call == "SymbolLine 10.000 0.000 10.000 5.000";
    EXPECT_TRUE(tick);
    EXPECT_EQ(paint.Count("String"), 3);
    std::vector<std::string> strings;
    // rfind with position 0 tests only the start of the call, so this picks the calls whose name
    // begins with String.
    for (const std::string& call : paint.Calls())
        if (call.rfind("String", 0) == 0)
            strings.push_back(call);
    ASSERT_EQ(strings.size(), 3u);
    // At the scale 1:1000 the label stands (1.5 + 0.5) mm = 2 m along the direction.
    EXPECT_NE(strings[1].find("10.000 2.000"), std::string::npos) << strings[1];
    EXPECT_NE(strings[1].find("\"10\""), std::string::npos) << strings[1];
    // Other sections are labelled on the other side.
    EXPECT_NE(strings[2].find("15.000 -2.000"), std::string::npos) << strings[2];

    // Another code: no ticks; no label settings: no labels.
    list->End()->SetString(tarn::field::T3, "LINE");
    graph.SetSettPoint(nullptr);
    VmRecordingPaint plain(&graph);
    list->Paint(&plain);
    // The two pieces of the alignment remain, since they depend on neither the code nor the label
    // settings.
    EXPECT_EQ(plain.Count("SymbolLine"), 2);
    EXPECT_EQ(plain.Count("String"), 0);
}

// The first two sections share chainage and position but differ in type, so both stay in the list.
// The line made from them has to drop the repeated point, while both still get a text.
TEST(SectionList, PictureMakesTheAlignmentTicksAndTexts) {
    auto list = MakeSections({{0, 0, 0, 1, true}, {0, 0, 0, 1, true, 82}, {10, 10, 0, 1, true}});
    list->First()->SetString(tarn::field::T4, "17");
    list->First()->GetNext()->SetString(tarn::field::T4, "17");
    list->End()->SetString(tarn::field::T3, "ALIGN");
    VmGraph graph;
    VmSettPoint sett;
    sett.labelKind = 512;
    sett.flags = 1;
    graph.SetSettPoint(&sett);
    RmMapFile map;
    list->Picture(&map, &graph);
    // The alignment (duplicates removed) and a tick for each of the two stations.
    ASSERT_EQ(map.GetLines()->Amount(), 2u + 4u);
    const RmLine* alignment = map.GetLines()->First();
    EXPECT_EQ(alignment->Amount(), 2u);
    EXPECT_EQ(alignment->GetString(tarn::field::T3), "ALIGN");
    const RmLine* tick = alignment->GetNext();
    EXPECT_EQ(tick->Amount(), 2u);
    // The tick takes its T2 from the T4 of its section, and its own two points are numbered "1"
    // and "2".
    EXPECT_EQ(tick->GetString(tarn::field::T2), "17");
    EXPECT_EQ(tick->First()->GetString(tarn::field::T4), "1");
    EXPECT_EQ(tick->Last()->GetString(tarn::field::T4), "2");
    // With direction 0 the tick runs along X, from 0 to the default right value of 5.
    EXPECT_NEAR(tick->Last()->X(), 5, 1e-12);
    EXPECT_EQ(map.GetTexts()->Amount(), 3u);
    EXPECT_EQ(map.GetTexts()->First()->GetString("TEXT"), "0");
}

} // namespace
