// Interpolation, crossings, clipping, plan chainage and extents of a profile.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>

#include "platform/fellbase/paint.h"
#include "tarn/base/constants.h"
#include "tarn/profiles/internal/crossing.h"
#include "tarn/profiles/profile.h"
#include "tarn/sections/section.h"

namespace {

// Points within this in A give their own height.
constexpr double kHeightTolerance = 0.0005;
constexpr double kTolerance = VmCoord::Tolerance;
constexpr double kNone = 1e100;

bool Between(double v, double a, double b) {
    return a <= b ? a <= v && v <= b : b <= v && v <= a;
}

double Lerp(double from, double to, double t) {
    return from + (to - from) * t;
}

// Moves the point to A with the height (and, where both have a plan position, the
// position) interpolated towards the other point.
void MoveTo(RmProfilePoint* p, const RmProfilePoint& towards, double a) {
    const double span = towards.GetA() - p->GetA();
    const double t = std::fabs(span) > 0 ? (a - p->GetA()) / span : 0;
    if (p->HasZ() && towards.HasZ())
        p->SetZ(Lerp(p->Z(), towards.Z(), t));
    if (p->HasX() && p->HasY() && towards.HasX() && towards.HasY())
        p->Set(Lerp(p->X(), towards.X(), t), Lerp(p->Y(), towards.Y(), t));
    p->SetA(a);
}

} // namespace

// The answers of MayMeet. Each test passes a pair by only where Intersection cannot
// find a crossing within both segments.
//
// - Margin, Apart and the first test here: the segments lie farther apart than any
//   crossing found within both leaves them. In exact arithmetic that crossing is
//   within the tolerance t of each segment. The parameters computed in floating
//   point are off by at most 2 eps / 1e-12 (Intersection refuses lines whose cross
//   product is below 1e-12 of the product of their lengths) times the lengths of
//   the segments and of the vector between their starts, whose sum is at most the
//   extent e of Margin: the crossing found lies within 2 t + 0.00045 e of both
//   segments, and the margin 3 t + 0.002 e covers that with room for the rounding of
//   the tests themselves. Apart compares the boxes of the segments; here one segment
//   lies wholly on one side of the other's line, farther from it than the margin
//   (the cross product against the sum of the absolute differences, which is never
//   less than the length).
// - The parameters t and u of Intersection, computed the same way from the same
//   values, against bounds that are never narrower than its own (the largest
//   coordinate difference is never more than the length that it divides the
//   tolerance by), and its test of parallel lines with the largest differences,
//   never more than the lengths that it scales by. Swapping the segments swaps t
//   and u exactly and changes the sign of the cross product only.
//
// Comparisons are written so that a NaN passes nothing by.
bool RmProfileCrossing::MayMeetNear(double a1a, double a1z, double a2a, double a2z, double b1a,
                                    double b1z, double b2a, double b2z, double margin,
                                    double tolerance) {
    const double rx = a2a - a1a, ry = a2z - a1z;
    const double sx = b2a - b1a, sy = b2z - b1z;
    // Both ends of the segment from p1 to p2 on one side of the line through o with
    // the direction (dx, dz), farther than the margin.
    auto beside = [margin](double p1a, double p1z, double p2a, double p2z, double oa, double oz,
                           double dx, double dz) {
        const double c1 = dx * (p1z - oz) - dz * (p1a - oa);
        const double c2 = dx * (p2z - oz) - dz * (p2a - oa);
        const double bound = margin * (std::fabs(dx) + std::fabs(dz));
        return (c1 > bound && c2 > bound) || (c1 < -bound && c2 < -bound);
    };
    if (beside(a1a, a1z, a2a, a2z, b1a, b1z, sx, sy) ||
        beside(b1a, b1z, b2a, b2z, a1a, a1z, rx, ry))
        return false;
    const double denom = rx * sy - ry * sx;
    const double ra = std::max(std::fabs(rx), std::fabs(ry));
    const double sa = std::max(std::fabs(sx), std::fabs(sy));
    if (std::fabs(denom) <= 1e-12 * (ra * sa))
        return false;
    if (!(ra > 0 && sa > 0 && std::isfinite(ra) && std::isfinite(sa)))
        return true;
    const double qx = b1a - a1a, qy = b1z - a1z;
    const double t = (qx * sy - qy * sx) / denom;
    const double ta = tolerance / ra;
    if (t < -ta || t > 1 + ta)
        return false;
    const double u = (qx * ry - qy * rx) / denom;
    const double tb = tolerance / sa;
    return !(u < -tb || u > 1 + tb);
}

bool RmProfileCrossing::Crossing(double a1a, double a1z, double a2a, double a2z, double b1a,
                                 double b1z, double b2a, double b2z, double& ca, double& cz) {
    // Intersection refuses lines whose cross product is at most 1e-12 of the product
    // of the lengths, and takes a crossing within the tolerance of the ends. A length
    // is never more than the sum of the absolute differences (the rounding of both
    // sides well covered): beyond that bound the lines are not refused, and
    // parameters from 0 to 1 are within any tolerance.
    const double rx = a2a - a1a, ry = a2z - a1z;
    const double sx = b2a - b1a, sy = b2z - b1z;
    const double denom = rx * sy - ry * sx;
    const double bound = (std::fabs(rx) + std::fabs(ry)) * (std::fabs(sx) + std::fabs(sy));
    if (bound > 1e-200 && std::fabs(denom) > 1e-12 * (bound * (1 + 1e-6))) {
        const double qx = b1a - a1a, qy = b1z - a1z;
        const double t = (qx * sy - qy * sx) / denom;
        const double u = (qx * ry - qy * rx) / denom;
        if (t >= 0 && t <= 1 && u >= 0 && u <= 1) {
            ca = a1a + t * rx;
            cz = a1z + t * ry;
            return true;
        }
    }
    VmCoord crossing;
    if (!crossing.Intersection(VmCoord(a1a, a1z), VmCoord(a2a, a2z), VmCoord(b1a, b1z),
                               VmCoord(b2a, b2z), tarn::axis::Space))
        return false;
    ca = crossing.X();
    cz = crossing.Y();
    return true;
}

void RmProfileCrossing::Points::Load(RmProfile& profile) {
    points.clear();
    sorted = !profile.IsFreeOrder();
    magnitude = 0;
    heights = true;
    for (RmProfilePoint* p = profile.First(); p != profile.End(); p = p->GetNext()) {
        if (!points.empty() && !(points.back().a < p->GetA()))
            sorted = false;
        magnitude = std::max(magnitude, std::max(std::fabs(p->GetA()), std::fabs(p->Z())));
        points.push_back({p->GetA(), p->Z(), p->IsGap(), p->HasZ(), p});
        heights = heights && p->HasZ();
    }
}

namespace {

// The points of the sorted array as the ones of a profile after Add put the point
// in: before the first one past its A (Add's place in a sorted profile). An index
// that pointed at or after that place moves on with its point. Returns the point's
// index.
std::size_t Inserted(RmProfileCrossing::Points& into, RmProfilePoint* point, std::size_t& cursor) {
    auto& points = into.points;
    const double a = point->GetA();
    const auto at =
        std::upper_bound(points.begin(), points.end(), a,
                         [](double v, const RmProfileCrossing::Vertex& p) { return v < p.a; });
    const auto index = static_cast<std::size_t>(at - points.begin());
    points.insert(at, {a, point->Z(), point->IsGap(), point->HasZ(), point});
    into.heights = into.heights && point->HasZ();
    into.magnitude = std::max(into.magnitude, std::max(std::fabs(a), std::fabs(point->Z())));
    if (index <= cursor)
        ++cursor;
    return index;
}

// Where a sorted walk stands on the other profile's array: the first segment that
// can still meet the walk's segments, and how far the last look at the candidates
// reached. Both only move on as the walk's segments move on in A; a point put into
// the array sends the reach back to the cursor.
struct WalkCursor {
    std::size_t first = 0;
    std::size_t reach = 0;
};

// RmProfile::Hit of a sorted walk, nearest crossing, on the array y.
bool HitSorted(const RmProfileCrossing::Points& y, WalkCursor& at,
               const RmProfileCrossing::Vertex& start, const RmProfileCrossing::Vertex& end,
               bool skipStart, double tolerance, bool& met, RmProfileCrossing::Stretches* seen,
               RmAZPoint* result, bool runsTried = false) {
    using RmProfileCrossing::Vertex;
    const Vertex* ys = y.points.data();
    const std::size_t m = y.points.size();
    const double low = std::min(start.a, end.a);
    const double high = std::max(start.a, end.a);
    std::size_t first = at.first;
    while (first + 1 < m && ys[first + 1].a < low)
        ++first;
    at.first = first;
    const std::size_t cursor = first;
    const bool heights = start.hasZ && end.hasZ;
    if (heights && cursor + 1 < m) {
        // The points up to the last reach lie at or below the high end of an earlier
        // segment, so at or below this one's.
        std::size_t last = std::max(cursor, at.reach);
        while (last + 1 < m && !(ys[last].a > high))
            ++last;
        at.reach = last;
        if (last == cursor)
            return false;
        bool run = y.heights;
        double lowZ = ys[cursor].z, highZ = lowZ;
        for (std::size_t k = cursor + 1; k <= last; ++k) {
            const double z = ys[k].z;
            lowZ = z < lowZ ? z : lowZ;
            highZ = z > highZ ? z : highZ;
        }
        if (!run) {
            run = true;
            for (std::size_t k = cursor; k <= last; ++k)
                run = run && ys[k].hasZ;
        }
        const double lowA = ys[cursor].a, highA = ys[last].a;
        // The caller may have found the run neither apart nor beside already.
        run = run && !runsTried;
        if (run && RmProfileCrossing::RunApart(start.a, start.z, end.a, end.z, lowA, highA, lowZ,
                                               highZ, tolerance))
            return false;
        // Beside each other, as layers on a slope lie.
        if (run && RmProfileCrossing::RunBeside(start.a, start.z, end.a, end.z, lowA, highA, lowZ,
                                                highZ, &ys[cursor], last - cursor + 1, tolerance))
            return false;
    }
    double best = kNone;
    bool found = false;
    for (std::size_t k = cursor; k + 1 < m; ++k) {
        const Vertex& p = ys[k];
        if (p.a > high)
            break;
        const Vertex& n = ys[k + 1];
        if (n.gap)
            continue;
        if (heights && p.hasZ && n.hasZ &&
            !RmProfileCrossing::MayMeet(p.a, p.z, n.a, n.z, start.a, start.z, end.a, end.z,
                                        tolerance))
            continue;
        met = true;
        if (seen)
            seen->Add(p.a, n.a);
        // AZIntersection in the (A, Z) view: with heights at all four ends, on the
        // values of the arrays themselves.
        double ca = 0, cz = 0;
        if (heights && p.hasZ && n.hasZ) {
            if (!RmProfileCrossing::Crossing(p.a, p.z, n.a, n.z, start.a, start.z, end.a, end.z, ca,
                                             cz))
                continue;
        } else {
            RmAZPoint crossing;
            if (!crossing.AZIntersection(*p.point, *n.point, *start.point, *end.point))
                continue;
            ca = crossing.GetA(), cz = crossing.Z();
        }
        const double d = std::hypot(ca - start.a, cz - start.z);
        if (skipStart && d <= kTolerance)
            continue;
        if (d < best) {
            best = d;
            result->SetAZ(ca, cz);
            found = true;
        }
    }
    return found;
}

// HitSorted's steps up to RunBeside for the segments of x from point i on, while they
// answer there: with no candidates, or with the run of candidates apart or beside. For walks
// where every point has a height (all of x, all of y). Returns the first segment
// that does not pass, with the cursor as HitSorted leaves it before its own steps,
// which then find the same; runsTried where its run was found neither apart nor
// beside.
std::size_t PassApart(const RmProfileCrossing::Points& x, std::size_t i,
                      const RmProfileCrossing::Points& y, WalkCursor& at, double tolerance,
                      bool& runsTried) {
    runsTried = false;
    const RmProfileCrossing::Vertex* xs = x.points.data();
    const std::size_t count = x.points.size();
    const RmProfileCrossing::Vertex* ys = y.points.data();
    const std::size_t m = y.points.size();
    std::size_t first = at.first, reach = at.reach;
    for (; i + 1 < count && !xs[i + 1].gap; ++i) {
        const double low = xs[i].a, high = xs[i + 1].a;
        while (first + 1 < m && ys[first + 1].a < low)
            ++first;
        if (first + 1 >= m)
            break;
        std::size_t last = std::max(first, reach);
        while (last + 1 < m && !(ys[last].a > high))
            ++last;
        reach = last;
        if (last == first)
            continue;
        double lowZ = ys[first].z, highZ = lowZ;
        for (std::size_t k = first + 1; k <= last; ++k) {
            const double z = ys[k].z;
            lowZ = z < lowZ ? z : lowZ;
            highZ = z > highZ ? z : highZ;
        }
        const double lowA = ys[first].a, highA = ys[last].a;
        if (!RmProfileCrossing::RunApart(low, xs[i].z, high, xs[i + 1].z, lowA, highA, lowZ, highZ,
                                         tolerance) &&
            !RmProfileCrossing::RunBeside(low, xs[i].z, high, xs[i + 1].z, lowA, highA, lowZ, highZ,
                                          &ys[first], last - first + 1, tolerance)) {
            runsTried = true;
            break;
        }
    }
    at.first = first;
    at.reach = reach;
    return i;
}

// Whether RmProfile::Add of a point at A = a, with the point at index successor as
// its place (none at the end), merges it into a point already there instead of
// adding it, in the sorted profile of the array: the place is taken where both its
// neighbours lie SameA or more away, else Search merges the point into a neighbour
// of its place within SameA. The same comparisons on the same values, so that a
// crossing found again at a point already there makes no point at all.
bool Merges(const std::vector<RmProfileCrossing::Vertex>& points, std::size_t successor, double a) {
    if (successor < points.size()) {
        const bool roomBefore = successor == 0 || a - points[successor - 1].a >= RmProfile::SameA;
        if (roomBefore && points[successor].a - a >= RmProfile::SameA)
            return false;
    }
    // The first point past a: mostly the successor itself.
    const bool at = successor <= points.size() &&
                    (successor == 0 || !(a < points[successor - 1].a)) &&
                    (successor == points.size() || a < points[successor].a);
    const auto above =
        at ? points.begin() + static_cast<std::ptrdiff_t>(successor)
           : std::upper_bound(points.begin(), points.end(), a,
                              [](double v, const RmProfileCrossing::Vertex& p) { return v < p.a; });
    return (above != points.begin() && std::fabs(std::prev(above)->a - a) < RmProfile::SameA) ||
           (above != points.end() && std::fabs(above->a - a) < RmProfile::SameA);
}

} // namespace

void RmProfileCrossing::Stretches::Add(double low, double high) {
    if (high < low)
        std::swap(low, high);
    // Walks add in ascending A mostly: at or after the last stretch, which is the
    // one the search below would find.
    if (!stretches_.empty() && low >= stretches_.back().first) {
        auto& last = stretches_.back();
        if (last.second < low)
            stretches_.emplace_back(low, high);
        else
            last.second = std::max(last.second, high);
        return;
    }
    // The first stretch that ends at or after low: those before lie wholly below.
    auto at =
        std::lower_bound(stretches_.begin(), stretches_.end(), low,
                         [](const std::pair<double, double>& s, double v) { return s.second < v; });
    if (at == stretches_.end() || high < at->first) {
        stretches_.insert(at, {low, high});
        return;
    }
    at->first = std::min(at->first, low);
    at->second = std::max(at->second, high);
    // Swallow the stretches that the widened one now reaches.
    auto next = std::next(at);
    while (next != stretches_.end() && !(at->second < next->first)) {
        at->second = std::max(at->second, next->second);
        next = stretches_.erase(next);
        at = std::prev(next);
    }
}

void RmProfileCrossing::Stretches::Add(const Stretches& other) {
    for (const auto& [low, high] : other.stretches_)
        Add(low, high);
}

bool RmProfileCrossing::Stretches::Meets(double low, double high) const {
    const auto at =
        std::lower_bound(stretches_.begin(), stretches_.end(), low,
                         [](const std::pair<double, double>& s, double v) { return s.second < v; });
    return at != stretches_.end() && !(high < at->first);
}

namespace {

// The stretch of the point at index and its neighbours: where its segments lie.
void AddAround(RmProfileCrossing::Stretches& to,
               const std::vector<RmProfileCrossing::Vertex>& points, std::size_t index) {
    const double low = points[index > 0 ? index - 1 : index].a;
    const double high = points[index + 1 < points.size() ? index + 1 : index].a;
    to.Add(low, high);
}

} // namespace

int RmProfileCrossing::CalcIntersections(const RmSection& section, RmProfile& self, Points& x,
                                         RmProfile& other, Points& y, bool* met, WalkNotes* notes,
                                         const Stretches* only) {
    *met = false;
    if (notes)
        notes->Clear();
    if (&other == &self || x.points.size() < 2 || y.points.size() < 2)
        return 0;
    // RmProfile::Overlaps of the other with this one's A range.
    const double a0 = x.points.front().a, a1 = x.points.back().a;
    const double first = y.points.front().a, last = y.points.back().a;
    if (!(Between(a0, first, last) || Between(a1, first, last) || Between(first, a0, a1) ||
          Between(last, a0, a1)))
        return 0;
    auto place = [&section](RmProfilePoint* p, double a) {
        VmCoord at(section.X(), section.Y());
        at.Move(section.GetDirection(), a, 0);
        p->Set(at.X(), at.Y());
    };
    // The stretches to look at, widened by what this walk puts in.
    thread_local Stretches focus;
    std::size_t focusAt = 0;
    if (only)
        focus = *only;
    WalkCursor cursor;
    int crossings = 0;
    bool firstSegment = true;
    RmAZPoint hit;
    // Where every point has a height, the segments whose candidates lie apart pass
    // in a tight loop.
    const bool passApart = !only && x.heights && y.heights;
    for (std::size_t i = 0; i + 1 < x.points.size(); ++i) {
        // The tolerance of the largest coordinate of both profiles as they stand.
        const double tolerance = ToleranceAt(std::max(x.magnitude, y.magnitude));
        bool runsTried = false;
        if (passApart) {
            const std::size_t from = i;
            i = PassApart(x, i, y, cursor, tolerance, runsTried);
            if (i != from)
                firstSegment = false;
            if (i + 1 >= x.points.size())
                break;
        }
        const Vertex p = x.points[i];
        const Vertex n = x.points[i + 1];
        if (n.gap || (only && !focus.Meets(focusAt, p.a, n.a))) {
            firstSegment = false;
            continue;
        }
        const bool found = HitSorted(y, cursor, p, n, !firstSegment, tolerance, *met,
                                     notes ? &notes->met : nullptr, &hit, runsTried);
        firstSegment = false;
        if (!found)
            continue;
        ++crossings;
        std::size_t s = cursor.first;
        while (s < y.points.size() && !(y.points[s].a > hit.GetA()))
            ++s;
        if (!Merges(y.points, s, hit.GetA())) {
            auto* onOther = new RmProfilePoint();
            onOther->SetFields(*other.End(), RmData::MaskAllFields);
            onOther->SetAZPoint(0, 0, hit.Z(), hit.GetA(), hit.GetB());
            place(onOther, hit.GetA());
            RmProfilePoint* successor = s < y.points.size() ? y.points[s].point : nullptr;
            if (other.Add(onOther, successor) == onOther) {
                const std::size_t at = Inserted(y, onOther, cursor.first);
                cursor.reach = cursor.first;
                if (notes)
                    AddAround(notes->newOnOther, y.points, at);
                if (only) {
                    AddAround(focus, y.points, at);
                    focusAt = 0;
                }
            }
        }
        if (hit.GetA() - p.a > RmProfile::SameA && !Merges(x.points, i + 1, hit.GetA())) {
            auto* onThis = new RmProfilePoint();
            onThis->SetFields(*self.End(), RmData::MaskAllFields);
            onThis->SetAZPoint(0, 0, hit.Z(), hit.GetA(), hit.GetB());
            place(onThis, hit.GetA());
            std::size_t unused = 0;
            if (self.Add(onThis, n.point) == onThis) {
                Inserted(x, onThis, unused);
                if (notes)
                    notes->newOnSelf.Add(p.a, n.a);
                if (only) {
                    focus.Add(p.a, n.a);
                    focusAt = 0;
                }
            }
        }
    }
    if (only)
        *met = true;
    return crossings;
}

bool RmProfile::Height(RmAZPoint* point) const {
    if (!point || count_ < 2)
        return false;
    const double a = point->GetA();
    for (const RmProfilePoint* p = First(); p != Last(); p = p->GetNext()) {
        const RmProfilePoint* n = p->GetNext();
        if (std::fabs(p->GetA() - a) <= kHeightTolerance) {
            // A point on a segment at either side gives its own height.
            if (!p->IsGap() || !n->IsGap()) {
                point->SetZ(p->Z());
                return true;
            }
        } else if (Between(a, p->GetA(), n->GetA()) && !n->IsGap()) {
            const double span = n->GetA() - p->GetA();
            point->SetZ(Lerp(p->Z(), n->Z(), (a - p->GetA()) / span));
            return true;
        }
    }
    const RmProfilePoint* last = Last();
    if (std::fabs(last->GetA() - a) <= kHeightTolerance && !last->IsGap()) {
        point->SetZ(last->Z());
        return true;
    }
    return false;
}

bool RmProfile::Overlaps(double a0, double a1) const {
    if (count_ < 2)
        return false;
    const double first = First()->GetA();
    const double last = Last()->GetA();
    return Between(a0, first, last) || Between(a1, first, last) || Between(first, a0, a1) ||
           Between(last, a0, a1);
}

bool RmProfile::IsSorted() const {
    if (IsFreeOrder())
        return false;
    for (const RmProfilePoint* p = First(); p != End() && p->GetNext() != End(); p = p->GetNext())
        if (!(p->GetA() < p->GetNext()->GetA()))
            return false;
    return true;
}

bool RmProfile::Hit(const RmProfilePoint*& cursor, bool sorted, const RmAZPoint& start,
                    const RmAZPoint& end, bool farthest, bool skipStart, RmAZPoint* result) const {
    const double low = std::min(start.GetA(), end.GetA());
    const double high = std::max(start.GetA(), end.GetA());
    // Segments that end before the segment's A range cannot meet it, nor can any
    // later one of an earlier segment of a sorted walk.
    if (sorted)
        while (cursor != End() && cursor->GetNext() != End() && cursor->GetNext()->GetA() < low)
            cursor = cursor->GetNext();
    double best = farthest ? -kNone : kNone;
    bool found = false;
    // Without heights AZIntersection works on other values: no pair is passed by.
    const bool heights = start.HasZ() && end.HasZ();
    const double s1a = start.GetA(), s1z = start.Z(), s2a = end.GetA(), s2z = end.Z();
    if (sorted && heights && cursor != End() && cursor->GetNext() != End()) {
        // The run of candidates as a whole first: points of increasing A.
        double lowZ = cursor->Z(), highZ = lowZ, magnitude = 0;
        const RmProfilePoint* p = cursor;
        bool run = true;
        for (; p != End() && p->GetNext() != End() && !(p->GetA() > high); p = p->GetNext()) {
            const RmProfilePoint* n = p->GetNext();
            run = run && p->HasZ() && n->HasZ();
            lowZ = std::min(lowZ, std::min(p->Z(), n->Z()));
            highZ = std::max(highZ, std::max(p->Z(), n->Z()));
            magnitude = std::max(magnitude, std::max(std::fabs(p->Z()), std::fabs(n->Z())));
        }
        if (p == cursor)
            return false;
        const double lowA = cursor->GetA(), highA = p->GetA();
        magnitude = std::max({magnitude, std::fabs(lowA), std::fabs(highA), std::fabs(s1a),
                              std::fabs(s1z), std::fabs(s2a), std::fabs(s2z)});
        if (run && RmProfileCrossing::RunApart(s1a, s1z, s2a, s2z, lowA, highA, lowZ, highZ,
                                               RmProfileCrossing::ToleranceAt(magnitude)))
            return false;
    }
    for (const RmProfilePoint* p = cursor; p != End() && p->GetNext() != End(); p = p->GetNext()) {
        if (sorted && p->GetA() > high)
            break;
        const RmProfilePoint* n = p->GetNext();
        if (n->IsGap())
            continue;
        if (heights && p->HasZ() && n->HasZ() &&
            !RmProfileCrossing::MayMeet(p->GetA(), p->Z(), n->GetA(), n->Z(), s1a, s1z, s2a, s2z))
            continue;
        RmAZPoint crossing;
        if (!crossing.AZIntersection(*p, *n, start, end))
            continue;
        const double d = std::hypot(crossing.GetA() - start.GetA(), crossing.Z() - start.Z());
        if (skipStart && d <= kTolerance)
            continue;
        if (farthest ? d > best : d < best) {
            best = d;
            result->SetAZ(crossing.GetA(), crossing.Z());
            found = true;
        }
    }
    return found;
}

bool RmProfile::Intersection(RmAZPoint* result, const RmAZPoint& start, const RmAZPoint& end,
                             bool farthest) const {
    if (!result || !Overlaps(start.GetA(), end.GetA()))
        return false;
    if (end.HasItemFlag(VmItem::FlagHidden))
        return false;
    const RmProfilePoint* cursor = First();
    RmAZPoint hit;
    if (!Hit(cursor, IsSorted(), start, end, farthest, false, &hit))
        return false;
    result->SetAZ(hit.GetA(), hit.Z());
    return true;
}

int RmProfile::CalcIntersections(const RmSection& section, RmProfile* other) {
    if (!other || other == this || count_ < 2 || other->count_ < 2 ||
        !other->Overlaps(First()->GetA(), Last()->GetA()))
        return 0;
    // Both sorted: the other's segments are scanned from a cursor that only moves
    // on, so the walk costs the points of both and the crossings, not their product.
    const bool sorted = IsSorted() && other->IsSorted();
    const RmProfilePoint* cursor = other->First();
    auto place = [&section](RmProfilePoint* p, double a) {
        VmCoord at(section.X(), section.Y());
        at.Move(section.GetDirection(), a, 0);
        p->Set(at.X(), at.Y());
    };
    int crossings = 0;
    bool firstSegment = true;
    // Only A and Z are set by a hit, and only read after one.
    RmAZPoint hit;
    for (RmProfilePoint* p = First(); p != End() && p->GetNext() != End(); p = p->GetNext()) {
        const RmProfilePoint* n = p->GetNext();
        if (n->IsGap()) {
            firstSegment = false;
            continue;
        }
        if (!sorted)
            cursor = other->First();
        // A crossing at the start of a segment is the end of the one before (or the
        // point just inserted): only the first segment takes it.
        const bool found = other->Hit(cursor, sorted, *p, *n, false, !firstSegment, &hit);
        firstSegment = false;
        if (!found)
            continue;
        ++crossings;
        auto onOther = std::make_unique<RmProfilePoint>();
        onOther->SetFields(*other->End(), RmData::MaskAllFields);
        onOther->SetAZPoint(0, 0, hit.Z(), hit.GetA(), hit.GetB());
        place(onOther.get(), hit.GetA());
        // In a sorted profile the point goes before the first one past it, which lies
        // a step or two on from the cursor: Add takes that as its place when it is
        // one (the same place its search from the end finds), else it searches.
        RmProfilePoint* successor = nullptr;
        if (sorted) {
            const RmProfilePoint* s = cursor;
            while (s != other->End() && !(s->GetA() > hit.GetA()))
                s = s->GetNext();
            if (s != other->End())
                successor = const_cast<RmProfilePoint*>(s); // a point of other, which is ours
        }
        other->Add(onOther.release(), successor);
        if (hit.GetA() - p->GetA() > SameA) {
            auto onThis = std::make_unique<RmProfilePoint>();
            onThis->SetFields(*End(), RmData::MaskAllFields);
            onThis->SetAZPoint(0, 0, hit.Z(), hit.GetA(), hit.GetB());
            place(onThis.get(), hit.GetA());
            // Between p and n: the walk goes on from it.
            Add(onThis.release(), p->GetNext());
        }
    }
    return crossings;
}

void RmProfile::Clip(double from, double to) {
    for (RmProfilePoint* p = First(); p != End() && p->GetA() < from;) {
        RmProfilePoint* next = p->GetNext();
        if (next == End() || next->GetA() < from || next->GetA() - from < SameA) {
            // Nothing of the profile lies between this point and the bound, or the
            // next point already stands on it.
            Remove(p, true);
            p = next;
            continue;
        }
        MoveTo(p, *next, from);
        break;
    }
    for (RmProfilePoint* p = Last(); p != End() && p->GetA() > to;) {
        RmProfilePoint* prev = p->GetPrev();
        if (prev == End() || prev->GetA() > to || to - prev->GetA() < SameA) {
            Remove(p, true);
            p = prev;
            continue;
        }
        MoveTo(p, *prev, to);
        break;
    }
    Invalidate();
}

const RmProfilePoint* RmProfile::GetAB(RmAZPoint* point) const {
    if (!point || count_ < 2)
        return nullptr;
    const VmCoord at(point->X(), point->Y());
    double a = 0;
    double b = kNone;
    const RmProfilePoint* answer = nullptr;
    for (const RmProfilePoint* p = First(); p != Last(); p = p->GetNext()) {
        const RmProfilePoint* n = p->GetNext();
        const double length = p->Distance(*n, tarn::axis::Plan);
        if (length <= kTolerance)
            continue;
        const double d = at.Distance(*p, *n, tarn::axis::Plan);
        if (d >= std::fabs(b))
            continue;
        const double h = at.Projection(*p, *n, tarn::axis::Plan);
        if (h >= 0 && h <= length) {
            a = p->GetA() + h;
            b = at.Alignment(*p, *n) * d;
            answer = n;
        } else if (h > length && n != Last()) {
            // Past this segment and before the next one: at the corner n, on the
            // outer side of the turn there.
            const RmProfilePoint* next = n->GetNext();
            if (at.Projection(*n, *next, tarn::axis::Plan) < 0) {
                const double corner = at.Distance(*n, tarn::axis::Plan);
                if (corner < std::fabs(b)) {
                    const int turn = next->Alignment(*p, *n);
                    a = n->GetA();
                    b = (turn > 0 ? -1 : 1) * corner;
                    answer = n;
                }
            }
        }
    }
    point->SetA(a);
    point->SetB(b);
    return answer;
}

const RmProfilePoint* RmProfile::GetXYZ(RmAZPoint* point) const {
    if (!point || count_ < 2)
        return nullptr;
    const double a = point->GetA();
    for (const RmProfilePoint* n = First()->GetNext(); n != End(); n = n->GetNext()) {
        const RmProfilePoint* p = n->GetPrev();
        const bool inside =
            p == First() ? p->GetA() <= a && a <= n->GetA() : p->GetA() < a && a <= n->GetA();
        if (!inside)
            continue;
        VmCoord at(p->X(), p->Y());
        at.Move(*n, a - p->GetA());
        point->Set(at.X(), at.Y());
        if (p->HasZ() && n->HasZ()) {
            const double span = n->GetA() - p->GetA();
            point->SetZ(span > 0 ? Lerp(p->Z(), n->Z(), (a - p->GetA()) / span) : p->Z());
        }
        return n;
    }
    return nullptr;
}

tool::Box RmProfile::GetAZArea() const {
    tool::Box box;
    for (const RmProfilePoint* p = First(); p != End(); p = p->GetNext()) {
        if (p->IsGap() && p->GetNext() != End() && p->GetNext()->IsGap())
            continue;
        box.Expand(p->GetA(), p->Z());
    }
    return box;
}

tool::Box RmProfile::GetArea(VmGraph* graph) {
    auto build = [this](const VmGraph* g) {
        const bool section = g && g->GetViewKind() == VmGraph::ViewSection;
        tool::Box box;
        for (const RmProfilePoint* p = First(); p != End(); p = p->GetNext()) {
            if (p->IsGap() && p->GetNext() != End() && p->GetNext()->IsGap())
                continue;
            VmCoord c = section ? VmCoord(p->GetA(), p->Z(), p->GetB()) : VmCoord(*p);
            if (!section && !p->HasXY())
                continue;
            if (g)
                c = g->RotCoord(c);
            if (section || p->HasZ())
                box.Expand(c.X(), c.Y(), c.Z());
            else
                box.Expand(c.X(), c.Y());
        }
        return box;
    };
    if (graph)
        return build(graph);
    if (const tool::Box* cached = CachedArea())
        return *cached;
    // The centre height: at the centre offset, between the last pair of points that
    // holds it.
    centerHeight_ = 0;
    for (const RmProfilePoint* p = First(); p != End() && p->GetNext() != End(); p = p->GetNext()) {
        const RmProfilePoint* n = p->GetNext();
        if (p->GetA() < centerOffset_ && centerOffset_ <= n->GetA())
            centerHeight_ =
                Lerp(p->Z(), n->Z(), (centerOffset_ - p->GetA()) / (n->GetA() - p->GetA()));
    }
    const tool::Box box = build(nullptr);
    if (centerHeight_ == 0 && box.HasZ())
        centerHeight_ = (box.minZ + box.maxZ) / 2;
    return CacheArea(box);
}
