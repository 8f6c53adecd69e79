#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/fellbase/coord.h"

// Measures of arcs and the crossings of segments and arcs; the conventions are in
// platform/fellbase/geometry.h.

namespace {

constexpr double kTwoPi = tool::Angle::TwoPi;

// A crossing candidate: its plan position and its place along the leading piece.
struct Candidate {
    double x, y;
    double key;
};

// Sweep from the arc's start to the position in the arc's sense, in [0, 2 pi); a
// position within the tolerance angle before the start counts as the start.
double SweepTo(const VmCoord& centre, const VmCoord& from, const VmCoord& at, double angleTol) {
    double phi = centre.CentralAngle(from, at, 3).Get();
    if (kTwoPi - phi <= angleTol)
        phi = 0;
    return phi;
}

// The position on the circle lies on the arc from `from` to `to`, or within the
// tolerance of one of its ends.
bool OnArc(const VmCoord& centre, const VmCoord& from, const VmCoord& to, double x, double y,
           double tolerance) {
    const VmCoord at(x, y);
    if (at.Distance(from, 3) <= tolerance || at.Distance(to, 3) <= tolerance)
        return true;
    const double r = centre.Distance(from, 3);
    const double angleTol = r > 0 ? tolerance / r : 0;
    return SweepTo(centre, from, at, angleTol) <= centre.CentralAngle(from, to, 3).Get() + angleTol;
}

// Height at the fraction of the sweep along the arc; false when an end lacks Z.
bool ArcHeight(const VmCoord& centre, const VmCoord& from, const VmCoord& to, double x, double y,
               double& z) {
    if (!from.HasZ() || !to.HasZ())
        return false;
    const double sweep = centre.CentralAngle(from, to, 3).Get();
    const double part = sweep > 0 ? SweepTo(centre, from, VmCoord(x, y), 0) / sweep : 0;
    z = from.Z() + std::min(part, 1.0) * (to.Z() - from.Z());
    return true;
}

bool SegmentHeight(const VmCoord& a1, const VmCoord& a2, double x, double y, double& z) {
    if (!a1.HasZ() || !a2.HasZ())
        return false;
    double length2 = 0;
    const double dx = a2.X() - a1.X(), dy = a2.Y() - a1.Y();
    length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? ((x - a1.X()) * dx + (y - a1.Y()) * dy) / length2 : 0;
    z = a1.Z() + t * (a2.Z() - a1.Z());
    return true;
}

// Sorts the candidates along the leading piece and picks the first or the second.
bool Pick(Candidate* candidates, int count, unsigned int mask, Candidate& chosen) {
    std::sort(candidates, candidates + count,
              [](const Candidate& a, const Candidate& b) { return a.key < b.key; });
    const int index = (mask & VmCoord::OptionSecondCrossing) ? 1 : 0;
    if (index >= count)
        return false;
    chosen = candidates[index];
    return true;
}

// Moves `at` to the picked candidate; with a Z in the mask it takes the first height
// that height(x, y, z) finds. False (at unchanged) when there is no such candidate.
template <class Height>
bool TakeCrossing(VmCoord& at, Candidate* candidates, int count, unsigned int mask, Height height) {
    Candidate chosen{};
    if (!Pick(candidates, count, mask, chosen))
        return false;
    at.Set(chosen.x, chosen.y);
    double z = 0;
    if ((mask & 4) && height(chosen.x, chosen.y, z))
        at.SetZ(z);
    return true;
}

} // namespace

double VmCoord::ToleranceAt(double magnitude) {
    return std::max(Tolerance, 16 * std::numeric_limits<double>::epsilon() * std::fabs(magnitude));
}

double VmCoord::Magnitude(const VmCoord& other) const {
    return std::max({std::fabs(x_), std::fabs(y_), std::fabs(other.x_), std::fabs(other.y_)});
}

double VmCoord::Length(unsigned int mask) const {
    return Distance(VmCoord(0, 0, 0), mask);
}

double VmCoord::SectorArea(const VmCoord& from, const VmCoord& to, unsigned int mask) const {
    const double r2 = Distance2(from, 3);
    const double area = 0.5 * r2 * CentralAngle(from, to, mask).Get();
    return ArcSense() ? -area : area;
}

VmCoord VmCoord::SectorCenter(const VmCoord& from, const VmCoord& to, unsigned int mask) const {
    const double r = Distance(from, 3);
    const double half = CentralAngle(from, to, mask).Get() / 2;
    const double distance = half > 0 ? 2 * r * std::sin(half) / (3 * half) : 2 * r / 3;
    const tool::Angle bisector = Direction(from) + tool::Angle(ArcSense() ? -half : half);
    VmCoord centre(x_, y_);
    centre.Move(bisector, distance);
    return centre;
}

bool VmCoord::InterLineLine(const VmCoord& a1, const VmCoord& a2, const VmCoord& b1,
                            const VmCoord& b2, unsigned int mask) {
    return Intersection(a1, a2, b1, b2, mask);
}

bool VmCoord::InterLineArc(const VmCoord& a1, const VmCoord& a2, const VmCoord& from,
                           const VmCoord& centre, const VmCoord& to, unsigned int mask) {
    const std::int32_t number = number_;
    *this = VmCoord();
    number_ = number;
    const double r = centre.Distance(from, 3);
    const double dx = a2.x_ - a1.x_, dy = a2.y_ - a1.y_;
    const double qa = dx * dx + dy * dy;
    if (qa == 0 || r == 0)
        return false;
    const double tolerance =
        ToleranceAt(std::max({a1.Magnitude(a2), from.Magnitude(to), centre.Magnitude(centre)}));
    // Foot of the centre on the line, and the half chord from it.
    const double fx = a1.x_ - centre.x_, fy = a1.y_ - centre.y_;
    const double t0 = -(fx * dx + fy * dy) / qa;
    const double hx = fx + t0 * dx, hy = fy + t0 * dy;
    const double h = std::hypot(hx, hy);
    if (h > r + tolerance)
        return false;
    const double w = h < r ? std::sqrt((r - h) * (r + h) / qa) : 0;
    const double length = std::sqrt(qa);
    const bool bounded = (mask & OptionSegment) != 0;
    const bool arcFirst = (mask & OptionArcFirst) != 0;
    const double angleTol = tolerance / r;
    Candidate candidates[2];
    int count = 0;
    const double ts[2] = {t0 - w, t0 + w};
    for (int i = 0; i < (w > 0 ? 2 : 1); ++i) {
        const double t = ts[i];
        const double x = a1.x_ + t * dx, y = a1.y_ + t * dy;
        if (bounded && (t < -tolerance / length || t > 1 + tolerance / length ||
                        !OnArc(centre, from, to, x, y, tolerance)))
            continue;
        const double key = arcFirst ? SweepTo(centre, from, VmCoord(x, y), angleTol) : t;
        candidates[count++] = {x, y, key};
    }
    return TakeCrossing(*this, candidates, count, mask, [&](double x, double y, double& z) {
        return arcFirst ? ArcHeight(centre, from, to, x, y, z) || SegmentHeight(a1, a2, x, y, z)
                        : SegmentHeight(a1, a2, x, y, z) || ArcHeight(centre, from, to, x, y, z);
    });
}

bool VmCoord::InterArcArc(const VmCoord& from1, const VmCoord& centre1, const VmCoord& to1,
                          const VmCoord& from2, const VmCoord& centre2, const VmCoord& to2,
                          unsigned int mask) {
    const std::int32_t number = number_;
    *this = VmCoord();
    number_ = number;
    const double r1 = centre1.Distance(from1, 3), r2 = centre2.Distance(from2, 3);
    const double ux = centre2.x_ - centre1.x_, uy = centre2.y_ - centre1.y_;
    const double d = std::hypot(ux, uy);
    if (d == 0 || r1 == 0 || r2 == 0)
        return false;
    const double tolerance = ToleranceAt(
        std::max({from1.Magnitude(to1), centre1.Magnitude(centre2), from2.Magnitude(to2)}));
    if (d > r1 + r2 + tolerance || d < std::fabs(r1 - r2) - tolerance)
        return false;
    // Along the line of centres a from centre1, and h across it.
    const double a = (d * d + r1 * r1 - r2 * r2) / (2 * d);
    const double h2 = r1 * r1 - a * a;
    const double h = h2 > 0 ? std::sqrt(h2) : 0;
    const double ex = ux / d, ey = uy / d;
    const bool bounded = (mask & OptionSegment) != 0;
    const double angleTol = tolerance / r1;
    Candidate candidates[2];
    int count = 0;
    const double sides[2] = {-h, h};
    for (int i = 0; i < (h > 0 ? 2 : 1); ++i) {
        const double x = centre1.x_ + a * ex - sides[i] * ey;
        const double y = centre1.y_ + a * ey + sides[i] * ex;
        if (bounded && (!OnArc(centre1, from1, to1, x, y, tolerance) ||
                        !OnArc(centre2, from2, to2, x, y, tolerance)))
            continue;
        candidates[count++] = {x, y, SweepTo(centre1, from1, VmCoord(x, y), angleTol)};
    }
    return TakeCrossing(*this, candidates, count, mask, [&](double x, double y, double& z) {
        return ArcHeight(centre1, from1, to1, x, y, z) || ArcHeight(centre2, from2, to2, x, y, z);
    });
}
