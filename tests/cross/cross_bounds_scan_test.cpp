// The volume zone of a cross section asks for a corner only where the answer can be
// its neighbour: the zones must be those of asking every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "tarn/cross/cross.h"
#include "tarn/cross/crosslist.h"
#include "tarn/lines/line.h"

namespace tarn::test {
namespace {

// The geometry here is done in the plan axes, so heights play no part.
constexpr unsigned int kPlan = tarn::axis::Plan;
// One gon in radians: 200 gon make half a turn.
constexpr double kGon = 3.14159265358979323846 / 200;

// Copies just X and Y of the start, so that whatever else a section carries stays out of the
// result.
VmCoord Moved(const VmCoord& from, const tool::Angle& direction, double along) {
    VmCoord at(from.X(), from.Y());
    at.Move(direction, along, 0, kPlan);
    return at;
}

// Intersects the lines a1-a2 and b1-b2. The result is cleared first, so a point left from an
// earlier call can't pass for a hit when the lines don't meet.
bool Meet(const VmCoord& a1, const VmCoord& a2, const VmCoord& b1, const VmCoord& b2, VmCoord& at) {
    at = VmCoord();
    at.Intersection(a1, a2, b1, b2, kPlan);
    return at.HasX() && at.HasY();
}

// RmCross::CalcBounder as it reads with GetCorner asked every time.
double ReferenceBounder(RmCross& cross, double limit, RmCross* neighbour, RmLine* line,
                        bool forward) {
    const double h = cross.GetChainage();
    // Emptied before the early return, so a cross section without a neighbour ends up with no zone
    // and its own chainage as bound.
    while (line->Amount() > 0)
        line->Remove(nullptr, true);
    if (!neighbour || (cross.GetList() && neighbour == cross.GetList()->End()))
        return h;
    const RmSection& section = cross.GetSection();
    const tool::Angle& direction = section.GetDirection();
    VmCoord e1 = Moved(section, direction, section.GetLeft());
    VmCoord e2 = Moved(section, direction, section.GetRight());
    const double span = neighbour->GetChainage() - h;
    const double e = std::fabs(span);
    double delta;
    // True for a limit strictly between the two. With chainages 20 and 30, limit 23 is 3 and 7
    // away, both under 10; limit 20 is a full 10 from the neighbour and doesn't count.
    const bool limitBetween =
        std::fabs(limit - neighbour->GetChainage()) < e && std::fabs(limit - h) < e;
    bool clipped = false;
    if (limitBetween) {
        delta = limit - h;
    } else {
        delta = span / 2;
        // Half way is 25 for chainages 20 and 30. A limit of 20 falls short of that, so delta
        // becomes 0 and the zone counts as clipped, which rules out a corner below.
        if ((forward && h + delta > limit) || (!forward && h + delta < limit)) {
            delta = limit - h;
            clipped = true;
        }
    }
    // A limit behind the cross section gives a zone of no depth, not one reaching to the wrong
    // side.
    delta = forward ? std::max(delta, 0.0) : std::min(delta, 0.0);
    const RmSection& there = neighbour->GetSection();
    int side = VmCoord(there.X(), there.Y()).Alignment(e1, e2);
    // A neighbour lying on the section's own line has no side, so the direction of the walk
    // decides.
    if (side == 0)
        side = forward ? -1 : 1;
    VmCoord f1, f2;
    bool corner = false;
    VmCoord u, v;
    // A zone cut by the limit ends parallel to its section, so the corner matters only for an
    // uncut one.
    if (!limitBetween && !clipped && cross.GetCorner(u, v, 20, forward) == neighbour) {
        // Points 10 beyond either end, used as targets that give the projections below their sign.
        const VmCoord m = Moved(section, direction, section.GetLeft() - 10);
        const VmCoord o = Moved(section, direction, section.GetRight() + 10);
        VmCoord across1 = e1, across2 = e2;
        // Together with e1 and e2 these give the perpendiculars at the section's ends, which are
        // then cut with the corner line u-v.
        across1.Move(e1, o, 0, 10, kPlan);
        across2.Move(e1, o, 0, 10, kPlan);
        VmCoord t;
        if (Meet(u, v, e1, across1, f1) && Meet(u, v, e2, across2, f2)) {
            corner = true;
            // If the corner line crosses the section itself, the end on that side is pulled in to
            // the crossing. With the left end at -10 and a crossing at -4, e1 and f1 both go to
            // -4; a crossing at -15 changes nothing.
            if (Meet(e1, e2, u, v, t)) {
                const VmCoord s(section.X(), section.Y());
                const double onSection = t.Projection(s, o, kPlan);
                if (onSection < 0 && t.Projection(e1, o, kPlan) > 0)
                    e1 = t, f1 = t;
                else if (onSection >= 0 && t.Projection(e2, m, kPlan) > 0)
                    e2 = t, f2 = t;
            }
        }
    }
    // Also reached when a perpendicular misses the corner line, so f1 and f2 are set afresh.
    if (!corner) {
        const double depth = side * std::fabs(delta);
        f1 = e1, f2 = e2;
        f1.Move(e1, e2, 0, depth, kPlan);
        f2.Move(e1, e2, 0, depth, kPlan);
    }
    // The far points go in reverse, f2 before f1, so that the outline runs round the zone without
    // crossing itself.
    for (const VmCoord* c : {&e1, &e2, &f2, &f1})
        line->Add(new RmPoint(VmCoord(c->X(), c->Y()), RmPoint::TypeListPoint));
    line->Close();
    return h + delta;
}

// Hexadecimal floats lose no digits, so equal texts mean equal values, with no tolerance.
std::string Exact(const RmLine& line, double bound) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a:", bound);
    std::string out = buf;
    for (const RmPoint* p = line.First(); p != line.End(); p = p->GetNext()) {
        std::snprintf(buf, sizeof buf, " %a/%a", p->X(), p->Y());
        out += buf;
    }
    return out;
}

TEST(BoundsScan, ZonesAsAskingForACornerEveryTime) {
    // Turns from none through below the 0.01 gon of no turn, below and above the
    // 0.2 gon of a corner section, to beyond the 20 gon of a zone corner.
    static const double turns[] = {0, 0.005, 0.1, 0.15, 0.3, 2, 19, 25, -0.1, -3, -30};
    std::mt19937 random(3);
    int corners = 0;
    for (int round = 0; round < 300; ++round) {
        RmCrossList list(nullptr);
        VmCoord at(1000, 2000);
        double direction = 0.3;
        double chainage = 0;
        for (int k = 0; k < 10; ++k) {
            auto* cross = new RmCross();
            RmSection section;
            section.VmCoord::Set(at.X(), at.Y(), 0);
            section.SetA(chainage);
            section.SetDirection(tool::Angle(direction));
            // Unequal ends, so that swapping left and right would show in the zones.
            section.SetLeft(-10);
            section.SetRight(12);
            cross->SetSection(section);
            list.Add(cross);
            // Steps are at least 5, so the limit 3 away used below does fall between two
            // neighbours.
            const double step = 5 + 10 * std::uniform_real_distribution<double>(0, 1)(random);
            // The turn comes before the move, so the leg to the next section already follows the
            // new direction, at a right angle to that section.
            direction += turns[std::uniform_int_distribution<int>(0, 10)(random)] * kGon;
            at.Move(tool::Angle(direction + 3.14159265358979323846 / 2), step, 0, kPlan);
            chainage += step;
        }
        for (RmCross* c = list.First(); c != list.End(); c = c->GetNext())
            for (const bool forward : {true, false}) {
                RmCross* neighbour = forward ? c->GetNext() : c->GetPrev();
                // Limits beyond the list, between the cross section and its
                // neighbour, and on the cross section.
                for (const double limit :
                     {forward ? 1e9 : -1e9, c->GetChainage() + (forward ? 3 : -3),
                      c->GetChainage()}) {
                    RmLine line, expected;
                    const double bound = c->CalcBounder(limit, neighbour, &line, forward);
                    const double reference =
                        ReferenceBounder(*c, limit, neighbour, &expected, forward);
                    ASSERT_EQ(Exact(line, bound), Exact(expected, reference)) << round;
                    VmCoord u, v;
                    if (neighbour != list.End() && c->GetCorner(u, v, 20, forward) == neighbour)
                        ++corners;
                }
            }
    }
    // Guards against a run that hardly meets a corner. A corner is counted once per limit, three
    // times in all, so this asks for more than 100 different ones.
    EXPECT_GT(corners, 300);
}

} // namespace
} // namespace tarn::test
