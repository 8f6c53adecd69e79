/*
 * Draws lines, arcs, symbols, text and an area into SVG and compares the document's text with
 * pixel values worked out by hand. The drawing tests share one pattern: take the view from
 * Graph(), paint on a 400 by 400 surface, call Document() and, for polylines, pick out the
 * elements with Elements(). World y grows upwards and pixel y downwards, so a point (x, y) is
 * expected at (4x, 400 - 4y). The escaping of text is also tested by itself, without a paint
 * object.
 */
#include "platform/fellbase/svgpaint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fellbase/drawdata.h"
#include "platform/fellbase/settpoint.h"
#include "platform/fellbase/symbol.h"

#ifdef TARN_HAVE_PUGIXML
#include <pugixml.hpp>
#endif

namespace {

// A view of (0,0)-(100,100) at 4 pixels per unit: 1:1000 at 4 pixels per mm.
VmGraph Graph() {
    VmGraph graph;
    graph.SetVisibleArea(tool::Box(0, 0, 100, 100));
    graph.SetScale(1000);
    graph.SetPixelsPerMm(4);
    return graph;
}

// The lines of the document that start with the prefix.
std::vector<std::string> Elements(const std::string& document, const std::string& prefix) {
    std::vector<std::string> found;
    std::size_t at = 0;
    // The search resumes at the end of the line just taken, so a line is collected at most once.
    // If the last line has no newline, end is npos: substr takes the rest and the next find fails,
    // which ends the loop.
    while ((at = document.find(prefix, at)) != std::string::npos) {
        const std::size_t end = document.find('\n', at);
        found.push_back(document.substr(at, end - at));
        at = end;
    }
    return found;
}

TEST(XmlText, KeepsUtf8AndEscapesTheRest) {
    struct Case {
        std::string in, out;
    };
    const std::string fffd = "\xEF\xBF\xBD";
    // Broken UTF-8 is replaced byte by byte, so the overlong pair gives two replacement characters
    // and the three-byte surrogate three. The control case needs its explicit length of 7, as the
    // text would otherwise end at the embedded zero byte. Tab and newline survive because XML
    // allows them; the other two controls become blanks.
    for (const Case& c : std::vector<Case>{
             {"A&B <1> \"x\" 'y'", "A&amp;B &lt;1&gt; &quot;x&quot; &apos;y&apos;"},
             {"H\xC3\xB6he \xE2\x82\xAC", "H\xC3\xB6he \xE2\x82\xAC"}, // two- and three-byte
             {"\xF0\x9F\x8C\x8D", "\xF0\x9F\x8C\x8D"},                 // four bytes
             {"a\xFF"
              "b",
              "a" + fffd + "b"},                             // a stray byte
             {"\xC3", fffd},                                 // cut sequence
             {"\xC0\xAF", fffd + fffd},                      // overlong
             {"\xED\xA0\x80", fffd + fffd + fffd},           // surrogate
             {std::string("a\0b\x01\tc\n", 7), "a b \tc\n"}, // controls
         })
        EXPECT_EQ(VmXmlText(c.in), c.out) << c.in;
}

TEST(SvgPaint, DrawsInDevicePixelsWithTheDrawData) {
    VmGraph graph = Graph();
    VmDisplay display;
    graph.SetDisplay(&display);
    VmSvgPaint paint(&graph, 400, 400);

    VmDrawData red;
    red.SetColorIndex(2);
    red.SetThirdSize(0.5); // line width 0.5 mm = 2 pixels
    paint.SetDrawData(VmPaint::KindLine, &red, "");
    paint.SymbolLine(VmCoord(0, 0), VmCoord(10, 25));
    paint.RestoreDrawData(VmPaint::KindLine);
    // Drawn after RestoreDrawData, so this line also proves that the red colour and the 2 pixel
    // width do not leak into later drawing.
    paint.SymbolLine(VmCoord(50, 50), VmCoord(100, 100)); // default: black, 1 pixel

    const std::string svg = paint.Document();
    const auto lines = Elements(svg, "<polyline");
    ASSERT_EQ(lines.size(), 2u);
    // World (10,25) lands at x = 10 * 4 = 40 and y = 400 - 25 * 4 = 300.
    EXPECT_NE(lines[0].find("points=\"0,400 40,300\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("stroke=\"#ff0000\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("stroke-width=\"2\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("points=\"200,200 400,0\""), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("stroke=\"#000000\" stroke-width=\"1\""), std::string::npos);
    EXPECT_NE(svg.find("width=\"400\" height=\"400\" viewBox=\"0 0 400 400\""), std::string::npos);
}

TEST(SvgPaint, ArcsFollowTheirSense) {
    VmGraph graph = Graph();
    struct Case {
        bool sense;
        double midX, midY; // device pixels of the arc's middle
    };
    // A quarter from (60,50) to (50,60) about (50,50): growing direction passes
    // (57.07,57.07); shrinking direction goes three quarters round through
    // (42.93,42.93).
    for (const Case& c : {Case{false, 228.28, 171.72}, Case{true, 171.72, 228.28}}) {
        // A fresh paint object per case keeps the document down to one arc, which the size check
        // below relies on.
        VmSvgPaint paint(&graph, 400, 400);
        VmCoord centre(50, 50);
        if (c.sense)
            centre.SetCoordFlag(VmCoord::FlagArcSense);
        paint.SymbolArc(VmCoord(60, 50), centre, VmCoord(50, 60));
        const auto lines = Elements(paint.Document(), "<polyline");
        ASSERT_EQ(lines.size(), 1u);
        const std::string& line = lines[0];
        // The 8 is the length of the searched text including its opening quote, so parsing starts
        // at the first digit.
        const std::string points = line.substr(line.find("points=\"") + 8);
        std::vector<std::pair<double, double>> xy;
        // Reads pairs of the form x,y up to the closing quote. A blank after a pair is stepped
        // over; the quote ends the loop.
        for (std::size_t at = 0; at < points.size() && points[at] != '"';) {
            const std::size_t comma = points.find(',', at);
            const std::size_t end = points.find_first_of(" \"", comma);
            xy.emplace_back(std::stod(points.substr(at, comma - at)),
                            std::stod(points.substr(comma + 1, end - comma - 1)));
            at = end + (points[end] == ' ' ? 1 : 0);
            if (points[end] == '"')
                break;
        }
        ASSERT_GE(xy.size(), 3u);
        EXPECT_NEAR(xy.front().first, 240, 1e-9);
        EXPECT_NEAR(xy.back().second, 160, 1e-9);
        // Both expected point counts are odd, so index size / 2 is the exact middle of the arc: 9
        // of 19 or 27 of 55.
        const auto& mid = xy[xy.size() / 2];
        EXPECT_NEAR(mid.first, c.midX, 0.01) << c.sense;
        EXPECT_NEAR(mid.second, c.midY, 0.01) << c.sense;
        // A quarter is 90 / 5 = 18 pieces and so 19 points; three quarters are 270 / 5 = 54 pieces
        // and 55 points.
        EXPECT_EQ(xy.size(), c.sense ? 55u : 19u); // pieces of at most 5 degrees
    }
}

TEST(SvgPaint, SymbolsAreScaledAndTurned) {
    VmGraph graph = Graph();
    VmSvgPaint paint(&graph, 400, 400);
    VmSymbol tick("tick", 1);
    tick.AddStroke({{0, 0}, {1, 0}}); // one size to the right
    VmDrawData data;
    data.SetFirstSize(2.5);                    // 10 pixels
    data.SetAngle(3.14159265358979323846 / 2); // turned to point up
    paint.SetDrawData(VmPaint::KindPoint, &data, "");
    // The last argument multiplies the size from the draw data: 10 pixels times 2 gives a stroke
    // of 20, and pointing up takes it from y 200 to 180.
    paint.ScrSymbolPoint(VmCoord(50, 50), &tick, nullptr, 2.0);
    const auto lines = Elements(paint.Document(), "<polyline");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("points=\"200,200 200,180\""), std::string::npos) << lines[0];
}

TEST(SvgPaint, IsWellFormedWithAnyText) {
    VmGraph graph = Graph();
    VmSvgPaint paint(&graph, 400, 400);
    VmDrawData text;
    text.SetAngle(3.14159265358979323846 / 2);
    const std::string nasty = "<b>&\"'\xFF\x01";
    paint.String(VmCoord(10, 10), nasty, text);
    const VmPixel square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    paint.Region(square, 4);
    const std::string svg = paint.Document();
    // SVG turns clockwise for positive angles because its y axis points down, so a quarter turn to
    // the left is written as -90. The pivot is the text's own position, (10,10) in pixels.
    EXPECT_NE(svg.find("transform=\"rotate(-90 40 360)\""), std::string::npos) << svg;
#ifdef TARN_HAVE_PUGIXML
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_string(svg.c_str());
    ASSERT_TRUE(parsed) << parsed.description() << "\n" << svg;
    const pugi::xml_node root = doc.child("svg");
    ASSERT_TRUE(root);
    // The parser undoes the escaping, so markup characters and quotes come back unchanged. Only
    // the stray byte and the control character differ from the input.
    EXPECT_EQ(std::string(root.child("text").child_value()), "<b>&\"'\xEF\xBF\xBD ");
    EXPECT_STREQ(root.child("polygon").attribute("fill-opacity").value(), "0.5");
#else
    GTEST_SKIP() << "pugixml is not installed: the document is not parsed";
#endif
}

} // namespace
