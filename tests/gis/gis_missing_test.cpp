#include <gtest/gtest.h>

// Built in place of the GIS tests when the build found no GDAL.
TEST(Gis, NeedsGdal) {
    GTEST_SKIP() << "GDAL 3.6 or later (Debian libgdal-dev) was not found when the build was "
                    "configured: tarngis is not built and its tests are skipped";
}
