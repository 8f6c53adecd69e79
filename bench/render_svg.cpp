// A map of 1,000,000 points and 10,000 lines of 20 points each drawn into one SVG
// picture by the map file's own drawing code in one pass. Counters: the drawing and
// the document in milliseconds, and the document's size.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>

#include "platform/fellbase/paint.h"
#include "platform/fellbase/settpoint.h"
#include "platform/fellbase/svgpaint.h"
#include "tarn/files/mapfile.h"
#include "tarn/lines/line.h"
#include "tarn/lines/linelist.h"

namespace {

constexpr int Points = 1000000;
constexpr int Lines = 10000;
constexpr int LinePoints = 20;
constexpr double Side = 10000;

void BuildMap(RmMapFile& map) {
    // The fixed seed repeats the same sequence on each run, so that runs with the same library
    // draw the same map.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> at(0, Side);
    std::uniform_real_distribution<double> step(-20, 20);
    for (int i = 0; i < Points; ++i)
        map.GetPoints()->Add(
            RmPoint::Create(VmCoord(at(random), at(random), 100), RmListPoint::TypeListPoint));
    for (int i = 0; i < Lines; ++i) {
        RmLine* line = RmLine::Create();
        double x = at(random), y = at(random);
        for (int k = 0; k < LinePoints; ++k) {
            line->Add(new RmPoint(VmCoord(x, y, 100), RmListPoint::TypeLinePoint));
            // Each line is a random walk of at most 20 per axis and step. Nineteen steps reach the
            // last point, so a line that starts at the edge can leave the square by up to 380.
            x += step(random), y += step(random);
        }
        map.GetLines()->Add(line);
    }
}

void RenderSvg(benchmark::State& state) {
    RmMapFile map;
    BuildMap(map);
    VmGraph graph;
    VmDisplay display;
    VmSettPoint settings;
    graph.SetDisplay(&display);
    graph.SetSettPoint(&settings);
    graph.SetVisibleArea(tool::Box(0, 0, Side, Side));
    graph.SetPixelsPerMm(4);
    // At 4 pixels per mm, 2000 pixels are 500 mm. The formula gives 1000 * 4 * 10000 / 2000 =
    // 20000, and 500 mm at 1:20000 cover the 10,000 m of Side.
    graph.SetScale(1000 * 4 * Side / 2000); // 2000 pixels across
    double paintMs = 0, documentMs = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // A new paint for each iteration keeps an earlier drawing out of the document; its
        // construction counts as drawing time.
        VmSvgPaint paint(&graph, 2000, 2000);
        map.Paint(&paint);
        const auto middle = std::chrono::steady_clock::now();
        const std::string document = paint.Document();
        const auto end = std::chrono::steady_clock::now();
        bytes = document.size();
        benchmark::DoNotOptimize(document.data());
        paintMs += std::chrono::duration<double, std::milli>(middle - start).count();
        documentMs += std::chrono::duration<double, std::milli>(end - middle).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["paint_ms"] = paintMs / n;
    state.counters["document_ms"] = documentMs / n;
    // The size is that of the last document, in units of 1,000,000 bytes.
    state.counters["svg_mb"] = static_cast<double>(bytes) / 1e6;
}

} // namespace

BENCHMARK(RenderSvg)->Unit(benchmark::kMillisecond)->Iterations(3);
