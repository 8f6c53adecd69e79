// Profiles made from lines and the crossings of profile pairs, each beside a baseline
// timed in the same run:
// - ProfilesFromLines: 10,000 lines of n points become profiles; the baseline copies
//   the same lines (the same number of points allocated and linked). The counter
//   ratio_vs_copy is profile time / copy time; it stays flat as n grows when the
//   sorted insertion costs a step per point.
// - CrossingsOfProfilePairs: CalcIntersections of 1,000 pairs of n-point profiles
//   that cross about every 10 m; the baseline copies both profiles of every pair.
//   ratio_vs_copy stays flat as n grows when the crossings cost the points of both
//   profiles rather than their product. (Testing every pair of segments, the
//   quadratic way, takes 20 times as long as the walk at 100 points and 100 times as
//   long at 1,000.)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "tarn/lines/line.h"
#include "tarn/profiles/profile.h"
#include "tarn/sections/section.h"

namespace {

std::vector<std::unique_ptr<RmLine>> Lines(int count, int points) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> step(1, 5);
    std::uniform_real_distribution<double> turn(-0.3, 0.3);
    std::vector<std::unique_ptr<RmLine>> lines;
    for (int l = 0; l < count; ++l) {
        auto line = std::make_unique<RmLine>(RmLine::TypeLine);
        double x = 2500000, y = 1200000, dir = 0;
        for (int i = 0; i < points; ++i) {
            line->Add(
                new RmPoint(VmCoord(x, y, 400 + std::sin(i * 0.1)), RmListPoint::TypeLinePoint));
            dir += turn(random);
            const double s = step(random);
            x += s * std::cos(dir);
            y += s * std::sin(dir);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

void ProfilesFromLines(benchmark::State& state) {
    const auto lines = Lines(10000, static_cast<int>(state.range(0)));
    double mine = 0, baseline = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        {
            std::vector<std::unique_ptr<RmProfile>> profiles;
            profiles.reserve(lines.size());
            for (const auto& line : lines)
                profiles.push_back(std::make_unique<RmProfile>(*line, 0.0));
            benchmark::DoNotOptimize(profiles.data());
        }
        auto middle = std::chrono::steady_clock::now();
        {
            std::vector<std::unique_ptr<RmLine>> copies;
            copies.reserve(lines.size());
            for (const auto& line : lines)
                copies.push_back(std::make_unique<RmLine>(*line));
            benchmark::DoNotOptimize(copies.data());
        }
        auto end = std::chrono::steady_clock::now();
        mine += std::chrono::duration<double>(middle - start).count();
        baseline += std::chrono::duration<double>(end - middle).count();
    }
    const double n = static_cast<double>(state.iterations());
    const double points = 10000.0 * static_cast<double>(state.range(0));
    state.counters["ratio_vs_copy"] = mine / baseline;
    state.counters["profiles_ms"] = 1000 * mine / n;
    state.counters["copy_ms"] = 1000 * baseline / n;
    state.counters["points_per_s"] = points * n / mine;
}

// A profile of n points 1 m apart in A whose height swings between -1 and 1 with the
// given phase, so that two of them cross about every 10 m.
std::unique_ptr<RmProfile> Wave(int points, double phase) {
    auto profile = std::make_unique<RmProfile>("1");
    for (int i = 0; i < points; ++i) {
        auto* p = new RmProfilePoint();
        p->SetAZ(i, std::sin(i * 0.3 + phase));
        p->SetZ(p->Z());
        profile->Add(p);
    }
    return profile;
}

void CrossingsOfProfilePairs(benchmark::State& state) {
    const int points = static_cast<int>(state.range(0));
    constexpr int kPairs = 1000;
    std::vector<std::unique_ptr<RmProfile>> as, bs;
    for (int i = 0; i < kPairs; ++i) {
        as.push_back(Wave(points, 0.01 * i));
        bs.push_back(Wave(points, 1.5 + 0.01 * i));
    }
    RmSection section;
    section.Set(2500000, 1200000);
    double mine = 0, baseline = 0;
    int crossings = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        std::vector<std::unique_ptr<RmProfile>> a, b;
        for (int i = 0; i < kPairs; ++i) {
            a.push_back(std::make_unique<RmProfile>(*as[static_cast<std::size_t>(i)]));
            b.push_back(std::make_unique<RmProfile>(*bs[static_cast<std::size_t>(i)]));
        }
        auto middle = std::chrono::steady_clock::now();
        crossings = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            crossings += a[i]->CalcIntersections(section, b[i].get());
        auto end = std::chrono::steady_clock::now();
        baseline += std::chrono::duration<double>(middle - start).count();
        mine += std::chrono::duration<double>(end - middle).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ratio_vs_copy"] = mine / baseline;
    state.counters["crossings_ms"] = 1000 * mine / n;
    state.counters["copy_ms"] = 1000 * baseline / n;
    state.counters["crossings"] = crossings;
}

} // namespace

BENCHMARK(ProfilesFromLines)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(CrossingsOfProfilePairs)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
