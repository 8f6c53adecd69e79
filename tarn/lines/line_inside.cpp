#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/fellbase/geometry.h"
#include "tarn/base/constants.h"
#include "tarn/lines/line.h"
#include "tarn/lines/planring.h"

namespace {

// The position lies on the straight piece q-p: exactly (no rounding of a foot
// point), or within a positive tolerance of it, in plan.
bool OnEdge(const VmCoord& at, const VmCoord& q, const VmCoord& p, double tolerance) {
    if (OnSegment(q, p, at))
        return true;
    if (tolerance <= 0 || at.Distance(q, p, tarn::axis::Plan) > tolerance)
        return false;
    double h = at.Projection(q, p, tarn::axis::Plan);
    return h >= 0 && h <= q.Distance(p, tarn::axis::Plan);
}

// The position lies on the circle of radius r around centre: within the tolerance,
// or within the rounding of the coordinates when the tolerance is 0.
bool OnCircle(const VmCoord& at, const VmCoord& centre, double r, double d, double tolerance) {
    const double rounding =
        8 * std::numeric_limits<double>::epsilon() * std::max(at.Magnitude(centre), r);
    return std::abs(d - r) <= std::max(tolerance, rounding);
}

// The upward ray from the position crosses the piece q-p: the position lies
// between the ends in X (half open, so that a vertex on the ray counts once) and
// below the piece, decided exactly like "on the edge".
bool Crosses(const VmCoord& at, const VmCoord& q, const VmCoord& p) {
    double x = at.X();
    if (!((q.X() > x && x >= p.X()) || (p.X() > x && x >= q.X())))
        return false;
    const VmCoord& left = q.X() < p.X() ? q : p;
    const VmCoord& right = q.X() < p.X() ? p : q;
    return Orientation(left, right, at) < 0;
}

} // namespace

bool RmLine::Inside(const VmCoord& at, double tolerance) const {
    if (IsCircle()) {
        const RmPoint* centre = First()->GetNext();
        double r = centre->Distance(*First(), tarn::axis::Plan);
        double d = centre->Distance(at, tarn::axis::Plan);
        return d < r || OnCircle(at, *centre, r, d, tolerance);
    }
    if (Amount() < 3)
        return false;
    // The extent is cached in the element; computing it changes no point.
    if (!const_cast<RmLine*>(this)->GetArea(nullptr).Inside(at.X(), at.Y()))
        return false;

    // Even-odd count over the boundary through the arc centres; each arc then flips
    // the count inside its sector, which turns the two radii into the true arc.
    bool inside = false;
    const RmPoint* last = Last();
    for (const RmPoint *q = First(), *p = q->GetNext(); p != End(); q = p, p = p->GetNext()) {
        if (p != last && IsCentreFlag(p)) {
            double r = p->Distance(*q, tarn::axis::Plan);
            double d = p->Distance(at, tarn::axis::Plan);
            // On the arc itself, not elsewhere on its circle.
            const bool sector = at.InsideSector(*q, *p, *p->GetNext(), tarn::axis::Plan);
            if (sector && OnCircle(at, *p, r, d, tolerance))
                return true;
            if (d < r && sector)
                inside = !inside;
        }
        if (OnEdge(at, *q, *p, tolerance))
            return true;
        if (Crosses(at, *q, *p))
            inside = !inside;
    }
    if (Closed(3))
        return inside;
    if (OnEdge(at, *last, *First(), tolerance))
        return true;
    if (Crosses(at, *last, *First()))
        inside = !inside;
    return inside;
}

RmPlanRing::RmPlanRing(const RmLine& line) : line_(&line) {
    if (line.IsCircle() || line.Amount() < 3)
        return;
    for (const RmPoint* p = line.First(); p != line.End(); p = p->GetNext()) {
        if (p != line.First() && p != line.Last() && p->HasItemFlag(VmItem::FlagCentre))
            return;
        points_.push_back(VmCoord(p->X(), p->Y()));
    }
    straight_ = true;
    closed_ = line.Closed(3);
    box_ = const_cast<RmLine&>(line).GetArea(nullptr);
}

bool RmPlanRing::Inside(const VmCoord& at) const {
    if (!straight_)
        return line_->Inside(at, 0);
    // RmLine::Inside of a line without arcs, with the tolerance 0.
    if (!box_.Inside(at.X(), at.Y()))
        return false;
    bool inside = false;
    for (std::size_t i = 1; i < points_.size(); ++i) {
        const VmCoord& q = points_[i - 1];
        const VmCoord& p = points_[i];
        if (OnSegment(q, p, at))
            return true;
        if (Crosses(at, q, p))
            inside = !inside;
    }
    if (closed_)
        return inside;
    if (OnSegment(points_.back(), points_.front(), at))
        return true;
    if (Crosses(at, points_.back(), points_.front()))
        inside = !inside;
    return inside;
}
