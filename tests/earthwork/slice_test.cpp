#include "tarn/earthwork/slice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <ostream>
#include <random>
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

TEST(Slice, ItemsTakeTheRowsAndFlagsOfTheirLayers) {
    constexpr unsigned int Soil = RmSlice::FlagSoil, Rock = RmSlice::FlagRock,
                           Thin = RmSlice::FlagThin;
    struct Item {
        std::string name, row;
        unsigned int flags;
        bool operator==(const Item&) const = default;
    };
    struct Case {
        const char* what;
        std::vector<Surface> surfaces;
        std::vector<Item> items; // highest first
    };
    const Case cases[] = {
        // The layer under the construction goes to the canal's row, and the
        // construction takes its rock flag; the canal's top goes in at the
        // construction, under it.
        {"rock down into a canal",
         {{"2", 10}, {"11", 9}, {"A:11", 8}},
         {{"2", "2", Soil | Rock | Thin},
          {"11", "A:2", Soil | Rock | Thin},
          {"A:17", "A:17", 0},
          {"A:11", "", 0}}},
        // Cut below the construction waits for a construction that never comes: no
        // row, but the flags of a cut layer.
        {"cut under the fill is dropped",
         {{"11", 12}, {"1", 10}, {"2", 9}},
         {{"11", "11", 0}, {"1", "", Soil}, {"2", "", 0}}},
        {"a 6 under a 7 books nothing",
         {{"7", 10}, {"6", 9}, {"11", 8}, {"1", 5}},
         {{"7", "7", 0}, {"6", "", 0}, {"11", "11", 0}, {"1", "", 0}}},
    };
    for (const Case& c : cases) {
        RmVolumeSet result;
        RmSlice slice(result, 0);
        Fill(slice, c.surfaces);
        slice.Book();
        std::vector<Item> items;
        for (const RmSliceItem& i : slice.GetItems())
            items.push_back({i.GetName()->full, i.GetVolumeName(), i.GetFlags()});
        EXPECT_EQ(items, c.items) << c.what;
    }
}

// Surfaces across a made-up cross section, heights at the offsets 0 to Offsets - 1:
// they wave by quarters, so that they cross, meet and run together, now and then
// lie within the thin limits of each other, and leave slices out; a damaged one
// has a height that is not a number.
struct RandomSection {
    static constexpr int Offsets = 40;
    std::vector<std::string> names;
    std::vector<std::vector<double>> heights;
    std::vector<std::vector<bool>> spans; // the surface is in the slice from i to i + 1
};

// A number from 0 to n - 1.
int Pick(std::mt19937& random, int n) {
    return static_cast<int>(random() % static_cast<unsigned int>(n));
}

RandomSection MakeSection(std::mt19937& random) {
    static const char* const pool[] = {"1",  "2",    "3",    "8",   "18", "11",  "11",
                                       "11", "A:11", "B:11", "6",   "7",  "16",  "12",
                                       "13", "17",   "114",  "A:3", "10", "A:12"};
    const auto pick = [&](int n) { return Pick(random, n); };
    RandomSection s;
    const int count = 2 + pick(7);
    for (int k = 0; k < count; ++k) {
        s.names.push_back(pool[pick(static_cast<int>(std::size(pool)))]);
        std::vector<double> z;
        double h = pick(12) * 0.25;
        for (int i = 0; i < RandomSection::Offsets; ++i) {
            if (k > 0 && pick(6) == 0)
                h = s.heights[static_cast<std::size_t>(pick(k))][static_cast<std::size_t>(i)];
            else if (pick(3) == 0)
                h += (pick(5) - 2) * 0.25 + (pick(4) == 0 ? 0.002 : 0.0);
            z.push_back(Pick(random, 400) == 0 ? std::nan("") : h);
        }
        s.heights.push_back(z);
        std::vector<bool> in;
        for (int i = 0; i + 1 < RandomSection::Offsets; ++i)
            in.push_back(pick(15) != 0);
        s.spans.push_back(in);
    }
    return s;
}

std::uint64_t Bits(double d) {
    return std::bit_cast<std::uint64_t>(d);
}

// The slice booked the same rows, bit for bit, and left its items as the fresh one.
void ExpectSameBooking(RmSlice& kept, RmSlice& fresh, const std::string& where) {
    const auto& rows = kept.GetRows();
    const auto& expected = fresh.GetRows();
    ASSERT_EQ(rows.size(), expected.size()) << where;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ASSERT_EQ(rows[r].name, expected[r].name) << where;
        for (std::size_t q = 0; q < rows[r].values.size(); ++q)
            EXPECT_EQ(Bits(rows[r].values[q]), Bits(expected[r].values[q]))
                << where << " " << rows[r].name->full << " " << q;
    }
    const auto& items = kept.GetItems();
    const auto& expectedItems = fresh.GetItems();
    ASSERT_EQ(items.size(), expectedItems.size()) << where;
    for (std::size_t j = 0; j < items.size(); ++j) {
        const RmSliceItem& a = items[j];
        const RmSliceItem& b = expectedItems[j];
        EXPECT_EQ(a.GetName(), b.GetName()) << where << " " << j;
        EXPECT_EQ(Bits(a.GetMeanHeight()), Bits(b.GetMeanHeight())) << where;
        EXPECT_EQ(Bits(a.GetSlope()), Bits(b.GetSlope())) << where;
        EXPECT_EQ(a.GetFlags(), b.GetFlags()) << where << " " << a.GetName()->full;
        EXPECT_EQ(a.GetVolumeRow(), b.GetVolumeRow()) << where << " " << a.GetName()->full;
        const auto ca = a.GetCorners(), cb = b.GetCorners();
        for (std::size_t c = 0; c < ca.size(); ++c)
            EXPECT_TRUE(Bits(ca[c].X()) == Bits(cb[c].X()) && Bits(ca[c].Y()) == Bits(cb[c].Y()))
                << where << " " << a.GetName()->full;
    }
    EXPECT_EQ(kept.GetConstruction() - kept.begin(), fresh.GetConstruction() - fresh.begin())
        << where;
    EXPECT_EQ(kept.GetTopSoil() - kept.begin(), fresh.GetTopSoil() - fresh.begin()) << where;
}

TEST(Slice, AKeptOrderBooksAsInsertingOneByOneDoes) {
    // One slice books slice after slice, filing the items in the order of the slice
    // before; a new slice for every slice, its items inserted one by one, must book
    // the same, every volume or not. Now and then the soil goes above the rock,
    // which leaves the top soil lower than another soil.
    std::mt19937 random(20240611);
    RmVolumeSet result;
    RmSlice kept(result, 0);
    for (int section = 0; section < 300; ++section) {
        const RandomSection s = MakeSection(random);
        const bool soilAboveRock = Pick(random, 5) == 0;
        const double thin = Pick(random, 3) * 0.5;
        const double thinSlope = Pick(random, 2) * 0.5;
        const double rockSlope = Pick(random, 2) * 0.3;
        const auto configure = [&](RmSlice& slice) {
            slice.SetThinLimit(thin);
            slice.SetThinSlopeLimit(thinSlope);
            slice.SetRockSlopeLimit(rockSlope);
        };
        configure(kept);
        std::vector<RmSlice::EdgeHeights> across;
        for (std::size_t i = 0; i + 1 < RandomSection::Offsets; ++i) {
            const double centre = static_cast<double>(i) + 0.5;
            result.ChangeFlag(RmVolume::FlagAllVolumes, Pick(random, 4) == 0);
            RmSlice fresh(result, 0);
            configure(fresh);
            fresh.Initialize(centre, 1, 3);
            kept.Initialize(centre, 1, 3);
            across.clear();
            for (std::size_t k = 0; k < s.names.size(); ++k) {
                if (!s.spans[k][i])
                    continue;
                const double z0 = s.heights[k][i], z1 = s.heights[k][i + 1];
                fresh.Insert(RmSliceItem(s.names[k], z0, z1, 1));
                across.push_back({RmSliceItem::Intern(s.names[k]), z0, z1});
            }
            kept.InsertAll(across);
            if (soilAboveRock) {
                fresh.CheckSoilSurfaces();
                kept.CheckSoilSurfaces();
            }
            fresh.Book();
            kept.Book();

            ExpectSameBooking(kept, fresh, std::to_string(section) + " slice " + std::to_string(i));
        }
    }
}

TEST(Slice, SlicesTakingTurnsOrChangedAfterFilingBookAsFreshSlices) {
    // Two slices of one thread take turns now and then, each walking made-up sections
    // of its own, so that the plan a slice booked last may still be the one the plans
    // gave last, or not, when it books again (it books before the fresh slice does).
    // Now and then an item is replaced through the slice's iterators after the
    // surfaces were filed: by another surface, or by the same one higher up.
    std::mt19937 random(20250107);
    RmVolumeSet result;
    RmSlice first(result, 0), second(result, 0);
    RmSlice* const kept[] = {&first, &second};
    RandomSection sections[] = {MakeSection(random), MakeSection(random)};
    std::size_t next[] = {0, 0};
    static const char* const others[] = {"1", "2", "11", "12", "18", "A:11"};
    std::size_t turn = 0;
    for (int step = 0; step < 12000; ++step) {
        if (Pick(random, 4) == 0)
            turn = 1 - turn;
        if (next[turn] + 1 == RandomSection::Offsets) {
            sections[turn] = MakeSection(random);
            next[turn] = 0;
        }
        const std::size_t i = next[turn]++;
        const RandomSection& s = sections[turn];
        RmSlice& slice = *kept[turn];
        const double centre = static_cast<double>(i) + 0.5;
        result.ChangeFlag(RmVolume::FlagAllVolumes, Pick(random, 6) == 0);
        RmSlice fresh(result, 0);
        fresh.Initialize(centre, 1, 3);
        slice.Initialize(centre, 1, 3);
        std::vector<RmSlice::EdgeHeights> across;
        for (std::size_t k = 0; k < s.names.size(); ++k) {
            if (!s.spans[k][i])
                continue;
            const double z0 = s.heights[k][i], z1 = s.heights[k][i + 1];
            fresh.Insert(RmSliceItem(s.names[k], z0, z1, 1));
            across.push_back({RmSliceItem::Intern(s.names[k]), z0, z1});
        }
        slice.InsertAll(across);
        if (!fresh.GetItems().empty() && Pick(random, 5) == 0) {
            const auto at = static_cast<std::ptrdiff_t>(
                Pick(random, static_cast<int>(fresh.GetItems().size())));
            const RmSliceItem& old = fresh.GetItems()[static_cast<std::size_t>(at)];
            const RmSliceItem other =
                Pick(random, 2) == 0
                    ? RmSliceItem(others[Pick(random, static_cast<int>(std::size(others)))],
                                  old.GetStartHeight(), old.GetEndHeight(), 1)
                    : RmSliceItem(old.GetName()->full, old.GetStartHeight() + 5,
                                  old.GetEndHeight() + 5, 1);
            *(fresh.begin() + at) = other;
            *(slice.begin() + at) = other;
        }
        slice.Book();
        fresh.Book();
        ExpectSameBooking(slice, fresh, std::to_string(step) + " slice " + std::to_string(i));
    }
}

TEST(Slice, ANextSliceFiledInTheSameOrderFindsItsOwnTopSoil) {
    // A height that is not a number leaves the items in an order whose first soil
    // item is not the top soil ("1" is, the highest soil surface). The next slice
    // holds the same surfaces in the same order, sorted so now: its top soil is the
    // first soil item "3", which the construction surface above is filled down to.
    const double nan = std::nan("");
    const char* const names[] = {"11", "3", "8", "1"};
    const double heights[][4] = {{10, 1, nan, 5}, {10, 8, 6, 4}};
    RmVolumeSet result;
    RmSlice kept(result, 0);
    for (std::size_t n = 0; n < std::size(heights); ++n) {
        RmSlice fresh(result, 0);
        fresh.Initialize(0.5, 1, 3);
        kept.Initialize(0.5, 1, 3);
        std::vector<RmSlice::EdgeHeights> across;
        for (std::size_t k = 0; k < std::size(names); ++k) {
            fresh.Insert(RmSliceItem(names[k], heights[n][k], heights[n][k], 1));
            across.push_back({RmSliceItem::Intern(names[k]), heights[n][k], heights[n][k]});
        }
        kept.InsertAll(across);
        kept.Book();
        fresh.Book();
        ExpectSameBooking(kept, fresh, "slice " + std::to_string(n));
    }
    const auto& rows = kept.GetRows();
    const auto construction = std::find_if(
        rows.begin(), rows.end(), [](const RmSlice::Row& r) { return r.name->full == "11"; });
    ASSERT_NE(construction, rows.end());
    EXPECT_EQ(construction->values[RmVolume::Volume], 2 * 1 * 3);
}
