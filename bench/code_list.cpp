// Reading code lists whose size grows with their codes and definitions: codes in
// descending and in random order against the same codes in ascending order, a
// #DEFAULT macro of many definitions handed to many codes, and macro chains, each
// against a file of the same codes without macros. Every case reports the ratio of
// its time to its baseline, timed in the same run, and the heap it keeps per byte
// of text.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fellbase/stream.h"
#include "tarn/codes/codelist.h"

namespace {

std::string Name(const char* prefix, int i) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%06d", prefix, i);
    return text;
}

std::string Block(const std::string& code, const std::vector<std::string>& ids) {
    std::string text = code + " name\n      0,1,1,1,1,0\n      0,1,1,1,1,0\n      0,1,1,1,1,0\n";
    text += "      0\n";
    if (!ids.empty()) {
        text += "      ATTR\n";
        for (const std::string& id : ids)
            text += "      " + id + "," + id + "\n";
    }
    return text + "\n";
}

// n codes with one definition each, in the given order of their numbers.
std::string Codes(const std::vector<int>& order) {
    std::string text;
    for (int i : order)
        text += Block(Name("C", i), {"A"});
    return text;
}

// A macro code of d definitions before n codes; as a baseline the same text with the
// macro under a name that is no macro.
std::string Defaults(int d, int n, bool macro) {
    std::vector<std::string> ids;
    for (int i = 0; i < d; ++i)
        ids.push_back(Name("D", i));
    std::string text = Block(macro ? "#DEFAULT" : "NODEFAULT", ids);
    for (int i = 0; i < n; ++i)
        text += Block(Name("C", i), {"OWN"});
    return text;
}

// n macro codes, each naming the next; the baseline names them without "#".
// Reversed, every code names the one before it.
std::string Chain(int n, bool macro, bool reversed) {
    const char* prefix = macro ? "#M" : "XM";
    std::string text;
    for (int i = 0; i < n; ++i) {
        int next = reversed ? i - 1 : i + 1;
        std::vector<std::string> ids = {Name("V", i)};
        if (next >= 0 && next < n)
            ids.push_back(Name(prefix, next));
        text += Block(Name(prefix, i), ids);
    }
    text += Block("USER", {Name(prefix, reversed ? n - 1 : 0)});
    return text;
}

struct Read {
    double seconds;
    double heapBytes;
};

Read ReadList(const std::string& text) {
    const auto before = mallinfo2().uordblks;
    auto start = std::chrono::steady_clock::now();
    auto list = std::make_unique<RmCodeList>();
    std::istringstream is(text);
    VmInput in(is, VmVersion28);
    list->Read(in);
    Read r{std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
           static_cast<double>(mallinfo2().uordblks) - static_cast<double>(before)};
    benchmark::DoNotOptimize(list->First());
    return r;
}

void Compare(benchmark::State& state, const std::string& text, const std::string& baseline) {
    double seconds = 0, baseSeconds = 0, heap = 0;
    for (auto _ : state) {
        Read r = ReadList(text);
        seconds += r.seconds;
        heap = r.heapBytes;
        state.PauseTiming();
        baseSeconds += ReadList(baseline).seconds;
        state.ResumeTiming();
    }
    state.counters["ratio_vs_baseline"] = seconds / baseSeconds;
    state.counters["heap_per_text_byte"] = heap / static_cast<double>(text.size());
}

std::vector<int> Order(int n, int kind) {
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    if (kind == 1)
        std::reverse(order.begin(), order.end());
    if (kind == 2)
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
    return order;
}

void DescendingCodes(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    Compare(state, Codes(Order(n, 1)), Codes(Order(n, 0)));
}

void RandomCodes(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    Compare(state, Codes(Order(n, 2)), Codes(Order(n, 0)));
}

void DefaultMacro(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    Compare(state, Defaults(n, n, true), Defaults(n, n, false));
}

void MacroChain(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    Compare(state, Chain(n, true, false), Chain(n, false, false));
}

void ReversedMacroChain(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    Compare(state, Chain(n, true, true), Chain(n, false, true));
}

BENCHMARK(DescendingCodes)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(RandomCodes)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(DefaultMacro)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(MacroChain)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(ReversedMacroChain)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace
