// Writing and loading a map file of 1,000,000 points with 4 attributes each and
// 10,000 lines of 50 points, in version 28, beside a plain read of the same file's
// bytes into memory in the same run. Each load reports its throughput and the ratio
// to the plain read (load MB/s / plain MB/s, both measured in this run).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tarn/base/constants.h"
#include "tarn/files/mapfile.h"

namespace {

namespace fs = std::filesystem;

const fs::path& FilePath() {
    static const fs::path path = fs::temp_directory_path() / "tarn_bench_mapfile.xy";
    return path;
}

std::unique_ptr<RmMapFile> BuildMap() {
    auto map = RmMapFile::Create();
    RmPointList* points = map->GetPoints();
    for (int i = 0; i < 1000000; ++i) {
        auto* p =
            new RmPoint(VmCoord(1000.0 + i % 1000, 2000.0 + i / 1000, 100.0 + (i % 37) * 0.125),
                        RmListPoint::TypeListPoint);
        p->SetString(tarn::field::T3, std::to_string(100 + i % 16));
        p->SetString(tarn::field::T4, std::to_string(i + 1));
        p->SetString("HEIGHT", "1.750");
        p->SetString("CLASS", "B");
        p->SetString("DATE", "12.3.2024");
        p->SetString("SURVEYOR", "KM");
        points->Add(p);
    }
    RmLineList* lines = map->GetLines();
    for (int l = 0; l < 10000; ++l) {
        RmData data;
        data.SetString(tarn::field::T2, std::to_string(l + 1));
        data.SetString(tarn::field::T3, "200");
        auto* line = new RmLine(data, RmLine::TypeLine);
        for (int i = 0; i < 50; ++i) {
            auto* p = new RmPoint(VmCoord(l * 2.0, i * 1.5, 99.5), RmListPoint::TypeLinePoint);
            p->SetString(tarn::field::T4, std::to_string(i + 1));
            line->Add(p);
        }
        line->SetLineData(data);
        lines->Add(line);
    }
    return map;
}

// The file is written once per process; every benchmark reads it.
std::uintmax_t EnsureFile() {
    static std::uintmax_t size = [] {
        auto map = BuildMap();
        map->SaveAs(FilePath().string(), VmVersion28);
        return fs::file_size(FilePath());
    }();
    return size;
}

double SecondsOf(const std::function<void()>& f) {
    auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void PlainRead() {
    std::ifstream in(FilePath(), std::ios::binary | std::ios::ate);
    std::vector<char> bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    benchmark::DoNotOptimize(bytes.data());
}

void BM_PlainRead(benchmark::State& state) {
    std::uintmax_t size = EnsureFile();
    for (auto _ : state)
        PlainRead();
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

void BM_Load(benchmark::State& state) {
    std::uintmax_t size = EnsureFile();
    // The plain read of the same bytes, warm, as the baseline of this run.
    double plain = 1e9;
    for (int i = 0; i < 5; ++i)
        plain = std::min(plain, SecondsOf(PlainRead));
    double load = 0;
    for (auto _ : state) {
        std::unique_ptr<RmMapFile> map;
        load += SecondsOf([&] { map = RmMapFile::Open(FilePath().string()); });
        benchmark::DoNotOptimize(map->Amount());
        state.PauseTiming();
        map.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
    state.counters["file_MB"] = static_cast<double>(size) / 1e6;
    state.counters["plain_ms"] = plain * 1e3;
    // Load throughput as a share of the plain read's throughput.
    state.counters["ratio_to_plain_read"] =
        plain / (load / static_cast<double>(state.iterations()));
}

void BM_Save(benchmark::State& state) {
    std::uintmax_t size = EnsureFile();
    auto map = RmMapFile::Open(FilePath().string());
    fs::path out = fs::temp_directory_path() / "tarn_bench_mapfile_out.xy";
    for (auto _ : state)
        map->SaveAs(out.string(), VmVersion28);
    fs::remove(out);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
