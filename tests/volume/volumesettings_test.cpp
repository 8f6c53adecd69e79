/*
 * Checks the volume settings: their defaults, the choice of rows by name patterns, the counted
 * hold on a border file, the geometry of border areas, and storage in an INI file. The geometry
 * tests build small lines, put them in a map file and pass it to SetBorder; InsideBorder and
 * CheckBorderOverlap then answer from that file's lines. The storage tests save settings that
 * differ from the defaults, load them into another object and compare field by field.
 */
#include "tarn/volume/volumesettings.h"

#include <gtest/gtest.h>

#include "support/temp.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/cairn/settings.h"
#include "platform/fellbase/exception.h"
#include "tarn/base/constants.h"
#include "tarn/files/filelist.h"
#include "tarn/files/mapfile.h"

namespace {

// An offset added to all plan coordinates of a case. In the millions a double keeps fewer digits
// after the point, so tolerances also meet coarser rounding.
struct Shift {
    double x, y;
};
// Every geometry case runs at the origin and at survey coordinates.
const Shift shifts[] = {{0, 0}, {2500000, 1200000}};

// A line through the given plan points (closed when the last repeats the first),
// named area in T2; centre marks the point with that index as an arc centre.
RmLine* Line(std::vector<std::pair<double, double>> points, Shift shift,
             const std::string& area = {}, int centre = -1) {
    RmData data;
    data.SetString(tarn::field::T2, area);
    auto* line = new RmLine(data, RmLine::TypeLine);
    for (const auto& [x, y] : points)
        line->Add(new RmPoint(VmCoord(x + shift.x, y + shift.y, 0), RmListPoint::TypeLinePoint));
    // The default of -1 marks no point; the index counts from zero in the order of the list.
    if (centre >= 0)
        line->GetItem(centre)->SetItemFlag(VmItem::FlagCentre);
    line->SetLineData(data);
    return line;
}

// Five points, the last equal to the first. That repeat is what makes the line a closed area
// rather than an open line.
std::vector<std::pair<double, double>> Square(double x0, double y0, double size) {
    return {{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}, {x0, y0}};
}

TEST(VolumeSettings, StartsWithTheDefaults) {
    const RmVolumeSettings s("road");
    EXPECT_EQ(s.name, "road");
    // 0x25 is 1 + 4 + 32, the three flags named in the next check.
    EXPECT_EQ(s.flags, 0x25u);
    EXPECT_EQ(s.flags, RmVolumeSettings::FlagCleanEdge | RmVolumeSettings::FlagCanalAverage |
                           RmVolumeSettings::FlagArrayResult);
    EXPECT_EQ(s.selectMode, 0);
    EXPECT_EQ(s.GetBorder(), nullptr);
    EXPECT_EQ(s.thinLimit, 1.0);
    EXPECT_EQ(s.thinSlopeLimit, 5.0);
    EXPECT_EQ(s.rockSlopeLimit, 5.0);
    EXPECT_EQ(s.startChainage, 0.0);
    EXPECT_EQ(s.endChainage, 0.0);
    EXPECT_EQ(s.hostValue, 0.0);
    EXPECT_EQ(s.hostNumber, 0);
    EXPECT_TRUE(s.selection.empty());
    EXPECT_TRUE(s.groups.empty());
    EXPECT_EQ(s.canalPattern, "*:11");
    EXPECT_EQ(s.continueDistance, 100.0);
    EXPECT_EQ(s.canalSlopes, (std::array<double, 3>{5.0, 0.0, 1.0}));
    struct Entry {
        const char* code;
        int mode;
        double slope;
    };
    // Code "11" stands in two entries that differ only in the sign of the slope, so entries are
    // told apart by position, not by code.
    const Entry table[] = {{"1", 0, 0.0}, {"2", 0, 0.0}, {"11", 0, -1.0}, {"11", 0, 1.0},
                           {"3", 0, 0.0}, {"4", 0, 0.0}, {"5", 0, 0.0}};
    // Stops the test here if the size is wrong, because the loop indexes all seven entries.
    ASSERT_EQ(s.continuation.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(s.continuation[i].code, table[i].code) << i;
        EXPECT_EQ(s.continuation[i].mode, table[i].mode) << i;
        EXPECT_EQ(s.continuation[i].slope, table[i].slope) << i;
    }
    // Listed in bit order, so entry i has to equal 1 << i, up to 4096 for the last of the 13. The
    // flags are saved as one number, so moving a bit would change the meaning of files already
    // stored.
    const unsigned int values[] = {
        RmVolumeSettings::FlagCleanEdge,      RmVolumeSettings::FlagAllVolumes,
        RmVolumeSettings::FlagCanalAverage,   RmVolumeSettings::FlagSubTotals,
        RmVolumeSettings::FlagSlopeAreas,     RmVolumeSettings::FlagArrayResult,
        RmVolumeSettings::FlagSeparateAreas,  RmVolumeSettings::FlagDeltaHeights,
        RmVolumeSettings::FlagHorizontal,     RmVolumeSettings::FlagContinueSurfaces,
        RmVolumeSettings::FlagContinueCanals, RmVolumeSettings::FlagPickLine,
        RmVolumeSettings::FlagSharpCorners};
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(values[i], 1u << i) << i;
    EXPECT_EQ(RmVolumeSettings::FlagAllVolumes, RmVolume::FlagAllVolumes);
    EXPECT_EQ(RmVolumeSettings::FlagCanalAverage, RmVolume::FlagCanalAverage);
}

TEST(VolumeSettings, SelectedSurfaceFollowsThePatterns) {
    struct Case {
        VmStringSet selection;
        const char* name;
        bool selected;
    };
    // An empty selection accepts everything, and otherwise one matching pattern is enough. The
    // part of the code from "." on may be missing from the pattern, so "*:11" takes "A:11.1" but
    // not "A:110". With a colon the row must have a space: "*:11" refuses plain "11", and an empty
    // side of the colon works like "*". A lone "*" takes rows with and without a space.
    const Case cases[] = {
        {{}, "anything", true},
        {{"*"}, "A:12", true},
        {{"*:11"}, "11", false},
        {{"*:11"}, "A:11", true},
        {{"*:11"}, "A:11.1", true},
        {{"*:11"}, "A:12", false},
        {{"*:11"}, "A:110", false},
        {{":11"}, "B:11.2", true},
        {{"11"}, "11.5", true},
        {{"11"}, "A:11", false},
        {{"11"}, "110", false},
        {{"A:11"}, "A:11.3", true},
        {{"A:11"}, "B:11", false},
        {{"A:"}, "A:7", true},
        {{"A:*"}, "A:7.1", true},
        {{"A:*"}, "B:7", false},
        {{"A:*"}, "7", false},
        {{":"}, "Q:1", true},
        {{":"}, "1", false},
        {{"*:*"}, "Q:1", true},
        {{"*:*"}, "1", false},
        {{"1", "2"}, "2", true},
        {{"1", "2"}, "3", false},
        {{"*", "1"}, "3", true},
        {{"B:*", ":11"}, "A:11", true},
        {{"B:*", ":11"}, "A:12", false},
        // The cut is in the code part only: a space holding "." stays whole.
        {{"P.1:*"}, "P.1:11.2", true},
        {{"P.1:11"}, "P.1:11.2", true},
        {{"P"}, "P.1:11", false},
    };
    for (const auto& c : cases) {
        RmVolumeSettings s;
        s.selection = c.selection;
        EXPECT_EQ(s.SelectedSurface(c.name), c.selected)
            << c.name << " with " << (c.selection.empty() ? "" : *c.selection.begin());
        // This mode overrides the patterns, so even the rows refused above are accepted.
        s.selectMode = RmVolumeSettings::SelectAll;
        EXPECT_TRUE(s.SelectedSurface(c.name)) << c.name;
    }
}

TEST(VolumeSettings, CheckVolumesKeepsOnlySelectedRows) {
    RmVolumeSettings s;
    s.selection = {"*:11", "1"};
    RmVolumeSet set;
    for (const char* name : {"1", "1.2", "2", "A:11", "A:11.1", "A:12", "11"})
        set.Add("", RmVolume("", name), 1.0);
    // The set is changed in place. "1.2" stays through the pattern "1", while "11" goes: "*:11"
    // wants a space, and "1" does not match as a mere beginning.
    s.CheckVolumes(set);
    std::vector<std::string> kept;
    for (const auto& [name, row] : set)
        kept.push_back(name);
    EXPECT_EQ(kept, (std::vector<std::string>{"1", "1.2", "A:11", "A:11.1"}));
}

TEST(VolumeSettings, TheBorderFileIsCountedOncePerHolder) {
    RmMapFile first, second;
    {
        RmVolumeSettings s;
        s.SetBorder(&first);
        EXPECT_EQ(first.GetRefCount(), 1u);
        EXPECT_TRUE(first.Locked());
        s.SetBorder(&first); // the same file again: still one reference
        EXPECT_EQ(first.GetRefCount(), 1u);
        {
            RmVolumeSettings copy(s);
            EXPECT_EQ(copy.GetBorder(), &first);
            EXPECT_EQ(first.GetRefCount(), 2u);
            RmVolumeSettings assigned;
            assigned.SetBorder(&second);
            // Assignment lets go of the second file before or after taking the first, but must end
            // with one reference each way: s, the copy and this object now hold the first.
            assigned = s;
            EXPECT_EQ(first.GetRefCount(), 3u);
            EXPECT_EQ(second.GetRefCount(), 0u);
            assigned = assigned; // self-assignment keeps its one reference
            EXPECT_EQ(first.GetRefCount(), 3u);
            // A move hands the reference over, so the count stays at 3 and the source is left
            // without a border.
            RmVolumeSettings moved(std::move(copy));
            EXPECT_EQ(copy.GetBorder(), nullptr);
            EXPECT_EQ(first.GetRefCount(), 3u);
            // Brings the first file down to two holders, s and moved; the move assignment that
            // follows drops one more.
            assigned.SetBorder(&second);
            moved = std::move(assigned); // drops first, takes over second
            EXPECT_EQ(first.GetRefCount(), 1u);
            EXPECT_EQ(second.GetRefCount(), 1u);
            EXPECT_EQ(moved.GetBorder(), &second);
        }
        EXPECT_EQ(first.GetRefCount(), 1u);
        EXPECT_EQ(second.GetRefCount(), 0u);
        s.SetBorder(nullptr);
        EXPECT_EQ(first.GetRefCount(), 0u);
        // Left in place on purpose of the block's end: the destructor has to release it, which the
        // counts below confirm.
        s.SetBorder(&second);
    }
    EXPECT_EQ(first.GetRefCount(), 0u);
    EXPECT_EQ(second.GetRefCount(), 0u);
}

TEST(VolumeSettings, AFileListKeepsTheBorderFileWhileSettingsHoldIt) {
    RmFileList list;
    // The list takes over the released pointer, and the one it returns is used only to name the
    // file in later calls.
    RmFile* border = list.Add(RmMapFile::Create().release(), false);
    auto settings = std::make_unique<RmVolumeSettings>();
    settings->SetBorder(static_cast<RmMapFile*>(border));
    RmVolumeSettings copy = *settings;
    // Each round tries the removal while that many holders remain, then lets one go. The attempt
    // has to throw both times, so the file must still be in the list for the next round.
    for (int holders = 2; holders > 0; --holders) {
        try {
            list.Remove(border, true);
            ADD_FAILURE() << "a referenced file was removed";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Key(), tarn::key::FileLocked);
        }
        // Destroying the settings and setting a null border are two different ways to release the
        // hold, and both are covered.
        if (holders == 2)
            settings.reset(); // the copy still holds it
        else
            copy.SetBorder(nullptr);
    }
    // With no holder left the same call succeeds, and the emptied list has no file to return or to
    // make active.
    EXPECT_EQ(list.Remove(border, true), nullptr);
    EXPECT_EQ(list.GetActive(), nullptr);
}

TEST(VolumeSettings, SetBorderAnswersWhetherABorderAreaHasAnArc) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> points;
        int centre;
        bool answer;
    };
    // Only a closed line that encloses an area counts. The fourth row is closed by its
    // coordinates, but two points enclose nothing, so its centre mark is ignored.
    const Case cases[] = {
        {"closed, no arc", Square(0, 0, 10), -1, false},
        {"closed with a centre", {{0, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}, {0, 0}}, 3, true},
        {"open with a centre", {{0, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}}, 3, false},
        {"two points only", {{0, 0}, {0, 0}}, 1, false},
    };
    for (const Shift shift : shifts) {
        for (const auto& c : cases) {
            RmMapFile map;
            map.GetLines()->Add(Line(c.points, shift, "", c.centre));
            RmVolumeSettings s;
            EXPECT_EQ(s.SetBorder(&map), c.answer) << c.what;
            // The answer is information, not success: the file is held whether it is true or
            // false.
            EXPECT_EQ(map.GetRefCount(), 1u);
        }
    }
    RmVolumeSettings s;
    EXPECT_FALSE(s.SetBorder(nullptr));
}

TEST(VolumeSettings, InsideBorderGivesTheAreaName) {
    for (const Shift shift : shifts) {
        RmVolumeSettings s;
        std::string area = "stale";
        // Without a border every point counts as inside, and the old area name is cleared rather
        // than kept.
        EXPECT_TRUE(s.InsideBorder(VmCoord(shift.x + 1e6, shift.y), area));
        EXPECT_EQ(area, "");

        RmMapFile map;
        map.GetLines()->Add(Line(Square(0, 0, 10), shift, "North"));
        map.GetLines()->Add(Line(Square(20, 0, 10), shift, "South"));
        map.GetLines()->Add(Line({{40, 0}, {50, 0}, {50, 10}}, shift, "Open"));
        s.SetBorder(&map);
        struct Case {
            double x, y;
            bool inside;
            const char* area;
        };
        // The point (15, 5) lies in the gap between the squares. The point (49, 1) would be inside
        // the third line if its ends were joined, so its refusal shows that open lines form no
        // area.
        const Case cases[] = {
            {5, 5, true, "North"}, {25, 5, true, "South"}, {15, 5, false, ""}, {49, 1, false, ""}};
        for (const auto& c : cases) {
            // Set again for each case, so that a name left by the case before cannot pass for an
            // answer.
            area = "stale";
            EXPECT_EQ(s.InsideBorder(VmCoord(c.x + shift.x, c.y + shift.y), area), c.inside)
                << c.x << " " << c.y;
            EXPECT_EQ(area, c.area);
        }
    }
}

TEST(VolumeSettings, CheckBorderOverlapFindsCrossingAndNestedAreas) {
    using Points = std::vector<std::pair<double, double>>;
    struct Case {
        const char* what;
        std::vector<Points> lines;
        bool overlap;
    };
    // The tolerance lies between the two near misses: 0.0005 of overlap is ignored and 0.01 is
    // reported. In the nested case no edges cross, so looking for crossings alone would miss it.
    const Case cases[] = {
        {"apart", {Square(0, 0, 10), Square(20, 0, 10)}, false},
        {"crossing", {Square(0, 0, 10), Square(5, 5, 10)}, true},
        {"nested", {Square(0, 0, 10), Square(2, 2, 3)}, true},
        {"sharing an edge", {Square(0, 0, 10), Square(10, 0, 10)}, false},
        {"sharing a corner", {Square(0, 0, 10), Square(10, 10, 10)}, false},
        {"overlapping by less than the tolerance",
         {Square(0, 0, 10), Square(9.9995, 1, 10)},
         false},
        {"overlapping by more than the tolerance", {Square(0, 0, 10), Square(9.99, 1, 10)}, true},
        {"one line", {Square(0, 0, 10)}, false},
        {"a one-point line does not count", {Square(0, 0, 10), {{5, 5}}}, false},
        {"the third of three crosses the first",
         {Square(0, 0, 10), Square(30, 0, 10), Square(8, 8, 10)},
         true},
    };
    for (const Shift shift : shifts) {
        for (const auto& c : cases) {
            RmMapFile map;
            for (const Points& points : c.lines)
                map.GetLines()->Add(Line(points, shift));
            RmVolumeSettings s;
            // Without a border there is nothing to overlap, so the answer is false.
            EXPECT_FALSE(s.CheckBorderOverlap());
            s.SetBorder(&map);
            EXPECT_EQ(s.CheckBorderOverlap(), c.overlap) << c.what << " at " << shift.x;
        }
    }
}

TEST(VolumeSettings, CheckBorderOverlapOfManyAreasFindsTheOnePair) {
    // A grid of 100 x 100 squares with gaps, one of them moved onto its neighbour.
    RmMapFile map;
    // The squares are 10 wide at steps of 20, so none touch. The 10,000 areas make about 50
    // million pairs, which makes testing each pair in full costly.
    for (int i = 0; i < 100; ++i)
        for (int j = 0; j < 100; ++j)
            map.GetLines()->Add(Line(Square(i * 20.0, j * 20.0, 10), {0, 0}));
    RmVolumeSettings s;
    s.SetBorder(&map);
    EXPECT_FALSE(s.CheckBorderOverlap());
    // Overlaps just the square at 1000 to 1010, as the next one begins at 1020. It is added after
    // the border was set and checked once, so the answer may not be remembered from the first
    // call.
    map.GetLines()->Add(Line(Square(1005, 1005, 10), {0, 0}));
    EXPECT_TRUE(s.CheckBorderOverlap());
}

// Read in binary, so line ends are compared just as they are stored.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives the stored fields values other than their defaults, so a field that is not saved or not
// loaded shows up as a difference. Border and groups are left alone.
RmVolumeSettings Changed() {
    RmVolumeSettings s("earthworks");
    s.flags = 0x80001A02u; // bit 31 too
    s.selectMode = 2;
    // The entries hold the list separator, the escape character, a leading blank and a trailing
    // tab, all of which would be lost or misread without escaping.
    s.selection = {"*:11", "A;B", "back\\slash", "2", " x\t"};
    s.thinLimit = 0.1;
    // One third has no short decimal form, so it comes back equal only if enough digits are
    // written.
    s.thinSlopeLimit = 1.0 / 3.0;
    s.rockSlopeLimit = 7.5;
    s.startChainage = 120.125;
    s.endChainage = 2450.0;
    s.hostValue = -1e-20;
    s.hostNumber = -7;
    s.canalPattern = "B:11";
    s.continueDistance = 55.5;
    s.canalSlopes = {1.5, 2.5, 3.5};
    for (std::size_t i = 0; i < s.continuation.size(); ++i)
        s.continuation[i] = {"C" + std::to_string(i), static_cast<int>(i) + 1, 0.25 * double(i)};
    return s;
}

// Doubles are compared exactly, since saving must not round them. Border and groups are not
// compared.
void ExpectSame(const RmVolumeSettings& a, const RmVolumeSettings& b) {
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.selectMode, b.selectMode);
    EXPECT_EQ(a.selection, b.selection);
    EXPECT_EQ(a.thinLimit, b.thinLimit);
    EXPECT_EQ(a.thinSlopeLimit, b.thinSlopeLimit);
    EXPECT_EQ(a.rockSlopeLimit, b.rockSlopeLimit);
    EXPECT_EQ(a.startChainage, b.startChainage);
    EXPECT_EQ(a.endChainage, b.endChainage);
    EXPECT_EQ(a.hostValue, b.hostValue);
    EXPECT_EQ(a.hostNumber, b.hostNumber);
    EXPECT_EQ(a.canalPattern, b.canalPattern);
    EXPECT_EQ(a.continueDistance, b.continueDistance);
    EXPECT_EQ(a.canalSlopes, b.canalSlopes);
    for (std::size_t i = 0; i < a.continuation.size(); ++i) {
        EXPECT_EQ(a.continuation[i].code, b.continuation[i].code) << i;
        EXPECT_EQ(a.continuation[i].mode, b.continuation[i].mode) << i;
        EXPECT_EQ(a.continuation[i].slope, b.continuation[i].slope) << i;
    }
}

struct VolumeSettingsFile : ::testing::Test {
    std::filesystem::path file = tarn::test::TempPath("settings.ini");
    void TearDown() override {
        // The host's settings are shared by the whole process, so they are detached from the file
        // before it is deleted and do not carry over into the next test.
        cairn::Settings::SetFile(cairn::Path());
        std::filesystem::remove(file);
    }
};

TEST_F(VolumeSettingsFile, SaveAndLoadRoundTripThroughTheFile) {
    std::ofstream(file) << "; host\n[FILE]\nElementColor=3\n";
    const RmVolumeSettings saved = Changed();
    {
        cairn::Config config{cairn::Path(file.string())};
        ASSERT_TRUE(saved.Save(config));
    }
    const std::string text = ReadFile(file);
    // Searching backwards from position 0 can match only at the start, so this is a prefix check:
    // the comment and the foreign section stay, and the new section follows them.
    EXPECT_EQ(text.rfind("; host\n[FILE]\nElementColor=3\n[VOLUME]\n", 0), 0u) << text;
    // The line breaks on both sides make each match a whole line. The flags are written as a
    // signed number: 0x80001A02 is 6658 - 2147483648 = -2147476990. Tiny numbers appear without an
    // exponent, and numbered keys count from 1, so VolumeContinueCode7 is entry 6 of the array.
    for (const char* line :
         {"\nVolumeFlags=-2147476990\n", "\nVolumeName=earthworks\n", "\nVolumeSelectMode=2\n",
          "\nVolumeSurfaces=\\sx\\t;*:11;2;A\\;B;back\\\\slash\n", "\nVolumeThinLimit=0.1\n",
          "\nVolumeStart=120.125\n", "\nVolumeEnd=2450\n",
          "\nVolumeHostValue=-0.00000000000000000001\n", "\nVolumeHostNumber=-7\n",
          "\nVolumeCanalPattern=B:11\n", "\nVolumeContinueDistance=55.5\n",
          "\nVolumeCanalSlope3=3.5\n", "\nVolumeContinueCode7=C6\n", "\nVolumeContinueMode7=7\n",
          "\nVolumeContinueSlope7=1.5\n", "\nVolumeRockSlopeLimit=7.5\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;

    const cairn::Config again{cairn::Path(file.string())};
    RmVolumeSettings loaded;
    loaded.Load(again);
    ExpectSame(loaded, saved);
    EXPECT_EQ(again.GetInt("FILE", "ElementColor"), 3);

    // Through the host's settings as well.
    ASSERT_TRUE(cairn::Settings::SetFile(cairn::Path(file.string())));
    // The calls without an argument work on the host's settings, so this Load reads the file just
    // set and the later Save writes back to it.
    RmVolumeSettings host;
    host.Load();
    ExpectSame(host, saved);
    host.name = "changed";
    ASSERT_TRUE(host.Save());
    EXPECT_NE(ReadFile(file).find("\nVolumeName=changed\n"), std::string::npos);
}

TEST_F(VolumeSettingsFile, LoadKeepsValuesWhoseKeysAreMissingOrNoNumbers) {
    // Section and key names match in any case, with blanks allowed around "=". Text after a
    // number, an empty number, "inf" and a value too large for an int are all refused, while "+3"
    // is accepted. An empty text is a value in its own right and clears the selection and the
    // name.
    std::ofstream(file) << "[volume]\n"
                           "volumethinlimit = 0.25\n"
                           "VolumeRockSlopeLimit=steep\n"
                           "VolumeStart=12.5m\n"
                           "VolumeEnd=\n"
                           "VolumeHostValue=inf\n"
                           "VolumeSelectMode=99999999999\n"
                           "VolumeContinueMode2=+3\n"
                           "VolumeSurfaces=\n"
                           "VolumeName=\n";
    const cairn::Config config{cairn::Path(file.string())};
    // Starting from changed values tells a kept field from one that was reset to its default.
    RmVolumeSettings s = Changed();
    s.Load(config);
    RmVolumeSettings expected = Changed();
    expected.thinLimit = 0.25;
    expected.continuation[1].mode = 3;
    expected.selection.clear();
    expected.name.clear();
    ExpectSame(s, expected);

    // An empty store changes nothing.
    RmVolumeSettings fresh;
    fresh.Load(cairn::Config());
    ExpectSame(fresh, RmVolumeSettings());
}

TEST_F(VolumeSettingsFile, ValuesThatAreNotFiniteAreSavedEmpty) {
    RmVolumeSettings s;
    s.thinLimit = std::numeric_limits<double>::infinity();
    s.endChainage = std::numeric_limits<double>::quiet_NaN();
    // A store without a file keeps its values in memory, and saving to it still succeeds.
    cairn::Config config;
    ASSERT_TRUE(s.Save(config));
    // The fallback "x" would come back if the key were missing, so the empty result proves that
    // the key was written without a value.
    EXPECT_EQ(config.GetString(RmVolumeSettings::Section, "VolumeThinLimit", "x"), "");
    EXPECT_EQ(config.GetString(RmVolumeSettings::Section, "VolumeEnd", "x"), "");
    RmVolumeSettings loaded;
    loaded.thinLimit = 2.0;
    loaded.Load(config);
    // An empty number leaves the field as it was: 2.0 set just before, and the default 0.0 for the
    // end chainage.
    EXPECT_EQ(loaded.thinLimit, 2.0);
    EXPECT_EQ(loaded.endChainage, 0.0);
}

TEST_F(VolumeSettingsFile, AFailedSaveIsReported) {
    // Neither folder on this path exists, so the file cannot be written.
    cairn::Config config{cairn::Path((file / "no" / "such.ini").string())};
    EXPECT_FALSE(RmVolumeSettings().Save(config));
    // The values reach the store in memory before the write fails, so a false result does not mean
    // an unchanged store.
    EXPECT_EQ(config.GetString(RmVolumeSettings::Section, "VolumeCanalPattern"), "*:11");
}

} // namespace
