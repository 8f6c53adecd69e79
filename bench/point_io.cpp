// Writing and reading a point list of a million points with 4 attributes each,
// to and from memory in the current version, beside a plain copy of the same bytes
// timed in the same run. Counters: points per second, MB/s, and ratio_vs_copy
// (list time / copy time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tarn/base/constants.h"
#include "tarn/model/pointlist.h"

namespace {

// Sets the length of the list built, scales points_per_s in Report, and is the amount that
// ReadPoints expects back.
constexpr std::size_t kPoints = 1'000'000;

// Coordinates and the number i + 1 change from point to point, while the texts repeat in short
// cycles. For i = 4 the point is (1001, 1998, 304) with code "TREE", number 5, height "4" and
// "south team".
std::unique_ptr<RmPointList> MakeList() {
    auto list = std::make_unique<RmPointList>();
    for (std::size_t i = 0; i < kPoints; ++i) {
        const auto x = static_cast<double>(i);
        auto* p = new RmPoint(
            VmCoord(1000.0 + x * 0.25, 2000.0 - x * 0.5, 300.0 + static_cast<double>(i % 97)),
            RmListPoint::TypeListPoint);
        p->SetString(tarn::field::T3, i % 3 ? "TREE" : "12A");
        p->SetInt(3, static_cast<int>(i + 1));
        p->SetString("HEIGHT", std::to_string(i % 50));
        p->SetString("SURVEYOR", i % 2 ? "north team" : "south team");
        list->Add(p);
    }
    return list;
}

// Calling str() on the moved stream takes its buffer instead of copying it, so no second copy of
// the bytes is added to the time that WritePoints measures.
std::string Write(const RmPointList& list) {
    std::ostringstream stream;
    VmOutput out(stream, VmVersionCurrent);
    list.Write(out, nullptr);
    return std::move(stream).str();
}

// The target is allocated and zeroed before the clock starts, so the copy alone is timed. Nothing
// reads the target afterwards; the two benchmark calls keep the compiler from dropping the memcpy.
double CopySeconds(const std::string& bytes) {
    std::vector<char> target(bytes.size());
    auto start = std::chrono::steady_clock::now();
    std::memcpy(target.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both times are sums over all iterations, while bytes is the size of one list, hence the factor
// n. Three iterations in 1.5 s give 2,000,000 points per second. In the ratio n cancels out.
void Report(benchmark::State& state, double seconds, double copySeconds, std::size_t bytes) {
    const double n = static_cast<double>(state.iterations());
    const auto points = static_cast<double>(kPoints), size = static_cast<double>(bytes);
    state.counters["points_per_s"] = points * n / seconds;
    state.counters["MB_per_s"] = size * n / seconds / 1e6;
    state.counters["copy_MB_per_s"] = size * n / copySeconds / 1e6;
    state.counters["ratio_vs_copy"] = seconds / copySeconds;
    state.counters["MB"] = size / 1e6;
}

void WritePoints(benchmark::State& state) {
    const auto list = MakeList();
    std::size_t size = 0;
    double seconds = 0, copySeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const std::string bytes = Write(*list);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        size = bytes.size();
        copySeconds += CopySeconds(bytes);
        // The string is freed after this line, so its release counts in the library's own time but
        // not in seconds.
        state.ResumeTiming();
    }
    Report(state, seconds, copySeconds, size);
}

void ReadPoints(benchmark::State& state) {
    const std::string bytes = Write(*MakeList());
    double seconds = 0, copySeconds = 0;
    for (auto _ : state) {
        std::istringstream stream(bytes);
        VmInput in(stream, VmVersionCurrent);
        auto list = std::make_unique<RmPointList>();
        // The clock starts after the streams and the empty list exist, so seconds covers the read
        // alone.
        auto start = std::chrono::steady_clock::now();
        list->Read(in, nullptr);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        // A read that stopped early would look fast, so it marks the run as failed instead of
        // reporting a ratio.
        if (list->Amount() != kPoints)
            state.SkipWithError("short read");
        copySeconds += CopySeconds(bytes);
        list.reset();
        state.ResumeTiming();
    }
    Report(state, seconds, copySeconds, bytes.size());
}

BENCHMARK(WritePoints)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReadPoints)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
