#include <gtest/gtest.h>

// Built in place of the comparison when the build found no GEOS.
TEST(GeosCompare, NeedsGeos) {
    GTEST_SKIP() << "GEOS 3.10 or later (geos_c.h, Debian libgeos-dev) was not found when the "
                    "build was configured: the comparison with GEOS is skipped";
}
