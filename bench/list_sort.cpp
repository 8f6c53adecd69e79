// Sorting a linked list of a million items with VtSortElement, beside std::sort of
// the same keys in a vector. Each list benchmark also times std::sort on the same
// keys in the same run and reports the ratio (list time / vector time).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "tarn/frame/list.h"

namespace {

// Items come from a bump arena that is reset for every list, so each list lies in
// memory in the order it was built, as a list read from a file does. Without it
// the allocator hands out the previous run's blocks in sorted, that is random,
// order and the figures drift from run to run.
struct Arena {
    std::vector<std::byte> bytes;
    std::size_t used = 0;
};
Arena arena;

struct Item : VmListItem, VtLink<Item> {
    explicit Item(double k = 0) : key(k) {}
    double key;
    static void* operator new(std::size_t size) {
        if (arena.used + size > arena.bytes.size())
            return ::operator new(size); // the sentinel, built before the arena is sized
        void* p = arena.bytes.data() + arena.used;
        arena.used += (size + 15) & ~std::size_t(15);
        return p;
    }
    static void operator delete(void* p) {
        if (p < arena.bytes.data() || p >= arena.bytes.data() + arena.bytes.size())
            ::operator delete(p);
    }
};

class Items : public VtSortElement<Item> {
public:
    Items() { Init(new Item()); }
    int Compare(const Item* a, const Item* b) const override {
        return (a->key > b->key) - (a->key < b->key);
    }
};

std::vector<double> Keys(int distinct, std::size_t n) {
    std::mt19937_64 rng(42);
    std::vector<double> keys(n);
    for (double& k : keys)
        k = distinct > 0 ? double(rng() % static_cast<std::uint64_t>(distinct))
                         : std::uniform_real_distribution<>(0, 1e6)(rng);
    return keys;
}

double StdSortSeconds(const std::vector<double>& keys) {
    std::vector<double> copy = keys;
    auto start = std::chrono::steady_clock::now();
    std::sort(copy.begin(), copy.end());
    benchmark::DoNotOptimize(copy.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void ListSort(benchmark::State& state) {
    const auto keys = Keys(static_cast<int>(state.range(0)), 1'000'000);
    double listSeconds = 0, vectorSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<Items>();
        arena.bytes.resize(keys.size() * ((sizeof(Item) + 15) & ~std::size_t(15)));
        arena.used = 0;
        for (double k : keys)
            list->AddItem(new Item(k));
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        list->SortImpl();
        listSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        vectorSeconds += StdSortSeconds(keys);
        list.reset();
        state.ResumeTiming();
    }
    state.counters["ratio_vs_std_sort"] = listSeconds / vectorSeconds;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}

void VectorSort(benchmark::State& state) {
    const auto keys = Keys(static_cast<int>(state.range(0)), 1'000'000);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<double> copy = keys;
        state.ResumeTiming();
        std::sort(copy.begin(), copy.end());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}

// Argument: number of distinct keys, 0 for random reals.
BENCHMARK(ListSort)->Arg(0)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(VectorSort)->Arg(0)->Arg(16)->Unit(benchmark::kMillisecond);

} // namespace
