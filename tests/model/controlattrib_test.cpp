/*
 * Checks how the deviations of a control point are kept as attributes on a data record, through
 * writing, reading and clearing, and how they are drawn and classified by size. Drawing is checked
 * with a context that turns calls into text. Angles are passed as angle objects but stored in gon,
 * where a half turn is 200.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/fellbase/context.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/settcontrol.h"
#include "tarn/model/controlattrib.h"
#include "tarn/model/data.h"

namespace {

TEST(ControlAttrib, SetWritesTheGivenAxesAndRemovesOlderOnes) {
    RmData data;
    data.SetString("DXY", "9");
    data.SetString("DDIR", "50");
    data.SetString("DXYZ", "1,2,3,7,4");
    // Only the height is set, so only DZ may be written; the older plan, direction and packed
    // values must go, or they would contradict it.
    VmCoord onlyZ;
    onlyZ.SetZ(-0.0125);
    SetControlAttrib(&data, onlyZ);
    EXPECT_EQ(data.GetString("DZ"), "-0.012500");
    for (const char* id : {"DX", "DY", "DXY", "DDIR", "DXYZ"})
        EXPECT_TRUE(data.IsEmpty(id)) << id;

    // The plan length comes from the two axes, sqrt(0.03² + 0.04²) = 0.05. DZ from the call before
    // is removed because no height is given now.
    SetControlAttrib(&data, VmCoord(0.03, -0.04), tool::Angle(tool::Angle::Pi));
    EXPECT_EQ(data.GetString("DX"), "0.030000");
    EXPECT_EQ(data.GetString("DY"), "-0.040000");
    EXPECT_EQ(data.GetString("DXY"), "0.050000");
    EXPECT_EQ(data.GetString("DDIR"), "200.000000");
    EXPECT_TRUE(data.IsEmpty("DZ"));
}

TEST(ControlAttrib, GetReadsPackedAndSingleAttributes) {
    struct Case {
        const char* ids[4];
        const char* values[4];
        // The bits 1, 2 and 4 stand for the axes found, and 0x10 is added for a packed attribute
        // or a direction. In the packed form the fourth number selects the axes and the fifth is
        // the angle: "0.1,0.2,0,3,100" gives 0x10 | 3 = 0x13 and a quarter turn. A packed value
        // wins over a single DX.
        unsigned int result;
        VmCoordFlag axes;
        double x, y, z, angle;
    };
    const double halfPi = tool::Angle::Pi / 2;
    const Case cases[] = {
        {{"DXYZ"}, {"0.1,0.2,0,3,100"}, 0x13, 3, 0.1, 0.2, 0, halfPi},
        {{"DXYZ"}, {"0.1,0.2,0.3,4"}, 0x14, 4, 0, 0, 0.3, 0},
        {{"DXYZ", "DX"}, {"1,2,3,1,0", "9"}, 0x11, 1, 1, 0, 0, 0},
        {{"DX", "DZ"}, {"0.5", "-1.5"}, 0x5, 5, 0.5, 0, -1.5, 0},
        {{"DY", "DDIR"}, {"2", "300"}, 0x12, 2, 0, 2, 0, 3 * halfPi},
        {{}, {}, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        RmData data;
        for (int i = 0; i < 4 && c.ids[i]; ++i)
            data.SetString(c.ids[i], c.values[i]);
        // Filled with other values first, so that axes or an angle left over from the caller would
        // show.
        VmCoord deviation(7, 7, 7);
        tool::Angle angle(1);
        EXPECT_EQ(GetControlAttrib(&data, deviation, angle), c.result) << c.values[0];
        EXPECT_EQ(deviation.GetCoordFlags(), c.axes) << c.values[0];
        if (c.axes & 1) {
            EXPECT_DOUBLE_EQ(deviation.X(), c.x);
        }
        if (c.axes & 2) {
            EXPECT_DOUBLE_EQ(deviation.Y(), c.y);
        }
        if (c.axes & 4) {
            EXPECT_DOUBLE_EQ(deviation.Z(), c.z);
        }
        EXPECT_NEAR(angle.Get(), c.angle, 1e-12) << c.values[0];
    }
}

TEST(ControlAttrib, ClearCombinesTheBitsOfWhatItRemoved) {
    struct Case {
        std::vector<const char*> ids;
        unsigned int removed;
    };
    const Case cases[] = {{{"DX", "DDIR"}, 0x11},
                          {{"DX", "DY", "DXY"}, 0x3},
                          {{"DXYZ", "DX"}, 0x17},
                          {{"DZ", "DXY", "DDIR"}, 0x17},
                          {{}, 0}};
    for (const Case& c : cases) {
        RmData data;
        data.SetString("KEEP", "1");
        for (const char* id : c.ids)
            data.SetString(id, "1");
        // The bits are combined, not added: DX, DY and DXY give 1 | 2 | 3 = 3. Attributes of other
        // kinds stay.
        EXPECT_EQ(ClearControlAttrib(&data), c.removed);
        EXPECT_EQ(data.FirstAttrib()->GetId(), "KEEP");
        EXPECT_EQ(data.NextAttrib(data.FirstAttrib()), nullptr);
    }
}

// A context that writes its calls as text.
class RecordingContext : public RmContext {
public:
    explicit RecordingContext(const VmGraph* graph) : RmContext(graph, 0) {}
    std::vector<std::string> calls;

    static std::string At(const VmCoord& c) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.3f %.3f", c.X(), c.Y());
        return buffer;
    }
    void String(const VmCoord& at, const std::string& text, const std::string& code, double, int,
                unsigned int, const tool::Angle&) override {
        calls.push_back("String " + At(at) + " " + text + " " + code);
    }
    void StringOffset(const VmCoord&, const VmCoord&, const std::string&) override {}
    void Label(const VmCoord&, const std::string&, const std::string&, unsigned int,
               const tool::Angle&) override {}
    void SymbolAnglePoint(const VmCoord&, const VmCoord&, const VmCoord&) override {}
    void SymbolAngleLine(const VmCoord&, const VmCoord&) override {}
    void SymbolAngleArc(const VmCoord&, const VmCoord&) override {}
    void Symbol(const VmCoord&, const std::string&, const VmPoint*, int) override {}
    void StartLine(const VmCoord& at, const std::string& code, int, int) override {
        calls.push_back("Line " + code + " " + At(at));
    }
    // Extends the latest entry, so a StartLine must have come before; with no entry there would be
    // nothing to extend.
    void ContinueLine(const VmCoord& at) override { calls.back() += " " + At(at); }
    void EndLine(int) override {}
};

TEST(ControlAttrib, DeviationsAreDrawnByTheSettings) {
    RmData data;
    SetControlAttrib(&data, VmCoord(0.03, 0.04, -0.2));
    VmGraph graph;
    graph.SetScale(1000);
    const VmCoord at(100, 200);

    struct Case {
        unsigned int flags;
        unsigned int axes;
        std::vector<std::string> calls;
    };
    // At this scale 0.03 and 0.04 are drawn as 3 and 4, and the height -0.2 as 20 downwards on the
    // sheet. With the fixed length the vector keeps its direction but becomes 6, 8, which is 10
    // long, while the text still gives the true 0.050.
    const Case cases[] = {
        {0,
         7,
         {"Line 9092 100.000 200.000 103.000 204.000",
          "Line 9093 100.000 200.000 100.000 180.000"}},
        {VmSettControl::FlagPerAxis,
         3,
         {"Line 9092 100.000 200.000 103.000 200.000",
          "Line 9092 100.000 200.000 100.000 204.000"}},
        {VmSettControl::FlagFixedLength | VmSettControl::FlagText,
         3,
         {"Line 9092 100.000 200.000 106.000 208.000", "String 106.000 208.000 0.050 9092"}},
        {0, 0, {}},
    };
    for (const Case& c : cases) {
        VmSettControl settings;
        settings.flags = c.flags;
        settings.axes = c.axes;
        RecordingContext context(&graph);
        DrawControlAttrib(context, data, at, settings);
        EXPECT_EQ(context.calls, c.calls) << c.flags;
    }

    VmSettControl arrow;
    arrow.flags = VmSettControl::FlagArrow;
    arrow.axes = 1;
    RecordingContext context(&graph);
    EXPECT_EQ(DrawControlAttrib(context, data, at, arrow), 1);
    // One call is the shaft, the other the head. The space after the tip in the searched text
    // requires that the head goes on to another point.
    ASSERT_EQ(context.calls.size(), 2u);
    // The head's two wings lie behind the tip, on both sides of the vector.
    EXPECT_NE(context.calls[1].find(" 103.000 200.000 "), std::string::npos) << context.calls[1];
}

TEST(ControlAttrib, LimitsClassifyTheSize) {
    VmSettControl settings;
    // The sign is ignored, and the upper limit of 0.05 itself still counts as within.
    EXPECT_EQ(settings.CheckLimit(0.005), VmSettControl::Below);
    EXPECT_EQ(settings.CheckLimit(-0.03), VmSettControl::Within);
    EXPECT_EQ(settings.CheckLimit(0.05), VmSettControl::Within);
    EXPECT_EQ(settings.CheckLimit(0.06), VmSettControl::Above);
}

} // namespace
