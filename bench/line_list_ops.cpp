// The line list operations that must stay near linear (JoinLines, ConnectLines,
// RemoveDuplicates) on 10,000 and 100,000 lines of 2 to 50 points, and BreakLine of
// 1,000,000 points at a 1 m step. Each operation works on a fresh copy of the list,
// and the copy is the baseline timed in the same run: ratio_vs_copy is operation
// time / copy time. The Growth benchmarks time both sizes in one run and report
// per_line_growth, the time per line at 100,000 lines over that at 10,000 (1 for a
// linear operation).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tarn/base/constants.h"
#include "tarn/lines/line.h"
#include "tarn/lines/linelist.h"

namespace {

// Surveyed lines: chains of random walks cut into pieces of 2 to 50 points whose
// ends meet, spread so that the density stays the same whatever the count, with
// one of 20 codes and the chain's number; every tenth point is measured twice.
std::unique_ptr<RmLineList> Survey(int lines, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> step(-3, 3);
    std::uniform_int_distribution<int> points(2, 50);
    std::uniform_int_distribution<int> pieces(1, 8);
    std::uniform_int_distribution<int> code(0, 19);
    const double side = 40 * std::sqrt(static_cast<double>(lines));
    std::uniform_real_distribution<double> where(0, side);
    auto list = std::make_unique<RmLineList>();
    int made = 0, chain = 0;
    std::vector<RmLine*> order;
    while (made < lines) {
        ++chain;
        RmData fields;
        fields.SetString(tarn::field::T2, std::to_string(chain));
        fields.SetString(tarn::field::T3, "C" + std::to_string(code(random)));
        double x = where(random), y = where(random), z = 100;
        for (int p = pieces(random); p > 0 && made < lines; --p, ++made) {
            auto* line = new RmLine(fields, RmLine::TypeLine);
            const int count = points(random);
            for (int i = 0; i < count; ++i) {
                if (i > 0) {
                    x += step(random);
                    y += step(random);
                    z += step(random) / 10;
                }
                auto* point =
                    new RmPoint(VmCoord(2500000 + x, 1200000 + y, z), RmListPoint::TypeLinePoint);
                line->Add(point);
                if (i % 10 == 5)
                    line->Add(new RmPoint(*point));
            }
            line->SetLineData(fields);
            order.push_back(line);
        }
    }
    // The pieces of a chain lie apart in the list, as digitised lines do.
    std::shuffle(order.begin(), order.end(), random);
    for (RmLine* line : order)
        list->Add(line);
    return list;
}

using Operation = std::function<int(RmLineList&)>;

// Seconds of the copy and of the operation on it.
std::pair<double, double> TimeOnce(const RmLineList& original, const Operation& operation,
                                   int& result) {
    auto start = std::chrono::steady_clock::now();
    RmLineList copy(original);
    auto middle = std::chrono::steady_clock::now();
    result = operation(copy);
    auto end = std::chrono::steady_clock::now();
    return {std::chrono::duration<double>(middle - start).count(),
            std::chrono::duration<double>(end - middle).count()};
}

void Run(benchmark::State& state, const Operation& operation) {
    const int lines = static_cast<int>(state.range(0));
    const auto original = Survey(lines, 11);
    double copy = 0, mine = 0;
    int result = 0;
    for (auto _ : state) {
        const auto [c, m] = TimeOnce(*original, operation, result);
        copy += c;
        mine += m;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ratio_vs_copy"] = mine / copy;
    state.counters["us_per_line"] = 1e6 * mine / n / lines;
    state.counters["result"] = result;
}

void Growth(benchmark::State& state, const Operation& operation) {
    const auto small = Survey(10000, 11);
    const auto large = Survey(100000, 11);
    double atSmall = 0, atLarge = 0, copies = 0;
    int result = 0;
    for (auto _ : state) {
        const auto [c1, m1] = TimeOnce(*small, operation, result);
        const auto [c2, m2] = TimeOnce(*large, operation, result);
        atSmall += m1;
        atLarge += m2;
        copies += c1 + c2;
    }
    state.counters["per_line_growth"] = (atLarge / 100000) / (atSmall / 10000);
    state.counters["ratio_vs_copy"] = (atSmall + atLarge) / copies;
}

const Operation kJoin = [](RmLineList& l) { return l.JoinLines(tarn::fieldmask::T3, 0.5, 3); };
const Operation kConnect = [](RmLineList& l) {
    return l.ConnectLines(tarn::fieldmask::T2 | tarn::fieldmask::T3);
};
const Operation kDuplicates = [](RmLineList& l) { return l.RemoveDuplicates(63); };

void JoinLines(benchmark::State& state) {
    Run(state, kJoin);
}
void ConnectLines(benchmark::State& state) {
    Run(state, kConnect);
}
void RemoveDuplicates(benchmark::State& state) {
    Run(state, kDuplicates);
}
void JoinLinesGrowth(benchmark::State& state) {
    Growth(state, kJoin);
}
void ConnectLinesGrowth(benchmark::State& state) {
    Growth(state, kConnect);
}
void RemoveDuplicatesGrowth(benchmark::State& state) {
    Growth(state, kDuplicates);
}

// 1,000 lines of 1,000 points with pieces of 0 to 4 m in plan, broken at 1 m.
void BreakLineOfAMillionPoints(benchmark::State& state) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> step(0, 4);
    RmLineList original;
    for (int l = 0; l < 1000; ++l) {
        auto* line = new RmLine(RmData(), RmLine::TypeLine);
        double x = 0;
        for (int i = 0; i < 1000; ++i) {
            x += step(random);
            line->Add(new RmPoint(VmCoord(2500000 + x, 1200000 + l * 10.0, 100 + x / 100),
                                  RmListPoint::TypeLinePoint));
        }
        original.Add(line);
    }
    double copy = 0, mine = 0, added = 0;
    for (auto _ : state) {
        int result = 0;
        const auto [c, m] = TimeOnce(
            original,
            [](RmLineList& list) {
                int sum = 0;
                for (RmLine* line = list.First(); line != list.End(); line = line->GetNext())
                    sum += line->BreakLine(1, 0);
                return sum;
            },
            result);
        copy += c;
        mine += m;
        added = result;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ratio_vs_copy"] = mine / copy;
    state.counters["input_points_per_s"] = 1e6 * n / mine;
    state.counters["points_added"] = added;
}

} // namespace

BENCHMARK(JoinLines)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ConnectLines)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(RemoveDuplicates)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(JoinLinesGrowth)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ConnectLinesGrowth)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(RemoveDuplicatesGrowth)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BreakLineOfAMillionPoints)->Unit(benchmark::kMillisecond)->Iterations(3);
