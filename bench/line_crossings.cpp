// Self-crossings (weight centre of a self-crossing ring), crossings of two lines and
// the overlap test on random walks of n points, beside a baseline that compares every
// pair of segments with the bounded segment crossing, timed in the same run. The
// counter ratio_vs_every_pair is line operation time / baseline time; the line
// operations do all of their work (the crossings put in, the loops measured), the
// baseline only the pair tests.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "tarn/lines/line.h"

namespace {

// A random walk of short steps in a square of side 1000: it crosses itself now and
// then, as surveyed boundaries that were digitised badly do.
std::unique_ptr<RmLine> Walk(int points, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> step(-10, 10);
    auto line = std::make_unique<RmLine>(RmLine::TypeLine);
    double x = 500, y = 500;
    for (int i = 0; i < points; ++i) {
        x = std::clamp(x + step(random), 0.0, 1000.0);
        y = std::clamp(y + step(random), 0.0, 1000.0);
        line->Add(new RmPoint(VmCoord(2500000 + x, 1200000 + y), RmListPoint::TypeLinePoint));
    }
    return line;
}

int EveryPair(const RmLine& a, const RmLine& b) {
    int found = 0;
    for (const RmPoint* p = a.First(); p != a.Last(); p = p->GetNext())
        for (const RmPoint* q = b.First(); q != b.Last(); q = q->GetNext()) {
            VmCoord x;
            found += x.Intersection(*p, *p->GetNext(), *q, *q->GetNext(), 0x4000003) ? 1 : 0;
        }
    return found;
}

template <class Operation>
void Compare(benchmark::State& state, const RmLine& a, const RmLine& b, Operation operation) {
    double mine = 0, baseline = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        operation();
        auto middle = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(EveryPair(a, b));
        auto end = std::chrono::steady_clock::now();
        mine += std::chrono::duration<double>(middle - start).count();
        baseline += std::chrono::duration<double>(end - middle).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ratio_vs_every_pair"] = mine / baseline;
    state.counters["line_ms"] = 1000 * mine / n;
    state.counters["every_pair_ms"] = 1000 * baseline / n;
}

void WeightCenterOfSelfCrossingRing(benchmark::State& state) {
    auto ring = Walk(static_cast<int>(state.range(0)), 1);
    Compare(state, *ring, *ring, [&] { benchmark::DoNotOptimize(ring->WeightCenter(3)); });
}

void IntersectionsOfTwoWalks(benchmark::State& state) {
    auto a = Walk(static_cast<int>(state.range(0)), 2);
    auto b = Walk(static_cast<int>(state.range(0)), 3);
    int added = 0;
    Compare(state, *a, *b, [&] {
        RmLine copy(*a);
        added = copy.Intersections(b.get());
    });
    state.counters["crossings"] = added;
}

void OverlapsOfTwoWalks(benchmark::State& state) {
    auto a = Walk(static_cast<int>(state.range(0)), 4);
    auto b = Walk(static_cast<int>(state.range(0)), 5);
    Compare(state, *a, *b, [&] { benchmark::DoNotOptimize(a->Overlaps(b.get(), 0.001)); });
}

BENCHMARK(WeightCenterOfSelfCrossingRing)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(IntersectionsOfTwoWalks)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(OverlapsOfTwoWalks)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace
