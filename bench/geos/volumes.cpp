// The earthwork volumes of the 2 km road of bench/road_sections.h beside the same
// quantities done with polygons through GEOS, timed in the same run: for every cross
// section the area under each surface is a polygon, and each row the library books
// is a polygon difference between surfaces (see GeosVolumes), times the length of
// road the cross section stands for. The counter ratio_vs_geos is
// library time / GEOS time (below 1: faster than GEOS); largest_relative_difference
// is the largest relative difference of a row's total between the two.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "bench/road_sections.h"
#include "tarn/earthwork/slice.h"
#include "tarn/volume/volumesettings.h"
#include "tests/support/geos_shapes.h"

using namespace tarn::test;

namespace {

constexpr double kBase = 80; // below every surface

GeosGeometry Under(const GeosContext& geos, const RmProfile& profile) {
    std::vector<double> xy;
    for (const RmProfilePoint* p = profile.First(); p != profile.End(); p = p->GetNext()) {
        xy.push_back(p->GetA());
        xy.push_back(p->Z());
    }
    xy.push_back(profile.Last()->GetA());
    xy.push_back(kBase);
    xy.push_back(profile.First()->GetA());
    xy.push_back(kBase);
    xy.push_back(xy[0]);
    xy.push_back(xy[1]);
    GEOSCoordSequence* seq = GEOSCoordSeq_copyFromBuffer_r(
        geos, xy.data(), static_cast<unsigned int>(xy.size() / 2), 0, 0);
    GEOSGeometry* shell = GEOSGeom_createLinearRing_r(geos, seq);
    return Own(geos, GEOSGeom_createPolygon_r(geos, shell, nullptr, 0));
}

double DifferenceArea(const GeosContext& geos, const GeosGeometry& a, const GeosGeometry& b) {
    GeosGeometry d = Own(geos, GEOSDifference_r(geos, a.get(), b.get()));
    double area = 0;
    GEOSArea_r(geos, d.get(), &area);
    return area;
}

GeosGeometry Union(const GeosContext& geos, const GeosGeometry& a, const GeosGeometry& b) {
    return Own(geos, GEOSUnion_r(geos, a.get(), b.get()));
}

// The rows the library books for this road, with polygons: the cut layers from the
// ground "1" down to the subsoil "3" or the construction surface "11", whichever is
// higher (the rock "2" lies under the subsoil everywhere), from the subsoil down to
// the rock or the construction surface, and of rock above the construction
// surface; the fill between the construction surface and the ground, and the two
// construction layers on it.
std::map<std::string, double> GeosVolumes(const GeosContext& geos, const RmCrossFile& file) {
    std::map<std::string, double> totals;
    const RmCrossList& list = *file.GetCrossList();
    for (const RmCross* c = list.First(); c != list.End(); c = c->GetNext()) {
        const RmCross* prev = c->GetPrev() == list.End() ? nullptr : c->GetPrev();
        const RmCross* next = c->GetNext() == list.End() ? nullptr : c->GetNext();
        const double length = ((next ? next->GetChainage() - c->GetChainage() : 0) +
                               (prev ? c->GetChainage() - prev->GetChainage() : 0)) /
                              2;
        std::map<std::string, GeosGeometry> under;
        for (const RmProfile* p = c->First(); p != c->End(); p = p->GetNext())
            under.emplace(p->GetString(tarn::field::T1), Under(geos, *p));
        const auto& ground = under.at("1");
        const auto& subsoil = under.at("3");
        const auto& rock = under.at("2");
        const auto& formation = under.at("11");
        totals["1"] += length * DifferenceArea(geos, ground, Union(geos, subsoil, formation));
        totals["3"] += length * DifferenceArea(geos, subsoil, Union(geos, rock, formation));
        totals["2"] += length * DifferenceArea(geos, rock, formation);
        totals["11"] += length * DifferenceArea(geos, formation, ground);
        totals["12"] += length * DifferenceArea(geos, under.at("12"), formation);
        totals["13"] += length * DifferenceArea(geos, under.at("13"), under.at("12"));
    }
    return totals;
}

// The same rows from the library's results: volume and thin volume.
std::map<std::string, double> LibraryVolumes(const RmCrossFile& file) {
    std::map<std::string, double> totals;
    const RmCrossList& list = *file.GetCrossList();
    for (const RmCross* c = list.First(); c != list.End(); c = c->GetNext())
        for (const auto& [name, row] : c->GetVolumes())
            totals[name] += row.Get(RmVolume::Volume) + row.Get(RmVolume::ThinVolume);
    return totals;
}

void VolumesOfARoadBesideGeos(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    GeosContext geos;
    RmCrossFile file;
    tarn::bench::FillRoad(file, count);
    RmVolumeSettings settings;
    settings.startChainage = 0;
    settings.endChainage = tarn::bench::kRoadLength;
    double ours = 0, theirs = 0, difference = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        file.CalcVolumes(&settings, nullptr);
        const auto middle = std::chrono::steady_clock::now();
        const auto polygons = GeosVolumes(geos, file);
        const auto end = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double>(middle - start).count();
        theirs += std::chrono::duration<double>(end - middle).count();
        // Both book the same rows; layers of 3 mm or less the library leaves out.
        const auto library = LibraryVolumes(file);
        if (library.size() != polygons.size()) {
            state.SkipWithError("the library and GEOS book different rows");
            return;
        }
        for (const auto& [name, volume] : polygons) {
            const auto at = library.find(name);
            if (at == library.end()) {
                state.SkipWithError("the library and GEOS book different rows");
                return;
            }
            difference = std::max(difference, std::fabs(at->second - volume) / volume);
        }
    }
    const double sections = static_cast<double>(state.iterations()) * count;
    state.counters["ratio_vs_geos"] = ours / theirs;
    state.counters["largest_relative_difference"] = difference;
    state.counters["tarn_us_per_section"] = 1e6 * ours / sections;
    state.counters["geos_us_per_section"] = 1e6 * theirs / sections;
}
BENCHMARK(VolumesOfARoadBesideGeos)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
