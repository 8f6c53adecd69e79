/*
 * Paints points into a recording paint and compares the recorded calls as text, which checks label
 * position, angle and alignment without a screen. Settings reach the graph by pointer, so a test
 * may change them after a Screen is built, as long as it does so before PaintSett.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/fellbase/paint.h"
#include "platform/fellbase/settcontrol.h"
#include "platform/fellbase/settpoint.h"
#include "tarn/base/constants.h"
#include "tarn/model/controlattrib.h"
#include "tarn/model/point.h"
#include "tarn/model/pointlabel.h"

namespace {

// The graph is given the address of settings and the paint that of graph, so a Screen must not be
// copied or moved.
struct Screen {
    Screen() : paint(&graph) {
        settings.labelSwitches = labelswitch::MapPoints;
        settings.labelKind = 0x8;
        settings.alignedOffset = 2;
        graph.SetSettPoint(&settings);
        graph.SetScale(1000);
        graph.SetVisibleArea(tool::Box(0, 0, 100, 100));
    }
    int Count(const std::string& prefix) const { return paint.Count(prefix); }
    // Returns the first call that begins with prefix, or an empty text if none does.
    std::string Find(const std::string& prefix) const {
        for (const std::string& call : paint.Calls())
            if (call.rfind(prefix, 0) == 0)
                return call;
        return {};
    }
    VmSettPoint settings;
    VmGraph graph;
    VmRecordingPaint paint;
};

TEST(PointLabelPaint, TheLabelIsWrittenBesideThePoint) {
    Screen s;
    RmPoint point(VmCoord(10, 20), RmListPoint::TypeListPoint);
    point.SetString(tarn::field::T4, "12");
    point.PaintSett(&s.paint);
    EXPECT_EQ(s.Count("Point"), 1);
    ASSERT_EQ(s.Count("String"), 1);
    // 2 mm at 1:1000 to the right of the point.
    EXPECT_EQ(s.Find("String"), "String 12.000 20.000 \"12\" angle=0.000 align=1");

    // Points without labels: a centre, a kind without a switch.
    Screen c;
    point.SetItemFlag(VmItem::FlagCentre);
    point.PaintSett(&c.paint);
    EXPECT_EQ(c.Count("String"), 0);
    Screen l;
    RmPoint linePoint(VmCoord(10, 20), RmListPoint::TypeLinePoint);
    // With a value in T4, a missing label can only come from the kind of point.
    linePoint.SetString(tarn::field::T4, "12");
    linePoint.PaintSett(&l.paint);
    EXPECT_EQ(l.Count("Point"), 1);
    EXPECT_EQ(l.Count("String"), 0);
}

TEST(PointLabelPaint, AttributeTextsAndDeviations) {
    Screen s;
    s.settings.labelKind = 0x800;
    s.settings.labelOptions = labeloption::Separate;
    s.settings.attributes = {"NOTE"};
    VmSettControl control;
    control.flags = VmSettControl::FlagShow;
    // The graph gets a pointer, so control must live until the painting is done.
    s.graph.SetSettControl(&control);
    RmPoint point(VmCoord(10, 20), RmListPoint::TypeListPoint);
    point.SetString("NOTE", "n");
    point.FindAttribute("NOTE")->UseDrawData()->SetAngle(0.0);
    SetControlAttrib(&point, VmCoord(0.02, 0));
    point.PaintSett(&s.paint);
    EXPECT_EQ(s.Count("Line 10.000 20.000 14.000 20.000"), 1);
    // The text starts 0.5 beyond the end of the line at 14.
    EXPECT_EQ(s.Find("String"), "String 14.500 20.000 \"n\" angle=0.000 align=0");
    // The deviation: 0.02 times 100 to the right, in the line code of its class.
    EXPECT_EQ(s.Count("SymbolLine 10.000 20.000 12.000 20.000"), 1);
}

} // namespace
