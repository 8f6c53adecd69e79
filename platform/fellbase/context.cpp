/*
 * Turns drawing calls in map coordinates into painter calls in view coordinates. The compound
 * shapes of the base class go through the virtual StartLine, ContinueLine and EndLine, so a
 * derived context supplies only those. The screen context sets the code's draw data on the
 * painter, draws, and restores it, and these calls must stay paired on each path. An open line
 * keeps its draw data on the painter until EndLine. The symbol angle is set by a call of its own
 * before Symbol and holds until the next such call.
 */
#include "platform/fellbase/context.h"

#include "platform/fellbase/drawdata.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/settpoint.h"

namespace {

// Half the opening of an arrow head.
constexpr double kArrowOpening = 0.4;

} // namespace

RmContext::RmContext(const VmGraph* graph, unsigned int flags) : graph_(graph) {
    SetFlag(flags);
}

void RmContext::AddLine(const VmCoord& from, const VmCoord& to, const std::string& code) {
    StartLine(from, code, 0, 0);
    ContinueLine(to);
    EndLine(0);
}

// Both barbs run back from the tip, at half a turn less and more the opening: with direction 0 and
// length 10 they end about (-9.21, 3.89) and (-9.21, -3.89) from it. Without a graph the size
// counts as map units.
void RmContext::Arrow(const VmCoord& tip, const tool::Angle& direction, double size,
                      const std::string& code) {
    const double length = graph_ ? graph_->GetMetricValue(size) : size;
    VmCoord left = tip, right = tip;
    left.Move(direction + tool::Angle(tool::Angle::Pi - kArrowOpening), length);
    right.Move(direction + tool::Angle(tool::Angle::Pi + kArrowOpening), length);
    StartLine(left, code, 0, 0);
    ContinueLine(tip);
    ContinueLine(right);
    EndLine(0);
}

RmPaintContext::RmPaintContext(VmPaint* paint, unsigned int flags)
    : RmContext(paint ? paint->GetGraph() : nullptr, flags), paint_(paint) {}

namespace {

VmCoord View(const VmGraph* graph, const VmCoord& map) {
    return graph ? graph->RotCoord(map) : map;
}

} // namespace

void RmPaintContext::String(const VmCoord& at, const std::string& text, const std::string& code,
                            double size, int colorIndex, unsigned int alignment,
                            const tool::Angle& angle) {
    if (!paint_)
        return;
    paint_->SetDrawData(VmPaint::KindPoint, nullptr, code);
    // The changes go into a copy, which is handed to the painter's String; the draw data set for
    // the code stays as it was. Size and colour index 0 keep the code's own values, while
    // alignment and angle replace them even when 0.
    VmDrawData draw = paint_->GetDrawData(VmPaint::KindPoint);
    if (size != 0)
        draw.SetFirstSize(size);
    if (colorIndex != 0)
        draw.SetColorIndex(colorIndex);
    draw.SetAlign(alignment);
    draw.SetAngle(angle);
    paint_->String(View(GetGraph(), at), text, draw);
    paint_->RestoreDrawData(VmPaint::KindPoint);
}

void RmPaintContext::StringOffset(const VmCoord& at, const VmCoord& offset,
                                  const std::string& text) {
    if (!paint_)
        return;
    const VmGraph* graph = GetGraph();
    VmCoord view = View(graph, at);
    const double x = graph ? graph->GetMetricValue(offset.X()) : offset.X();
    const double y = graph ? graph->GetMetricValue(offset.Y()) : offset.Y();
    // Added after the turn into the view, so the offset follows the view's axes however the map is
    // rotated.
    view.Set(view.X() + x, view.Y() + y);
    VmDrawData draw;
    if (fontSize_ != 0)
        draw.SetFirstSize(fontSize_);
    draw.SetAngle(fontAngle_);
    draw.SetAlign(textAlign_);
    paint_->String(view, text, draw);
}

void RmPaintContext::Label(const VmCoord& at, const std::string& text, const std::string& code,
                           unsigned int alignment, const tool::Angle& angle) {
    const VmSettPoint* settings = GetGraph() ? GetGraph()->GetSettPoint() : nullptr;
    // Kept before alignment 0 is replaced below, because the offset is looked up by the caller's
    // value and not by the settings point's.
    const int given = static_cast<int>(alignment);
    if (alignment == 0 && settings)
        alignment = static_cast<unsigned int>(settings->alignment);
    VmCoord moved = View(GetGraph(), at);
    if (settings && GetGraph())
        moved.Set(moved.X() + GetGraph()->GetMetricValue(settings->GetAlignedOffset(given)),
                  moved.Y());
    if (!paint_)
        return;
    paint_->SetDrawData(VmPaint::KindPoint, nullptr, code);
    VmDrawData draw = paint_->GetDrawData(VmPaint::KindPoint);
    if (settings)
        draw.SetFirstSize(settings->textSize);
    draw.SetAlign(alignment);
    draw.SetAngle(angle);
    paint_->String(moved, text, draw);
    paint_->RestoreDrawData(VmPaint::KindPoint);
}

void RmPaintContext::SymbolAnglePoint(const VmCoord& a, const VmCoord& b, const VmCoord& c) {
    const VmGraph* graph = GetGraph();
    symbolAngle_ =
        graph ? graph->SymbolAngle(View(graph, a), View(graph, b), View(graph, c)) : tool::Angle();
}

void RmPaintContext::SymbolAngleLine(const VmCoord& a, const VmCoord& b) {
    const VmGraph* graph = GetGraph();
    symbolAngle_ = graph ? graph->SymbolAngle(View(graph, a), View(graph, b)) : tool::Angle();
}

// The tangent is a step square to the radius, to the left for a counterclockwise arc. With centre
// (0, 0) and point (5, 0) the second position is (5, 10), or (5, -10) when the centre has its arc
// sense set.
void RmPaintContext::SymbolAngleArc(const VmCoord& centre, const VmCoord& point) {
    VmCoord aside = point;
    aside.Move(centre, point, 0, centre.ArcSense() ? -10.0 : 10.0, 3);
    SymbolAngleLine(point, aside);
}

void RmPaintContext::Symbol(const VmCoord& at, const std::string& code, const VmPoint* source,
                            int options) {
    if (!paint_)
        return;
    const std::string used = code.empty() && source ? source->GetData(2) : code;
    paint_->SetDrawData(VmPaint::KindPoint, nullptr, used);
    // The code's symbol ("first:second" for a split one), turned by the symbol angle.
    const VmSymbol* symbol = nullptr;
    const VmSymbol* second = nullptr;
    if (const VmDisplay* display = GetGraph() ? GetGraph()->GetDisplay() : nullptr) {
        const std::string name = display->GetSymbolName(used);
        // "A:B" gives "A" and "B". Without a colon the position is npos, so the first substr takes
        // the whole name and second stays null.
        const std::size_t colon = name.find(':');
        if (!name.empty())
            symbol = display->GetSymbol(name.substr(0, colon));
        if (colon != std::string::npos)
            second = display->GetSymbol(name.substr(colon + 1));
    }
    // Options pick a half only when both symbols were found; otherwise the one that exists is
    // drawn whatever the options say.
    if (symbol && second) {
        if (options == SymbolFirstHalf)
            second = nullptr;
        else if (options == SymbolSecondHalf)
            symbol = second, second = nullptr;
    }
    // The symbol angle is added to the code's own angle and set as a second draw data on top of
    // the first, hence the two restores at the end.
    VmDrawData draw = paint_->GetDrawData(VmPaint::KindPoint);
    draw.SetAngle(draw.GetAngle() + symbolAngle_);
    paint_->SetDrawData(VmPaint::KindPoint, &draw, used);
    paint_->ScrSymbolPoint(View(GetGraph(), at), symbol, second, 1.0);
    paint_->RestoreDrawData(VmPaint::KindPoint);
    paint_->RestoreDrawData(VmPaint::KindPoint);
}

void RmPaintContext::StartLine(const VmCoord& at, const std::string& code, int, int) {
    // Closes a line still open, so that its draw data is restored before the next one is set.
    EndLine(0);
    if (!paint_)
        return;
    paint_->SetDrawData(VmPaint::KindLine, nullptr, code);
    lineOpen_ = true;
    // Kept in view coordinates, so ContinueLine turns only the new position.
    last_ = View(GetGraph(), at);
}

void RmPaintContext::ContinueLine(const VmCoord& at) {
    if (!lineOpen_ || !paint_)
        return;
    const VmCoord view = View(GetGraph(), at);
    paint_->SymbolLine(last_, view);
    last_ = view;
}

void RmPaintContext::EndLine(int) {
    // The flag allows one restore per started line; a repeated EndLine does nothing.
    if (!lineOpen_)
        return;
    lineOpen_ = false;
    if (paint_)
        paint_->RestoreDrawData(VmPaint::KindLine);
}
