#pragma once

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>

#include "platform/fellbase/stream.h"
#include "tarn/lines/line.h"
#include "tarn/lines/linelist.h"

namespace tarn::test {

// A point of a fixture line: plan position and the letters of its marks, "G" gap,
// "C" arc centre, "S" arc sense (shrinking direction), "*" selected.
struct LinePoint {
    double x, y;
    const char* marks = "";
};

inline std::unique_ptr<RmLine> MakeLine(std::initializer_list<LinePoint> points) {
    auto line = std::make_unique<RmLine>(RmLine::TypeLine);
    for (const LinePoint& lp : points) {
        auto* p = line->Add(new RmPoint(VmCoord(lp.x, lp.y), RmListPoint::TypeLinePoint));
        for (const char* m = lp.marks; *m; ++m) {
            switch (*m) {
            case 'G': p->SetItemFlag(VmItem::FlagHidden); break;
            case 'C': p->SetItemFlag(VmItem::FlagSentinel); break;
            case 'S': p->SetCoordFlag(VmCoord::FlagArcSense); break;
            case '*': p->SetItemFlag(VmItem::FlagSelected); break;
            }
        }
    }
    return line;
}

// The points as "x,y" with their marks, blank separated; a centre marked with
// 0x8000 alone shows "c".
inline std::string Describe(const RmLine& line) {
    std::string out;
    for (const RmPoint* p = line.First(); p != line.End(); p = p->GetNext()) {
        if (!out.empty())
            out += ' ';
        std::ostringstream os;
        os << p->X() << ',' << p->Y();
        out += os.str();
        if (p->HasItemFlag(VmItem::FlagCentre))
            out += p->HasItemFlag(VmItem::FlagHidden) ? "C" : "c";
        else if (p->HasItemFlag(VmItem::FlagHidden))
            out += 'G';
        if (p->HasCoordFlag(VmCoord::FlagArcSense))
            out += 'S';
        if (p->IsSelected())
            out += '*';
    }
    return out;
}

template <class T> std::string WriteRecord(const T& element, VmFileVersion version) {
    std::ostringstream os;
    VmOutput out(os, version);
    element.Write(out, nullptr);
    return os.str();
}

template <class T> void ReadRecord(T& element, const std::string& bytes, VmFileVersion version) {
    std::istringstream is(bytes);
    VmInput in(is, version);
    element.Read(in, nullptr);
}

inline constexpr VmFileVersion kWritten[] = {VmVersion18, VmVersion23, VmVersion28};

}  // namespace tarn::test
