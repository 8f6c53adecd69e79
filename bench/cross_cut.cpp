// Cross sections cut from a map of 1,000,000 survey points and 10,000 break lines
// along a 2 km alignment, as tarn cross cuts them: the plan index of the map is
// built once, then a cross section 60 wide is cut at every station, with the map
// points within 0.5 taken into the profile "9".
//
// Counters, all from the same run:
//   sections_per_second   at 1 m (2,000 sections), index built beforehand
//   per_section_ratio     time per section at 1 m / time per section at 10 m (200
//                         sections): stays near 1 when a cut costs the same whatever
//                         the number of sections
//   ratio_vs_every_item   time per section / time per section of a walk over every
//                         point and line of the map (20 sections), the baseline
//   index_ms              building the index
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "tarn/cross/crosscutter.h"
#include "tarn/cross/crosslist.h"
#include "tarn/files/mapfile.h"
#include "tarn/lines/line.h"
#include "tarn/lines/linelist.h"

namespace {

constexpr double kX0 = 2500000, kY0 = 1200000;
constexpr double kLength = 2000;
constexpr double kBand = 60; // the map reaches this far either side of the alignment

struct Site {
    RmMapFile map;
    std::unique_ptr<RmLine> alignment;
};

// The alignment: a gentle S-bend along X. A point at distance s and offset t.
VmCoord Along(double s, double t) {
    const double y = 40 * std::sin(s / 400);
    const double slope = 0.1 * std::cos(s / 400);
    const double norm = std::sqrt(1 + slope * slope);
    return VmCoord(kX0 + s - t * slope / norm, kY0 + y + t / norm, 100 + s / 200);
}

const Site& TheSite() {
    static const std::unique_ptr<Site> site = [] {
        auto s = std::make_unique<Site>();
        std::mt19937 random(11);
        std::uniform_real_distribution<double> along(0, kLength), across(-kBand, kBand);
        std::uniform_real_distribution<double> dz(-2, 2), step(-6, 6);
        RmPointList* points = s->map.GetPoints();
        for (int i = 0; i < 1000000; ++i) {
            VmCoord at = Along(along(random), across(random));
            auto* p =
                new RmPoint(VmCoord(at.X(), at.Y(), at.Z() + dz(random)), RmPoint::TypeListPoint);
            p->SetString(tarn::field::T1, i % 50 == 0 ? "9" : "1");
            points->Add(p);
        }
        for (int i = 0; i < 10000; ++i) {
            auto* line = new RmLine(RmPointList::TypeLine);
            line->SetString(tarn::field::T1, std::to_string(1 + i % 15));
            double a = along(random), t = across(random);
            for (int k = 0; k < 10; ++k) {
                VmCoord at = Along(a, t);
                line->Add(new RmPoint(VmCoord(at.X(), at.Y(), at.Z() + dz(random)),
                                      RmPoint::TypeLinePoint));
                a = std::clamp(a + step(random), 0.0, kLength);
                t = std::clamp(t + step(random), -kBand, kBand);
            }
            s->map.GetLines()->Add(line);
        }
        s->alignment = std::make_unique<RmLine>(RmPointList::TypeLine);
        for (int k = 0; k <= 400; ++k)
            s->alignment->Add(new RmPoint(Along(kLength * k / 400, 0), RmPoint::TypeLinePoint));
        return s;
    }();
    return *site;
}

double Cut(const RmCrossCutter& cutter, const RmLine& alignment, double interval, double to) {
    double first = 0, last = 0;
    RmCrossCutter::ChainageRange(alignment, first, last);
    bool tooMany = false;
    const std::vector<double> at =
        RmCrossCutter::Chainages(first, last, interval, first, to, 1000000, tooMany);
    RmCrossList list;
    const auto start = std::chrono::steady_clock::now();
    cutter.CutAlong(alignment, at, 30, 30, 0.5, {}, list, nullptr);
    benchmark::DoNotOptimize(list.Amount());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
           static_cast<double>(at.size());
}

void CrossSectionsAlongAnAlignment(benchmark::State& state) {
    const Site& site = TheSite();
    double index = 0, fine = 0, coarse = 0, walked = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const RmCrossCutter cutter(site.map, true);
        index += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        fine += Cut(cutter, *site.alignment, 1, kLength);
        coarse += Cut(cutter, *site.alignment, 10, kLength);
        const RmCrossCutter every(site.map, false);
        walked += Cut(every, *site.alignment, 100, kLength);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["sections_per_second"] = n / fine;
    state.counters["per_section_ratio"] = fine / coarse;
    state.counters["ratio_vs_every_item"] = fine / walked;
    state.counters["index_ms"] = 1000 * index / n;
}

} // namespace

BENCHMARK(CrossSectionsAlongAnAlignment)->Unit(benchmark::kSecond)->Iterations(1);
