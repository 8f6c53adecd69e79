// Macro expansion and the result file:
// - ConvertVariables: a template of n attribute and keyword macros between plain
//   words; time per macro stays flat as n grows when the text is built in one pass.
// - ResultCopy: one calculation of 20 lines appended to a result file that already
//   holds n lines; time per copy stays flat as n grows when the text is appended
//   rather than the whole file rewritten.
// - LabelMap: the labels of n points (number, code and height, three lines each)
//   turned into text points (the target map file freed in the loop too).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/cairn/settings.h"
#include "platform/fellbase/inidata.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/settpoint.h"
#include "tarn/base/constants.h"
#include "tarn/files/mapfile.h"
#include "tarn/model/pointlabel.h"
#include "tarn/text/label.h"
#include "tarn/text/macroparser.h"
#include "tarn/text/resultfile.h"

namespace {

void ConvertVariablesBench(benchmark::State& state) {
    RmMapFile file;
    file.SetPath(cairn::Path("/survey/site.xy"));
    file.GetFilePoint().SetString("SURVEYOR", "Kim");
    file.GetFilePoint().SetString("HEIGHT", "412.3456");
    VmGraph graph;
    graph.SetScale(500);
    std::string templ;
    for (int i = 0; i < state.range(0); ++i)
        templ += i % 3 == 0   ? "by $SURVEYOR, "
                 : i % 3 == 1 ? "at $HEIGHT%0.00 "
                              : "#NAME 1:#SCALE ";
    RmMacroParser parser(&graph, 0);
    for (auto _ : state) {
        std::string text = templ;
        ConvertVariables(text, nullptr, &file, nullptr, parser, 3);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ConvertVariablesBench)->Name("ConvertVariables")->RangeMultiplier(8)->Range(64, 32768);

void ResultCopyBench(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("tarn-bench-result-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string saved = VmIniData::This().GetUserDirectory();
    VmIniData::This().SetUserDirectory(folder.string());
    {
        std::ofstream result(folder / "calc.txt", std::ios::binary);
        for (int i = 0; i < state.range(0); ++i)
            result << "  P" << i << "  2500000.000  1200000.000  412.345\n";
    }
    GmResultFile result(nullptr, "BENCHRESULT", nullptr, cairn::Path());
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i)
            std::fputs("  P1  2500000.000  1200000.000  412.345\n", result.stream);
        result.Copy();
    }
    state.SetItemsProcessed(state.iterations());
    VmIniData::This().SetUserDirectory(saved);
    fs::remove_all(folder);
}
BENCHMARK(ResultCopyBench)->Name("ResultCopy")->RangeMultiplier(10)->Range(1000, 1000000);

void LabelMapBench(benchmark::State& state) {
    RmMapFile map;
    for (int i = 0; i < state.range(0); ++i) {
        RmPoint* p = RmPoint::Create(VmCoord(2500000 + i, 1200000 + (i % 100), 400 + i * 0.01),
                                     RmListPoint::TypeListPoint);
        p->SetString(tarn::field::T3, "GS");
        p->SetString(tarn::field::T4, std::to_string(i));
        map.GetPoints()->Add(p);
    }
    VmSettPoint settings;
    settings.labelKind = 0x4 | 0x8 | labelkind::Z;
    settings.labelSwitches = labelswitch::MapPoints | labelswitch::LinePoints;
    VmGraph graph;
    graph.SetScale(500);
    graph.SetSettPoint(&settings);
    for (auto _ : state) {
        RmMapFile target;
        benchmark::DoNotOptimize(LabelMap(&map, &target, &graph));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(LabelMapBench)->Name("LabelMap")->RangeMultiplier(10)->Range(1000, 100000);

} // namespace
