// Writing and reading a section file of 100,000 sections, beside a map file of
// 100,000 points written and read the same way in the same run (the point records
// are the closest kin of the section records). The counters ratio_vs_map are section
// time / map time; bytes_per_s the section file's rate.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>

#include "tarn/files/mapfile.h"
#include "tarn/sections/sectionfile.h"

namespace {

constexpr int kCount = 100000;

// Section i lies at X 2500000 + i with A = 10 * i and the number i + 1, so the last one has X
// 2599999, A 999990 and the number 100000.
std::unique_ptr<RmSectionFile> Sections() {
    auto file = std::make_unique<RmSectionFile>();
    for (int i = 0; i < kCount; ++i) {
        auto* s = new RmSection();
        s->Set(2500000 + i, 1200000, 400);
        s->SetA(10.0 * i);
        s->SetDirection(tool::Angle(1.5));
        s->SetString(tarn::field::T4, std::to_string(i + 1));
        file->GetSections()->Add(s);
    }
    return file;
}

// The points take the same coordinates and numbers as the sections, so the two files differ in A,
// the direction and the record format itself.
std::unique_ptr<RmMapFile> Points() {
    auto file = std::make_unique<RmMapFile>();
    for (int i = 0; i < kCount; ++i) {
        auto* p = new RmPoint(VmCoord(2500000 + i, 1200000, 400), RmListPoint::TypeListPoint);
        p->SetString(tarn::field::T4, std::to_string(i + 1));
        file->GetPoints()->Add(p);
    }
    return file;
}

template <class File> std::string Bytes(const File& file) {
    std::ostringstream os;
    VmOutput out(os, VmVersionCurrent, 64 * 1024);
    file.Write(out, nullptr);
    // The flush must come before os.str(), or bytes still held back by out would be missing from
    // the string.
    out.Flush();
    return os.str();
}

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

void WriteSectionFile(benchmark::State& state) {
    const auto sections = Sections();
    const auto points = Points();
    double mine = 0, baseline = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        // The temporary string is freed at the end of this statement, so its release counts in the
        // section time, as that of the points' string does in the map time.
        bytes = Bytes(*sections).size();
        auto middle = Clock::now();
        benchmark::DoNotOptimize(Bytes(*points).size());
        auto end = Clock::now();
        mine += Seconds(start, middle);
        baseline += Seconds(middle, end);
    }
    const double n = static_cast<double>(state.iterations());
    // This is a ratio of the sums, so longer iterations weigh more: section times of 20 and 30 ms
    // against map times of 10 and 15 ms give 50 / 25 = 2.
    state.counters["ratio_vs_map"] = mine / baseline;
    state.counters["sections_ms"] = 1000 * mine / n;
    state.counters["map_ms"] = 1000 * baseline / n;
    state.counters["bytes_per_s"] = static_cast<double>(bytes) * n / mine;
}

void ReadSectionFile(benchmark::State& state) {
    const std::string sections = Bytes(*Sections());
    const std::string points = Bytes(*Points());
    double mine = 0, baseline = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        auto s = RmSectionFile::FromBytes(sections.data(), sections.size());
        auto middle = Clock::now();
        auto m = RmMapFile::FromBytes(points.data(), points.size());
        // The clock is read before s and m go out of scope, which keeps their release out of both
        // sums.
        auto end = Clock::now();
        benchmark::DoNotOptimize(s->Amount() + m->Amount());
        mine += Seconds(start, middle);
        baseline += Seconds(middle, end);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ratio_vs_map"] = mine / baseline;
    state.counters["sections_ms"] = 1000 * mine / n;
    state.counters["map_ms"] = 1000 * baseline / n;
    state.counters["bytes_per_s"] = static_cast<double>(sections.size()) * n / mine;
}

} // namespace

// The library's own time column covers both files in one iteration; the separate times are in the
// counters.
BENCHMARK(WriteSectionFile)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadSectionFile)->Unit(benchmark::kMillisecond);
