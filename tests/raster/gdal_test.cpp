// The placement of images by their world files, compared with what GDAL's gdalinfo
// reports for the same files (its corner coordinates). Skipped where GDAL's tools
// are not installed (Debian gdal-bin).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "images.h"
#include "support/temp.h"
#include "tarn/raster/rasterinfo.h"

namespace fs = std::filesystem;

namespace {

// The shell's exit status is the answer: command -v gives 0 when it finds the tool, and both
// output streams go to /dev/null to keep the test log quiet.
bool HaveGdalinfo() {
    return std::system("command -v gdalinfo >/dev/null 2>&1") == 0;
}

// Collects what gdalinfo prints and parses it with exceptions turned off: a failed popen, empty
// output or broken JSON gives a discarded value, which the caller's is_object check turns into a
// test failure.
nlohmann::json Gdalinfo(const fs::path& image) {
    const std::string command = "gdalinfo -json '" + image.string() + "' 2>/dev/null";
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, n);
        pclose(pipe);
    }
    return nlohmann::json::parse(text, nullptr, false);
}

TEST(GdalPlacement, BoundsAreTheCornersGdalReports) {
    if (!HaveGdalinfo())
        GTEST_SKIP() << "gdalinfo is not installed (Debian gdal-bin)";
    const fs::path dir = tarn::test::TempPath("gdal");
    fs::remove_all(dir);
    fs::create_directories(dir);
    struct Case {
        const char* source;
        const char* name;
        const char* world;
        // GDAL reads a PNG's world file under these names.
        const char* gdalWorld;
    };
    // The last two lines of a world file give the centre of the top left pixel, so the corner lies
    // half a pixel further out: metres.tif starts at x = 100 - 2 / 2 = 99 and ends at 99 + 13 * 2
    // = 125, while y runs from 900 + 1.5 = 901.5 down to 901.5 - 7 * 3 = 880.5.
    const Case cases[] = {
        {"rgb.png", "survey.png", "0.5\n0\n0\n-0.25\n2500000.25\n1200000.125\n", "wld"},
        {"rgb.tif", "survey.tif", "0.5\n0\n0\n-0.25\n2500000.25\n1200000.125\n", nullptr},
        {"rgb.tif", "metres.tif", "2\n0\n0\n-3\n100\n900\n", nullptr},
        {"grey.png", "tenth.png", "0.1\n0\n0\n-0.1\n-5.05\n10.05\n", "wld"},
    };
    for (const Case& c : cases) {
        const fs::path image = dir / c.name;
        fs::copy_file(tarn::test::TestImages() / c.source, image,
                      fs::copy_options::overwrite_existing);
        for (const char* ext : {"tfw", c.gdalWorld}) {
            if (!ext)
                continue;
            // The temporary stream closes at the end of this statement, so the world file is
            // complete before gdalinfo starts.
            std::ofstream(fs::path(image).replace_extension(ext)) << c.world;
        }
        const nlohmann::json info = Gdalinfo(image);
        ASSERT_TRUE(info.is_object()) << c.name;
        ASSERT_TRUE(info.contains("cornerCoordinates")) << c.name;
        const auto& corners = info["cornerCoordinates"];
        const RmRasterInfo mine = DescribeRaster(image.string());
        // DescribeRaster must name the .tfw, even for a PNG that has a .wld with the same text
        // beside it.
        EXPECT_EQ(mine.placedBy.String(), fs::path(image).replace_extension("tfw").string());
        EXPECT_EQ(mine.width, info["size"][0].get<int>()) << c.name;
        EXPECT_EQ(mine.height, info["size"][1].get<int>()) << c.name;
        EXPECT_NEAR(mine.bounds.minX, corners["upperLeft"][0].get<double>(), 1e-7) << c.name;
        EXPECT_NEAR(mine.bounds.maxY, corners["upperLeft"][1].get<double>(), 1e-7) << c.name;
        EXPECT_NEAR(mine.bounds.maxX, corners["lowerRight"][0].get<double>(), 1e-7) << c.name;
        EXPECT_NEAR(mine.bounds.minY, corners["lowerRight"][1].get<double>(), 1e-7) << c.name;
    }
    fs::remove_all(dir);
}

} // namespace
