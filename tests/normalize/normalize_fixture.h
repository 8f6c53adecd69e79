#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "tarn/base/constants.h"
#include "tarn/files/mapfile.h"
#include "tarn/lines/line.h"

namespace tarn::test {

// Every geometry case runs at the origin and at survey coordinates.
struct Shift {
    double x, y;
};
inline const Shift shifts[] = {{0, 0}, {2500000, 1200000}};

// A point of a fixture line: plan position, height, point number (T4, empty when
// null) and "C" for an arc centre (flags 0x9000, as lines store them).
struct FixturePoint {
    double x, y;
    const char* number = nullptr;
    const char* marks = "";
    double z = 0;
};

// A line of code (T3) through the points, not yet in any list.
inline RmLine* MakeLine(const std::string& code, std::initializer_list<FixturePoint> points,
                        Shift shift = {0, 0}) {
    RmData data;
    data.SetString(tarn::field::T3, code);
    RmLine* line = RmLine::Create(data);
    for (const FixturePoint& fp : points) {
        RmPoint* p = line->Add(RmPoint::Create(VmCoord(fp.x + shift.x, fp.y + shift.y, fp.z),
                                               RmListPoint::TypeLinePoint));
        p->SetString(tarn::field::T3, code);
        if (fp.number)
            p->SetString(tarn::field::T4, fp.number);
        if (std::string(fp.marks).find('C') != std::string::npos)
            p->SetItemFlag(VmItem::FlagSentinel);
    }
    return line;
}

inline std::vector<RmLine*> Lines(const RmMapFile& file) {
    std::vector<RmLine*> lines;
    for (RmLine* l = file.GetLines()->First(); l != file.GetLines()->End(); l = l->GetNext())
        lines.push_back(l);
    return lines;
}

// The point numbers (T4) of a line, blank separated; a centre shows as "c".
inline std::string Numbers(const RmLine* line) {
    std::string out;
    for (const RmPoint* p = line->First(); p != line->End(); p = p->GetNext()) {
        if (p != line->First())
            out += ' ';
        out +=
            p->HasItemFlag(VmItem::FlagCentre) ? std::string("c") : p->GetString(tarn::field::T4);
    }
    return out;
}

} // namespace tarn::test
