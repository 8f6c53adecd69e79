#include "tarn/earthwork/internal/booking_plan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Name = RmSliceItem::Name;

// What a plan is made for: the names of the items in order, the top soil's code,
// a construction surface, every volume.
struct Key {
    std::vector<const Name*> names;
    const Name* topSoilCode = nullptr;
    bool construction = false;
    bool allVolumes = false;
};

Key RandomKey(std::mt19937& random) {
    static const char* const pool[] = {"1", "2",  "3",  "18", "11",  "A:11", "B:11", "6",
                                       "7", "16", "12", "17", "A:3", "10",   "A:12"};
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    Key key;
    const std::size_t count = pick(8);
    for (std::size_t i = 0; i < count; ++i)
        key.names.push_back(RmSliceItem::Intern(pool[pick(std::size(pool))]));
    std::vector<const Name*> soils;
    for (const Name* name : key.names) {
        if (name->soil)
            soils.push_back(name->codeOnly);
        key.construction = key.construction || (name->construction && name->space.empty());
    }
    if (!soils.empty() && pick(5) != 0)
        key.topSoilCode = soils[pick(soils.size())];
    key.allVolumes = pick(4) == 0;
    return key;
}

TEST(BookingPlans, AKeptPlanIsThePlanMadeAnew) {
    // More keys than plans are kept, asked again and again in no order: each answer
    // must be the plan made for that key alone. The keys need not be what a slice
    // would have: a plan follows the rules whatever it is asked.
    // Keys come in families that differ in one thing only.
    std::mt19937 random(7);
    std::vector<Key> keys;
    while (keys.size() < 400) {
        const Key key = RandomKey(random);
        keys.push_back(key);
        Key other = key;
        other.allVolumes = !other.allVolumes;
        keys.push_back(other);
        other = key;
        other.construction = !other.construction;
        keys.push_back(other);
        other = key;
        other.topSoilCode = other.topSoilCode ? nullptr : RmSliceItem::Intern("3");
        keys.push_back(other);
        if (!key.names.empty()) {
            other = key;
            other.names.front() = RmSliceItem::Intern(key.names.front()->soil ? "12" : "1");
            keys.push_back(other);
        }
    }
    RmBookingPlans plans;
    std::size_t at = 0;
    for (int ask = 0; ask < 20000; ++ask) {
        // Mostly the key of the ask before, as neighbouring slices have it.
        if (random() % 3 == 0)
            at = random() % keys.size();
        const Key& key = keys[at];
        RmSlice::Items items;
        for (const Name* name : key.names)
            items.emplace_back(name, 0.0, 0.0, 0.0, 0.0);
        const RmBookingPlan& kept =
            plans.Of(items, key.topSoilCode, key.construction, key.allVolumes);
        RmBookingPlan made;
        made.Make(key.names, key.topSoilCode, key.construction, key.allVolumes);
        ASSERT_EQ(kept.layers.size(), made.layers.size()) << ask;
        for (std::size_t l = 0; l < made.layers.size(); ++l) {
            const RmBookingPlan::Layer& a = kept.layers[l];
            const RmBookingPlan::Layer& b = made.layers[l];
            EXPECT_EQ(a.upper, b.upper) << ask << " " << l;
            EXPECT_EQ(a.lower, b.lower) << ask << " " << l;
            EXPECT_EQ(a.base, b.base) << ask << " " << l;
            EXPECT_EQ(a.cut, b.cut) << ask << " " << l;
            EXPECT_EQ(a.row, b.row) << ask << " " << l;
            EXPECT_EQ(a.setRock, b.setRock) << ask << " " << l;
        }
    }
}

} // namespace
