// Writing and reading observation files of 1,000, 10,000 and 30,000 stations, each
// with 10 references of 2 observations and 10 survey points of 1 observation. The
// counter points_per_s is the rate of references and survey points; ns_per_point
// across the sizes shows whether the time grows in step with the file.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

#include "tarn/base/constants.h"
#include "tarn/stations/stationfile.h"

namespace {

constexpr int kReferences = 10;
constexpr int kSurvey = 10;

// Builds references and survey points alike; they differ in number, place and count of
// observations. Two observations get 100, 99.5, 50 and 101, 99.5, 51.
RmReference* Reference(int number, double x, double y, int observations) {
    RmReference* reference = RmReference::Create();
    reference->Set(x, y, 400);
    reference->SetString(tarn::field::T4, std::to_string(number));
    for (int i = 0; i < observations; ++i) {
        RmObs* obs = RmObs::Create();
        obs->Set(100.0 + i, 99.5, 50.0 + i, VmPolar::SetAll);
        reference->Add(obs);
    }
    return reference;
}

// Stations lie 10 apart in X and are numbered from 1. The references run from x upwards and the
// survey points from x downwards; their numbers, 1 to 10 and 1000 to 1009, repeat at each station.
std::unique_ptr<RmStationFile> Stations(int count) {
    auto file = RmStationFile::Create();
    for (int s = 0; s < count; ++s) {
        RmStation* station = RmStation::Create();
        const double x = 2500000 + 10.0 * s, y = 1200000;
        station->GetPoint().Set(x, y, 400);
        station->GetPoint().SetString(tarn::field::T4, std::to_string(s + 1));
        for (int r = 0; r < kReferences; ++r)
            station->Add(Reference(r + 1, x + r, y + 100, 2));
        for (int p = 0; p < kSurvey; ++p)
            station->AddSurvey(Reference(1000 + p, x - p, y - 50, 1));
        file->GetStations()->Add(station);
    }
    return file;
}

std::string Bytes(const RmStationFile& file) {
    std::ostringstream os;
    VmOutput out(os, VmVersionCurrent, 64 * 1024);
    file.Write(out, nullptr);
    // Empties out into os before the string is taken.
    out.Flush();
    return os.str();
}

void Rates(benchmark::State& state, std::size_t bytes) {
    // The library multiplies an iteration-invariant rate by the iterations and divides it by the
    // time, so points holds the count for one iteration: 1,000 stations give 1000 * 20 = 20,000.
    // Ten iterations in 0.5 s then make 400,000 points per second.
    const double points = static_cast<double>(state.range(0)) * (kReferences + kSurvey);
    state.counters["points_per_s"] =
        benchmark::Counter(points, benchmark::Counter::kIsIterationInvariantRate);
    // kInvert turns the rate into time per point, 2.5 microseconds in that example.
    state.counters["ns_per_point"] = benchmark::Counter(
        points, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["bytes"] = static_cast<double>(bytes);
}

void WriteStationFile(benchmark::State& state) {
    const auto file = Stations(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = Bytes(*file).size();
        benchmark::DoNotOptimize(bytes);
    }
    Rates(state, bytes);
}

void ReadStationFile(benchmark::State& state) {
    const std::string bytes = Bytes(*Stations(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        // The result goes out of scope within the iteration, so the time includes releasing it as
        // well as reading.
        auto file = RmStationFile::FromBytes(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(file->Amount());
    }
    Rates(state, bytes.size());
}

} // namespace

BENCHMARK(WriteStationFile)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadStationFile)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
