#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "cross/cross_calc_fixture.h"
#include "tarn/cross/crosscutter.h"
#include "tarn/cross/crossfile.h"
#include "tarn/model/attrib.h"

namespace tarn::test {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr unsigned int kGap = VmItem::FlagHidden;
constexpr unsigned int kCentre = VmItem::FlagCentre | VmItem::FlagHidden;

// The section of the worked example: (0, 0, 100) to (10, 0, 100), A from -5.
int CutExample(RmCross& cross, RmMapFile& map, double distance = -1, const std::string& code = {}) {
    return cross.CalculateCross(VmCoord(0, 0, 100), VmCoord(10, 0, 100), &map, distance, code, -5);
}

TEST(CalculateCross, CutsALineIntoAProfilePoint) {
    RmMapFile map;
    RmLine* line = AddMapLine(map, "1", {{3, -2, 10}, {3, 2, 12}}, "7");
    line->Record()->SetString("SOURCE", "survey");
    RmCross cross;
    EXPECT_EQ(CutExample(cross, map), 1);
    EXPECT_EQ(Profiles(cross), "9: \n1: -2/11\n");
    const RmProfilePoint* p = cross.FindProfile("1")->First();
    EXPECT_EQ(p->GetB(), 0);
    EXPECT_DOUBLE_EQ(p->X(), 3);
    EXPECT_DOUBLE_EQ(p->Y(), 0);
    EXPECT_EQ(p->GetString(tarn::field::T2), "7");
    EXPECT_EQ(p->GetString("SOURCE"), "survey");
}

TEST(CalculateCross, CutsOnlyWhereTheLineIsDrawn) {
    struct Case {
        const char* name;
        std::vector<XYZ> points;
        const char* expected;
    };
    const Case cases[] = {
        // A vertex on the section: both segments meet it, one point.
        {"vertex on the section", {{3, -2, 10}, {3, 0, 11}, {5, 2, 12}}, "1: -2/11\n"},
        // The piece ends 0.001 short of the section and turns along it: the vertex
        // is taken by the near miss with its own height.
        {"near miss", {{3, -2, 10}, {3, -0.001, 11}, {6, -0.001, 11}}, "1: -2/11\n"},
        // Too far for a near miss.
        {"miss", {{3, -2, 10}, {3, -0.01, 11}, {6, -0.01, 11}}, "1: \n"},
        // A gap crosses nothing.
        {"gap", {{3, -2, 10}, {3, 2, 12, kGap}}, "1: \n"},
        // The arc from (5, -2) around (5, 0) through (7, 0) to (5, 2): one crossing,
        // at its middle; neither its radii nor its chord count.
        {"arc", {{5, -2, 10}, {5, 0, 0, kCentre}, {5, 2, 12}}, "1: 2/11\n"},
        // The same arc the other way round, through (3, 0).
        {"arc turning right", {{5, -2, 10}, {5, 0, 0, kCentre}, {5, 2, 12}}, "1: -2/11\n"},
    };
    for (const Case& c : cases) {
        RmMapFile map;
        RmLine* line = AddMapLine(map, "1", c.points);
        if (std::string(c.name) == "arc turning right")
            line->GetItem(1)->SetCoordFlag(VmCoord::FlagArcSense);
        RmCross cross;
        CutExample(cross, map);
        RmProfile* free = cross.FindProfile("9");
        ASSERT_TRUE(free) << c.name;
        cross.Remove(free, true);
        EXPECT_EQ(Profiles(cross), c.expected) << c.name;
    }
}

TEST(CalculateCross, TakesMapPointsStrictlyWithinTheLimit) {
    RmMapFile map;
    AddMapPoint(map, 2, 0.5, 7, "9", "P1")->SetString("NOTE", "kept");
    AddMapPoint(map, 4, 1.0, 8, "9", "P2");  // at the limit: not taken
    AddMapPoint(map, 11, 0.1, 8, "9", "P3"); // beyond the end of the section
    AddMapLine(map, "9", {{6, -0.5, 3}, {6, 3, 4}});
    AddMapLine(map, "1", {{3, -2, 10}, {3, 2, 12}});

    RmCross near;
    EXPECT_EQ(CutExample(near, map, 1.0), 4);
    // Points first, then the line's vertex within the limit, then its crossing.
    EXPECT_EQ(Profiles(near), "9: -3/7 1/3 1/3.14286\n1: -2/11\n");
    const RmProfilePoint* p = near.FindProfile("9")->First();
    EXPECT_EQ(p->GetB(), 0.5);
    EXPECT_EQ(p->GetString(tarn::field::T1), "9");
    EXPECT_EQ(p->GetString(tarn::field::T4), "P1");
    EXPECT_EQ(p->GetString("NOTE"), "kept");

    // A negative limit takes no points and no "9" line, but still cuts the others.
    RmCross none;
    EXPECT_EQ(CutExample(none, map, -1), 1);
    EXPECT_EQ(Profiles(none), "9: \n1: -2/11\n");
    // A code filter takes only lines and points of that T1.
    RmCross coded;
    EXPECT_EQ(CutExample(coded, map, 1.0, "1"), 1);
    EXPECT_EQ(Profiles(coded), "9: \n1: -2/11\n");
}

// A random map of survey points, break lines with arcs and gaps, "9" lines and one
// long line, at survey coordinates.
void RandomMap(RmMapFile& map, std::mt19937& random) {
    std::uniform_real_distribution<double> x(2500000, 2500200), y(1200000, 1200050), z(90, 110);
    std::uniform_int_distribution<int> code(1, 4), count(2, 12);
    for (int i = 0; i < 3000; ++i)
        AddMapPoint(map, x(random), y(random), z(random), i % 3 ? "9" : "5");
    for (int i = 0; i < 300; ++i) {
        auto* line = new RmLine(RmPointList::TypeLine);
        line->SetString(tarn::field::T1, i % 7 == 0 ? "9" : std::to_string(code(random)));
        double px = x(random), py = y(random);
        const int n = count(random);
        for (int k = 0; k < n; ++k) {
            auto* p = new RmPoint(VmCoord(px, py, z(random)), RmPoint::TypeLinePoint);
            if (k > 0 && k % 5 == 0)
                p->SetItemFlag(kGap);
            line->Add(p);
            px += std::uniform_real_distribution<double>(-8, 8)(random);
            py += std::uniform_real_distribution<double>(-8, 8)(random);
            if (k % 4 == 2 && k + 1 < n) {
                // An arc: its centre beside the chord, then its end on the circle.
                const double cx = px + 3, cy = py;
                auto* c = new RmPoint(VmCoord(cx, cy, 0), RmPoint::TypeLinePoint);
                c->SetFlags(kCentre);
                if (k % 8 == 2)
                    c->SetCoordFlag(VmCoord::FlagArcSense);
                line->Add(c);
                const double angle = std::uniform_real_distribution<double>(0, 2 * kPi)(random);
                px = cx + 3 * std::cos(angle), py = cy + 3 * std::sin(angle);
                ++k;
            }
        }
        map.GetLines()->Add(line);
    }
    AddMapLine(map, "7", {{2500000, 1200025, 100}, {2500200, 1200026, 101}});
}

// Every profile with its points' A, B, Z and fields.
std::string Full(const RmCross& cross) {
    std::string out;
    for (const RmProfile* p = cross.First(); p != cross.End(); p = p->GetNext()) {
        out += p->GetString(tarn::field::T1) + ":";
        for (const RmProfilePoint* q = p->First(); q != p->End(); q = q->GetNext()) {
            char buf[160];
            std::snprintf(buf, sizeof buf, " %.9f/%.9f/%.9f/%s/%s", q->GetA(), q->GetB(), q->Z(),
                          q->GetField(tarn::field::T1), q->GetField(tarn::field::T4));
            out += buf;
        }
        out += "\n";
    }
    return out;
}

TEST(CrossCutter, TheIndexFindsWhatAWalkOverEveryItemFinds) {
    std::mt19937 random(7);
    RmMapFile map;
    RandomMap(map, random);
    const RmCrossCutter indexed(map, true);
    std::uniform_real_distribution<double> x(2500000, 2500200), y(1200000, 1200050);
    std::uniform_real_distribution<double> angle(0, 2 * kPi), limit(-1, 3);
    int points = 0;
    for (int i = 0; i < 200; ++i) {
        const VmCoord centre(x(random), y(random));
        VmCoord p1 = centre, p2 = centre;
        const tool::Angle direction(angle(random));
        p1.Move(direction, -20, 0);
        p2.Move(direction, 25, 0);
        const double distance = limit(random);
        const std::string code = i % 10 == 0 ? "2" : "";
        RmCross walked, fast;
        const int n = walked.CalculateCross(p1, p2, &map, distance, code, -20);
        EXPECT_EQ(indexed.Cut(fast, p1, p2, distance, code, -20), n);
        EXPECT_EQ(Full(fast), Full(walked)) << "section " << i;
        points += n;
    }
    EXPECT_GT(points, 1000); // the sections do meet the map
}

TEST(CrossCutter, ChainagesAreMultiplesOfTheInterval) {
    struct Case {
        double first, last, interval, from, to;
        const char* expected;
    };
    const Case cases[] = {
        {0, 20.0004, 5, -1e9, 1e9, "0 5 10 15 20"},
        {0, 19.9995, 5, -1e9, 1e9, "0 5 10 15 20"}, // the end within 0.001
        {0, 19.99, 5, -1e9, 1e9, "0 5 10 15"},
        {100, 130, 10, 105, 125, "110 120"},
        {100, 130, 10, 110.0005, 200, "110 120 130"},
        {0, 0.3, 0.1, -1e9, 1e9, "0 0.1 0.2 0.3"}, // k times 0.1, not a running sum
        {0, 10, 0, -1e9, 1e9, ""},
    };
    for (const Case& c : cases) {
        bool tooMany = true;
        std::string got;
        for (double a :
             RmCrossCutter::Chainages(c.first, c.last, c.interval, c.from, c.to, 1000, tooMany)) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%s%.10g", got.empty() ? "" : " ", a);
            got += buf;
        }
        EXPECT_EQ(got, c.expected) << c.first << " " << c.last << " " << c.interval;
        EXPECT_FALSE(tooMany);
    }
    bool tooMany = false;
    EXPECT_TRUE(RmCrossCutter::Chainages(0, 2000, 0.001, -1e9, 1e9, 1000, tooMany).empty());
    EXPECT_TRUE(tooMany);
}

TEST(CrossCutter, StationsStandAcrossTheAlignment) {
    RmMapFile map;
    // Straight east 10, then an arc turning left around (10, 10) to (20, 10), then
    // north.
    RmLine* line = AddMapLine(
        map, "A", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0, kCentre}, {20, 10, 0}, {20, 20, 0}});
    line->SetStartSection(100);
    double first, last;
    RmCrossCutter::ChainageRange(*line, first, last);
    EXPECT_DOUBLE_EQ(first, 100);
    EXPECT_NEAR(last, 100 + 10 + 5 * kPi + 10, 1e-9);
    EXPECT_NEAR(last - first, line->CalcLength(), 1e-9);
    struct Case {
        double chainage, x, y, direction;
    };
    const double onArc = 110 + 2.5 * kPi; // half-way round the arc: at (10+10 sin 45, ...)
    const Case cases[] = {
        {105, 5, 0, kPi / 2},  // across the straight piece, to its left
        {110, 10, 0, kPi / 2}, // the arc starts tangent to the piece
        {onArc, 10 + 10 * std::sin(kPi / 4), 10 - 10 * std::cos(kPi / 4), 3 * kPi / 4},
        {110 + 5 * kPi + 5, 20, 15, kPi}, // north: the section points west
        {99.9995, 0, 0, kPi / 2},         // within 0.001 of the start
    };
    for (const Case& c : cases) {
        RmCrossCutter::Station s;
        ASSERT_TRUE(RmCrossCutter::StationAt(*line, c.chainage, s)) << c.chainage;
        EXPECT_NEAR(s.at.X(), c.x, 1e-9) << c.chainage;
        EXPECT_NEAR(s.at.Y(), c.y, 1e-9) << c.chainage;
        EXPECT_NEAR(std::fabs(s.direction.Difference(tool::Angle(c.direction))), 0, 1e-9)
            << c.chainage;
        // On an arc the section line runs through the centre.
        if (c.chainage == onArc) {
            VmCoord far = s.at;
            far.Move(s.direction, 10, 0);
            EXPECT_NEAR(VmCoord(10, 10).Distance(s.at, far, 3), 0, 1e-9);
        }
    }
    RmCrossCutter::Station s;
    EXPECT_FALSE(RmCrossCutter::StationAt(*line, 99.99, s));
    EXPECT_FALSE(RmCrossCutter::StationAt(*line, last + 0.01, s));

    // At a corner the section stands on the bisector.
    RmLine* corner = AddMapLine(map, "B", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    ASSERT_TRUE(RmCrossCutter::StationAt(*corner, 10, s));
    EXPECT_NEAR(std::fabs(s.direction.Difference(tool::Angle(3 * kPi / 4))), 0, 1e-9);
}

TEST(CrossCutter, CutsAlongTheAlignmentAndDropsEmptyProfiles) {
    RmMapFile map;
    RmLine* alignment = AddMapLine(map, "A", {{0, 0, 50}, {100, 0, 52}});
    // Crosses the sections at 20 and 30 of the interval 10 on the left (y > 0).
    AddMapLine(map, "1", {{15, 5, 10}, {35, 5, 12}});
    AddMapLine(map, "3", {{500, 500, 0}, {600, 500, 0}}); // far away
    // The alignment is taken out of the map, as the command does: it is no surface of
    // its own cross sections.
    std::unique_ptr<RmLine> owned(map.GetLines()->Remove(alignment, false));
    RmCrossList list;
    const RmCrossCutter cutter(map, true);
    const std::vector<double> at = {10, 20, 30};
    EXPECT_EQ(cutter.CutAlong(*alignment, at, 8, 6, -1, {}, list, nullptr), 3);
    ASSERT_EQ(list.CrossAmount(), 3u);
    const RmCross* c10 = list.First();
    EXPECT_EQ(Profiles(*c10), "");
    const RmCross* c20 = c10->GetNext();
    EXPECT_EQ(c20->GetChainage(), 20);
    EXPECT_EQ(c20->GetLeft(), -8);
    EXPECT_EQ(c20->GetRight(), 6);
    EXPECT_NEAR(c20->GetSection().Z(), 50.4, 1e-12);
    // A grows to the left of the alignment: the line at y = 5 lies at A = 5.
    EXPECT_EQ(Profiles(*c20), "1: 5/10.5\n");
    EXPECT_EQ(Profiles(*c20->GetNext()), "1: 5/11.5\n");
}

} // namespace
} // namespace tarn::test

namespace tarn::test {
namespace {

TEST(AddMapPoints, TakesPointsNearTheSectionLine) {
    RmCrossFile file;
    RmCross* cross = AddCross(*file.GetCrossList(), 0, 0, 0, 0);
    RmMapFile map;
    AddMapPoint(map, 3, 1, 5, "A", "1");
    AddMapPoint(map, 5, -2, 6, "A", "2")->SetString("NOTE", "edge"); // at the limit
    AddMapPoint(map, 7, 3, 7, "A", "3");                             // too far
    AddMapPoint(map, -4, 0.5, 8, "B", "4");
    RmLine* line = AddMapLine(map, "A", {{8, 0.25, 9}, {20, 30, 9}});
    line->First()->SetString(tarn::field::T1, "A");

    EXPECT_EQ(cross->AddMapPoints(&map, 2, "A", "*", false), 3);
    const RmProfile* free = cross->FindProfile("9");
    ASSERT_TRUE(free);
    // Points first, then line vertices; A along the section line, unlimited.
    EXPECT_EQ(Points(*free), "3/5 5/6 8/9");
    const RmProfilePoint* first = free->First();
    const RmProfilePoint* second = first->GetNext();
    EXPECT_DOUBLE_EQ(std::fabs(first->GetB()), 1);
    EXPECT_DOUBLE_EQ(std::fabs(second->GetB()), 2);
    EXPECT_LT(first->GetB() * second->GetB(), 0) << "opposite sides, opposite signs";
    EXPECT_EQ(second->GetString(tarn::field::T4), "2");
    EXPECT_EQ(second->GetString("NOTE"), "edge");

    // Without filters only selected points count; keep adds to what is there.
    map.GetPoints()->Last()->SetItemFlag(VmItem::FlagSelected);
    EXPECT_EQ(cross->AddMapPoints(&map, 2, "", "", true), 1);
    EXPECT_EQ(Points(*free), "3/5 5/6 8/9 -4/8");
    EXPECT_EQ(cross->AddMapPoints(&map, 2, "", "", false), 1);
    EXPECT_EQ(Points(*free), "-4/8");

    // The list adds over every cross section and marks the file modified.
    AddCross(*file.GetCrossList(), 10, 0, 5, 0);
    file.SetModified(false);
    EXPECT_EQ(file.GetCrossList()->AddMapPoints(&map, 0.6, "B", "", false), 1);
    EXPECT_TRUE(file.IsModified());
}

TEST(AddMapPoints, ALongitudinalFileTakesPointsAlongItsProfile) {
    RmCrossFile file(RmCrossFile::TypeProfileFile);
    RmCross* cross = file.GetCrossList()->First();
    RmProfile* along = AddProfile(*cross, "1", {{0, 100}, {100, 101}});
    along->First()->Set(2000, 5000);
    along->Last()->Set(2100, 5000);
    RmMapFile map;
    AddMapPoint(map, 2050, 5001, 7, "A");   // A 50, B 1
    AddMapPoint(map, 2050, 5003, 7, "A");   // too far
    AddMapPoint(map, 2150, 5000.5, 7, "A"); // beyond the profile
    EXPECT_EQ(cross->AddMapPoints(&map, 2, "A", "", false), 1);
    const RmProfile* free = cross->FindProfile("9");
    ASSERT_TRUE(free);
    ASSERT_EQ(free->Amount(), 1u);
    EXPECT_NEAR(free->First()->GetA(), 50, 1e-9);
    EXPECT_NEAR(std::fabs(free->First()->GetB()), 1, 1e-9);
    EXPECT_EQ(free->First()->Z(), 7);
}

} // namespace
} // namespace tarn::test
