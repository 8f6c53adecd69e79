// The border overlap check of the volume settings on a grid of n square border areas
// that do not overlap (the check must look at every candidate pair and find none),
// beside a baseline that asks RmLine::Overlaps of every pair of lines, timed in the
// same run. The counter ratio_vs_every_pair is check time / baseline time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "tarn/files/mapfile.h"
#include "tarn/volume/volumesettings.h"

namespace {

// Parcels of 10 x 10 that share their edges with their neighbours, at survey
// coordinates, each closed.
void FillGrid(RmMapFile& map, int areas) {
    const int side = static_cast<int>(std::ceil(std::sqrt(areas)));
    for (int k = 0; k < areas; ++k) {
        const double x = 2500000 + 10.0 * (k % side), y = 1200000 + 10.0 * (k / side);
        auto* line = new RmLine(RmLine::TypeLine);
        for (const auto& [dx, dy] : {std::pair{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}})
            line->Add(new RmPoint(VmCoord(x + dx, y + dy), RmListPoint::TypeLinePoint));
        map.GetLines()->Add(line);
    }
}

bool EveryPair(const RmMapFile& map) {
    const RmLineList* lines = map.GetLines();
    for (const RmLine* a = lines->First(); a != lines->End(); a = a->GetNext())
        for (const RmLine* b = a->GetNext(); b != lines->End(); b = b->GetNext())
            if (a->Overlaps(b, 0.001))
                return true;
    return false;
}

void BorderOverlapOfAGrid(benchmark::State& state) {
    RmMapFile map;
    FillGrid(map, static_cast<int>(state.range(0)));
    RmVolumeSettings settings;
    settings.SetBorder(&map);
    double mine = 0, baseline = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(settings.CheckBorderOverlap());
        auto middle = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(EveryPair(map));
        auto end = std::chrono::steady_clock::now();
        mine += std::chrono::duration<double>(middle - start).count();
        baseline += std::chrono::duration<double>(end - middle).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ratio_vs_every_pair"] = mine / baseline;
    state.counters["check_ms"] = 1000 * mine / n;
    state.counters["every_pair_ms"] = 1000 * baseline / n;
    settings.SetBorder(nullptr);
}

} // namespace

BENCHMARK(BorderOverlapOfAGrid)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
