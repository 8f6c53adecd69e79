// Extent and drawing of point lists.
#include <cmath>

#include "platform/fellbase/geometry.h"
#include "platform/fellbase/paint.h"
#include "tarn/base/constants.h"
#include "tarn/model/pointlist.h"

namespace {

void ExpandPoint(tool::Box& box, const VmCoord& p) {
    if (p.HasZ())
        box.Expand(p.X(), p.Y(), p.Z());
    else
        box.Expand(p.X(), p.Y());
}

// Grows the box by the arc from `from` around `centre` to `to` (the centre's arc
// sense): its ends and every axis extreme that the sweep passes.
void ExpandArc(tool::Box& box, const VmCoord& from, const VmCoord& centre, const VmCoord& to) {
    ExpandPoint(box, from);
    ExpandPoint(box, to);
    const double radius = centre.Distance(from, tarn::axis::Plan);
    const double sweep = centre.CentralAngle(from, to, tarn::axis::Plan).Get();
    if (radius <= VmCoord::Tolerance || sweep <= 0)
        return;
    // Walk from the start direction in the sense of the arc.
    const double start = centre.Direction(from).Get();
    const double sense = centre.ArcSense() ? -1.0 : 1.0;
    for (int k = 0; k < 4; ++k) {
        const double axis = k * tool::Angle::Pi / 2;
        double turn = std::fmod(sense * (axis - start), tool::Angle::TwoPi);
        if (turn < 0)
            turn += tool::Angle::TwoPi;
        if (turn <= sweep)
            box.Expand(centre.X() + radius * std::cos(axis), centre.Y() + radius * std::sin(axis));
    }
}

// The extent of the points, each seen through view (identity or the graph's
// rotation). Centres of arcs on lines stand for their arc.
template <class View> tool::Box BuildArea(const RmPointList& list, View view, bool mirrored) {
    tool::Box box;
    for (const RmPoint* p = list.First(); p != list.End(); p = p->GetNext()) {
        if (!p->HasItemFlag(VmItem::FlagCentre)) {
            ExpandPoint(box, view(*p));
            continue;
        }
        if (p->GetType() != RmListPoint::TypeLinePoint || p->GetPrev() == list.End() ||
            p->GetNext() == list.End())
            continue;
        // The arc sense belongs to the stored point; a mirroring view turns it on
        // the copy only.
        VmCoord centre = view(*p);
        if (mirrored)
            centre.ToggleCoordFlag(VmCoord::FlagArcSense);
        ExpandArc(box, view(*p->GetPrev()), centre, view(*p->GetNext()));
    }
    return box;
}

} // namespace

tool::Box RmPointList::GetArea(VmGraph* graph) {
    if (graph && graph->Rotates())
        return BuildArea(
            *this, [graph](const VmCoord& c) { return graph->RotCoord(c); }, GetXySystem() == 1);
    const tool::Box* cached = CachedArea();
    if (!cached)
        cached = &CacheArea(BuildArea(
            *this, [](const VmCoord& c) { return c; }, false));
    return graph ? graph->RotRect(*cached) : *cached;
}

void RmPointList::Paint(VmPaint* paint) const {
    if (!paint)
        return;
    VmGraph* graph = paint->GetGraph();
    if (!ShouldDraw(graph))
        return;
    const bool markedOnly = graph && graph->HasFlag(VmGraph::FlagMarkedOnly);
    for (const RmPoint* p = First(); p != End(); p = p->GetNext()) {
        if (paint->IsCancelled())
            return;
        if (p->HasItemFlag(VmItem::FlagHidden))
            continue;
        if (markedOnly && !p->HasItemFlag(RmListPoint::FlagMarked))
            continue;
        if (p->PaintText(paint))
            continue;
        p->Paint(paint);
        p->PaintSett(paint);
        if (p->IsSelected())
            paint->Selected(graph ? graph->RotCoord(*p) : VmCoord(*p));
    }
}
