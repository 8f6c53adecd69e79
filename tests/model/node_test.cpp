/*
 * Checks a list of nodes that point at points without owning or reordering them: loading and
 * numbering, sorting by a named key, removing, copying and painting. MakePoints builds the same
 * four points for each test, and Order turns the current node sequence into a short string, so
 * that one comparison covers a whole sort. The point list is declared before the node list each
 * time, so it outlives the nodes that refer to it.
 */
#include "tarn/base/constants.h"
#include "tarn/model/node.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/fellbase/exception.h"
#include "platform/fellbase/paint.h"
#include "tarn/model/pointlist.h"

namespace {

// Point i gets X = i, Y = 10 - i and code B for even i, A for odd i, so insertion order, order by
// code and order by Y all differ.
RmPointList MakePoints() {
    RmPointList list;
    const char* codes[] = {"B", "A", "B", "A"};
    for (int i = 0; i < 4; ++i) {
        auto* p = new RmPoint(VmCoord(i, 10 - i), RmListPoint::TypeListPoint);
        p->SetString(tarn::field::T3, codes[i]);
        list.Add(p);
    }
    return list;
}

std::string Order(const RmNodeList& nodes) {
    std::string text;
    for (const RmNode* n = nodes.First(); n != nodes.End(); n = n->GetNext())
        text += n->point->GetString(tarn::field::T3) +
                std::to_string(static_cast<int>(n->point->X())) + " ";
    return text;
}

TEST(Node, NumberedListsNumberTheirPointsAndSortByThem) {
    RmPointList points = MakePoints();
    RmNodeList nodes(true);
    nodes.LoadPoints(&points);
    EXPECT_EQ(nodes.Amount(), 4u);
    EXPECT_EQ(points.First()->GetNumber(), 1);
    EXPECT_EQ(points.Last()->GetNumber(), 4);
    EXPECT_EQ(nodes.First()->flags, 0u);

    nodes.Sort("3");
    // Equal codes keep their earlier order: A1 stays before A3 and B0 before B2.
    EXPECT_EQ(Order(nodes), "A1 A3 B0 B2 ");
    nodes.Sort("Y");
    EXPECT_EQ(Order(nodes), "A3 B2 A1 B0 ");
    // The points themselves stay where they are.
    EXPECT_EQ(points.First()->X(), 0);

    // A node added later takes the next number.
    RmPoint extra(VmCoord(9, 9), RmListPoint::TypeListPoint);
    RmNode* node = nodes.Add(&extra, RmNode::FlagLineFirst);
    EXPECT_EQ(extra.GetNumber(), 5);
    EXPECT_EQ(node->flags, RmNode::FlagLineFirst);

    // An unnumbered list leaves the numbers alone.
    RmNodeList plain;
    plain.LoadPoints(&points);
    EXPECT_EQ(points.First()->GetNumber(), 1);
}

TEST(Node, RemoveCopyAndNoRecord) {
    RmPointList points = MakePoints();
    RmNodeList nodes;
    EXPECT_THROW(
        {
            try {
                nodes.Remove(nullptr);
            } catch (const Exception& e) {
                EXPECT_EQ(e.Key(), "VA_ERROR_EMPTY_LIST");
                throw;
            }
        },
        Exception);
    nodes.LoadPoints(&points);
    // With nodes present, null stands for the last node: the one for item 3 goes and item 2
    // becomes last. The same call threw above because the list was empty.
    nodes.Remove(nullptr);
    EXPECT_EQ(nodes.Amount(), 3u);
    EXPECT_EQ(nodes.Last()->point, points.GetItem(2));
    nodes.Remove(nodes.First());
    EXPECT_EQ(nodes.First()->point, points.GetItem(1));
    // Removing nodes never touches the points.
    EXPECT_EQ(points.Amount(), 4u);

    const RmNodeList copy(nodes);
    EXPECT_EQ(copy.Amount(), 2u);
    EXPECT_NE(copy.First(), nodes.First());
    EXPECT_EQ(copy.First()->point, nodes.First()->point);

    std::ostringstream stream;
    VmOutput out(stream);
    nodes.Write(out, nullptr);
    EXPECT_TRUE(stream.str().empty());
    EXPECT_EQ(nodes.ItemSize(VmVersion28), 0u);
}

TEST(Node, PaintDrawsSymbolTwelve) {
    RmPointList points = MakePoints();
    RmNodeList nodes;
    nodes.Add(points.First(), 0);
    nodes.Add(points.Last(), 0);
    nodes.Add(new RmNode());
    VmGraph graph;
    VmRecordingPaint paint(&graph);
    nodes.Paint(&paint);
    // Three nodes give two calls, as the node without a point is passed over.
    const std::vector<std::string> expected = {"SymbolPoint 0.000 10.000 12",
                                               "SymbolPoint 3.000 7.000 12"};
    EXPECT_EQ(paint.Calls(), expected);
    // A node without a point sorts last.
    nodes.Add(points.GetItem(1), 0);
    nodes.Sort("X");
    EXPECT_EQ(nodes.Last()->point, nullptr);
}

} // namespace
