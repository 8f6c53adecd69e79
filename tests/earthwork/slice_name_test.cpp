// The names of slice items and rows: one per text for the whole process, whichever
// thread asks, however many names a thread has met.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tarn/earthwork/slice.h"

namespace tarn::test {
namespace {

TEST(SliceNames, OneNamePerTextOverThreads) {
    // More names than a thread keeps at hand, asked in turns and again.
    std::vector<std::string> texts;
    for (int i = 0; i < 40; ++i)
        texts.push_back(i % 3 == 0 ? "A:" + std::to_string(i) : std::to_string(i + 100));
    std::vector<const RmSliceItem::Name*> expected;
    for (const std::string& t : texts)
        expected.push_back(RmSliceItem::Intern(t));
    for (std::size_t k = 0; k < texts.size(); ++k) {
        EXPECT_EQ(expected[k]->full, texts[k]);
        for (std::size_t j = 0; j < k; ++j)
            EXPECT_NE(expected[j], expected[k]);
    }

    std::vector<std::vector<const RmSliceItem::Name*>> seen(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back([&, t] {
            for (std::size_t round = 0; round < 50; ++round)
                for (std::size_t k = (t + round) % texts.size(); k < texts.size(); k += 1 + t)
                    seen[t].push_back(RmSliceItem::Intern(texts[k]));
        });
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t t = 0; t < seen.size(); ++t) {
        std::size_t at = 0;
        for (std::size_t round = 0; round < 50; ++round)
            for (std::size_t k = (t + round) % texts.size(); k < texts.size(); k += 1 + t)
                ASSERT_EQ(seen[t][at++], expected[k]) << t << " " << k;
    }
}

} // namespace
} // namespace tarn::test
