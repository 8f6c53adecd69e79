// The volume zone of a cross section: half-way to its neighbours, cut at corners of
// the alignment.
#include <algorithm>
#include <cmath>

#include "platform/fellbase/geometry.h"
#include "tarn/base/constants.h"
#include "tarn/cross/cross.h"
#include "tarn/cross/crosslist.h"
#include "tarn/volume/volumesettings.h"

namespace {

constexpr unsigned int kPlan = tarn::axis::Plan;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPi = 3.14159265358979323846;
// The corner limit of a zone, in gon.
constexpr double kZoneCornerLimit = 20;
// Direction differences up to this many gon are no turn at all.
constexpr double kNoTurn = 0.01;
// Slack of the chainage range of CalcBounders.
constexpr double kRangeSlack = 0.001;

double Gon(double radians) {
    return radians * 200 / kPi;
}

VmCoord Plan(const VmCoord& c) {
    return VmCoord(c.X(), c.Y());
}

VmCoord Moved(const VmCoord& from, const tool::Angle& direction, double along) {
    VmCoord at = Plan(from);
    at.Move(direction, along, 0, kPlan);
    return at;
}

// The crossing of the unbounded lines a1-a2 and b1-b2 in plan; false when they are
// parallel.
bool Meet(const VmCoord& a1, const VmCoord& a2, const VmCoord& b1, const VmCoord& b2, VmCoord& at) {
    at = VmCoord();
    at.Intersection(a1, a2, b1, b2, kPlan);
    return at.HasX() && at.HasY();
}

// The first answer of GetCorner: the neighbour itself, where the direction turns
// there by more than kNoTurn and less than the limit (unless corners are sharp).
bool TurnsAtNeighbour(unsigned int flags, const tool::Angle& direction, const RmCross* neighbour,
                      double limit) {
    if ((flags & RmVolumeSettings::FlagSharpCorners) || !neighbour)
        return false;
    const double turn = std::fabs(Gon(direction.Difference(neighbour->GetDirection())));
    return turn > kNoTurn && turn < limit;
}

// The test of RmCrossList::FindCornerSection: the direction of c differs from the
// start's by more than RmCrossList::CornerLimit gon.
bool IsCornerOf(const RmCross* c, const RmCross* start) {
    return std::fabs(c->GetDirection().Difference(start->GetDirection())) * 200.0 / kPi >
           RmCrossList::CornerLimit;
}

} // namespace

void RmCross::CalcBounders(double start, double end) {
    const double h = GetChainage();
    if (!(h >= start - kRangeSlack && h <= end + kRangeSlack))
        return;
    RmCrossList* list = GetList();
    RmCross* next = GetNext();
    RmCross* previous = GetPrev();
    if (!list || next == list->End())
        next = nullptr;
    if (!list || previous == list->End())
        previous = nullptr;
    forwardBound_ = CalcBounder(end, next, &forwardBounder_, true);
    backwardBound_ = CalcBounder(start, previous, &backwardBounder_, false);
}

double RmCross::CalcBounder(double limit, RmCross* neighbour, RmLine* line, bool forward) {
    const double h = GetChainage();
    if (line)
        while (line->Amount() > 0)
            line->Remove(nullptr, true);
    if (!neighbour || (GetList() && neighbour == GetList()->End()))
        return h;

    const tool::Angle& direction = section_.GetDirection();
    VmCoord e1 = Moved(section_, direction, section_.GetLeft());
    VmCoord e2 = Moved(section_, direction, section_.GetRight());
    const double span = neighbour->GetChainage() - h;
    const double e = std::fabs(span);

    // The zone reaches delta in chainage from h: half-way to the neighbour, or to
    // the limit when that lies between the two, never past the limit.
    double delta;
    const bool limitBetween =
        std::fabs(limit - neighbour->GetChainage()) < e && std::fabs(limit - h) < e;
    bool clipped = false;
    if (limitBetween) {
        delta = limit - h;
    } else {
        delta = span / 2;
        if ((forward && h + delta > limit) || (!forward && h + delta < limit)) {
            delta = limit - h;
            clipped = true;
        }
    }
    // A limit on the wrong side of the cross section leaves it no zone that way.
    delta = forward ? std::max(delta, 0.0) : std::min(delta, 0.0);

    // The far corners lie on the neighbour's side of the section line.
    int side = Plan(neighbour->section_).Alignment(e1, e2);
    if (side == 0)
        side = forward ? -1 : 1;

    VmCoord f1, f2;
    bool corner = false;
    // GetCorner answers the next (previous) cross section only from its first test
    // or when its scan for a corner section finds that one first: where neither can
    // be, the scan, which may run to the end of the list, is left out.
    RmCrossList* list = GetList();
    const bool adjacent = list && neighbour == (forward ? GetNext() : GetPrev());
    const bool mayTurn =
        !adjacent ||
        TurnsAtNeighbour(volumeFlags_, section_.GetDirection(), neighbour, kZoneCornerLimit) ||
        IsCornerOf(neighbour, this);
    if (!limitBetween && !clipped && mayTurn) {
        VmCoord u, v;
        if (GetCorner(u, v, kZoneCornerLimit, forward) == neighbour) {
            const VmCoord m = Moved(section_, direction, section_.GetLeft() - 10);
            const VmCoord o = Moved(section_, direction, section_.GetRight() + 10);
            VmCoord across1 = e1, across2 = e2;
            across1.Move(e1, o, 0, 10, kPlan);
            across2.Move(e1, o, 0, 10, kPlan);
            VmCoord t;
            if (Meet(u, v, e1, across1, f1) && Meet(u, v, e2, across2, f2)) {
                corner = true;
                if (Meet(e1, e2, u, v, t)) {
                    const VmCoord s = Plan(section_);
                    const double onSection = t.Projection(s, o, kPlan);
                    if (onSection < 0 && t.Projection(e1, o, kPlan) > 0) {
                        e1 = t, f1 = t;
                    } else if (onSection >= 0 && t.Projection(e2, m, kPlan) > 0) {
                        // Only when T lies between the section point and E2: beyond
                        // E1 it would fold the zone away from the section.
                        e2 = t, f2 = t;
                    }
                }
            }
        }
    }
    if (!corner) {
        const double depth = side * std::fabs(delta);
        f1 = e1, f2 = e2;
        f1.Move(e1, e2, 0, depth, kPlan);
        f2.Move(e1, e2, 0, depth, kPlan);
    }
    if (line) {
        for (const VmCoord* c : {&e1, &e2, &f2, &f1})
            line->Add(new RmPoint(Plan(*c), RmPoint::TypeListPoint));
        line->Close();
    }
    return h + delta;
}

RmCross* RmCross::GetCorner(VmCoord& u, VmCoord& v, double limit, bool forward) {
    RmCrossList* list = GetList();
    RmCross* neighbour = forward ? GetNext() : GetPrev();
    if (!list || neighbour == list->End())
        neighbour = nullptr;
    const tool::Angle& direction = section_.GetDirection();
    if (TurnsAtNeighbour(volumeFlags_, direction, neighbour, limit)) {
        const VmCoord here = Plan(section_), there = Plan(neighbour->section_);
        u = here.Center(there, kPlan);
        v = u;
        v.Move(here, there, 0, forward ? 10 : -10, kPlan);
        return neighbour;
    }
    if (!list)
        return nullptr;
    RmCross* corner = list->FindCornerSection(this, RmCrossList::CornerLimit, forward ? 1 : -1);
    if (!corner)
        return nullptr;
    const VmCoord p = Moved(section_, direction + tool::Angle(kHalfPi), 10);
    const VmCoord q = Moved(corner->section_, corner->GetDirection() + tool::Angle(kHalfPi), 10);
    VmCoord at;
    // Parallel (antiparallel) tangents meet nowhere: no corner.
    if (!Meet(Plan(section_), p, Plan(corner->section_), q, at))
        return nullptr;
    u = at;
    const VmCoord a = Moved(at, direction, 10);
    const VmCoord b = Moved(at, corner->GetDirection(), 10);
    v = a.Center(b, kPlan);
    return corner;
}
