/*
 * Turns map positions into view positions and pixels, keeps a painter's draw data for each kind,
 * and writes painter calls down as lines of text. A map position passes through RotCoord and then
 * MousePoint; RotMouse leads from the view back to the map. VmPaint holds the draw data in use in
 * current_ and the replaced values in saved_, so SetDrawData and RestoreDrawData belong in pairs
 * for each kind. VmRecordingPaint sends its calls through Record, which also counts down towards
 * IsCancelled; its two draw data overrides let the base class act first.
 */
#include "platform/fellbase/paint.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <utility>

#include "platform/fellbase/geometry.h"
#include "platform/fellbase/settpoint.h"
#include "platform/fellbase/symbol.h"
#include "platform/owl/dib.h"

void VmGraph::SetRotation(const tool::Angle& horAngle, double originX, double originY) {
    horAngle_ = horAngle;
    originX_ = originX;
    originY_ = originY;
}

// The offset from the origin is turned by minus the angle, and the exchange of axes comes last.
// With an angle of pi/2 about (0, 0), the position (0, 10) becomes (10, 0), and with XY system 1
// it ends as (0, 10).
VmCoord VmGraph::RotCoord(const VmCoord& map) const {
    if (!Rotates())
        return map;
    VmCoord view = map;
    double c = std::cos(horAngle_.Get()), s = std::sin(horAngle_.Get());
    double dx = map.X() - originX_, dy = map.Y() - originY_;
    double x = originX_ + dx * c + dy * s;
    double y = originY_ - dx * s + dy * c;
    if (GetXySystem() == 1)
        std::swap(x, y);
    view.Set(x, y);
    // The FlagXY bits are taken from the input position, whatever Set leaves in them.
    view.SetCoordFlags((view.GetCoordFlags() & ~VmCoord::FlagXY) |
                       (map.GetCoordFlags() & VmCoord::FlagXY));
    return view;
}

VmCoord VmGraph::RotMouse(const VmCoord& view) const {
    if (!Rotates())
        return view;
    VmCoord map = view;
    double x = view.X(), y = view.Y();
    // RotCoord exchanges last, so its inverse must exchange first; otherwise the turn would work
    // on swapped axes.
    if (GetXySystem() == 1)
        std::swap(x, y);
    double c = std::cos(horAngle_.Get()), s = std::sin(horAngle_.Get());
    double dx = x - originX_, dy = y - originY_;
    map.Set(originX_ + dx * c - dy * s, originY_ + dx * s + dy * c);
    map.SetCoordFlags((map.GetCoordFlags() & ~VmCoord::FlagXY) |
                      (view.GetCoordFlags() & VmCoord::FlagXY));
    return map;
}

tool::Box VmGraph::RotRect(const tool::Box& map) const {
    if (map.Empty() || !Rotates())
        return map;
    tool::Box view;
    const double xs[2] = {map.minX, map.maxX};
    const double ys[2] = {map.minY, map.maxY};
    // All four corners are needed because a turn can make any of them an extreme. A 10 by 10 box
    // turned by 45 degrees gets a view box about 14.14 wide, so turning the result back does not
    // give the old box.
    for (double x : xs)
        for (double y : ys) {
            VmCoord corner = RotCoord(VmCoord(x, y));
            view.Expand(corner.X(), corner.Y());
        }
    view.minZ = map.minZ;
    view.maxZ = map.maxZ;
    return view;
}

// With the defaults (4 pixels per mm, scale 1000, visible box from 0 to 100) one map unit is 4
// pixels, and the view position (10, 90) lands on pixel (40, 40).
VmPixel VmGraph::MousePoint(const VmCoord& view) const {
    double perUnit = pixelsPerMm_ / MmToReal();
    double x = std::round((view.X() - visible_.minX) * perUnit);
    double y = std::round((visible_.maxY - view.Y()) * perUnit);
    // Far outside the view the pixel saturates instead of overflowing an int.
    auto clampInt = [](double v) {
        constexpr double limit = 2.0e9;
        // NaN needs its own case: fmin and fmax ignore a NaN operand, so it would otherwise come
        // out as the upper limit.
        return static_cast<int>(std::isnan(v) ? 0 : std::fmax(-limit, std::fmin(limit, v)));
    };
    return {clampInt(x), clampInt(y)};
}

// The pointer leads into current_ and holds only until that vector grows.
VmDrawData* VmPaint::Current(int kind) {
    for (Slot& slot : current_)
        if (slot.kind == kind)
            return &slot.data;
    return nullptr;
}

void VmPaint::SetDrawData(int kind, const VmDrawData* data, const std::string& code) {
    VmDrawData* current = Current(kind);
    // The old value is saved before anything replaces it, with the default standing in for a kind
    // not yet set, so one call leaves one entry for RestoreDrawData to take back.
    saved_.push_back({kind, current ? *current : VmDrawData::Default()});
    if (data == nullptr && graph_ != nullptr && graph_->GetDisplay() != nullptr)
        data = graph_->GetDisplay()->SetDraw(code, kind);
    // A null pointer that the display did not resolve ends as the default, not as the previous
    // draw data of the kind.
    const VmDrawData& use = data ? *data : VmDrawData::Default();
    if (current)
        *current = use;
    else
        current_.push_back({kind, use});
}

// The search starts at the newest entry, so kinds may interleave: after setting kind 1 and then
// kind 2, restoring 1 removes its entry and leaves that of 2. Without a saved entry nothing
// changes.
void VmPaint::RestoreDrawData(int kind) {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->kind != kind)
            continue;
        if (VmDrawData* current = Current(kind))
            *current = it->data;
        // The base() of a reverse iterator lies one element further on, so the base of the next
        // one is the entry found, in the form that erase takes.
        saved_.erase(std::next(it).base());
        return;
    }
}

// The reference may lead into current_: setting the same kind again changes what it shows, and
// setting a new kind can invalidate it.
const VmDrawData& VmPaint::GetDrawData(int kind) const {
    for (const Slot& slot : current_)
        if (slot.kind == kind)
            return slot.data;
    return VmDrawData::Default();
}

namespace {

std::string Num(double v) {
    char buffer[64];
    // Negative zero compares equal to 0 and is therefore written as 0.000, not -0.000.
    std::snprintf(buffer, sizeof buffer, "%.3f", v == 0 ? 0.0 : v);
    return buffer;
}

std::string At(const VmCoord& p) {
    return Num(p.X()) + " " + Num(p.Y());
}

std::string Hex(std::uint32_t v) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%08X", v);
    return buffer;
}

} // namespace

void VmPaint::Dib(const tool::Box&, const owl::TDib&) {}

// CancelAfter(2) reaches 0 with the second recorded call. The countdown stops there and leaves
// negative values alone; later calls are still recorded.
void VmRecordingPaint::Record(std::string call) {
    calls_.push_back(std::move(call));
    if (cancelAfter_ > 0)
        --cancelAfter_;
}

// The prefix need not end at a word: "Line" also counts LineTo calls, while "Line " with the space
// does not. An empty prefix counts every call.
int VmRecordingPaint::Count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& call : calls_)
        if (call.compare(0, prefix.size(), prefix) == 0)
            ++n;
    return n;
}

void VmRecordingPaint::SetDrawData(int kind, const VmDrawData* data, const std::string& code) {
    VmPaint::SetDrawData(kind, data, code);
    // Read after the base call, so the line shows the draw data now in effect, including one that
    // the display supplied for the code.
    const VmDrawData& d = GetDrawData(kind);
    Record("SetDrawData " + std::to_string(kind) + " code=" + code +
           " colour=" + std::to_string(d.GetColorIndex()) + " angle=" + Num(d.GetAngle().Get()) +
           " size=" + Num(d.GetFirstSize()));
}

void VmRecordingPaint::RestoreDrawData(int kind) {
    VmPaint::RestoreDrawData(kind);
    Record("RestoreDrawData " + std::to_string(kind));
}

void VmRecordingPaint::SetColor(std::uint32_t argb) {
    Record("SetColor " + Hex(argb));
}
void VmRecordingPaint::SetPenIndex(int index, int width) {
    Record("SetPenIndex " + std::to_string(index) + " " + std::to_string(width));
}
void VmRecordingPaint::RestorePen() {
    Record("RestorePen");
}
void VmRecordingPaint::SetBrush(std::uint32_t argb) {
    Record("SetBrush " + Hex(argb));
}
void VmRecordingPaint::RestoreBrush() {
    Record("RestoreBrush");
}
void VmRecordingPaint::SetFont(const VmFont* font, double size, const tool::Angle& angle) {
    Record("SetFont " + (font ? font->GetName() : std::string("-")) + " " + Num(size) + " " +
           Num(angle.Get()));
}
void VmRecordingPaint::RestoreFont() {
    Record("RestoreFont");
}
void VmRecordingPaint::SymbolPoint(const VmCoord& at, int symbol) {
    Record("SymbolPoint " + At(at) + " " + std::to_string(symbol));
}
void VmRecordingPaint::ScrSymbolPoint(const VmCoord& at, const VmSymbol* symbol,
                                      const VmSymbol* second, double scale) {
    Record("ScrSymbolPoint " + At(at) + " " + (symbol ? symbol->GetName() : std::string("-")) +
           " " + (second ? second->GetName() : std::string("-")) + " " + Num(scale));
}
void VmRecordingPaint::SymbolLine(const VmCoord& from, const VmCoord& to) {
    Record("SymbolLine " + At(from) + " " + At(to));
}
void VmRecordingPaint::SymbolArc(const VmCoord& from, const VmCoord& centre, const VmCoord& to) {
    Record("SymbolArc " + At(from) + " " + At(centre) + " " + At(to) +
           (centre.ArcSense() ? " cw" : " ccw"));
}
void VmRecordingPaint::Point(const VmCoord& at, unsigned int options) {
    Record("Point " + At(at) + " " + std::to_string(options));
}
void VmRecordingPaint::MoveTo(const VmCoord& at) {
    Record("MoveTo " + At(at));
}
void VmRecordingPaint::LineTo(const VmCoord& to) {
    Record("LineTo " + At(to));
}
void VmRecordingPaint::Line(const VmCoord& from, const VmCoord& to) {
    Record("Line " + At(from) + " " + At(to));
}
void VmRecordingPaint::Region(const VmPixel* pixels, int count) {
    std::string call = "Region " + std::to_string(count);
    // With null pixels the line holds the count alone.
    for (int i = 0; pixels != nullptr && i < count; ++i)
        call += " " + std::to_string(pixels[i].x) + "," + std::to_string(pixels[i].y);
    Record(call);
}
void VmRecordingPaint::String(const VmCoord& at, const std::string& text, const VmDrawData& data) {
    Record("String " + At(at) + " \"" + text + "\" angle=" + Num(data.GetAngle().Get()) +
           " align=" + std::to_string(data.GetAlign()));
}
void VmRecordingPaint::Ellipse(const VmCoord& centre, double a, double b, const tool::Angle& angle,
                               int mode) {
    Record("Ellipse " + At(centre) + " " + Num(a) + " " + Num(b) + " " + Num(angle.Get()) + " " +
           std::to_string(mode));
}
void VmRecordingPaint::Selected(const VmCoord& at) {
    Record("Selected " + At(at));
}
void VmRecordingPaint::Dib(const tool::Box& area, const owl::TDib& dib) {
    char colour[16];
    std::snprintf(colour, sizeof colour, "%06X",
                  static_cast<unsigned int>(dib.GetColor(0).GetValue()));
    Record("Dib " + Num(area.minX) + " " + Num(area.minY) + " " + Num(area.maxX) + " " +
           Num(area.maxY) + " " + std::to_string(dib.Width()) + "x" + std::to_string(dib.Height()) +
           " bits=" + std::to_string(dib.BitsPixel()) + " colour0=" + colour);
}
bool VmRecordingPaint::IsCancelled() const {
    return cancelAfter_ == 0;
}

tool::Angle VmGraph::SymbolAngle(const VmCoord& a, const VmCoord& b) const {
    return tool::Angle::ArcTan(b.Y() - a.Y(), b.X() - a.X());
}

tool::Angle VmGraph::SymbolAngle(const VmCoord& a, const VmCoord& b, const VmCoord& c) const {
    const bool first = a.Distance(b) > VmCoord::Tolerance;
    const bool second = b.Distance(c) > VmCoord::Tolerance;
    // A leg no longer than the tolerance has no usable direction, so the other leg decides.
    if (!first)
        return SymbolAngle(b, c);
    if (!second)
        return SymbolAngle(a, b);
    const tool::Angle in = SymbolAngle(a, b);
    const tool::Angle out = SymbolAngle(b, c);
    // Half the turn is added to the first direction instead of averaging the two angles, which
    // would fail where they wrap around; directions 0 and pi/2 give pi/4.
    return tool::Angle(in.Get() + out.Difference(in) / 2).Normalize();
}
