/*
 * Draws through RmPictureContext into an RmMapFile and reads back the lines, texts and points that
 * arrive there. A line grows from StartLine through ContinueLine to EndLine, and the context's
 * destructor ends one still open, so the line tests control when a context is destroyed. Strings
 * and labels fill in from the settings what the call leaves open, and symbols take their fields
 * from a source point and may ask the display for a name. A symbol gets the angle that was set in
 * the context before it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/fellbase/geometry.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/settpoint.h"
#include "tarn/base/constants.h"
#include "tarn/files/mapfile.h"
#include "tarn/text/picturecontext.h"

namespace {

class SymbolDisplay : public VmDisplay {
public:
    std::string GetSymbolName(const std::string& code) const override {
        return code == "100" ? "TREE" : "";
    }
};

int CountLines(const RmMapFile& map) {
    int count = 0;
    for (const RmLine* l = map.GetLines()->First(); l != map.GetLines()->End(); l = l->GetNext())
        ++count;
    return count;
}

struct Scene {
    Scene() {
        settings.textSize = 3.5;
        settings.alignment = 7;
        settings.alignedOffset = 2;
        graph.SetSettPoint(&settings);
        graph.SetDisplay(&display);
        graph.SetScale(500);
    }
    // The settings and the display are declared before the graph, which is given their addresses:
    // members are destroyed in reverse order, so the graph goes first.
    VmSettPoint settings;
    SymbolDisplay display;
    VmGraph graph;
    RmMapFile target;
};

TEST(PictureContext, LinesCloseAndTakeTheirFields) {
    Scene s;
    {
        RmPictureContext context(&s.target, &s.graph, 0);
        context.StartLine(VmCoord(0, 0), "920", 0, 0);
        context.ContinueLine(VmCoord(1, 0));
        RmLine* first = context.GetCurrentLine();
        // A new line closes the open one.
        context.StartLine(VmCoord(5, 5), "921", 0, 0);
        EXPECT_NE(context.GetCurrentLine(), first);
        ASSERT_EQ(s.target.GetLines()->First(), first);
        for (const RmPoint* p = first->First(); p != first->End(); p = p->GetNext())
            EXPECT_EQ(p->GetString(tarn::field::T3), "920");
        EXPECT_EQ(first->Amount(), 2u);
        // A line that has lost its points is removed when it ends.
        RmLine* second = context.GetCurrentLine();
        // Taking the only point leaves the 921 line empty, and EndLine then removes it from the
        // target. Of the three lines started, 920 and 922 remain for the count of 2.
        second->Remove(second->First(), true);
        context.EndLine(0);
        EXPECT_EQ(context.GetCurrentLine(), nullptr);
        context.ContinueLine(VmCoord(9, 9)); // no open line: nothing
        context.StartLine(VmCoord(2, 2), "922", 0, 0);
        // The destructor ends this one.
    }
    ASSERT_EQ(CountLines(s.target), 2);
    const RmLine* last = s.target.GetLines()->Last();
    EXPECT_EQ(last->GetString(tarn::field::T3), "922");
    EXPECT_EQ(last->First()->GetString(tarn::field::T3), "922");
}

TEST(PictureContext, ACopyDoesNotShareTheOpenLine) {
    Scene s;
    // An open line is already in the target, and emptying it makes its removal visible in the
    // count: 1 while the copies come and go, 0 once the context that opened it is destroyed. If a
    // copy held the same line, its destructor would remove it and leave the original with a
    // dangling pointer.
    auto context = std::make_unique<RmPictureContext>(&s.target, &s.graph, 0);
    context->StartLine(VmCoord(0, 0), "920", 0, 0);
    context->GetCurrentLine()->Remove(context->GetCurrentLine()->First(), true);
    {
        RmPictureContext copy(*context);
        EXPECT_EQ(copy.GetCurrentLine(), nullptr);
        RmPictureContext assigned(&s.target, &s.graph, 0);
        assigned = *context;
        EXPECT_EQ(assigned.GetCurrentLine(), nullptr);
    }
    EXPECT_EQ(CountLines(s.target), 1);
    context.reset(); // removes the empty line, once
    EXPECT_EQ(CountLines(s.target), 0);
}

TEST(PictureContext, StringsAndLabels) {
    Scene s;
    RmPictureContext context(&s.target, &s.graph, 0);
    // A size of zero falls back to the 3.5 of the settings and a colour of zero to index 1; the
    // second string gives 5 and 4 and keeps them.
    context.String(VmCoord(1, 2), "plain", "T", 0, 0, 3, tool::Angle(0.5));
    context.String(VmCoord(1, 2), "sized", "T", 5, 4, 0, tool::Angle());
    context.Label(VmCoord(10, 20), "label", "L", 0, tool::Angle(0.25));
    context.StringOffset(VmCoord(0, 0), VmCoord(1, 1), "ignored");
    ASSERT_EQ(s.target.GetTexts()->Amount(), 3u);

    const RmPoint* plain = s.target.GetTexts()->First();
    const VmDrawData* draw = plain->TextAttribute()->GetDrawData();
    EXPECT_EQ(plain->GetString("TEXT"), "plain");
    EXPECT_EQ(plain->GetString(tarn::field::T3), "T");
    EXPECT_FLOAT_EQ(draw->GetFirstSize(), 3.5f);
    EXPECT_EQ(draw->GetColorIndex(), 1);
    EXPECT_EQ(draw->GetAlign(), 3u);
    EXPECT_DOUBLE_EQ(draw->GetAngle().Get(), 0.5);

    const VmDrawData* sized = plain->GetNext()->TextAttribute()->GetDrawData();
    EXPECT_FLOAT_EQ(sized->GetFirstSize(), 5.0f);
    EXPECT_EQ(sized->GetColorIndex(), 4);

    const RmPoint* label = s.target.GetTexts()->Last();
    const VmDrawData* labelDraw = label->TextAttribute()->GetDrawData();
    EXPECT_EQ(labelDraw->GetAlign(), 7u);
    EXPECT_DOUBLE_EQ(labelDraw->GetAngle().Get(), 0.25);
    // 2 mm at 1:500 is 1 map unit.
    EXPECT_DOUBLE_EQ(label->X(), 11);
    EXPECT_DOUBLE_EQ(label->Y(), 20);
    EXPECT_EQ(label->GetString(tarn::field::T3), "L");
}

TEST(PictureContext, SymbolsTakeTheSourceAndTheirHalves) {
    struct Case {
        const char* symbol;
        int options;
        const char* stored;
    };
    // Option 0x4 stores the part before the colon and 0x8 the part after it; both or neither keep
    // the name whole. A name without a colon is marked instead, as TREE- or -TREE. An empty symbol
    // is looked up in the display by the source's code 100, but with 0xC it stays empty.
    const Case cases[] = {{"TREE:TRUNK", 0x4, "TREE"},
                          {"TREE:TRUNK", 0x8, "TRUNK"},
                          {"TREE", 0x4, "TREE-"},
                          {"TREE", 0x8, "-TREE"},
                          {"TREE:TRUNK", 0xC, "TREE:TRUNK"},
                          {"TREE:TRUNK", 0, "TREE:TRUNK"},
                          {"", 0, "TREE"},
                          {"", 0xC, ""}};
    for (const Case& c : cases) {
        Scene s;
        RmPoint source(VmCoord(3, 4, 5), RmListPoint::TypeListPoint);
        source.SetString(tarn::field::T1, "A");
        source.SetString(tarn::field::T3, "100");
        source.SetString(tarn::field::T4, "17");
        source.SetString("_SYMBOL", c.symbol);
        RmPictureContext context(&s.target, &s.graph, 0);
        context.Symbol(VmCoord(7, 8), "", &source, c.options);
        ASSERT_EQ(s.target.GetPoints()->Amount(), 1u);
        const RmPoint* made = s.target.GetPoints()->First();
        EXPECT_EQ(made->GetString("_SYMBOL"), c.stored) << c.symbol << " " << c.options;
        EXPECT_EQ(made->GetString(tarn::field::T4), "17");
        EXPECT_DOUBLE_EQ(made->X(), 7);
    }
    Scene s;
    RmPoint source;
    source.SetString(tarn::field::T3, "100");
    RmPictureContext context(&s.target, &s.graph, 0);
    context.Symbol(VmCoord(0, 0), "200", &source, 0);
    EXPECT_EQ(s.target.GetPoints()->First()->GetString(tarn::field::T3), "200");
    // A symbol needs a source point: with null nothing is added and the count stays at 1.
    context.Symbol(VmCoord(0, 0), "200", nullptr, 0);
    EXPECT_EQ(s.target.GetPoints()->Amount(), 1u);
}

TEST(PictureContext, SymbolAngles) {
    Scene s;
    // The axis system is global to the process, so it is kept here and restored at the end.
    const int system = GetXySystem();
    SetXySystem(1);
    RmPictureContext context(&s.target, &s.graph, 0);
    context.SymbolAngleLine(VmCoord(0, 0), VmCoord(0, 1));
    EXPECT_NEAR(context.GetSymbolAngle().Get(), tool::Angle::Pi / 2, 1e-12);
    // The result lies halfway between the two directions at the middle point: in along 0, out
    // along pi/2, so pi/4.
    context.SymbolAnglePoint(VmCoord(0, 0), VmCoord(1, 0), VmCoord(1, 1));
    EXPECT_NEAR(context.GetSymbolAngle().Get(), tool::Angle::Pi / 4, 1e-12);

    VmCoord centre(0, 0);
    context.SymbolAngleArc(centre, VmCoord(10, 0));
    const double plain = context.GetSymbolAngle().Get();
    centre.SetCoordFlag(VmCoord::FlagArcSense);
    context.SymbolAngleArc(centre, VmCoord(10, 0));
    const double turned = context.GetSymbolAngle().Get();
    // The arc-sense flag on the centre turns the symbol by half a circle. The difference is taken
    // without its sign, since plus and minus pi are the same turn.
    EXPECT_NEAR(std::fabs(tool::Angle(turned).Difference(tool::Angle(plain))), tool::Angle::Pi,
                1e-12);

    // The map convention of the plain axes and of the section view: pi/2 - angle.
    SetXySystem(0);
    context.SymbolAngleLine(VmCoord(0, 0), VmCoord(1, 1));
    EXPECT_NEAR(context.GetSymbolAngle().Get(), tool::Angle::Pi / 4, 1e-12);
    // The diagonal above cannot tell the conventions apart, as pi/2 - pi/4 is pi/4 again. Along X
    // the direction is 0, so only the map convention gives pi/2.
    context.SymbolAngleLine(VmCoord(0, 0), VmCoord(1, 0));
    EXPECT_NEAR(context.GetSymbolAngle().Get(), tool::Angle::Pi / 2, 1e-12);
    context.Symbol(VmCoord(0, 0), "1", &s.target.GetFilePoint(), 0);
    EXPECT_NEAR(s.target.GetPoints()->First()->GetAngle().Get(), tool::Angle::Pi / 2, 1e-12);
    SetXySystem(system);
}

} // namespace
