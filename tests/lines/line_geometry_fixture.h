#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "line_fixture.h"
#include "tarn/lines/line.h"

namespace tarn::test {

// Every geometry table runs twice: as written, and shifted to survey coordinates
// (x 2,500,000, y 1,200,000), where 1e-9 is only a few units in the last place.
struct Shift {
    double x, y;
    const char* name;
};
inline constexpr Shift kShifts[] = {{0, 0, "local"}, {2500000, 1200000, "survey"}};

// A fixture line from points with the marks of LinePoint, moved by the shift.
inline std::unique_ptr<RmLine> ShiftedLine(const std::vector<LinePoint>& points, const Shift& s) {
    auto line = std::make_unique<RmLine>(RmLine::TypeLine);
    for (const LinePoint& lp : points) {
        auto* p =
            line->Add(new RmPoint(VmCoord(lp.x + s.x, lp.y + s.y), RmListPoint::TypeLinePoint));
        for (const char* m = lp.marks; *m; ++m) {
            if (*m == 'G')
                p->SetItemFlag(VmItem::FlagHidden);
            else if (*m == 'C')
                p->SetItemFlag(VmItem::FlagSentinel);
            else if (*m == 'S')
                p->SetCoordFlag(VmCoord::FlagArcSense);
        }
    }
    return line;
}

// A circle made by the line's constructor, its sense bit set when shrinking.
inline std::unique_ptr<RmLine> ShiftedCircle(double x, double y, double r, bool shrinking,
                                             const Shift& s) {
    auto line = std::make_unique<RmLine>(RmData(), VmCoord(x + s.x, y + s.y), r);
    if (shrinking)
        line->First()->GetNext()->SetCoordFlag(VmCoord::FlagArcSense);
    return line;
}

inline VmCoord At(double x, double y, const Shift& s) {
    return VmCoord(x + s.x, y + s.y);
}

// The points relative to the shift, as Describe gives them.
inline std::string DescribeLocal(const RmLine& line, const Shift& s) {
    RmLine copy(line);
    for (RmPoint* p = copy.First(); p != copy.End(); p = p->GetNext()) {
        double x = p->X() - s.x, y = p->Y() - s.y;
        // Round away the last units of survey coordinates.
        x = std::round(x * 1e6) / 1e6 + 0.0;
        y = std::round(y * 1e6) / 1e6 + 0.0;
        p->Set(x, y);
    }
    return Describe(copy);
}

} // namespace tarn::test
