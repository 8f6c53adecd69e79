// Reading and writing point data records (four fields and two free attributes, the
// common case) from a memory stream, and reading one record of many attributes. The baseline in the
// same run parses the same bytes into plain strings without building records; each benchmark
// reports its time as a ratio to it, and the heap allocations per record.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "tarn/base/constants.h"
#include "tarn/model/data.h"

namespace {

std::size_t allocations = 0;

constexpr int kRecords = 100000;

RmData Sample(int i) {
    RmData data;
    data.SetString(tarn::field::T1, "S1");
    data.SetString(tarn::field::T2, "12");
    data.SetString(tarn::field::T3, "CODE");
    data.SetInt(3, 1000 + i);
    data.SetString("HEIGHT", "12.50");
    data.AddAttrib(new RmAttrib("KIND", 3, true));
    return data;
}

std::string Records(VmFileVersion version) {
    std::ostringstream stream;
    VmOutput out(stream, version);
    for (int i = 0; i < kRecords; ++i) {
        Sample(i).WriteData(out, RmData::MaskAllFields);
        out.WriteUInt16(0); // another record follows
    }
    return stream.str();
}

// Parses the attribute records into strings: the cost of the bytes alone.
double Baseline(const std::string& bytes) {
    auto start = std::chrono::steady_clock::now();
    std::istringstream stream(bytes);
    VmInput in(stream, VmVersion28);
    std::string id, value;
    std::size_t total = 0;
    for (int i = 0; i < kRecords; ++i) {
        while (in.peek() == VmTypeAttrib) {
            in.ReadUInt16();
            in.ReadUInt16();
            in.ReadBinaryString(id);
            in.ReadBinaryString(value);
            total += id.size() + value.size();
        }
        in.ReadUInt16();
    }
    benchmark::DoNotOptimize(total);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ReadData(benchmark::State& state) {
    const std::string bytes = Records(VmVersion28);
    double seconds = 0, baseline = 0;
    std::size_t allocated = 0;
    for (auto _ : state) {
        baseline += Baseline(bytes);
        auto start = std::chrono::steady_clock::now();
        std::istringstream stream(bytes);
        VmInput in(stream, VmVersion28);
        std::vector<RmData> records(kRecords);
        const std::size_t before = allocations;
        for (auto& record : records) {
            record.ReadData(in);
            in.ReadUInt16();
        }
        allocated += allocations - before;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(records.data());
    }
    state.counters["ratio"] = seconds / baseline;
    state.counters["allocs/record"] =
        double(allocated) / (double(kRecords) * double(state.iterations()));
}
BENCHMARK(BM_ReadData)->Unit(benchmark::kMillisecond);

// The same 100,000 attribute records read as one wide record and as 10,000 records
// of 10: a reader that searched the chain for every attribute would take thousands
// of times longer for the wide one; a linear one stays near 1.
std::string AttributeRecords(int perRecord) {
    std::ostringstream stream;
    VmOutput out(stream, VmVersion28);
    for (int i = 0; i < kRecords; ++i) {
        RmAttrib("A" + std::to_string(i % perRecord), std::to_string(i)).Write(out);
        if ((i + 1) % perRecord == 0)
            out.WriteUInt16(0);
    }
    return stream.str();
}

double ReadSeconds(const std::string& bytes, int perRecord) {
    auto start = std::chrono::steady_clock::now();
    std::istringstream stream(bytes);
    VmInput in(stream, VmVersion28);
    std::vector<RmData> records(static_cast<std::size_t>(kRecords / perRecord));
    for (auto& record : records) {
        record.ReadData(in);
        in.ReadUInt16();
    }
    benchmark::DoNotOptimize(records.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ReadWideRecord(benchmark::State& state) {
    const std::string wide = AttributeRecords(kRecords);
    const std::string narrow = AttributeRecords(10);
    double seconds = 0, small = 0;
    for (auto _ : state) {
        small += ReadSeconds(narrow, 10);
        seconds += ReadSeconds(wide, kRecords);
    }
    state.counters["ratio_to_small_records"] = seconds / small;
}
BENCHMARK(BM_ReadWideRecord)->Unit(benchmark::kMillisecond);

void BM_WriteData(benchmark::State& state) {
    std::vector<RmData> records;
    for (int i = 0; i < kRecords; ++i)
        records.push_back(Sample(i));
    const std::string bytes = Records(VmVersion28);
    double seconds = 0, baseline = 0;
    for (auto _ : state) {
        baseline += Baseline(bytes);
        auto start = std::chrono::steady_clock::now();
        std::ostringstream stream;
        VmOutput out(stream, VmVersion28);
        unsigned int size = 0;
        for (const auto& record : records) {
            size += record.SizeData(VmVersion28, RmData::MaskAllFields);
            record.WriteData(out, RmData::MaskAllFields);
        }
        benchmark::DoNotOptimize(size);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ratio"] = seconds / baseline;
}
BENCHMARK(BM_WriteData)->Unit(benchmark::kMillisecond);

} // namespace

// Counts the heap allocations of the whole program; malloc and free underneath.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
