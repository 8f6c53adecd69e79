/*
 * Keeps a point's deviation from its control position in the attributes of its RmData record and
 * draws it as vectors on the map. Writing clears the old attributes first and then stores the axes
 * present; reading prefers the packed form and otherwise collects the separate attributes. Drawing
 * goes through the same reader, masks the axes with the settings and hands each vector to one
 * helper that scales it, picks the line code and adds arrow and text. Directions are gon in the
 * attributes and radians in tool::Angle, converted with one factor.
 */
#include "tarn/model/controlattrib.h"

#include <cmath>
#include <string>
#include <string_view>

#include "platform/cairn/convert.h"
#include "platform/fellbase/context.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/settcontrol.h"
#include "tarn/model/data.h"

namespace {

// Radians to gon.
constexpr double kGon = 200.0 / tool::Angle::Pi;
constexpr int kDecimals = 6;

// The comma-separated fields of "DXYZ"; a missing or unreadable field reads as 0.
std::string_view Field(std::string_view text, int index) {
    // Each pass drops one field with its comma. For "1.5,,2" and index 1 the rest is ",2", which
    // gives an empty field; for index 2 no comma is left and the whole rest "2" is returned.
    for (int i = 0; i < index; ++i) {
        const std::size_t comma = text.find(',');
        if (comma == std::string_view::npos)
            return {};
        text.remove_prefix(comma + 1);
    }
    return text.substr(0, text.find(','));
}

} // namespace

unsigned int ClearControlAttrib(RmData* data) {
    if (!data)
        return 0;
    struct Entry {
        const char* id;
        unsigned int bits;
    };
    // The bits of "DXYZ" are all three axes plus the direction, 0x7 + 0x10 = 0x17, because the
    // packed text carries both.
    static const Entry entries[] = {{"DXYZ", 0x17}, {"DX", 0x1},  {"DY", 0x2},
                                    {"DZ", 0x4},    {"DXY", 0x3}, {"DDIR", ControlDirection}};
    unsigned int removed = 0;
    for (const Entry& entry : entries) {
        if (data->FindAttribute(entry.id)) {
            data->RemoveAttrib(entry.id, true);
            removed |= entry.bits;
        }
    }
    return removed;
}

void SetControlAttrib(RmData* data, const VmCoord& deviation) {
    if (!data)
        return;
    // An axis missing from the new deviation must not keep its old value, and a "DXYZ" left behind
    // would hide the new attributes, since GetControlAttrib looks at it first.
    ClearControlAttrib(data);
    if (deviation.HasX())
        data->SetReal("DX", deviation.X(), kDecimals);
    if (deviation.HasY())
        data->SetReal("DY", deviation.Y(), kDecimals);
    if (deviation.HasZ())
        data->SetReal("DZ", deviation.Z(), kDecimals);
    // The plan length needs both axes. With only one of them no "DXY" is stored.
    if (deviation.HasX() && deviation.HasY())
        data->SetReal("DXY", std::hypot(deviation.X(), deviation.Y()), kDecimals);
}

void SetControlAttrib(RmData* data, const VmCoord& deviation, const tool::Angle& direction) {
    if (!data)
        return;
    // This call also deletes "DDIR", so the direction has to be stored after it.
    SetControlAttrib(data, deviation);
    data->SetReal("DDIR", direction.GetDir() * kGon, kDecimals);
}

unsigned int GetControlAttrib(const RmData* data, VmCoord& deviation, tool::Angle& direction) {
    deviation = VmCoord();
    direction = tool::Angle();
    if (!data)
        return 0;
    // The packed attribute decides alone: when it exists, separate attributes beside it are not
    // read.
    if (const RmAttrib* packed = data->FindAttribute("DXYZ")) {
        const std::string_view text = packed->ValueView();
        // The fourth field tells which axes are valid. In "0.1,0.2,0,3,50" it is 3, so X and Y are
        // set and Z stays unset although its field holds 0.
        const auto axes = static_cast<unsigned int>(cairn::ConvertInt(Field(text, 3))) & 7u;
        if (axes & VmCoord::FlagX)
            deviation.SetX(cairn::ConvertReal(Field(text, 0)));
        if (axes & VmCoord::FlagY)
            deviation.SetY(cairn::ConvertReal(Field(text, 1)));
        if (axes & VmCoord::FlagZ)
            deviation.SetZ(cairn::ConvertReal(Field(text, 2)));
        direction = tool::Angle(cairn::ConvertReal(Field(text, 4)) / kGon);
        // The packed form reports a direction even when its fifth field is missing, which then
        // reads as 0 gon.
        return (deviation.GetCoordFlags() & VmCoord::FlagXYZ) | ControlDirection;
    }
    if (const RmAttrib* dx = data->FindAttribute("DX"))
        deviation.SetX(cairn::ConvertReal(dx->ValueView()));
    if (const RmAttrib* dy = data->FindAttribute("DY"))
        deviation.SetY(cairn::ConvertReal(dy->ValueView()));
    if (const RmAttrib* dz = data->FindAttribute("DZ"))
        deviation.SetZ(cairn::ConvertReal(dz->ValueView()));
    unsigned int result = deviation.GetCoordFlags() & VmCoord::FlagXYZ;
    if (const RmAttrib* dir = data->FindAttribute("DDIR")) {
        direction = tool::Angle(cairn::ConvertReal(dir->ValueView()) / kGon);
        result |= ControlDirection;
    }
    return result;
}

namespace {

// One vector of a deviation: its plan offset (dx, dy) in deviation units and its size.
void DrawVector(RmContext& context, const VmCoord& at, double dx, double dy, double size,
                const VmSettControl& settings) {
    const double length = std::hypot(dx, dy);
    // A zero length would be a divisor below, and a value that is not finite would give an
    // unusable end point.
    if (length == 0 || !std::isfinite(length))
        return;
    double scale = settings.factor;
    if (settings.flags & VmSettControl::FlagFixedLength) {
        const VmGraph* graph = context.GetGraph();
        // Dividing by the length makes the vector come out at the set length whatever the
        // deviation: length 10 and a deviation of 0.05 give a scale of 200, and 0.05 * 200 = 10.
        scale = (graph ? graph->GetMetricValue(settings.length) : settings.length) / length;
    }
    VmCoord end = at;
    end.Set(at.X() + dx * scale, at.Y() + dy * scale);
    const std::string& code = settings.codes[settings.CheckLimit(size)];
    context.AddLine(at, end, code);
    if (settings.flags & VmSettControl::FlagArrow)
        context.Arrow(end, tool::Angle::ArcTan(dy, dx), settings.arrowSize, code);
    if (settings.flags & VmSettControl::FlagText) {
        std::string text;
        cairn::ConvertString(text, size, settings.decimals);
        context.String(end, text, code, 0, 0, 0, tool::Angle());
    }
}

} // namespace

int DrawControlAttrib(RmContext& context, const RmData& data, const VmCoord& at,
                      const VmSettControl& settings) {
    VmCoord deviation;
    tool::Angle direction;
    // The mask 7 drops ControlDirection, so only axes that are both stored and enabled remain.
    const unsigned int axes = GetControlAttrib(&data, deviation, direction) & settings.axes & 7u;
    const double dx = axes & VmCoord::FlagX ? deviation.X() : 0;
    const double dy = axes & VmCoord::FlagY ? deviation.Y() : 0;
    int drawn = 0;
    auto draw = [&](double x, double y, double size) {
        if (x == 0 && y == 0)
            return;
        DrawVector(context, at, x, y, size, settings);
        ++drawn;
    };
    if (settings.flags & VmSettControl::FlagPerAxis) {
        // Per axis the size keeps its sign: a dx of -0.02 is classified and labelled as -0.02. The
        // combined vector below passes a length, which is never negative: 0.03 and 0.04 give 0.05.
        draw(dx, 0, dx);
        draw(0, dy, dy);
    } else {
        draw(dx, dy, std::hypot(dx, dy));
    }
    // A height deviation is drawn along the Y axis of the map.
    if (axes & VmCoord::FlagZ)
        draw(0, deviation.Z(), deviation.Z());
    return drawn;
}
