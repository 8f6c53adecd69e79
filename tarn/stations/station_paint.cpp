// Drawing of stations: the station point, its error ellipse, the sight lines to the
// references with their ellipses, and the survey points.
#include "platform/cairn/angle.h"
#include "platform/fellbase/paint.h"
#include "tarn/stations/station.h"

namespace {
// 200 / pi: gon per radian. An angular error in gon times a distance over this is
// the error across the sight line.
constexpr double kGonPerRadian = 63.66197723675813;
} // namespace

void RmStation::Paint(VmPaint* paint) const {
    if (!paint)
        return;
    VmGraph* graph = paint->GetGraph();
    if (!ShouldDraw(graph) || !point_.HasXY())
        return;
    const auto view = [graph](const VmCoord& c) { return graph ? graph->RotCoord(c) : c; };
    point_.Paint(paint);
    point_.PaintSett(paint);
    const VmCoord at = view(point_);
    if (errors_.HasXY()) {
        const double factor = graph ? graph->GetEllipseFactor() : 1.0;
        paint->Ellipse(at, errors_.X() * factor, errors_.Y() * factor, tool::Angle(), 2);
    }
    for (const RmReference* r = First(); r != End(); r = r->GetNext()) {
        if (paint->IsCancelled())
            return;
        if (!r->HasXY() || (r->GetFirstMask() & tarn::axis::Plan) == 0)
            continue;
        const VmCoord target = view(*r);
        paint->Line(at, target);
        const VmCoord& errors = r->GetErrors();
        if (!errors.HasXY())
            continue;
        // Without an observation there is no distance: the error across the sight
        // line is then 0.
        const double distance = r->Amount() > 0 ? r->First()->Distance(tarn::axis::Space) : 0.0;
        paint->Ellipse(target, errors.X() * distance / kGonPerRadian, errors.Y(),
                       at.Direction(target), 3);
    }
    for (const RmReference* s = FirstSurvey(); s != EndSurvey(); s = s->GetNext()) {
        if (paint->IsCancelled())
            return;
        if (!s->HasXY())
            continue;
        s->Paint(paint);
        s->PaintSett(paint);
    }
}
