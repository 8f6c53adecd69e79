/*
 * Checks drawing through a paint context by reading back the calls that a recording painter has
 * noted as text, and checks how user file paths and project properties are looked up. Lengths on
 * paper are given in millimetres and turn into map units through the scale of the graph, so the
 * scale is set before anything is drawn.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/fellbase/context.h"
#include "platform/fellbase/inidata.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/project.h"
#include "platform/fellbase/settpoint.h"

namespace {

TEST(PaintContext, LinesTextsAndArrowsGoToThePainter) {
    VmGraph graph;
    graph.SetScale(500);
    VmRecordingPaint paint(&graph);
    RmPaintContext context(&paint, 0);
    context.StartLine(VmCoord(0, 0), "9091", 0, 0);
    context.ContinueLine(VmCoord(10, 0));
    context.ContinueLine(VmCoord(10, 5));
    context.EndLine(0);
    context.ContinueLine(VmCoord(20, 20)); // closed: nothing
    // Three points make two segments, and the draw data is set and restored once for the whole
    // line, not once per segment.
    EXPECT_EQ(paint.Count("SymbolLine"), 2);
    EXPECT_EQ(paint.Count("SymbolLine 10.000 0.000 10.000 5.000"), 1);
    EXPECT_EQ(paint.Count("SetDrawData 2"), 1);
    EXPECT_EQ(paint.Count("RestoreDrawData 2"), 1);

    paint.ClearCalls();
    context.SetTextAlign(3);
    // 4 mm at 1:500 are 2 map units.
    context.StringOffset(VmCoord(1, 1), VmCoord(4, 0, 0), "label");
    // The x of 3.000 is the base point 1 plus the offset of 2 map units.
    EXPECT_EQ(paint.Count("String 3.000 1.000 \"label\" angle=0.000 align=3"), 1)
        << paint.Calls().front();

    paint.ClearCalls();
    context.Arrow(VmCoord(0, 0), tool::Angle(0), 2.0, "9091");
    ASSERT_EQ(paint.Count("SymbolLine"), 2);
    // Both wings end 1 map unit from the tip, behind it.
    for (const std::string& call : paint.Calls()) {
        // Only calls that begin with SymbolLine are wings; the others are passed over. The value
        // -0.921 is the x of a wing's end, negative because the arrow points along +X.
        if (call.rfind("SymbolLine", 0) == 0) {
            EXPECT_NE(call.find("-0.921"), std::string::npos) << call;
        }
    }
}

TEST(PaintContext, SymbolAnglesFollowTheView) {
    VmGraph graph;
    VmRecordingPaint paint(&graph);
    RmPaintContext context(&paint, 0);
    // The angle is the mean of the incoming and the outgoing direction: 0 and 90 degrees give 45.
    context.SymbolAnglePoint(VmCoord(0, 0), VmCoord(1, 0), VmCoord(1, 1));
    EXPECT_NEAR(context.GetSymbolAngle().Get(), tool::Angle::Pi / 4, 1e-12);
    // The first two points coincide and give no incoming direction, so the outgoing 90 degrees
    // count alone.
    context.SymbolAnglePoint(VmCoord(1, 0), VmCoord(1, 0), VmCoord(1, 1));
    EXPECT_NEAR(context.GetSymbolAngle().Get(), tool::Angle::Pi / 2, 1e-12);
    // Across the turn from direction 350 to 10 degrees the mean is 0, not 180.
    const VmCoord a(0, 0);
    VmCoord b = a, c;
    b.Move(tool::Angle::FromDegree(350), 1);
    c = b;
    c.Move(tool::Angle::FromDegree(10), 1);
    context.SymbolAnglePoint(a, b, c);
    // Difference is used because an angle just below a full turn is as good as 0 here.
    EXPECT_NEAR(tool::Angle(context.GetSymbolAngle()).Difference(tool::Angle()), 0, 1e-12);
}

TEST(IniData, UserFilesAndProjects) {
    VmIniData& ini = VmIniData::This();
    // This() hands out one shared object, so the directory is saved here and restored below.
    const std::string saved = ini.GetUserDirectory();
    ini.SetUserDirectory("/home/user/tarn");
    EXPECT_EQ(ini.GetUserFile("calc.txt").String(), "/home/user/tarn/calc.txt");
    EXPECT_EQ(ini.GetUserFile("templates/a.rtf").String(), "/home/user/tarn/templates/a.rtf");
    EXPECT_EQ(ini.GetUserFile("/abs/b.txt").String(), "/abs/b.txt");
    // An empty name stays empty and does not turn into the directory itself.
    EXPECT_TRUE(ini.GetUserFile("").Empty());
    ini.SetUserDirectory(saved);

    VmProject project;
    project.SetProperty("URL", "example.org");
    ASSERT_NE(project.FindProperty("URL"), nullptr);
    EXPECT_EQ(*project.FindProperty("URL"), "example.org");
    // Property names are case-sensitive, and a miss gives a null pointer.
    EXPECT_EQ(project.FindProperty("url"), nullptr);
}

} // namespace
