#include "tarn/base/constants.h"
#include "tarn/model/internal/pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "tarn/model/attrib.h"
#include "tarn/model/point.h"

namespace {

// Live slots never overlap, whatever sizes are mixed, and each keeps what was
// written into it.
TEST(Pool, LiveSlotsAreDistinctAndKeepTheirBytes) {
    struct Block {
        unsigned char* at;
        std::size_t size;
    };
    std::vector<Block> blocks;
    for (int i = 0; i < 20000; ++i) {
        const std::size_t size = 1 + static_cast<std::size_t>(i * 7) % (RmPool::MaxSize + 40);
        auto* at = static_cast<unsigned char*>(RmPool::Allocate(size));
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(at) % RmPool::Alignment, 0u) << size;
        std::memset(at, i & 0xFF, size);
        blocks.push_back({at, size});
        if (i % 3 == 2) { // free some on the way, so that slots come round again
            Block freed = blocks[blocks.size() / 2];
            blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(blocks.size() / 2));
            RmPool::Free(freed.at, freed.size);
        }
    }
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> ranges;
    for (const Block& b : blocks)
        ranges.push_back({reinterpret_cast<std::uintptr_t>(b.at),
                          reinterpret_cast<std::uintptr_t>(b.at) + b.size});
    std::sort(ranges.begin(), ranges.end());
    for (std::size_t i = 1; i < ranges.size(); ++i)
        EXPECT_LE(ranges[i - 1].second, ranges[i].first);
    for (const Block& b : blocks) {
        const unsigned char first = b.at[0];
        EXPECT_TRUE(std::all_of(b.at, b.at + b.size, [&](unsigned char c) { return c == first; }));
        RmPool::Free(b.at, b.size);
    }
}

#if !defined(__SANITIZE_ADDRESS__)
// Freed memory is handed out again rather than the pool growing with every
// load; a thread that ends leaves its slots to the others.
TEST(Pool, FreedSlotsAreReusedAlsoAfterTheirThreadEnded) {
    std::set<void*> seen;
    for (int round = 0; round < 3; ++round) {
        std::vector<RmAttrib*> attributes;
        for (int i = 0; i < 1000; ++i)
            attributes.push_back(new RmAttrib("ID", "VALUE"));
        for (RmAttrib* a : attributes) {
            if (round > 0) {
                EXPECT_TRUE(seen.count(a)) << "round " << round;
            }
            seen.insert(a);
            delete a;
        }
    }

    std::vector<void*> fromThread;
    std::thread([&] {
        for (int i = 0; i < 100; ++i)
            fromThread.push_back(RmPool::Allocate(56));
        for (void* p : fromThread)
            RmPool::Free(p, 56);
    }).join();
    // A fresh thread has nothing of its own, so it takes what the first one left.
    std::set<void*> left(fromThread.begin(), fromThread.end());
    int reused = 0;
    std::thread([&] {
        std::vector<void*> again;
        for (int i = 0; i < 100; ++i) {
            again.push_back(RmPool::Allocate(56));
            reused += left.count(again.back()) ? 1 : 0;
        }
        for (void* p : again)
            RmPool::Free(p, 56);
    }).join();
    EXPECT_EQ(reused, 100);
}
#endif

// Points and attributes go through the pool; derived points of another size
// and copies come and go without mixing up their slots.
TEST(Pool, PointsAndAttributesOfEverySizeRoundTrip) {
    std::vector<RmListPoint*> points;
    for (int i = 0; i < 3000; ++i) {
        RmListPoint* p = i % 3 == 0   ? static_cast<RmListPoint*>(new RmPoint(VmCoord(i, i), 21))
                         : i % 3 == 1 ? new RmAZPoint(VmCoord(i, i), 21, 0.5 * i)
                                      : new RmListPoint(VmCoord(i, i), 21);
        p->SetString(tarn::field::T4, std::to_string(i));
        p->SetString("REMARK", std::string(static_cast<std::size_t>(i % 50), 'x'));
        points.push_back(p);
    }
    for (int i = 0; i < 3000; ++i) {
        EXPECT_EQ(points[static_cast<std::size_t>(i)]->GetString(tarn::field::T4),
                  std::to_string(i));
        EXPECT_EQ(points[static_cast<std::size_t>(i)]->X(), i);
        delete points[static_cast<std::size_t>(i)];
    }
}

} // namespace
