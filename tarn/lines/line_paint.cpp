// Drawing of lines and line lists: bodies, filled areas, labels, symbols, points.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/cairn/convert.h"
#include "platform/fellbase/context.h"
#include "platform/fellbase/geometry.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/settpoint.h"
#include "tarn/base/constants.h"
#include "tarn/lines/internal/line_paint.h"
#include "tarn/lines/line.h"
#include "tarn/lines/linelist.h"

namespace {

// Settings flag word: areas are filled.
constexpr unsigned int SettFillAreas = 0x10;
// Settings label option: line widths come from an attribute.
constexpr unsigned int OptionWidthAttribute = 0x8;
// Pen of the radii of arcs.
constexpr int PenArcRadius = 25;
// Arcs of areas become chords of at most this angle.
constexpr double AreaChordAngle = 0.1;
// Pixels farther out than this are dropped from area polygons.
constexpr int PixelGuard = 1000000;

// Without a graph the map coordinates pass through unchanged, so LinePaint can also run on a paint
// that has none.
VmCoord ViewOf(const VmGraph* graph, const VmCoord& map) {
    return graph ? graph->RotCoord(map) : map;
}

// A centre in the view: a mirroring view turns the arc's sense.
VmCoord ViewCentre(const VmGraph* graph, const VmCoord& map) {
    VmCoord view = ViewOf(graph, map);
    // Only the flag of the returned copy is toggled; the line's own centre keeps its sense.
    if (graph && graph->Rotates() && GetXySystem() == 1)
        view.ToggleCoordFlag(VmCoord::FlagArcSense);
    return view;
}

std::uint32_t RgbOf(const RmPoint* record) {
    return cairn::ConvertColor(record->GetString(std::string_view("_RGB")), {}, 0).GetArgb();
}

// The test is whether the attribute exists, not what its text holds. Callers ask this before
// RgbOf, so a record without it keeps the colour of its draw data.
bool HasRgb(const RmPoint* record) {
    return record->FindAttribute("_RGB") != nullptr;
}

// The points of the arc from `from` around centre to `to`, ends excluded, at most
// AreaChordAngle apart (ends in one direction: the full circle).
void AddArcChords(std::vector<VmCoord>& ring, const VmCoord& from, const VmCoord& centre,
                  const VmCoord& to) {
    const double radius = centre.Distance(from, 3);
    // Such an arc adds nothing here; its two ends still join the ring in AreaPaint, so it shrinks
    // to a straight edge.
    if (radius <= VmCoord::Tolerance)
        return;
    double sweep = centre.CentralAngle(from, to, 3).Get();
    if (sweep <= 0)
        sweep = tool::Angle::TwoPi;
    // Rounding up keeps each step within the limit: a quarter circle gives 1.571 / 0.1 = 15.7, so
    // 16 steps of about 0.098 and 15 points; a full circle gives 63 steps and 62 points.
    const int steps = static_cast<int>(std::ceil(sweep / AreaChordAngle));
    const double start = centre.Direction(from).Get();
    const double sense = centre.ArcSense() ? -1.0 : 1.0;
    for (int i = 1; i < steps; ++i) {
        VmCoord p = centre;
        p.Move(tool::Angle(start + sense * sweep * i / steps), radius);
        ring.push_back(p);
    }
}

// Sutherland-Hodgman: the polygon cut to one side of an axis-parallel edge.
template <class Keep, class Cross>
std::vector<VmCoord> ClipEdge(const std::vector<VmCoord>& in, Keep keep, Cross cross) {
    std::vector<VmCoord> out;
    if (in.empty())
        return out;
    out.reserve(in.size() + 4);
    // Starting from the last point makes the closing edge the first one tested, so the ring needs
    // no repeated first point.
    VmCoord prev = in.back();
    bool prevIn = keep(prev);
    for (const VmCoord& p : in) {
        const bool pIn = keep(p);
        // The crossing goes in before the point itself, which keeps the order of the outline. An
        // edge that leaves adds just the crossing, one that enters adds the crossing and then p.
        if (pIn != prevIn)
            out.push_back(cross(prev, p));
        if (pIn)
            out.push_back(p);
        prev = p, prevIn = pIn;
    }
    return out;
}

// The polygon (view coordinates) clipped to the box.
std::vector<VmCoord> ClipPolygon(std::vector<VmCoord> ring, const tool::Box& box) {
    auto atX = [](double x) {
        return [x](const VmCoord& a, const VmCoord& b) {
            // The ends lie on different sides of x, so the divisor isn't zero. With X running from
            // 0 to 10 and the edge at 4, t is 0.4, and a Y running from 0 to 5 gives 2.
            const double t = (x - a.X()) / (b.X() - a.X());
            return VmCoord(x, a.Y() + t * (b.Y() - a.Y()));
        };
    };
    auto atY = [](double y) {
        return [y](const VmCoord& a, const VmCoord& b) {
            const double t = (y - a.Y()) / (b.Y() - a.Y());
            return VmCoord(a.X() + t * (b.X() - a.X()), y);
        };
    };
    // Each cut works on the result of the one before. A ring wholly beyond one edge comes out
    // empty and stays empty through the remaining cuts.
    ring = ClipEdge(
        ring, [&](const VmCoord& p) { return p.X() >= box.minX; }, atX(box.minX));
    ring = ClipEdge(
        ring, [&](const VmCoord& p) { return p.X() <= box.maxX; }, atX(box.maxX));
    ring = ClipEdge(
        ring, [&](const VmCoord& p) { return p.Y() >= box.minY; }, atY(box.minY));
    ring = ClipEdge(
        ring, [&](const VmCoord& p) { return p.Y() <= box.maxY; }, atY(box.maxY));
    return ring;
}

} // namespace

// Strokes the pieces with the draw data in force, which Paint sets beforehand. The walk handles
// the piece that ends at each point; an arc is held as start, centre and end, so a centre needs a
// neighbour on both sides.
void RmLine::LinePaint(VmPaint* paint) const {
    if (!paint || Amount() == 0)
        return;
    const VmGraph* graph = paint->GetGraph();
    const RmPoint* first = First();
    if (Amount() == 1) {
        paint->Point(ViewOf(graph, *first), 0);
        return;
    }
    // A circle's second point is its centre. Below the graph's smallest radius a single point
    // drawn there stands in for the whole circle.
    if (IsCircle() && graph) {
        const RmPoint* centre = first->GetNext();
        if (centre->Distance(*first, 3) < graph->GetMinCircleRadius()) {
            paint->Point(ViewOf(graph, *centre), 0);
            return;
        }
    }
    const bool radii = graph && graph->GetViewKind() != VmGraph::ViewPlan && graph->GetArcRadius();
    paint->MoveTo(ViewOf(graph, *first));
    for (const RmPoint* p = first->GetNext(); p != End(); p = p->GetNext()) {
        const RmPoint* prev = p->GetPrev();
        if (IsCenter(p)) {
            const RmPoint* next = p->GetNext();
            paint->SymbolArc(ViewOf(graph, *prev), ViewCentre(graph, *p), ViewOf(graph, *next));
            if (radii) {
                paint->SetPenIndex(PenArcRadius, 1);
                paint->MoveTo(ViewOf(graph, *prev));
                paint->LineTo(ViewOf(graph, *p));
                paint->LineTo(ViewOf(graph, *next));
                paint->RestorePen();
            }
            // Moves on to the arc's end, which the loop then steps past; otherwise a straight
            // piece from centre to end would be drawn as well.
            p = next;
            continue;
        }
        // The piece ending here is left out, but the next one still starts from this point.
        if (IsGapPoint(p))
            continue;
        paint->SymbolLine(ViewOf(graph, *prev), ViewOf(graph, *p));
    }
}

// Collects the outline in map coordinates, turns it into the view, clips it, converts it to pixels
// and fills it. Whether the line is closed or should be drawn at all isn't tested here;
// RmLineList::Paint does that before the call.
void RmLine::AreaPaint(VmPaint* paint, bool densify, bool byT1) const {
    if (!paint || !paint->GetGraph())
        return;
    const VmGraph* graph = paint->GetGraph();
    std::vector<VmCoord> ring;
    ring.reserve(Amount());
    for (const RmPoint* p = First(); p != End(); p = p->GetNext()) {
        if (densify && IsCenter(p)) {
            const RmPoint* next = p->GetNext();
            // The start is already in the ring and the next pass adds the end; the centre itself
            // stays out. The chords are made in map coordinates, so the centre's stored sense
            // applies even if the view mirrors.
            AddArcChords(ring, *p->GetPrev(), *p, *next);
            continue;
        }
        ring.push_back(*p);
    }
    for (VmCoord& c : ring)
        c = graph->RotCoord(c);
    // Cut in view coordinates, so that a far vertex moves along its edges rather
    // than out of the polygon; the margin keeps the cut edges off the picture.
    tool::Box box = graph->GetVisibleArea();
    // A visible area 200 wide and 100 high gets a margin of 10 on all four sides.
    const double margin = std::max(box.Width(), box.maxY - box.minY) * 0.05;
    box = tool::Box(box.minX - margin, box.minY - margin, box.maxX + margin, box.maxY + margin);
    ring = ClipPolygon(std::move(ring), box);

    std::vector<VmPixel> pixels;
    pixels.reserve(ring.size() + 1);
    for (const VmCoord& c : ring) {
        const VmPixel px = graph->MousePoint(c);
        if ((px.x != 0 && std::abs(px.x) > PixelGuard) ||
            (px.y != 0 && std::abs(px.y) > PixelGuard))
            continue;
        pixels.push_back(px);
    }
    // Also the way out for an area wholly outside the view. No draw data has been set yet, so
    // there is nothing to restore.
    if (pixels.size() <= 2)
        return;
    pixels.push_back(pixels.front());

    const int kind = byT1 ? VmPaint::KindAreaT1 : VmPaint::KindArea;
    const std::string code = GetString(byT1 ? tarn::field::T1 : tarn::field::T3);
    const RmPoint* record = Record();
    if (HasRgb(record)) {
        const VmDisplay* display = graph->GetDisplay();
        // The record's own draw data comes first, then the display's for this code and kind, then
        // the default. The colour is set on a copy, so the shared data keeps its own.
        const VmDrawData* found = record->GetDrawData();
        if (!found && display)
            found = display->GetDraw(code, kind);
        VmDrawData draw = found ? *found : VmDrawData::Default();
        draw.SetColor(RgbOf(record));
        paint->SetDrawData(kind, &draw, code);
    } else {
        paint->SetDrawData(kind, record->GetDrawData(), code);
    }
    paint->Region(pixels.data(), static_cast<int>(pixels.size()));
    paint->RestoreDrawData(kind);
}

void RmLine::Paint(VmPaint* paint) const {
    if (!paint || Amount() == 0)
        return;
    VmGraph* graph = paint->GetGraph();
    if (graph && graph->HasFlag(VmGraph::FlagMarkedOnly) && !HasItemFlag(RmListPoint::FlagMarked))
        return;
    if (!ShouldDraw(graph))
        return;
    VmDisplay* display = graph ? graph->GetDisplay() : nullptr;
    const VmSettPoint* settings = graph ? graph->GetSettPoint() : nullptr;
    const RmPoint* record = Record();
    const std::string code = GetString(tarn::field::T3);

    if (Amount() > 1) {
        VmDrawData draw;
        if (display)
            if (const VmDrawData* found = display->SetDraw(code, VmPaint::KindLine))
                draw = *found;
        if (HasRgb(record))
            draw.SetColor(RgbOf(record));
        // A non-null display implies a graph, so the graph needs no test of its own here. The
        // width is the attribute's value times the display's factor: 0.5 with a factor of 20 gives
        // 10. A record without the attribute keeps the size it had.
        if (display && graph->GetViewKind() != VmGraph::ViewPlan && settings &&
            (settings->labelOptions & OptionWidthAttribute) && draw.HasFlag(0x2000)) {
            const std::string& attribute = display->GetLineWidthAttribute();
            if (!attribute.empty() && record->FindAttribute(attribute))
                draw.SetThirdSize(record->GetReal(attribute) * display->GetLineWidthFactor());
        }
        paint->SetDrawData(VmPaint::KindLine, &draw, code);
        LinePaint(paint);
        paint->RestoreDrawData(VmPaint::KindLine);
    }

    RmPaintContext context(paint, 1);
    // Must come before the labels and symbols: PaintLineSymbols is handed the point draw data that
    // is in force after this call.
    paint->SetDrawData(VmPaint::KindPoint, record->GetDrawData(), code);
    if (ShowsLineLabels(graph, *this))
        PaintLineLabels(context, *this);
    const tool::Box* visible = graph ? &graph->GetVisibleArea() : nullptr;
    if (Amount() > 1) {
        PaintLineSymbols(context, *this, paint->GetDrawData(VmPaint::KindPoint));
        for (const RmPoint* p = First(); p != End(); p = p->GetNext()) {
            if (IsCenter(p))
                continue;
            const VmCoord view = ViewOf(graph, *p);
            // Also skips the selection mark of points out of view. Without a graph there is no
            // extent, and no point is skipped.
            if (visible && !visible->Inside(view.X(), view.Y()))
                continue;
            p->PaintSett(paint);
            if (p->IsSelected())
                paint->Selected(view);
        }
    } else {
        const RmPoint* p = First();
        p->Paint(paint);
        p->PaintSett(paint);
        if (p->IsSelected())
            paint->Selected(ViewOf(graph, *p));
    }
    paint->RestoreDrawData(VmPaint::KindPoint);
}

void RmLineList::Paint(VmPaint* paint) const {
    if (!paint)
        return;
    VmGraph* graph = paint->GetGraph();
    if (!ShouldDraw(graph))
        return;
    const VmSettPoint* settings = graph ? graph->GetSettPoint() : nullptr;
    const bool markedOnly = graph && graph->HasFlag(VmGraph::FlagMarkedOnly);
    if (settings && (settings->flags & SettFillAreas)) {
        // Code 71 lies underneath 72.
        for (const int fill : {71, 72}) {
            for (const RmLine* line = First(); line != End(); line = line->GetNext()) {
                // Leaves only this walk. The next fill code and the final loop ask again at their
                // first line.
                if (paint->IsCancelled())
                    break;
                if (cairn::ConvertInt(line->GetString(tarn::field::T6), 0, 10) != fill)
                    continue;
                // AreaPaint tests neither visibility nor the mark, so both are checked here; in
                // the loop below, RmLine::Paint checks them itself.
                if (line->Amount() > 2 && line->Closed(3) && line->ShouldDraw(graph) &&
                    (!markedOnly || line->HasItemFlag(RmListPoint::FlagMarked)))
                    line->AreaPaint(paint, true, false);
            }
        }
    }
    for (const RmLine* line = First(); line != End(); line = line->GetNext()) {
        if (paint->IsCancelled())
            return;
        line->Paint(paint);
    }
}
