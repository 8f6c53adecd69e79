// The crossing scans pass pairs of segments by that cannot meet: they must find
// exactly what a scan of every candidate pair through AZIntersection finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "profiles/crossing_reference.h"
#include "tarn/profiles/internal/crossing.h"

namespace tarn::test {
namespace {

using reference::ProfileMaker;

RmAZPoint AZ(double a, double z) {
    RmAZPoint p;
    p.SetAZ(a, z);
    p.SetZ(z);
    return p;
}

bool Finds(const RmAZPoint& a1, const RmAZPoint& a2, const RmAZPoint& b1, const RmAZPoint& b2) {
    RmAZPoint crossing;
    return crossing.AZIntersection(a1, a2, b1, b2);
}

// A segment, and another made to lie close to it in one of several ways: near
// parallel about the tolerance apart, meeting at or beside an end, crossing near an
// end, along the same line; at coordinates of one or of a million.
struct SegmentPair {
    RmAZPoint a1, a2, b1, b2;
    double base, scale;
};

SegmentPair CloseSegments(ProfileMaker& make) {
    const double scale = make.Chance(0.2) ? 1e6 : 1;
    const double base = make.Chance(0.3) ? 1e6 : 0;
    const RmAZPoint a1 = AZ(base + make.Uniform(-1, 1) * scale, make.Uniform(-1, 1) * scale);
    const RmAZPoint a2 = AZ(base + make.Uniform(-1, 1) * scale, make.Uniform(-1, 1) * scale);
    const double dx = a2.GetA() - a1.GetA(), dz = a2.Z() - a1.Z();
    RmAZPoint b1, b2;
    switch (make.Int(0, 4)) {
    case 0: // anywhere
        b1 = AZ(base + make.Uniform(-1, 1) * scale, make.Uniform(-1, 1) * scale);
        b2 = AZ(base + make.Uniform(-1, 1) * scale, make.Uniform(-1, 1) * scale);
        break;
    case 1: { // almost parallel, shifted across by about the tolerance
        const double turn = std::pow(10.0, make.Uniform(-14, -6));
        const double across = make.Uniform(-3e-9, 3e-9) * scale;
        const double t0 = make.Uniform(-0.5, 1), t1 = make.Uniform(0, 1.5);
        b1 = AZ(a1.GetA() + t0 * dx - across * dz, a1.Z() + t0 * dz + across * dx);
        b2 = AZ(a1.GetA() + t1 * (dx - turn * dz) - across * dz,
                a1.Z() + t1 * (dz + turn * dx) + across * dx);
        break;
    }
    case 2: { // starting at or beside an end of the first
        const RmAZPoint& end = make.Chance(0.5) ? a1 : a2;
        const double off = make.Chance(0.5) ? 0 : make.Uniform(-3e-9, 3e-9) * scale;
        b1 = AZ(end.GetA() + off, end.Z() - off);
        b2 = AZ(base + make.Uniform(-1, 1) * scale, make.Uniform(-1, 1) * scale);
        break;
    }
    case 3: { // crossing it near an end, just inside or just outside
        const double t =
            make.Chance(0.5) ? make.Uniform(-3e-9, 3e-9) : 1 + make.Uniform(-3e-9, 3e-9);
        const RmAZPoint at = AZ(a1.GetA() + t * dx, a1.Z() + t * dz);
        const double angle = make.Uniform(0, 3.14159);
        const double length = make.Uniform(0.01, 1) * scale;
        b1 = AZ(at.GetA() - length * std::cos(angle), at.Z() - length * std::sin(angle));
        b2 = AZ(at.GetA() + length * std::cos(angle), at.Z() + length * std::sin(angle));
        break;
    }
    default: // the same line, overlapping
        b1 = AZ(a1.GetA() + 0.5 * dx, a1.Z() + 0.5 * dz);
        b2 = AZ(a1.GetA() + 1.5 * dx, a1.Z() + 1.5 * dz);
        break;
    }
    return {a1, a2, b1, b2, base, scale};
}

TEST(CrossingScan, MayMeetNeverPassesByACrossing) {
    ProfileMaker make(17);
    int found = 0;
    for (int i = 0; i < 200000; ++i) {
        const auto [a1, a2, b1, b2, base, scale] = CloseSegments(make);
        const bool finds = Finds(a1, a2, b1, b2);
        if (!finds)
            continue;
        ++found;
        EXPECT_TRUE(RmProfileCrossing::MayMeet(a1.GetA(), a1.Z(), a2.GetA(), a2.Z(), b1.GetA(),
                                               b1.Z(), b2.GetA(), b2.Z()))
            << std::hexfloat << a1.GetA() << " " << a1.Z() << " " << a2.GetA() << " " << a2.Z()
            << " " << b1.GetA() << " " << b1.Z() << " " << b2.GetA() << " " << b2.Z();
        EXPECT_TRUE(RmProfileCrossing::MayMeet(b1.GetA(), b1.Z(), b2.GetA(), b2.Z(), a1.GetA(),
                                               a1.Z(), a2.GetA(), a2.Z()));
        // A scan's tolerance, that of a larger magnitude than the pair's, only widens.
        const double pair = RmProfileCrossing::Tolerance(a1.GetA(), a1.Z(), a2.GetA(), a2.Z(),
                                                         b1.GetA(), b1.Z(), b2.GetA(), b2.Z());
        const double wider = RmProfileCrossing::ToleranceAt(
            (base + scale) * (make.Chance(0.5) ? 1 : make.Uniform(1, 1e3)));
        EXPECT_TRUE(RmProfileCrossing::MayMeet(a1.GetA(), a1.Z(), a2.GetA(), a2.Z(), b1.GetA(),
                                               b1.Z(), b2.GetA(), b2.Z(), std::max(pair, wider)));
    }
    // The cases reach the crossings found within the tolerance, not just clear ones.
    EXPECT_GT(found, 50000);
}

TEST(CrossingScan, CrossingIsIntersectionToTheLastBit) {
    // Either way round and either way along each segment, so that segments sharing
    // an end (a crossing found again at the point it made) come in every order.
    ProfileMaker make(29);
    int found = 0;
    for (int i = 0; i < 200000; ++i) {
        SegmentPair s = CloseSegments(make);
        if (make.Chance(0.5))
            std::swap(s.a1, s.a2);
        if (make.Chance(0.5))
            std::swap(s.b1, s.b2);
        if (make.Chance(0.5)) {
            std::swap(s.a1, s.b1);
            std::swap(s.a2, s.b2);
        }
        VmCoord expected;
        const bool finds = expected.Intersection(
            VmCoord(s.a1.GetA(), s.a1.Z()), VmCoord(s.a2.GetA(), s.a2.Z()),
            VmCoord(s.b1.GetA(), s.b1.Z()), VmCoord(s.b2.GetA(), s.b2.Z()), tarn::axis::Space);
        double ca = 0, cz = 0;
        ASSERT_EQ(RmProfileCrossing::Crossing(s.a1.GetA(), s.a1.Z(), s.a2.GetA(), s.a2.Z(),
                                              s.b1.GetA(), s.b1.Z(), s.b2.GetA(), s.b2.Z(), ca, cz),
                  finds)
            << i;
        if (!finds)
            continue;
        ++found;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(ca), std::bit_cast<std::uint64_t>(expected.X()))
            << i;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(cz), std::bit_cast<std::uint64_t>(expected.Y()))
            << i;
    }
    EXPECT_GT(found, 50000);
}

TEST(CrossingScan, StretchesMergeWhatTouches) {
    // Stretches added mostly in ascending A, as walks add them, and now and then
    // anywhere: always the closed stretches merged where they overlap or touch.
    ProfileMaker make(31);
    for (int round = 0; round < 200; ++round) {
        RmProfileCrossing::Stretches stretches;
        std::vector<std::pair<double, double>> added;
        double at = make.Uniform(-10, 10);
        for (int k = 0; k < 40; ++k) {
            double low = make.Chance(0.8) ? at + make.Uniform(-1, 2) : make.Uniform(-20, 60);
            double high = low + (make.Chance(0.1) ? 0 : make.Uniform(0, 3));
            if (make.Chance(0.1))
                high = std::round(high); // touching ends
            if (make.Chance(0.1))
                low = std::round(low);
            at = std::max(at, high);
            if (make.Chance(0.5))
                stretches.Add(low, high);
            else
                stretches.Add(high, low);
            added.emplace_back(std::min(low, high), std::max(low, high));

            std::vector<std::pair<double, double>> expected = added;
            std::sort(expected.begin(), expected.end());
            std::vector<std::pair<double, double>> merged;
            for (const auto& s : expected)
                if (!merged.empty() && s.first <= merged.back().second)
                    merged.back().second = std::max(merged.back().second, s.second);
                else
                    merged.push_back(s);
            std::vector<std::pair<double, double>> got;
            stretches.Each([&](double l, double h) { got.emplace_back(l, h); });
            ASSERT_EQ(got, merged) << round << " " << k;
            const double q = make.Uniform(-20, 60), w = make.Uniform(0, 2);
            bool meets = false;
            for (const auto& s : merged)
                meets = meets || !(q + w < s.first || s.second < q);
            EXPECT_EQ(stretches.Meets(q, q + w), meets);
        }
    }
}

TEST(CrossingScan, RunApartNeverPassesByACrossing) {
    // Runs of three segments of a wavy surface against a segment that touches or
    // nearly touches one of them.
    ProfileMaker make(23);
    int found = 0;
    for (int i = 0; i < 50000; ++i) {
        double a[4], z[4];
        for (int k = 0; k < 4; ++k) {
            a[k] = k == 0 ? make.Uniform(-1, 1) : a[k - 1] + make.Uniform(0.01, 1);
            z[k] = make.Uniform(-1, 1);
        }
        RmAZPoint p1, p2;
        const double shift = make.Chance(0.3) ? 0 : make.Uniform(-3e-9, 3e-9);
        if (make.Chance(0.5)) {
            // Level through the highest (lowest) point, just above (below) it.
            const bool top = make.Chance(0.5);
            const int k = static_cast<int>(
                (top ? std::max_element(z, z + 4) : std::min_element(z, z + 4)) - z);
            const double length = make.Uniform(0.001, 0.5);
            const double level = z[k] + (top ? 1 : -1) * std::fabs(shift);
            p1 = AZ(a[k] - length, level);
            p2 = AZ(a[k] + length * make.Uniform(0, 1), level);
        } else {
            const int k = make.Int(0, 2);
            const double t = make.Uniform(-1e-9, 1 + 1e-9);
            const double atA = a[k] + t * (a[k + 1] - a[k]);
            const double atZ = z[k] + t * (z[k + 1] - z[k]) + shift;
            const double angle = make.Uniform(0, 3.14159), length = make.Uniform(0.001, 0.5);
            p1 = AZ(atA - length * std::cos(angle), atZ - length * std::sin(angle));
            p2 = AZ(atA + length * std::cos(angle), atZ + length * std::sin(angle));
        }
        bool any = false;
        for (int j = 0; j < 3; ++j)
            any = any || Finds(AZ(a[j], z[j]), AZ(a[j + 1], z[j + 1]), p1, p2);
        if (!any)
            continue;
        ++found;
        double magnitude = 0;
        for (int j = 0; j < 4; ++j)
            magnitude = std::max({magnitude, std::fabs(a[j]), std::fabs(z[j])});
        magnitude = std::max({magnitude, std::fabs(p1.GetA()), std::fabs(p1.Z()),
                              std::fabs(p2.GetA()), std::fabs(p2.Z())});
        EXPECT_FALSE(RmProfileCrossing::RunApart(
            p1.GetA(), p1.Z(), p2.GetA(), p2.Z(), a[0], a[3], *std::min_element(z, z + 4),
            *std::max_element(z, z + 4), RmProfileCrossing::ToleranceAt(magnitude)));
    }
    EXPECT_GT(found, 20000);
}

TEST(CrossingScan, RunBesideNeverPassesByACrossing) {
    // Runs of three segments along a sloped line beside a segment of it, as layers on
    // a slope lie: shifted across by nothing, about the tolerance, millimetres or a
    // layer's thickness, with the points off the line by a little.
    ProfileMaker make(29);
    int found = 0, beside = 0;
    struct Point {
        double a, z;
    };
    for (int i = 0; i < 50000; ++i) {
        const double base = make.Chance(0.3) ? 1e6 : 0;
        const double slope = make.Uniform(-3, 3);
        const double s1a = base + make.Uniform(-1, 1), s2a = s1a + make.Uniform(0.01, 1.5);
        const double s1z = slope * (s1a - base), s2z = slope * (s2a - base);
        static const double shifts[] = {0, 1e-9, -3e-9, 0.002, -0.01, 0.3};
        const double shift = shifts[make.Int(0, 5)];
        // At times turned from the segment by almost nothing.
        const double turn = make.Chance(0.5) ? 0 : std::pow(10.0, make.Uniform(-14, -6));
        Point run[4];
        double a = s1a - make.Uniform(0, 1);
        for (Point& p : run) {
            const double off = make.Chance(0.5) ? 0 : make.Uniform(-2e-9, 2e-9);
            p = {a, (slope + turn) * (a - base) + shift + off};
            a += make.Uniform(0.01, 1);
        }
        double lowZ = run[0].z, highZ = lowZ;
        for (const Point& p : run) {
            lowZ = std::min(lowZ, p.z);
            highZ = std::max(highZ, p.z);
        }
        double magnitude =
            std::max({std::fabs(s1a), std::fabs(s1z), std::fabs(s2a), std::fabs(s2z)});
        for (const Point& p : run)
            magnitude = std::max({magnitude, std::fabs(p.a), std::fabs(p.z)});
        const bool passed =
            RmProfileCrossing::RunBeside(s1a, s1z, s2a, s2z, run[0].a, run[3].a, lowZ, highZ, run,
                                         4, RmProfileCrossing::ToleranceAt(magnitude));
        bool any = false;
        for (int j = 0; j < 3; ++j)
            any = any || Finds(AZ(run[j].a, run[j].z), AZ(run[j + 1].a, run[j + 1].z), AZ(s1a, s1z),
                               AZ(s2a, s2z));
        if (passed)
            ++beside;
        if (!any)
            continue;
        ++found;
        EXPECT_FALSE(passed) << std::hexfloat << s1a << " " << s1z << " " << s2a << " " << s2z
                             << " shift " << shift;
    }
    // Both kinds are met: touching runs, and runs that lie clearly beside.
    EXPECT_GT(found, 3000);
    EXPECT_GT(beside, 5000);
}

TEST(CrossingScan, CalcIntersectionsAsEveryCandidatePair) {
    ProfileMaker make(5);
    RmSection section;
    section.Set(1000, 2000);
    section.SetDirection(tool::Angle(0.7));
    int crossings = 0;
    for (int i = 0; i < 4000; ++i) {
        const auto first = make.Surface(nullptr);
        const auto second = make.Surface(&first);
        const double offsetA = make.Chance(0.2) ? 1e6 : 0;
        const double offsetZ = make.Chance(0.2) ? 1e6 : 0;
        const bool freeOrder = make.Chance(0.1);
        auto a = make.Profile(first, "1", offsetA, offsetZ, false);
        auto b = make.Profile(second, "11", offsetA, offsetZ, freeOrder);
        auto refA = std::make_unique<RmProfile>(*a);
        auto refB = std::make_unique<RmProfile>(*b);
        const int expected = reference::CalcIntersections(section, *refA, *refB);
        ASSERT_EQ(a->CalcIntersections(section, b.get()), expected) << i;
        ASSERT_EQ(reference::Exact(*a), reference::Exact(*refA)) << i;
        ASSERT_EQ(reference::Exact(*b), reference::Exact(*refB)) << i;
        crossings += expected;
    }
    EXPECT_GT(crossings, 4000);
}

} // namespace
} // namespace tarn::test
