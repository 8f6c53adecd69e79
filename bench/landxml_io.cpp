// LandXML export and import of a map file of 1,000,000 points (500,000 spot heights
// and 10,000 break lines of 50 points), each beside the delimited text export or
// import of the same map in the same run: the ratio says what the XML costs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "tarn/files/mapfile.h"
#include "tarn/files/pointcsv.h"
#include "tarn/landxml/landxml.h"

namespace {

// Both benchmarks share one map, built from generated delimited text on the first call to Map()
// and handed out as const afterwards. In each iteration Seconds() clocks the LandXML call and then
// the delimited call separately, and the two sums go to Report(), which turns them into counters.
// The import benchmark first exports the map to strings, so its loop only parses.
const RmMapFile& Map() {
    static const std::unique_ptr<RmMapFile> map = [] {
        std::string t = "X,Y,Z,line,code,number\n";
        char row[160];
        int number = 1;
        // Spot heights lie on a grid 1000 wide with an empty line field: i = 1234 gives X
        // 2163.800, Y 5000.700, Z 100.700.
        for (int i = 0; i < 500000; ++i, ++number) {
            int n =
                std::snprintf(row, sizeof row, "%.3f,%.3f,%.3f,,GS,%d\n", 2000 + (i % 1000) * 0.7,
                              5000 + (i / 1000) * 0.7, 100 + (i % 97) * 0.01, number);
            t.append(row, static_cast<std::size_t>(n));
        }
        for (int line = 1; line <= 10000; ++line)
            for (int k = 0; k < 50; ++k, ++number) {
                // The numbering runs on from the spot heights, so line points carry 500001 to
                // 1000000.
                int n = std::snprintf(row, sizeof row, "%.3f,%.3f,%.3f,%d,TRK,%d\n", 2000 + k * 2.0,
                                      5000 + line * 0.35, 101 + k * 0.02, line, number);
                t.append(row, static_cast<std::size_t>(n));
            }
        auto file = std::make_unique<RmMapFile>();
        std::istringstream in(t);
        RmImportPoints(in, *file);
        return file;
    }();
    return *map;
}

template <class F> double Seconds(F work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

RmLandXmlOptions Options() {
    RmLandXmlOptions options;
    options.date = "2026-01-02";
    options.time = "03:04:05";
    return options;
}

void Report(benchmark::State& state, double seconds, double baseline) {
    const auto iterations = static_cast<double>(state.iterations());
    // The seconds are summed over the iterations, so the map's 1e6 points are multiplied by their
    // count: 2 iterations in 4 s give 500,000 points per second.
    state.counters["points_per_s"] = 1e6 * iterations / seconds;
    state.counters["ratio_vs_csv"] = seconds / baseline;
}

void ExportLandXml(benchmark::State& state) {
    const RmMapFile& map = Map();
    double seconds = 0, baseline = 0;
    for (auto _ : state) {
        std::ostringstream xml, csv;
        seconds += Seconds([&] { RmExportLandXml(map, xml, Options()); });
        baseline += Seconds([&] { RmExportPoints(map, csv); });
        // Using both stream positions keeps the exported output observable to the optimizer.
        benchmark::DoNotOptimize(xml.tellp() + csv.tellp());
    }
    Report(state, seconds, baseline);
}

void ImportLandXml(benchmark::State& state) {
    std::ostringstream xml, csv;
    RmExportLandXml(Map(), xml, Options());
    RmExportPoints(Map(), csv);
    const std::string xmlText = xml.str(), csvText = csv.str();
    double seconds = 0, baseline = 0;
    for (auto _ : state) {
        auto a = std::make_unique<RmMapFile>(), b = std::make_unique<RmMapFile>();
        std::istringstream xmlIn(xmlText), csvIn(csvText);
        seconds += Seconds([&] { RmImportLandXml(xmlIn, *a); });
        baseline += Seconds([&] { RmImportPoints(csvIn, *b); });
        // Freeing the two maps stays out of the framework's time; the ratio is unaffected, as
        // Seconds() has already returned.
        state.PauseTiming();
        a.reset();
        b.reset();
        state.ResumeTiming();
    }
    Report(state, seconds, baseline);
}

BENCHMARK(ExportLandXml)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ImportLandXml)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
