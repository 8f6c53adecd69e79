#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "profile_fixture.h"
#include "tarn/base/constants.h"
#include "tarn/profiles/profile.h"
#include "tarn/sections/section.h"

using tarn::test::Describe;
using tarn::test::MakeProfile;

namespace {

RmAZPoint AZ(double a, double z) {
    RmAZPoint p;
    p.SetAZ(a, z);
    p.SetZ(z);
    return p;
}

TEST(ProfileCrossing, IntersectionWithASegment) {
    // A ridge: up from (0,0) to (10,10), down to (20,0).
    auto ridge = MakeProfile({{0, 0}, {10, 10}, {20, 0}});
    struct Case {
        RmAZPoint start, end;
        bool farthest;
        bool found;
        double a, z;
    };
    const Case cases[] = {
        {AZ(-5, 5), AZ(25, 5), false, true, 5, 5},
        {AZ(-5, 5), AZ(25, 5), true, true, 15, 5},
        {AZ(25, 5), AZ(-5, 5), false, true, 15, 5},
        {AZ(-5, 20), AZ(25, 20), false, false, 0, 0}, // above the ridge
        {AZ(30, 0), AZ(40, 5), false, false, 0, 0},   // beside its A range
        // The profile's range lies inside the segment's.
        {AZ(-100, 2), AZ(100, 2), false, true, 2, 2},
    };
    for (const Case& c : cases) {
        RmAZPoint result;
        EXPECT_EQ(ridge->Intersection(&result, c.start, c.end, c.farthest), c.found)
            << c.start.GetA() << " " << c.end.GetA();
        if (!c.found)
            continue;
        EXPECT_NEAR(result.GetA(), c.a, 1e-12);
        EXPECT_NEAR(result.Z(), c.z, 1e-12);
    }
    // No crossing with a segment that ends in a gap, nor with a segment towards one.
    RmAZPoint gapEnd = AZ(25, 5);
    gapEnd.SetItemFlag(VmItem::FlagHidden);
    RmAZPoint result;
    EXPECT_FALSE(ridge->Intersection(&result, AZ(-5, 5), gapEnd, false));
    auto broken = MakeProfile({{0, 0}, {10, 10, true}, {20, 0}});
    EXPECT_TRUE(broken->Intersection(&result, AZ(-5, 5), AZ(25, 5), false));
    EXPECT_NEAR(result.GetA(), 15, 1e-12) << "the segment towards the gap does not count";
}

TEST(ProfileCrossing, BothCrossingsOfOneSegmentAreInserted) {
    // A level line crosses the ridge twice within its one segment.
    auto ridge = MakeProfile({{0, 0}, {10, 10}, {20, 0}}, "1");
    auto level = MakeProfile({{-5, 5}, {25, 5}}, "11");
    RmSection section;
    section.Set(100, 200);
    section.SetDirection(tool::Angle(tool::Angle::Pi / 2));
    EXPECT_EQ(level->CalcIntersections(section, ridge.get()), 2);
    EXPECT_EQ(Describe(*level), "-5/5 5/5 15/5 25/5");
    EXPECT_EQ(Describe(*ridge), "0/0 5/5 10/10 15/5 20/0");
    // The new points take their profile's fields and the section's plan position.
    const RmProfilePoint* onRidge = ridge->GetItem(1);
    EXPECT_EQ(onRidge->GetString(tarn::field::T1), "1");
    EXPECT_EQ(level->GetItem(2)->GetString(tarn::field::T1), "11");
    EXPECT_NEAR(onRidge->X(), 100, 1e-12);
    EXPECT_NEAR(onRidge->Y(), 205, 1e-12);
    // Again: the crossings are points of both now.
    EXPECT_EQ(level->CalcIntersections(section, ridge.get()), 2);
    EXPECT_EQ(ridge->Amount(), 5u);
    EXPECT_EQ(level->Amount(), 4u);
}

TEST(ProfileCrossing, CrossingsAtPointsAndApart) {
    RmSection section;
    // Crossing at a point of this profile: it goes into the other only; where the
    // two run together there is no crossing.
    auto a = MakeProfile({{0, 0}, {10, 10}, {20, 10}});
    auto b = MakeProfile({{0, 10}, {20, 10}});
    EXPECT_EQ(a->CalcIntersections(section, b.get()), 1);
    EXPECT_EQ(Describe(*a), "0/0 10/10 20/10");
    EXPECT_EQ(Describe(*b), "0/10 10/10 20/10");
    // Ranges apart: nothing.
    auto c = MakeProfile({{30, 0}, {40, 10}});
    EXPECT_EQ(a->CalcIntersections(section, c.get()), 0);
    EXPECT_EQ(c->Amount(), 2u);
}

TEST(ProfileCrossing, FreeOrderProfilesAreScannedWhole) {
    // Points of a free profile out of A order still cross.
    auto free = MakeProfile({{20, 0}, {0, 10}}, "9");
    auto level = MakeProfile({{-5, 5}, {25, 5}}, "1");
    RmSection section;
    EXPECT_EQ(level->CalcIntersections(section, free.get()), 1);
    EXPECT_EQ(Describe(*level), "-5/5 10/5 25/5");
    EXPECT_EQ(Describe(*free), "20/0 0/10 10/5");
}

} // namespace
