// A map with lines, an arc, a filled area and line labels drawn into SVG by the map
// file's own drawing code: the document parses and holds each of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/fellbase/paint.h"
#include "platform/fellbase/settpoint.h"
#include "platform/fellbase/svgpaint.h"
#include "tarn/base/constants.h"
#include "tarn/files/mapfile.h"
#include "tarn/lines/line.h"
#include "tarn/lines/linelist.h"

#ifdef TARN_HAVE_PUGIXML
#include <pugixml.hpp>
#endif

TEST(SvgMap, LinesAreasAndLabelsMakeAWellFormedDocument) {
    VmGraph graph;
    graph.SetVisibleArea(tool::Box(0, 0, 100, 100));
    VmDisplay display;
    VmSettPoint settings;
    settings.flags = 0x1 | 0x10;
    settings.labelSwitches = 0x4;
    settings.labelKind = 0x4; // T3
    graph.SetDisplay(&display);
    graph.SetSettPoint(&settings);

    RmMapFile map;
    RmData road;
    road.SetString(tarn::field::T3, "<road & path>");
    RmLine* line = RmLine::Create(road, VmCoord(10, 50), VmCoord(90, 50));
    map.GetLines()->Add(line);
    RmData pond;
    pond.SetString(tarn::field::T6, "72");
    map.GetLines()->Add(RmLine::Create(pond, VmCoord(30, 30), 10.0));

    VmSvgPaint paint(&graph, 400, 400);
    map.Paint(&paint);
    const std::string svg = paint.Document();
#ifdef TARN_HAVE_PUGIXML
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_string(svg.c_str());
    ASSERT_TRUE(parsed) << parsed.description() << "\n" << svg;
    const pugi::xml_node root = doc.child("svg");
    ASSERT_TRUE(root);
    int polylines = 0, polygons = 0;
    std::string texts;
    for (const pugi::xml_node node : root.children()) {
        const std::string name = node.name();
        polylines += name == "polyline" ? 1 : 0;
        const std::string points = node.attribute("points").value();
        // The fill of the circle has a vertex every 0.1 radian; point marks have 4.
        polygons += name == "polygon" && std::string(node.attribute("fill").value()) != "none" &&
                    std::count(points.begin(), points.end(), ' ') > 60;
        if (name == "text")
            texts += node.child_value();
    }
    // The road (and the circle's outline); the circle filled once.
    EXPECT_GE(polylines, 1) << svg;
    EXPECT_EQ(polygons, 1) << svg;
    EXPECT_NE(texts.find("<road & path>"), std::string::npos) << svg;
#else
    EXPECT_NE(svg.find("&lt;road &amp; path&gt;"), std::string::npos) << svg;
    GTEST_SKIP() << "pugixml is not installed: the document is not parsed";
#endif
}
