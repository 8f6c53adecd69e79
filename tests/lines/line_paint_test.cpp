// Drawing of lines, checked call by call with the recording painter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "lines/line_fixture.h"
#include "platform/fellbase/context.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/settpoint.h"
#include "platform/fellbase/symbol.h"
#include "tarn/base/constants.h"
#include "tarn/files/mapfile.h"
#include "tarn/lines/internal/line_paint.h"
#include "tarn/lines/line.h"
#include "tarn/lines/linelist.h"

namespace {

using tarn::test::MakeLine;

// A display that knows one code, "S", whose point draw data names the symbol "tick"
// (its first half) and "tock" (its second) and carries the given draw data.
class SymbolDisplay : public VmDisplay {
public:
    VmDrawData point;
    VmSymbol tick{"tick", 1};
    VmSymbol tock{"tock", 2};
    bool split = false;

    const VmDrawData* GetDraw(const std::string& code, int kind) const override {
        return code == "S" && kind == VmPaint::KindPoint ? &point : nullptr;
    }
    const VmDrawData* SetDraw(const std::string& code, int kind) override {
        return GetDraw(code, kind);
    }
    std::string GetSymbolName(const std::string& code) const override {
        return code == "S" ? (split ? "tick:tock" : "tick") : std::string();
    }
    const VmSymbol* GetSymbol(const std::string& name) const override {
        return name == "tick" ? &tick : name == "tock" ? &tock : nullptr;
    }
};

struct View {
    VmGraph graph;
    VmSettPoint settings;
    SymbolDisplay display;
    VmRecordingPaint paint{&graph};
    View() {
        graph.SetVisibleArea(tool::Box(-1000, -1000, 1000, 1000));
        graph.SetSettPoint(&settings);
        graph.SetDisplay(&display);
        settings.flags = 0;
    }
    std::vector<std::string> Calls(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& c : paint.Calls())
            if (c.rfind(prefix, 0) == 0)
                out.push_back(c);
        return out;
    }
    int IndexOf(const std::string& call) const {
        const auto& calls = paint.Calls();
        const auto it = std::find(calls.begin(), calls.end(), call);
        return it == calls.end() ? -1 : static_cast<int>(it - calls.begin());
    }
};

void SetCode(RmLine& line, const std::string& code) {
    RmData data;
    data.SetString(tarn::field::T3, code);
    line.SetLineData(data);
}

} // namespace

TEST(LineBody, OnePointCirclesArcsAndGaps) {
    View v;
    auto one = MakeLine({{3, 4}});
    one->LinePaint(&v.paint);
    EXPECT_EQ(v.paint.Calls(), std::vector<std::string>{"Point 3.000 4.000 0"});

    // A circle of radius 0.4 (below the 0.5 of the view) is a point at its centre.
    v.paint.ClearCalls();
    RmLine small(RmData(), VmCoord(10, 10), 0.4);
    small.LinePaint(&v.paint);
    EXPECT_EQ(v.paint.Calls(), std::vector<std::string>{"Point 10.000 10.000 0"});
    v.paint.ClearCalls();
    RmLine circle(RmData(), VmCoord(10, 10), 2.0);
    circle.LinePaint(&v.paint);
    EXPECT_EQ(v.paint.Count("SymbolArc"), 1);
    EXPECT_EQ(v.paint.Count("Point"), 0);

    // The gap leaves 10,0 -> 20,0 undrawn; the arc is drawn once and its end is not
    // drawn again as a segment end.
    v.paint.ClearCalls();
    auto line =
        MakeLine({{0, 0}, {10, 0}, {20, 0, "G"}, {30, 0}, {30, 10, "C"}, {40, 10}, {50, 10}});
    line->LinePaint(&v.paint);
    EXPECT_EQ(v.paint.Calls(),
              (std::vector<std::string>{"MoveTo 0.000 0.000", "SymbolLine 0.000 0.000 10.000 0.000",
                                        "SymbolLine 20.000 0.000 30.000 0.000",
                                        "SymbolArc 30.000 0.000 30.000 10.000 40.000 10.000 ccw",
                                        "SymbolLine 40.000 10.000 50.000 10.000"}));

    // Outside the plan view with the radius option the radii follow with pen 25.
    v.paint.ClearCalls();
    v.graph.SetViewKind(VmGraph::ViewSection);
    v.graph.SetArcRadius(true);
    auto arc = MakeLine({{0, 0}, {0, 10, "CS"}, {10, 10}});
    arc->LinePaint(&v.paint);
    EXPECT_EQ(v.paint.Calls(),
              (std::vector<std::string>{
                  "MoveTo 0.000 0.000", "SymbolArc 0.000 0.000 0.000 10.000 10.000 10.000 cw",
                  "SetPenIndex 25 1", "MoveTo 0.000 0.000", "LineTo 0.000 10.000",
                  "LineTo 10.000 10.000", "RestorePen"}));
}

TEST(LineList, AreasOfCode71UnderneathThoseOf72BeforeAnyBody) {
    View v;
    v.settings.flags = 0x10;
    RmLineList list;
    auto add = [&](const std::string& code, const std::string& fill, bool closed) {
        auto line = MakeLine({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        if (closed)
            line->Close();
        RmData data;
        data.SetString(tarn::field::T3, code);
        data.SetString(tarn::field::T6, fill);
        line->SetLineData(data);
        list.Add(line.release());
    };
    add("high", "72", true);
    add("low", "71", true);
    add("open", "71", false);
    list.Paint(&v.paint);
    const int low = v.IndexOf("SetDrawData 64 code=low colour=1 angle=0.000 size=2.500");
    const int high = v.IndexOf("SetDrawData 64 code=high colour=1 angle=0.000 size=2.500");
    ASSERT_GE(low, 0);
    ASSERT_GE(high, 0);
    EXPECT_LT(low, high);
    EXPECT_EQ(v.paint.Count("Region"), 2);
    EXPECT_EQ(v.paint.Count("SetDrawData 64 code=open"), 0);
    const auto& calls = v.paint.Calls();
    const auto body = std::find_if(calls.begin(), calls.end(), [](const std::string& c) {
        return c.rfind("SymbolLine", 0) == 0;
    });
    ASSERT_NE(body, calls.end());
    EXPECT_GT(body - calls.begin(), high);
    // The pixels of the area: 4 pixels per unit from the view's corner (-1000, 1000).
    EXPECT_EQ(v.Calls("Region")[0], "Region 6 4000,4000 4040,4000 4040,3960 4000,3960 4000,4000 "
                                    "4000,4000");

    // Without the fill flag nothing is filled; a cancel stops the walk.
    v.paint.ClearCalls();
    v.settings.flags = 0;
    list.Paint(&v.paint);
    EXPECT_EQ(v.paint.Count("Region"), 0);
    v.paint.ClearCalls();
    v.paint.CancelAfter(0);
    list.Paint(&v.paint);
    EXPECT_TRUE(v.paint.Calls().empty());
}

TEST(LineArea, RgbWithoutDrawDataAndFarVerticesClipped) {
    View v;
    // "_RGB" on a line whose code the display does not know: the default draw data.
    auto line = MakeLine({{0, 0}, {10, 0}, {10, 10}, {0, 0}});
    SetCode(*line, "unknown");
    line->Record()->SetString("_RGB", "#FF0000");
    line->AreaPaint(&v.paint, true, false);
    EXPECT_EQ(v.paint.Count("SetDrawData 64 code=unknown colour=1 angle=0.000 size=2.500"), 1);
    EXPECT_EQ(v.paint.Count("Region 5 "), 1);
    EXPECT_EQ(v.paint.Count("RestoreDrawData 64"), 1);

    // A triangle whose corners lie far outside the view still covers it: it is cut
    // at the view's edges (with a margin of 5 %), not thinned by dropping vertices.
    v.paint.ClearCalls();
    v.graph.SetVisibleArea(tool::Box(0, 0, 100, 100));
    auto huge = MakeLine({{-1e9, -1e9}, {1e9, -1e9}, {0, 1e9}, {-1e9, -1e9}});
    huge->AreaPaint(&v.paint, false, true);
    const auto regions = v.Calls("Region");
    ASSERT_EQ(regions.size(), 1u);
    // The cut square -5..105 in both axes, in pixels -20..420.
    EXPECT_EQ(regions[0], "Region 5 -20,-20 -20,420 420,420 420,-20 -20,-20");
}

TEST(LineArea, ArcsBecomeChordsOnlyWithDensify) {
    View v;
    // A half disc: the arc from (10,0) around (0,0) to (-10,0), then back along Y = 0.
    auto line = MakeLine({{10, 0}, {0, 0, "C"}, {-10, 0}, {10, 0}});
    line->AreaPaint(&v.paint, false, false);
    EXPECT_EQ(v.paint.Count("Region 5 "), 1);
    v.paint.ClearCalls();
    line->AreaPaint(&v.paint, true, false);
    // pi / 0.1 gives 32 chords: 31 points inside the arc, its ends and the closing one.
    EXPECT_EQ(v.paint.Count("Region 35 "), 1);
}

namespace {

// The labels of a line as (x, y, text, angle, alignment) strings.
std::vector<std::string> Labels(View& v, const RmLine& line) {
    v.paint.ClearCalls();
    RmPaintContext context(&v.paint, 1);
    PaintLineLabels(context, line);
    return v.Calls("String");
}

} // namespace

TEST(LineLabels, SinglePositionAndRepeatedLabels) {
    View v;
    v.settings.labelKind = 0x4; // T3
    v.settings.alignment = 1;
    // 149 long: one label at the middle, centred above it.
    auto shortLine = MakeLine({{0, 0}, {149, 0}});
    SetCode(*shortLine, "A");
    EXPECT_EQ(Labels(v, *shortLine),
              std::vector<std::string>{"String 75.500 0.000 \"A\" angle=0.000 align=8"});

    // Pieces of 60 up to 420: the running length passes 100 on the pieces ending at
    // 60, 180, 300 and 360. Labels are centred on their piece and moved by the
    // settings point's offset of 1 mm.
    auto longLine =
        MakeLine({{0, 0}, {60, 0}, {120, 0}, {180, 0}, {240, 0}, {300, 0}, {360, 0}, {420, 0}});
    SetCode(*longLine, "A");
    const std::vector<std::string> all{"String 31.000 0.000 \"A\" angle=0.000 align=8",
                                       "String 151.000 0.000 \"A\" angle=0.000 align=8",
                                       "String 271.000 0.000 \"A\" angle=0.000 align=8",
                                       "String 331.000 0.000 \"A\" angle=0.000 align=8"};
    EXPECT_EQ(Labels(v, *longLine), all);
    // Texts of 15 mm keep labels 150 apart: the second and the fourth go.
    v.settings.textSize = 15;
    EXPECT_EQ(Labels(v, *longLine), (std::vector<std::string>{all[0], all[2]}));
    // The section view places every candidate.
    v.graph.SetViewKind(VmGraph::ViewSection);
    EXPECT_EQ(Labels(v, *longLine), all);
    v.graph.SetViewKind(VmGraph::ViewPlan);

    // A short piece hands its label to the longer neighbour: the middle of the
    // line (0,0) (100,0) (101,0) (140,0) is the piece ending at its third point,
    // which is 1 long; the longer piece before it takes the label.
    auto uneven = MakeLine({{0, 0}, {100, 0}, {101, 0}, {140, 0}});
    SetCode(*uneven, "A");
    EXPECT_EQ(Labels(v, *uneven),
              std::vector<std::string>{"String 51.000 0.000 \"A\" angle=0.000 align=8"});
    // Outside the visible extent nothing is drawn.
    v.graph.SetVisibleArea(tool::Box(500, 500, 600, 600));
    EXPECT_TRUE(Labels(v, *shortLine).empty());
}

TEST(LineLabels, UprightAnglesAndArcs) {
    View v;
    v.settings.labelKind = 0x4;
    struct Case {
        double x1, y1, x2, y2;
        double angle;
    };
    // Westwards and south-westwards texts are turned to read from the left.
    const Case cases[] = {{10, 0, 0, 0, 0.0},
                          {10, 10, 0, 0, tool::Angle::Pi / 4},
                          {0, 10, 0, 0, -tool::Angle::Pi / 2},
                          {0, 0, 10, 10, tool::Angle::Pi / 4},
                          {10, 0, 0, 10, -tool::Angle::Pi / 4}};
    for (const Case& c : cases) {
        auto line = MakeLine({{c.x1, c.y1}, {c.x2, c.y2}});
        SetCode(*line, "A");
        const auto labels = Labels(v, *line);
        ASSERT_EQ(labels.size(), 1u);
        const auto at = labels[0].find("angle=");
        EXPECT_NEAR(std::stod(labels[0].substr(at + 6)), c.angle, 1e-3) << labels[0];
    }
    // An arc of three points: at its middle, along its chord.
    auto arc = MakeLine({{10, 0}, {0, 0, "C"}, {-10, 0}});
    SetCode(*arc, "A");
    EXPECT_EQ(Labels(v, *arc),
              std::vector<std::string>{"String 1.000 10.000 \"A\" angle=0.000 align=8"});
    // A circle: at its centre with the view's angle and the settings' alignment.
    RmLine circle(RmData(), VmCoord(5, 5), 3.0);
    SetCode(circle, "A");
    EXPECT_EQ(Labels(v, circle),
              std::vector<std::string>{"String 6.000 5.000 \"A\" angle=0.000 align=1"});
}

TEST(LineLabels, StoredPositionKeepsXAndYAndTheKindIsRestored) {
    View v;
    const unsigned int kind = 0x4 | 0x40 | 0x100 | 0x200 | 0x8;
    v.settings.labelKind = kind;
    v.settings.alignment = 3;
    auto line = MakeLine({{0, 0}, {10, 0}});
    SetCode(*line, "A");
    const auto without = Labels(v, *line);
    ASSERT_EQ(without.size(), 1u);
    EXPECT_EQ(v.settings.labelKind, kind);
    EXPECT_EQ(without[0], "String 6.000 0.000 \"A\" angle=0.000 align=8");

    line->Record()->Set(40, 30);
    const auto with = Labels(v, *line);
    ASSERT_EQ(with.size(), 1u);
    // Alignment 0 takes the settings point's own; the X item stays in the text.
    EXPECT_EQ(with[0].rfind("String 41.000 30.000 \"A|", 0), 0u) << with[0];
    EXPECT_NE(with[0].find("40"), std::string::npos) << with[0];
    EXPECT_NE(with[0].find("align=3"), std::string::npos) << with[0];
    EXPECT_EQ(v.settings.labelKind, kind);
}

namespace {

// The positions of the symbols drawn along a line as "x,y kind" (kind from the
// symbols drawn: "tick tock", "tick -" or "tock -").
std::vector<std::string> Symbols(View& v, const RmLine& line, const VmDrawData& data) {
    v.paint.ClearCalls();
    RmPaintContext context(&v.paint, 1);
    PaintLineSymbols(context, line, data);
    std::vector<std::string> out;
    for (const std::string& c : v.Calls("ScrSymbolPoint "))
        out.push_back(c.substr(15, c.size() - 15 - 6));
    return out;
}

VmDrawData Flags(unsigned int flags, double spacing = 2.5) {
    VmDrawData data;
    data.SetFlags(flags);
    data.SetSecondSize(spacing);
    return data;
}

} // namespace

TEST(LineSymbols, SpacedAlongStraightPiecesAndArcs) {
    View v;
    auto line = MakeLine({{0, 0}, {25, 0}});
    SetCode(*line, "S");
    // Spacing 10 on 25: at 5 and 15 from the start.
    EXPECT_EQ(Symbols(v, *line, Flags(0x400, 10)),
              (std::vector<std::string>{"5.000 0.000 tick -", "15.000 0.000 tick -"}));
    // The running length carries over the vertex: at 5, 15 and 25 along the line.
    auto two = MakeLine({{0, 0}, {20, 0}, {20, 12}});
    SetCode(*two, "S");
    EXPECT_EQ(Symbols(v, *two, Flags(0x400, 10)),
              (std::vector<std::string>{"5.000 0.000 tick -", "15.000 0.000 tick -",
                                        "20.000 5.000 tick -"}));
    // Panning the view does not shift them: a first piece outside the visible extent
    // advances the running length just the same.
    v.graph.SetVisibleArea(tool::Box(19, 1, 30, 30));
    EXPECT_EQ(Symbols(v, *two, Flags(0x400, 10)),
              (std::vector<std::string>{"20.000 5.000 tick -"}));
    v.graph.SetVisibleArea(tool::Box(-1000, -1000, 1000, 1000));
    // A quarter circle of radius 20 (31.4 long), spacing 10: at 5, 15 and 25 along it.
    auto arc = MakeLine({{20, 0}, {0, 0, "C"}, {0, 20}});
    SetCode(*arc, "S");
    const auto onArc = Symbols(v, *arc, Flags(0x400, 10));
    ASSERT_EQ(onArc.size(), 3u);
    for (std::size_t i = 0; i < onArc.size(); ++i) {
        const double along = 5.0 + 10.0 * static_cast<double>(i); // from the arc's start
        const double t = along / 20;
        char expect[64];
        std::snprintf(expect, sizeof expect, "%.3f %.3f tick -", 20 * std::cos(t),
                      20 * std::sin(t));
        EXPECT_EQ(onArc[i], expect);
    }
    // No spacing: nothing is drawn along the straight pieces.
    EXPECT_TRUE(Symbols(v, *line, Flags(0x400, 0)).empty());
}

TEST(LineSymbols, MiddleEndsVerticesAndTurning) {
    View v;
    v.display.split = true;
    auto line = MakeLine({{0, 0}, {10, 0}, {10, 10}});
    SetCode(*line, "S");
    EXPECT_EQ(Symbols(v, *line, Flags(0x10)),
              (std::vector<std::string>{"5.000 0.000 tick tock", "10.000 5.000 tick tock"}));
    EXPECT_EQ(Symbols(v, *line, Flags(0x20)),
              (std::vector<std::string>{"0.000 0.000 tick -", "10.000 10.000 tock -"}));
    // At every vertex, turned along the first piece, the bisector and the last piece.
    const auto vertices = Symbols(v, *line, Flags(0));
    EXPECT_EQ(vertices, (std::vector<std::string>{"0.000 0.000 tick tock", "10.000 0.000 tick tock",
                                                  "10.000 10.000 tick tock"}));
    std::vector<std::string> angles;
    for (const std::string& c : v.Calls("SetDrawData 1 code=S"))
        angles.push_back(c.substr(c.find("angle=")));
    // Each symbol: the code's draw data, then the same turned.
    EXPECT_EQ(angles,
              (std::vector<std::string>{"angle=0.000 size=2.500", "angle=0.000 size=2.500",
                                        "angle=0.000 size=2.500", "angle=0.785 size=2.500",
                                        "angle=0.000 size=2.500", "angle=1.571 size=2.500"}));
    // A line whose code has no symbol gets none.
    auto plain = MakeLine({{0, 0}, {10, 0}});
    SetCode(*plain, "P");
    EXPECT_TRUE(Symbols(v, *plain, Flags(0)).empty());
}

TEST(LinePaint, BodyLabelsSymbolsAndPointsInOrder) {
    View v;
    v.settings.flags = 0x1;
    v.settings.labelSwitches = 0x4;
    v.settings.labelKind = 0x4;
    v.display.point = Flags(0x400, 10);
    auto line = MakeLine({{0, 0}, {25, 0, "*"}});
    SetCode(*line, "S");
    line->Record()->SetString("_RGB", "#00FF00");
    line->Paint(&v.paint);
    const auto& calls = v.paint.Calls();
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0], "SetDrawData 2 code=S colour=1 angle=0.000 size=2.500");
    EXPECT_EQ(calls[1], "MoveTo 0.000 0.000");
    EXPECT_EQ(calls[2], "SymbolLine 0.000 0.000 25.000 0.000");
    EXPECT_EQ(calls[3], "RestoreDrawData 2");
    EXPECT_EQ(v.paint.Count("String 13.500 0.000 \"S\""), 1);
    EXPECT_EQ(v.paint.Count("ScrSymbolPoint"), 2);
    EXPECT_EQ(v.paint.Count("Selected 25.000 0.000"), 1);
    EXPECT_EQ(calls.back(), "RestoreDrawData 1");

    // Only marked lines in a view of marked elements.
    v.paint.ClearCalls();
    v.graph.SetFlags(VmGraph::FlagMarkedOnly);
    line->Paint(&v.paint);
    EXPECT_TRUE(v.paint.Calls().empty());
    line->SetItemFlag(RmListPoint::FlagMarked);
    line->Paint(&v.paint);
    EXPECT_FALSE(v.paint.Calls().empty());
}

TEST(LinePicture, LabelsAndSymbolsBecomeMapElements) {
    View v;
    v.settings.flags = 0x1;
    v.settings.labelSwitches = 0x4;
    v.settings.labelKind = 0x4;
    v.display.point = Flags(0x400, 10);
    RmMapFile map;
    auto line = MakeLine({{0, 0}, {25, 0}});
    SetCode(*line, "S");
    map.GetLines()->Add(line.release());
    RmMapFile target;
    map.Picture(&target, &v.graph);
    std::vector<double> symbols;
    for (const RmPoint* p = target.GetPoints()->First(); p != target.GetPoints()->End();
         p = p->GetNext())
        symbols.push_back(p->X());
    EXPECT_EQ(symbols, (std::vector<double>{5, 15}));
    std::vector<std::string> texts;
    for (const RmPoint* p = target.GetTexts()->First(); p != target.GetTexts()->End();
         p = p->GetNext())
        texts.push_back(p->GetString("TEXT") + " " + std::to_string(p->X()));
    EXPECT_EQ(texts, std::vector<std::string>{"S 13.500000"});
}
