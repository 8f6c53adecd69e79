#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "platform/cairn/angle.h"
#include "platform/fellbase/drawdata.h"
#include "platform/fellbase/stream.h"
#include "tarn/base/constants.h"
#include "tarn/files/mapfile.h"

namespace fixture {

inline RmPoint* Point(double x, double y, double z, const char* t4) {
    auto* p = new RmPoint(VmCoord(x, y, z), RmListPoint::TypeListPoint);
    p->SetString(tarn::field::T4, t4);
    return p;
}

// A map file with every kind of content: points with fields, attributes and draw
// data, a line with a gap and an arc, a circle, a text, marks and file attributes.
inline std::unique_ptr<RmMapFile> FullMap() {
    auto map = RmMapFile::Create();
    map->GetFilePoint().SetString("SURVEYOR", "Kim");
    map->GetFilePoint().SetString("PROJECT", "Quarry road");

    RmPoint* a = Point(100.5, 200.25, 10.125, "1");
    a->SetString(tarn::field::T1, "S1");
    a->SetString(tarn::field::T3, "100");
    a->SetString("HEIGHT", "1.75");
    a->UseDrawData(nullptr)->SetAngle(0.5);
    map->GetPoints()->Add(a);
    RmPoint* b = new RmPoint(VmCoord(110, 210), RmListPoint::TypeListPoint);
    b->SetString(tarn::field::T4, "2");
    b->SetString(tarn::field::T5, "X5");
    map->GetPoints()->Add(b);

    RmData road;
    road.SetString(tarn::field::T2, "1");
    road.SetString(tarn::field::T3, "200");
    auto* line = new RmLine(road, RmLine::TypeLine);
    line->Record()->SetString("NAME", "kerb");
    const double xs[] = {0, 10, 20, 30, 35, 40};
    for (int i = 0; i < 6; ++i) {
        auto* p = new RmPoint(VmCoord(xs[i], 0, 1), RmListPoint::TypeLinePoint);
        p->SetString(tarn::field::T4, std::to_string(10 + i));
        line->Add(p);
    }
    line->GetItem(2)->SetItemFlag(VmItem::FlagHidden); // a gap before (20, 0)
    line->GetItem(4)->SetItemFlag(VmItem::FlagCentre); // arc (30, 0) .. (40, 0)
    line->GetItem(4)->SetCoordFlag(VmCoord::FlagArcSense);
    line->SetLineData(road);
    map->GetLines()->Add(line);

    RmData well;
    well.SetString(tarn::field::T2, "2");
    well.SetString(tarn::field::T3, "300");
    map->GetLines()->Add(new RmLine(well, VmCoord(50, 50, 2), 3.0));

    map->GetTexts()->Add(new RmPoint(VmCoord(5, 5), "North gate", 2.0, tool::Angle(0.25), 1));
    RmPoint* mark = Point(7, 8, 0, "9");
    mark->SetString(tarn::field::T6, "1");
    map->GetMarks()->Add(mark);
    return map;
}

inline std::string Bytes(const RmMapFile& map, VmFileVersion version) {
    std::ostringstream os;
    VmOutput out(os, version);
    map.Write(out, nullptr);
    return os.str();
}

inline std::unique_ptr<RmMapFile> Parse(const std::string& bytes) {
    return RmMapFile::FromBytes(bytes.data(), bytes.size());
}

// A hand-made version 13 map file: a point (T3 "100", T4 "7") at (1.5, 2.5, 3.5)
// and a line (T2 "3", T3 "200") of two points.
inline std::string Version13Bytes() {
    std::ostringstream os;
    VmOutput out(os, VmVersion18); // raw bytes only; the writer's version is not used
    out.write("VMF", 4);
    out.WriteUInt16(49);
    out.WriteUInt16(13);
    out.WriteUInt32(0);
    auto fields = [&](std::initializer_list<const char*> values) {
        // Packed old fields: each ends with a zero unless it fills its size.
        std::string block;
        for (const char* v : values)
            block += std::string(v) + '\0';
        block.resize(41, '\0');
        out.write(block.data(), 41);
    };
    auto point = [&](int type, double x, double y, double z, const char* t4) {
        out.WriteUInt8(static_cast<std::uint8_t>(type));
        out.WriteUInt8(WriteOldFlagBits(7));
        out.WriteZeros(4);
        fields({"", "", type == 21 ? "100" : "", t4, "", ""});
        out.WriteDouble(x);
        out.WriteDouble(y);
        out.WriteDouble(z);
    };
    // The point list.
    out.WriteUInt8(25);
    out.WriteUInt8(0);
    out.WriteUInt32(0);
    point(21, 1.5, 2.5, 3.5, "7");
    out.WriteZeros(6);
    // The line list with one line of two points.
    out.WriteUInt8(35);
    out.WriteUInt8(0);
    out.WriteUInt32(0);
    out.WriteUInt8(31);
    out.WriteUInt8(0);
    out.WriteZeros(8);
    fields({"", "3", "200", "", "", ""});
    point(22, 0, 0, 0, "1");
    point(22, 10, 0, 0, "2");
    out.WriteZeros(6); // line end
    out.WriteZeros(6); // line list end
    out.WriteZeros(6); // file end

    return os.str();
}

} // namespace fixture
