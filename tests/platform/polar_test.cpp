/*
 * Pins how a polar measurement splits into plan and height parts, how a masked update leaves the
 * other values alone, and that a copied Helmert store comes out empty. The tests share no state.
 */
#include <gtest/gtest.h>

#include "platform/fellbase/helmert.h"
#include "platform/fellbase/polar.h"

namespace {

TEST(Polar, DistanceByAxes) {
    // A zenith angle of 50 gon is 45 degrees: both parts are the distance over root 2.
    const VmPolar polar(10, 50, 2);
    struct Case {
        unsigned int mask;
        double distance;
    };
    // Bit 1 alone already selects the whole plan part, so masks 1 and 3 agree at 2 * sin 45
    // degrees = 1.414; adding bit 4 brings in the height and gives the full 2.
    const Case cases[] = {
        {7, 2}, {5, 2}, {3, 1.4142135623730951}, {1, 1.4142135623730951}, {4, 1.4142135623730951},
        {0, 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(polar.Distance(c.mask), c.distance, 1e-12) << c.mask;
    EXPECT_NEAR(VmPolar(0, 100, 5).Distance(3), 5, 1e-12);
    EXPECT_NEAR(VmPolar(0, 100, 5).Distance(4), 0, 1e-12);
}

TEST(Polar, SetTakesTheValuesOfTheOptions) {
    VmPolar polar(1, 2, 3);
    // The 20 must not arrive: SetSecond is not in the mask, so the second value stays 2.
    polar.Set(10, 20, 30, VmPolar::SetFirst | VmPolar::SetDistance);
    EXPECT_EQ(polar.GetFirst(), 10);
    EXPECT_EQ(polar.GetSecond(), 2);
    EXPECT_EQ(polar.Distance(7), 30);
    polar.Set(0, 40, 0, VmPolar::SetSecond);
    EXPECT_EQ(polar, VmPolar(10, 40, 30));
}

TEST(HelmertStore, CopiesStartEmpty) {
    cairn::HelmertStore store;
    store.GetStore().Add(VmCoord(1, 2, 3), VmCoord(4, 5, 6), "a");
    ASSERT_EQ(store.GetStore().Size(), 1u);
    EXPECT_FALSE(store.GetStore()[0].from.HasZ()); // only the plan axes by default
    EXPECT_EQ(store.GetStore()[0].to.X(), 4);
    cairn::HelmertStore copy(store);
    EXPECT_TRUE(copy.Empty());
    store.Clear();
    EXPECT_TRUE(store.Empty());
}

} // namespace
