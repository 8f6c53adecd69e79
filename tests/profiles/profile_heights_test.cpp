#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "profiles/profile_fixture.h"
#include "tarn/profiles/profile.h"

namespace {

using tarn::test::NewPoint;

// Walking a profile's heights at ascending offsets answers as the search from the
// first point does: on random profiles with gap points, free order, offsets that
// fall on points, within the tolerance of points, between them and outside.
TEST(ProfileHeights, TheWalkAnswersAsTheSearchDoes) {
    std::mt19937 random(17);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int round = 0; round < 200; ++round) {
        RmProfile profile(round % 7 == 0 ? "A:11" : "1");
        if (round % 11 == 0)
            profile.SetItemFlag(RmProfile::FlagFreeOrder);
        const int count = 2 + round % 9;
        double a = -10 * unit(random);
        std::vector<double> points;
        for (int i = 0; i < count; ++i) {
            // Some points closer than the height tolerance of 0.0005.
            a += unit(random) < 0.2 ? 0.0003 : 3 * unit(random) + 0.01;
            points.push_back(a);
            profile.Add(NewPoint(a, 100 * unit(random), unit(random) < 0.25));
        }
        std::vector<double> asked;
        for (double p : points)
            for (double d : {-0.0007, -0.0005, -0.0002, 0.0, 0.0002, 0.0005, 0.0007})
                asked.push_back(p + d);
        for (int i = 0; i < 20; ++i)
            asked.push_back(points.front() - 1 +
                            (points.back() - points.front() + 2) * unit(random));
        std::sort(asked.begin(), asked.end());

        RmProfileHeights walk(profile), batch(profile);
        std::vector<double> z(asked.size());
        std::vector<unsigned char> found(asked.size());
        batch.Heights(asked.data(), asked.size(), z.data(), found.data());
        for (std::size_t i = 0; i < asked.size(); ++i) {
            RmAZPoint at;
            at.SetA(asked[i]);
            const bool expected = profile.Height(&at);
            double height = -1;
            ASSERT_EQ(walk.Height(asked[i], height), expected) << round << " " << asked[i];
            // Asked twice for the same offset, as the end of one slice is the start of
            // the next.
            double again = -1;
            ASSERT_EQ(walk.Height(asked[i], again), expected);
            ASSERT_EQ(found[i] != 0, expected) << round << " " << asked[i];
            if (expected) {
                EXPECT_EQ(height, at.Z()) << round << " " << asked[i];
                EXPECT_EQ(again, at.Z());
                EXPECT_EQ(z[i], at.Z());
            }
        }
    }
}

} // namespace
