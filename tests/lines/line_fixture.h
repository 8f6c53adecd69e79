#pragma once

#include <cstring>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>

#include "platform/fellbase/drawdata.h"
#include "platform/fellbase/stream.h"
#include "tarn/base/constants.h"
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
            case 'G':
                p->SetItemFlag(VmItem::FlagHidden);
                break;
            case 'C':
                p->SetItemFlag(VmItem::FlagSentinel);
                break;
            case 'S':
                p->SetCoordFlag(VmCoord::FlagArcSense);
                break;
            case '*':
                p->SetItemFlag(VmItem::FlagSelected);
                break;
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

// A line list with everything a record can carry.
inline std::unique_ptr<RmLineList> RichList() {
    auto list = std::make_unique<RmLineList>(nullptr);
    auto a = MakeLine({{0, 0}, {5, 0, "CS"}, {10, 0}, {12, 3, "G"}, {14, 3}});
    RmData fields;
    for (int i = 0; i < 6; ++i)
        fields.SetString(i, std::string("F") + char('1' + i));
    a->SetLineData(fields);
    a->Record()->SetString("NAME", "kerb stone line");
    a->Record()->UseDrawData(nullptr)->SetColorIndex(5);
    a->Record()->Set(6, 7); // label position
    a->SetItemFlag(VmItem::FlagHidden);
    int n = 0;
    for (RmPoint* p = a->First(); p != a->End(); p = p->GetNext()) {
        p->SetZ(100 + n);
        p->SetString(tarn::field::T4, "P" + std::to_string(++n));
        p->SetString(tarn::field::T6, "6" + std::to_string(n));
    }
    a->GetItem(3)->SetString("DEPTH", "1.25");
    a->First()->SetString(tarn::field::T1, "stale"); // not stored: points take T1 from the line
    list->Add(a.release());
    auto b = MakeLine({{-1, -1}});
    b->SetString(tarn::field::T2, "9");
    b->SetString(tarn::field::T3, "TREE");
    list->Add(b.release());
    return list;
}

// A version 13 line list: the list header, a line of two points (the 51-byte head
// with the packed field block, no draw data, no attributes, two 71-byte points) and
// the element ends.
inline std::string Version13List() {
    std::string bytes("\x23\x00\x00\x00\x00\x00", 6);
    std::string head(51, '\0');
    head[0] = 31;
    head[1] = 0x20; // hidden
    const char fields[] = "L1\0"
                          "77\0"
                          "KERB\0"
                          "\0"
                          "\0"
                          "\0";
    head.replace(10, sizeof fields - 1, fields, sizeof fields - 1);
    bytes += head;
    auto point = [](double x, const char* t4) {
        std::string p(71, '\0');
        p[0] = 22;
        p[1] = 0x07 | 0x20; // X, Y, Z given; gap
        std::string block = std::string("x\0\0\0", 4) + t4;
        p.replace(6, block.size(), block);
        std::memcpy(&p[47], &x, 8); // the platform is little-endian like the file
        return p;
    };
    bytes += point(1.5, "P1") + point(4.5, "P2") + std::string(6, '\0') + std::string(6, '\0');
    return bytes;
}

inline constexpr VmFileVersion kWritten[] = {VmVersion18, VmVersion23, VmVersion28};

} // namespace tarn::test
