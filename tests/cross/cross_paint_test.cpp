#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cross_calc_fixture.h"
#include "platform/fellbase/paint.h"
#include "tarn/cross/crossfile.h"
#include "tarn/files/mapfile.h"
#include "tarn/model/access.h"

using tarn::test::AddCross;
using tarn::test::AddProfile;

namespace {

// Three cross sections across the X axis, each with a ground of two segments and a
// construction of one, with plan positions.
std::unique_ptr<RmCrossFile> ThreeSections() {
    auto file = std::make_unique<RmCrossFile>();
    for (int i = 0; i < 3; ++i) {
        RmCross* c = AddCross(*file->GetCrossList(), 10.0 * i, 10.0 * i, 0, 1.5707963267948966);
        AddProfile(*c, "1", {{-5, 100}, {0, 101}, {5, 100}});
        AddProfile(*c, "11", {{-2, 99.0 + i}, {2, 99.0 + i}});
        c->CalculateXY();
    }
    return file;
}

struct Graph {
    VmGraph graph;
    explicit Graph(int kind, unsigned int flags = 0) {
        graph.SetViewKind(kind);
        graph.SetFlags(flags);
        graph.SetVisibleArea(tool::Box(-1e7, -1e7, 1e7, 1e7));
    }
};

class CountingAccess : public RmAccess {
public:
    explicit CountingAccess(VmGraph* graph) : RmAccess(graph) {}
    bool Visit(RmListPoint*) override { return ++visits > 0; }
    int visits = 0;
};

TEST(CrossPaint, TheViewDecidesWhatIsDrawn) {
    auto file = ThreeSections();
    Graph map(0);
    VmRecordingPaint all(&map.graph);
    file->Paint(&all);
    const int lines = all.Count("SymbolLine");
    EXPECT_GT(lines, 0);

    // The section view shows the current cross section only.
    Graph section(VmGraph::ViewSection);
    file->GetCrossList()->SetSection(10);
    VmRecordingPaint one(&section.graph);
    file->Paint(&one);
    EXPECT_EQ(one.Count("SymbolLine") * 3, lines);

    // The longitudinal mode joins the centre heights of the profiles "11" of
    // consecutive cross sections: two lines.
    Graph along(VmGraph::ViewSection, RmCrossList::FlagLongitudinal);
    VmRecordingPaint joined(&along.graph);
    file->Paint(&joined);
    EXPECT_EQ(joined.Count("SymbolLine"), 2);

    // A longitudinal profile file shows nothing in the cross-section mode.
    RmCrossFile longitudinal(RmCrossFile::TypeProfileFile);
    AddProfile(*longitudinal.GetCrossList()->First(), "21", {{0, 1}, {50, 2}});
    VmRecordingPaint none(&section.graph);
    longitudinal.Paint(&none);
    EXPECT_EQ(none.Count("SymbolLine"), 0);
    VmRecordingPaint shown(&along.graph);
    longitudinal.Paint(&shown);
    EXPECT_EQ(shown.Count("SymbolLine"), 1);

    // Painting stops when it is cancelled.
    VmRecordingPaint cancelled(&map.graph);
    cancelled.CancelAfter(1);
    file->Paint(&cancelled);
    EXPECT_LT(cancelled.Count("SymbolLine"), lines);
}

TEST(CrossPaint, AccessAndPictureByView) {
    auto file = ThreeSections();
    Graph map(0);
    CountingAccess everything(&map.graph);
    file->Access(&everything);
    EXPECT_EQ(everything.visits, 15);
    Graph section(VmGraph::ViewSection);
    file->GetCrossList()->SetSection(20);
    CountingAccess current(&section.graph);
    file->Access(&current);
    EXPECT_EQ(current.visits, 5);
    Graph along(VmGraph::ViewSection, RmCrossList::FlagLongitudinal);
    CountingAccess longitudinal(&along.graph);
    file->Access(&longitudinal);
    EXPECT_EQ(longitudinal.visits, 0);

    RmMapFile all, one, nothing;
    file->Picture(&all, &map.graph);
    file->Picture(&one, &section.graph);
    file->Picture(&nothing, &along.graph);
    EXPECT_EQ(all.GetLines()->Amount(), 15u);
    EXPECT_EQ(one.GetLines()->Amount(), 5u);
    EXPECT_EQ(nothing.GetLines()->Amount(), 0u);
}

} // namespace
