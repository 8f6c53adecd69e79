/*
 * Builds and edits the point list of one surface line: made empty, copied or derived from a map
 * line, then changed by filing, removing and altering points. The list is a ring closed by a head
 * point, End(), which carries the profile's own fields and stops walks in both directions, so
 * Initialize has to run before the list is used. Add files a new point by its A through Search, or
 * as it comes in a free-ordered profile, and it may hand back an existing point instead. Changes
 * to heights, fields and plan positions call Invalidate afterwards.
 */
#include "tarn/profiles/profile.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/cairn/convert.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/transformation.h"
#include "tarn/lines/line.h"
#include "tarn/model/access.h"
#include "tarn/util/codestring.h"

namespace {
// The least step in A between two points made from a line, so that coincident line
// points stay two profile points.
constexpr double kLeastStep = 0.0001;
constexpr double kTolerance = VmCoord::Tolerance;
} // namespace

RmProfile::RmProfile() : VtListElement<RmProfilePoint>(nullptr, TypeProfile) {
    Initialize();
}

RmProfile::RmProfile(const std::string& code) : RmProfile() {
    End()->SetString(tarn::field::T1, code);
}

RmProfile::RmProfile(const std::string& space, const std::string& code) : RmProfile() {
    std::string t1;
    End()->SetString(tarn::field::T1, SpaceCode(t1, space, code));
}

// Points are appended with AddItem, not Add, so their order is kept as it stands, even when it is
// not ascending in A, and close points are not merged. The centre offset and height are not
// carried over: Initialize zeroes them.
RmProfile::RmProfile(const RmProfile& other)
    : VtListElement<RmProfilePoint>(other), VtLink<RmProfile>(other) {
    SetParent(nullptr);
    Initialize();
    End()->SetFields(*other.End(), RmData::MaskAllFields);
    for (const RmProfilePoint* p = other.First(); p != other.End(); p = p->GetNext())
        AddItem(new RmProfilePoint(*p));
}

RmProfile::RmProfile(const RmLine& line, double start) : RmProfile() {
    const RmPoint* record = line.End();
    End()->SetFields(*record, RmData::MaskAllFields);
    start = line.GetStartSection(start);
    End()->SetA(start);
    const RmPoint* previous = nullptr; // the last line point that is not a centre
    double a = start;
    for (const RmPoint* p = line.First(); p != line.End(); p = p->GetNext()) {
        if (p->HasItemFlag(VmItem::FlagCentre))
            continue;
        // The first point that is not a centre has no predecessor and takes the start chainage
        // itself.
        if (previous) {
            const RmPoint* before = p->GetPrev();
            double step = 0;
            if (before->HasItemFlag(VmItem::FlagCentre)) {
                // An arc: its radius times its sweep in the arc's sense, as the line's
                // chainage measures it; no arc to speak of is the chord.
                const double r = previous->Distance(*before, tarn::axis::Plan);
                // A quarter circle of radius 10 gives a step of 10 * pi/2, about 15.708, where its
                // chord would give only 14.142.
                const double sweep = before->CentralAngle(*previous, *p).Get();
                step = r > kTolerance && r * sweep > kTolerance
                           ? r * sweep
                           : previous->Distance(*p, tarn::axis::Plan);
            } else {
                step = previous->Distance(*p, tarn::axis::Plan);
            }
            // The least step is far above SameA. Without it, coincident line points would share
            // one A, and Add would delete the second of them in an ordered profile.
            a += std::max(step, kLeastStep);
        }
        auto point = std::make_unique<RmProfilePoint>(*p, a);
        Add(point.release());
        previous = p;
    }
}

// The constructors hand the base no head, so it is made here; a list that already has one keeps
// it.
void RmProfile::Initialize() {
    if (!HasSentinel()) {
        auto* head = new RmProfilePoint();
        Init(head);
    }
    End()->SetType(RmProfilePoint::TypeProfilePoint);
    End()->SetItemFlag(VmItem::FlagSentinel);
    End()->SetParent(this);
    centerOffset_ = 0;
    centerHeight_ = 0;
}

// The head is asked each time, so setting T1 to "9" changes how later calls of Add file their
// points. The comparison is with the whole field: "A:9" is not free-ordered.
bool RmProfile::IsFreeOrder() const {
    return HasItemFlag(FlagFreeOrder) ||
           std::string_view(End()->GetField(tarn::field::T1)) == FreeCode;
}

// Takes ownership of the point and may delete it, so the caller must go on with the returned one.
RmProfilePoint* RmProfile::Search(RmProfilePoint* point) {
    const double a = point->GetA();
    // The points are in ascending A: walked from the end, appending in order (as
    // making a profile from a line does) costs one step.
    RmProfilePoint* before = End();
    while (before->GetPrev() != End() && before->GetPrev()->GetA() > a)
        before = before->GetPrev();
    // Both neighbours are tested because a point already there may lie just below or just above
    // the new A. With points at 0, 10 and 20, a new A of 10 stops before 20 and matches the
    // predecessor; 10 - 5e-10 stops before 10 and matches that point itself.
    for (RmProfilePoint* near : {before->GetPrev(), before}) {
        if (near != End() && std::fabs(near->GetA() - a) < SameA) {
            delete point;
            return near;
        }
    }
    return AddItem(point, before);
}

RmProfilePoint* RmProfile::Add(RmProfilePoint* point, RmProfilePoint* successor) {
    if (!point)
        return nullptr;
    // The successor is a hint: one that is the head, belongs to another profile or does not fit
    // the order is ignored, and Search finds the place.
    if (successor && successor != End() && successor->GetParent() == this) {
        if (IsFreeOrder())
            return AddItem(point, successor);
        const RmProfilePoint* before = successor->GetPrev();
        const double a = point->GetA();
        // Only where both neighbours leave room for it.
        if ((before == End() || a - before->GetA() >= SameA) && successor->GetA() - a >= SameA)
            return AddItem(point, successor);
    }
    if (IsFreeOrder())
        return AddItem(point);
    return Search(point);
}

RmProfilePoint* RmProfile::Remove(RmProfilePoint* point, bool destroy) {
    if (count_ == 0)
        throw Exception(tarn::key::EmptyList, "");
    if (!point)
        point = Last();
    if (point == End() || point->GetParent() != this)
        return nullptr;
    if (point->Locked())
        throw Exception(tarn::key::FileLocked);
    // With destroy, success returns null just as a foreign point does, so the result does not tell
    // the two apart.
    return RemoveItem(point, destroy);
}

int RmProfile::RemoveFromPoint(RmProfilePoint* point, bool after) {
    if (!point || point == End() || point->GetParent() != this)
        return 0;
    int removed = 0;
    while (point != End()) {
        // The neighbour is read before Remove deletes the point. Going backwards, the predecessor
        // of the first point is the head, which ends the loop.
        RmProfilePoint* next = after ? point->GetNext() : point->GetPrev();
        Remove(point, true);
        ++removed;
        point = next;
    }
    return removed;
}

// A locked point among the selected ones makes Remove throw; those deleted before it stay deleted.
unsigned int RmProfile::ClearSelected() {
    unsigned int removed = 0;
    for (RmProfilePoint* p = First(); p != End();) {
        RmProfilePoint* next = p->GetNext();
        if (p->IsSelected()) {
            Remove(p, true);
            ++removed;
        }
        p = next;
    }
    return removed;
}

RmProfilePoint* RmProfile::FindIndex(int index) const {
    // A point with an empty T6 matches no index, not even 0.
    for (RmProfilePoint* p = First(); p != End(); p = p->GetNext())
        if (!p->IsEmpty(tarn::field::T6) &&
            cairn::ConvertInt(p->GetField(tarn::field::T6)) == index)
            return p;
    return nullptr;
}

void RmProfile::ChangeHeight(double dz) {
    for (RmProfilePoint* p = First(); p != End(); p = p->GetNext())
        p->SetZ(p->Z() + dz);
    Invalidate();
}

RmProfilePoint* RmProfile::Continue(double distance, double slope, int flags) {
    if (count_ == 0)
        return nullptr;
    auto* point = new RmProfilePoint();
    point->SetFields(*End(), RmData::MaskAllFields);
    const RmProfilePoint* from = (flags & ContinueFirst) ? First() : Last();
    const double a = (flags & ContinueFirst) ? from->GetA() - distance : from->GetA() + distance;
    point->SetAZ(a, from->Z() - distance * slope);
    // Add may return the old end point: at distance 0 in an ordered profile the new point is
    // deleted. Otherwise, a distance of 5 with slope 0.02 puts it 0.1 lower, in either direction.
    return Add(point);
}

void RmProfile::SetFields(const RmData& source, unsigned int mask) {
    End()->SetFields(source, mask);
    for (RmProfilePoint* p = First(); p != End(); p = p->GetNext())
        p->SetFields(source, mask);
    Invalidate();
}

void RmProfile::SetString(int index, const std::string& value) {
    End()->SetString(index, value);
    Invalidate();
}

std::string RmProfile::GetString(int index) const {
    return End()->GetString(index);
}

void RmProfile::SetString(int index, const std::string& prefix, const std::string& value) {
    End()->SetString(index, prefix, value);
    Invalidate();
}

std::string RmProfile::GetString(const std::string& name) const {
    return End()->GetString(std::string_view(name));
}

bool RmProfile::HasSpace() const {
    return ::HasSpace(End()->GetString(tarn::field::T1));
}

bool RmProfile::IsConstruct() const {
    return HasCode(End()->GetString(tarn::field::T1), ConstructCode);
}

std::string RmProfile::GetPictureCode(const std::string& code) {
    const int n = cairn::ConvertInt(GetCode(code), cairn::ConvertWhole);
    // Codes 14 and 114 share the picture code 9014; 100 still gives 9100, while 101 gives 9001.
    return std::to_string(9000 + (n <= 100 ? n : n - 100));
}

void RmProfile::Transform(cairn::Transformation* transformation) {
    for (RmProfilePoint* p = First(); p != End(); p = p->GetNext())
        p->TransformPoint(transformation);
    Invalidate();
}

void RmProfile::Access(RmAccess* access) {
    if (!access || HasItemFlag(FlagHidden))
        return;
    const VmGraph* graph = access->GetGraph();
    if (graph && graph->HasFlag(VmGraph::FlagMarkedOnly) && !HasItemFlag(FlagAlwaysDraw))
        return;
    for (RmProfilePoint* p = First(); p != End();) {
        // Read before the visit, so that the visitor may remove the point it is given.
        RmProfilePoint* next = p->GetNext();
        access->Visit(p);
        p = next;
    }
}

void RmProfile::SetCenterOffset(double offset) {
    centerOffset_ = offset;
    // The centre height is taken at this offset when the extent is built, so the extent has to be
    // built again.
    Invalidate();
}
