/*
 * Draws with VmCairoPaint and measures the result: PNG bytes go through VmCountPngPixels, which
 * yields the size and the number of pixels that differ from a background colour, while PDF bytes
 * are searched as text. Each painter takes its mapping from units to pixels from a VmGraph, and
 * Bytes ends the drawing and hands over the encoded picture. Later tests go through a whole map
 * and the render command. Where edges may be smoothed, the counts are held between bounds instead
 * of exact.
 */
#include "tools/picture/cairopaint.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/fellbase/drawdata.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/settpoint.h"
#include "tarn/base/constants.h"
#include "tarn/files/mapfile.h"
#include "tarn/lines/line.h"
#include "tarn/lines/linelist.h"
#include "tools/command.h"

namespace {

constexpr std::uint32_t White = 0xFFFFFFFFu;

// The visible area of 100 x 50 units at 4 pixels per unit is 400 x 200 pixels, the size the tests
// give their painters. Change one and the pixel counts below must follow.
VmGraph Graph() {
    VmGraph graph;
    graph.SetVisibleArea(tool::Box(0, 0, 100, 50));
    graph.SetScale(1000);
    graph.SetPixelsPerMm(4); // 4 pixels per unit
    return graph;
}

TEST(CairoPaint, PngHasTheSizeAndWhatWasDrawn) {
    VmGraph graph = Graph();
    VmCairoPaint paint(&graph, VmCairoPaint::Format::Png, 400, 200);
    int width = 0, height = 0;
    long drawn = -1;
    {
        // An untouched picture must count 0, which shows that its background is exactly White;
        // without that the later counts would mean little.
        VmCairoPaint blank(&graph, VmCairoPaint::Format::Png, 400, 200);
        ASSERT_TRUE(VmCountPngPixels(blank.Bytes(), White, width, height, drawn));
        EXPECT_EQ(drawn, 0);
    }
    // A filled square of 10 x 10 units is 40 x 40 pixels, at half transparency.
    const VmPixel square[] = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
    // The corners lie on whole pixels, so no edge pixel is partly covered and the count can be
    // exact: 40 * 40 = 1600. Half transparent pixels still differ from White and count.
    paint.Region(square, 4);
    const std::string png = paint.Bytes();
    ASSERT_TRUE(VmCountPngPixels(png, White, width, height, drawn));
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 200);
    EXPECT_EQ(drawn, 40 * 40);
    // Drawing after the end changes nothing.
    paint.Region(square, 4);
    EXPECT_EQ(paint.Bytes(), png);
}

TEST(CairoPaint, LinesAndTextsLeaveInk) {
    VmGraph graph = Graph();
    VmCairoPaint paint(&graph, VmCairoPaint::Format::Png, 400, 200);
    paint.SymbolLine(VmCoord(10, 25), VmCoord(90, 25)); // 320 pixels long, 1 wide
    int width = 0, height = 0;
    long line = 0;
    ASSERT_TRUE(VmCountPngPixels(paint.Bytes(), White, width, height, line));
    // Smoothing can spread a line one pixel wide over neighbouring rows, so the upper bound allows
    // for about three rows of 320, or 960.
    EXPECT_GT(line, 300);
    EXPECT_LT(line, 1000);

    VmCairoPaint text(&graph, VmCairoPaint::Format::Png, 400, 200);
    VmDrawData data;
    data.SetFirstSize(5);                                 // 20 pixels high
    text.String(VmCoord(10, 25), "Mill Lane \xFF", data); // a stray byte is no error
    long ink = 0;
    ASSERT_TRUE(VmCountPngPixels(text.Bytes(), White, width, height, ink));
    EXPECT_GT(ink, 100);
}

TEST(CairoPaint, PdfHasItsPages) {
    VmGraph graph = Graph();
    VmCairoPaint paint(&graph, VmCairoPaint::Format::Pdf, 400, 200);
    paint.SymbolLine(VmCoord(10, 25), VmCoord(90, 25));
    paint.NextPage();
    paint.SymbolLine(VmCoord(10, 10), VmCoord(90, 40));
    const std::string pdf = paint.Bytes();
    ASSERT_GT(pdf.size(), 100u);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // NextPage is called between pages only, so one call makes two. The search relies on the page
    // count standing uncompressed in the PDF.
    EXPECT_NE(pdf.find("/Count 2"), std::string::npos);
}

TEST(CairoPaint, BytesThatAreNoPngAreSaidSo) {
    int width = 0, height = 0;
    long drawn = 0;
    EXPECT_FALSE(VmCountPngPixels("", White, width, height, drawn));
    // The right signature followed by rubbish: recognising the first eight bytes is not enough to
    // be accepted.
    EXPECT_FALSE(VmCountPngPixels("\x89PNG\r\n\x1a\n-cut", White, width, height, drawn));
}

TEST(CairoPaint, TheLinesAndAreasOfAMapLeaveInk) {
    VmGraph graph = Graph();
    VmDisplay display;
    VmSettPoint settings;
    settings.flags = 0;
    graph.SetDisplay(&display);
    graph.SetSettPoint(&settings);
    RmMapFile map;
    map.GetLines()->Add(RmLine::Create(RmData(), VmCoord(5, 25), VmCoord(95, 25)));
    RmData fill;
    fill.SetString(tarn::field::T6, "71");
    RmLine* area = RmLine::Create(fill, tool::Box(10, 5, 40, 20));
    map.GetLines()->Add(area);
    // Paints the same map on a new picture at each call, so two results differ only by what was
    // changed in settings in between. The graph was given the address of settings, which is how
    // the later change of flags reaches the painting.
    auto count = [&] {
        VmCairoPaint paint(&graph, VmCairoPaint::Format::Png, 400, 200);
        map.Paint(&paint);
        int width = 0, height = 0;
        long drawn = 0;
        EXPECT_TRUE(VmCountPngPixels(paint.Bytes(), White, width, height, drawn));
        return drawn;
    };
    // The line across 90 units and the square's outline: some hundreds of pixels.
    const long outlines = count();
    // The line alone is 90 * 4 = 360 pixels, and the outline of 30 x 15 units adds 2 * (120 + 60)
    // = 360 more.
    EXPECT_GT(outlines, 360);
    EXPECT_LT(outlines, 2000);
    // Filled, the square's 120 x 60 pixels come in as well.
    settings.flags = 0x10;
    const long filled = count();
    // The fill covers 120 * 60 = 7200 pixels, but those under the outline were counted before, so
    // the lower bound asks for 6000 only.
    EXPECT_GT(filled, outlines + 6000);
    EXPECT_LT(filled, outlines + 120 * 60 + 1000);
}

TEST(CairoPaint, TheRenderCommandDrawsTheExampleAlignment) {
    // The process id keeps test runs going on at the same time from writing to one file.
    const std::filesystem::path out = std::filesystem::temp_directory_path() /
                                      ("tarn-render-" + std::to_string(::getpid()) + ".png");
    tarn::cli::RenderOptions options;
    options.in = std::string(TARN_SOURCE_DIR) + "/examples/alignment.ml";
    options.out = out.string();
    options.size = "320x240";
    std::ostringstream stdoutText, stderrText;
    ASSERT_EQ(tarn::cli::RunRender(options, stdoutText, stderrText), tarn::cli::StatusDone)
        << stderrText.str();
    std::ifstream in(out, std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(out);
    int width = 0, height = 0;
    long drawn = 0;
    ASSERT_TRUE(VmCountPngPixels(png, White, width, height, drawn));
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    // The alignment's two chords across most of the width, and its three stations.
    EXPECT_GT(drawn, 250);
}

} // namespace
