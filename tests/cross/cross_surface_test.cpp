#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cross/cross_calc_fixture.h"
#include "support/temp.h"
#include "tarn/volume/volumesettings.h"

namespace tarn::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

std::string T6s(const RmProfile& profile) {
    std::string out;
    for (const RmProfilePoint* p = profile.First(); p != profile.End(); p = p->GetNext()) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s%g:%s", out.empty() ? "" : " ", p->GetA(),
                      p->GetField(tarn::field::T6));
        out += buf;
    }
    return out;
}

// The number of lines of the map (the line list's Amount counts their points).
unsigned int LineCount(const RmMapFile& map) {
    unsigned int lines = 0;
    for (const RmLine* l = map.GetLines()->First(); l != map.GetLines()->End(); l = l->GetNext())
        ++lines;
    return lines;
}

TEST(JoinConstructSurfaces, KeepsTheLowerEnvelope) {
    RmCross cross;
    AddProfile(cross, "11", {{0, 5}, {10, 5}});
    AddProfile(cross, "1", {{0, 0}, {10, 0}});
    AddProfile(cross, "11", {{0, 4}, {10, 4}});
    cross.JoinConstructSurfaces();
    EXPECT_EQ(Profiles(cross), "11: 0/4 10/4\n1: 0/0 10/0\n");

    // Two surfaces that cross: the lower of the two on each side of the crossing.
    RmCross crossing;
    AddProfile(crossing, "11", {{0, 5}, {10, 3}});
    AddProfile(crossing, "11", {{0, 3}, {10, 5}});
    crossing.JoinConstructSurfaces();
    EXPECT_EQ(Profiles(crossing), "11: 0/3 5/4 10/3\n");
}

TEST(RaiseSurface, LiftsTheUpperSurfaceAboveTheLower) {
    RmCross cross;
    RmProfile* lower = AddProfile(cross, "2", {{0, 10}, {10, 10}});
    RmProfile* upper = AddProfile(cross, "3", {{0, 9}, {10, 9}});
    cross.RaiseSurface(lower, upper);
    EXPECT_EQ(Points(*upper), "0/10.001 10/10.001");
    // A lower surface with a vertex above the upper one gives the upper surface a
    // vertex there.
    RmCross bump;
    lower = AddProfile(bump, "2", {{0, 4}, {5, 8}, {10, 4}});
    upper = AddProfile(bump, "3", {{0, 6}, {10, 6}});
    bump.RaiseSurface(lower, upper);
    EXPECT_EQ(Points(*upper), "0/6 5/8.001 10/6");
}

TEST(CheckSurfaces, LiftsLayersOffTheRockAndMarksTheThinLimit) {
    for (double thin : {0.0, 1.0}) {
        RmCross cross;
        AddProfile(cross, "2", {{0, 5}, {10, 5}});
        RmProfile* soil = AddProfile(cross, "3", {{0, 6}, {4, 4.5}, {6, 4.5}, {10, 6}});
        RmProfile* construct = AddProfile(cross, "11", {{0, 3}, {10, 5}});
        cross.CheckSurfaces(thin);
        EXPECT_EQ(Points(*soil), "0/6 2.66667/5.001 4/5.001 6/5.001 7.33333/5.001 10/6") << thin;
        // With the thin limit 1 the surfaces get vertices where they cross the rock
        // lowered by 1, at height 4.
        EXPECT_EQ(Points(*construct), thin > 0 ? "0/3 5/4 10/5" : "0/3 10/5") << thin;
        EXPECT_EQ(Points(*cross.FindProfile("2")).substr(0, 3), "0/5");
    }
}

// Settings that continue the ground (mode 1) by the distance, and nothing else.
RmVolumeSettings GroundBy(double distance, int mode = 1) {
    RmVolumeSettings settings;
    settings.continueDistance = distance;
    settings.continuation[0] = {"1", mode, 0.0};
    return settings;
}

TEST(ContinueSurfaces, ContinuesByTheEndGradientAndAgainWithoutStubs) {
    RmCross cross;
    RmSection section;
    section.VmCoord::Set(1000, 2000, 0);
    cross.SetSection(section);
    RmProfile* ground = AddProfile(cross, "1", {{0, 0}, {5, 0.5}, {10, 2}});
    const RmVolumeSettings settings = GroundBy(100);
    cross.ContinueSurfaces(&settings);
    EXPECT_EQ(Points(*ground), "-100/-10 0/0 5/0.5 10/2 110/32");
    EXPECT_EQ(ground->First()->GetString(tarn::field::T5), "99");
    EXPECT_DOUBLE_EQ(ground->First()->X(), 900);
    cross.ContinueSurfaces(&settings);
    EXPECT_EQ(Points(*ground), "-100/-10 0/0 5/0.5 10/2 110/32");

    // A layer that crosses the continued piece puts a vertex on it; continuing
    // again, with other settings or none, leaves nothing of it behind.
    AddProfile(cross, "3", {{-60, -5}, {-40, -5}});
    cross.ContinueSurfaces(&settings);
    EXPECT_EQ(Points(*ground), "-100/-10 -50/-5 0/0 5/0.5 10/2 110/32");
    const RmVolumeSettings shorter = GroundBy(20);
    cross.ContinueSurfaces(&shorter);
    EXPECT_EQ(Points(*ground), "-20/-2 0/0 5/0.5 10/2 30/8");
    const RmVolumeSettings none = GroundBy(100, 0);
    cross.ContinueSurfaces(&none);
    EXPECT_EQ(Points(*ground), "0/0 5/0.5 10/2");
}

TEST(ContinueSurfaces, ModesTwoAndThreeLookAtTheGround) {
    struct Case {
        int mode;
        const char* expected;
    };
    // The layer ends at A 0 and 10, below the ground at its left end and above it at
    // its right end; it gets a vertex where it crosses the ground.
    const Case cases[] = {{2, "0/-1 2.5/0 10/3 110/3"}, {3, "-100/-1 0/-1 2.5/0 10/3"}};
    for (const Case& c : cases) {
        RmCross cross;
        AddProfile(cross, "1", {{-200, 0}, {200, 0}});
        RmProfile* layer = AddProfile(cross, "3", {{0, -1}, {10, 3}});
        RmVolumeSettings settings;
        settings.continuation[1] = {"3", c.mode, 0.0};
        cross.ContinueSurfaces(&settings);
        EXPECT_EQ(Points(*layer), c.expected) << c.mode;
    }
}

TEST(CreateUpperSurface, NumbersTheOutlineOfTheLayers) {
    RmCross cross;
    RmProfile* construct = AddProfile(cross, "11", {{-10, 0}, {0, 0}, {10, 0}});
    construct->GetItem(0)->SetString(tarn::field::T6, "30");
    construct->GetItem(2)->SetString(tarn::field::T6, "40");
    RmProfile* layer = AddProfile(cross, "14", {{-5, 1}, {5, 1}});
    layer->GetItem(0)->SetString(tarn::field::T6, "22");
    layer->GetItem(1)->SetString(tarn::field::T6, "38");
    cross.CreateUpperSurface();
    const RmProfile* upper = cross.FindProfile("10");
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper, cross.Last());
    EXPECT_EQ(T6s(*upper), "-5:23 5:37 -10:28 10:42");
    EXPECT_EQ(upper->First()->GetString(tarn::field::T1), "10");
    cross.CreateUpperSurface(); // made anew, not twice
    EXPECT_EQ(T6s(*cross.FindProfile("10")), "-5:23 5:37 -10:28 10:42");
    EXPECT_EQ(cross.ProfileAmount(), 3u);
}

TEST(CalculateMap, JoinsNumberedPointsIntoLines) {
    RmCrossList list;
    for (double c : {0.0, 10.7, 20.0}) {
        RmCross* cross = AddCross(list, c, c, 0, kPi / 2);
        RmProfile* p = AddProfile(*cross, "11", {{-3, 1}, {0, 2}});
        p->GetItem(0)->SetString(tarn::field::T6, "5");
    }
    RmMapFile map;
    EXPECT_EQ(list.CalculateMap(&map, {}, 2, nullptr), 0);
    ASSERT_EQ(LineCount(map), 1u);
    const RmLine* line = map.GetLines()->First();
    EXPECT_EQ(line->GetString(tarn::field::T2), "11:5");
    ASSERT_EQ(line->Amount(), 3u);
    EXPECT_EQ(line->GetItem(1)->GetString(tarn::field::T4), "10");
    EXPECT_EQ(line->GetItem(2)->GetString(tarn::field::T2), "11:5");

    // Without the point in the middle section the first line is left with one
    // point and goes; the third section starts a new one.
    list.First()->GetNext()->First()->GetItem(0)->SetString(tarn::field::T6, "0");
    RmMapFile broken;
    list.CalculateMap(&broken, {}, 2, nullptr);
    ASSERT_EQ(LineCount(broken), 1u);
    EXPECT_EQ(broken.GetLines()->First()->Amount(), 1u);
    EXPECT_EQ(broken.GetLines()->First()->First()->GetString(tarn::field::T4), "20");
    // Only the profile "10" takes part without flag bit 1.
    RmMapFile upperOnly;
    list.CalculateMap(&upperOnly, {}, 0, nullptr);
    EXPECT_EQ(LineCount(upperOnly), 0u);
}

TEST(CreateCurtain, ReachesTheEndsOfAStraightAlignment) {
    RmCrossList list;
    for (double c : {0.0, 20.0, 40.0})
        AddCross(list, c, c, 0, kPi / 2);
    RmCross* middle = list.First()->GetNext();
    const std::filesystem::path folder = TempPath("trace");
    std::filesystem::create_directories(folder);
    RmCross::SetTraceFolder(folder.string());
    EXPECT_EQ(middle->CreateCurtain(), 5);
    RmCross::SetTraceFolder({});
    std::string corners;
    for (const RmPoint* p = middle->GetCutLine()->First(); p != middle->GetCutLine()->End();
         p = p->GetNext()) {
        char buf[64];
        std::snprintf(buf, sizeof buf, " (%g %g)", std::round(p->X() * 1e9) / 1e9 + 0.0,
                      std::round(p->Y() * 1e9) / 1e9 + 0.0);
        corners += buf;
    }
    EXPECT_EQ(corners, " (0 -15) (0 15) (40 15) (40 -15) (0 -15)");
    std::ifstream trace(folder / "curtain.gt");
    std::stringstream text;
    text << trace.rdbuf();
    EXPECT_EQ(text.str().substr(0, 36), "! Curtain PL 20.00,\n           20.00");
    std::filesystem::remove(folder / "curtain.gt");
    middle->CreateCurtain(); // no folder: no trace
    EXPECT_FALSE(std::filesystem::exists(folder / "curtain.gt"));
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace tarn::test
