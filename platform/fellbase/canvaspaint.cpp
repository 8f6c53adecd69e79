/*
 * Turns drawing calls in view coordinates into pixel polylines, filled polygons and text. Points
 * go through Device, which flips Y, and sizes in millimetres go through Pixels; curves are cut
 * into short straight pieces before Stroke passes them on. Symbols and symbol lines take their
 * colour and size from the draw data set per kind, while plain lines, points and ellipses use the
 * current pen. Setting a pen index, brush or font saves the former one, so each such call needs
 * its matching restore.
 */
#include "platform/fellbase/canvaspaint.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/fellbase/settpoint.h"
#include "platform/fellbase/symbol.h"

namespace {

// Arcs and ellipses become polylines of at most this angle a piece.
constexpr double MaxStep = std::numbers::pi / 36;
// A point without a symbol is a circle of this radius (millimetres).
constexpr double DotRadiusMm = 0.4;
// The mark of a selected element: a square of this half side (millimetres).
constexpr double SelectedMm = 1.0;

// At least 1, because SymbolArc divides by the result. A sweep of 0.5 radians is 5.73 steps of 5
// degrees and so gives 6 pieces.
int Steps(double sweep) {
    return std::clamp(static_cast<int>(std::ceil(std::abs(sweep) / MaxStep)), 1, 720);
}

} // namespace

VmCanvasPaint::VmCanvasPaint(VmGraph* graph) : VmPaint(graph) {}

// The upper left corner of the visible area becomes pixel (0, 0), and Y is turned round because
// view Y grows upwards and pixel Y downwards. With 4 pixels per millimetre and MmToReal() 2,
// perUnit is 2, so a point 10 units right of minX lands at x = 20. Without a graph only the sign
// of Y changes.
VmCanvasPaint::DevicePoint VmCanvasPaint::Device(const VmCoord& view) const {
    const VmGraph* graph = GetGraph();
    if (!graph)
        return {view.X(), -view.Y()};
    const double perUnit = graph->GetPixelsPerMm() / graph->MmToReal();
    const tool::Box& visible = graph->GetVisibleArea();
    return {(view.X() - visible.minX) * perUnit, (visible.maxY - view.Y()) * perUnit};
}

double VmCanvasPaint::Pixels(double mm) const {
    return GetGraph() ? GetGraph()->GetPixelValue(mm) : mm;
}

// A colour set outright wins over the index. The index is looked up in the graph's display, or in
// a default one when there is no graph or it has no display.
std::uint32_t VmCanvasPaint::ColorOf(const VmDrawData& data) const {
    if (data.HasColor())
        return data.GetColor();
    const VmDisplay* display = GetGraph() ? GetGraph()->GetDisplay() : nullptr;
    static const VmDisplay base;
    return (display ? display : &base)->GetColor(data.GetColorIndex());
}

void VmCanvasPaint::SetDrawData(int kind, const VmDrawData* data, const std::string& code) {
    VmPaint::SetDrawData(kind, data, code);
    // Region has no kind argument, so it fills with the area kind remembered here.
    if (kind == KindArea || kind == KindAreaT1)
        lastArea_ = kind;
}

// Changes the current pen in place: the width stays and nothing is saved, so no RestorePen belongs
// to this call.
void VmCanvasPaint::SetColor(std::uint32_t argb) {
    pen_.argb = argb;
}

// The width is in pixels already, unlike the millimetres of LinePen; 0 or less means a hairline.
void VmCanvasPaint::SetPenIndex(int index, int width) {
    savedPens_.push_back(pen_);
    VmDrawData data;
    data.SetColorIndex(index);
    pen_ = {ColorOf(data), width > 0 ? static_cast<double>(width) : HairlinePixels};
}

// A restore without a saved pen leaves the current one as it is.
void VmCanvasPaint::RestorePen() {
    if (!savedPens_.empty()) {
        pen_ = savedPens_.back();
        savedPens_.pop_back();
    }
}

void VmCanvasPaint::SetBrush(std::uint32_t argb) {
    savedBrushes_.push_back(brush_);
    brush_ = argb;
}

void VmCanvasPaint::RestoreBrush() {
    if (!savedBrushes_.empty()) {
        brush_ = savedBrushes_.back();
        savedBrushes_.pop_back();
    }
}

void VmCanvasPaint::SetFont(const VmFont* font, double size, const tool::Angle& angle) {
    savedFonts_.push_back(font_);
    font_ = {font, size, angle.Get()};
}

void VmCanvasPaint::RestoreFont() {
    if (!savedFonts_.empty()) {
        font_ = savedFonts_.back();
        savedFonts_.pop_back();
    }
}

void VmCanvasPaint::Stroke(const std::vector<DevicePoint>& points, bool closed, const Pen& pen) {
    // A line size of 0 in the draw data still draws, because the width is raised to a hairline
    // here.
    if (points.size() >= 2)
        StrokePolyline(points, closed, pen.argb, std::max(pen.width, HairlinePixels));
}

VmCanvasPaint::Pen VmCanvasPaint::LinePen() const {
    const VmDrawData& data = GetDrawData(KindLine);
    return {ColorOf(data), Pixels(data.GetThirdSize())};
}

void VmCanvasPaint::SymbolPoint(const VmCoord& at, int) {
    ScrSymbolPoint(at, nullptr, nullptr, 1.0);
}

void VmCanvasPaint::ScrSymbolPoint(const VmCoord& at, const VmSymbol* symbol,
                                   const VmSymbol* second, double scale) {
    const VmDrawData& data = GetDrawData(KindPoint);
    const Pen pen{ColorOf(data), HairlinePixels};
    const DevicePoint centre = Device(at);
    // Without a first symbol the dot is drawn even if a second one is given, and the scale and
    // angle do not count. Twelve corners, 30 degrees apart, stand for the circle.
    if (!symbol) {
        const double r = Pixels(DotRadiusMm);
        std::vector<DevicePoint> circle;
        for (int i = 0; i < 12; ++i) {
            const double t = i * std::numbers::pi / 6;
            circle.push_back({centre.x + r * std::cos(t), centre.y - r * std::sin(t)});
        }
        FillPolygon(circle, pen.argb);
        return;
    }
    const double size = Pixels(data.GetFirstSize()) * scale;
    const double c = std::cos(data.GetAngle().Get());
    const double s = std::sin(data.GetAngle().Get());
    for (const VmSymbol* part : {symbol, second}) {
        if (!part)
            continue;
        for (const VmSymbol::Stroke& stroke : part->GetStrokes()) {
            std::vector<DevicePoint> points;
            points.reserve(stroke.size());
            for (const VmSymbol::Vertex& v : stroke) {
                // Symbol vertices are turned with Y upwards and flipped only when placed. At size
                // 10 and 90 degrees, vertex (1, 0) becomes (0, 10) and lands 10 pixels above the
                // centre.
                const double x = (v.x * c - v.y * s) * size;
                const double y = (v.x * s + v.y * c) * size;
                points.push_back({centre.x + x, centre.y - y});
            }
            // Stroke drops anything below two points, so a single vertex is doubled to reach the
            // drawing call.
            if (points.size() == 1)
                points.push_back(points.front());
            Stroke(points, false, pen);
        }
    }
}

void VmCanvasPaint::SymbolLine(const VmCoord& from, const VmCoord& to) {
    Stroke({Device(from), Device(to)}, false, LinePen());
}

// The radius comes from the start point alone; the end point sets only the angle. The pieces are
// worked out in view coordinates, so Device must be applied last. A zero sweep is replaced before
// the sign is chosen, which gives a full circle its direction too.
void VmCanvasPaint::SymbolArc(const VmCoord& from, const VmCoord& centre, const VmCoord& to) {
    const double radius = std::hypot(from.X() - centre.X(), from.Y() - centre.Y());
    const double start = std::atan2(from.Y() - centre.Y(), from.X() - centre.X());
    double sweep = centre.CentralAngle(from, to).Get();
    if (sweep == 0)
        sweep = 2 * std::numbers::pi; // the same end: a full circle
    if (centre.ArcSense())
        sweep = -sweep; // the direction from the centre shrinks
    const int steps = Steps(sweep);
    std::vector<DevicePoint> points;
    points.reserve(static_cast<std::size_t>(steps) + 1);
    // Both ends are included, so there is one point more than there are steps.
    for (int i = 0; i <= steps; ++i) {
        const double t = start + sweep * i / steps;
        points.push_back(
            Device(VmCoord(centre.X() + radius * std::cos(t), centre.Y() + radius * std::sin(t))));
    }
    Stroke(points, false, LinePen());
}

// One point has no length to stroke, so it is filled as a square two hairlines wide, centred on
// the point.
void VmCanvasPaint::Point(const VmCoord& at, unsigned int) {
    const DevicePoint p = Device(at);
    const double h = HairlinePixels;
    FillPolygon({{p.x - h, p.y - h}, {p.x + h, p.y - h}, {p.x + h, p.y + h}, {p.x - h, p.y + h}},
                pen_.argb);
}

void VmCanvasPaint::MoveTo(const VmCoord& at) {
    // Kept in pixels, so the graph's visible area and scale must not change before the LineTo that
    // starts here.
    current_ = Device(at);
}

void VmCanvasPaint::LineTo(const VmCoord& to) {
    const DevicePoint end = Device(to);
    Stroke({current_, end}, false, pen_);
    current_ = end;
}

void VmCanvasPaint::Line(const VmCoord& from, const VmCoord& to) {
    Stroke({Device(from), Device(to)}, false, pen_);
}

// The corners are pixels already and must not go through Device. Fewer than three enclose nothing
// and are ignored.
void VmCanvasPaint::Region(const VmPixel* pixels, int count) {
    if (!pixels || count < 3)
        return;
    std::vector<DevicePoint> points;
    points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        points.push_back({static_cast<double>(pixels[i].x), static_cast<double>(pixels[i].y)});
    // Areas are filled with the colour of the area draw data set last (by T3 or by
    // T1), half transparent so that what lies under them stays visible; the brush
    // without one.
    const std::uint32_t argb = lastArea_ ? ColorOf(GetDrawData(lastArea_)) : brush_;
    // The alpha is replaced, not multiplied: 0xFF204060 is filled as 0x80204060.
    FillPolygon(points, (argb & 0x00FFFFFFu) | 0x80000000u);
}

void VmCanvasPaint::String(const VmCoord& at, const std::string& text, const VmDrawData& data) {
    if (text.empty())
        return;
    // A positive size in the draw data wins over the one given to SetFont; both are converted from
    // millimetres.
    const double height = Pixels(data.GetFirstSize() > 0 ? data.GetFirstSize() : font_.size);
    Text(Device(at), text, height, data.GetAngle().Get(), ColorOf(data), data.GetAlign(),
         font_.font);
}

void VmCanvasPaint::Ellipse(const VmCoord& centre, double a, double b, const tool::Angle& angle,
                            int) {
    const double c = std::cos(angle.Get());
    const double s = std::sin(angle.Get());
    const int steps = Steps(2 * std::numbers::pi);
    std::vector<DevicePoint> points;
    points.reserve(static_cast<std::size_t>(steps));
    // The last step stops short of the first point, because the closed stroke joins them. The half
    // axes a and b are in view units, and a lies along the angle: with a = 2 and 90 degrees, the
    // first point is 2 units above the centre.
    for (int i = 0; i < steps; ++i) {
        const double t = 2 * std::numbers::pi * i / steps;
        const double x = a * std::cos(t);
        const double y = b * std::sin(t);
        points.push_back(Device(VmCoord(centre.X() + x * c - y * s, centre.Y() + x * s + y * c)));
    }
    Stroke(points, true, pen_);
}

void VmCanvasPaint::Selected(const VmCoord& at) {
    const DevicePoint p = Device(at);
    // Added after the conversion to pixels, so the mark keeps its size whatever the scale of the
    // view.
    const double h = Pixels(SelectedMm);
    Stroke({{p.x - h, p.y - h}, {p.x + h, p.y - h}, {p.x + h, p.y + h}, {p.x - h, p.y + h}}, true,
           pen_);
}
