/*
 * Checks a map file through its public operations and line containment through RmLine::Inside. A
 * test builds a map by hand or takes fixture::FullMap, runs one operation, then reads back the
 * point, line, text and mark lists. Items are made with new and handed to these lists, and no test
 * deletes one itself. Recorder and Counter stand in for the callbacks of the map's walks and note
 * what reaches them. VmRecordingPaint does the same for drawing calls, so painting is checked by
 * counting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "files/mapfile_fixture.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/settpoint.h"
#include "tarn/base/constants.h"
#include "tarn/model/access.h"

namespace {

// Builds a line at height 0 whose record has t2 in field T2. SetLineData runs only after the loop,
// when the points are already in the line. An empty list gives a line without points, which the
// walk test needs.
RmLine* MakeLine(std::initializer_list<std::pair<double, double>> xy, const char* t2 = "1") {
    RmData data;
    data.SetString(tarn::field::T2, t2);
    auto* line = new RmLine(data, RmLine::TypeLine);
    for (auto [x, y] : xy)
        line->Add(new RmPoint(VmCoord(x, y, 0), RmListPoint::TypeLinePoint));
    line->SetLineData(data);
    return line;
}

// The T2 text decides the list: an empty text or exactly "0" means the point list, other texts
// here open a line. "0.0" is zero as a number but still counts as a line name, so the test must
// not be made numeric.
TEST(MapFile, AddPointFilesByLineNumber) {
    struct Case {
        const char* t2;
        bool toLine;
    };
    const Case cases[] = {{"", false}, {"0", false}, {"5", true}, {"0.0", true}};
    for (const Case& c : cases) {
        RmMapFile map;
        RmPoint* p = fixture::Point(1, 2, 3, "1");
        p->SetString(tarn::field::T2, c.t2);
        // The returned pointer is the one passed in, so the point itself is filed in both cases,
        // not a copy.
        EXPECT_EQ(map.AddPoint(p), p);
        EXPECT_EQ(map.GetPoints()->Amount(), c.toLine ? 0u : 1u) << c.t2;
        EXPECT_EQ(map.GetLines()->Amount(), c.toLine ? 1u : 0u) << c.t2;
        if (c.toLine) {
            EXPECT_EQ(map.GetLines()->First()->GetString(tarn::field::T2), c.t2);
        }
    }
}

// The walk goes through the point list first and then through the lines in their order, so the x
// values come out as 0, 1, 2.
TEST(MapFile, PointWalkNumbersAndTable) {
    RmMapFile map;
    map.GetPoints()->Add(fixture::Point(0, 0, 0, "5"));
    map.GetLines()->Add(MakeLine({}, "7")); // an empty line is passed over
    map.GetLines()->Add(MakeLine({{1, 0}, {2, 0}}, "8"));
    // This number is out of step with the walk, so IndexPoints has to overwrite it: afterwards the
    // three points are numbered 1, 2, 3.
    map.GetPoints()->First()->SetNumber(3);
    std::vector<double> xs;
    for (RmPoint* p = map.FirstPoint(); p; p = map.NextPoint(p))
        xs.push_back(p->X());
    EXPECT_EQ(xs, (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(map.PointAmount(), 3u);

    map.IndexPoints();
    EXPECT_EQ(map.GetLines()->Last()->Last()->GetNumber(), 3);
    map.GetLines()->Last()->First()->SetNumber(1); // now two points carry number 1
    std::map<unsigned int, RmPoint*> table;
    // With true the stored numbers are the keys. They are now 1, 1 and 3, which with the null
    // entry at 0 makes three keys.
    map.FillPointTable(table, true);
    EXPECT_EQ(table.size(), 3u);
    EXPECT_EQ(table.at(0), nullptr);
    EXPECT_EQ(table.at(1), map.GetPoints()->First()); // the first one keeps the key
    table.clear();
    // With false the keys follow the walk, 1 to 3, so the doubled number loses no point and the
    // table has four entries.
    map.FillPointTable(table, false);
    EXPECT_EQ(table.size(), 4u);
    EXPECT_EQ(table.at(3), map.GetLines()->Last()->Last());
}

TEST(MapFile, NearestPointPrefersStrictlyNearerLinePoints) {
    RmMapFile map;
    EXPECT_EQ(map.NearestPoint(VmCoord(0, 0), 3), nullptr);
    map.GetPoints()->Add(fixture::Point(1, 0, 0, "1"));
    map.GetLines()->Add(MakeLine({{-1, 0}, {3, 0}}));
    // Equal distance: the point list's point stays.
    EXPECT_EQ(map.NearestPoint(VmCoord(0, 0), 3), map.GetPoints()->First());
    // The line's first point is 0.5 away and the listed point 1.5, so the line point wins.
    EXPECT_EQ(map.NearestPoint(VmCoord(-0.5, 0), 3), map.GetLines()->First()->First());
    // In x the points lie 0.5, 1.5 and 3.5 away. The y distance of 40 is the same for all three
    // and cannot change the order.
    EXPECT_EQ(map.NearestPoint(VmCoord(2.5, 40), 1), map.GetLines()->First()->Last());
}

// A centre carries flags and a line number that would make no sense on a free point. The copy must
// lose both, while other fields such as T3 stay.
TEST(MapFile, CopyCenterMakesAnOrdinaryPoint) {
    RmMapFile map;
    // The source is a local object, so the map's list must hold a separate point that it can own.
    RmPoint centre(VmCoord(5, 5, 1), RmListPoint::TypeLinePoint);
    centre.SetItemFlag(VmItem::FlagSentinel);
    centre.SetCoordFlag(VmCoord::FlagArcSense);
    centre.SetString(tarn::field::T2, "4");
    centre.SetString(tarn::field::T3, "200");
    RmPoint* copy = map.CopyCenter(&centre);
    EXPECT_EQ(map.GetPoints()->First(), copy);
    EXPECT_FALSE(copy->HasItemFlag(VmItem::FlagCentre) || copy->HasItemFlag(VmItem::FlagHidden));
    EXPECT_FALSE(copy->ArcSense());
    // Field index 1 is T2: the copy no longer names a line.
    EXPECT_TRUE(copy->IsEmpty(1));
    EXPECT_EQ(copy->GetString(tarn::field::T3), "200");
    EXPECT_EQ(copy->GetString(tarn::field::T6), "69");
}

// Both searches start from 0, so the result is 0 when no value lies on the wanted side of it.
// Index 3 is field T4, and the values of line points count as well.
TEST(MapFile, MaxFieldNeverCrossesZero) {
    RmMapFile map;
    map.GetPoints()->Add(fixture::Point(0, 0, 0, "-5"));
    map.GetLines()->Add(MakeLine({{0, 0}}));
    map.GetLines()->First()->First()->SetString(tarn::field::T4, "-2");
    // The larger of -5 and -2 is -2, yet the answer is 0.
    EXPECT_EQ(map.MaxField(3, true), 0);
    EXPECT_EQ(map.MaxField(3, false), -5);
    map.GetLines()->First()->First()->SetString(tarn::field::T4, "12");
    EXPECT_EQ(map.MaxField(3, true), 12);
}

// A line with one point is taken out of the line list, and the options decide what becomes of its
// point. With 0 it moves to the point list and loses T2, with 1 it is dropped, with 2 it moves and
// keeps T2. Lines with two points are not touched.
TEST(MapFile, SinglePointLines) {
    struct Case {
        unsigned int options;
        unsigned int points;
        bool keepsT2;
    };
    const Case cases[] = {{0, 1, false}, {1, 0, false}, {2, 1, true}};
    for (const Case& c : cases) {
        RmMapFile map;
        map.GetLines()->Add(MakeLine({{1, 1}}, "4"));
        map.GetLines()->Add(MakeLine({{0, 0}, {1, 0}}, "5"));
        map.SinglePointLines(c.options);
        // Two lines went in, so no item at index 1 means that just one is left.
        EXPECT_EQ(map.GetLines()->GetItem(1), nullptr) << c.options;
        EXPECT_EQ(map.GetLines()->First()->GetString(tarn::field::T2), "5");
        ASSERT_EQ(map.GetPoints()->Amount(), c.points) << c.options;
        if (c.points) {
            EXPECT_EQ(map.GetPoints()->First()->GetString(tarn::field::T2), c.keepsT2 ? "4" : "");
        }
    }
}

// Lines are broken up into free points. The circle leaves one point, its centre, with the fields
// of its record. The other line leaves its two ordinary points, and its two centres are not filed:
// 1 + 2 = 3 points.
TEST(MapFile, LineToSingleTurnsACircleIntoItsCentre) {
    RmMapFile map;
    RmData data;
    data.SetString(tarn::field::T1, "W");
    data.SetString(tarn::field::T2, "9");
    data.SetString(tarn::field::T3, "300");
    map.GetLines()->Add(new RmLine(data, VmCoord(50, 40, 2), 3.0));
    RmLine* arc = MakeLine({{0, 0}, {5, 0}, {10, 0}, {10, 5}}, "3");
    arc->GetItem(1)->SetItemFlag(VmItem::FlagCentre);
    arc->GetItem(3)->SetItemFlag(VmItem::FlagCentre); // a centre at the end: cleaned
    map.GetLines()->Add(arc);

    map.LineToSingle();
    // First equal to End is the sign of an empty list.
    EXPECT_EQ(map.GetLines()->First(), map.GetLines()->End());
    ASSERT_EQ(map.GetPoints()->Amount(), 3u);
    const RmPoint* centre = map.GetPoints()->First();
    EXPECT_DOUBLE_EQ(centre->X(), 50);
    EXPECT_DOUBLE_EQ(centre->Y(), 40);
    EXPECT_EQ(centre->GetString(tarn::field::T1), "W");
    EXPECT_EQ(centre->GetString(tarn::field::T3), "300");
    EXPECT_EQ(centre->GetType(), RmListPoint::TypeListPoint);
    EXPECT_FALSE(centre->HasItemFlag(VmItem::FlagCentre) ||
                 centre->HasItemFlag(VmItem::FlagHidden));
    // The order of the lines is kept: the circle's centre first, then x 0 and x 10 from the second
    // line.
    const RmPoint* second = centre->GetNext();
    EXPECT_DOUBLE_EQ(second->X(), 0);
    EXPECT_DOUBLE_EQ(second->GetNext()->X(), 10);
    EXPECT_EQ(second->GetNext()->GetString(tarn::field::T2), "3");
    // The points change owner, so their parent must now be the map's point list instead of the
    // dissolved line.
    EXPECT_EQ(second->GetParent(), map.GetPoints());
}

// One point, one line point and one text are selected in the source, which gives the count of 3.
// The target is in the list of files too, but its own selected point is not copied.
TEST(MapFile, SelectedPointsArePickedFromOtherFilesOnly) {
    auto source = fixture::FullMap();
    source->SetPath("survey.xy");
    source->GetPoints()->First()->SetItemFlag(VmItem::FlagSelected);
    source->GetLines()->First()->GetItem(1)->SetItemFlag(VmItem::FlagSelected);
    source->GetTexts()->First()->SetItemFlag(VmItem::FlagSelected);
    RmMapFile target;
    target.GetPoints()->Add(fixture::Point(0, 0, 0, "1"));
    target.GetPoints()->First()->SetItemFlag(VmItem::FlagSelected);

    std::vector<const RmFile*> files = {&target, source.get()};
    EXPECT_EQ(target.GetSelectedPoints(files, true), 3u);
    // The target had no path of its own and takes over that of the source.
    EXPECT_EQ(target.GetPath(), source->GetPath());
    EXPECT_EQ(target.GetPoints()->Amount(), 2u);
    // A point picked from a line does not become a free point: it arrives in a line that repeats
    // the source line's name and T2.
    ASSERT_EQ(target.GetLines()->Amount(), 1u);
    EXPECT_EQ(target.GetLines()->First()->GetString("NAME"), "kerb");
    EXPECT_EQ(target.GetLines()->First()->GetString(tarn::field::T2), "1");
    EXPECT_EQ(target.GetTexts()->Amount(), 1u);

    // Picking from itself copies each selected point once and ends.
    EXPECT_EQ(target.PickSelectedPoints(&target), 4u);
    // The copies keep their selection, so 2 points, 1 line point and 1 text were counted. The walk
    // has to stop at the old end of the list, or it would go on to copy its own copies.
    EXPECT_EQ(target.GetPoints()->Amount(), 4u);
}

// A positive text size is measured on paper, a negative one on the ground. The conversion is size
// * scale / 1000 with the sign turned: 2.0 at 1:500 gives -1.0.
TEST(MapFile, MetricTextsTurnsPaperSizesIntoGroundSizes) {
    RmMapFile map;
    map.GetTexts()->Add(new RmPoint(VmCoord(0, 0), "A", 2.0, tool::Angle(), 1));
    map.GetTexts()->Add(new RmPoint(VmCoord(0, 0), "B", 1.0, tool::Angle(), 1));
    // This size is already a ground size and must come through unchanged, so a second conversion
    // does no harm to it.
    map.GetTexts()->Last()->TextAttribute()->UseDrawData()->SetFirstSize(-1.0);
    RmPoint* plain = fixture::Point(0, 0, 0, "3");
    plain->SetString("TEXT", "C");
    map.GetTexts()->Add(plain);
    map.MetricTexts(500);
    EXPECT_FLOAT_EQ(map.GetTexts()->First()->TextAttribute()->GetDrawData()->GetFirstSize(), -1.0f);
    EXPECT_FLOAT_EQ(map.GetTexts()->GetItem(1)->TextAttribute()->GetDrawData()->GetFirstSize(),
                    -1.0f);
    // A text without its own draw data gets one (from the default size 2.5).
    ASSERT_NE(plain->TextAttribute()->GetDrawData(), nullptr);
    // 2.5 * 500 / 1000 = 1.25, stored as a negative number.
    EXPECT_FLOAT_EQ(plain->TextAttribute()->GetDrawData()->GetFirstSize(), -1.25f);
}

// A line is a border only if its last point repeats its first. The name handed back is the T2 of
// the border that was found.
TEST(MapFile, InsideBorderUsesClosedLinesOnly) {
    RmMapFile map;
    map.GetLines()->Add(MakeLine({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, "open"));
    // Starts with a text in it to show that a failed search empties the name.
    std::string name = "stale";
    EXPECT_FALSE(map.InsideBorder(VmCoord(5, 5), name));
    EXPECT_EQ(name, "");
    map.GetLines()->Add(MakeLine({{2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}}, "parcel"));
    EXPECT_TRUE(map.InsideBorder(VmCoord(5, 5), name));
    EXPECT_EQ(name, "parcel");
    // The point (9, 9) lies within the open square but outside the parcel, so nothing is found.
    EXPECT_FALSE(map.InsideBorder(VmCoord(9, 9), name));
}

// Unlike InsideBorder, Inside closes the figure itself: the square and the diamond do not repeat
// their first point, and the piece back to it counts as an edge. Points on the edge are inside.
TEST(LineInside, Cases) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> points;
        int centre; // index of an arc centre, or -1
        double x, y, tolerance;
        bool inside;
    };
    const std::vector<std::pair<double, double>> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // At y 5 and at x 5 a straight line from the middle runs through corners. Counting a corner
    // once for each of its two edges would spoil a count of crossings.
    const std::vector<std::pair<double, double>> diamond = {{0, 5}, {5, 0}, {10, 5}, {5, 10}};
    const std::vector<std::pair<double, double>> halfDisc = {{2, 0}, {0, 0}, {-2, 0}};
    const Case cases[] = {
        {"centre of the square", square, -1, 5, 5, 0, true},
        {"on an edge", square, -1, 10, 5, 0, true},
        {"on the closing piece", square, -1, 0, 5, 0, true},
        {"outside", square, -1, 11, 5, 0, false},
        {"outside the extent within tolerance", square, -1, 10.5, 5, 1, false},
        {"vertex on the ray", diamond, -1, 5, 5, 0, true},
        {"beside the diamond", diamond, -1, 1, 1, 0, false},
        {"inside the half disc", halfDisc, 1, 0, 1, 0, true},
        {"on the arc", halfDisc, 1, 0, 2, 0, true},
        {"half disc, below the diameter", halfDisc, 1, 0, -1, 0, false},
        {"two points", {{0, 0}, {10, 10}}, -1, 5, 5, 1, false},
    };
    // The tolerance does not widen the extent: x 10.5 lies past 10 and is refused even with a
    // tolerance of 1. Two points enclose nothing, so (5, 5) is outside although it lies on the
    // piece between them.
    for (const Case& c : cases) {
        RmLine line;
        for (auto [x, y] : c.points)
            line.Add(new RmPoint(VmCoord(x, y), RmListPoint::TypeLinePoint));
        if (c.centre >= 0)
            line.GetItem(c.centre)->SetItemFlag(VmItem::FlagCentre);
        // The half disc's arc runs from (2, 0) through (0, 2) to (-2, 0): the
        // directions from the centre grow, so the sense bit stays clear.
        EXPECT_EQ(line.Inside(VmCoord(c.x, c.y), c.tolerance), c.inside) << c.what;
    }
    // A circle does use the tolerance beyond its radius of 2: 2.05 is 0.05 too far and passes with
    // 0.1, while 2.5 is 0.5 too far.
    RmLine circle(RmData(), VmCoord(0, 0), 2.0);
    EXPECT_TRUE(circle.Inside(VmCoord(1, 1), 0));
    EXPECT_TRUE(circle.Inside(VmCoord(2.05, 0), 0.1));
    EXPECT_FALSE(circle.Inside(VmCoord(2.5, 0), 0.1));
}

// Records the items the walks hand over.
class Recorder : public RmMapOperation {
public:
    // An entry is a letter for the callback, D, P, M or T, followed by the item's T4, so the order
    // of the calls can be compared as text.
    std::vector<std::string> seen;
    // Set to the map's text list, it makes MapPoint delete the text "t1" in the middle of the
    // walk. Null leaves the texts alone.
    RmPointList* texts = nullptr;

    void DataOperation(RmData* data) override {
        seen.push_back("D" + data->GetString(tarn::field::T4));
    }
    void PointOperation(RmListPoint* point) override {
        seen.push_back("P" + point->GetString(tarn::field::T4));
    }
    bool MapPoint(RmPointList*, RmPoint* point) override {
        seen.push_back("M" + point->GetString(tarn::field::T4));
        // The text point "t1" is removed (and deleted) by the operation itself.
        if (texts && point->GetParent() == texts && point->GetString(tarn::field::T4) == "t1") {
            texts->Remove(point, true);
            // The answer is true although the point is gone, so the walk cannot learn of the
            // removal from the result. It must not touch the old pointer after this call.
            return true;
        }
        return true;
    }
    // Refuses the line with T2 "2". Its points are then not handed over either, as the expected
    // list in the removal test shows.
    bool MapLine(RmLineList*, RmLine* line) override {
        return line->GetString(tarn::field::T2) != "2";
    }
    void MapText(RmPointList*, RmPoint* point) override {
        seen.push_back("T" + point->GetString(tarn::field::T4));
    }
};

TEST(MapFile, OperationsWalkEveryRecord) {
    auto map = fixture::FullMap();
    map->GetFilePoint().SetString(tarn::field::T4, "F");
    Recorder data;
    map->DataOperation(data);
    // File, 2 points, 2 line records with 6 + 3 points, the text and the mark.
    EXPECT_EQ(data.seen.size(), 1u + 2 + 2 + 9 + 1 + 1);
    EXPECT_EQ(data.seen.front(), "DF");
    Recorder points;
    // The two flags leave out the file's own point and the line records, so 13 of the 16 entries
    // remain and the first is a point.
    points.SetFlag(RmOperation::FlagSkipOwn | RmMapOperation::FlagPointsOnly);
    map->PointOperation(points);
    EXPECT_EQ(points.seen.size(), 2u + 9 + 1 + 1);
    EXPECT_EQ(points.seen.front(), "P1");
}

// Each text goes to MapPoint first and to MapText after it. Since "t1" is deleted in the first
// call, the second must not happen for it: "Mt1" has no "Tt1" after it.
TEST(MapFile, MapOperationNeverHandsOnARemovedText) {
    auto map = fixture::FullMap();
    // A second text gives the walk something to reach after the removed one, which it can no
    // longer ask for its successor.
    map->GetTexts()->Add(fixture::Point(1, 1, 0, "t2"));
    map->GetTexts()->First()->SetString(tarn::field::T4, "t1");
    Recorder op;
    op.texts = map->GetTexts();
    map->MapOperation(op);
    // Points 1, 2; line 1 (record and 6 points), the circle refused; texts; mark.
    std::vector<std::string> expected = {"M1",  "M2",  "M",   "M10", "M11", "M12", "M13",
                                         "M14", "M15", "Mt1", "Mt2", "Tt2", "M9"};
    EXPECT_EQ(op.seen, expected);
    EXPECT_EQ(map->GetTexts()->Amount(), 1u);
}

TEST(MapFile, CopyAndMove) {
    auto map = fixture::FullMap();
    std::unique_ptr<RmFile> copy = map->Clone();
    auto* mapCopy = dynamic_cast<RmMapFile*>(copy.get());
    ASSERT_NE(mapCopy, nullptr);
    // Equal bytes in the saved form stand for equal contents, without comparing item by item.
    EXPECT_EQ(fixture::Bytes(*mapCopy, VmVersion28), fixture::Bytes(*map, VmVersion28));
    // The lists of the copy must point to the copy; a parent left over from the original would tie
    // the two files together.
    EXPECT_EQ(mapCopy->GetPoints()->GetParent(), mapCopy);
    EXPECT_EQ(mapCopy->GetIndex(), 0);

    RmMapFile target;
    // Move empties the source and hands its items over, so their parents have to follow. A file
    // that is no map is refused with false.
    EXPECT_TRUE(target.Move(mapCopy));
    EXPECT_EQ(mapCopy->Amount(), 0u);
    EXPECT_EQ(target.Amount(), map->Amount());
    EXPECT_EQ(target.GetLines()->First()->GetParent(), target.GetLines());
    RmDummyFile dummy;
    EXPECT_FALSE(target.Move(&dummy));
}

TEST(MapFile, ExtentOfAllListsCachedUntilChanged) {
    auto map = fixture::FullMap();
    tool::Box box = map->GetArea(nullptr);
    EXPECT_DOUBLE_EQ(box.minX, 0);
    EXPECT_DOUBLE_EQ(box.maxX, 110);
    EXPECT_DOUBLE_EQ(box.maxY, 210);
    VmGraph graph;
    tool::Box view = map->GetArea(&graph);
    EXPECT_DOUBLE_EQ(view.maxX, 110); // a view without rotation shows the same extent
    // The extent has been computed and kept by now. The new mark must drop the kept value, or maxX
    // would still be 110.
    map->GetMarks()->Add(fixture::Point(500, -5, 0, "9"));
    EXPECT_DOUBLE_EQ(map->GetArea(nullptr).maxX, 500);
    EXPECT_DOUBLE_EQ(map->GetArea(nullptr).minY, -5);
}

TEST(MapFile, PaintDrawsMarksAndTextsOutsidePlanViews) {
    auto map = fixture::FullMap();
    VmGraph graph;
    VmSettPoint sett("MAP");
    sett.flags = VmSettPoint::FlagShowPoints | VmSettPoint::FlagShowTexts;
    graph.SetSettPoint(&sett);
    // The area holds the whole map, whose extent ends at x 110 and y 210, so no item is left out
    // for lying outside the view.
    graph.SetVisibleArea(tool::Box(-100, -100, 1000, 1000));
    VmRecordingPaint plan(&graph);
    map->Paint(&plan);
    graph.SetViewKind(2);
    // A fresh recorder keeps the calls of the two views apart, so that their counts can be
    // compared.
    VmRecordingPaint other(&graph);
    map->Paint(&other);
    // The mark is a diagonal cross (T6 1): two more lines than in the plan view.
    EXPECT_EQ(other.Count("Line "), plan.Count("Line ") + 2);
    EXPECT_GT(other.Count("SetDrawData 2 code=9086"), 0);
    // Hiding the file as a whole stops the painting before the first call, not just the drawing of
    // its items.
    map->SetItemFlag(VmItem::FlagHidden);
    VmRecordingPaint hidden(&graph);
    map->Paint(&hidden);
    EXPECT_TRUE(hidden.Calls().empty());
}

TEST(MapFile, RasterModeDrawsSquares) {
    RmMapFile map;
    map.SetDrawMode(RmFile::DrawModeRaster);
    for (double x : {10.0, 20.0, 5000.0}) {
        RmPoint* p = fixture::Point(x, 10, 0, "1");
        p->UseDrawData(nullptr)->SetFirstSize(4);
        p->SetString("_RGB", "#FF0000");
        map.GetPoints()->Add(p);
    }
    VmGraph graph;
    VmSettPoint sett("MAP");
    sett.flags = VmSettPoint::FlagRasterSquares;
    sett.level = 1;
    graph.SetSettPoint(&sett);
    VmRecordingPaint paint(&graph);
    map.Paint(&paint);
    EXPECT_EQ(paint.Count("Region"), 2); // the third lies outside the view
    // Each square drawn sets its own brush, even when the colour is the same; the old brush is put
    // back once at the end.
    EXPECT_EQ(paint.Count("SetBrush"), 2);
    EXPECT_EQ(paint.Count("RestoreBrush"), 1);
}

} // namespace

namespace {

class Counter : public RmAccess {
public:
    using RmAccess::RmAccess;
    int visited = 0;
    // The result is true from the first call on, so the count covers the whole walk.
    bool Visit(RmListPoint*) override { return ++visited > 0; }
};

// The walk covers 2 points and the 6 + 3 points of the lines. Flag 0x4 of the view adds the one
// text, while the mark is not visited in either case.
TEST(MapFile, AccessVisitsPointsLinesAndTextsOnRequest) {
    auto map = fixture::FullMap();
    VmGraph graph;
    Counter plain(&graph);
    map->Access(&plain);
    EXPECT_EQ(plain.visited, 2 + 6 + 3);
    graph.SetFlags(0x4);
    Counter texts(&graph);
    map->Access(&texts);
    EXPECT_EQ(texts.visited, 2 + 6 + 3 + 1);
    map->SetItemFlag(VmItem::FlagHidden);
    Counter hidden(&graph);
    map->Access(&hidden);
    EXPECT_EQ(hidden.visited, 0);
}

// In the point list a repeated point goes even when another lies between, here the third. Along a
// line only neighbours are compared, since a closed line has to return to its start. One removal
// in each place makes 2.
TEST(MapFile, RemoveDuplicatesInTheListAndAlongLines) {
    RmMapFile map;
    map.GetPoints()->Add(fixture::Point(1, 1, 1, "1"));
    map.GetPoints()->Add(fixture::Point(2, 2, 2, "2"));
    map.GetPoints()->Add(fixture::Point(1, 1, 1, "1"));
    RmLine* line = MakeLine({{0, 0}, {0, 0}, {5, 0}, {0, 0}});
    map.GetLines()->Add(line);
    // The line's last point repeats its first, which is not a neighbour: it stays.
    EXPECT_EQ(map.RemoveDuplicates(RmData::MaskAllFields), 2u);
    EXPECT_EQ(map.GetPoints()->Amount(), 2u);
    EXPECT_EQ(line->Amount(), 3u);
}

} // namespace
