#pragma once

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "tarn/cross/cross.h"
#include "tarn/cross/crosslist.h"
#include "tarn/files/mapfile.h"
#include "tarn/lines/line.h"
#include "tarn/lines/linelist.h"

namespace tarn::test {

struct XYZ {
    double x, y, z = 0;
    unsigned int flags = 0; // item flags: gap 0x1000, centre 0x8000
};

// A line of the map with T1 (and T2), through the points.
inline RmLine* AddMapLine(RmMapFile& map, const std::string& t1, const std::vector<XYZ>& points,
                          const std::string& t2 = {}) {
    auto* line = new RmLine(RmPointList::TypeLine);
    line->SetString(tarn::field::T1, t1);
    if (!t2.empty())
        line->SetString(tarn::field::T2, t2);
    for (const XYZ& p : points) {
        auto* point = new RmPoint(VmCoord(p.x, p.y, p.z), RmPoint::TypeLinePoint);
        point->SetFlags(p.flags);
        line->Add(point);
    }
    map.GetLines()->Add(line);
    return line;
}

inline RmPoint* AddMapPoint(RmMapFile& map, double x, double y, double z, const std::string& t1,
                            const std::string& t4 = {}) {
    auto* point = new RmPoint(VmCoord(x, y, z), RmPoint::TypeListPoint);
    point->SetString(tarn::field::T1, t1);
    if (!t4.empty())
        point->SetString(tarn::field::T4, t4);
    map.GetPoints()->Add(point);
    return point;
}

// A cross section at the chainage with its section point, direction (radians) and
// widths, added to the list.
inline RmCross* AddCross(RmCrossList& list, double chainage, double x, double y, double direction,
                         double left = -10, double right = 10) {
    auto* cross = new RmCross();
    RmSection section;
    section.VmCoord::Set(x, y, 0);
    section.SetA(chainage);
    section.SetDirection(tool::Angle(direction));
    section.SetLeft(left);
    section.SetRight(right);
    cross->SetSection(section);
    return list.Add(cross);
}

// A profile of the cross section with the points (A, Z), added to it.
struct AZPoint {
    double a, z;
};
inline RmProfile* AddProfile(RmCross& cross, const std::string& code,
                             std::initializer_list<AZPoint> points) {
    auto* profile = new RmProfile(code);
    for (const AZPoint& p : points) {
        auto* point = new RmProfilePoint();
        point->SetAZ(p.a, p.z);
        point->SetZ(p.z);
        profile->Add(point);
    }
    cross.Add(profile);
    return profile;
}

// The points as "A/Z" in order, %g each.
inline std::string Points(const RmProfile& profile) {
    std::string out;
    for (const RmProfilePoint* p = profile.First(); p != profile.End(); p = p->GetNext()) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s%g/%g", out.empty() ? "" : " ", p->GetA(), p->Z());
        out += buf;
    }
    return out;
}

// Every profile as "T1: points", one a line.
inline std::string Profiles(const RmCross& cross) {
    std::string out;
    for (const RmProfile* p = cross.First(); p != cross.End(); p = p->GetNext())
        out += p->GetString(tarn::field::T1) + ": " + Points(*p) + "\n";
    return out;
}

} // namespace tarn::test
