// Export of 1,000,000 survey points to GeoPackage (RmExportOgr) beside ogr2ogr
// converting the same points from the map's delimited text export to GeoPackage, in
// the same run: the time of each and their ratio (ratio_vs_ogr2ogr, below 1 when the
// export is the faster). Both write the fields T1 to T6 and two attributes as text
// columns, a Point Z geometry and the spatial index. Skipped without ogr2ogr
// (gdal-bin).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tarn/base/constants.h"
#include "tarn/files/mapfile.h"
#include "tarn/files/pointcsv.h"
#include "tarn/gis/ogr.h"

// Builds a synthetic survey in memory, writes it once as delimited text to a temporary directory,
// then in each iteration exports the map directly and has a child process convert the text. Both
// durations are summed on the steady clock and become counters after the loop. The text must be
// complete before the first conversion, and the directory has to stay until the loop ends. The
// child inherits this program's environment through the variable declared here.
extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kPoints = 1'000'000;

std::unique_ptr<RmMapFile> Survey() {
    auto map = std::make_unique<RmMapFile>();
    for (long long i = 1; i <= kPoints; ++i) {
        // The multipliers scatter the points over a square of 1000 by 1000 in steps of 0.01, the
        // same on every run: i = 1 gives X 2079.19 and Y 5047.29. The counter is long long because
        // i * 104729 reaches about 1.0e11, too large for 32 bits.
        auto* p = new RmPoint(VmCoord(2000 + static_cast<double>(i * 7919 % 100000) / 100.0,
                                      5000 + static_cast<double>(i * 104729 % 100000) / 100.0,
                                      100 + static_cast<double>(i % 977) / 10.0),
                              RmListPoint::TypeListPoint);
        p->SetString(tarn::field::T3, std::to_string(100 + i % 16));
        p->SetString(tarn::field::T4, std::to_string(i));
        p->SetString("HEIGHT", std::to_string(1.5 + static_cast<double>(i % 5) / 4.0));
        p->SetString("CLASS", std::string(1, "ABCD"[i % 4]));
        map->GetPoints()->Add(p);
    }
    return map;
}

// Runs the program with the arguments and waits; true when it exited with 0.
bool Spawn(const std::vector<std::string>& args) {
    // These pointers borrow the strings in args, which must stay unchanged until the spawn call
    // returns.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Searches PATH for the program and returns an error number, not -1, on failure. A child that
    // starts but cannot run the program exits with 127, which the last line turns into false.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void ExportGeoPackage(benchmark::State& state) {
    const fs::path work =
        fs::temp_directory_path() / ("tarn_bench_gis_" + std::to_string(getpid()));
    fs::create_directories(work);
    const auto map = Survey();
    const std::string csv = (work / "points.csv").string();
    {
        // The inner scope closes the stream, so the whole text is flushed before ogr2ogr opens it.
        std::ofstream out(csv, std::ios::binary);
        RmExportPoints(*map, out);
    }
    const std::string ours = (work / "ours.gpkg").string();
    const std::string theirs = (work / "theirs.gpkg").string();
    const std::vector<std::string> ogr2ogr = {"ogr2ogr",
                                              "-f",
                                              "GPKG",
                                              theirs,
                                              csv,
                                              "-nln",
                                              "points",
                                              "-oo",
                                              "X_POSSIBLE_NAMES=X",
                                              "-oo",
                                              "Y_POSSIBLE_NAMES=Y",
                                              "-oo",
                                              "Z_POSSIBLE_NAMES=Z",
                                              "-oo",
                                              "KEEP_GEOM_COLUMNS=NO"};
    double mine = 0, baseline = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(RmExportOgr(*map, ours));
        mine += Seconds(start);
        state.PauseTiming();
        // Clears the result of the previous iteration so that each conversion creates its file
        // anew; on the first pass there is nothing to remove, which is no error.
        fs::remove(theirs);
        start = std::chrono::steady_clock::now();
        const bool ran = Spawn(ogr2ogr);
        baseline += Seconds(start);
        state.ResumeTiming();
        if (!ran) {
            state.SkipWithError("ogr2ogr did not run (bash scripts/deps --bench installs it)");
            break;
        }
    }
    fs::remove_all(work);
    const auto iterations = static_cast<double>(state.iterations());
    // Seconds per iteration; the ratio below needs no such division, since both sums cover the
    // same iterations.
    state.counters["export_s"] = mine / iterations;
    state.counters["ogr2ogr_s"] = baseline / iterations;
    state.counters["ratio_vs_ogr2ogr"] = mine / baseline;
}

// Wall-clock time is reported because CPU time would leave out waits for the disk.
BENCHMARK(ExportGeoPackage)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

} // namespace
