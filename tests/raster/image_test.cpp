/*
 * Reads generated image files through ReadDib, ReadImage and ReadRaster and checks size, depth,
 * palette, placement and pixels against formulas. The expected colours come from functions of x
 * and y that repeat those the files are written with, so the two sides must change together.
 * Bitmaps are stored bottom-up while the formulas count y from the top, which is why pixel lookups
 * use H - 1 - y. Refusals are tested by catching Exception and comparing its key, with ADD_FAILURE
 * placed after calls that must not return.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "images.h"
#include "platform/cairn/settings.h"
#include "platform/cairnimage/image.h"
#include "platform/cairnimage/progress.h"
#include "platform/fellbase/exception.h"
#include "platform/owl/dib.h"
#include "support/temp.h"
#include "tarn/raster/imagefile.h"
#include "tarn/raster/raster.h"

namespace {

// The images the tests write (images.h) are 13 x 7 pixels; their pixels follow these
// formulas, with y counted from the top.
constexpr int W = tarn::test::kImageWidth, H = tarn::test::kImageHeight;

std::string Data(const std::string& name) {
    return tarn::test::TestImage(name);
}

// Gives an empty vector when the file cannot be opened, so callers check for that before relying
// on the contents.
std::vector<std::uint8_t> Bytes(const std::string& name) {
    std::ifstream in(Data(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

owl::TColor Grey(int level) {
    return owl::TColor(level, level, level);
}
// Within 13 x 7 pixels the channels reach at most 12 * 19 = 228, 6 * 37 = 222 and 18 * 11 = 198,
// so the remainders never wrap and each channel grows smoothly. That keeps the loss of JPEG
// compression small enough for the tolerances below.
owl::TColor Rgb(int x, int y) {
    return owl::TColor(x * 19 % 256, y * 37 % 256, (x + y) * 11 % 256);
}
// Stretches 0..top to 0..255, rounded to nearest by adding half the divisor first: Scale(2, 31) =
// (510 + 15) / 31 = 16.
int Scale(int value, int top) {
    return (value * 255 + top / 2) / top;
}

struct DecodeCase {
    const char* file;
    int bits;
    // Expected colour at x from the left and y from the top.
    std::function<owl::TColor(int, int)> pixel;
};

TEST(ImageFile, EveryFormatDecodesIntoABitmapBottomUp) {
    const DecodeCase cases[] = {
        {"rgb.png", 24, Rgb},
        {"rgba.png", 32, Rgb},
        {"grey.png", 8, [](int x, int y) { return Grey((x * 20 + y) % 256); }},
        {"grey2.png", 8, [](int x, int y) { return Grey((x + y) % 4 * 85); }},
        {"bits1.png", 1, [](int x, int y) { return Grey((x ^ y) & 1 ? 255 : 0); }},
        {"pal4.png", 4,
         [](int x, int y) {
             // Repeats the index and the palette of the writer; pixel (1, 0) has index 3 and so
             // the colour (48, 207, 15).
             const int i = (x * 3 + y) % 16;
             return owl::TColor(i * 16, 255 - i * 16, i * 5);
         }},
        {"pal8.bmp", 8,
         [](int x, int y) {
             const int i = (x + 3 * y) % 256;
             return owl::TColor(i, 255 - i, i / 2);
         }},
        {"rgb24.bmp", 24, Rgb},
        {"rgb16.bmp", 24,
         [](int x, int y) {
             // The 5-6-5 fields hold x * 2, y * 9 and x + y, at most 24, 54 and 18, so none
             // overflows its 5, 6 or 5 bits before being stretched to 8.
             return owl::TColor(Scale(x * 2, 31), Scale(y * 9, 63), Scale(x + y, 31));
         }},
        {"mono.bmp", 1, [](int x, int y) { return Grey((x ^ y) & 1 ? 255 : 0); }},
        {"rgb.tif", 24, Rgb},
        {"grey.tif", 8, [](int x, int y) { return Grey((x * 20 + y) % 256); }},
        {"white.tif", 1, [](int x, int y) { return Grey((x ^ y) & 1 ? 0 : 255); }},
        {"pal4.tif", 4,
         [](int x, int y) {
             const int i = (x + y) % 16;
             // A TIFF colour map has 16-bit entries, of which the high byte is expected. For index
             // 3 the file holds 771, 49344 and 4096, which give 3, 192 and 16.
             return owl::TColor(i, ((15 - i) * 257 * 16 % 65536) >> 8, 16);
         }},
        {"tiled.tif", 24, Rgb},
        {"rgba_deflate.tif", 32, Rgb},
    };
    for (const DecodeCase& c : cases) {
        cairn::Image::ConvertSettings settings;
        std::unique_ptr<owl::TDib> dib;
        ASSERT_NO_THROW(dib = ReadDib(Data(c.file), settings, 0, nullptr)) << c.file;
        ASSERT_EQ(dib->Width(), W) << c.file;
        ASSERT_EQ(dib->Height(), H) << c.file;
        EXPECT_EQ(dib->BitsPixel(), c.bits) << c.file;
        // Differing pixels are counted first and compared once, so a wrong decoder gives one
        // failure per file instead of up to 91.
        int wrong = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                wrong += dib->GetPixel(x, H - 1 - y) != c.pixel(x, y);
        EXPECT_EQ(wrong, 0) << c.file;
    }
}

TEST(ImageFile, JpegDecodesCloseToItsSource) {
    cairn::Image::ConvertSettings settings;
    auto dib = ReadDib(Data("rgb.jpg"), settings, 0, nullptr);
    ASSERT_EQ(dib->BitsPixel(), 24);
    ASSERT_EQ(dib->Width(), W);
    double error = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const owl::TColor got = dib->GetPixel(x, H - 1 - y), want = Rgb(x, y);
            error += std::abs(got.Red() - want.Red()) + std::abs(got.Green() - want.Green()) +
                     std::abs(got.Blue() - want.Blue());
        }
    // The mean difference per channel: 3 * 13 * 7 = 273 samples may differ by less than 5460 in
    // sum.
    EXPECT_LT(error / (3 * W * H), 20.0);
    auto grey = ReadDib(Data("grey.jpg"), settings, 0, nullptr);
    EXPECT_EQ(grey->BitsPixel(), 8);
    EXPECT_EQ(grey->GetColor(200), Grey(200)); // grey levels became a grey palette
}

// The file writer appends copies of the last scan, which leaves the picture as it was but makes
// each copy cost decoding work. A hundred copies must still be read, while six hundred must end in
// a format error that mentions the scans.
TEST(ImageFile, ProgressiveJpegRepeatingItsScansWithoutEndIsRefused) {
    const std::filesystem::path dir = tarn::test::TempPath("scans");
    std::filesystem::create_directories(dir);
    struct Case {
        int repeats;
        bool read;
    };
    for (const Case c : {Case{0, true}, Case{100, true}, Case{600, false}}) {
        const std::filesystem::path path = dir / ("p" + std::to_string(c.repeats) + ".jpg");
        tarn::test::WriteProgressiveJpeg(path, c.repeats);
        cairn::Image::ConvertSettings settings;
        try {
            auto dib = ReadDib(path.string(), settings, 0, nullptr);
            EXPECT_TRUE(c.read) << c.repeats;
            EXPECT_EQ(dib->BitsPixel(), 24);
            const owl::TColor got = dib->GetPixel(6, H - 1 - 3), want = Rgb(6, 3);
            // JPEG loses detail, so single channels are compared with a tolerance; the source
            // colour at (6, 3) is (114, 111, 99).
            EXPECT_NEAR(got.Red(), want.Red(), 24) << c.repeats;
            EXPECT_NEAR(got.Green(), want.Green(), 24) << c.repeats;
        } catch (const Exception& e) {
            EXPECT_FALSE(c.read) << c.repeats;
            EXPECT_EQ(e.Key(), "VA_ERROR_FILE_FORMAT");
            EXPECT_NE(std::string(e.what()).find("scans"), std::string::npos) << e.what();
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(ImageFile, LighteningMovesColoursTowardsWhite) {
    cairn::Image::ConvertSettings settings;
    auto rgb = ReadDib(Data("rgb.png"), settings, 50, nullptr);
    const owl::TColor want = Rgb(2, 3);
    const owl::TColor got = rgb->GetPixel(2, H - 1 - 3);
    // The percentage applies to the distance from white, in whole numbers: red 38 becomes 38 + 217
    // * 50 / 100 = 38 + 108 = 146.
    EXPECT_EQ(got.Red(), want.Red() + (255 - want.Red()) * 50 / 100);
    // A bitmap with a palette is lightened in its colour table, so the entry is checked here
    // rather than a pixel; at 100 percent it must be pure white.
    auto palette = ReadDib(Data("pal8.bmp"), settings, 100, nullptr);
    EXPECT_EQ(palette->GetColor(17), owl::TColor(255, 255, 255));
}

TEST(ImageFile, EveryTruncationIsAFormatError) {
    struct Case {
        const char* file;
        // Bytes at the end that hold no part of the image: rgb.tif ends in the offset
        // of a next directory (0), which a reader may do without.
        std::size_t spare;
    };
    for (const Case c :
         {Case{"rgb.png", 0}, Case{"pal4.png", 0}, Case{"rgb24.bmp", 0}, Case{"pal8.bmp", 0},
          Case{"rgb.tif", 4}, Case{"tiled.tif", 0}, Case{"rgb.jpg", 0}}) {
        const char* file = c.file;
        const std::vector<std::uint8_t> bytes = Bytes(file);
        ASSERT_FALSE(bytes.empty()) << file;
        // Cuts the file at each length from 0 up to the last one that still lacks a needed byte.
        // Adding spare on the left avoids an unsigned subtraction that would wrap for a file
        // shorter than spare.
        for (std::size_t n = 0; n + c.spare < bytes.size(); ++n) {
            cairn::Image::ConvertSettings settings;
            try {
                ReadDib(bytes.data(), n, settings, 0, nullptr);
                ADD_FAILURE() << file << " cut to " << n << " bytes was read";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Key(), "VA_ERROR_FILE_FORMAT") << file << " " << n;
            }
        }
    }
}

TEST(ImageFile, ImagesBeyondTheLimitAreRefusedBeforeDecoding) {
    for (const char* file : {"rgb.png", "rgb24.bmp", "rgb.tif", "rgb.jpg", "tiled.tif"}) {
        cairn::Image::ConvertSettings settings;
        settings.maxBytes = 100; // 13 x 7 x 3 bytes need more
        try {
            ReadDib(Data(file), settings, 0, nullptr);
            ADD_FAILURE() << file;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Key(), "VA_ERROR_FILE_FORMAT") << file;
            EXPECT_NE(e.Detail().find("limit"), std::string::npos) << e.Detail();
        }
    }
    // A PNG counts the rows as the file stores them, before its decoder makes room for
    // them: 20 x 7 pixels take 560 bytes decoded but 1120 stored at 16 bits a sample.
    const std::filesystem::path dir = tarn::test::TempPath("wide");
    std::filesystem::create_directories(dir);
    tarn::test::WriteRgba16Png(dir / "deep.png", 20, 7);
    // Both limits exceed the 560 decoded bytes, but only 1200 also covers the 1120 stored ones. A
    // reader that counted decoded bytes alone would accept 1000 too and fail the check inside the
    // try block.
    for (std::uint64_t limit : {std::uint64_t{1200}, std::uint64_t{1000}}) {
        cairn::Image::ConvertSettings settings;
        settings.maxBytes = limit;
        try {
            auto dib = ReadDib((dir / "deep.png").string(), settings, 0, nullptr);
            EXPECT_EQ(limit, 1200u);
            EXPECT_EQ(dib->BitsPixel(), 32);
            // Samples of 16 bits keep their high byte: 3000, 6000 and 500 become 11, 23 and 1.
            EXPECT_EQ(dib->GetPixel(3, 7 - 1 - 2), owl::TColor(3000 >> 8, 6000 >> 8, 500 >> 8));
        } catch (const Exception& e) {
            EXPECT_EQ(limit, 1000u) << e.what();
            EXPECT_NE(e.Detail().find("limit"), std::string::npos) << e.Detail();
        }
    }
    std::filesystem::remove_all(dir);
}

// Two failures with different keys: bytes that match no known format give a format error, a path
// that does not exist gives an open error.
TEST(ImageFile, ForeignAndMissingFilesAreRefused) {
    const std::string text = "not an image at all";
    cairn::Image::ConvertSettings settings;
    try {
        ReadDib(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), settings, 0,
                nullptr);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), "VA_ERROR_FILE_FORMAT");
    }
    try {
        ReadDib(Data("missing.png"), settings, 0, nullptr);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), "VA_ERROR_FILE_OPEN");
    }
}

TEST(ImageFile, ProgressCanStopTheReading) {
    struct Stop : cairn::Progress {
        int calls = 0;
        // Answers false from the first call on, since calls is already 1 when compared. Each
        // format must therefore report progress at least once and give up when told to; a reader
        // that never asked would reach ADD_FAILURE.
        bool Set(int) override { return ++calls < 1; }
    } stop;
    for (const char* file : {"rgb.png", "rgb.jpg", "rgb.tif", "rgb24.bmp"}) {
        cairn::Image::ConvertSettings settings;
        stop.calls = 0;
        try {
            ReadDib(Data(file), settings, 0, &stop);
            ADD_FAILURE() << file;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Key(), "VA_ERROR_CANCEL") << file;
        }
    }
}

TEST(ImageFile, ReadImageAndReadRasterNormaliseAlike) {
    cairn::Image::ConvertSettings settings;
    auto image = ReadImage(Data("grey2.png"), settings, nullptr);
    // The file stores 2 bits a pixel. The image comes back with 8, with its rows bottom-up and
    // without the grey flag.
    EXPECT_EQ(image->GetDepth(), cairn::Image::Depth8);
    EXPECT_TRUE(image->HasFlag(cairn::Image::FlagBottomUp));
    EXPECT_FALSE(image->HasFlag(cairn::Image::FlagGrey));
    auto raster = ReadRaster(Data("rgb.tif"), settings, 0, nullptr);
    // The last bitmap row is the top row of the picture, so this is pixel (4, 0) with the colour
    // (76, 0, 44).
    EXPECT_EQ(raster->GetDib()->GetPixel(4, H - 1), Rgb(4, 0));
    // An image turned into a raster keeps its 4 bits and its palette; pixel (1, 0) has index 3.
    auto copy = RmRaster::Create(*ReadImage(Data("pal4.png"), settings, nullptr));
    EXPECT_EQ(copy->GetDib()->BitsPixel(), 4);
    EXPECT_EQ(copy->GetDib()->GetPixel(1, H - 1), owl::TColor(48, 207, 15));
}

TEST(ImageFile, KnownFormatsGoByExtension) {
    struct Case {
        const char* path;
        bool known;
    };
    // Upper and lower case count alike, and a world file such as .tfw is no image although it
    // belongs to one.
    const Case cases[] = {{"a.tif", true},  {"a.TIFF", true}, {"b.jpg", true},  {"c.JPEG", true},
                          {"d.png", true},  {"e.bmp", true},  {"f.tfw", false}, {"g.crd", false},
                          {"noext", false}, {"h.xy", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsImageFile(c.path), c.known) << c.path;
}

TEST(ImageFile, PalettesAreCopiedWithinTheirSizes) {
    owl::TDib dib(4, 4, 16);
    for (int i = 0; i < 16; ++i)
        dib.SetColor(i, owl::TColor(i, 0, 0));
    cairn::Image image;
    image.Init(4, 4, cairn::Image::Depth8);
    // The result is the number of entries copied, or -1 when the image has no palette, as with 24
    // bits below.
    EXPECT_EQ(ConvertPalette(image, &dib), 16);
    ASSERT_EQ(image.GetPalette().size(), 16u);
    // Entries are packed with red in the lowest byte and an opaque alpha in the highest, so red 5
    // gives 0xFF000005.
    EXPECT_EQ(image.GetPalette()[5], 0xFF000005u);
    // Back into a bitmap of fewer entries: only those are set.
    owl::TDib two(4, 4, 2);
    EXPECT_EQ(ConvertPalette(&two, image), 2);
    EXPECT_EQ(two.GetColor(1), owl::TColor(1, 0, 0));
    cairn::Image rgb;
    rgb.Init(4, 4, cairn::Image::Depth24);
    EXPECT_EQ(ConvertPalette(rgb, &dib), -1);
    EXPECT_EQ(ConvertPalette(&dib, rgb), -1);
    // At most 256 entries reach an image whatever the table holds.
    std::vector<std::uint32_t> table(300, 0xFF123456u);
    image.SetPalette(table.data(), 300);
    EXPECT_EQ(image.GetPalette().size(), 256u);
}

} // namespace

namespace {

TEST(ImageFile, RasterFlagCountsTheFreeMemory) {
    struct Flag {
        // Sets the configured flag for the life of the object. The destructor puts back 0, not the
        // value found before, so that later tests in the same process do not run with the flag on.
        explicit Flag(int value) {
            cairn::Settings::GetConfig().SetInt("GRAPH", "RasterFlag", value);
        }
        ~Flag() { cairn::Settings::GetConfig().SetInt("GRAPH", "RasterFlag", 0); }
    };
    {
        // With the value 2 the free memory stays uncounted. The block ends this object before the
        // one with the value 1 is made.
        Flag off(2);
        cairn::Image::ConvertSettings settings;
        ReadRaster(Data("rgb.png"), settings, 0, nullptr);
        EXPECT_EQ(settings.freeMemory, 0u);
    }
    Flag on(1);
    cairn::Image::ConvertSettings settings;
    // ReadRaster writes the counted memory into the settings passed to it, so the caller sees it
    // afterwards.
    ReadRaster(Data("rgb.png"), settings, 0, nullptr);
    EXPECT_GT(settings.freeMemory, 0u);
    // ReadDib leaves the settings as they are.
    cairn::Image::ConvertSettings dib;
    ReadDib(Data("rgb.png"), dib, 0, nullptr);
    EXPECT_EQ(dib.freeMemory, 0u);
    // Counted free memory bounds what may be read.
    cairn::Image::ConvertSettings little;
    little.freeMemory = 64;
    EXPECT_EQ(little.Limit(), 64u);
}

} // namespace

namespace {

TEST(ImageFile, GeoTiffTagsPlaceTheRaster) {
    cairn::Image::ConvertSettings settings;
    auto raster = ReadRaster(Data("geo.tif"), settings, 0, nullptr);
    // The tags tie pixel corner (0, 0) to (1000, 3000) with pixels of 2 x 2 units, so the area
    // ends at x = 1000 + 13 * 2 = 1026 and y = 3000 - 7 * 2 = 2986.
    EXPECT_EQ(raster->Area(), tool::Box(1000, 2986, 1026, 3000));
    EXPECT_EQ(raster->GetDib()->GetPixel(0, H - 1), Rgb(0, 0));
    // The same pixels without the tags leave the raster unplaced, with an empty area.
    auto plain = ReadRaster(Data("rgb.tif"), settings, 0, nullptr);
    EXPECT_TRUE(plain->Area().Empty());
}

} // namespace
