// The surface processing of a cross section takes short cuts (pairs of surfaces that
// cannot cross, heights by walks along sorted profiles): it must give exactly what
// the straightforward steps give.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "profiles/crossing_reference.h"
#include "tarn/cross/cross.h"

namespace tarn::test {
namespace {

using reference::ProfileMaker;
using Vertices = std::vector<ProfileMaker::Vertex>;

// Every ordered pair of profiles with two points or more, "9" left out.
void ReferenceIntersections(RmCross& cross) {
    // The item at End() carries the fields of the profile itself, so its T1 is the code of the
    // whole profile and can be read even when the profile has no points.
    auto eligible = [](const RmProfile* p) {
        return p->Amount() >= 2 && p->End()->GetString(tarn::field::T1) != RmProfile::FreeCode;
    };
    // Each pair is met in both orders, so three eligible profiles give six calls. Points added by
    // one call are input to the next, which makes the list order part of the expected result.
    for (RmProfile* p = cross.First(); p != cross.End(); p = p->GetNext())
        for (RmProfile* q = cross.First(); q != cross.End(); q = q->GetNext())
            if (p != q && eligible(p) && eligible(q))
                reference::CalcIntersections(cross.GetSection(), *p, *q);
}

// Height reads A from the probe and leaves the result in its Z. The empty optional keeps "no
// height at this A" apart from a height of 0.
std::optional<double> HeightAt(const RmProfile* profile, double a) {
    RmAZPoint probe;
    probe.SetA(a);
    if (!profile->Height(&probe))
        return std::nullopt;
    return probe.Z();
}

// Heights of the upper surface from a copy of it, point by point through Height.
void ReferenceRaise(RmCross& cross, const RmProfile* lower, RmProfile* upper) {
    // Callers pass the results of FindProfile unchecked, so a missing surface simply means nothing
    // to raise.
    if (!lower || !upper || lower->Amount() < 2)
        return;
    // Heights come from this copy because the loop below adds points to the upper surface while it
    // still needs the old course. With lower 0/4 5/8 10/4 and upper 0/6 10/6, only A 5 qualifies
    // (8 > 6): it is added as 5/6, and the second loop lifts it to 5/8.001.
    const RmProfile original(*upper);
    const RmSection& section = cross.GetSection();
    for (const RmProfilePoint* p = lower->First(); p != lower->End(); p = p->GetNext()) {
        const std::optional<double> h = HeightAt(&original, p->GetA());
        // Equal heights add no point here, though the second loop does lift an upper point that
        // already stands at the height of the lower surface.
        if (!h || !(p->Z() > *h))
            continue;
        auto* point = new RmProfilePoint();
        point->SetFields(*upper->End(), RmData::MaskAllFields);
        VmCoord at(section.X(), section.Y());
        at.Move(section.GetDirection(), p->GetA(), 0, tarn::axis::Plan);
        point->SetAZPoint(at.X(), at.Y(), *h, p->GetA(), 0);
        upper->Add(point);
    }
    // This must run after all points are added, so that the new ones are lifted too. Points where
    // the lower surface has no height stay as they are.
    for (RmProfilePoint* u = upper->First(); u != upper->End(); u = u->GetNext()) {
        const std::optional<double> g = HeightAt(lower, u->GetA());
        if (g && *g >= u->Z())
            u->SetZ(*g + 0.001);
    }
}

std::string Exact(const RmCross& cross) {
    std::string out;
    for (const RmProfile* p = cross.First(); p != cross.End(); p = p->GetNext())
        out += p->End()->GetString(tarn::field::T1) + ": " + reference::Exact(*p) + "\n";
    return out;
}

RmSection Section() {
    RmSection section;
    section.Set(500, 700);
    section.SetDirection(tool::Angle(2.1));
    return section;
}

// Points a little off the grid, about the 0.0005 within which Height takes a point's
// own height.
Vertices Jitter(ProfileMaker& make, Vertices points) {
    // The shifts lie inside, on and outside the 0.0005 limit, on both sides for the first two
    // sizes; 1e-10 makes an A that is almost but not exactly equal.
    static const double offsets[] = {0.0003, -0.0003, 0.0005, -0.0005, 0.0007, 1e-10};
    for (auto& v : points)
        if (make.Chance(0.15))
            v.a += offsets[make.Int(0, 5)];
    return points;
}

TEST(SurfaceScan, CalcIntersectionsAsEveryOrderedPair) {
    static const char* const codes[] = {"1", "2", "3", "11", "12", "9"};
    ProfileMaker make(41);
    int added = 0;
    for (int i = 0; i < 1500; ++i) {
        RmCross cross;
        cross.SetSection(Section());
        // Near 1e6 a double resolves only about 1e-10, so differences in the order of arithmetic
        // show up sooner in the exact comparison.
        const double offsetZ = make.Chance(0.2) ? 1e6 : 0;
        Vertices last;
        const int count = make.Int(2, 5);
        for (int k = 0; k < count; ++k) {
            const Vertices points = make.Surface(k > 0 ? &last : nullptr);
            const std::string code = codes[make.Int(0, 5)];
            cross.Add(make.Profile(points, code, 0, offsetZ, false).release());
            last = points;
        }
        // The copy is taken before anything is calculated, so both sides start from the same
        // points.
        RmCross expected(cross);
        const unsigned int before = cross.PointAmount();
        ReferenceIntersections(expected);
        // Twice: the second time the crossings are points of both already.
        for (int round = 0; round < 2; ++round) {
            cross.CalcIntersections();
            ASSERT_EQ(Exact(cross), Exact(expected)) << i << " round " << round;
            // Brings the reference to two passes, for comparison with the second call in round 1.
            ReferenceIntersections(expected);
        }
        added += static_cast<int>(cross.PointAmount() - before);
    }
    // Guards against an empty success: if the random surfaces hardly met, the comparisons above
    // would prove nothing.
    EXPECT_GT(added, 3000);
}

TEST(SurfaceScan, RaiseSurfaceAsHeightsPointByPoint) {
    ProfileMaker make(43);
    int raised = 0;
    for (int i = 0; i < 3000; ++i) {
        RmCross cross;
        cross.SetSection(Section());
        const Vertices lowerPoints = Jitter(make, make.Surface(nullptr));
        const Vertices upperPoints = Jitter(make, make.Surface(&lowerPoints));
        RmProfile* lower =
            cross.Add(make.Profile(lowerPoints, "2", 0, 0, make.Chance(0.1)).release());
        RmProfile* upper =
            cross.Add(make.Profile(upperPoints, "1", 0, 0, make.Chance(0.1)).release());
        RmCross expected(cross);
        const std::string start = Exact(cross);
        // The pointers lower and upper belong to cross, so the copy's own profiles have to be
        // looked up by code.
        ReferenceRaise(expected, expected.FindProfile("2"), expected.FindProfile("1"));
        cross.RaiseSurface(lower, upper);
        ASSERT_EQ(Exact(cross), Exact(expected)) << i;
        if (Exact(cross) != start)
            ++raised;
    }
    EXPECT_GT(raised, 300);
}

TEST(SurfaceScan, CheckSurfacesAsTheStepsOneByOne) {
    // Crossings, the surfaces raised over the rock, the crossings of the rock lowered
    // by the thin limit, the construction layers raised: the short cuts of each step
    // give what the straightforward steps give.
    static const char* const codes[] = {"1", "3", "11", "12", "18", "9"};
    ProfileMaker make(47);
    int changed = 0;
    for (int i = 0; i < 1000; ++i) {
        RmCross cross;
        cross.SetSection(Section());
        Vertices last = make.Surface(nullptr);
        // The rock is added once to every case and "2" is not among the random codes, so the
        // lookup of the rock below can be used without a null check.
        cross.Add(make.Profile(last, "2", 0, 0, false).release());
        const int count = make.Int(1, 4);
        for (int k = 0; k < count; ++k) {
            const Vertices points = make.Surface(&last);
            cross.Add(make.Profile(points, codes[make.Int(0, 5)], 0, 0, false).release());
            last = points;
        }
        const double thin = make.Chance(0.5) ? 1.0 : 0.25;
        RmCross expected(cross);
        const std::string start = Exact(cross);
        ReferenceIntersections(expected);
        RmProfile* rock = expected.FindProfile("2");
        for (const char* code : {"18", "1", "3", "4", "5"})
            if (RmProfile* upper = expected.FindProfile(code))
                ReferenceRaise(expected, rock, upper);
        // Lowering the rock makes its crossings fall where a surface is thin below it. With thin
        // 1, a rock at 5 and a surface from 0/3 to 10/5, the crossing is at 5/4. The rock is put
        // back afterwards, along with any points it gained; subtracting and adding can round, so
        // the sequence matters for an exact match.
        rock->ChangeHeight(-thin);
        ReferenceIntersections(expected);
        rock->ChangeHeight(thin);
        // "12" is raised over "11" before it serves as the lower surface itself. No case here has
        // a "13", so the second pair returns at the null check.
        for (const auto& [lower, upper] : {std::pair{"11", "12"}, std::pair{"12", "13"}})
            ReferenceRaise(expected, expected.FindProfile(lower), expected.FindProfile(upper));
        cross.CheckSurfaces(thin);
        ASSERT_EQ(Exact(cross), Exact(expected)) << i;
        if (Exact(cross) != start)
            ++changed;
    }
    EXPECT_GT(changed, 300);
}

} // namespace
} // namespace tarn::test
