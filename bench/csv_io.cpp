// Import of a 1,000,000-row delimited text of surveyed points into a map file and
// export of the same file, beside a plain read of the text's bytes in the same run.
// Half the rows are spot heights, half are points of 10,000 break lines of 50 points.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "tarn/files/mapfile.h"
#include "tarn/files/pointcsv.h"

namespace {

const std::string& Text() {
    static const std::string text = [] {
        std::string t = "X,Y,Z,line,code,number,quality\n";
        char row[160];
        int number = 1;
        for (int i = 0; i < 500000; ++i, ++number) {
            int n = std::snprintf(row, sizeof row, "%.3f,%.3f,%.3f,,GS,%d,rtk\n",
                                  2000 + (i % 1000) * 0.7, 5000 + (i / 1000) * 0.7,
                                  100 + (i % 97) * 0.01, number);
            t.append(row, static_cast<std::size_t>(n));
        }
        for (int line = 1; line <= 10000; ++line)
            for (int k = 0; k < 50; ++k, ++number) {
                int n =
                    std::snprintf(row, sizeof row, "%.3f,%.3f,%.3f,%d,TRK,%d,tps\n", 2000 + k * 2.0,
                                  5000 + line * 0.35, 101 + k * 0.02, line, number);
                t.append(row, static_cast<std::size_t>(n));
            }
        return t;
    }();
    return text;
}

double PlainReadSeconds() {
    std::istringstream in(Text());
    std::string copy(Text().size(), '\0');
    auto start = std::chrono::steady_clock::now();
    in.read(copy.data(), static_cast<std::streamsize>(copy.size()));
    benchmark::DoNotOptimize(copy.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times work() in every iteration beside a plain read of the text, and reports the
// rates of both and their ratio. What work() returns is released outside the time.
template <class Work> void TimeAgainstPlainRead(benchmark::State& state, Work work) {
    double seconds = 0, plain = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto result = work();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        result.reset();
        plain += PlainReadSeconds();
        state.ResumeTiming();
    }
    const double mb = static_cast<double>(Text().size()) / 1e6;
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["rows_per_s"] = 1e6 * iterations / seconds;
    state.counters["MB_per_s"] = mb * iterations / seconds;
    state.counters["plain_read_MB_per_s"] = mb * iterations / plain;
    state.counters["ratio_vs_plain_read"] = seconds / plain;
}

void Import(benchmark::State& state) {
    TimeAgainstPlainRead(state, [] {
        std::istringstream in(Text());
        auto file = std::make_unique<RmMapFile>();
        benchmark::DoNotOptimize(RmImportPoints(in, *file));
        return file;
    });
}

void Export(benchmark::State& state) {
    std::istringstream in(Text());
    RmMapFile file;
    RmImportPoints(in, file);
    TimeAgainstPlainRead(state, [&file] {
        auto out = std::make_unique<std::ostringstream>();
        benchmark::DoNotOptimize(RmExportPoints(file, *out));
        return out;
    });
}

BENCHMARK(Import)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Export)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
