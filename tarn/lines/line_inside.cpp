#include <cmath>

#include "tarn/lines/line.h"

namespace {

// The position lies on the straight piece q-p (within the tolerance, in plan).
bool OnEdge(const VmCoord& at, const VmCoord& q, const VmCoord& p, double tolerance) {
    if (at.Distance(q, p, 3) > tolerance)
        return false;
    double h = at.Projection(q, p, 3);
    return h >= 0 && h <= q.Distance(p, 3);
}

// The upward ray from the position crosses the piece q-p. The half-open test counts
// a vertex on the ray once.
bool Crosses(const VmCoord& at, const VmCoord& q, const VmCoord& p) {
    double x = at.X();
    if (!((q.X() > x && x >= p.X()) || (p.X() > x && x >= q.X())))
        return false;
    return at.Y() < p.Y() + (q.Y() - p.Y()) * (x - p.X()) / (q.X() - p.X());
}

} // namespace

bool RmLine::Inside(const VmCoord& at, double tolerance) const {
    if (IsCircle()) {
        const RmPoint* centre = First()->GetNext();
        double r = centre->Distance(*First(), 3);
        double d = centre->Distance(at, 3);
        return d < r || std::abs(d - r) <= tolerance;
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
        if (p != last && p->HasItemFlag(VmItem::FlagCentre)) {
            double r = p->Distance(*q, 3);
            double d = p->Distance(at, 3);
            if (std::abs(d - r) <= tolerance)
                return true;
            if (d < r && at.InsideSector(*q, *p, *p->GetNext(), 3))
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
