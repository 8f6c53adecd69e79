/*
 * Checks how profiles are drawn, by the calls a recording paint collects and by the map objects
 * PictureLine creates. SegmentLabel is tested alone first, since its texts reappear in the drawn
 * labels. The later tests build a profile with MakeProfile and paint it through the graph of a
 * View. Each painting gets its own recorder, so counts do not add up across steps.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/fellbase/paint.h"
#include "platform/fellbase/settpoint.h"
#include "profile_fixture.h"
#include "tarn/base/constants.h"
#include "tarn/files/mapfile.h"
#include "tarn/profiles/profile.h"

using tarn::test::MakeProfile;

namespace {

RmAZPoint AZ(double a, double z) {
    RmAZPoint p;
    p.SetAZ(a, z);
    p.SetZ(z);
    return p;
}

TEST(ProfileLabels, SegmentLabelTexts) {
    struct Case {
        const char* code;
        double a0, z0, a1, z1;
        const char* text;
    };
    // A number after the code sets the decimals, and 99 comes out as 20; without one, slopes get
    // 2, #DXY and #DZ get 3. In the ratio form 1 up over 2 gives 1:2.00, and 2 up over 1 gives
    // 2.00:1. A flat segment takes the second form, which needs no division by its zero rise; a
    // vertical one gives ***.
    const Case cases[] = {
        {"#SLOPE:", 0, 0, 2, 1, "1:2.00"},
        {"#SLOPE:", 0, 0, 1, 2, "2.00:1"},
        {"#slope:", 0, 0, 2, -1, "1:-2.00"},
        {"#SLOPE%", 0, 0, 2, 1, "50.00 %"},
        {"#SLOPE1", 0, 0, 2, 1, "0.5"},
        {"#SLOPE", 0, 0, 2, 1, "0.50"},
        {"#SLOPE:", 5, 0, 5, 3, "***"},
        {"#SLOPE%3", 0, 0, 4, 1, "25.000 %"},
        {"#SLOPE:", 0, 0, 2, 0, "0.00:1"},
        {"#DXY", 0, 0, 3, 4, "5.000"},
        {"#DXY1", 0, 0, 3, 4, "5.0"},
        {"#DZ", 0, 1, 3, 4.5, "3.500"},
        {"#dz0", 0, 1, 3, 4.5, "4"},
        {"#Shoulder", 0, 0, 1, 1, "Shoulder"},
        {"#SLOPE99", 0, 0, 3, 1, "0.33333333333333331483"},
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_TRUE(RmProfile::SegmentLabel(c.code, AZ(c.a0, c.z0), AZ(c.a1, c.z1), text))
            << c.code;
        EXPECT_EQ(text, c.text) << c.code;
    }
    std::string text;
    EXPECT_FALSE(RmProfile::SegmentLabel("SLOPE", AZ(0, 0), AZ(1, 1), text));
    // A huge value stays within the bounded buffer.
    EXPECT_TRUE(RmProfile::SegmentLabel("#DZ20", AZ(0, 0), AZ(1, 1e300), text));
    // 1e300 has 301 digits before the point; with the point and 20 decimals that makes 322
    // characters.
    EXPECT_LT(text.size(), 512u);
}

// The graph holds the address of sett, so a copied View would still point at the original's
// settings. Changes made to sett later show in the next painting.
struct View {
    VmGraph graph;
    VmSettPoint sett;
    explicit View(const std::string& code) {
        graph.SetViewKind(VmGraph::ViewSection);
        graph.SetVisibleArea(tool::Box(-1000, -1000, 1000, 1000));
        graph.SetTextCode(code);
        sett.labelSwitches = RmProfile::SwitchLabels;
        sett.textSize = 1; // 1 m on the drawing at 1:1000: segments above 3 m get labels
        graph.SetSettPoint(&sett);
    }
};

TEST(ProfilePaint, SectionViewWithSlopeLabels) {
    auto profile = MakeProfile({{0, 0}, {10, 5}, {12, 5}, {20, 1, true}, {30, 1}}, "A:11");
    View view("#SLOPE%");
    VmRecordingPaint paint(&view.graph);
    profile->Paint(&paint);
    // No segment towards the gap point.
    EXPECT_EQ(paint.Count("SymbolLine"), 3);
    EXPECT_EQ(paint.Count("SetDrawData 2 code=9011"), 1);
    // The three are 0 to 10, the empty one for 12 to 20, and 20 to 30.
    EXPECT_EQ(paint.Count("String"), 3) << "the 2 m segment is too short";
    bool found = false;
    for (const std::string& call : paint.Calls())
        found |= call.rfind("String 5.000 2.500 \"50.00 %\"", 0) == 0;
    EXPECT_TRUE(found);
    // The segment towards the gap gets an empty label.
    EXPECT_EQ(paint.Count("String 16.000 3.000 \"\""), 1);

    // Labels from the points' attributes when the code is no label code.
    View own("");
    // The label belongs to the segment that starts at this point: (0, 0) to (10, 5) is 11.18 long,
    // shown with one decimal as 11.2.
    profile->First()->SetString("LABEL", "#DXY1");
    VmRecordingPaint byPoint(&own.graph);
    profile->Paint(&byPoint);
    EXPECT_EQ(byPoint.Count("String"), 1);
    EXPECT_EQ(byPoint.Count("String 5.000 2.500 \"11.2\""), 1);

    // Labels only at selected points.
    own.sett.labelOptions = RmProfile::OptionLabelSelected;
    VmRecordingPaint selected(&own.graph);
    profile->Paint(&selected);
    EXPECT_EQ(selected.Count("String"), 0);

    // Hidden, or restricted by the graph: nothing.
    view.graph.SetFlags(VmGraph::FlagMarkedOnly);
    VmRecordingPaint marked(&view.graph);
    profile->Paint(&marked);
    EXPECT_TRUE(marked.Calls().empty());
}

TEST(ProfilePaint, FreePointsArePaintedOneByOne) {
    auto free = MakeProfile({{0, 0}, {5, 5}, {10, 0}}, "9");
    free->First()->SetString(tarn::field::T2, "1");
    free->GetItem(1)->SetString(tarn::field::T2, "1");
    // T3 names the attribute whose value is drawn as text, so the two settings belong together.
    free->Last()->SetString(tarn::field::T3, "TEXT");
    free->Last()->SetString("TEXT", "Wall");
    View view("#SLOPE");
    VmRecordingPaint paint(&view.graph);
    free->Paint(&paint);
    EXPECT_EQ(paint.Count("Line 0.000 0.000 5.000 5.000"), 1);
    EXPECT_EQ(paint.Count("Line"), 1);
    EXPECT_EQ(paint.Count("String 10.000 0.000 \"Wall\""), 1);
    EXPECT_EQ(paint.Count("ScrSymbolPoint"), 2);
}

TEST(ProfilePaint, PictureLine) {
    auto profile = MakeProfile({{0, 0}, {10, 5}}, "A:114");
    View view("#SLOPE");
    RmMapFile map;
    // A becomes X on the map and Z becomes Y, so the line ends at (10, 5). The label arrives as a
    // map point of its own with the slope 5 / 10 = 0.50.
    profile->PictureLine(&map, &view.graph);
    ASSERT_EQ(map.GetLines()->Amount(), 2u);
    const RmLine* line = map.GetLines()->First();
    EXPECT_EQ(line->GetString(tarn::field::T3), "9014");
    EXPECT_EQ(line->GetString(tarn::field::T1), "A:114");
    EXPECT_EQ(line->Last()->X(), 10);
    EXPECT_EQ(line->Last()->Y(), 5);
    ASSERT_EQ(map.GetPoints()->Amount(), 1u);
    EXPECT_EQ(map.GetPoints()->First()->GetString("TEXT"), "0.50");

    auto free = MakeProfile({{0, 0}, {10, 5}}, "9");
    RmMapFile points;
    free->PictureLine(&points, &view.graph);
    EXPECT_EQ(points.GetLines()->Amount(), 0u);
    EXPECT_EQ(points.GetPoints()->Amount(), 2u);
}

} // namespace
