// Sorting a point list of a million points by "3X" (16 distinct codes, then X) and
// by "Z", beside std::sort of the same keys in a vector, timed in the same run. The
// counter ratio_vs_std_sort is list time / vector time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/fellbase/codecompare.h"
#include "tarn/base/constants.h"
#include "tarn/model/pointlist.h"

namespace {

constexpr std::size_t kPoints = 1'000'000;

// The number is the place in the unsorted sequence, counted from 1. The comparisons use it as the
// last criterion, which gives equal keys a fixed order under the unstable std::sort.
struct Key {
    std::string code;
    double x;
    double z;
    std::uint32_t number;
};

// The fixed seed yields the same keys on each call, so both benchmarks sort the same data.
std::vector<Key> MakeKeys() {
    // Codes as surveys use them: numbers, numbers with letters and plain names.
    const char* codes[16] = {"1",  "2",   "5", "12",  "12A",  "12B",  "13", "20",
                             "99", "100", "A", "B12", "BORD", "TREE", "W",  "a"};
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> coordinate(0, 1e5);
    std::vector<Key> keys(kPoints);
    std::uint32_t number = 0;
    // A braced list is evaluated from left to right, so the draws for code, x and z keep their
    // order. Z ends up between 0 and 1000.
    for (Key& k : keys)
        k = {codes[rng() % 16], coordinate(rng), coordinate(rng) / 100, ++number};
    return keys;
}

// The number is not stored in the point; the order of adding stands for it.
std::unique_ptr<RmPointList> MakeList(const std::vector<Key>& keys) {
    auto list = std::make_unique<RmPointList>();
    for (const Key& k : keys) {
        auto* p = new RmPoint(VmCoord(k.x, 0, k.z), RmListPoint::TypeListPoint);
        p->SetString(tarn::field::T3, k.code);
        list->Add(p);
    }
    return list;
}

// Sorts a copy made before the clock starts, so keys stays unsorted for the next iteration.
template <class Less> double VectorSeconds(const std::vector<Key>& keys, Less less) {
    std::vector<Key> copy = keys;
    auto start = std::chrono::steady_clock::now();
    std::sort(copy.begin(), copy.end(), less);
    benchmark::DoNotOptimize(copy.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Keys with equal code and X fall back to the number, so no two different keys tie.
bool CodeThenX(const Key& a, const Key& b) {
    if (int c = CodeCompare(a.code, b.code, 0))
        return c < 0;
    if (a.x != b.x)
        return a.x < b.x;
    return a.number < b.number;
}

bool ByZ(const Key& a, const Key& b) {
    return a.z < b.z || (a.z == b.z && a.number < b.number);
}

// The order string and less must describe the same order, or the ratio would compare two different
// tasks.
void PointSort(benchmark::State& state, const char* order, bool (*less)(const Key&, const Key&)) {
    const std::vector<Key> keys = MakeKeys();
    double listSeconds = 0, vectorSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Sort reorders the list in place, so a new one is built for each iteration; otherwise
        // later rounds would be given sorted input.
        auto list = MakeList(keys);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        list->Sort(order);
        listSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        vectorSeconds += VectorSeconds(keys, less);
        list.reset();
        state.ResumeTiming();
    }
    // Both sums cover the same number of iterations, so the ratio needs no division by it.
    state.counters["ratio_vs_std_sort"] = listSeconds / vectorSeconds;
    state.counters["list_ms"] = 1000 * listSeconds / static_cast<double>(state.iterations());
    state.counters["vector_ms"] = 1000 * vectorSeconds / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kPoints));
}

void SortByCodeThenX(benchmark::State& state) {
    PointSort(state, "3X", CodeThenX);
}
void SortByZ(benchmark::State& state) {
    PointSort(state, "Z", ByZ);
}

BENCHMARK(SortByCodeThenX)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SortByZ)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
