/*
 * Checks the drawing side of the platform layer: paint state and call recording, view and pixel
 * transforms, the text form of symbols and fonts, and saved point settings. The paint tests drive
 * a recording paint and compare its log lines literally, so wording and number format are part of
 * the check. The graph tests set up a view and take coordinates there and back. The symbol and
 * settings tests pass text through in-memory streams. The axis order set by SetXySystem lives
 * outside the graph object, so the test that changes it also puts it back.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <sstream>

#include "platform/fellbase/exception.h"
#include "platform/fellbase/geometry.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/settpoint.h"
#include "platform/fellbase/symbol.h"

namespace {

constexpr double pi = std::numbers::pi;

// A display that knows one code.
class OneCodeDisplay : public VmDisplay {
public:
    OneCodeDisplay() { line_.SetColorIndex(7); }
    const VmDrawData* GetDraw(const std::string& code, int) const override {
        return code == "9072" ? &line_ : nullptr;
    }
    // Setting the width is a side effect the test can see afterwards: it tells that the display
    // was asked through SetDraw and not just through GetDraw.
    const VmDrawData* SetDraw(const std::string& code, int kind) override {
        const VmDrawData* d = GetDraw(code, kind);
        if (d)
            SetLineWidth("WIDTH", 2);
        return d;
    }

private:
    // Handed out by address, so the display must outlive whatever holds the pointer.
    VmDrawData line_;
};

TEST(Paint, DrawDataComesFromTheCallerOrTheDisplayAndIsRestoredPerKind) {
    VmGraph graph;
    OneCodeDisplay display;
    graph.SetDisplay(&display);
    VmRecordingPaint paint(&graph);

    VmDrawData own;
    own.SetColorIndex(4);
    paint.SetDrawData(VmPaint::KindLine, nullptr, "9072");
    EXPECT_EQ(paint.GetDrawData(VmPaint::KindLine).GetColorIndex(), 7);
    EXPECT_EQ(display.GetLineWidthAttribute(), "WIDTH");
    // Data passed by the caller wins over the code. The line kind now has a history of default, 7,
    // 4, which the restores below walk back one step at a time, undisturbed by the point kind.
    paint.SetDrawData(VmPaint::KindLine, &own, "X");
    paint.SetDrawData(VmPaint::KindPoint, nullptr, "unknown");
    EXPECT_EQ(paint.GetDrawData(VmPaint::KindPoint), VmDrawData::Default());
    EXPECT_EQ(paint.GetDrawData(VmPaint::KindLine).GetColorIndex(), 4);
    paint.RestoreDrawData(VmPaint::KindLine);
    EXPECT_EQ(paint.GetDrawData(VmPaint::KindLine).GetColorIndex(), 7);
    paint.RestoreDrawData(VmPaint::KindLine);
    EXPECT_EQ(paint.GetDrawData(VmPaint::KindLine), VmDrawData::Default());
    paint.RestoreDrawData(VmPaint::KindLine); // nothing left to restore: no change
    EXPECT_EQ(paint.Count("SetDrawData 2 code=9072 colour=7"), 1);
    // The restore that changed nothing is logged too, hence three.
    EXPECT_EQ(paint.Count("RestoreDrawData 2"), 3);
}

TEST(Paint, RecordsCallsAndCancelsOnRequest) {
    VmGraph graph;
    VmRecordingPaint paint(&graph);
    // The first recorded call leaves the paint active and the second cancels it. Recording goes on
    // after that, as the Region call shows.
    paint.CancelAfter(2);
    VmCoord centre(0, 0);
    centre.SetCoordFlag(VmCoord::FlagArcSense);
    paint.SymbolLine(VmCoord(0, 0), VmCoord(10, 0));
    EXPECT_FALSE(paint.IsCancelled());
    paint.SymbolArc(VmCoord(0, 5), centre, VmCoord(5, 0));
    EXPECT_TRUE(paint.IsCancelled());
    // The repeated point closes the outline and must stay in the record, not be dropped as a
    // duplicate.
    const VmPixel pixels[] = {{1, 2}, {3, 4}, {1, 2}};
    paint.Region(pixels, 3);
    ASSERT_EQ(paint.Calls().size(), 3u);
    EXPECT_EQ(paint.Calls()[0], "SymbolLine 0.000 0.000 10.000 0.000");
    EXPECT_EQ(paint.Calls()[1], "SymbolArc 0.000 5.000 0.000 0.000 5.000 0.000 cw");
    EXPECT_EQ(paint.Calls()[2], "Region 3 1,2 3,4 1,2");
}

TEST(Graph, RotationTurnsTheHorizontalAngleOntoTheViewAxis) {
    VmGraph graph;
    VmCoord p(10, 10, 3);
    EXPECT_EQ(graph.RotCoord(p), p) << "no rotation without view flags";
    graph.SetViewFlags(1);
    // The point lies 10 above the base (10, 0), which is exactly along the angle of 90 degrees, so
    // it lands 10 to the right of the base: (10, 10) becomes (20, 0).
    graph.SetRotation(tool::Angle(pi / 2), 10, 0);
    VmCoord view = graph.RotCoord(p);
    EXPECT_NEAR(view.X(), 20, 1e-12);
    EXPECT_NEAR(view.Y(), 0, 1e-12);
    EXPECT_DOUBLE_EQ(view.Z(), 3);
    VmCoord back = graph.RotMouse(view);
    EXPECT_NEAR(back.X(), 10, 1e-12);
    EXPECT_NEAR(back.Y(), 10, 1e-12);

    SetXySystem(1);
    VmCoord swapped = graph.RotCoord(p);
    EXPECT_NEAR(swapped.X(), 0, 1e-12);
    EXPECT_NEAR(swapped.Y(), 20, 1e-12);
    back = graph.RotMouse(swapped);
    // Reset after RotMouse, which still needs the swapped axes, and ahead of the checks. A failed
    // EXPECT does not leave the test, so later tests get the usual order back.
    SetXySystem(0);
    EXPECT_NEAR(back.X(), 10, 1e-12);
    EXPECT_NEAR(back.Y(), 10, 1e-12);

    // Offsets (dx, dy) from the base turn into (dy, -dx). The far corner (12, 4) has offset (2, 4)
    // and goes to (14, -2), and the result is the box around all turned corners.
    tool::Box box = graph.RotRect(tool::Box(10, 0, 12, 4));
    EXPECT_NEAR(box.minX, 10, 1e-12);
    EXPECT_NEAR(box.maxX, 14, 1e-12);
    EXPECT_NEAR(box.minY, -2, 1e-12);
    EXPECT_NEAR(box.maxY, 0, 1e-12);
    EXPECT_TRUE(graph.RotRect(tool::Box()).Empty());
}

TEST(Graph, PixelsAndMetricValues) {
    VmGraph graph;
    graph.SetScale(500);
    graph.SetPixelsPerMm(4);
    graph.SetVisibleArea(tool::Box(100, 200, 150, 240));
    // At 1:500 one millimetre on paper is 500 mm, or 0.5 units, in reality.
    EXPECT_DOUBLE_EQ(graph.MmToReal(), 0.5);
    EXPECT_DOUBLE_EQ(graph.GetMetricValue(3), 1.5);
    EXPECT_DOUBLE_EQ(graph.GetPixelValue(2.5), 10);
    // 10 units from the left edge are 20 mm, or 80 pixels. Pixel rows count down from the top
    // edge, so y is taken from 240 - 230.
    EXPECT_EQ(graph.MousePoint(VmCoord(110, 230)), (VmPixel{80, 80}));
    // Converting a double beyond the integer range is undefined in C++, so such points must end at
    // a large value of the right sign.
    VmPixel far = graph.MousePoint(VmCoord(1e300, -1e300));
    EXPECT_GT(far.x, 1000000);
    EXPECT_GT(far.y, 1000000);
}

TEST(Symbols, TextRoundTripFindAndHalves) {
    const std::string text = "; symbols\n"
                             "cross,12:-1 0,1 0|0 -1,0 1\n"
                             "\n"
                             "dot,3:0 0\n"
                             "[font]\n";
    std::istringstream is(text);
    VmInput in(is);
    VmSymbolList list;
    list.Read(in);
    EXPECT_EQ(in.peek(), '[') << "the next section stays in the stream";
    ASSERT_EQ(list.Amount(), 2);
    EXPECT_EQ(list.Find("cross", false)->GetNumber(), 12);
    EXPECT_EQ(list.Find("none", false), nullptr);
    EXPECT_EQ(list.Find("none", true), list.GetItem(0));

    std::ostringstream os;
    VmOutput out(os);
    list.Write(out);
    // Comments and blank lines of the input are not kept, and an empty line closes the section.
    EXPECT_EQ(os.str(), "cross,12:-1 0,1 0|0 -1,0 1\ndot,3:0 0\n\n");

    // Build changes the symbol itself, so each half starts from a copy. The left half cuts the
    // horizontal stroke at x = 0 and keeps the vertical one, which lies on the cut.
    VmSymbol left = *list.Find("cross", false);
    left.Build(1, 0);
    EXPECT_EQ(left.ToText(), "cross,12:-1 0,0 0|0 -1,0 1");
    VmSymbol right = *list.Find("cross", false);
    right.Build(0, 1);
    EXPECT_EQ(right.ToText(), "cross,12:0 0,1 0|0 -1,0 1");

    VmSymbolList copy = list;
    EXPECT_NE(copy.GetItem(0), list.GetItem(0)) << "a deep copy";
    EXPECT_EQ(copy.GetItem(0)->ToText(), list.GetItem(0)->ToText());
}

TEST(Symbols, MalformedLinesAreFormatErrors) {
    // A symbol number or font flags beyond their integer are malformed, not converted.
    for (const char* text : {"cross:1 0\n", "cross,12:1\n", "cross,x:1 0\n", "f\n",
                             "DOT,6e56:0 0\n", "DOT,-3e9:0 0\n", "DOT,nan:0 0\n"}) {
        std::istringstream is(text);
        VmInput in(is);
        VmSymbolList list;
        try {
            list.Read(in);
            ADD_FAILURE() << text;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Key(), "VA_ERROR_FILE_FORMAT");
        }
    }
    std::istringstream is("Arial,Arial,1,1\nSmall,Arial,0.5\n");
    VmInput in(is);
    VmFontList fonts;
    EXPECT_THROW(fonts.Read(in), Exception);
    // The second line lacks its flags field. The font read before the error stays in the list.
    EXPECT_EQ(fonts.Amount(), 1);
    EXPECT_EQ(fonts.Find("x", true)->GetFlags(), VmFont::FlagBold);
    for (const char* line : {"Big,Arial,1,5e9", "Odd,Arial,1,nan", "Neg,Arial,1,-1"}) {
        VmFont font;
        EXPECT_FALSE(font.FromText(line)) << line;
    }
    VmSymbol symbol;
    // The largest 32-bit signed value is still accepted, which fixes the upper limit.
    EXPECT_TRUE(symbol.FromText("DOT,2147483647:0 0"));
    EXPECT_EQ(symbol.GetNumber(), 2147483647);
}

TEST(SettPoint, SaveAndLoadRoundTrip) {
    VmSettPoint s("FILEPOINT");
    s.labelKind = 0x1003;
    s.textSize = 1.8;
    s.alignment = 14;
    s.attributes = {"A", "B"};
    std::stringstream io;
    s.Save(io);
    VmSettPoint back;
    EXPECT_TRUE(back.Load(io));
    EXPECT_EQ(back.GetName(), "FILEPOINT");
    EXPECT_EQ(back.labelKind, 0x1003u);
    EXPECT_DOUBLE_EQ(back.textSize, 1.8);
    EXPECT_EQ(back.alignment, 14);
    EXPECT_EQ(back.attributes, s.attributes);
    std::istringstream bad("TextSize=big\n");
    // A value that is not a number makes Load fail and leaves the earlier size in place.
    EXPECT_FALSE(back.Load(bad));
    EXPECT_DOUBLE_EQ(back.textSize, 1.8);
}

} // namespace
