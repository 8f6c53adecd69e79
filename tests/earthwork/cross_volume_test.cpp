/*
 * Checks the volumes that RmCrossFile::CalcVolumes() leaves in its cross sections, as rows by
 * surface code, as VOL attributes and as sums by border area. The helpers build sections with
 * simple surfaces, run the computation over a chainage range and read the rows back as maps of
 * code to volume. With level surfaces each expected number is thickness times width times the
 * length of alignment a section stands for. Further tests cover painting without booking, a
 * winding alignment, a damaged point and the trace file. The trace folder is static in RmCross, so
 * tests that set it also reset it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "cross/cross_calc_fixture.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/settpoint.h"
#include "tarn/cross/crossfile.h"
#include "tarn/earthwork/slice.h"
#include "tarn/files/filelist.h"
#include "tarn/model/attrib.h"
#include "tarn/profiles/profile.h"
#include "tarn/profiles/profilepoint.h"
#include "tarn/volume/volumesettings.h"

namespace {

using tarn::test::AddMapLine;
using tarn::test::AddProfile;

struct Surface {
    std::string name;
    double height;
};

// Cross sections across a straight alignment along the plan line "across" the
// direction 0, each from A -5 to 5 with level surfaces.
void AddSections(RmCrossFile& file, const std::vector<double>& chainages,
                 const std::vector<Surface>& surfaces) {
    for (double h : chainages) {
        VmCoord at(0, 0);
        // Move() takes the offset across first and the distance along second, so each section's
        // origin lies on the alignment, h from its start.
        at.Move(tool::Angle(0), 0, h);
        RmCross* cross = tarn::test::AddCross(*file.GetCrossList(), h, at.X(), at.Y(), 0, -5, 5);
        for (const Surface& s : surfaces)
            AddProfile(*cross, s.name, {{-5, s.height}, {5, s.height}});
        // Called once the profiles are in, so that their points have the plan positions in which
        // the border areas are drawn.
        cross->CalculateXY();
    }
}

// The flags replace the defaults instead of adding to them, so passing 0 switches all of them off.
RmVolumeSettings Range(double start, double end,
                       unsigned int flags = RmVolumeSettings::DefaultFlags) {
    RmVolumeSettings settings;
    settings.startChainage = start;
    settings.endChainage = end;
    settings.flags = flags;
    return settings;
}

// Volume plus thin volume of every row.
std::map<std::string, double> Volumes(const RmVolumeSet& set) {
    std::map<std::string, double> volumes;
    // Thick and thin parts are added, so a test that cares about the split must read the
    // quantities itself. A row with volume 0 stays in the map and makes a comparison fail if it
    // was not expected.
    for (const auto& [name, row] : set)
        volumes[name] = row.Get(RmVolume::Volume) + row.Get(RmVolume::ThinVolume);
    return volumes;
}

// The pointers belong to the file and follow its list, which the tests here fill by rising
// chainage, so index 1 is the middle one of three.
std::vector<RmCross*> Sections(RmCrossFile& file) {
    std::vector<RmCross*> out;
    RmCrossList& list = *file.GetCrossList();
    for (RmCross* c = list.First(); c != list.End(); c = c->GetNext())
        out.push_back(c);
    return out;
}

std::string Attribute(const RmCross& cross, const std::string& id) {
    const RmAttrib* a = static_cast<const RmData&>(cross.GetSection()).FindAttribute(id);
    // The marker keeps a missing attribute apart from one that is present but empty.
    return a ? a->GetString() : std::string("(none)");
}

using Map = std::map<std::string, double>;

TEST(CrossVolume, ThreeSectionsStandForHalfTheWayToTheirNeighbours) {
    RmCrossFile file;
    AddSections(file, {0, 20, 40}, {{"1", 10}, {"11", 8}});
    RmVolumeSettings settings = Range(0, 40);
    file.CalcVolumes(&settings, nullptr);
    const auto s = Sections(file);
    // The layer is 2 thick and 10 wide, an area of 20. The first section stands for 0 to 10, the
    // middle one for 10 to 30 and the last for 30 to 40, which gives 20 x 10 = 200, 20 x 20 = 400
    // and 200 again.
    EXPECT_EQ(Volumes(s[0]->GetVolumes()), (Map{{"1", 200}}));
    EXPECT_EQ(Volumes(s[1]->GetVolumes()), (Map{{"1", 400}}));
    EXPECT_EQ(Volumes(s[2]->GetVolumes()), (Map{{"1", 200}}));
    // The section area is the layer's area once, whatever the zone it stands for.
    for (RmCross* c : s)
        EXPECT_NEAR(c->GetVolumes().Get("1")->Get(RmVolume::SectionArea), 20, 1e-9);
    // Width times zone length: 10 x 20.
    EXPECT_NEAR(s[1]->GetVolumes().Get("1")->Get(RmVolume::HorizontalArea), 200, 1e-9);
    EXPECT_EQ(s[1]->GetVolumes().GetName(), "20.0");
    EXPECT_EQ(Attribute(*s[1], "VOL1"), "400.000");
    EXPECT_EQ(Attribute(*s[0], "VOL1"), "200.000");
    // Without a border the groups stay empty.
    EXPECT_TRUE(settings.groups.empty());
}

TEST(CrossVolume, TheRangeLeavesSectionsOutsideItAlone) {
    RmCrossFile file;
    AddSections(file, {0, 20, 40}, {{"1", 10}, {"11", 8}});
    RmVolumeSettings all = Range(0, 40);
    file.CalcVolumes(&all, nullptr);
    // Chainage 40 lies outside this second range. The middle section now stands for 10 to 20
    // instead of 10 to 30, so its 400 from the first run must fall to 200.
    RmVolumeSettings first = Range(0, 20);
    file.CalcVolumes(&first, nullptr);
    const auto s = Sections(file);
    EXPECT_EQ(Volumes(s[0]->GetVolumes()), (Map{{"1", 200}}));
    // The zone ends at the end of the range.
    EXPECT_EQ(Volumes(s[1]->GetVolumes()), (Map{{"1", 200}}));
    EXPECT_EQ(Attribute(*s[1], "VOL1"), "200.000");
    // Untouched: the results and attributes of the earlier computation.
    EXPECT_EQ(Volumes(s[2]->GetVolumes()), (Map{{"1", 200}}));
    EXPECT_EQ(Attribute(*s[2], "VOL1"), "200.000");
}

TEST(CrossVolume, OnlyTheVolumeAttributesAreReplaced) {
    RmCrossFile file;
    AddSections(file, {0, 20, 40}, {{"1", 10}, {"11", 8}});
    const auto s = Sections(file);
    RmData& data = static_cast<RmData&>(s[1]->GetSection());
    data.SetString("NOTE", "kept");
    // A result for a row that the coming computation does not produce. It must go, or it would
    // stand beside the new values as if it belonged to them.
    data.SetString("VOL3", "12.000");
    RmVolumeSettings settings = Range(0, 40);
    file.CalcVolumes(&settings, nullptr);
    EXPECT_EQ(Attribute(*s[1], "NOTE"), "kept");
    EXPECT_EQ(Attribute(*s[1], "VOL3"), "(none)");
    EXPECT_EQ(Attribute(*s[1], "VOL1"), "400.000");

    // A section left with one profile loses its old results.
    s[1]->Remove(nullptr, true);
    // One surface bounds no layer, so nothing is booked, yet the section must still be visited to
    // clear its rows and VOL attributes.
    file.CalcVolumes(&settings, nullptr);
    EXPECT_TRUE(s[1]->GetVolumes().empty());
    EXPECT_EQ(Attribute(*s[1], "VOL1"), "(none)");
    EXPECT_EQ(Attribute(*s[1], "NOTE"), "kept");
}

TEST(CrossVolume, Layer114GoesIntoLayer14OfItsSpace) {
    struct Case {
        std::vector<Surface> surfaces;
        Map middle;
    };
    // A layer 1 thick gives 1 x 10 x 20 = 200 in the middle section. First case: A:114 from 14 to
    // 13 and A:14 from 13 to 12 add up to 400. Second: 114 reaches from 14 down to 12 and has 400
    // alone. Third: the spaces differ, so each row keeps its 200. In all three, code 11 has the 2
    // from 12 down to 10.
    for (const Case& c : {
             // Both in the row A:14.
             Case{{{"A:114", 14}, {"A:14", 13}, {"11", 12}, {"1", 10}},
                  {{"A:14", 400}, {"11", 400}}},
             // Without a partner the row stays.
             Case{{{"114", 14}, {"11", 12}, {"1", 10}}, {{"114", 400}, {"11", 400}}},
             // A partner of another space does not take it.
             Case{{{"B:114", 14}, {"A:14", 13}, {"11", 12}, {"1", 10}},
                  {{"A:14", 200}, {"B:114", 200}, {"11", 400}}},
         }) {
        RmCrossFile file;
        AddSections(file, {0, 20, 40}, c.surfaces);
        RmVolumeSettings settings = Range(0, 40);
        file.CalcVolumes(&settings, nullptr);
        EXPECT_EQ(Volumes(Sections(file)[1]->GetVolumes()), c.middle) << c.surfaces[0].name;
    }
}

TEST(CrossVolume, AllVolumesBooksEveryLayerUnderItsUpperSurface) {
    // Both layers are 2 thick, 400 each. Without the flag the one between 11 and 5 is not booked
    // at all.
    for (unsigned int flags : {0u, RmVolumeSettings::FlagAllVolumes}) {
        RmCrossFile file;
        AddSections(file, {0, 20, 40}, {{"1", 10}, {"11", 8}, {"5", 6}});
        RmVolumeSettings settings = Range(0, 40, flags);
        file.CalcVolumes(&settings, nullptr);
        const Map expected = flags ? Map{{"1", 400}, {"11", 400}} : Map{{"1", 400}};
        EXPECT_EQ(Volumes(Sections(file)[1]->GetVolumes()), expected) << flags;
    }
}

// The plan position at offset a of the section at chainage h (see AddSections).
tarn::test::XYZ At(double a, double h) {
    VmCoord at(0, 0);
    at.Move(tool::Angle(0), a, h);
    return {at.X(), at.Y()};
}

// Two border areas (named by T2): "LEFT" under the whole left half of the sections, "PART" under
// the right half from 5 of alignment on.
std::unique_ptr<RmMapFile> Borders() {
    // Each line repeats its first point to close the area. LEFT runs from -20 to 60, beyond both
    // ends of the alignment, so only PART cuts a zone lengthwise, at 5.
    auto map = std::make_unique<RmMapFile>();
    AddMapLine(*map, "B", {At(-5, -20), At(0, -20), At(0, 60), At(-5, 60), At(-5, -20)}, "LEFT");
    AddMapLine(*map, "B", {At(0, 5), At(5, 5), At(5, 60), At(0, 60), At(0, 5)}, "PART");
    return map;
}

TEST(CrossVolume, BorderAreasCutTheZones) {
    const auto map = Borders();
    // The surfaces are level, so averaging must give the same numbers as going slice by slice, and
    // both flag values share one set of expectations.
    for (unsigned int flags : {0u, RmVolumeSettings::FlagCanalAverage}) {
        RmCrossFile file;
        AddSections(file, {0, 20, 40}, {{"1", 10}, {"11", 8}});
        RmVolumeSettings settings = Range(0, 40, flags);
        settings.SetBorder(map.get());
        file.CalcVolumes(&settings, nullptr);
        const auto s = Sections(file);
        std::map<std::string, Map> areas;
        for (const RmVolumeSet& set : s[0]->GetAreaVolumes())
            areas[set.GetName()] = Volumes(set);
        // The first section stands for 0 to 10. LEFT covers 5 of its width over the full length: 2
        // x 5 x 10 = 100. PART begins at 5 and gets 2 x 5 x 5 = 50. The section's own total is 150
        // instead of 200, as ground outside the borders is not counted.
        EXPECT_EQ(areas,
                  (std::map<std::string, Map>{{"LEFT", {{"1", 100}}}, {"PART", {{"1", 50}}}}))
            << flags;
        EXPECT_EQ(Volumes(s[0]->GetVolumes()), (Map{{"1", 150}}));
        EXPECT_EQ(Volumes(s[1]->GetVolumes()), (Map{{"1", 400}}));
        // The groups hold the whole file by area, summed slice by slice or section
        // by section.
        ASSERT_NE(settings.groups.Find("LEFT"), nullptr) << flags;
        // Over the whole range LEFT has 2 x 5 x 40 = 400 and PART, which lacks the first 5, has 2
        // x 5 x 35 = 350.
        EXPECT_EQ(Volumes(*settings.groups.Find("LEFT")), (Map{{"1", 400}}));
        EXPECT_EQ(Volumes(*settings.groups.Find("PART")), (Map{{"1", 350}}));
        settings.SetBorder(nullptr);
    }
}

TEST(CrossVolume, CanalAverageJudgesCanalRockByItsAverage) {
    // A canal A dug 0.5 into rock: its rock is thin by the average thickness.
    RmCrossFile file;
    AddSections(file, {0, 20, 40}, {{"1", 10}, {"A:2", 9}, {"A:11", 8.5}, {"11", 12}});
    RmVolumeSettings settings = Range(0, 40);
    settings.flags = RmVolumeSettings::FlagCanalAverage;
    file.CalcVolumes(&settings, nullptr);
    const RmCross& middle = *Sections(file)[1];
    EXPECT_EQ(middle.GetSurfaceCodes().count("A:2"), 1u);
    const RmVolume* rock = middle.GetVolumes().Get("A:2");
    ASSERT_NE(rock, nullptr);
    // The rock lies between A:2 at 9 and A:11 at 8.5: 0.5 thick, 10 wide and 20 long make 100. All
    // of it must be in the thin volume, so the other quantity is exactly 0.
    EXPECT_NEAR(rock->Get(RmVolume::ThinVolume), 0.5 * 10 * 20, 1e-9);
    EXPECT_EQ(rock->Get(RmVolume::Volume), 0);
}

TEST(CrossVolume, LongitudinalProfilesBookTheirLengthInTheRange) {
    struct Case {
        double start, end, volume;
    };
    // The volume is the area between the profiles inside the range, counted with width 1: 2 x 100,
    // 2 x 20, and 2 x 50 where the range starts before the profile does. The range 10 to 30 ends
    // between profile points, so heights there must be interpolated.
    for (const Case& c : {Case{0, 100, 200}, Case{10, 30, 40}, Case{-50, 50, 100}}) {
        RmCrossFile file(RmCrossFile::TypeProfileFile);
        RmCross& cross = *file.GetCrossList()->First();
        AddProfile(cross, "1", {{0, 10}, {40, 10}, {100, 10}});
        AddProfile(cross, "11", {{0, 8}, {100, 8}});
        RmVolumeSettings settings = Range(c.start, c.end);
        file.CalcVolumes(&settings, nullptr);
        EXPECT_EQ(Volumes(cross.GetVolumes()), (Map{{"1", c.volume}})) << c.start << " " << c.end;
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", c.volume);
        EXPECT_EQ(Attribute(cross, "VOL1"), text);
    }
}

TEST(CrossVolume, PaintingOnlyKeepsTheResults) {
    RmCrossFile file;
    AddSections(file, {0, 20, 40}, {{"1", 10}, {"11", 8}, {"12", 12}});
    RmVolumeSettings settings = Range(0, 40);
    file.CalcVolumes(&settings, nullptr);
    RmCross& middle = *Sections(file)[1];
    const Map before = Volumes(middle.GetVolumes());
    // Code 12 reaches from 12 down to 11's height 8, so 4 x 10 x 20 = 800; code 1 reaches from 10
    // to 8 and has 400.
    ASSERT_EQ(before, (Map{{"1", 400}, {"12", 800}}));

    VmGraph graph;
    graph.SetViewKind(VmGraph::ViewSection);
    VmDisplay display;
    display.SetFlags(RmSlice::DisplayCutLayers);
    graph.SetDisplay(&display);
    VmRecordingPaint paint(&graph);
    // With a paint given, the section draws its slices and must leave rows and attributes as the
    // computation before left them.
    middle.CalcVolume(0, 40, nullptr, nullptr, &paint);
    EXPECT_EQ(Volumes(middle.GetVolumes()), before);
    // Every slice piece paints its cut layer.
    EXPECT_GT(paint.Count("SetDrawData 128 code=1 "), 0);
    // The blank after the number closes the code, so that 1 and 12 are counted apart. Code 12 has
    // a volume but is no cut layer, so it must not be painted under this display flag.
    EXPECT_EQ(paint.Count("SetDrawData 128 code=12 "), 0);
    EXPECT_EQ(Attribute(middle, "VOL1"), "400.000");
}

TEST(CrossVolume, PaintingOnlyForgetsABorderTheHostNoLongerHas) {
    const auto map = Borders();
    RmCrossFile file;
    AddSections(file, {0, 20, 40}, {{"1", 10}, {"11", 8}});
    RmVolumeSettings settings = Range(0, 40);
    settings.SetBorder(map.get());
    file.CalcVolumes(&settings, nullptr);
    settings.SetBorder(nullptr);
    RmCross& first = *Sections(file)[0];
    // Makes sure that the section did take the border from the computation; otherwise the null
    // checked below would prove nothing.
    ASSERT_EQ(first.GetBorderFile(), map.get());
    VmGraph graph;
    VmRecordingPaint paint(&graph);
    first.CalcVolume(0, 40, nullptr, nullptr, &paint);
    EXPECT_EQ(first.GetBorderFile(), nullptr);
}

// Cross sections along an alignment that runs straight, turns at a corner and then
// bends, so that zones are cut at corners and by the curtain; six surfaces whose
// points lie at their own offsets.
void AddWindingRoad(RmCrossFile& file) {
    // The heading changes after a section is placed, so a turn takes effect on the way to the next
    // one: the corner made at k = 6 lies at chainage 60 and first moves section 7.
    double x = 0, y = 0, heading = 0;
    for (int k = 0; k <= 24; ++k) {
        const double h = 10.0 * k;
        if (k > 0) {
            x += 10 * std::cos(heading);
            y += 10 * std::sin(heading);
        }
        // Subtracting half of pi sets the section at a right angle to the heading.
        RmCross* cross = tarn::test::AddCross(*file.GetCrossList(), h, x, y,
                                              heading - 1.5707963267948966, -12, 12);
        const struct {
            const char* code;
            double base, wave, shift;
        } surfaces[] = {{"1", 10, 0.6, 0},    {"3", 9.5, 0.4, 0.3}, {"2", 8.6, 0.8, 0.6},
                        {"11", 9.8, 0, 0.45}, {"12", 9.5, 0, 0.15}, {"A:11", 8.9, 0.2, 0.8}};
        for (const auto& s : surfaces) {
            auto* profile = new RmProfile(s.code);
            for (int i = 0; i < 16; ++i) {
                // Sixteen points in steps of 1.6 reach from -12 to 12. The shift moves all but the
                // first, so profiles share few offsets: with 0.3 the second point is at -9.92
                // instead of -10.4. The last would land at 12.48 and is held at 12, so each
                // surface spans the full width.
                const double a = std::min(12.0, -12 + 1.6 * (i + (i == 0 ? 0 : s.shift)));
                // The height varies with offset and chainage and falls by 0.05 per unit away from
                // the axis, so surfaces can cross between points.
                const double z = s.base + s.wave * std::sin(a / 3 + h / 17) - 0.05 * std::fabs(a);
                auto* point = new RmProfilePoint();
                point->SetAZ(a, z);
                point->SetZ(z);
                profile->Add(point);
            }
            cross->Add(profile);
        }
        cross->CalculateXY();
        // A corner, a tight bend one way, a sharper one the other.
        if (k == 6)
            heading += 0.3;
        else if (k > 9 && k < 15)
            heading -= 0.2;
        else if (k > 17 && k < 21)
            heading += 0.45;
        else if (k > 21)
            heading -= 0.45;
    }
}

TEST(CrossVolume, ZonesByCrossingsEqualZonesAskedPointByPoint) {
    // With a trace every piece of the cut line is asked point by point whether it
    // lies in the zone; without one the answer follows the crossings.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zone_trace_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    RmCrossFile byCrossings, pointByPoint;
    AddWindingRoad(byCrossings);
    AddWindingRoad(pointByPoint);
    RmVolumeSettings settings = Range(0, 240);
    byCrossings.CalcVolumes(&settings, nullptr);
    // Setting the folder is what switches the second file to the slow way. It is reset at once,
    // since the setting would reach later tests as well.
    RmCross::SetTraceFolder(cairn::Path(folder.string()));
    pointByPoint.CalcVolumes(&settings, nullptr);
    RmCross::SetTraceFolder(cairn::Path());
    std::filesystem::remove_all(folder);

    const auto fast = Sections(byCrossings), slow = Sections(pointByPoint);
    ASSERT_EQ(fast.size(), slow.size());
    double total = 0;
    for (std::size_t i = 0; i < fast.size(); ++i) {
        const RmVolumeSet& a = fast[i]->GetVolumes();
        const RmVolumeSet& b = slow[i]->GetVolumes();
        // Equal sizes, together with each row of one set being found in the other, mean that both
        // hold the same rows.
        ASSERT_EQ(a.size(), b.size()) << fast[i]->GetChainage();
        for (const auto& [name, row] : a) {
            const RmVolume* other = b.Get(name);
            ASSERT_NE(other, nullptr) << name;
            for (int q = 0; q < RmVolume::QuantityCount; ++q) {
                const auto quantity = static_cast<RmVolume::Quantity>(q);
                EXPECT_DOUBLE_EQ(row.Get(quantity), other->Get(quantity))
                    << fast[i]->GetChainage() << " " << name << " " << q;
            }
            total += row.Get(RmVolume::Volume);
        }
    }
    // Two empty results would agree as well; the total shows that there was something to compare.
    EXPECT_GT(total, 1000);
}

TEST(CrossVolume, APointWithoutANumberBoundsNoSlice) {
    // A damaged file may hold a profile point whose A is not a number, here the
    // first point of the last section's ground: the slices are those of the other
    // points, and the results those of the sound file.
    RmCrossFile file, clean;
    AddSections(file, {0, 20}, {{"1", 10}, {"11", 8}});
    AddSections(clean, {0, 20, 40}, {{"1", 10}, {"11", 8}});
    VmCoord at(0, 0);
    at.Move(tool::Angle(0), 0, 40);
    RmCross* cross = tarn::test::AddCross(*file.GetCrossList(), 40, at.X(), at.Y(), 0, -5, 5);
    auto* ground = new RmProfile("1");
    // The bad point comes first, where it could become the left end of the slices. The remaining
    // points match those AddSections() gives the sound file.
    for (const double a : {std::nan(""), -5.0, 5.0}) {
        auto* point = new RmProfilePoint();
        point->SetAZ(a, 10);
        point->SetZ(10);
        ground->Add(point);
    }
    cross->Add(ground);
    AddProfile(*cross, "11", {{-5, 8}, {5, 8}});
    cross->CalculateXY();
    RmVolumeSettings settings = Range(0, 40);
    file.CalcVolumes(&settings, nullptr);
    clean.CalcVolumes(&settings, nullptr);
    const auto damaged = Sections(file), sound = Sections(clean);
    ASSERT_EQ(damaged.size(), sound.size());
    // The maps are compared without tolerance. A result that is not a number would also fail, as
    // it equals nothing, not even itself.
    for (std::size_t i = 0; i < damaged.size(); ++i)
        EXPECT_EQ(Volumes(damaged[i]->GetVolumes()), Volumes(sound[i]->GetVolumes()))
            << damaged[i]->GetChainage();
}

TEST(CrossVolume, NullSettingsAreRefused) {
    RmCrossFile file;
    EXPECT_THROW(file.CalcVolumes(nullptr, nullptr), Exception);
}

TEST(CrossVolume, TheTraceIsWrittenOnlyWhenAsked) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("slice_trace_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto trace = folder / "slice.gt";
    RmCrossFile file;
    AddSections(file, {0, 20, 40}, {{"1", 10}, {"11", 8}});
    RmVolumeSettings settings = Range(0, 40);
    // First run without a folder: no file may appear, which also shows that the folder starts out
    // without an old trace.
    file.CalcVolumes(&settings, nullptr);
    EXPECT_FALSE(std::filesystem::exists(trace));

    RmCross::SetTraceFolder(cairn::Path(folder.string()));
    file.CalcVolumes(&settings, nullptr);
    // Reset before the checks, so that the setting does not outlast the one computation that needs
    // it.
    RmCross::SetTraceFolder(cairn::Path());
    std::ifstream in(trace);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The last section computed; no addresses.
    EXPECT_EQ(text.rfind("! Section    40.00,\n", 0), 0u) << text;
    EXPECT_EQ(text.find("0x"), std::string::npos);
    EXPECT_NE(text.find("Lim"), std::string::npos);
    EXPECT_NE(text.find("IN"), std::string::npos);
    std::filesystem::remove_all(folder);
}

} // namespace
