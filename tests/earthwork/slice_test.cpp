#include "tarn/earthwork/slice.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/fellbase/paint.h"
#include "platform/fellbase/settpoint.h"
#include "tarn/profiles/profile.h"
#include "tarn/profiles/profilepoint.h"

namespace {

// Slices of width 2 standing for 10 of ground, so that a layer t thick has the
// section area 2t and the volume 20t.
constexpr double Width = 2;
constexpr double Factor = 10;

struct Surface {
    std::string name;
    double height;
};

void Fill(RmSlice& slice, const std::vector<Surface>& surfaces) {
    slice.Initialize(5, Width, Factor);
    for (const Surface& s : surfaces)
        slice.Insert(RmSliceItem(s.name, s.height, s.height, Width));
}

// Volume of every row of the set by name.
std::map<std::string, double> Volumes(const RmVolumeSet& set) {
    std::map<std::string, double> volumes;
    for (const auto& [name, row] : set)
        volumes[name] = row.Get(RmVolume::Volume) + row.Get(RmVolume::ThinVolume);
    return volumes;
}

std::vector<std::string> Names(const RmSlice& slice) {
    std::vector<std::string> names;
    for (const RmSliceItem& i : slice.GetItems())
        names.push_back((i.HasSpace() ? i.GetSpace() + ":" : "") + i.GetCode());
    return names;
}

TEST(SliceItem, NameSlopeAndRoles) {
    const RmSliceItem item("A:11", 4, 6, 4);
    EXPECT_EQ(item.GetSpace(), "A");
    EXPECT_EQ(item.GetCode(), "11");
    EXPECT_DOUBLE_EQ(item.GetMeanHeight(), 5);
    EXPECT_DOUBLE_EQ(item.GetSlope(), 0.5);
    EXPECT_TRUE(item.IsFill());
    EXPECT_FALSE(item.IsSoil());
    EXPECT_DOUBLE_EQ(RmSliceItem("1", 4, 6, 0).GetSlope(), 0); // no width, no slope
    for (const char* soil : {"1", "2", "3", "4", "5", "8"})
        EXPECT_TRUE(RmSliceItem::IsSoilCode(soil)) << soil;
    for (const char* other : {"6", "9", "10", "18", "11.1", ""})
        EXPECT_FALSE(RmSliceItem::IsSoilCode(other)) << other;
    for (const char* fill : {"6", "7", "11", "16", "17", "21", "26", "114"})
        EXPECT_TRUE(RmSliceItem::IsFillCode(fill)) << fill;
    for (const char* other : {"1", "9", "10", "18", "19", "111"})
        EXPECT_FALSE(RmSliceItem::IsFillCode(other)) << other;
}

TEST(Slice, OnlyTheLowestConstructionOfEachKindStays) {
    RmVolumeSet result;
    RmSlice slice(result, 0);
    for (const auto& order :
         {std::vector<Surface>{{"11", 8}, {"11", 7}}, std::vector<Surface>{{"11", 7}, {"11", 8}}}) {
        Fill(slice, order);
        ASSERT_EQ(slice.GetItems().size(), 1u);
        ASSERT_NE(slice.GetConstruction(), slice.end());
        EXPECT_DOUBLE_EQ(slice.GetConstruction()->GetMeanHeight(), 7);
    }
    // Spaced construction bottoms compete among themselves, not with the plain one.
    Fill(slice, {{"11", 8}, {"A:11", 6}, {"B:11", 5}, {"A:11", 7}});
    EXPECT_EQ(Names(slice), (std::vector<std::string>{"11", "B:11"}));
    // The top soil is the highest soil surface, whatever the order of insertion.
    Fill(slice, {{"3", 9}, {"1", 10}, {"4", 8}});
    ASSERT_NE(slice.GetTopSoil(), slice.end());
    EXPECT_EQ(slice.GetTopSoil()->GetCode(), "1");
}

struct BookCase {
    const char* what;
    std::vector<Surface> surfaces;
    std::map<std::string, double> volumes; // t * Width * Factor
};

void PrintTo(const BookCase& c, std::ostream* os) {
    *os << c.what;
}

class SliceBooking : public testing::TestWithParam<BookCase> {};

TEST_P(SliceBooking, BooksTheLayers) {
    RmVolumeSet result;
    RmSlice slice(result, 0);
    Fill(slice, GetParam().surfaces);
    RmVolumeSet set;
    slice.Book(set);
    const auto volumes = Volumes(set);
    ASSERT_EQ(volumes.size(), GetParam().volumes.size());
    for (const auto& [name, volume] : GetParam().volumes) {
        ASSERT_TRUE(volumes.count(name)) << name;
        EXPECT_NEAR(volumes.at(name), volume, 1e-9) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SliceBooking,
    testing::Values(
        BookCase{"cut down to the construction", {{"1", 10}, {"11", 8}}, {{"1", 40}}},
        BookCase{"fill up from the ground", {{"11", 12}, {"1", 10}}, {{"11", 40}}},
        BookCase{"one soil layer after another",
                 {{"1", 10}, {"3", 9}, {"11", 7}},
                 {{"1", 20}, {"3", 40}}},
        BookCase{"a canal under the construction",
                 {{"1", 10}, {"3", 9}, {"11", 7}, {"A:11", 6}},
                 {{"1", 20}, {"3", 40}, {"A:3", 20}, {"A:17", 20}}},
        BookCase{"a canal bottom above the construction is dropped",
                 {{"1", 10}, {"11", 7}, {"A:11", 8}},
                 {{"1", 60}}},
        BookCase{
            "soil under the construction is no cut", {{"1", 10}, {"11", 8}, {"3", 6}}, {{"1", 40}}},
        BookCase{"18 goes down to the top soil only",
                 {{"18", 12}, {"3", 11}, {"1", 10}, {"11", 8}},
                 {{"18", 40}, {"3", 20}, {"1", 40}}},
        BookCase{"7 reaches through the 6 below it",
                 {{"7", 10}, {"6", 9}, {"11", 8}, {"1", 5}},
                 {{"7", 40}, {"11", 60}}},
        BookCase{"16 rests on soil without a construction", {{"16", 10}, {"1", 8}}, {{"16", 40}}},
        BookCase{"a single surface books nothing", {{"1", 10}}, {}}),
    [](const testing::TestParamInfo<BookCase>& param) {
        std::string name = param.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(Slice, EveryVolumeBooksEachPairUnderTheUpperName) {
    RmVolumeSet result;
    result.SetFlag(RmVolume::FlagAllVolumes);
    RmSlice slice(result, 0);
    Fill(slice, {{"1", 10}, {"A:3", 9}, {"11", 7}, {"A:11", 6}});
    RmVolumeSet set;
    slice.Book(set);
    EXPECT_EQ(Volumes(set), (std::map<std::string, double>{{"1", 20}, {"A:3", 40}, {"11", 20}}));
    for (const RmSliceItem& item : slice.GetItems())
        EXPECT_EQ(item.GetVolumeName(), item.Is("11") && item.HasSpace()
                                            ? ""
                                            : (item.HasSpace() ? "A:" : "") + item.GetCode());
}

TEST(Slice, AddVolumeThicknessThinRockAndArea) {
    RmVolumeSet result;
    RmSlice slice(result, 0);
    slice.Initialize(5, Width, Factor);
    // Not thicker than 0.003: nothing; 0.0031: booked.
    {
        RmSliceItem upper("1", 0.003, 0.003, Width), lower("11", 0, 0, Width);
        RmVolume row({}, "1");
        EXPECT_FALSE(slice.AddVolume(row, upper, lower));
        EXPECT_EQ(row.Get(RmVolume::SectionArea), 0);
        RmSliceItem thicker("1", 0.0031, 0.0031, Width);
        EXPECT_TRUE(slice.AddVolume(row, thicker, lower));
        EXPECT_NEAR(row.Get(RmVolume::SectionArea), 0.0062, 1e-15);
    }
    // Rock on the construction, flat: thin up to the thin limit (1.0), then normal.
    struct Rock {
        double thickness;
        bool thin;
    };
    for (const Rock& r : {Rock{0.5, true}, Rock{1.0, true}, Rock{1.5, false}}) {
        RmSliceItem rock("2", 8 + r.thickness, 8 + r.thickness, Width);
        RmSliceItem construction("11", 8, 8, Width);
        RmVolume row({}, "2");
        ASSERT_TRUE(slice.AddVolume(row, rock, construction));
        EXPECT_TRUE(rock.HasFlag(RmSlice::FlagRock));
        EXPECT_EQ(rock.HasFlag(RmSlice::FlagThin), r.thin) << r.thickness;
        const double v = r.thickness * Width * Factor;
        EXPECT_DOUBLE_EQ(row.Get(r.thin ? RmVolume::ThinVolume : RmVolume::Volume), v);
        EXPECT_EQ(row.Get(r.thin ? RmVolume::Volume : RmVolume::ThinVolume), 0);
        EXPECT_DOUBLE_EQ(row.Get(r.thin ? RmVolume::ThinHorizontalArea : RmVolume::HorizontalArea),
                         Width * Factor);
        EXPECT_DOUBLE_EQ(row.Get(RmVolume::RockArea), Width * Factor); // flat construction
    }
    // A steep lower surface (slope 6 > thin slope limit 5) keeps thin rock normal;
    // the slope area follows the upper surface's slope, the rock area the lower's.
    RmSliceItem rock("2", 9, 11, Width);          // slope 1
    RmSliceItem construction("11", 0, 12, Width); // slope 6, mean 6
    RmVolume row({}, "2");
    ASSERT_TRUE(slice.AddVolume(row, rock, construction));
    EXPECT_FALSE(rock.HasFlag(RmSlice::FlagThin));
    EXPECT_DOUBLE_EQ(row.Get(RmVolume::SlopeArea), Width * std::sqrt(2.0) * Factor);
    EXPECT_DOUBLE_EQ(row.Get(RmVolume::RockArea), Width * std::sqrt(37.0) * Factor);
    const auto& c = rock.GetCorners();
    EXPECT_EQ(c[0], VmCoord(4, 9));
    EXPECT_EQ(c[1], VmCoord(6, 11));
    EXPECT_EQ(c[2], VmCoord(6, 12));
    EXPECT_EQ(c[3], VmCoord(4, 0));
}

TEST(Slice, SoilUnderRockMovesAboveIt) {
    RmVolumeSet result;
    RmSlice slice(result, 0);
    Fill(slice, {{"2", 5}, {"3", 4.9}, {"1", 4.5}, {"3", 4}, {"8", 3}});
    slice.CheckSoilSurfaces();
    std::vector<std::pair<std::string, double>> heights;
    for (const RmSliceItem& i : slice.GetItems())
        heights.emplace_back(i.GetCode(), i.GetMeanHeight());
    // The first 3 and the first 1 below the rock move; the second 3 and the 8 stay.
    ASSERT_EQ(heights.size(), 5u);
    EXPECT_EQ(heights[0].first, "1");
    EXPECT_DOUBLE_EQ(heights[0].second, 5.001);
    EXPECT_EQ(heights[1].first, "3");
    EXPECT_DOUBLE_EQ(heights[1].second, 5.001);
    EXPECT_EQ(heights[2], (std::pair<std::string, double>{"2", 5}));
    EXPECT_EQ(heights[3], (std::pair<std::string, double>{"3", 4}));
    EXPECT_EQ(slice.FindItem("8")->GetMeanHeight(), 3);
    EXPECT_EQ(slice.FindItem("9"), slice.end());
}

TEST(Slice, ProfilesGiveItemsWhereTheyHaveHeights) {
    RmVolumeSet result;
    RmSlice slice(result, 0);
    slice.Initialize(1, 2, 1);
    auto profile = [](const char* code, std::vector<std::pair<double, double>> points) {
        RmProfile p(code);
        for (const auto& [a, z] : points) {
            auto* point = new RmProfilePoint(VmCoord(a, 0, z), a);
            p.Add(point);
        }
        return p;
    };
    slice.AddProfile(profile("1", {{-5, 10}, {5, 12}}), 0, 2);   // heights at 0 and 2
    slice.AddProfile(profile("9", {{-5, 1}, {5, 1}}), 0, 2);     // free points: never
    slice.AddProfile(profile("A:11", {{1.5, 3}, {5, 3}}), 0, 2); // no height at 0
    ASSERT_EQ(slice.GetItems().size(), 1u);
    const RmSliceItem& ground = *slice.GetItems().begin();
    EXPECT_DOUBLE_EQ(ground.GetStartHeight(), 11);
    EXPECT_DOUBLE_EQ(ground.GetEndHeight(), 11.4);
    EXPECT_NEAR(ground.GetSlope(), 0.2, 1e-12);
}

TEST(Slice, PaintsTheBookedLayersTheDisplayAsksFor) {
    VmGraph graph;
    graph.SetViewKind(VmGraph::ViewSection);
    VmDisplay display;
    graph.SetDisplay(&display);
    VmRecordingPaint paint(&graph);

    RmVolumeSet result;
    RmSlice slice(result, 0);
    Fill(slice, {{"1", 10}, {"2", 9}, {"11", 8.5}, {"12", 12}});
    slice.Book(result);
    ASSERT_EQ(Volumes(result).size(), 3u); // 1 and 2 cut, 12 fill

    struct Case {
        unsigned int flags;
        std::vector<std::string> codes;
    };
    for (const Case& c :
         {Case{0, {}}, Case{RmSlice::DisplayCutLayers, {"1", "2.1"}},
          Case{RmSlice::DisplayFillLayers, {"12"}},
          Case{RmSlice::DisplayCutLayers | RmSlice::DisplayFillLayers, {"1", "2.1", "12"}}}) {
        display.SetFlags(c.flags);
        paint.ClearCalls();
        slice.PaintLayers(&paint, result, {});
        std::vector<std::string> codes;
        for (const std::string& call : paint.Calls())
            if (call.rfind("SetDrawData 128 code=", 0) == 0)
                codes.push_back(call.substr(21, call.find(' ', 21) - 21));
        EXPECT_EQ(codes, c.codes) << c.flags;
        EXPECT_EQ(paint.Count("Region 4 "), static_cast<int>(c.codes.size()));
    }
    // A row the cross section does not hold is not painted.
    display.SetFlags(RmSlice::DisplayCutLayers);
    paint.ClearCalls();
    slice.PaintLayers(&paint, RmVolumeSet(), {});
    EXPECT_EQ(paint.Count("Region"), 0);
}

} // namespace
