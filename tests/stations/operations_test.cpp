// The list operations of stations: finding, numbering, removing, visiting, the data
// and point callbacks, extents, transformation and drawing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/fellbase/exception.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/transformation.h"
#include "stations/station_fixture.h"
#include "tarn/base/constants.h"
#include "tarn/files/mapfile.h"
#include "tarn/model/access.h"
#include "tarn/util/sort.h"

namespace {

using tarn::test::MakeObs;
using tarn::test::MakeReference;
using tarn::test::MakeStation;
using tarn::test::MakeStationFile;

// The T4 of every point handed over, in order.
struct Names : RmAccess {
    Names() : RmAccess(nullptr) {}
    // Returns true so that the walk goes on. The order of seen is the order of the calls, which
    // the tests compare as a whole.
    bool Visit(RmListPoint* point) override {
        seen.push_back(point->GetString(tarn::field::T4));
        return true;
    }
    std::vector<std::string> seen;
};

// Keeps the T4 of data and point callbacks in separate lists, so that a callback of the wrong kind
// shows up even if it names the right item.
struct Callbacks : RmOperation {
    void DataOperation(RmData* data) override { data_.push_back(data->GetString(tarn::field::T4)); }
    void PointOperation(RmListPoint* point) override {
        points_.push_back(point->GetString(tarn::field::T4));
    }
    std::vector<std::string> data_, points_;
};

// Passes only if the call throws an Exception with the EmptyList key. The text in what names the
// call in the failure message, since several calls share this helper.
void ExpectEmptyList(const std::function<void()>& call, const char* what) {
    try {
        call();
        ADD_FAILURE() << what << ": no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), tarn::key::EmptyList) << what;
    }
}

TEST(StationList, AmountCountsReferencesNotStations) {
    RmStationList list;
    for (int references : {3, 4}) {
        RmStation* station = list.Add(RmStation::Create());
        for (int i = 0; i < references; ++i)
            station->Add(MakeReference("1", 0, 0, 0));
        station->AddSurvey(MakeReference("s", 0, 0, 0)); // survey points do not count
    }
    // Seven is 3 + 4 references. Neither the two stations nor the survey point in each of them is
    // counted.
    EXPECT_EQ(list.Amount(), 7u);
    EXPECT_EQ(list.First()->GetParent(), &list);
}

TEST(Station, FindReferenceIsExact) {
    RmStation station;
    station.Add(MakeReference("120", 0, 0, 0));
    station.Add(MakeReference("1", 0, 0, 0));
    // Neither stored name may match: "120" begins with "12", and "12" begins with "1". A
    // comparison that stops at the shorter text would return one of them.
    EXPECT_EQ(station.FindReference("12"), nullptr);
    RmReference* twelve = station.Add(MakeReference("12", 0, 0, 0));
    station.Add(MakeReference("12", 1, 1, 0));
    // Two references are called "12" by now; the one added first is found.
    EXPECT_EQ(station.FindReference("12"), twelve);
    EXPECT_EQ(station.FindReference("1")->GetString(tarn::field::T4), "1");
    EXPECT_EQ(station.FindReference(""), nullptr);
}

TEST(Station, SetFieldsNumbersTheSurveyPoints) {
    std::unique_ptr<RmStation> station(MakeStation());
    station->AddSurvey(MakeReference("x", 0, 0, 0));
    RmData source;
    source.SetString(tarn::field::T4, "100");
    source.SetString(tarn::field::T3, "TREE");
    // Three survey points are numbered from 100 to 102. The counter runs in source itself, which
    // is left at "103", so a following call can go on from there without a gap; a caller that
    // needs its starting text has to keep a copy.
    station->SetFields(source,
                       RmStation::OptionNumbering | tarn::fieldmask::T4 | tarn::fieldmask::T3, 0);
    std::vector<std::string> numbers;
    for (RmReference* s = station->FirstSurvey(); s != station->EndSurvey(); s = s->GetNext()) {
        numbers.push_back(s->GetString(tarn::field::T4));
        EXPECT_EQ(s->GetString(tarn::field::T3), "TREE");
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"100", "101", "102"}));
    EXPECT_EQ(source.GetString(tarn::field::T4), "103");
    // The references and the station point keep their fields.
    EXPECT_EQ(station->First()->GetString(tarn::field::T4), "11");
    EXPECT_EQ(station->GetPoint().GetString(tarn::field::T4), "1");

    // Without the numbering bit every survey point gets the same text; with bit
    // 0x80 only the station point is set.
    source.SetString(tarn::field::T4, "7");
    // Without the option the T4 is copied as it stands and source is not changed.
    station->SetFields(source, tarn::fieldmask::T4, 0);
    EXPECT_EQ(station->FirstSurvey()->GetNext()->GetString(tarn::field::T4), "7");
    EXPECT_EQ(source.GetString(tarn::field::T4), "7");
    source.SetString(tarn::field::T4, "S9");
    station->SetFields(source, RmStation::OptionStationPoint | tarn::fieldmask::T4, 0);
    EXPECT_EQ(station->GetPoint().GetString(tarn::field::T4), "S9");
    EXPECT_EQ(station->FirstSurvey()->GetString(tarn::field::T4), "7");
}

// Covers the ownership rule of removal: with true the item is deleted and null comes back, with
// false it is detached and belongs to the caller.
TEST(Station, RemoveTakesTheLastAndRefusesAnEmptyChain) {
    RmStation station;
    ExpectEmptyList([&] { station.Remove(nullptr, true); }, "Remove");
    ExpectEmptyList([&] { station.RemoveSurvey(nullptr, true); }, "RemoveSurvey");
    station.Add(MakeReference("a", 0, 0, 0));
    RmReference* b = station.Add(MakeReference("b", 0, 0, 0));
    // For references null means the last one, here "b". It comes back without a parent, and the
    // test has to delete it.
    RmReference* back = station.Remove(nullptr, false);
    EXPECT_EQ(back, b);
    EXPECT_EQ(back->GetParent(), nullptr);
    delete back;
    EXPECT_EQ(station.Remove(nullptr, true), nullptr);
    EXPECT_EQ(station.Amount(), 0u);

    RmReference* s = station.AddSurvey(MakeReference("s", 0, 0, 0));
    EXPECT_EQ(station.SurveyAmount(), 1u);
    // Unlike Remove, RemoveSurvey does not take null for the last point. It raises the EmptyList
    // error even though the chain holds one point.
    ExpectEmptyList([&] { station.RemoveSurvey(nullptr, false); }, "RemoveSurvey of null");
    EXPECT_EQ(station.RemoveSurvey(s, true), nullptr);
    EXPECT_EQ(station.FirstSurvey(), station.EndSurvey());

    RmStationList list;
    ExpectEmptyList([&] { list.Remove(nullptr, true); }, "RmStationList::Remove");
}

TEST(StationList, ClearSelectedDeletesAndMarksTheFileModified) {
    auto file = MakeStationFile();
    file->GetStations()->Add(MakeStation("3"));
    // Adding a station may have set the flag already, so it is cleared here and can only come from
    // ClearSelected below.
    file->SetModified(false);
    RmStation* second = file->GetStations()->First()->GetNext();
    second->SetItemFlag(VmItem::FlagSelected);
    file->GetStations()->Last()->SetItemFlag(VmItem::FlagSelected);
    file->GetPoints()->First()->SetItemFlag(VmItem::FlagSelected);
    // Two stations and one point of the point list are selected, which makes 3 removed items. The
    // references inside the stations are not counted.
    EXPECT_EQ(file->ClearSelected(), 3u);
    EXPECT_TRUE(file->IsModified());
    // Station "1" is the only one left, and the list counts its two references. The file's amount
    // of 3 adds the one remaining point.
    ASSERT_EQ(file->GetStations()->Amount(), 2u);
    EXPECT_EQ(file->GetStations()->First()->GetPoint().GetString(tarn::field::T4), "1");
    EXPECT_EQ(file->Amount(), 3u);
    EXPECT_EQ(file->PointAmount(), 1u);
}

// The file hands over station points in a pass of its own after the references and survey points,
// which is why hiding a station takes away its references but not its point "2".
TEST(Access, OrderHiddenStationsAndPointsWithoutPosition) {
    auto file = MakeStationFile();
    RmStation* first = file->GetStations()->First();
    RmStation* second = first->GetNext();
    second->SetItemFlag(VmItem::FlagHidden);
    first->First()->ClearCoordFlag(VmCoord::FlagXY); // reference "11" without a position
    Names names;
    file->Access(&names);
    // The references and survey points of visible stations, then every station point
    // (the hidden station's too), then the point list.
    EXPECT_EQ(names.seen, (std::vector<std::string>{"12", "101", "102", "1", "2", "900", ""}));

    // Called on a station directly, Access gives its references and survey points but not the
    // station point; that one comes from the file's walk.
    Names station;
    first->Access(&station);
    EXPECT_EQ(station.seen, (std::vector<std::string>{"12", "101", "102"}));
    Names hidden;
    second->Access(&hidden);
    EXPECT_TRUE(hidden.seen.empty());

    file->SetItemFlag(VmItem::FlagHidden);
    Names none;
    file->Access(&none);
    EXPECT_TRUE(none.seen.empty());
}

// DataOperation reaches down to references and survey points, and each station point comes before
// the items of its station. PointOperation stops at the file point, the station points and the
// point list.
TEST(Operations, DataAndPointCallbacksInOrder) {
    auto file = MakeStationFile();
    file->GetFilePoint().SetString(tarn::field::T4, "F");
    // Empties the second station's chains but not its point, so "2" is expected without anything
    // after it.
    file->GetStations()->Last()->Clear();
    Callbacks all;
    file->DataOperation(all);
    EXPECT_EQ(all.data_,
              (std::vector<std::string>{"F", "1", "11", "12", "101", "102", "2", "900", ""}));
    EXPECT_TRUE(all.points_.empty());
    file->PointOperation(all);
    EXPECT_EQ(all.points_, (std::vector<std::string>{"F", "1", "2", "900", ""}));

    // FlagSkipOwn leaves out the file point "F", the item belonging to the file itself; the order
    // of the rest is unchanged.
    Callbacks skip;
    skip.SetFlag(RmOperation::FlagSkipOwn);
    file->DataOperation(skip);
    file->PointOperation(skip);
    EXPECT_EQ(skip.data_.front(), "1");
    EXPECT_EQ(skip.points_, (std::vector<std::string>{"1", "2", "900", ""}));
}

TEST(Area, GathersPositionedPointsAndFollowsTheView) {
    std::unique_ptr<RmStation> station(MakeStation("1", 1000, 2000));
    // If the position were counted in spite of the cleared flag, maxX and maxY would be 5000
    // instead of 1100 and 2100.
    RmReference* far = station->Add(MakeReference("far", 5000, 5000, 0));
    far->ClearCoordFlag(VmCoord::FlagXY); // not computed: no place in the extent
    tool::Box box = station->GetArea(nullptr);
    EXPECT_EQ(box.minX, 990);
    EXPECT_EQ(box.maxX, 1100);
    EXPECT_EQ(box.minY, 2000);
    EXPECT_EQ(box.maxY, 2100);
    EXPECT_EQ(box.minZ, 10.5);
    EXPECT_EQ(box.maxZ, 400);

    // A change through the chains drops the cached extent.
    station->AddSurvey(MakeReference("s", 900, 2000, 0));
    EXPECT_EQ(station->GetArea(nullptr).minX, 900);

    // A rotating view gathers the turned points: a quarter turn maps X to -Y.
    VmGraph graph;
    graph.SetViewFlags(1);
    graph.SetRotation(tool::Angle(tool::Angle::Pi / 2));
    // The same station was just measured without a view. The turned extent must not be answered
    // from that result.
    const tool::Box turned = station->GetArea(&graph);
    // Built with the graph's own RotCoord, so the check does not depend on the sense of rotation.
    // The point "far" is missing from the list because it has no position.
    tool::Box expected;
    for (const VmCoord& c :
         {VmCoord(900, 2000), VmCoord(1100, 2000), VmCoord(1000, 2100), VmCoord(990, 2010),
          VmCoord(1010, 2010), VmCoord(990, 2020), VmCoord(1000, 2000)}) {
        const VmCoord v = graph.RotCoord(c);
        expected.Expand(v.X(), v.Y());
    }
    // Sine and cosine of a quarter turn are not exact in floating point, hence the tolerance; the
    // unturned extents above are compared exactly.
    EXPECT_NEAR(turned.minX, expected.minX, 1e-9);
    EXPECT_NEAR(turned.maxX, expected.maxX, 1e-9);
    EXPECT_NEAR(turned.minY, expected.minY, 1e-9);
    EXPECT_NEAR(turned.maxY, expected.maxY, 1e-9);

    auto file = MakeStationFile();
    const tool::Box whole = file->GetArea(nullptr);
    EXPECT_EQ(whole.minX, 990);
    EXPECT_EQ(whole.maxX, 1500);
    EXPECT_EQ(whole.maxY, 2500);
}

TEST(Transform, MovesEveryPointButNotTheValues) {
    auto file = MakeStationFile();
    file->SetModified(false);
    // A pure shift by 10 in X and -20 in Y: the station moves from (1000, 2000) to (1010, 1980).
    cairn::AffineTransformation shift(10, -20, 1, 0, 0, 1);
    file->Transform(&shift);
    const RmStation* s = file->GetStations()->First();
    EXPECT_EQ(s->GetPoint().X(), 1010);
    EXPECT_EQ(s->GetPoint().Y(), 1980);
    EXPECT_EQ(s->First()->X(), 1110);
    EXPECT_EQ(s->FirstSurvey()->Y(), 1990);
    EXPECT_EQ(file->GetPoints()->First()->X(), 1000);
    // The station's stored values are not coordinates and must come through a transformation
    // unchanged.
    EXPECT_EQ(s->GetValue(0), 1.6);
    EXPECT_EQ(file->GetArea(nullptr).minX, 1000);
    EXPECT_TRUE(file->IsModified());
}

// Separates what a copy carries from what it leaves behind: the work coordinate goes along, while
// the errors and the stored points of the Helmert transformation start empty. The clone also has
// to give the same version 28 bytes as the file it came from.
TEST(Copy, StationsListsAndFilesCopyDeeply) {
    auto file = MakeStationFile();
    RmStation* s = file->GetStations()->First();
    s->GetErrors().Set(0.1, 0.2);
    s->GetWorkCoord().Set(1, 2);
    s->GetHelmert().GetStore().Add(VmCoord(0, 0), VmCoord(1, 1), "a");
    std::unique_ptr<RmFile> copy = file->Clone();
    auto* stations = static_cast<RmStationFile*>(copy.get());
    const RmStation* c = stations->GetStations()->First();
    EXPECT_NE(c, s);
    EXPECT_EQ(c->Amount(), 2u);
    EXPECT_EQ(c->SurveyAmount(), 2u);
    EXPECT_NE(c->First(), s->First());
    EXPECT_EQ(c->First()->Amount(), 2u);
    // The observations are copied too, and each must name the copied reference as its owner; a
    // pointer to the old reference would dangle once the first file is gone.
    EXPECT_EQ(c->First()->First()->GetOwner(), c->First());
    EXPECT_EQ(c->GetPoint().GetString("OPERATOR"), "ab");
    EXPECT_TRUE(c->GetWorkCoord().HasXY());
    EXPECT_FALSE(c->GetErrors().HasXY());
    // The cast only allows the call through a pointer held as const; the station behind it belongs
    // to the clone and is not a const object.
    EXPECT_TRUE(const_cast<RmStation*>(c)->GetHelmert().Empty());
    EXPECT_EQ(tarn::test::Bytes(*stations, VmVersion28), tarn::test::Bytes(*file, VmVersion28));
    // Anything the copy still shared with the file would now be freed, so the lookup below also
    // reaches down to an observation.
    file.reset(); // the copy stands alone
    EXPECT_EQ(c->FindReference("12")->First()->GetFirst(), 100);
}

TEST(Paint, StationEllipseSightLinesAndSurveyPoints) {
    VmGraph graph;
    graph.SetVisibleArea(tool::Box(0, 0, 3000, 3000));
    graph.SetEllipseFactor(1000);
    VmRecordingPaint paint(&graph);
    std::unique_ptr<RmStation> station(MakeStation("1", 1000, 2000));
    station->GetErrors().Set(0.002, 0.001);
    RmReference* east = station->First(); // 2 observations, first at 50 m
    east->GetErrors().Set(0.01, 0.005);
    RmReference* north = station->First()->GetNext();
    // Takes X and Y out of the first observation's mask. The reference keeps its position but gets
    // no line, and with no errors set it gets no ellipse either.
    north->SetFirstMask(tarn::axis::Z); // no sight line in plan
    // Has a position and errors but no observations: the sight line is still drawn, and only the
    // distance for the ellipse is missing.
    RmReference* bare = station->Add(MakeReference("13", 1000, 1900, 0));
    bare->GetErrors().Set(0.02, 0.004);
    station->Paint(&paint);

    std::vector<std::string> lines, ellipses;
    for (const std::string& call : paint.Calls()) {
        // The space after the name keeps out calls whose names merely begin with the same letters.
        if (call.rfind("Line ", 0) == 0)
            lines.push_back(call);
        if (call.rfind("Ellipse ", 0) == 0)
            ellipses.push_back(call);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"Line 1000.000 2000.000 1100.000 2000.000",
                                               "Line 1000.000 2000.000 1000.000 1900.000"}));
    // Station: its semi-axes times the graph's factor, mode 2. East: 0.01 gon at 50 m
    // across the sight line, turned along it (direction 0), mode 3. The reference
    // without observations has no distance: its first semi-axis is 0.
    ASSERT_EQ(ellipses.size(), 3u);
    // 0.002 and 0.001 times the factor 1000 give 2 and 1.
    EXPECT_EQ(ellipses[0], "Ellipse 1000.000 2000.000 2.000 1.000 0.000 2");
    // 0.01 gon is 0.01 · π / 200 radians; times 50 m this is 0.00785, printed as 0.008. The
    // graph's factor is not applied to these values, as the plain 0.005 shows.
    EXPECT_EQ(ellipses[1], "Ellipse 1100.000 2000.000 0.008 0.005 0.000 3");
    // The reference lies straight below the station, so the angle is three quarters of a turn, 3π
    // / 2 = 4.712.
    EXPECT_EQ(ellipses[2], "Ellipse 1000.000 1900.000 0.000 0.004 4.712 3");
    const int survey = paint.Count("SetDrawData 1");
    EXPECT_GE(survey, 3); // station point and both survey points

    // A station without a plan position draws nothing, its references neither.
    station->GetPoint().ClearCoordFlag(VmCoord::FlagXY);
    // Without this the calls of the first painting would still be there and the check for an empty
    // record would fail.
    paint.ClearCalls();
    station->Paint(&paint);
    EXPECT_TRUE(paint.Calls().empty());
    RmStationList list;
    // The list takes over the station, so the unique_ptr has to let go of it and is empty from
    // here on.
    list.Add(station.release());
    list.Paint(&paint);
    EXPECT_TRUE(paint.Calls().empty());
}

} // namespace

namespace {

TEST(Picture, PositionedPointsBecomeMapPoints) {
    auto file = tarn::test::MakeStationFile();
    file->GetStations()->First()->GetPoint().ClearCoordFlag(VmCoord::FlagXY);
    RmMapFile map;
    file->Picture(&map, nullptr);
    // 2 stations with 4 points each and 2 points, less the station without position.
    ASSERT_EQ(map.GetPoints()->Amount(), 11u);
    EXPECT_EQ(map.GetPoints()->First()->GetString(tarn::field::T4), "11");
    EXPECT_EQ(map.GetPoints()->First()->GetType(), RmListPoint::TypeListPoint);
    EXPECT_EQ(map.GetPoints()->Last()->X(), 1500);
}

TEST(Access, HiddenListHandsNothing) {
    auto file = tarn::test::MakeStationFile();
    // Hiding the list also keeps back the station points "1" and "2", which a hidden single
    // station does not. The file's own point list is not affected.
    file->GetStations()->SetItemFlag(VmItem::FlagHidden);
    Names names;
    file->Access(&names);
    EXPECT_EQ(names.seen, (std::vector<std::string>{"900", ""}));
}

} // namespace
