// Length, chainage and offset of lines here and in GEOS on the same random arc-free
// lines (4 to 1000 vertices), timed in one run. Each benchmark times both and
// reports ratio_vs_geos = time here / time in GEOS (below 1: faster than GEOS).
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "tarn/lines/line.h"
#include "tarn/lines/linelist.h"
#include "tests/support/random_lines.h"

namespace {

using Clock = std::chrono::steady_clock;

// GEOS hands error text to the handler set on its context. This one drops it, so a failed call
// shows only in its return value and the benchmark output stays readable.
void Quiet(const char*, void*) {}

// The lines in both forms and three positions near each line.
struct Scene {
    // Declared first because the constructor passes it to the GEOS calls that build the members
    // below.
    GEOSContextHandle_t handle = GEOS_init_r();
    std::vector<std::unique_ptr<RmLine>> lines;
    // Raw pointers owned by the scene and freed in its destructor. geoms[i] holds the same
    // vertices as lines[i].
    std::vector<GEOSGeometry*> geoms;
    // Three entries in a row belong to one line, so position i goes with line i / 3: positions 6,
    // 7 and 8 go with lines[2]. points runs parallel to it.
    std::vector<VmCoord> positions;
    std::vector<GEOSGeometry*> points;

    Scene() {
        GEOSContext_setErrorMessageHandler_r(handle, Quiet, nullptr);
        const auto walks = tarn::test::RandomWalks(1000, 4711, 2500000, 1200000);
        // The fixed seed repeats the same positions from run to run, so results can be compared.
        std::mt19937_64 rng(815);
        std::uniform_real_distribution<double> near(-15, 15);
        for (const auto& v : walks) {
            lines.push_back(tarn::test::ToLine(v));
            // A walk is a flat list x0, y0, x1, y1 and so on, hence half its size as the vertex
            // count; the two zeros say that there is no Z and no M. The line string takes over the
            // coordinate sequence, so only the geometry is destroyed later.
            geoms.push_back(GEOSGeom_createLineString_r(
                handle, GEOSCoordSeq_copyFromBuffer_r(
                            handle, v.data(), static_cast<unsigned int>(v.size() / 2), 0, 0)));
            // Both bounds are inclusive: a walk of 4 vertices has 8 numbers and draws from 0 to 3.
            // An empty walk would wrap the upper bound around.
            std::uniform_int_distribution<std::size_t> vertex(0, v.size() / 2 - 1);
            for (int j = 0; j < 3; ++j) {
                const std::size_t at = vertex(rng);
                // Up to 15 away in X and in Y from a vertex, so the position is at most about 21.2
                // from the line.
                positions.emplace_back(v[2 * at] + near(rng), v[2 * at + 1] + near(rng));
                // Taken from the stored position and not drawn again, so both libraries measure
                // the same point.
                points.push_back(GEOSGeom_createPointFromXY_r(handle, positions.back().X(),
                                                              positions.back().Y()));
            }
        }
    }
    ~Scene() {
        // The geometries go before the handle, which their destruction still needs.
        for (GEOSGeometry* g : geoms)
            GEOSGeom_destroy_r(handle, g);
        for (GEOSGeometry* g : points)
            GEOSGeom_destroy_r(handle, g);
        GEOS_finish_r(handle);
    }
    // A copy would hold the same raw pointers and free them twice.
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
};

// Built on the first call, which the benchmarks make before their timing loop, and then shared by
// all three.
Scene& TheScene() {
    static Scene scene;
    return scene;
}

template <class F> double Seconds(F&& f) {
    const auto start = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Length(benchmark::State& state) {
    Scene& s = TheScene();
    double ours = 0, geos = 0;
    for (auto _ : state) {
        // The two sides are timed separately inside one iteration, so the time the benchmark
        // library prints covers both; the counters tell them apart.
        ours += Seconds([&] {
            for (const auto& line : s.lines)
                benchmark::DoNotOptimize(line->CalcLength(3));
        });
        geos += Seconds([&] {
            double length = 0;
            for (GEOSGeometry* g : s.geoms) {
                GEOSLength_r(s.handle, g, &length);
                benchmark::DoNotOptimize(length);
            }
        });
    }
    // A ratio of the totals over the iterations, not a mean of ratios. The times below are per
    // iteration: 0.5 s in 100 iterations gives 5 ms.
    state.counters["ratio_vs_geos"] = ours / geos;
    state.counters["ours_ms"] = 1e3 * ours / static_cast<double>(state.iterations());
    state.counters["geos_ms"] = 1e3 * geos / static_cast<double>(state.iterations());
}

// Chainage and offset: GetAB gives both in one walk; GEOS needs GEOSProject for the
// chainage and GEOSDistance for the offset. With argument 0 GEOS is timed with
// GEOSProject alone.
void ChainageOffset(benchmark::State& state) {
    Scene& s = TheScene();
    const bool withDistance = state.range(0) != 0;
    double ours = 0, geos = 0;
    for (auto _ : state) {
        ours += Seconds([&] {
            RmAZPoint az(0);
            for (std::size_t i = 0; i < s.positions.size(); ++i) {
                // One point object serves all positions. Set has to come before GetAB, and GetB is
                // read after GetAB has stored the offset.
                az.Set(s.positions[i].X(), s.positions[i].Y());
                benchmark::DoNotOptimize(s.lines[i / 3]->GetAB(&az, 3));
                benchmark::DoNotOptimize(az.GetB());
            }
        });
        geos += Seconds([&] {
            double distance = 0;
            for (std::size_t i = 0; i < s.points.size(); ++i) {
                benchmark::DoNotOptimize(GEOSProject_r(s.handle, s.geoms[i / 3], s.points[i]));
                if (withDistance)
                    GEOSDistance_r(s.handle, s.geoms[i / 3], s.points[i], &distance);
                // With argument 0 this stays in the loop with distance at 0, so the two variants
                // differ only in the GEOSDistance call.
                benchmark::DoNotOptimize(distance);
            }
        });
    }
    state.counters["ratio_vs_geos"] = ours / geos;
    state.counters["ours_ms"] = 1e3 * ours / static_cast<double>(state.iterations());
    state.counters["geos_ms"] = 1e3 * geos / static_cast<double>(state.iterations());
}

// The nearest of all lines to a position: NearestLine over the list beside the
// smallest GEOSDistance over the same lines, for 30 positions.
void NearestLine(benchmark::State& state) {
    Scene& s = TheScene();
    // Static, so the list is filled once even when the benchmark function is entered several
    // times. It gets copies because the scene's lines stay owned by their unique_ptr.
    static RmLineList list = [&s] {
        RmLineList l(nullptr);
        for (const auto& line : s.lines)
            l.Add(new RmLine(*line));
        return l;
    }();
    double ours = 0, geos = 0;
    for (auto _ : state) {
        ours += Seconds([&] {
            for (std::size_t i = 0; i < s.positions.size(); i += 100) {
                double dist = 1e100;
                benchmark::DoNotOptimize(list.NearestLine(s.positions[i], dist, nullptr, 3));
            }
        });
        geos += Seconds([&] {
            for (std::size_t i = 0; i < s.points.size(); i += 100) {
                double best = 1e100, d = 0;
                // A plain scan with no index. GEOSDistance_r returns 0 on failure, and such a line
                // is left out of the minimum.
                for (GEOSGeometry* g : s.geoms)
                    if (GEOSDistance_r(s.handle, g, s.points[i], &d) && d < best)
                        best = d;
                benchmark::DoNotOptimize(best);
            }
        });
    }
    state.counters["ratio_vs_geos"] = ours / geos;
    state.counters["ours_ms"] = 1e3 * ours / static_cast<double>(state.iterations());
    state.counters["geos_ms"] = 1e3 * geos / static_cast<double>(state.iterations());
}

BENCHMARK(Length)->Unit(benchmark::kMillisecond);
BENCHMARK(NearestLine)->Unit(benchmark::kMillisecond);
// Argument 1 times GEOSProject and GEOSDistance together, argument 0 GEOSProject alone.
BENCHMARK(ChainageOffset)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
