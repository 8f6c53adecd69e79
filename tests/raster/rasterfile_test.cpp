/*
 * Checks how a raster file finds its place on the map from small text files, and how it is saved,
 * split and painted. Most tests build a raster in memory with FileOf, write text files into a
 * Folder, call ReadCrd, and compare the area and the file named by GetPlacedBy. The path has to be
 * set before ReadCrd, because the names of the text files are derived from it. The axis system,
 * the "CrdPath" setting and the current folder belong to the whole process, so tests that change
 * them put them back.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "images.h"
#include "platform/cairn/settings.h"
#include "platform/cairnimage/image.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/geometry.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/transformation.h"
#include "support/temp.h"
#include "tarn/raster/imagefile.h"
#include "tarn/raster/internal/georef.h"
#include "tarn/raster/rasterfile.h"

namespace fs = std::filesystem;

namespace {

// The unnamed namespace keeps this type separate from the one of the same name in the other raster
// test, so both can be linked into one program.
struct XySystem {
    explicit XySystem(int system) : saved(GetXySystem()) { SetXySystem(system); }
    ~XySystem() { SetXySystem(saved); }
    int saved;
};

// The setting "CrdPath" for one test.
struct CrdPath {
    // Unlike XySystem this keeps no earlier value; the destructor empties the setting. Two of them
    // alive at once would therefore not nest.
    explicit CrdPath(const std::string& folder) {
        cairn::Settings::GetConfig().SetString("CONVERT", "CrdPath", folder);
    }
    ~CrdPath() { cairn::Settings::GetConfig().SetString("CONVERT", "CrdPath", ""); }
};

// Replaces an existing file. The stream closes on return, so the text is complete on disk before
// the code under test opens it.
void Write(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A file that cannot be opened reads as empty text, so a comparison with expected text fails for a
// missing file as well.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A folder of its own for a test, with an image path "a.tif" in it (the image
// itself need not exist: the raster is made in memory).
struct Folder {
    // Clearing the folder first matters: a text file left over under the same path could place an
    // image that a test expects to stay unplaced.
    Folder() : dir(tarn::test::TempPath("dir")) {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Folder() { fs::remove_all(dir); }
    fs::path dir;
};

// The raster has 256 colours, thus 8 bits a pixel, and no area yet, so ReadCrd has to look for
// one. The path only serves to name the files beside the image.
std::unique_ptr<RmRasterFile> FileOf(const fs::path& image, int width, int height) {
    auto file = RmRasterFile::Create();
    file->SetPath(image.string());
    file->GetRasters().Add(
        RmRaster::Create(static_cast<unsigned int>(width), static_cast<unsigned int>(height), 256)
            .release());
    return file;
}

tool::Box AreaOf(RmRasterFile& file) {
    return file.GetRasters().First()->Area();
}

TEST(RasterFile, WriteCrdWritesFourShortestNumbers) {
    Folder f;
    RmRasterFile::WriteCrd((f.dir / "a.tif").string(), tool::Box(1, 2, 3, 4));
    EXPECT_EQ(Read(f.dir / "a.crd"), "1  2  3  4");
    // The Y values are given in falling order and are written in rising order: the file holds
    // lower X, lower Y, upper X, upper Y. Each number has just enough digits to read back as the
    // same double, which lets the area below be compared exactly.
    const tool::Box odd(0.1, 1.0 / 3, 2500000.123456789, 1e-7);
    RmRasterFile::WriteCrd((f.dir / "b.png").string(), odd);
    EXPECT_EQ(Read(f.dir / "b.crd"), "0.1  1e-07  2500000.123456789  0.3333333333333333");
    // What was written places the image exactly there again, in either axis system.
    for (int system : {0, 1}) {
        XySystem axes(system);
        auto file = FileOf(f.dir / "b.png", 10, 10);
        EXPECT_TRUE(file->ReadCrd());
        EXPECT_EQ(AreaOf(*file), odd);
        EXPECT_EQ(file->GetPlacedBy().String(), (f.dir / "b.crd").string());
    }
    EXPECT_EQ(std::string([&] {
                  try {
                      RmRasterFile::WriteCrd((f.dir / "c.tif").string(), tool::Box());
                  } catch (const Exception& e) {
                      return e.Key();
                  }
                  return std::string("none");
              }()),
              "VA_ERROR");
    // The empty box must be refused before the file is opened, or an empty "crd" file would be
    // left behind.
    EXPECT_FALSE(fs::exists(f.dir / "c.crd"));
}

TEST(RasterFile, SavingWritesTheCrdFileAndNeverTheImage) {
    Folder f;
    const fs::path image = f.dir / "a.tif";
    // This text is no image in any format, so Save has to manage without decoding or rewriting it.
    Write(image, "the image bytes");
    auto file = FileOf(image, 4, 4);
    file->GetRasters().First()->SetArea(tool::Box(10, 20, 14, 24));
    file->Save(nullptr, VmVersionCurrent);
    EXPECT_EQ(Read(image), "the image bytes");
    EXPECT_EQ(Read(f.dir / "a.crd"), "10  20  14  24");
    EXPECT_FALSE(file->IsModified());
    std::size_t entries = 0;
    for (const auto& e : fs::directory_iterator(f.dir))
        entries += e.is_regular_file();
    EXPECT_EQ(entries, 2u); // no temporary file left behind
}

// Watches one file for any opening for writing, change of content or of attributes
// (inotify); Touched() tells whether one happened since the watch began.
class WriteWatch {
public:
    // Opening for writing shows when the file is closed again, as IN_CLOSE_WRITE, even if nothing
    // was written. Plain reading raises none of the events asked for, so the test may read the
    // image while the watch runs.
    explicit WriteWatch(const fs::path& path) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0)
            watch_ = inotify_add_watch(fd_, path.c_str(),
                                       IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF |
                                           IN_MOVE_SELF);
    }
    ~WriteWatch() {
        if (fd_ >= 0)
            close(fd_);
    }
    // A copy would close the same descriptor a second time.
    WriteWatch(const WriteWatch&) = delete;
    WriteWatch& operator=(const WriteWatch&) = delete;
    // To be checked before Touched is relied on: poll skips a negative descriptor and reports
    // nothing, so a watch that failed to start would look like an untouched file.
    bool Watching() const { return fd_ >= 0 && watch_ >= 0; }
    bool Touched() const {
        pollfd p{fd_, POLLIN, 0};
        // A timeout of 0 returns at once. The events are not read, so they stay queued and the
        // answer stays true after the first one.
        return poll(&p, 1, 0) > 0;
    }

private:
    int fd_;
    int watch_ = -1;
};

TEST(RasterFile, APlacedImageIsNeverOpenedForWriting) {
    // A real image read into the raster file, placed by its world file, moved, saved,
    // resampled and saved again: the only file written is the "crd" file.
    Folder f;
    const fs::path image = f.dir / "site.tif";
    fs::copy_file(tarn::test::TestImages() / "rgb.tif", image);
    Write(f.dir / "site.tfw", "2\n0\n0\n-2\n1001\n2999\n");
    const std::string before = Read(image);
    // Started only after the image was copied into the folder, since the copy itself writes the
    // file.
    const WriteWatch watch(image);
    ASSERT_TRUE(watch.Watching());

    XySystem axes(0);
    RmRasterFile file;
    file.SetPath(image.string());
    cairn::Image::ConvertSettings settings;
    file.GetRasters().Add(ReadRaster(image.string(), settings, 0, nullptr).release());
    ASSERT_TRUE(file.ReadCrd());
    EXPECT_EQ(file.GetPlacedBy().String(), (f.dir / "site.tfw").string());
    // The world file puts the centre of the upper-left pixel at (1001, 2999) with pixels of 2, so
    // the corner is (1000, 3000). The 13 x 7 pixels then cover 26 by 14 units.
    EXPECT_EQ(AreaOf(file), tool::Box(1000, 2986, 1026, 3000));
    file.GetRasters().First()->SetArea(tool::Box(0, 0, 26, 14));
    file.Save(nullptr, VmVersionCurrent);
    EXPECT_EQ(Read(f.dir / "site.crd"), "0  0  26  14");
    cairn::AffineTransformation half(0, 0, 0.5, 0, 0, 0.5);
    file.Transform(&half);
    // Halving gives an area 13 wide, and 13 / 2 = 6.5 pixels round up to 7.
    EXPECT_EQ(file.GetRasters().First()->Width(), 7u); // pixels keep their size of 2
    file.Save(nullptr, VmVersionCurrent);
    EXPECT_EQ(Read(f.dir / "site.crd"), "0  0  13  7");

    EXPECT_FALSE(watch.Touched());
    EXPECT_EQ(Read(image), before);
    EXPECT_EQ(Read(f.dir / "site.tfw"), "2\n0\n0\n-2\n1001\n2999\n");
}

TEST(RasterFile, AttFileGivesTheOriginAsUpperLeftCorner) {
    Folder f;
    Write(f.dir / "a.att", "SCALE 1000\nUNIT 10\nORIGIN 100 200\n");
    for (int system : {0, 1}) {
        XySystem axes(system);
        auto file = FileOf(f.dir / "a.tif", 400, 300);
        EXPECT_TRUE(file->ReadCrd());
        // Pixel size 1000 / 10 / 10 = 10: (100, -2800) to (4100, 200) east-north.
        EXPECT_EQ(AreaOf(*file), system == 0 ? tool::Box(100, -2800, 4100, 200)
                                             : tool::Box(-2800, 100, 200, 4100));
    }
    Write(f.dir / "a.att", "SCALE 1000\nUNIT 0\nORIGIN 100 200\n");
    auto refused = FileOf(f.dir / "a.tif", 400, 300);
    EXPECT_FALSE(refused->ReadCrd()); // a unit of 0 places nothing
    // ReadCrd returns false but still gives the raster the fallback area of one unit per pixel.
    EXPECT_EQ(AreaOf(*refused), tool::Box(0, 0, 400, 300));
}

TEST(RasterFile, WorldFileHoldsTheCentreOfTheUpperLeftPixel) {
    Folder f;
    Write(f.dir / "a.tfw", "2\n0\n0\n-2\n1001\n2999\n");
    auto file = FileOf(f.dir / "a.tif", 10, 5);
    EXPECT_TRUE(file->ReadCrd());
    // The corner lies half a pixel, 1 unit, left of and above the centre (1001, 2999). From there
    // 10 columns reach X 1020 and 5 rows go down to Y 2990.
    EXPECT_EQ(AreaOf(*file), tool::Box(1000, 2990, 1020, 3000));
    // A jgw file serves a JPEG the same way; rotation widens the box around the corners.
    Write(f.dir / "b.jgw", "1\n1\n1\n-1\n0.5\n0.5\n");
    auto turned = FileOf(f.dir / "b.jpg", 4, 2);
    EXPECT_TRUE(turned->ReadCrd());
    // Here X is column + row + 0.5 and Y is column - row + 0.5, counted from the centre of the
    // first pixel. The image corners lie at columns -0.5 and 3.5 and rows -0.5 and 1.5, so X runs
    // from -0.5 to 5.5 and Y from -1.5 to 4.5.
    EXPECT_EQ(AreaOf(*turned), tool::Box(-0.5, -1.5, 5.5, 4.5));
}

TEST(RasterFile, SourcesAreTriedInTheirOrder) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> beside; // extension, text
        std::vector<std::pair<std::string, std::string>> crdPath;
        tool::Box area;
        bool placed;
        const char* by;
    };
    // Three control points of one unit per pixel, with map Y falling as the row grows; alone they
    // place the 10 x 10 image at (100, 190) to (110, 200).
    const std::string tab = "!table\n  (100,200) (0,0)\n  (110,200) (10,0)\n  (100,190) (0,10)\n";
    // Competing sources give different boxes, so the area shows which one won. The four ini values
    // count by position, not by name: Y, X, Y, X, so 50, 10, 60, 30 give (10, 50) to (30, 60). The
    // att file with only ORIGIN yields pixels of 0.1, and the ers header's 10 rows of 3 reach from
    // 500 down to 470.
    const Case cases[] = {
        {"crd before tab", {{"tab", tab}, {"crd", "1  2  3  4"}}, {}, {1, 2, 3, 4}, true, "a.crd"},
        {"CrdPath before the file beside",
         {{"tfw", "1\n0\n0\n-1\n0.5\n9.5\n"}},
         {{"tfw", "2\n0\n0\n-2\n1\n19\n"}},
         {0, 0, 20, 20},
         true,
         "crd/a.tfw"},
        {"ini over tab",
         {{"tab", tab}, {"ini", "[x]\nA=50\nB=10\nC=60\nD=30\n"}},
         {},
         {10, 50, 30, 60},
         true,
         "a.ini"},
        {"tab alone", {{"tab", tab}}, {}, {100, 190, 110, 200}, true, "a.tab"},
        {"tab with points inside the image places the whole image",
         {{"tab", "(104,196) (4,4)\n(106,196) (6,4)\n(104,194) (4,6)\n"}},
         {},
         {100, 190, 110, 200},
         true,
         "a.tab"},
        {"tab that does not match",
         {{"tab", "100,200 10,20\nnothing here\n"}},
         {},
         {0, 0, 10, 10},
         false,
         ""},
        {"world file of pixel size 0 is passed over",
         {{"tfw", "0\n0\n0\n0\n5\n5\n"}, {"att", "ORIGIN 0 10\n"}},
         {},
         {0, 9, 1, 10},
         true,
         "a.att"},
        {"ers header",
         {{"ers", "RasterInfo Begin\n Xdimension = 2\n Ydimension = 3\n Eastings = 100\n "
                  "Northings = 500\nRasterInfo End\n"}},
         {},
         {100, 470, 120, 500},
         true,
         "a.ers"},
        {"nothing", {}, {}, {0, 0, 10, 10}, false, ""},
    };
    for (const Case& c : cases) {
        Folder f;
        fs::create_directories(f.dir / "crd");
        for (const auto& [ext, text] : c.beside)
            Write(f.dir / ("a." + ext), text);
        for (const auto& [ext, text] : c.crdPath)
            Write(f.dir / "crd" / ("a." + ext), text);
        // The setting lives for one pass of the loop, so a case without files in "crd" runs with
        // it empty.
        CrdPath setting(c.crdPath.empty() ? "" : (f.dir / "crd").string());
        auto file = FileOf(f.dir / "a.tif", 10, 10);
        EXPECT_EQ(file->ReadCrd(), c.placed) << c.what;
        EXPECT_EQ(AreaOf(*file), c.area) << c.what;
        EXPECT_EQ(file->GetPlacedBy().String(), *c.by ? (f.dir / c.by).string() : "") << c.what;
    }
}

TEST(RasterFile, AnEmptyCrdPathLooksOnlyBesideTheImage) {
    Folder f;
    fs::create_directories(f.dir / "work");
    fs::create_directories(f.dir / "images");
    // A decoy in the current folder: joining an empty folder name with "a.tfw" would find it and
    // give the area (0, 50) to (50, 100).
    Write(f.dir / "work" / "a.tfw", "5\n0\n0\n-5\n2.5\n97.5\n");
    Write(f.dir / "images" / "a.tfw", "1\n0\n0\n-1\n0.5\n9.5\n");
    const fs::path before = fs::current_path();
    fs::current_path(f.dir / "work");
    CrdPath setting("");
    auto file = FileOf(f.dir / "images" / "a.tif", 10, 10);
    // The fallback would give this image the same box, so the returned true is what shows that the
    // world file was read. EXPECT rather than ASSERT keeps the test running until the current
    // folder is put back.
    EXPECT_TRUE(file->ReadCrd());
    fs::current_path(before);
    EXPECT_EQ(AreaOf(*file), tool::Box(0, 0, 10, 10));
}

TEST(RasterFile, WithoutRastersReadCrdChangesNothing) {
    RmRasterFile file;
    file.SetPath("nowhere/a.tif");
    // True although there is neither a file nor a raster: with nothing to place, nothing counts as
    // unplaced.
    EXPECT_TRUE(file.ReadCrd());
    EXPECT_EQ(file.Amount(), 0u);
    EXPECT_TRUE(file.Empty());
}

TEST(RasterFile, FallbackIsOneMapUnitPerPixel) {
    for (int system : {0, 1}) {
        XySystem axes(system);
        auto file = FileOf("nowhere/a.tif", 30, 20);
        EXPECT_FALSE(file->ReadCrd());
        EXPECT_EQ(AreaOf(*file), system == 0 ? tool::Box(0, 0, 30, 20) : tool::Box(0, 0, 20, 30));
    }
    // A raster already placed keeps its place.
    auto placed = FileOf("nowhere/a.tif", 30, 20);
    placed->GetRasters().First()->SetArea(tool::Box(5, 5, 50, 50));
    // The existing area counts as placed, so the return value is true here even though no text
    // file exists.
    EXPECT_TRUE(placed->ReadCrd());
    EXPECT_EQ(AreaOf(*placed), tool::Box(5, 5, 50, 50));
}

TEST(GeoreferenceText, ControlPointsCountRowsFromTheTop) {
    struct Case {
        const char* line;
        std::size_t points;
        double column, row, x, y;
    };
    // Row 20 from the top of an image 300 high becomes 300 - 20 = 280 from the bottom. Both pairs
    // need their brackets; a line without them adds no point.
    const Case cases[] = {
        {"(1000,2000) (10,20)", 1, 10, 280, 1000, 2000},
        {"  (1000.5,2000.25) (10.5,20) Label \"Pt 1\",", 1, 10.5, 280, 1000.5, 2000.25},
        {"(1000,2000) (x,20)", 1, 0, 280, 1000, 2000}, // a number that does not parse is 0
        {"1000,2000 (10,20)", 0, 0, 0, 0, 0},
        {"(1000,2000) 10,20", 0, 0, 0, 0, 0},
        {"File \"a.tif\"", 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        VmInput in(c.line, std::strlen(c.line));
        cairn::CoordStore store;
        tarn::raster::ReadTabPoints(in, 300, store);
        // Fatal, because store[0] below may only be read when a point was found.
        ASSERT_EQ(store.Size(), c.points) << c.line;
        if (c.points) {
            EXPECT_EQ(store[0].from.X(), c.column) << c.line;
            EXPECT_EQ(store[0].from.Y(), c.row) << c.line;
            EXPECT_EQ(store[0].to.X(), c.x) << c.line;
            EXPECT_EQ(store[0].to.Y(), c.y) << c.line;
        }
    }
}

TEST(GeoreferenceText, HelmertFitRecoversASimilarity) {
    // Pixels to map: scale 2, a quarter turn, shift (1000, 5000), at survey size.
    cairn::CoordStore store;
    const double pts[][2] = {{0, 0}, {100, 0}, {0, 50}, {100, 50}, {37, 12}};
    // X falls by 2 for each pixel of Y, and Y grows by 2 for each pixel of X. The point (10, 20),
    // which is not among the five, must therefore land at (2500000 - 40, 1200000 + 20).
    for (const auto& p : pts)
        store.Add(VmCoord(p[0], p[1]), VmCoord(2500000 - 2 * p[1], 1200000 + 2 * p[0]), "", 3);
    cairn::Helmert helmert;
    ASSERT_TRUE(helmert.Calculate(store));
    EXPECT_NEAR(helmert.GetScale(), 2, 1e-12);
    EXPECT_NEAR(helmert.GetRotation(), std::acos(0.0), 1e-12);
    EXPECT_LT(helmert.GetRms(), 1e-6);
    VmCoord p(10, 20);
    helmert.Transform(p);
    EXPECT_NEAR(p.X(), 2500000 - 40, 1e-6);
    EXPECT_NEAR(p.Y(), 1200000 + 20, 1e-6);
    cairn::CoordStore one;
    one.Add(VmCoord(1, 1), VmCoord(5, 5), "", 3);
    // One pair cannot fix a scale or a rotation, and neither can two pairs that start from the
    // same pixel, as below: the distance between them is 0.
    EXPECT_FALSE(helmert.Calculate(one));
    cairn::CoordStore same;
    same.Add(VmCoord(1, 1), VmCoord(5, 5), "", 3);
    same.Add(VmCoord(1, 1), VmCoord(7, 5), "", 3);
    EXPECT_FALSE(helmert.Calculate(same));
}

TEST(GeoreferenceText, IniTakesFourValuesAfterTheFirstLine) {
    const char* text = "[Image]\nNorth=200 m\nWest=100\nSouth=150\nEast=300\n";
    VmInput in(text, std::strlen(text));
    // The values are taken as Y, X, Y, X, and text after a number, as in "200 m", is ignored. The
    // result is X 100 to 300 and Y 150 to 200.
    EXPECT_EQ(tarn::raster::ReadIni(in), tool::Box(100, 150, 300, 200));
    const char* odd = "[Image]\nnothing\nWest=x\n";
    VmInput bad(odd, std::strlen(odd));
    EXPECT_FALSE(tarn::raster::HasExtent(tarn::raster::ReadIni(bad)));
}

TEST(RasterFile, SplitCutsTheChosenQuarters) {
    auto file = FileOf("a.tif", 1001, 801);
    owl::TDib* dib = file->GetRasters().First()->GetDib();
    for (int y = 0; y < 801; ++y)
        for (int x = 0; x < 1001; ++x)
            dib->Row(y)[x] = static_cast<std::uint8_t>(x * 7 + y * 3);
    file->GetRasters().First()->SetArea(tool::Box(0, 0, 1001, 801));
    // The first flag chooses the lower-left quarter and the last one the upper-right. The cut is
    // at 1001 / 2 = 500 and 801 / 2 = 400, so the odd column and row go to the upper-right piece.
    file->Split(true, false, false, true);
    ASSERT_EQ(file->Amount(), 2u);
    const RmRaster* lower = file->GetRasters().First();
    const RmRaster* upper = lower->GetNext();
    EXPECT_EQ(lower->Width(), 500);
    EXPECT_EQ(lower->Height(), 400);
    EXPECT_EQ(upper->Width(), 501);
    EXPECT_EQ(upper->Height(), 401);
    // The first pixel of this piece was at (500, 400); 3500 + 1200 = 4700 leaves 92 as a byte.
    EXPECT_EQ(upper->GetDib()->Row(0)[0], static_cast<std::uint8_t>(500 * 7 + 400 * 3));
    EXPECT_EQ(lower->Area(), tool::Box(0, 0, 500, 400));
    EXPECT_EQ(upper->Area(), tool::Box(500, 400, 1001, 801));
}

TEST(RasterFile, SplitTilesLargeImages) {
    struct Case {
        int side, tiles, tile;
        unsigned int colors;
    };
    // One bit a pixel keeps the large one small; its quarters fall on whole bytes.
    for (const Case& c : {Case{8000, 16, 2000, 2}, Case{5000, 4, 2500, 256}}) {
        auto file = RmRasterFile::Create();
        file->GetRasters().Add(RmRaster::Create(static_cast<unsigned int>(c.side),
                                                static_cast<unsigned int>(c.side), c.colors)
                                   .release());
        // Four quarters of 8000 would still be 4000 wide, so they come out cut once more, as 16
        // tiles of 2000. Quarters of 2500 are left whole.
        file->Split(true, true, true, true);
        ASSERT_EQ(file->Amount(), static_cast<unsigned int>(c.tiles)) << c.side;
        for (const RmRaster* r = file->GetRasters().First(); r != file->GetRasters().End();
             r = r->GetNext()) {
            EXPECT_EQ(r->Width(), c.tile);
            EXPECT_EQ(r->Height(), c.tile);
        }
    }
    auto none = FileOf("a.tif", 10, 10);
    // The original raster is taken out even when no quarter is chosen, so the file ends up empty.
    none->Split(false, false, false, false);
    EXPECT_EQ(none->Amount(), 0u);
}

TEST(RasterFile, AFailedCutPutsTheRasterBack) {
    auto file = FileOf("a.tif", 1, 9); // one column: the left quarters have no pixel
    file->GetRasters().Add(RmRaster::Create(1, 9, 2).release());
    RmRaster* last = file->GetRasters().Last();
    // Half of one column is 0, so the left quarters have no width and the cut fails. The same
    // raster object must return to the end of the list with its parent set again, instead of being
    // lost or replaced by a partial set.
    file->Split(true, true, true, true);
    ASSERT_EQ(file->Amount(), 2u);
    EXPECT_EQ(file->GetRasters().Last(), last);
    EXPECT_EQ(last->GetParent(), &file->GetRasters());
}

TEST(RasterFile, PaintRecoloursTwoColourImagesInTheElementColour) {
    auto file = RmRasterFile::Create();
    RmRaster* mono = file->GetRasters().Add(RmRaster::Create(4, 4, 2).release());
    mono->GetDib()->SetColor(0, owl::TColor(1, 2, 3));
    mono->SetArea(tool::Box(0, 0, 4, 4));
    RmRaster* grey = file->GetRasters().Add(RmRaster::Create(4, 4, 256).release());
    grey->SetArea(tool::Box(4, 0, 8, 4));
    file->SetItemFlag(RmFile::FlagElementColor);
    file->SetElementColor(0xFF0000FFu); // red
    VmGraph graph;
    VmRecordingPaint paint(&graph);
    // The recolouring needs this paint option as well as the item flag set above, and it reaches
    // only the two-colour raster. The grey one keeps its palette.
    paint.SetOptions(RmRasterFile::PaintOptionColor);
    file->Paint(&paint);
    ASSERT_EQ(paint.Count("Dib"), 2);
    EXPECT_EQ(paint.Calls()[0], "Dib 0.000 0.000 4.000 4.000 4x4 bits=1 colour0=0000FF");
    EXPECT_EQ(paint.Calls()[1], "Dib 4.000 0.000 8.000 4.000 4x4 bits=8 colour0=000000");
    // The element colour is used for the drawing alone; the raster's own palette still holds its
    // old entry.
    EXPECT_EQ(mono->GetDib()->GetColor(0), owl::TColor(1, 2, 3));
    EXPECT_EQ(paint.GetOptions(), RmRasterFile::PaintOptionColor | RmRasterFile::PaintOptionRaster);
    VmGraph section;
    section.SetViewKind(VmGraph::ViewSection);
    EXPECT_FALSE(file->ShouldDraw(&section));
    VmRecordingPaint nothing(&section);
    file->Paint(&nothing);
    EXPECT_EQ(nothing.Count("Dib"), 0);
}

TEST(RasterFile, ItemSizeIsTheHeaderAndAttributes) {
    RmRasterFile file;
    // The attribute size depends on the version, so each expectation asks for it with the version
    // it passes to ItemSize; the bytes added to it differ too, 6 against 4.
    EXPECT_EQ(file.ItemSize(VmVersion18),
              VmFile::HeaderBytes + file.GetFilePoint().SizeAttribs(VmVersion18) + 6);
    EXPECT_EQ(file.ItemSize(VmVersion28),
              VmFile::HeaderBytes + file.GetFilePoint().SizeAttribs(VmVersion28) + 4);
    // Raster files refuse both operations: Clone gives null, which a caller has to check, and Move
    // reports false.
    EXPECT_EQ(file.Clone(), nullptr);
    EXPECT_FALSE(file.Move(&file));
}

} // namespace
