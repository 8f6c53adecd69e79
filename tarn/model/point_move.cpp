// Old colours and the moves of line end points.
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/cairn/color.h"
#include "platform/cairn/convert.h"
#include "platform/fellbase/geometry.h"
#include "tarn/base/constants.h"
#include "tarn/model/attrib.h"
#include "tarn/model/pointlist.h"

bool ConvertColorToRgb(RmListPoint* point) {
    if (!point || !point->FindAttribute("_COLOR"))
        return false;
    // The old form kept 0x00BBGGRR; with an opaque alpha below it and the bytes
    // reversed it becomes 0xFFRRGGBB.
    const auto value = static_cast<std::uint32_t>(point->GetInt("_COLOR"));
    const std::uint32_t word = value * 256u + 255u;
    const std::uint32_t argb =
        (word >> 24) | ((word >> 8) & 0xFF00u) | ((word << 8) & 0xFF0000u) | (word << 24);
    std::string text;
    cairn::ConvertString(text, tool::Color(argb), "");
    point->SetString("_RGB", text);
    const char* t5 = point->GetField(tarn::field::T5);
    if (std::string_view(t5).size() == 6 && t5[0] == '#')
        point->SetString(tarn::field::T5, "");
    point->RemoveAttrib(std::string_view("_COLOR"), true);
    return true;
}

namespace {
// How far beyond the given distance moved points stand, so that they are found on
// the right side afterwards.
constexpr double kMargin = 0.001;
} // namespace

bool MoveEndPoint(RmPoint* point, const RmPoint* neighbour, const VmCoord& centre, double radius,
                  double limit, unsigned int mask) {
    if (!point || !neighbour || point->HasItemFlag(RmListPoint::FlagMoved))
        return false;
    const double r = radius + kMargin;
    if (!(neighbour->Distance(centre, tarn::axis::Plan) > r))
        return false;
    VmCoord hit = *point;
    if (!hit.InterLineCircle(*neighbour, *point, centre, r, 3))
        return false;
    const double travel = point->Distance(hit, tarn::axis::Plan);
    if (!(travel <= limit))
        return false;
    double z = point->Z();
    if (mask & tarn::axis::Z) {
        const double length = point->Distance(*neighbour, tarn::axis::Plan);
        if (length > VmCoord::Tolerance)
            z += (neighbour->Z() - point->Z()) * travel / length;
    }
    point->VmCoord::Set(hit.X(), hit.Y());
    if (mask & tarn::axis::Z)
        point->SetZ(z);
    point->SetItemFlag(RmListPoint::FlagMoved);
    return true;
}

bool MoveEndPoint(RmPoint* point, const RmPoint* neighbour, const VmCoord& a, const VmCoord& b,
                  double distance, double limit, unsigned int mask) {
    if (!point || !neighbour || point->HasItemFlag(RmListPoint::FlagMoved))
        return false;
    const double k = distance + kMargin;
    const double dn = neighbour->Distance(a, b, tarn::axis::Plan);
    if (!(dn > k))
        return false;
    const double dp = point->Distance(a, b, tarn::axis::Plan);
    const double length = point->Distance(*neighbour, tarn::axis::Plan);
    const bool sameSide = point->Alignment(a, b) == neighbour->Alignment(a, b);
    const double e = sameSide ? -dp : dp;
    // The distance off the line changes by e + dn from the point to its neighbour;
    // when it does not change (the two stand alike on one side) no position along
    // them reaches k.
    const double change = e + dn;
    if (std::fabs(change) <= VmCoord::Tolerance || length <= VmCoord::Tolerance)
        return false;
    const double travel = (k + e) * length / change;
    if (!std::isfinite(travel) || std::fabs(travel) > limit)
        return false;
    const double slope = (neighbour->Z() - point->Z()) / length;
    // The plan travel puts the point at k off the line; with Z the point moves along
    // the slope, so its height follows.
    point->Move(*neighbour, travel, tarn::axis::Plan);
    if (mask & tarn::axis::Z)
        point->SetZ(point->Z() + travel * slope);
    point->SetItemFlag(RmListPoint::FlagMoved);
    return true;
}

bool MovePointAway(RmPoint* point, const VmCoord& a, const VmCoord& b, double distance,
                   unsigned int) {
    if (!point || point->HasItemFlag(RmListPoint::FlagMoved))
        return false;
    // A point on the line has no side to move to, and a line without length has no
    // sides at all: nothing is moved then, and nothing is reported.
    if (a.Distance(b, tarn::axis::Plan) <= VmCoord::Tolerance)
        return false;
    const int side = point->Alignment(a, b);
    if (side == 0)
        return false;
    double along = 0, offset = 0;
    V_Sab(a, b, *point, along, offset);
    const VmCoord moved = V_Mab(a, b, along, side * (distance + kMargin));
    point->VmCoord::Set(moved.X(), moved.Y());
    point->SetItemFlag(RmListPoint::FlagMoved);
    return true;
}
