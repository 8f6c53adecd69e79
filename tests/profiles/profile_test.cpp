/*
 * Exercises RmProfile as an ordered list of points in memory: inserting and removing, building
 * from a plan line, height and position queries, clipping, extending, fields, extents and
 * transformation. Points enter through Add, which takes them over, and many expectations compare
 * the whole list as text through Describe or Chainages. Tests with a table of cases build a fresh
 * profile per case where the call under test changes it. GetItem counts from 0, and End is a
 * sentinel behind the last point that also carries data of the profile as a whole.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/fellbase/exception.h"
#include "platform/fellbase/file.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/transformation.h"
#include "profile_fixture.h"
#include "tarn/base/constants.h"
#include "tarn/lines/line.h"
#include "tarn/model/access.h"
#include "tarn/profiles/profile.h"
#include "tarn/sections/section.h"

using tarn::test::Describe;
using tarn::test::MakeProfile;
using tarn::test::NewPoint;

namespace {

TEST(Profile, AddSortsByAAndMergesWithin1e9) {
    RmProfile profile("1");
    profile.Add(NewPoint(1, 10));
    profile.Add(NewPoint(3, 30));
    // Callers have to go on with the pointer Add returns: if the offset is already taken, the one
    // passed in dangles afterwards.
    RmProfilePoint* two = profile.Add(NewPoint(2, 20));
    EXPECT_EQ(Describe(profile), "1/10 2/20 3/30");
    // The duplicate is deleted (the address sanitizer sees a leak otherwise) and the
    // point there returned.
    EXPECT_EQ(profile.Add(NewPoint(2.0000000001, 99)), two);
    EXPECT_EQ(Describe(profile), "1/10 2/20 3/30");
    // The tolerance works on both sides: this offset lies 1e-10 below 1 and merges. The next one
    // lies 2e-9 above 2, which is too far, and becomes the fourth point.
    EXPECT_EQ(profile.Add(NewPoint(0.9999999999, 99)), profile.First());
    EXPECT_NE(profile.Add(NewPoint(2.000000002, 5)), two);
    EXPECT_EQ(profile.Amount(), 4u);
    EXPECT_EQ(two->GetParent(), &profile);
}

TEST(Profile, FreeOrderKeepsInsertionOrder) {
    // Both points at 2 stay, since free order skips the merging as well as the sorting.
    auto free = MakeProfile({{3, 0}, {1, 0}, {2, 0}, {2, 5}}, "9");
    EXPECT_EQ(Describe(*free), "3/0 1/0 2/0 2/5");
    RmProfile flagged("1");
    flagged.SetItemFlag(RmProfile::FlagFreeOrder);
    flagged.Add(NewPoint(3, 0));
    flagged.Add(NewPoint(1, 0));
    EXPECT_EQ(Describe(flagged), "3/0 1/0");
    // "A:9" is not the free-point code.
    auto spaced = MakeProfile({{3, 0}, {1, 0}}, "A:9");
    EXPECT_EQ(Describe(*spaced), "1/0 3/0");
}

TEST(Profile, AddBeforeASuccessorKeepsTheOrder) {
    struct Case {
        double a;
        int successor; // index of the successor
        const char* order;
    };
    const Case cases[] = {
        {1.5, 1, "1/0 1.5/0 2/0 3/0"}, // fits before it
        {2.5, 1, "1/0 2/0 2.5/0 3/0"}, // beyond the successor: searched
        {0.5, 1, "0.5/0 1/0 2/0 3/0"}, // before the predecessor: searched
        {2, 1, "1/0 2/0 3/0"},         // on the successor: merged
        {0.5, 0, "0.5/0 1/0 2/0 3/0"}, // before the first
    };
    for (const Case& c : cases) {
        auto profile = MakeProfile({{1, 0}, {2, 0}, {3, 0}});
        // The successor is a hint that gets checked: 1.5 lies between its neighbours 1 and 2 and
        // fits, while 2.5 does not belong before 2 and must still end up behind it.
        profile->Add(NewPoint(c.a, 0), profile->GetItem(c.successor));
        EXPECT_EQ(Describe(*profile), c.order) << c.a;
    }
}

TEST(Profile, RemovalsAndTheirErrors) {
    RmProfile empty("1");
    try {
        empty.Remove(nullptr, true);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), tarn::key::EmptyList);
        EXPECT_EQ(e.Detail(), "");
    }
    auto profile = MakeProfile({{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}});
    EXPECT_EQ(profile->RemoveFromPoint(profile->End(), true), 0);
    // The given point goes too: index 3 holds 4, so 4 and 5 are removed and the count is 2.
    EXPECT_EQ(profile->RemoveFromPoint(profile->GetItem(3), true), 2);
    EXPECT_EQ(Describe(*profile), "1/0 2/0 3/0");
    // A counted reference locks the point against removal. With false the removal runs from the
    // given point towards the front: 3 and 2 go, then 1 throws.
    profile->First()->IncRefCount();
    try {
        profile->RemoveFromPoint(profile->Last(), false);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), tarn::key::FileLocked);
    }
    // Removed before the throw: stays removed.
    EXPECT_EQ(Describe(*profile), "1/0");
    profile->First()->DecRefCount();

    auto selected = MakeProfile({{1, 0}, {2, 0}, {3, 0}});
    selected->First()->SetItemFlag(VmItem::FlagSelected);
    selected->Last()->SetItemFlag(VmItem::FlagSelected);
    // Deletes the selected points themselves, not just their selection, and returns how many went.
    EXPECT_EQ(selected->ClearSelected(), 2u);
    EXPECT_EQ(Describe(*selected), "2/0");
}

TEST(Profile, FindIndexByT6) {
    auto profile = MakeProfile({{1, 0}, {2, 0}, {3, 0}});
    profile->GetItem(1)->SetString(tarn::field::T6, "7");
    profile->GetItem(2)->SetString(tarn::field::T6, "7x");
    EXPECT_EQ(profile->FindIndex(7), profile->GetItem(1));
    // The first point has no T6 and must not pass for index 0.
    EXPECT_EQ(profile->FindIndex(0), nullptr);
}

std::unique_ptr<RmLine> Line(std::initializer_list<std::pair<double, double>> points) {
    auto line = std::make_unique<RmLine>(RmLine::TypeLine);
    for (const auto& [x, y] : points)
        line->Add(new RmPoint(VmCoord(x, y, 0), RmListPoint::TypeLinePoint));
    return line;
}

std::string Chainages(const RmProfile& profile) {
    std::string out;
    for (const RmProfilePoint* p = profile.First(); p != profile.End(); p = p->GetNext()) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%s%.4f", out.empty() ? "" : " ", p->GetA());
        out += buf;
    }
    return out;
}

TEST(Profile, FromALine) {
    auto straight = Line({{0, 0}, {3, 0}, {3, 3}});
    // Fields on the line's sentinel belong to the line as a whole; the profile takes its T1 from
    // there.
    straight->End()->SetString(tarn::field::T1, "A:1");
    straight->End()->SetString(tarn::field::T4, "L");
    RmProfile p1(*straight, 20);
    EXPECT_EQ(Chainages(p1), "20.0000 23.0000 26.0000");
    EXPECT_EQ(p1.GetString(tarn::field::T1), "A:1");
    EXPECT_EQ(p1.End()->GetA(), 20);
    EXPECT_EQ(p1.First()->GetType(), RmProfilePoint::TypeProfilePoint);

    // Equal offsets would be merged by Add, so a piece of no length advances A by 0.0001 instead.
    // Each line point keeps its own profile point, and the offsets after it move along: 3.0001
    // instead of 3.
    auto coincident = Line({{0, 0}, {0, 0}, {3, 0}});
    EXPECT_EQ(Chainages(RmProfile(*coincident, 0)), "0.0000 0.0001 3.0001");

    // START_SECTION takes precedence over the start passed in, so 100 replaces 20.
    straight->End()->SetString("START_SECTION", "100");
    EXPECT_EQ(Chainages(RmProfile(*straight, 20)), "100.0000 103.0000 106.0000");

    // The arc from (10,0) around (0,0) to (0,10): a quarter of the circle with growing
    // directions, three quarters the other way round.
    for (bool shrinking : {false, true}) {
        auto arc = Line({{10, 0}, {0, 0}, {0, 10}, {0, 20}});
        RmPoint* centre = arc->First()->GetNext();
        // Marks the second point as the centre of the arc between its neighbours; it gets no
        // profile point of its own. With radius 10 a quarter circle is 15.7080 long and three
        // quarters are 47.1239, and the straight piece behind it adds 10.
        centre->SetItemFlag(VmItem::FlagCentre);
        centre->SetCoordFlag(VmCoord::FlagArcSense, shrinking);
        RmProfile profile(*arc, 0);
        EXPECT_EQ(Chainages(profile),
                  shrinking ? "0.0000 47.1239 57.1239" : "0.0000 15.7080 25.7080");
    }
}

TEST(Profile, Height) {
    auto profile = MakeProfile({{0, 0}, {10, 10, true}, {20, 30}, {30, 40, true}});
    struct Case {
        double a;
        bool found;
        double z;
    };
    // At 10.0004 the point's own height 10 is taken, where interpolation would give 10.0008. At 15
    // the height is halfway between 10 and 30. A gap point rules out the segment leading to it,
    // not the one leaving it; at 30 none leaves it, so nothing is found.
    const Case cases[] = {
        {0, true, 0},        // a point whose successor is a gap: its own height
        {5, false, 0},       // no segment towards a gap point
        {10.0004, true, 10}, // within 0.0005 of a gap point with a segment after it
        {15, true, 20},      {20, true, 30}, {25, false, 0},
        {30, false, 0},      {-1, false, 0}, {31, false, 0},
    };
    for (const Case& c : cases) {
        RmAZPoint p;
        p.SetA(c.a);
        EXPECT_EQ(profile->Height(&p), c.found) << c.a;
        if (c.found)
            EXPECT_DOUBLE_EQ(p.Z(), c.z) << c.a;
        else
            EXPECT_FALSE(p.HasZ()) << c.a;
    }
    auto one = MakeProfile({{0, 0}});
    RmAZPoint p;
    EXPECT_FALSE(one->Height(&p));
}

TEST(Profile, Clip) {
    struct Case {
        std::vector<tarn::test::AZ> points;
        double from, to;
        const char* after;
    };
    // Outer points are dropped, and where a segment crosses a bound a point is interpolated there:
    // from (0, 10) to (15, 20) the bound 10 gets 10 + 10 * 10 / 15 = 16.6667. A bound that already
    // has a point gets no second one, and a profile ending inside the bounds is not extended.
    const Case cases[] = {
        {{{-5, 0}, {5, 10}, {15, 20}}, 0, 10, "0/5 5/10 10/15"},
        {{{-10, 0}, {-5, 0}, {0, 10}, {15, 20}}, 0, 10, "0/10 10/16.6667"},
        {{{-5, 0}, {0, 10}, {10, 20}, {12, 40}}, 0, 10, "0/10 10/20"},
        {{{-5, 0}, {-1, 0}}, 0, 10, ""},
        {{{1, 0}, {2, 0}}, 0, 10, "1/0 2/0"},
    };
    for (const Case& c : cases) {
        RmProfile profile("1");
        for (const auto& p : c.points)
            profile.Add(NewPoint(p.a, p.z));
        profile.Clip(c.from, c.to);
        EXPECT_EQ(Describe(profile), c.after);
    }
}

TEST(Profile, ClipMovesThePlanPositionToo) {
    RmProfile profile("1");
    RmProfilePoint* p = profile.Add(NewPoint(-5, 0));
    p->Set(0, 0);
    RmProfilePoint* q = profile.Add(NewPoint(5, 10));
    q->Set(10, 0);
    // The bound 0 lies halfway between -5 and 5, so X is interpolated to 5 just as Z is.
    profile.Clip(0, 10);
    EXPECT_DOUBLE_EQ(profile.First()->X(), 5);
    EXPECT_DOUBLE_EQ(profile.First()->Z(), 5);
}

TEST(Profile, ContinueAndChangeHeight) {
    auto profile = MakeProfile({{0, 10}, {10, 10}});
    profile->SetString(tarn::field::T3, "X");
    // Length, then slope, then which end. A positive slope falls away from the profile: 10 - 5 *
    // 0.5 = 7.5 at 15. The -0.25 at the first end rises outwards to 10 + 4 * 0.25 = 11 at -4.
    profile->Continue(5, 0.5, 0);
    profile->Continue(4, -0.25, RmProfile::ContinueFirst);
    EXPECT_EQ(Describe(*profile), "-4/11 0/10 10/10 15/7.5");
    EXPECT_EQ(profile->Last()->GetString(tarn::field::T3), "X");
    profile->ChangeHeight(1);
    EXPECT_EQ(Describe(*profile), "-4/12 0/11 10/11 15/8.5");
    RmProfile empty("1");
    EXPECT_EQ(empty.Continue(1, 1, 0), nullptr);
}

TEST(Profile, GetXYZAlongThePlan) {
    RmProfile profile("1");
    auto* a = profile.Add(NewPoint(0, 0));
    a->Set(0, 0);
    auto* b = profile.Add(NewPoint(10, 10));
    b->Set(6, 8);
    auto* c = profile.Add(NewPoint(20, 0));
    c->Set(6, 18);
    struct Case {
        double a;
        const RmProfilePoint* end;
        double x, y, z;
    };
    // The returned point is the end of the segment used, not the nearest point: 0 answers with b,
    // and 10, shared by two segments, with the earlier one. Outside the profile the result is
    // null. At 5, halfway along, X, Y and Z are each halved.
    const Case cases[] = {{0, b, 0, 0, 0},       {5, b, 3, 4, 5},   {10, b, 6, 8, 10},
                          {15, c, 6, 13, 5},     {20, c, 6, 18, 0}, {21, nullptr, 0, 0, 0},
                          {-1, nullptr, 0, 0, 0}};
    for (const Case& k : cases) {
        RmAZPoint p;
        p.SetA(k.a);
        EXPECT_EQ(profile.GetXYZ(&p), k.end) << k.a;
        if (!k.end)
            continue;
        EXPECT_NEAR(p.X(), k.x, 1e-12) << k.a;
        EXPECT_NEAR(p.Y(), k.y, 1e-12) << k.a;
        EXPECT_NEAR(p.Z(), k.z, 1e-12) << k.a;
    }
}

TEST(Profile, GetABTakesTheNearerCornerWithASign) {
    // Along X to (10,0), then up to (10,10); the chainages follow the plan.
    RmProfile profile("1");
    const double xs[][3] = {{0, 0, 0}, {10, 0, 10}, {10, 10, 20}};
    for (const auto& p : xs) {
        auto* point = profile.Add(NewPoint(p[2], 0));
        point->Set(p[0], p[1]);
    }
    struct Case {
        double x, y;
        double a, b;
        int end; // index of the point returned, -1 null
    };
    // B is positive to the left of the running direction and negative to the right. (9, 5) is 5
    // away from the first piece but 1 from the second, so A is 10 + 5 = 15. Before the start null
    // comes back with A 0 and B 1e100, so callers have to check the pointer before using A.
    const Case cases[] = {
        {5, 1, 5, 1, 1},
        {5, -1, 5, -1, 1},
        {9, 5, 15, 1, 2},
        // Outside the corner (past the first piece, before the second): the corner's
        // chainage and its distance, on the outer (right) side of the left turn.
        {12, -2, 10, -std::sqrt(8.0), 1},
        // Past the first piece but beside the second: the second piece answers.
        {11, 0.5, 10.5, -1, 2},
        {-5, -3, 0, 1e100, -1},
    };
    for (const Case& c : cases) {
        RmAZPoint p;
        p.Set(c.x, c.y);
        const RmProfilePoint* end = profile.GetAB(&p);
        EXPECT_EQ(end, c.end < 0 ? nullptr : profile.GetItem(c.end)) << c.x << "," << c.y;
        EXPECT_NEAR(p.GetA(), c.a, 1e-9) << c.x << "," << c.y;
        EXPECT_NEAR(p.GetB(), c.b, 1e-9) << c.x << "," << c.y;
    }
}

TEST(Profile, FieldsAndCodes) {
    RmProfile spaced("A", "11");
    EXPECT_EQ(spaced.GetString(tarn::field::T1), "A:11");
    EXPECT_TRUE(spaced.HasSpace());
    EXPECT_TRUE(spaced.IsConstruct());
    RmProfile plain("", "12");
    EXPECT_EQ(plain.GetString(tarn::field::T1), "12");
    EXPECT_FALSE(plain.HasSpace());
    EXPECT_FALSE(plain.IsConstruct());

    struct Case {
        const char* code;
        const char* picture;
    };
    // The part up to the colon is skipped. 101, 114 and 116 lose their hundred, so 114 gives 9014,
    // but 100 keeps it and gives 9100. A code without a number, such as X, falls back to 9000.
    const Case cases[] = {{"11", "9011"},  {"114", "9014"}, {"A:16", "9016"}, {"116", "9016"},
                          {"100", "9100"}, {"101", "9001"}, {"X", "9000"},    {"", "9000"}};
    for (const Case& c : cases)
        EXPECT_EQ(RmProfile::GetPictureCode(c.code), c.picture) << c.code;

    auto profile = MakeProfile({{0, 0}, {1, 0}});
    profile->First()->SetString(tarn::field::T4, "own");
    RmData fields;
    fields.SetString(tarn::field::T3, "C");
    fields.SetString(tarn::field::T4, "N");
    // The bit moved up by 8 extends T4 to the points: the first keeps the value it already had,
    // the last had none and reports N.
    profile->SetFields(fields,
                       tarn::fieldmask::T3 | tarn::fieldmask::T4 | (tarn::fieldmask::T4 << 8));
    EXPECT_EQ(profile->GetString(tarn::field::T3), "C");
    EXPECT_EQ(profile->First()->GetString(tarn::field::T4), "own");
    EXPECT_EQ(profile->Last()->GetString(tarn::field::T4), "N");
    EXPECT_EQ(profile->Last()->GetString(tarn::field::T3), "C");
}

TEST(Profile, CopyIsDeep) {
    auto profile = MakeProfile({{0, 1}, {1, 2}}, "A:3");
    profile->SetString(tarn::field::T5, "five");
    RmProfile copy(*profile);
    EXPECT_EQ(Describe(copy), "0/1 1/2");
    EXPECT_EQ(copy.GetString(tarn::field::T5), "five");
    // A copied point still naming the source as its parent would be left dangling once the source
    // is gone.
    EXPECT_EQ(copy.First()->GetParent(), &copy);
    EXPECT_TRUE(copy.End()->HasItemFlag(VmItem::FlagSentinel));
}

class CountingAccess : public RmAccess {
public:
    explicit CountingAccess(VmGraph* graph) : RmAccess(graph) {}
    bool Visit(RmListPoint*) override { return ++visits > 0; }
    int visits = 0;
};

TEST(Profile, AccessAndExtents) {
    auto profile = MakeProfile({{0, 1}, {10, 5, true}, {20, 3, true}});
    VmGraph graph;
    CountingAccess access(&graph);
    profile->Access(&access);
    EXPECT_EQ(access.visits, 3);
    // An unmarked profile is now passed over; FlagAlwaysDraw lifts that, and FlagHidden overrules
    // both. The counter runs on through the calls: 3, 3, 6, 6.
    graph.SetFlags(VmGraph::FlagMarkedOnly);
    profile->Access(&access);
    EXPECT_EQ(access.visits, 3);
    profile->SetItemFlag(RmProfile::FlagAlwaysDraw);
    profile->Access(&access);
    EXPECT_EQ(access.visits, 6);
    profile->SetItemFlag(RmProfile::FlagHidden);
    profile->Access(&access);
    EXPECT_EQ(access.visits, 6);

    // A gap point followed by a gap point is left out of the A-Z extent.
    const tool::Box az = profile->GetAZArea();
    EXPECT_EQ(az.minX, 0);
    EXPECT_EQ(az.maxX, 20);
    // The gap point at 20 still counts, as no other follows it; the one at 10 does not, so the top
    // is 3 and not 5.
    EXPECT_EQ(az.maxY, 3);

    auto centred = MakeProfile({{-10, 0}, {10, 20}});
    centred->First()->Set(0, 0);
    centred->Last()->Set(20, 0);
    centred->GetArea(nullptr);
    // The centre height is the profile's height at the centre offset: 10 at offset 0 and 20 * 15 /
    // 20 = 15 at offset 5. The second value must come out although GetArea has already run with
    // the old offset.
    EXPECT_DOUBLE_EQ(centred->GetCenterHeight(), 10);
    centred->SetCenterOffset(5);
    const tool::Box box = centred->GetArea(nullptr);
    EXPECT_DOUBLE_EQ(centred->GetCenterHeight(), 15);
    EXPECT_EQ(box.maxX, 20);
    EXPECT_EQ(box.maxZ, 20);
}

} // namespace

namespace {

// A cross-section file and cross section as the higher layers hold profiles.
class CrossFile : public VmFile {
public:
    CrossFile() : VmFile(tarn::filetype::Cross) {}
};
class Cross : public VmElement, public RmProfileHolder {
public:
    explicit Cross(VmElement* file) : VmElement(file, tarn::element::Cross) {}
    const RmSection* GetSectionPoint() const override { return &section; }
    RmSection section;
};

TEST(Profile, AxisValuesInACrossSectionFile) {
    auto profile = MakeProfile({{-3, 7}});
    RmProfilePoint* p = profile->First();
    p->SetB(2);
    p->Set(100, 200);
    struct Case {
        const char* name;
        double plain, inCross;
    };
    // Under a cross section in a cross-section file, A means the section's chainage 1250 and B
    // means the profile's own A, -3. AB gives that A with or without the parent, and Bx likewise
    // the point's own B.
    const Case cases[] = {{"A", -3, 1250}, {"B", 2, -3},    {"AB", -3, -3},
                          {"Bx", 2, 2},    {"X", 100, 100}, {"Z", 7, 7}};
    CrossFile file;
    Cross cross(&file);
    cross.section.SetA(1250);
    for (const Case& c : cases)
        EXPECT_EQ(p->GetCoord(c.name), c.plain) << c.name;
    profile->SetParent(&cross);
    for (const Case& c : cases)
        EXPECT_EQ(p->GetCoord(c.name), c.inCross) << c.name;
    // cross is declared after profile and so destroyed first; the profile must let go of it before
    // that.
    profile->SetParent(nullptr);
}

TEST(Profile, GetABReplacesOnlyByANearerCorner) {
    // A candidate 1 off the first piece; then a corner whose first piece's line
    // passes 0.5 off the position but whose corner point lies 1.118 away: the
    // candidate stays.
    RmProfile profile("1");
    const double xs[][3] = {{12, -10, 0}, {12, 10, 20}, {0, 10, 32},
                            {0, 0, 42},   {10, 0, 52},  {10, -8, 60}};
    for (const auto& p : xs) {
        auto* point = profile.Add(NewPoint(p[2], 0));
        point->Set(p[0], p[1]);
    }
    RmAZPoint at;
    at.Set(11, 0.5);
    // The first piece runs up along x = 12, so (11, 0.5) lies 1 to its left at A 10.5. Going by
    // the 0.5 to the line of the later piece would move the answer to the corner at A 52.
    const RmProfilePoint* end = profile.GetAB(&at);
    EXPECT_EQ(end, profile.GetItem(1));
    EXPECT_NEAR(at.GetA(), 10.5, 1e-9);
    EXPECT_NEAR(at.GetB(), 1, 1e-9);
}

} // namespace

namespace {

TEST(Profile, TransformMovesThePointsAndDropsTheExtent) {
    auto profile = MakeProfile({{0, 1}, {5, 2}});
    profile->First()->Set(10, 20);
    profile->Last()->Set(13, 24);
    // Asking for the extent here fills the cache; without that, the 113 further down would not
    // show that Transform drops it.
    EXPECT_EQ(profile->GetArea(nullptr).maxX, 13);
    cairn::AffineTransformation shift(100, 200, 1, 0, 0, 1, 5, 1);
    shift.SetFlags(cairn::Transformation::FlagKeepOld);
    profile->Transform(&shift);
    EXPECT_EQ(profile->First()->X(), 110);
    EXPECT_EQ(profile->First()->Y(), 220);
    EXPECT_EQ(profile->First()->GetString("_X"), "10.000");
    EXPECT_EQ(profile->GetArea(nullptr).maxX, 113) << "the cached extent is dropped";
    EXPECT_EQ(profile->First()->GetA(), 0) << "A is the profile's own";
}

} // namespace
