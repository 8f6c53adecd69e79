/*
 * Checks how labels are composed from the attributes and coordinates of points and lines, and how
 * they become texts and lines in a second map. GetLabel fills a string whose lines are separated
 * by bars and returns their number; LabelToText, PictureLabel and Picture place the result in a
 * target map, which the tests then walk. The tests take their graph and settings from View and
 * change the settings between calls, relying on the graph to see the change through the pointer it
 * holds. Some checks count what several calls have gathered in one target, so the order of calls
 * matters there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/fellbase/exception.h"
#include "platform/fellbase/geometry.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/settcontrol.h"
#include "platform/fellbase/settpoint.h"
#include "tarn/base/constants.h"
#include "tarn/files/mapfile.h"
#include "tarn/lines/line.h"
#include "tarn/model/controlattrib.h"
#include "tarn/model/pointlabel.h"
#include "tarn/text/label.h"

namespace {

// A graph at 1:1000 with its point settings. One millimetre on paper is one map unit at this
// scale, so the offset of 1 and the text size of 2 appear unchanged in the expected positions. The
// graph keeps the address of the settings, so they are declared first and outlive it; a copied
// View would still point at the settings of the original.
struct View {
    View() {
        settings.labelSwitches = labelswitch::MapPoints | labelswitch::LinePoints;
        settings.decimals = 2;
        settings.textSize = 2;
        settings.alignment = 1;
        settings.alignedOffset = 1;
        graph.SetSettPoint(&settings);
        graph.SetScale(1000);
    }
    VmSettPoint settings;
    VmGraph graph;
};

// The returned pointers belong to the map and hold only while it lives and keeps its texts. The
// list ends at End(), not at a null pointer.
std::vector<const RmPoint*> Texts(const RmMapFile& map) {
    std::vector<const RmPoint*> texts;
    for (const RmPoint* p = map.GetTexts()->First(); p != map.GetTexts()->End(); p = p->GetNext())
        texts.push_back(p);
    return texts;
}

TEST(PointLabel, ComposesTheItemsOfTheLabelKind) {
    struct Case {
        unsigned int kind;
        unsigned int options;
        std::vector<std::string> attributes;
        int type;
        const char* text;
        int lines;
    };
    // An empty label still counts as one line, and a comma joins items without adding one: "A,B"
    // gives 1, "|12" gives 2. The attribute "*" takes H and S but leaves out _RGB, and at a
    // profile point also the value starting with "#". A listed name the point lacks, such as
    // MISSING, adds no line. A zero height gets no plus sign under SignZ.
    const Case cases[] = {
        {0x1 | 0x8, 0, {}, 21, "|12", 2},
        {0x100, labeloption::SkipZeroZ, {}, 21, "", 1},
        {0x40 | labelkind::WithId, 0, {}, 21, "X=1.50", 1},
        {0x1 | 0x2, labeloption::Comma, {}, 21, "A,B", 1},
        {0x100, labeloption::SignZ, {}, 21, "0.00", 1},
        {0x40 | 0x80, 0, {}, 21, "1.50|-2.25", 2},
        {0x800, 0, {"*"}, 21, "7|#SLOPE", 2},
        {0x800, 0, {"*"}, tarn::element::ProfilePoint, "7", 1},
        {0x800, 0, {"Height:H", "MISSING", "S"}, 21, "7|#SLOPE", 2},
        {0x800, 0, {}, 21, "", 1},
        {0x200 | 0x400, labeloption::SignB, {}, 21, "0.00|0.00", 2},
    };
    for (const Case& c : cases) {
        View v;
        v.settings.labelKind = c.kind;
        v.settings.labelOptions = c.options;
        v.settings.attributes = c.attributes;
        RmPoint point(VmCoord(1.5, -2.25, 0), c.type);
        point.SetString(tarn::field::T2, "B");
        point.SetString(tarn::field::T1, "A");
        // T1 is emptied rather than left unset. With kind 0x1 | 0x8 its empty line stays in the
        // label, hence the leading bar in "|12"; the kind 0x1 | 0x2 needs the value back to show
        // "A,B".
        point.SetString(tarn::field::T1, "");
        if (c.kind == (0x1 | 0x2))
            point.SetString(tarn::field::T1, "A");
        point.SetString(tarn::field::T4, "12");
        point.SetString("H", "7");
        point.SetString("_RGB", "1,2,3");
        point.SetString("S", "#SLOPE");
        // The old content shows that GetLabel replaces the string instead of appending to it, also
        // where the label is empty.
        std::string text = "old";
        EXPECT_EQ(point.GetLabel(text, &v.graph), c.lines) << c.kind;
        EXPECT_EQ(text, c.text) << c.kind;
    }
    View v;
    v.settings.labelKind = 0x100 | labelkind::WithName;
    v.settings.labelOptions = labeloption::SignZ;
    // A height above zero, unlike the zero in the table, brings out the plus sign, which stands
    // after the name: "Z=+2.50".
    RmPoint high(VmCoord(0, 0, 2.5), RmListPoint::TypeListPoint);
    std::string text;
    high.GetLabel(text, &v.graph);
    EXPECT_EQ(text, "Z=+2.50");
    v.settings.labelOptions = 0;
    high.GetLabel(text, &v.graph);
    EXPECT_EQ(text, "Z=2.50");
    // Without a graph there are no settings to compose from: the text of the call before is
    // cleared, and the count is still 1.
    EXPECT_EQ(high.GetLabel(text, nullptr), 1);
    EXPECT_EQ(text, "");
}

TEST(PointLabel, KindsOfPointsWithLabels) {
    VmSettPoint map;
    map.labelSwitches = labelswitch::MapPoints;
    VmSettPoint lines;
    lines.labelSwitches = labelswitch::LinePoints;
    struct Case {
        unsigned short type;
        bool map, lines;
    };
    // No type answers to both switches, and 25 and 31 answer to neither, so a type moved to the
    // wrong group fails in one of the two columns.
    const Case cases[] = {{21, true, false},  {52, true, false}, {53, true, false},
                          {111, true, false}, {22, false, true}, {81, false, true},
                          {82, false, true},  {91, false, true}, {121, false, true},
                          {25, false, false}, {31, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(ShowLabel(c.type, &map), c.map) << c.type;
        EXPECT_EQ(ShowLabel(c.type, &lines), c.lines) << c.type;
    }
    EXPECT_FALSE(ShowLabel(21, nullptr));
}

TEST(LabelToText, SplitsLinesOneStepApart) {
    View v;
    v.settings.labelKind = 0x1 | 0x2 | 0x4;
    RmPoint point(VmCoord(100, 200, 5), RmListPoint::TypeListPoint);
    point.SetString(tarn::field::T1, "a");
    point.SetString(tarn::field::T2, "b");
    point.SetString(tarn::field::T3, "c");
    // The star stands for the point's own T3, so "c" serves twice here: as the third label line
    // and in the code "T-c" of each text.
    v.graph.SetTextCode("T-*");
    // The axis system is shared state outside the View. It is kept here and put back at the end,
    // so that other tests find the system they started with.
    const int system = GetXySystem();
    SetXySystem(1);

    RmMapFile split;
    EXPECT_EQ(LabelToText(&point, &split, &v.graph, LabelSplitLines), 3);
    const auto texts = Texts(split);
    ASSERT_EQ(texts.size(), 3u);
    const char* pieces[] = {"a", "b", "c"};
    // Offset (0, 1 mm at 1:1000); steps of 2 mm * -1.1 along X.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(texts[i]->GetString("TEXT"), pieces[i]);
        // Line i lies i steps from the first: X is 100, 97.8 and 95.6, while Y stays at 201.
        EXPECT_NEAR(texts[i]->X(), 100 - 2.2 * static_cast<double>(i), 1e-12) << i;
        EXPECT_NEAR(texts[i]->Y(), 201, 1e-12) << i;
        EXPECT_EQ(texts[i]->GetString(tarn::field::T3), "T-c");
        EXPECT_EQ(texts[i]->GetType(), tarn::element::ListPoint);
        EXPECT_EQ(texts[i]->TextAttribute()->GetDrawData()->GetAlign(), 1u);
    }

    RmMapFile whole;
    // Without the split flag the whole label becomes one text that keeps its bars, and the count
    // is of texts, not of label lines.
    EXPECT_EQ(LabelToText(&point, &whole, &v.graph, 0), 1);
    ASSERT_EQ(Texts(whole).size(), 1u);
    EXPECT_EQ(Texts(whole)[0]->GetString("TEXT"), "a|b|c");

    // Alignment 8: the lines run from one step before the offset point to one after.
    v.settings.alignment = 8;
    RmMapFile centred;
    LabelToText(&point, &centred, &v.graph, LabelSplitLines);
    const auto lines = Texts(centred);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NEAR(lines[0]->X(), 100 + 2.2, 1e-12);
    EXPECT_NEAR(lines[2]->X(), 100 - 2.2, 1e-12);

    // The plain axes exchange the offset and the step.
    SetXySystem(0);
    v.settings.alignment = 1;
    RmMapFile plain;
    LabelToText(&point, &plain, &v.graph, LabelSplitLines);
    // The second text shows both exchanges at once: X = 100 + 1 from the offset, Y = 200 - 2.2
    // from one step.
    EXPECT_NEAR(Texts(plain)[1]->X(), 101, 1e-12);
    EXPECT_NEAR(Texts(plain)[1]->Y(), 200 - 2.2, 1e-12);
    SetXySystem(system);
}

TEST(LabelToText, PointsWithoutLabels) {
    View v;
    v.settings.labelKind = 0x8;
    RmPoint point(VmCoord(1, 2), RmListPoint::TypeListPoint);
    point.SetString(tarn::field::T4, "7");
    RmMapFile target;
    EXPECT_EQ(LabelToText(&point, &target, &v.graph, 0), 1);

    // The copy takes the centre flag, so the original stays an ordinary point for the checks
    // below.
    RmPoint centre = point;
    centre.SetItemFlag(VmItem::FlagCentre);
    EXPECT_EQ(LabelToText(&centre, &target, &v.graph, 0), 0);
    v.settings.labelOptions = labeloption::SelectedOnly;
    EXPECT_EQ(LabelToText(&point, &target, &v.graph, 0), 0);
    // Only the selection changes between this call and the one before, so it alone decides between
    // 0 and 1 under SelectedOnly.
    point.SetItemFlag(VmItem::FlagSelected);
    EXPECT_EQ(LabelToText(&point, &target, &v.graph, 0), 1);
    v.settings.flags = 0;
    EXPECT_EQ(LabelToText(&point, &target, &v.graph, 0), 0);
    // The points are shown again before the switch for map points is dropped, so the next 0 comes
    // from the switch alone.
    v.settings.flags = VmSettPoint::FlagShowPoints;
    v.settings.labelSwitches = labelswitch::LinePoints;
    EXPECT_EQ(LabelToText(&point, &target, &v.graph, 0), 0);
    // The two calls that returned 1 left one text each; the calls that returned 0 added nothing.
    EXPECT_EQ(Texts(target).size(), 2u);
}

TEST(LabelToText, SectionViewWithoutVerticalFactor) {
    View v;
    v.settings.labelKind = 0x1 | 0x2;
    v.graph.SetViewKind(VmGraph::ViewSection);
    v.graph.SetVerticalFactor(0);
    // The last argument, 12.5, is the position along the section. The texts start from it and the
    // height 50, not from the plan position (1000, 2000).
    RmAZPoint point(VmCoord(1000, 2000, 50), RmListPoint::TypeListPoint, 12.5);
    point.SetString(tarn::field::T1, "a");
    point.SetString(tarn::field::T2, "b");
    RmMapFile target;
    ASSERT_EQ(LabelToText(&point, &target, &v.graph, LabelSplitLines), 2);
    const auto texts = Texts(target);
    // At A-Z, offset exchanged to (1, 0), steps of -2.2 up the view.
    EXPECT_NEAR(texts[0]->X(), 13.5, 1e-12);
    EXPECT_NEAR(texts[0]->Y(), 50, 1e-12);
    EXPECT_NEAR(texts[1]->Y(), 50 - 2.2, 1e-12);
    // A step divided by the vertical factor of 0 would be infinite or not a number.
    for (const RmPoint* t : texts)
        EXPECT_TRUE(std::isfinite(t->X()) && std::isfinite(t->Y()));
}

TEST(LabelToText, AttributesWithTheirOwnDrawDataGetALeader) {
    View v;
    v.settings.labelKind = 0x800;
    v.settings.labelOptions = labeloption::Separate;
    // "H#" finds the attribute H1, while OTHER matches neither entry and gets no text. The texts
    // come out in the order of this list.
    v.settings.attributes = {"Name:NOTE", "H#"};
    RmPoint point(VmCoord(10, 20), RmListPoint::TypeListPoint);
    point.SetString("NOTE", "far");
    point.SetString("H1", "near");
    point.SetString("OTHER", "x");
    VmDrawData* far = point.FindAttribute("NOTE")->UseDrawData();
    // An angle of 4.0 points to the left, so the text would stand upside down along its leader; it
    // is turned by half a turn, to about 0.86. The angle 0 of the other attribute needs no turn.
    far->SetAngle(4.0);
    far->SetSecondSize(2);
    far->SetAlign(3);
    far->SetColorIndex(5);
    VmDrawData* near = point.FindAttribute("H1")->UseDrawData();
    near->SetAngle(0.0);
    near->SetSecondSize(1);
    RmMapFile target;
    EXPECT_EQ(LabelToText(&point, &target, &v.graph, LabelSplitLines), 2);

    int leaders = 0;
    for (const RmLine* l = target.GetLines()->First(); l != target.GetLines()->End();
         l = l->GetNext()) {
        EXPECT_EQ(l->GetString(tarn::field::T3), "920");
        ++leaders;
    }
    EXPECT_EQ(leaders, 2);
    const auto texts = Texts(target);
    ASSERT_EQ(texts.size(), 2u);
    const RmPoint& a = *texts[0];
    EXPECT_EQ(a.GetString("TEXT"), "far");
    const VmDrawData* draw = a.TextAttribute()->GetDrawData();
    EXPECT_NEAR(draw->GetAngle().Get(), 4.0 - tool::Angle::Pi, 1e-12);
    EXPECT_EQ(draw->GetAlign(), 3u);
    EXPECT_EQ(draw->GetColorIndex(), 5);
    // The draw data of the attribute sets no first size, so the text size of the settings applies.
    EXPECT_FLOAT_EQ(draw->GetFirstSize(), 2.0f);
    // The middle of the leader moved back along it by 2 mm (2 map units at 1:1000).
    const double mx = 10 + 2 * std::cos(4.0), my = 20 + 2 * std::sin(4.0);
    // Both texts move 2 units from the middle of their leader in their own reading direction. For
    // the turned text this leads back to the point itself, (10, 20).
    EXPECT_NEAR(a.X(), mx - 2 * std::cos(4.0), 1e-9);
    EXPECT_NEAR(a.Y(), my - 2 * std::sin(4.0), 1e-9);
    const RmPoint& b = *texts[1];
    EXPECT_EQ(b.GetString("TEXT"), "near");
    // The middle lies 1 unit from the point, as the second size says, and the text 2 units
    // further: 10 + 1 + 2 = 13.
    EXPECT_NEAR(b.X(), 13, 1e-9);
    EXPECT_NEAR(b.Y(), 20, 1e-9);
}

TEST(PictureLabel, DeviationsAndOneText) {
    View v;
    v.settings.labelKind = 0x1 | 0x2;
    VmSettControl control;
    control.flags = VmSettControl::FlagShow;
    v.graph.SetSettControl(&control);
    RmPoint point(VmCoord(0, 0), RmListPoint::TypeListPoint);
    point.SetString(tarn::field::T1, "a");
    point.SetString(tarn::field::T2, "b");
    SetControlAttrib(&point, VmCoord(0.01, 0.02));
    RmMapFile target;
    EXPECT_EQ(PictureLabel(&point, &target, &v.graph), 2);
    // First() equals End() in an empty list, so this must hold before the first line is read.
    ASSERT_NE(target.GetLines()->First(), target.GetLines()->End());
    EXPECT_EQ(target.GetLines()->First()->GetString(tarn::field::T3), "9092");
    // With this flag both label lines go into a single text, so the count falls from 2 to 1
    // although the settings are the same.
    v.graph.SetFlags(VmGraph::FlagOneText);
    EXPECT_EQ(PictureLabel(&point, &target, &v.graph), 1);
}

TEST(MapPicture, LabelsLinesAndMarks) {
    View v;
    v.settings.labelKind = 0x8;
    RmMapFile map;
    RmPoint* p = RmPoint::Create(VmCoord(1, 1), RmListPoint::TypeListPoint);
    p->SetString(tarn::field::T4, "5");
    map.GetPoints()->Add(p);
    RmData road;
    road.SetString(tarn::field::T3, "300");
    RmLine* line = RmLine::Create(road, VmCoord(0, 0), VmCoord(10, 0));
    line->First()->SetString(tarn::field::T4, "6");
    map.GetLines()->Add(line);
    map.GetMarks()->Add(RmPoint::Create(VmCoord(5, 5), RmListPoint::TypeListPoint));

    RmMapFile target;
    map.Picture(&target, &v.graph);
    const auto texts = Texts(target);
    // The texts come from the map point and the first point of the line, in this order. The second
    // line point has no T4 and adds none, nor does the mark.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->GetString("TEXT"), "5");
    EXPECT_EQ(texts[1]->GetString("TEXT"), "6");
    std::vector<std::string> codes;
    for (const RmLine* l = target.GetLines()->First(); l != target.GetLines()->End();
         l = l->GetNext())
        codes.push_back(l->GetString(tarn::field::T3));
    // The line keeps its code 300 and comes first; the single mark is drawn as two lines of code
    // 9086.
    EXPECT_EQ(codes, (std::vector<std::string>{"300", "9086", "9086"}));
    // A map cannot be its own target.
    EXPECT_THROW(map.Picture(&map, &v.graph), Exception);
}

TEST(LineLabel, TheFirstPointGivesTheHeightInFiles) {
    View v;
    v.settings.labelKind = 0x8 | labelkind::Z;
    RmMapFile map;
    RmData record;
    record.SetString(tarn::field::T4, "L");
    // A line added to the map belongs to it; otherwise the caller must delete the returned line.
    auto make = [&](bool inFile, bool firstZ, int points) {
        RmLine* line = RmLine::Create(record);
        for (int i = 0; i < points; ++i) {
            auto* p = RmPoint::Create(VmCoord(10.0 * i, 0), RmListPoint::TypeLinePoint);
            // Later points always get a height, the second one 6, so a label that took its height
            // from the wrong point would read "L|6.00". Without firstZ the first point is left
            // with no height set.
            if (i > 0 || firstZ)
                p->SetZ(5 + i);
            line->Add(p);
        }
        line->Record()->SetZ(3);
        if (inFile)
            map.GetLines()->Add(line);
        return line;
    };
    struct Case {
        bool inFile, firstZ, height;
        int points;
        unsigned int kind;
        const char* text;
    };
    // The first row meets all conditions and takes 5.00 from the first point. Each later row
    // changes just one of them: the height not asked for, the line outside a map, no height at the
    // first point, a single point, or X in place of Z. The height then shown is the record's own
    // 3.00.
    const Case cases[] = {
        {true, true, true, 2, 0x8 | labelkind::Z, "L|5.00"},
        {true, true, false, 2, 0x8 | labelkind::Z, "L|3.00"},
        {false, true, true, 2, 0x8 | labelkind::Z, "L|3.00"},
        {true, false, true, 2, 0x8 | labelkind::Z, "L|3.00"},
        {true, true, true, 1, 0x8 | labelkind::Z, "L|3.00"},
        {true, true, true, 2, 0x8 | labelkind::X, "L|0.00"},
    };
    for (const Case& c : cases) {
        v.settings.labelKind = c.kind;
        RmLine* line = make(c.inFile, c.firstZ, c.points);
        std::string text;
        EXPECT_EQ(line->GetLabel(text, &v.graph, c.height), 2) << c.text;
        EXPECT_EQ(text, c.text);
        // The record itself keeps its height.
        EXPECT_EQ(line->Record()->Z(), 3);
        if (!c.inFile)
            delete line;
    }
    std::string text;
    RmLine alone(record, RmLine::TypeLine);
    EXPECT_EQ(alone.GetLabel(text, nullptr, true), 1);
    EXPECT_EQ(text, "");
}

} // namespace
