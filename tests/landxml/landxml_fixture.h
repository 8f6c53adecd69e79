/*
 * Builds the maps that the LandXML tests share and wraps export and import so that a test works
 * with strings and owned maps. Map() puts points and lines together through Point, AddLine and
 * AddTo, handing each new object to a list of the map. Export turns such a map into text under the
 * given options, and Import reads text into a fresh map, so the two can be chained into round
 * trips.
 */
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "platform/fellbase/element.h"
#include "tarn/base/constants.h"
#include "tarn/files/mapfile.h"
#include "tarn/landxml/landxml.h"

namespace lxfixture {

// The caller gets a raw pointer and hands it to a list. The name is dereferenced at once, so it
// must not be null; an empty one leaves the T4 field unset.
inline RmPoint* Point(const VmCoord& at, const char* name, int type) {
    auto* p = new RmPoint(at, type);
    if (*name)
        p->SetString(tarn::field::T4, name);
    return p;
}

inline RmLine* AddLine(RmMapFile& map, const char* number, const char* code) {
    RmData data;
    data.SetString(tarn::field::T2, number);
    data.SetString(tarn::field::T3, code);
    return map.GetLines()->Add(new RmLine(data, RmLine::TypeLine));
}

inline RmPoint* AddTo(RmLine* line, const VmCoord& at, const char* name = "",
                      unsigned int flags = 0) {
    // Arc centres are added the same way as corners, told apart by their flag. The returned
    // pointer lets a caller change the point once it is in the line.
    RmPoint* p = Point(at, name, RmListPoint::TypeLinePoint);
    p->SetItemFlag(flags);
    return line->Add(p);
}

// Points with and without height and name, at survey coordinates and with a value
// that needs 17 digits; a break line of a straight piece, an arc, a gap and a
// straight piece; a circle; an alignment with a start chainage; a line of one point.
inline std::unique_ptr<RmMapFile> Map() {
    auto map = RmMapFile::Create();
    RmPoint* a = Point(VmCoord(2500000.125, 1200000.5, 412.25), "1", RmListPoint::TypeListPoint);
    a->SetString(tarn::field::T3, "BM");
    map->GetPoints()->Add(a);
    map->GetPoints()->Add(Point(VmCoord(0.1 + 0.2, -7), "2", RmListPoint::TypeListPoint));
    RmPoint* tree = Point(VmCoord(5, 6, 7), "", RmListPoint::TypeListPoint);
    tree->SetString(tarn::field::T3, "TREE");
    map->GetPoints()->Add(tree);

    RmLine* kerb = AddLine(*map, "10", "KS");
    AddTo(kerb, VmCoord(0, 0, 1), "101");
    AddTo(kerb, VmCoord(10, 0, 1), "102");
    AddTo(kerb, VmCoord(10, 5), "", VmItem::FlagCentre); // (10, 0) -> (15, 5), growing
    AddTo(kerb, VmCoord(15, 5, 2), "103");
    AddTo(kerb, VmCoord(20, 5, 2), "104", VmItem::FlagHidden);
    AddTo(kerb, VmCoord(25, 5, 2), "105");

    RmLine* well = AddLine(*map, "11", "WELL");
    AddTo(well, VmCoord(5, 0));
    AddTo(well, VmCoord(0, 0), "", VmItem::FlagCentre)->SetCoordFlag(VmCoord::FlagArcSense);
    AddTo(well, VmCoord(5, 0));

    RmLine* axis = AddLine(*map, "A1", "");
    AddTo(axis, VmCoord(0, 0));
    AddTo(axis, VmCoord(100, 0));
    // A quarter circle of radius 50 about (100, 50), so the plan length is 100 + 25 * pi, about
    // 178.54.
    AddTo(axis, VmCoord(100, 50), "", VmItem::FlagCentre);
    AddTo(axis, VmCoord(150, 50));
    axis->SetStartSection(1000.5);

    RmLine* lone = AddLine(*map, "12", "");
    AddTo(lone, VmCoord(1, 1));
    for (RmLine* line = map->GetLines()->First(); line != map->GetLines()->End();
         line = line->GetNext()) {
        RmData data;
        for (int i = 0; i < tarn::field::Count; ++i)
            data.SetString(i, line->Record()->GetField(i));
        line->SetLineData(data);
    }
    return map;
}

// Date and time are fixed so that two exports of the same map can be compared as whole strings.
inline RmLandXmlOptions Options(const char* alignment = "") {
    RmLandXmlOptions options;
    options.alignment = alignment;
    options.date = "2026-01-02";
    options.time = "03:04:05";
    return options;
}

inline std::string Export(const RmMapFile& map, const RmLandXmlOptions& options) {
    std::ostringstream out;
    RmExportLandXml(map, out, options);
    return out.str();
}

inline std::unique_ptr<RmMapFile> Import(const std::string& text) {
    auto map = RmMapFile::Create();
    std::istringstream in(text);
    RmImportLandXml(in, *map);
    return map;
}

} // namespace lxfixture
