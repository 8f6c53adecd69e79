/*
 * Checks that cross sections survive the way into LandXML text and back, and that bad input is
 * refused without side effects. Most tests build a map and a cross-section file in memory, export
 * both to a string, import that into empty files and compare positions, offsets and quantities, or
 * export again and compare the texts. Others feed in XML from a data file or written out in the
 * test. The sections hang on a named alignment, so the map and the cross file have to go together
 * in each export. The plan system is global and decides the sign of the offsets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "landxml/landxml_fixture.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/geometry.h"
#include "tarn/cross/cross.h"
#include "tarn/cross/crosscutter.h"
#include "tarn/cross/crossfile.h"
#include "tarn/volume/volume.h"

using lxfixture::Options;

namespace {

// Reads in binary mode so that the bytes arrive unchanged. If the file cannot be opened the result
// is an empty string, and the failure shows up later in the import.
std::string Slurp(const std::string& name) {
    std::ifstream in(std::string(TARN_SOURCE_DIR) + "/tests/landxml/data/" + name,
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gathers the sections in list order so that tests can use an index. The pointers still belong to
// the file and are good just as long as it lives and keeps its sections. The list ends at End(),
// not at null.
std::vector<const RmCross*> Sections(const RmCrossFile& file) {
    std::vector<const RmCross*> sections;
    const RmCrossList& list = *file.GetCrossList();
    for (const RmCross* c = list.First(); c != list.End(); c = c->GetNext())
        sections.push_back(c);
    return sections;
}

std::vector<const RmProfile*> Profiles(const RmCross& cross) {
    std::vector<const RmProfile*> profiles;
    for (const RmProfile* p = cross.First(); p != cross.End(); p = p->GetNext())
        profiles.push_back(p);
    return profiles;
}

// "A Z" of every point of the profile.
std::string AZ(const RmProfile& profile) {
    // The stream prints six significant digits, so 0.30000000000000004 comes out as "0.3". That
    // keeps expected strings short, but exact values have to be checked by comparing exports.
    std::ostringstream text;
    for (const RmProfilePoint* p = profile.First(); p != profile.End(); p = p->GetNext())
        text << (p == profile.First() ? "" : " ") << p->GetA() << " " << p->Z();
    return text.str();
}

// Points are added in the order given, which profile "9" depends on. The pointer handed back lets
// the caller go on adding points, as CrossFile does with the one that has no height.
RmProfile* AddProfile(RmCross& cross, const char* name,
                      const std::vector<std::pair<double, double>>& az) {
    auto* profile = new RmProfile(std::string(name));
    for (const auto& [a, z] : az) {
        auto* point = new RmProfilePoint();
        point->SetAZ(a, z);
        profile->Add(point);
    }
    return cross.Add(profile);
}

// The first argument of RmVolume stays empty, so a space travels inside the name, as in "A:2". The
// thin volume is a value of its own, which the cut and fill sums add to the volume.
RmVolume Row(const char* name, double area, double volume, double thin = 0) {
    RmVolume row({}, name);
    row.Set(RmVolume::SectionArea, area);
    row.Set(RmVolume::Volume, volume);
    row.Set(RmVolume::ThinVolume, thin);
    return row;
}

// Two cross sections on the alignment "A1" of the fixture map (chainages 1000.5
// to about 1178.5): the first with a result set of cut, fill and other rows, a
// profile with a value that needs 17 digits and a profile "9" in its own order; the
// second on the arc, without results and with a point without a height.
std::unique_ptr<RmCrossFile> CrossFile() {
    auto file = std::make_unique<RmCrossFile>();
    auto* first = new RmCross();
    first->SetChainage(1010.25);
    AddProfile(*first, "1", {{-10, 100.5}, {0, 0.1 + 0.2}, {12.5, 101}});
    AddProfile(*first, "A:11", {{-4, 100}, {4, 100.25}});
    // A falls from 3 to -2 here, against the rising order of the other profiles, so that a reader
    // or writer that sorts or turns the list would be noticed.
    AddProfile(*first, "9", {{3, 7}, {-2, 8}});
    RmVolumeSet& set = first->GetVolumes();
    set.Add({}, Row("1", 2.5, 10, 1), 1);     // cut, its thin volume counted
    set.Add({}, Row("A:2", 0.25, 3), 1);      // rock under space A: cut
    set.Add({}, Row("18", 0.125, 0.5), 1);    // above the top soil: cut
    set.Add({}, Row("11", 4, 40), 1);         // fill
    set.Add({}, Row("A:12", 0.5, 5, 0.5), 1); // fill
    // The quantities of this row and the next are far larger than the rest, so counting either one
    // as cut or fill would show plainly in the sums.
    set.Add({}, Row("9", 100, 1000), 1);      // neither
    set.Add({}, Row("A:10", 100, 1000), 1);   // neither
    file->GetCrossList()->Add(first);
    auto* second = new RmCross();
    second->SetChainage(1150); // on the arc
    RmProfile* ground = AddProfile(*second, "1", {{-5, 99}, {5, 98.5}});
    auto* bare = new RmProfilePoint();
    bare->SetA(1);
    // The missing height is expressed by the cleared flag and not by a special Z value. The export
    // leaves the point out and adds it to its skipped count.
    bare->ClearCoordFlag(VmCoord::FlagZ);
    ground->Add(bare);
    file->GetCrossList()->Add(second);
    return file;
}

// Writes the sections under the alignment named, by default the fixture's "A1". A caller that has
// no use for the counts leaves the pointer null. Options keeps just the address of cross, which is
// enough as the export ends within this call.
std::string Export(const RmMapFile& map, const RmCrossFile& cross,
                   RmLandXmlCounts* counts = nullptr, const char* alignment = "A1") {
    RmLandXmlOptions options = Options(alignment);
    options.cross = &cross;
    std::ostringstream out;
    const RmLandXmlCounts written = RmExportLandXml(map, out, options);
    if (counts)
        *counts = written;
    return out.str();
}

// Fills both files from one text. Exceptions pass through to the caller, which the tests for
// faulty input rely on.
RmLandXmlCounts Import(const std::string& text, RmMapFile& map, RmCrossFile& cross) {
    std::istringstream in(text);
    return RmImportLandXml(in, map, &cross);
}

} // namespace

TEST(LandXmlCross, CutAndFillOfTheResultRows) {
    auto file = CrossFile();
    const RmLandXmlCutFill sums = RmLandXmlCutFill::Of(Sections(*file)[0]->GetVolumes());
    // The summands and sums, such as 2.875 and 14.5, are exact in binary, so plain equality holds
    // here. In the volume, 10 and the thin 1 come from row 1, 3 from A:2 and 0.5 from 18.
    EXPECT_EQ(sums.areaCut, 2.5 + 0.25 + 0.125);
    EXPECT_EQ(sums.volumeCut, 10 + 1 + 3 + 0.5);
    EXPECT_EQ(sums.areaFill, 4 + 0.5);
    EXPECT_EQ(sums.volumeFill, 40 + 5 + 0.5);
    const RmLandXmlCutFill none = RmLandXmlCutFill::Of(RmVolumeSet());
    EXPECT_EQ(none.areaCut + none.areaFill + none.volumeCut + none.volumeFill, 0);
}

TEST(LandXmlCross, WritesTheCrossSectionsUnderTheAlignment) {
    auto map = lxfixture::Map();
    auto file = CrossFile();
    RmLandXmlCounts counts;
    const std::string text = Export(*map, *file, &counts);
    EXPECT_EQ(counts.crossSections, 2u);
    EXPECT_EQ(counts.skipped, 2u); // the line of one point, the point without a height
    const std::size_t sects = text.find("<CrossSects>");
    ASSERT_NE(sects, std::string::npos) << text;
    // Quantities and surfaces have to follow the geometry inside the same alignment. If the
    // closing tag were missing, find would give npos, the largest value, and the comparison would
    // fail as well.
    EXPECT_LT(text.find("</CoordGeom>", text.find("<Alignment ")), sects);
    EXPECT_LT(sects, text.find("</Alignment>"));
    EXPECT_NE(text.find("<CrossSect sta=\"1010.25\" areaCut=\"2.875\" areaFill=\"4.5\" "
                        "volumeCut=\"14.5\" volumeFill=\"45.5\">"),
              std::string::npos)
        << text;
    // A runs -10, 0, 12.5 in the profile; negated and put in ascending order it reads -12.5, 0,
    // 10, so the heights turn round too. Zero has to print as 0 and not as -0, and the middle
    // height needs its 17 digits to read back as the same double.
    EXPECT_NE(text.find("<CrossSectSurf name=\"1\">\n            <PntList2D>-12.5 101 0 "
                        "0.30000000000000004 10 100.5</PntList2D>"),
              std::string::npos)
        << text;
    // The offsets are -A (A grows to the left on the ground in plan system 0), in
    // ascending order but in the profile "9", which keeps its own.
    EXPECT_NE(text.find("<CrossSectSurf name=\"A:11\">"), std::string::npos);
    EXPECT_NE(text.find("<PntList2D>-4 100.25 4 100</PntList2D>"), std::string::npos);
    // A 3 and -2 become -3 and 2 in their old sequence. Turned round like the lists above, this
    // one would read 2 8 -3 7.
    EXPECT_NE(text.find("<PntList2D>-3 7 2 8</PntList2D>"), std::string::npos);
    // No result rows, no quantities.
    EXPECT_NE(text.find("<CrossSect sta=\"1150\">"), std::string::npos) << text;
    // The point without a height has A 1 and would stand between these two at offset -1.
    EXPECT_NE(text.find("<PntList2D>-5 98.5 5 99</PntList2D>"), std::string::npos);
}

TEST(LandXmlCross, RefusesCrossSectionsItCannotPlace) {
    auto map = lxfixture::Map();
    auto file = CrossFile();
    RmCrossFile longitudinal(RmCrossFile::TypeProfileFile);
    RmCrossFile off;
    auto* before = new RmCross();
    // Just 0.1 short of the start, so a position before the alignment is refused and not moved to
    // its end.
    before->SetChainage(1000.4); // the alignment starts at 1000.5
    off.GetCrossList()->Add(before);
    struct Case {
        const char* what;
        const char* alignment;
        const RmCrossFile* cross;
    };
    for (const Case& c : {Case{"no alignment", "", file.get()},
                          Case{"longitudinal profile file", "A1", &longitudinal},
                          Case{"off the alignment", "A1", &off}}) {
        RmLandXmlOptions options = Options(c.alignment);
        options.cross = c.cross;
        std::ostringstream out;
        try {
            RmExportLandXml(*map, out, options);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Key(), "VA_ERROR") << c.what;
        }
        // The checks must come before the first output: a refused export leaves the stream empty,
        // not with half a document.
        EXPECT_TRUE(out.str().empty()) << c.what;
    }
    RmMapFile into;
    // The text itself is a good export, made outside the EXPECT_THROW, so the exception can come
    // from the import alone: it is the type of the target file that is refused.
    std::istringstream in(Export(*map, *file));
    EXPECT_THROW(RmImportLandXml(in, into, &longitudinal), Exception);
}

TEST(LandXmlCross, RoundTripGivesBackTheCrossSections) {
    for (int system : {0, 1}) {
        const int saved = GetXySystem();
        // Set before the map is built, so that building, export and import work under the same
        // plan system, and put back at the end of the pass for the tests that follow.
        SetXySystem(system);
        auto map = lxfixture::Map();
        auto file = CrossFile();
        const std::string first = Export(*map, *file);
        RmMapFile again;
        RmCrossFile cross;
        const RmLandXmlCounts counts = Import(first, again, cross);
        EXPECT_EQ(counts.crossSections, 2u);
        // Comparing whole texts covers each number at full precision, including the 17-digit
        // height that AZ would round.
        EXPECT_EQ(Export(again, cross), first) << system;

        const auto sections = Sections(cross);
        ASSERT_EQ(sections.size(), 2u);
        const RmLine& axis = *again.GetLines()->FindLine("A1");
        for (const RmCross* c : sections) {
            // On the alignment at its chainage, across it.
            RmCrossCutter::Station station;
            ASSERT_TRUE(RmCrossCutter::StationAt(axis, c->GetChainage(), station));
            EXPECT_EQ(c->GetSection().X(), station.at.X());
            EXPECT_EQ(c->GetSection().Y(), station.at.Y());
            EXPECT_EQ(c->GetDirection().Get(), station.direction.Get());
            for (const RmProfile* p : Profiles(*c))
                for (const RmProfilePoint* q = p->First(); q != p->End(); q = q->GetNext()) {
                    // Starts at the station and goes A along the section's direction, a negative A
                    // to the other side, which must lead to the point's own coordinates. Heights
                    // play no part, so the distance is taken in plan.
                    VmCoord at = station.at;
                    at.Move(station.direction, q->GetA());
                    EXPECT_NEAR(q->Distance(at, tarn::axis::Plan), 0, 1e-9);
                }
        }
        // The first lies on the straight piece from (0, 0) to (100, 0), 9.75 along.
        EXPECT_NEAR(sections[0]->GetSection().X(), 9.75, 1e-9);
        EXPECT_NEAR(sections[0]->GetSection().Y(), 0, 1e-9);
        // These match the widest reach of the three profiles: "1" goes from -10 to 12.5, "A:11"
        // from -4 to 4 and "9" from -2 to 3.
        EXPECT_EQ(sections[0]->GetLeft(), -10);
        EXPECT_EQ(sections[0]->GetRight(), 12.5);
        // The second lies on the arc around (100, 50): 50 from its centre, its
        // section line through the centre.
        const RmSection& onArc = sections[1]->GetSection();
        const VmCoord centre(100, 50);
        EXPECT_NEAR(onArc.Distance(centre, tarn::axis::Plan), 50, 1e-9);
        VmCoord ahead = onArc;
        // This also settles the sense of the direction: a positive move leads to the centre, while
        // the opposite one would end 100 away from it.
        ahead.Move(sections[1]->GetDirection(), 50);
        EXPECT_NEAR(ahead.Distance(centre, tarn::axis::Plan), 0, 1e-9);
        const auto profiles = Profiles(*sections[0]);
        ASSERT_EQ(profiles.size(), 3u);
        EXPECT_EQ(profiles[1]->GetString(0), "A:11");
        EXPECT_EQ(AZ(*profiles[0]), "-10 100.5 0 0.3 12.5 101");
        EXPECT_EQ(AZ(*profiles[2]), "3 7 -2 8");
        // A negative offset lies to the left of the alignment on the ground: north of
        // it where X is the easting, west of it (a smaller Y) where X is the northing.
        const RmProfilePoint& leftmost = system == 0 ? *profiles[0]->Last() : *profiles[0]->First();
        EXPECT_NE(first.find(system == 0 ? "<PntList2D>-12.5 101 " : "<PntList2D>-10 100.5 "),
                  std::string::npos);
        EXPECT_NEAR(leftmost.Y(), system == 0 ? 12.5 : -10, 1e-9);
        const RmVolumeSet& set = sections[0]->GetVolumes();
        // Seven rows went out, but the text carries just the totals of cut and fill. They come
        // back as one row each, "1" for cut and "11" for fill, with the thin volumes already
        // inside the volume, which is why the second export still matches.
        ASSERT_EQ(set.size(), 2u);
        EXPECT_EQ(set.Get("1")->Get(RmVolume::SectionArea), 2.875);
        EXPECT_EQ(set.Get("1")->Get(RmVolume::Volume), 14.5);
        EXPECT_EQ(set.Get("11")->Get(RmVolume::SectionArea), 4.5);
        EXPECT_EQ(set.Get("11")->Get(RmVolume::Volume), 45.5);
        EXPECT_TRUE(sections[1]->GetVolumes().empty());
        SetXySystem(saved);
    }
}

TEST(LandXmlCross, TheImportedCrossSectionsSaveAndReadBack) {
    auto map = lxfixture::Map();
    auto file = CrossFile();
    RmMapFile again;
    RmCrossFile cross;
    Import(Export(*map, *file), again, cross);
    // The process id keeps test runs that go on at the same time from writing to one another's
    // file.
    const std::string path =
        testing::TempDir() + "/landxml_cross_" + std::to_string(::getpid()) + ".cs";
    cross.SaveAs(cairn::Path(path));
    auto read = RmCrossFile::Open(cairn::Path(path));
    std::remove(path.c_str());
    // The file has no place for the results: all else is as imported.
    for (RmCross* c = cross.GetCrossList()->First(); c != cross.GetCrossList()->End();
         c = c->GetNext())
        c->GetVolumes().Clear();
    // Has to come after the clearing: an export made earlier would still carry the quantities and
    // could not equal that of the file read back.
    const std::string expected = Export(again, cross);
    EXPECT_EQ(Export(again, *read), expected);
    EXPECT_EQ(expected.find("areaCut"), std::string::npos);
}

TEST(LandXmlCross, ReadsTheCrossSectionsOfAnotherProgram) {
    RmMapFile map;
    RmCrossFile cross;
    const RmLandXmlCounts counts = Import(Slurp("foreign.xml"), map, cross);
    EXPECT_EQ(counts.crossSections, 2u);
    const auto sections = Sections(cross);
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0]->GetChainage(), 300);
    EXPECT_EQ(sections[1]->GetChainage(), 320);
    // The alignment runs north from (2000, 5000) at chainage 250.
    EXPECT_NEAR(sections[0]->GetSection().X(), 2000, 1e-9);
    // Chainage 300 is 50 past the start at 250, so Y is 5000 + 50.
    EXPECT_NEAR(sections[0]->GetSection().Y(), 5050, 1e-9);
    EXPECT_EQ(sections[0]->GetLeft(), -12);
    EXPECT_EQ(sections[0]->GetRight(), 12);
    const auto profiles = Profiles(*sections[0]);
    ASSERT_EQ(profiles.size(), 2u);
    EXPECT_EQ(profiles[0]->GetString(0), "EG");
    // In rising A, which is falling offset: the height 100.2 at A 12 belongs to offset -12, as the
    // exported list further down shows.
    EXPECT_EQ(AZ(*profiles[0]), "-12 100.9 -4 100.62 0 100.5 4 100.45 12 100.2");
    EXPECT_EQ(profiles[1]->GetString(0), "FG");
    // Offsets to the left (negative) lie west of a line running north.
    const RmProfilePoint* left = profiles[0]->Last();
    EXPECT_NEAR(left->X(), 2000 - 12, 1e-9);
    EXPECT_NEAR(left->Y(), 5050, 1e-9);
    const RmVolumeSet& set = sections[1]->GetVolumes();
    const RmLandXmlCutFill sums = RmLandXmlCutFill::Of(set);
    EXPECT_EQ(sums.areaCut, 3.1);
    EXPECT_EQ(sums.areaFill, 0.2);
    EXPECT_EQ(sums.volumeCut, 55);
    EXPECT_EQ(sums.volumeFill, 8);
    // Its own export reads back the same.
    const std::string first = Export(map, cross, nullptr, "CL");
    EXPECT_NE(first.find("<PntList2D>-12 100.2 -4 100.45 0 100.5 4 100.62 12 100.9</PntList2D>"),
              std::string::npos);
    RmMapFile map2;
    RmCrossFile cross2;
    Import(first, map2, cross2);
    EXPECT_EQ(Export(map2, cross2, nullptr, "CL"), first);
}

TEST(LandXmlCross, FaultsNameTheLineAndLeaveTheFilesAlone) {
    const std::string head = "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\">\n"
                             "<Alignments><Alignment name=\"A\" length=\"100\" staStart=\"50\">"
                             "<CoordGeom><Line><Start>0 0</Start><End>0 100</End></Line>"
                             "</CoordGeom>\n<CrossSects>\n";
    const std::string tail = "</CrossSects></Alignment></Alignments></LandXML>";
    struct Case {
        const char* what;
        std::string sects;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"no sta", "<CrossSect/>", 4, "no attribute \"sta\""},
        {"bad sta", "<CrossSect sta=\"x\"/>", 4, "not a number"},
        {"off the alignment", "<CrossSect sta=\"10\"/>", 4, "off its alignment"},
        {"after its end", "<CrossSect sta=\"150.5\"/>", 4, "off its alignment"},
        {"same sta", "<CrossSect sta=\"60\"/>\n<CrossSect sta=\"60.0004\"/>", 5,
         "a second CrossSect"},
        {"odd list",
         "<CrossSect sta=\"60\"><CrossSectSurf name=\"1\">\n<PntList2D>1 2 3</PntList2D>"
         "</CrossSectSurf></CrossSect>",
         5, "offset and elevation pairs"},
        {"bad area", "<CrossSect sta=\"60\" areaCut=\"1,5\"/>", 4, "not a number"},
    };
    for (const Case& c : cases) {
        RmMapFile map;
        RmCrossFile cross;
        // A section that was there before the import; it must still be there, and alone, after the
        // failure.
        auto* kept = new RmCross();
        kept->SetChainage(7);
        cross.GetCrossList()->Add(kept);
        try {
            Import(head + c.sects + tail, map, cross);
            ADD_FAILURE() << c.what << ": no error";
            continue;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Key(), "VA_ERROR_FILE_FORMAT") << c.what;
            // rfind from position 0 can match just at the very start, so this tests for a prefix.
            EXPECT_EQ(e.Detail().rfind("line " + std::to_string(c.line) + ": ", 0), 0u)
                << c.what << ": " << e.Detail();
            EXPECT_NE(e.Detail().find(c.says), std::string::npos) << c.what << ": " << e.Detail();
        }
        // The alignment ahead of the fault is well formed, yet no line of it may arrive. The
        // import therefore has to read the text to its end before it changes either file.
        EXPECT_EQ(map.GetLines()->First(), map.GetLines()->End()) << c.what;
        ASSERT_EQ(Sections(cross).size(), 1u) << c.what;
        EXPECT_EQ(Sections(cross)[0]->GetChainage(), 7) << c.what;
    }
}

TEST(LandXmlCross, OnlyTheFirstAlignmentWithCrossSectionsAndInItsUnits) {
    // Feet: sta, offsets and heights in metres, areas in square and volumes in cubic
    // metres. The first alignment has none, the third's are not read.
    const std::string text =
        "<LandXML><Units><Imperial linearUnit=\"foot\"/></Units><Alignments>"
        "<Alignment name=\"A\" length=\"1\" staStart=\"0\"><CoordGeom><Line><Start>0 0</Start>"
        "<End>0 1</End></Line></CoordGeom></Alignment>"
        "<Alignment name=\"B\" length=\"100\" staStart=\"0\"><CoordGeom><Line><Start>0 0</Start>"
        "<End>100 0</End></Line></CoordGeom><CrossSects>"
        "<CrossSect sta=\"50\" areaFill=\"10\" volumeCut=\"2\"><CrossSectSurf name=\"G\">"
        "<PntList2D>-1 10 1 20</PntList2D></CrossSectSurf><CrossSectSurf name=\"E\"/>"
        "</CrossSect><CrossSect sta=\"10\"/></CrossSects></Alignment>"
        "<Alignment name=\"C\" length=\"1\" staStart=\"0\"><CoordGeom><Line><Start>0 0</Start>"
        "<End>1 0</End></Line></CoordGeom><CrossSects><CrossSect sta=\"0.5\"/></CrossSects>"
        "</Alignment></Alignments></LandXML>";
    RmMapFile map;
    RmCrossFile cross;
    Import(text, map, cross);
    const auto sections = Sections(cross);
    // Both belong to alignment B; the one at 0.5 under C would make three.
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_DOUBLE_EQ(sections[0]->GetChainage(), 10 * 0.3048); // in ascending chainage
    EXPECT_DOUBLE_EQ(sections[1]->GetChainage(), 50 * 0.3048);
    const auto profiles = Profiles(*sections[1]);
    ASSERT_EQ(profiles.size(), 1u); // the surface without points is none
    EXPECT_DOUBLE_EQ(profiles[0]->First()->GetA(), -0.3048);
    // The list -1 10 1 20 is turned round on the way in, so the height 20 comes first.
    EXPECT_DOUBLE_EQ(profiles[0]->First()->Z(), 20 * 0.3048); // offset 1: A -1
    const RmLandXmlCutFill sums = RmLandXmlCutFill::Of(sections[1]->GetVolumes());
    // The factor goes in once for each dimension: twice for the area, three times for the volume
    // below.
    EXPECT_DOUBLE_EQ(sums.areaFill, 10 * 0.3048 * 0.3048);
    EXPECT_DOUBLE_EQ(sums.volumeCut, 2 * 0.3048 * 0.3048 * 0.3048);
    EXPECT_EQ(sums.areaCut, 0);
    // The section at sta 10 has no quantity attributes, so it gets no rows at all, not rows of
    // zero.
    EXPECT_TRUE(sections[0]->GetVolumes().empty());
    // Without a cross-section file the cross sections are passed by.
    RmMapFile only;
    // A new stream over the same text, as Import read from one of its own.
    std::istringstream in(text);
    EXPECT_EQ(RmImportLandXml(in, only).crossSections, 0u);
}
