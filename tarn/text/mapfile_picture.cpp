// The picture of a map file: its labels, lines and marks as map elements of another
// map file. Declared with the map file; defined here, over the picture context.
#include <string>

#include "platform/cairn/convert.h"
#include "platform/fellbase/drawdata.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/settpoint.h"
#include "tarn/base/constants.h"
#include "tarn/files/mapfile.h"
#include "tarn/lines/internal/line_paint.h"
#include "tarn/lines/line.h"
#include "tarn/lines/linelist.h"
#include "tarn/text/label.h"
#include "tarn/text/picturecontext.h"

namespace {

// The labels and symbols of a line as the screen places them, made into map elements.
void PictureLineLabels(const RmLine* line, RmMapFile* target, const VmGraph* graph) {
    RmPictureContext context(target, graph, 0);
    if (ShowsLineLabels(graph, *line))
        PaintLineLabels(context, *line);
    const VmDrawData* draw = line->Record()->GetDrawData();
    const VmDisplay* display = graph->GetDisplay();
    if (!draw && display)
        draw = display->GetDraw(line->GetString(tarn::field::T3), VmPaint::KindPoint);
    PaintLineSymbols(context, *line, draw ? *draw : VmDrawData::Default());
}

} // namespace

void RmMapFile::Picture(RmMapFile* target, VmGraph* graph) const {
    if (!target)
        return;
    // Drawing into itself would append to the lists it walks.
    if (target == this)
        throw Exception(tarn::key::Error, "a map file cannot draw its picture into itself");

    for (const RmPoint* p = points_->First(); p != points_->End(); p = p->GetNext())
        PictureLabel(p, target, graph);
    for (const RmLine* line = lines_->First(); line != lines_->End(); line = line->GetNext()) {
        for (const RmPoint* p = line->First(); p != line->End(); p = p->GetNext())
            PictureLabel(p, target, graph);
        target->GetLines()->Add(RmLine::Create(*line));
        if (graph)
            PictureLineLabels(line, target, graph);
    }

    const VmSettPoint* settings = graph ? graph->GetSettPoint() : nullptr;
    if (!settings || !(settings->flags & VmSettPoint::FlagShowPoints))
        return;
    const std::string code = "9086";
    const VmDisplay* display = graph->GetDisplay();
    const VmDrawData* draw = display ? display->GetDraw(code, VmPaint::KindLine) : nullptr;
    const double size = (draw ? draw : &VmDrawData::Default())->GetFirstSize();
    const double a = graph->GetMetricValue(size / 2);
    RmPictureContext context(target, graph, 0);
    for (const RmPoint* p = marks_->First(); p != marks_->End(); p = p->GetNext()) {
        const double x = p->X(), y = p->Y();
        // Kind 1 is the diagonal cross, every other kind the upright one.
        if (cairn::ConvertInt(p->GetField(tarn::field::T6)) == 1) {
            context.AddLine(VmCoord(x - a, y - a), VmCoord(x + a, y + a), code);
            context.AddLine(VmCoord(x - a, y + a), VmCoord(x + a, y - a), code);
        } else {
            context.AddLine(VmCoord(x - a, y), VmCoord(x + a, y), code);
            context.AddLine(VmCoord(x, y - a), VmCoord(x, y + a), code);
        }
    }
}
