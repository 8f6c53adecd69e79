// The earthwork volumes of a 2 km road (bench/road_sections.h) with 1,000 and
// 10,000 cross sections: the counters are cross sections per second and the time
// per cross section, which must stay flat as the road gets more of them.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/road_sections.h"
#include "tarn/earthwork/slice.h"
#include "tarn/volume/volumesettings.h"

namespace {

void VolumesOfARoad(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    RmCrossFile file;
    tarn::bench::FillRoad(file, count);
    RmVolumeSettings settings;
    settings.startChainage = 0;
    settings.endChainage = tarn::bench::kRoadLength;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        file.CalcVolumes(&settings, nullptr);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(file.GetCrossList()->First()->GetVolumes().size());
    }
    const double sections = static_cast<double>(state.iterations()) * count;
    state.counters["sections_per_s"] = sections / seconds;
    state.counters["us_per_section"] = 1e6 * seconds / sections;
}
BENCHMARK(VolumesOfARoad)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
