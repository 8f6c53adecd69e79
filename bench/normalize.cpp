// Normalising a map file of n points: n / 2 in the point list (every tenth with draw
// data), n / 100 lines of 50 points each, numbered with a break after every 25th point,
// every other line closed, an arc centre in every tenth line, every fourth line of a
// filled code; 2,000 area texts. Every step that the library builds runs, with a code
// file. Timed at 100,000 and 1,000,000 points: the time per point must stay flat (no
// step is quadratic in points or lines). The map is rebuilt outside the timing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "platform/fellbase/drawdata.h"
#include "tarn/base/constants.h"
#include "tarn/codes/code.h"
#include "tarn/codes/codefile.h"
#include "tarn/codes/codelist.h"
#include "tarn/files/mapfile.h"
#include "tarn/normalize/normalize.h"

namespace {

std::unique_ptr<RmMapFile> MakeMap(std::size_t points) {
    auto file = std::make_unique<RmMapFile>();
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> coordinate(0, 1e4);
    for (std::size_t i = 0; i < points / 2; ++i) {
        RmPoint* p = file->GetPoints()->Add(
            RmPoint::Create(VmCoord(coordinate(rng), coordinate(rng), 1), 21));
        p->SetString(tarn::field::T3, i % 2 ? "GS" : "CP");
        p->SetString(tarn::field::T4, std::to_string(i + 1));
        if (i % 10 == 0)
            p->UseDrawData(nullptr)->SetAngle(0.3);
    }
    const std::size_t lines = points / 100;
    for (std::size_t l = 0; l < lines; ++l) {
        RmData data;
        data.SetString(tarn::field::T3, l % 4 == 0 ? "HOUSE" : "ROAD");
        RmLine* line = RmLine::Create(data);
        const double x0 = coordinate(rng), y0 = coordinate(rng);
        for (int i = 0; i < 50; ++i) {
            const double angle = i * 6.283185307179586 / 49;
            RmPoint* p = line->Add(RmPoint::Create(
                VmCoord(x0 + 10 * std::cos(angle), y0 + 10 * std::sin(angle), 2), 22));
            p->SetString(tarn::field::T3, data.GetString(tarn::field::T3));
            p->SetString(tarn::field::T4, std::to_string(i < 25 ? i + 1 : i + 100));
            if (l % 10 == 0 && i == 10)
                p->SetItemFlag(VmItem::FlagSentinel);
        }
        if (l % 2 == 1)
            line->Last()->Set(*line->First(), 3);
        file->GetLines()->Add(line);
    }
    for (int t = 0; t < 2000; ++t) {
        RmPoint* p = file->GetTexts()->Add(RmPoint::Create(VmCoord(coordinate(rng), 0), 21));
        p->SetString(tarn::field::T3, t % 2 ? "102" : "9");
        p->SetString("TEXT", "0910010001000" + std::to_string(t % 10));
    }
    return file;
}

std::unique_ptr<RmCodeFile> MakeCodes() {
    auto codes = std::make_unique<RmCodeFile>();
    auto* house = new RmCode();
    house->SetCode("HOUSE");
    house->GetAreaDrawData().SetColorIndex(3);
    codes->GetCodeList(tarn::field::T3)->Add(house);
    return codes;
}

void BM_Normalize(benchmark::State& state) {
    const auto points = static_cast<std::size_t>(state.range(0));
    const auto codes = MakeCodes();
    RmNormalize settings(static_cast<unsigned int>(state.range(1)));
    settings.SetSortKeys("T3");
    settings.SetRotateMode(1);
    settings.SetAreaCodes("101,102");
    settings.SetAreaFormats("A-B-C-D");
    int changes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto file = MakeMap(points);
        state.ResumeTiming();
        changes = file->Normalize(settings, codes.get(), 0);
        benchmark::DoNotOptimize(changes);
        state.PauseTiming();
        file.reset();
        state.ResumeTiming();
    }
    state.counters["changes"] = changes;
    state.counters["ns_per_point"] = benchmark::Counter(
        static_cast<double>(points),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// The whole clean-up, and each step alone.
void Sizes(benchmark::internal::Benchmark* b) {
    const unsigned int steps[] = {RmNormalize::StepsBuilt,         RmNormalize::FlagSort,
                                  RmNormalize::FlagAttributeOrder, RmNormalize::FlagOrient,
                                  RmNormalize::FlagNumbering,      RmNormalize::FlagTextAngles,
                                  RmNormalize::FlagAreaTexts,      RmNormalize::FlagFilledAreas,
                                  RmNormalize::FlagArcCentres,     RmNormalize::FlagDegenerate};
    for (unsigned int step : steps)
        for (long points : {100'000L, 1'000'000L})
            b->Args({points, static_cast<long>(step)});
}
BENCHMARK(BM_Normalize)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
