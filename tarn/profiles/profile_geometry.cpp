// Interpolation, crossings, clipping, plan chainage and extents of a profile.
#include <cmath>
#include <memory>

#include "platform/fellbase/paint.h"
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
    for (const RmProfilePoint* p = cursor; p != End() && p->GetNext() != End(); p = p->GetNext()) {
        if (sorted && p->GetA() > high)
            break;
        const RmProfilePoint* n = p->GetNext();
        if (n->IsGap())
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
    for (RmProfilePoint* p = First(); p != End() && p->GetNext() != End(); p = p->GetNext()) {
        const RmProfilePoint* n = p->GetNext();
        if (n->IsGap()) {
            firstSegment = false;
            continue;
        }
        if (!sorted)
            cursor = other->First();
        RmAZPoint hit;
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
        other->Add(onOther.release());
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
