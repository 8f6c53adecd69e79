#pragma once
// The cross sections of a made-up 2 km road for the volume benchmarks: a straight
// alignment, cross sections every 2000 / count, each from A -25 to 25 with six
// surfaces of 50 points: ground "1", subsoil "3", rock "2", the construction surface
// "11" and the tops of two construction layers built on it, "12" and "13". The surfaces wave along
// A and along the road, so that each cross section has its own cut and fill.
#include <cmath>
#include <string>
#include <vector>

#include "tarn/cross/cross.h"
#include "tarn/cross/crossfile.h"
#include "tarn/cross/crosslist.h"
#include "tarn/profiles/profilepoint.h"

namespace tarn::bench {

inline constexpr double kRoadLength = 2000;
inline constexpr int kSurfacePoints = 50;

struct RoadSurface {
    const char* code;
    // Height at offset a of the section at chainage h.
    double (*height)(double a, double h);
    double shift; // where its points lie along A, a part of their spacing
};

inline double Ground(double a, double h) {
    return 100 + 0.8 * std::sin(h / 37.0) + 0.3 * std::cos(a / 3.0 + h / 11.0) + 0.02 * a;
}
inline double Formation(double a, double h) {
    const double top = 99.8 + 0.0005 * h;
    const double edge = std::fabs(a) - 6;
    return edge <= 0 ? top - 0.02 * std::fabs(a) : top - 0.12 - edge / 1.5;
}

inline const std::vector<RoadSurface>& RoadSurfaces() {
    static const std::vector<RoadSurface> surfaces = {
        {"1", [](double a, double h) { return Ground(a, h); }, 0.0},
        {"3", [](double a, double h) { return Ground(a, h) - 0.4; }, 0.17},
        {"2", [](double a, double h) { return Ground(a, h) - 1.2 - 0.4 * std::sin(a / 5.0); },
         0.33},
        {"11", [](double a, double h) { return Formation(a, h); }, 0.5},
        {"12", [](double a, double h) { return Formation(a, h) + 0.3; }, 0.67},
        {"13", [](double a, double h) { return Formation(a, h) + 0.6; }, 0.83},
    };
    return surfaces;
}

// The A of point i of a surface.
inline double SurfaceA(int i, double shift) {
    const double spacing = 50.0 / (kSurfacePoints - 1);
    return std::min(25.0, -25 + spacing * (i + (i == 0 ? 0 : shift)));
}

inline void FillRoad(RmCrossFile& file, int count) {
    RmCrossList& list = *file.GetCrossList();
    for (int k = 0; k < count; ++k) {
        const double h = kRoadLength * k / (count - 1);
        auto* cross = new RmCross();
        RmSection section;
        VmCoord at(0, 0);
        at.Move(tool::Angle(0), 0, h);
        section.VmCoord::Set(at.X(), at.Y(), 0);
        section.SetA(h);
        section.SetDirection(tool::Angle(0));
        section.SetLeft(-25);
        section.SetRight(25);
        cross->SetSection(section);
        for (const RoadSurface& s : RoadSurfaces()) {
            auto* profile = new RmProfile(s.code);
            for (int i = 0; i < kSurfacePoints; ++i) {
                auto* point = new RmProfilePoint();
                const double a = SurfaceA(i, s.shift);
                point->SetAZ(a, s.height(a, h));
                point->SetZ(s.height(a, h));
                profile->Add(point);
            }
            cross->Add(profile);
        }
        list.Add(cross);
    }
}

} // namespace tarn::bench
