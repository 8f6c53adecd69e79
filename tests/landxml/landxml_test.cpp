/*
 * Checks the LandXML writer and reader against stored documents and against each other. Many tests
 * build a map, export it to a string, import that into a new map and export again, expecting the
 * same text; this works because Options fixes date and time. The error tests expect an exception
 * whose detail names the culprit, with the output left empty or the target map unchanged. The plan
 * system is state shared by the whole program and decides the axis order, so tests that switch it
 * go through XySystem. The number test holds the written digits against its own search for the
 * shortest form.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "landxml/landxml_fixture.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/geometry.h"

using lxfixture::Export;
using lxfixture::Import;
using lxfixture::Options;

namespace {

// Binary mode keeps line ends as they are in the file, which the comparison with an export needs.
// A file that cannot be opened gives an empty string, so the test fails at its comparison and not
// here.
std::string Slurp(const std::string& name) {
    std::ifstream in(std::string(TARN_SOURCE_DIR) + "/tests/landxml/data/" + name,
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The list is walked up to End(), which is a marker and not an entry. The pointers belong to the
// map, so the map must outlive the vector.
std::vector<const RmLine*> Lines(const RmMapFile& map) {
    std::vector<const RmLine*> lines;
    for (const RmLine* l = map.GetLines()->First(); l != map.GetLines()->End(); l = l->GetNext())
        lines.push_back(l);
    return lines;
}

// Arc centres are entries of the list as well, so indexes and sizes in the tests count them: a
// straight piece followed by an arc gives four entries, not three.
std::vector<const RmPoint*> Points(const RmPointList& list) {
    std::vector<const RmPoint*> points;
    for (const RmPoint* p = list.First(); p != list.End(); p = p->GetNext())
        points.push_back(p);
    return points;
}

// Sets the plan system for one test and puts the previous one back.
class XySystem {
public:
    // The member is initialised before the body runs, so it holds the system in force before the
    // change.
    explicit XySystem(int system) : saved_(GetXySystem()) { SetXySystem(system); }
    // Runs as well when an ASSERT leaves the test early, so a failure does not carry the changed
    // system into the next test.
    ~XySystem() { SetXySystem(saved_); }
    // A copy would put the old system back a second time, possibly over a later change.
    XySystem(const XySystem&) = delete;
    XySystem& operator=(const XySystem&) = delete;

private:
    int saved_;
};

} // namespace

TEST(LandXmlExport, WritesTheDocument) {
    auto map = lxfixture::Map();
    std::ostringstream out;
    const RmLandXmlCounts counts = RmExportLandXml(*map, out, Options("A1"));
    // The whole text is compared, so a change in layout, attribute order or number format shows up
    // here even if a reader would not notice it.
    EXPECT_EQ(out.str(), Slurp("fixture.xml"));
    EXPECT_EQ(counts.points, 3u);
    // The fixture's four lines are split over the counts: kerb and well are lines, A1 is the
    // alignment, and the line of one point is skipped.
    EXPECT_EQ(counts.lines, 2u);
    EXPECT_EQ(counts.alignments, 1u);
    EXPECT_EQ(counts.skipped, 1u); // the line of one point
}

TEST(LandXmlExport, WithoutAlignmentTheLineIsAFeature) {
    auto map = lxfixture::Map();
    const std::string text = Export(*map, Options());
    EXPECT_EQ(text.find("<Alignments"), std::string::npos);
    // With no alignment asked for, A1 is written among the plan features, under its own name.
    EXPECT_NE(text.find("<PlanFeature name=\"A1\">"), std::string::npos);
}

TEST(LandXmlExport, RefusesAnAlignmentItCannotWrite) {
    auto map = lxfixture::Map();
    // The same one-point line that is skipped in a normal export is an error when it is asked for
    // as the alignment.
    for (const char* id : {"99", "12"}) { // no such line; a line of one point
        std::ostringstream out;
        try {
            RmExportLandXml(*map, out, Options(id));
            // FAIL leaves the whole test, so after a missing exception the second name is not
            // tried.
            FAIL() << id;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Key(), "VA_ERROR") << id;
            EXPECT_NE(e.Detail().find(id), std::string::npos) << e.Detail();
        }
        // The stream must still be empty, so the refusal has to come before the first byte is
        // written, not halfway through the document.
        EXPECT_TRUE(out.str().empty()) << id;
    }
}

TEST(LandXmlExport, RefusesNumbersThatAreNotFinite) {
    // A document with "inf" in it would be read by nobody, this writer's reader
    // included: such maps are refused and nothing is written.
    constexpr double big = 1e308, inf = std::numeric_limits<double>::infinity();
    // One line of two or three entries per case: from a, about centre if there is one, to b.
    struct Case {
        const char* what;
        VmCoord a, centre, b; // centre without X: a straight line
        const char *alignment, *says;
    };
    // In the first two cases a value is infinite itself. In the last two each coordinate is finite
    // and only the result overflows: from -1e308 to 1e308 is 2e308, beyond the largest double of
    // about 1.8e308. The writer therefore has to check what it computes as well as what it is
    // given.
    const Case cases[] = {
        {"a point at infinity", VmCoord(inf, 0), VmCoord(), VmCoord(1, 1), "", "point \"p\""},
        {"an infinite height", VmCoord(0, 0, -inf), VmCoord(), VmCoord(1, 1), "", "point \"p\""},
        {"a radius beyond the doubles", VmCoord(-big, 0), VmCoord(big, 0), VmCoord(big, big), "",
         "an arc of line \"7\""},
        {"an alignment longer than the doubles", VmCoord(-big, -big), VmCoord(), VmCoord(big, big),
         "7", "the alignment line \"7\""},
    };
    for (const Case& c : cases) {
        auto map = RmMapFile::Create();
        RmLine* line = lxfixture::AddLine(*map, "7", "");
        lxfixture::AddTo(line, c.a, "p");
        // A default VmCoord has no X and Y, which is how a case says that it has no arc.
        if (c.centre.HasXY())
            lxfixture::AddTo(line, c.centre, "", VmItem::FlagCentre);
        lxfixture::AddTo(line, c.b);
        std::ostringstream out;
        try {
            RmExportLandXml(*map, out, Options(c.alignment));
            // Unlike FAIL this goes on with the next case, so one run reports each case that
            // raises no error.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Key(), "VA_ERROR") << c.what;
            EXPECT_NE(e.Detail().find(c.says), std::string::npos) << c.what << ": " << e.Detail();
            // The detail has to give both the culprit and the reason; the check before this one
            // looks for the culprit.
            EXPECT_NE(e.Detail().find("not a finite number"), std::string::npos) << e.Detail();
        }
        // The infinity in the last two cases comes up during the calculation, and still no part of
        // the document may have been written.
        EXPECT_TRUE(out.str().empty()) << c.what;
    }
}

// The clock cannot be predicted, so only the places of the separators are checked.
TEST(LandXmlExport, DateAndTimeDefaultToNow) {
    auto map = RmMapFile::Create();
    const std::string text = Export(*map, RmLandXmlOptions{});
    const auto date = text.find("date=\"");
    // Without this stop the offsets below would be added to npos and read at a wrong place.
    ASSERT_NE(date, std::string::npos);
    // "YYYY-MM-DD" and "hh:mm:ss"
    EXPECT_EQ(text[date + 10], '-');
    // The text date=" is 6 characters long, so the year ends before offset 10 and the month before
    // offset 13.
    EXPECT_EQ(text[date + 13], '-');
    const auto time = text.find("time=\"");
    ASSERT_NE(time, std::string::npos);
    // Counted the same way: 6 characters of attribute and quote, then two digits, put the first
    // colon at 8 and the second at 11.
    EXPECT_EQ(text[time + 8], ':');
    EXPECT_EQ(text[time + 11], ':');
}

TEST(LandXmlRoundTrip, ExportImportExportGivesTheSameDocument) {
    auto map = lxfixture::Map();
    // Both ways of writing line A1 have to survive the round trip, once as an alignment and once
    // as a plan feature.
    for (const char* alignment : {"A1", ""}) {
        const std::string first = Export(*map, Options(alignment));
        auto again = Import(first);
        // Comparing the two texts covers whatever the writer puts out, without a check for each
        // field. What the writer leaves out, such as the line of one point, goes unnoticed here;
        // the next test looks at the map itself.
        EXPECT_EQ(Export(*again, Options(alignment)), first) << alignment;
    }
    for (int system : {0, 1}) {
        // The object lives for one round of the loop, so export and import share a system and the
        // old one is back before the next round.
        XySystem xy(system);
        const std::string first = Export(*map, Options("A1"));
        EXPECT_EQ(Export(*Import(first), Options("A1")), first) << system;
    }
}

// Looks into the imported map itself, since a mistake that writer and reader share could cancel
// out in a comparison of texts.
TEST(LandXmlRoundTrip, ImportGivesBackPointsLinesArcsAndGaps) {
    auto map = lxfixture::Map();
    auto again = Import(Export(*map, Options("A1")));
    const auto points = Points(*again->GetPoints());
    // Stops the test if the size is wrong, as the indexes below would otherwise run past the end.
    ASSERT_EQ(points.size(), 3u);
    // Exact comparison is meant: the writer has to give enough digits for the same double to come
    // back.
    EXPECT_EQ(points[0]->X(), 2500000.125);
    EXPECT_EQ(points[0]->Y(), 1200000.5);
    EXPECT_EQ(points[0]->Z(), 412.25);
    EXPECT_STREQ(points[0]->GetField(tarn::field::T4), "1");
    EXPECT_STREQ(points[0]->GetField(tarn::field::T3), "BM");
    // The sum is 0.30000000000000004, not 0.3, so a writer that stops at 15 or 16 digits fails
    // here.
    EXPECT_EQ(points[1]->X(), 0.1 + 0.2);
    // A missing height has to stay missing and must not come back as 0.
    EXPECT_FALSE(points[1]->HasZ());
    EXPECT_STREQ(points[2]->GetField(tarn::field::T4), "");
    EXPECT_STREQ(points[2]->GetField(tarn::field::T3), "TREE");

    const auto lines = Lines(*again);
    ASSERT_EQ(lines.size(), 3u); // kerb, well, the alignment; the one-point line is gone
    const RmLine& kerb = *lines[0];
    EXPECT_STREQ(kerb.Record()->GetField(tarn::field::T2), "10");
    EXPECT_STREQ(kerb.Record()->GetField(tarn::field::T3), "KS");
    const auto k = Points(kerb);
    // Six entries for five places on the line, because the arc centre at index 2 is one of them.
    ASSERT_EQ(k.size(), 6u);
    EXPECT_TRUE(k[2]->HasItemFlag(VmItem::FlagCentre));
    // From (10, 0) about (10, 5) to (15, 5) the arc runs counter-clockwise with X to the right and
    // Y up, and the bit is clear for it.
    EXPECT_FALSE(k[2]->ArcSense());
    EXPECT_FALSE(k[2]->HasZ());
    EXPECT_TRUE(k[4]->HasItemFlag(VmItem::FlagHidden));
    // The flag sits on the point where the gap ends. The point after it must be free of it, or the
    // last straight piece would be lost.
    EXPECT_FALSE(k[5]->HasItemFlag(VmItem::FlagHidden));
    EXPECT_STREQ(k[4]->GetField(tarn::field::T4), "104");
    EXPECT_STREQ(k[5]->GetField(tarn::field::T2), "10"); // points carry the line's fields
    EXPECT_STREQ(k[5]->GetField(tarn::field::T3), "KS");
    EXPECT_DOUBLE_EQ(kerb.CalcLength(tarn::axis::Plan), lines[0]->CalcLength(3));

    // Start and end of the well are the same place, (5, 0), about the centre (0, 0). It has to
    // come back as a full circle and not as an arc of no length.
    EXPECT_TRUE(lines[1]->IsCircle());
    EXPECT_TRUE(Points(*lines[1])[1]->ArcSense());
    EXPECT_STREQ(lines[2]->Record()->GetField(tarn::field::T2), "A1");
    EXPECT_EQ(lines[2]->GetStartSection(-1), 1000.5);
    // A straight piece of 100 and a quarter circle of radius 50, which is 50 * pi / 2 = 25 * pi.
    EXPECT_DOUBLE_EQ(lines[2]->CalcLength(tarn::axis::Plan), 100 + 25 * M_PI);
}

TEST(LandXmlRoundTrip, AGapOfNoLengthKeepsItsPoint) {
    // Gaps to a point where the line already stands, under a name where the point
    // before has none, or with a height where it has none: a reader cannot tell them
    // from no gap, so they are written as pieces of no length and the points stay.
    // A gap to the same place under another name stays a gap.
    auto map = RmMapFile::Create();
    // Three points carry the gap flag, at indexes 2, 4 and 6. Index 2 adds a name at the same
    // place, index 4 adds a height, and index 6 replaces the name d by e.
    RmLine* line = lxfixture::AddLine(*map, "1", "");
    lxfixture::AddTo(line, VmCoord(0, 0));
    lxfixture::AddTo(line, VmCoord(10, 0));
    lxfixture::AddTo(line, VmCoord(10, 0), "c", VmItem::FlagHidden);
    lxfixture::AddTo(line, VmCoord(20, 0));
    lxfixture::AddTo(line, VmCoord(20, 0, 5), "", VmItem::FlagHidden);
    lxfixture::AddTo(line, VmCoord(30, 0, 5), "d");
    lxfixture::AddTo(line, VmCoord(30, 0, 5), "e", VmItem::FlagHidden);
    lxfixture::AddTo(line, VmCoord(40, 0, 5));
    const std::string first = Export(*map, Options());
    auto again = Import(first);
    const auto p = Points(*Lines(*again).at(0));
    // The points where the gaps end are not merged with their neighbours, although they lie on
    // them.
    ASSERT_EQ(p.size(), 8u);
    EXPECT_STREQ(p[2]->GetField(tarn::field::T4), "c");
    EXPECT_EQ(p[4]->Z(), 5);
    // Only the gap between d and e comes back: two different names at one place are something a
    // reader can see.
    const bool gaps[] = {false, false, false, false, false, false, true, false};
    for (std::size_t i = 0; i < p.size(); ++i)
        EXPECT_EQ(p[i]->HasItemFlag(VmItem::FlagHidden), gaps[i]) << i;
    // The flags at 2 and 4 are gone from the imported map, yet the text is the same, since the
    // writer puts out those gaps as pieces of no length anyway.
    EXPECT_EQ(Export(*again, Options()), first);
}

TEST(LandXmlAxes, PlanSystemDecidesTheAxisOrderAndTheRotation) {
    auto map = lxfixture::Map();
    XySystem xy(1); // X is the northing
    const std::string text = Export(*map, Options());
    // The document gives the northing first. With X as the northing the point is written X before
    // Y, so the text starts with 2500000.125.
    EXPECT_NE(text.find(">2500000.125 1200000.5 412.25<"), std::string::npos);
    // The circle's sense bit is a counter-clockwise turn on the ground now.
    EXPECT_NE(text.find("<Curve rot=\"ccw\" radius=\"5\" length=\"31.4"), std::string::npos);
    // This is the kerb's quarter circle: 5 * pi / 2 is 7.85, while the full circle of the same
    // radius above has 31.4. The lengths tell the two curves apart; the rotations are opposite
    // because only the circle has its sense bit set.
    EXPECT_NE(text.find("<Curve rot=\"cw\" radius=\"5\" length=\"7.85"), std::string::npos);
    auto again = Import(text);
    // The reader has to undo the axis order and the rotation under the same system, so map values
    // and sense bit come back unchanged.
    EXPECT_EQ(Points(*again->GetPoints())[0]->X(), 2500000.125);
    EXPECT_TRUE(Points(*Lines(*again)[1])[1]->ArcSense());
}

TEST(LandXmlImport, ReadsTheFileOfAnotherProgram) {
    auto map = RmMapFile::Create();
    std::istringstream in(Slurp("foreign.xml"));
    const RmLandXmlCounts counts = RmImportLandXml(in, *map);
    // Each count is checked against what is found in the map below: three lines and one alignment
    // make the four entries of the line list.
    EXPECT_EQ(counts.points, 6u); // the point of the program's own namespace is not one
    EXPECT_EQ(counts.lines, 3u);
    EXPECT_EQ(counts.alignments, 1u);
    EXPECT_EQ(counts.skipped, 1u); // the spiral, taken as its chord

    const auto points = Points(*map->GetPoints());
    ASSERT_EQ(points.size(), 6u);
    struct Expected {
        const char *name, *code;
        double x, y, z; // z NAN: none
    };
    // In document order, which the reader keeps. Several points share coordinates on purpose and
    // differ in name or code, so none may be merged with another.
    const Expected expected[] = {
        {"100", "CTRL", 2000, 5000, 100.5}, {"101", "", 2000, 5000, 100.5},
        {"102", "BL", 2005, 5010, 101},     {"103", "BL", 2000, 5000, 100.5},
        {"104", "", 2010, 5020, NAN},       {"105", "BL", 2010, 5020, NAN}};
    for (std::size_t i = 0; i < 6; ++i) {
        const Expected& e = expected[i];
        EXPECT_STREQ(points[i]->GetField(tarn::field::T4), e.name);
        EXPECT_STREQ(points[i]->GetField(tarn::field::T3), e.code) << e.name;
        EXPECT_EQ(points[i]->X(), e.x) << e.name;
        EXPECT_EQ(points[i]->Y(), e.y) << e.name;
        // NAN in the table stands for no height, so presence is compared first.
        EXPECT_EQ(points[i]->HasZ(), !std::isnan(e.z)) << e.name;
        if (points[i]->HasZ()) {
            // Compared only where there is a height, because NAN is equal to nothing, itself
            // included.
            EXPECT_EQ(points[i]->Z(), e.z) << e.name;
        }
    }

    const auto lines = Lines(*map);
    ASSERT_EQ(lines.size(), 4u);
    // The fence: a line by pntRef, then a curve given by its radius only, continuing
    // from the end of the line though its start has no height.
    const RmLine& fence = *lines[0];
    EXPECT_STREQ(fence.Record()->GetField(tarn::field::T2), "F1");
    EXPECT_STREQ(fence.Record()->GetField(tarn::field::T3), "FENCE");
    const auto f = Points(fence);
    // Four entries: start, end of the line, centre of the curve, end of the curve. The curve's
    // start adds none, since it is taken as the end of the line.
    ASSERT_EQ(f.size(), 4u);
    EXPECT_STREQ(f[0]->GetField(tarn::field::T4), "100");
    // The height of the line's end survives although the curve's start at the same place has none.
    EXPECT_EQ(f[1]->Z(), 101);
    EXPECT_TRUE(f[2]->HasItemFlag(VmItem::FlagCentre));
    EXPECT_FALSE(f[2]->ArcSense());
    // The document gives no centre, so it is calculated from the ends, the radius and the
    // rotation. Hence the tolerance here, where values that are simply read are compared exactly.
    EXPECT_NEAR(f[2]->X(), 2005, 1e-9);
    EXPECT_NEAR(f[2]->Y(), 5020, 1e-9);
    EXPECT_NEAR(f[2]->Distance(*f[1], 3), 10, 1e-9);
    // With the centre at (2005, 5020) and the end at X 2015, a distance of 10 leaves 5020 as the
    // end's Y. Both ends being 10 away shows that the centre fits the arc.
    EXPECT_NEAR(f[2]->Distance(*f[3], 3), 10, 1e-9);
    EXPECT_EQ(f[3]->X(), 2015);

    // The chain of CgPoint names.
    const auto chain = Points(*lines[1]);
    ASSERT_EQ(chain.size(), 3u);
    // The names in the chain are resolved to the CgPoints read before, so the entry carries name
    // and coordinates of point 105.
    EXPECT_STREQ(chain[2]->GetField(tarn::field::T4), "105");
    EXPECT_EQ(chain[2]->Y(), 5020);

    // The surface's break line.
    const RmLine& ditch = *lines[2];
    EXPECT_STREQ(ditch.Record()->GetField(tarn::field::T2), "BL1");
    const auto d = Points(ditch);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[2]->X(), 2010);
    EXPECT_EQ(d[2]->Z(), 101.5);

    // The alignment: a line north, a curve to the right (clockwise), the spiral's chord;
    // its profile and cross sections are no map data and are passed by.
    const RmLine& axis = *lines[3];
    EXPECT_STREQ(axis.Record()->GetField(tarn::field::T2), "CL");
    EXPECT_EQ(axis.GetStartSection(-1), 250);
    const auto a = Points(axis);
    // Start, end of the line, centre, end of the curve, end of the chord. Pieces that meet share a
    // point, so the three pieces need only five entries.
    ASSERT_EQ(a.size(), 5u);
    EXPECT_TRUE(a[2]->HasItemFlag(VmItem::FlagCentre));
    EXPECT_TRUE(a[2]->ArcSense());
    // The chord has to join the curve without a gap, or the alignment would fall into parts.
    EXPECT_FALSE(axis.HasParts());
    EXPECT_NEAR(axis.CalcLength(tarn::axis::Plan), 100 + 25 * M_PI + 100, 1e-9);

    // Read again through its own export, nothing changes.
    const std::string first = Export(*map, Options("CL"));
    // The export need not resemble the file that was read, but from then on it has to stay the
    // same.
    EXPECT_EQ(Export(*Import(first), Options("CL")), first);
}

TEST(LandXmlImport, PrefixedNamespacesAndOtherUnits) {
    // A US survey foot is 1200/3937 of a metre, so the numbers are picked to give round metres:
    // 3937 is 1200, 7874 is 2400 and 393.7 is 120.
    const std::string text =
        "<lx:LandXML xmlns:lx=\"http://www.landxml.org/schema/LandXML-1.2\">\n"
        " <lx:Units><lx:Imperial linearUnit=\"USSurveyFoot\"/></lx:Units>\n"
        " <lx:CgPoints><lx:CgPoint name=\"1\">3937 7874 393.7</lx:CgPoint></lx:CgPoints>\n"
        " <lx:Alignments><lx:Alignment name=\"C\" length=\"1\" staStart=\"3937\">\n"
        "  <lx:CoordGeom><lx:Line><lx:Start>0 0</lx:Start><lx:End>3937 0</lx:End></lx:Line>"
        "</lx:CoordGeom>\n"
        " </lx:Alignment></lx:Alignments>\n"
        " <other:CgPoints xmlns:other=\"urn:other\"><other:CgPoint>1 1</other:CgPoint>"
        "</other:CgPoints>\n"
        "</lx:LandXML>\n";
    auto map = Import(text);
    const auto points = Points(*map->GetPoints());
    // The point of the other namespace is passed by: the prefix alone does not decide, but the
    // namespace it is bound to.
    ASSERT_EQ(points.size(), 1u);
    // The second number of the text is the easting and goes to X, so 7874 becomes 2400 here and
    // 3937 becomes the 1200 of Y.
    EXPECT_NEAR(points[0]->X(), 2400, 1e-9);
    EXPECT_NEAR(points[0]->Y(), 1200, 1e-9);
    EXPECT_NEAR(points[0]->Z(), 120, 1e-9);
    ASSERT_EQ(Lines(*map).size(), 1u);
    // The start chainage is a length as well and has to be converted along with the coordinates.
    EXPECT_NEAR(Lines(*map)[0]->GetStartSection(), 1200, 1e-9);
    // The length comes from the two end points, 3937 feet apart. The attribute length="1" of the
    // document has no effect on it.
    EXPECT_NEAR(Lines(*map)[0]->CalcLength(3), 1200, 1e-9);
}

// The root of each case has no default namespace, which the reader accepts as LandXML, and binds
// the prefix a to another one. The groups then declare anew what they need.
TEST(LandXmlImport, TheNearestDeclarationDecidesTheNamespace) {
    struct Case {
        const char* what;
        std::string groups; // inside the root
        std::size_t points;
    };
    const std::string lx = "http://www.landxml.org/schema/LandXML-1.2";
    // The count says how many points belong to LandXML. A group of another namespace is passed by
    // with everything inside it, so the fourth case gives 0 although its inner group is LandXML
    // again. A prefix that is declared nowhere does not shut an element out: the last case still
    // counts its point.
    const Case cases[] = {
        {"a prefix of another namespace",
         "<CgPoints><a:CgPoint>1 1</a:CgPoint><CgPoint>2 2</CgPoint></CgPoints>", 1},
        {"the prefix declared again nearer",
         "<CgPoints xmlns:a=\"" + lx + "\"><a:CgPoint>1 1</a:CgPoint></CgPoints>", 1},
        {"a group of another default namespace",
         "<CgPoints xmlns=\"urn:x\"><CgPoint>1 1</CgPoint></CgPoints><CgPoints><CgPoint>2 "
         "2</CgPoint></CgPoints>",
         1},
        {"the default namespace back to LandXML below it",
         "<CgPoints xmlns=\"urn:x\"><CgPoints xmlns=\"" + lx +
             "\"><CgPoint>1 1</CgPoint></CgPoints></CgPoints>",
         0},
        {"a point that declares its own",
         "<CgPoints><CgPoint xmlns=\"urn:x\">1 1</CgPoint><CgPoint>2 2</CgPoint>"
         "<a:CgPoint xmlns:a=\"" +
             lx + "\">3 3</a:CgPoint></CgPoints>",
         2},
        {"an undeclared prefix", "<CgPoints><q:CgPoint>1 1</q:CgPoint></CgPoints>", 1},
    };
    for (const Case& c : cases) {
        auto map = Import("<LandXML xmlns:a=\"urn:a\">" + c.groups + "</LandXML>");
        EXPECT_EQ(Points(*map->GetPoints()).size(), c.points) << c.what;
    }
}

// Each case has one fault and expects its line number, a part of the message and an untouched map.
TEST(LandXmlImport, FaultsNameTheLineAndLeaveTheFileAlone) {
    struct Case {
        const char* what;
        std::string text;
        int line;
        const char* says;
    };
    const std::string head = "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\">\n";
    auto alignment = [&](const std::string& attributes, const std::string& geometry) {
        return head + "<Alignments>\n<Alignment " + attributes + ">\n<CoordGeom>\n" + geometry +
               "</CoordGeom></Alignment></Alignments></LandXML>";
    };
    const std::string line = "<Line><Start>0 0</Start><End>1 1</End></Line>\n";
    const Case cases[] = {
        {"empty", "", 1, "malformed XML"},
        {"unclosed", head + "<CgPoints>\n<CgPoint>1 2</CgPoints>\n</LandXML>", 3, "malformed XML"},
        {"other root", "<?xml version=\"1.0\"?>\n<Road/>", 2, "not LandXML"},
        {"other namespace", "<x:LandXML xmlns:x=\"urn:roads\"/>", 1, "not LandXML"},
        {"word", head + "<CgPoints>\n<CgPoint name=\"1\">1 x</CgPoint></CgPoints></LandXML>", 3,
         "\"x\" in CgPoint is not a number"},
        {"two dots", head + "<CgPoints>\n<CgPoint>1.2.3 4</CgPoint></CgPoints></LandXML>", 3,
         "not a number"},
        {"infinite", head + "<CgPoints>\n\n<CgPoint>1e999 4</CgPoint></CgPoints></LandXML>", 4,
         "not a number"},
        {"nan", head + "<CgPoints>\n<CgPoint>nan 4</CgPoint></CgPoints></LandXML>", 3,
         "not a number"},
        {"one number", head + "<CgPoints>\n<CgPoint>4</CgPoint></CgPoints></LandXML>", 3,
         "2 or 3 numbers"},
        {"four numbers", head + "<CgPoints>\n<CgPoint>1 2 3 4</CgPoint></CgPoints></LandXML>", 3,
         "2 or 3 numbers"},
        {"no position", head + "<CgPoints>\n<CgPoint name=\"1\"/></CgPoints></LandXML>", 3,
         "neither a position nor a pntRef"},
        {"unknown pntRef",
         head + "<CgPoints>\n<CgPoint name=\"1\" pntRef=\"7\"/></CgPoints></LandXML>", 3,
         "\"7\" names no CgPoint"},
        {"pntRef loop",
         head + "<CgPoints>\n<CgPoint name=\"1\" pntRef=\"2\"/>\n<CgPoint name=\"2\" "
                "pntRef=\"1\"/></CgPoints></LandXML>",
         3, "leads back to itself"},
        {"no staStart", alignment("name=\"A\" length=\"1\"", line), 3, "no attribute \"staStart\""},
        {"no name", alignment("length=\"1\" staStart=\"0\"", line), 3, "no attribute \"name\""},
        {"no length", alignment("name=\"A\" staStart=\"0\"", line), 3, "no attribute \"length\""},
        {"bad staStart", alignment("name=\"A\" length=\"1\" staStart=\"0,5\"", line), 3,
         "\"0,5\" in staStart of Alignment is not a number"},
        {"no rot",
         alignment("name=\"A\" length=\"1\" staStart=\"0\"",
                   "<Curve>\n<Start>0 0</Start><Center>0 1</Center><End>1 1</End></Curve>"),
         5, "no attribute \"rot\""},
        {"bad rot",
         alignment("name=\"A\" length=\"1\" staStart=\"0\"",
                   line + "<Curve rot=\"left\"><Start>0 0</Start><Center>0 1</Center><End>1 "
                          "1</End></Curve>"),
         6, "not cw or ccw"},
        {"no End",
         alignment("name=\"A\" length=\"1\" staStart=\"0\"", "\n<Line><Start>0 0</Start></Line>"),
         6, "Line has no End"},
        {"short radius",
         alignment("name=\"A\" length=\"1\" staStart=\"0\"",
                   "<Curve rot=\"cw\" radius=\"0.5\"><Start>0 0</Start><End>3 4</End></Curve>"),
         5, "shorter than half its chord"},
        {"unknown chain point",
         head + "<PlanFeatures><PlanFeature name=\"1\"><CoordGeom>\n<Chain>1 2</Chain>"
                "</CoordGeom></PlanFeature></PlanFeatures></LandXML>",
         3, "\"1\" names no CgPoint"},
        {"odd list",
         head + "<Surfaces><Surface><SourceData><Breaklines><Breakline>\n<PntList3D>1 2 3 "
                "4</PntList3D></Breakline></Breaklines></SourceData></Surface></Surfaces>"
                "</LandXML>",
         3, "not a multiple of 3"},
        {"unknown unit", head + "<Units>\n<Metric linearUnit=\"furlong\"/></Units></LandXML>", 3,
         "unknown linearUnit"},
        {"unit without length", head + "<Units>\n<Imperial areaUnit=\"acre\"/></Units></LandXML>",
         3, "no attribute \"linearUnit\""},
    };
    for (const Case& c : cases) {
        auto map = RmMapFile::Create();
        // This point is there before the import, so the check at the end notices both added points
        // and a map that was cleared.
        map->GetPoints()->Add(new RmPoint(VmCoord(1, 2), RmListPoint::TypeListPoint));
        std::istringstream in(c.text);
        try {
            RmImportLandXml(in, *map);
            ADD_FAILURE() << c.what << ": no error";
            // Without an exception a changed map is no surprise, so the checks below are left out
            // for this case.
            continue;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Key(), "VA_ERROR_FILE_FORMAT") << c.what;
            // Searching backwards from position 0 can match only at the very start, so this asks
            // whether the detail begins with the line number.
            EXPECT_EQ(e.Detail().rfind("line " + std::to_string(c.line) + ": ", 0), 0u)
                << c.what << ": " << e.Detail();
            EXPECT_NE(e.Detail().find(c.says), std::string::npos) << c.what << ": " << e.Detail();
        }
        EXPECT_EQ(Points(*map->GetPoints()).size(), 1u) << c.what;
        // In the case with the bad rotation a complete Line comes before the faulty Curve. Even
        // that piece must not reach the map.
        EXPECT_TRUE(Lines(*map).empty()) << c.what;
    }
}

// The Starts decide: each is held against the End before it by place and name, and a height on one
// side only does not part them.
TEST(LandXmlImport, PiecesThatDoNotMeetStartNewParts) {
    // The second piece starts elsewhere (a gap), the third where the second ended but
    // under another name (a gap too), the fourth where the third ended.
    const std::string text = "<LandXML><PlanFeatures><PlanFeature name=\"1\"><CoordGeom>"
                             "<Line><Start>0 0</Start><End>0 10</End></Line>"
                             "<Line><Start>0 20</Start><End name=\"a\">0 30</End></Line>"
                             "<Line><Start name=\"b\">0 30</Start><End>0 40 5</End></Line>"
                             "<Line><Start>0 40</Start><End>0 50</End></Line>"
                             "</CoordGeom></PlanFeature></PlanFeatures></LandXML>";
    auto map = Import(text);
    const auto p = Points(*Lines(*map).at(0));
    // Four pieces have eight ends. The fourth piece shares its start with the third one's end, and
    // the first two gaps each need a point of their own, which leaves seven.
    ASSERT_EQ(p.size(), 7u);
    // Index 2 is the start at (0, 20), index 4 the start named b on the place of a. Index 6 has no
    // flag, as the fourth piece goes on from the third.
    const bool gaps[] = {false, false, true, false, true, false, false};
    for (std::size_t i = 0; i < p.size(); ++i)
        EXPECT_EQ(p[i]->HasItemFlag(VmItem::FlagHidden), gaps[i]) << i;
    // The height 5 of the third piece's End is kept, though the fourth piece starts there without
    // one.
    EXPECT_EQ(p[5]->Z(), 5);
}

TEST(LandXmlExport, TextsAreWrittenAsUtf8) {
    // A Latin-1 name and code, a UTF-8 one, bytes that only look like UTF-8 (a lead
    // byte without its continuation, an overlong slash, a surrogate, beyond U+10FFFF)
    // and control characters.
    struct Case {
        // The field as it stands in the map, and the bytes expected between the quotes of the
        // attribute.
        const char *text, *written;
    };
    // Valid UTF-8 passes unchanged; otherwise the bytes are taken as Latin-1, so \xfc becomes
    // \xc3\xbc and the lone \xc3 becomes \xc3\x83. Literals are split where the next letter is a
    // hex digit, because "\x9fe" would be read as one escape. In the case of three characters,
    // U+FFFF and U+FFFE are replaced while U+FFFC, which XML allows, stays.
    const Case cases[] = {
        {"M\xfcller", "M\xc3\xbcller"},
        {"Stra\xc3\x9f"
         "e",
         "Stra\xc3\x9f"
         "e"},
        {"\xe2\x82\xac 5", "\xe2\x82\xac 5"},
        {"\xc3 x", "\xc3\x83 x"},
        {"\xc0\xaf", "\xc3\x80\xc2\xaf"},
        {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"},
        {"\xf4\x90\x80\x80", "\xc3\xb4\xc2\x90\xc2\x80\xc2\x80"},
        // Characters that XML 1.0 does not allow, not even as references, become U+FFFD.
        {"a\x01"
         "b\x1f",
         "a\xef\xbf\xbd"
         "b\xef\xbf\xbd"},
        {"\xef\xbf\xbf \xef\xbf\xbe \xef\xbf\xbc", "\xef\xbf\xbd \xef\xbf\xbd \xef\xbf\xbc"},
        {"\xfc\x02", "\xc3\xbc\xef\xbf\xbd"},
    };
    for (const Case& c : cases) {
        auto map = RmMapFile::Create();
        auto* point = new RmPoint(VmCoord(1, 2), RmListPoint::TypeListPoint);
        point->SetString(tarn::field::T4, c.text);
        point->SetString(tarn::field::T3, c.text);
        map->GetPoints()->Add(point);
        // The same text goes into the fields of a point and of a line, so both kinds of element
        // are checked for each case.
        RmLine* line = lxfixture::AddLine(*map, c.text, c.text);
        lxfixture::AddTo(line, VmCoord(0, 0));
        lxfixture::AddTo(line, VmCoord(0, 1));
        const std::string text = Export(*map, Options());
        // The quotes belong to the search, so extra bytes before or after the value would make it
        // fail.
        const std::string quoted = std::string("\"") + c.written + "\"";
        EXPECT_NE(text.find("<CgPoint name=" + quoted + " code=" + quoted + ">"), std::string::npos)
            << c.text;
        EXPECT_NE(text.find("<PlanFeature name=" + quoted + " code=" + quoted + ">"),
                  std::string::npos)
            << c.text;
        auto again = Import(text);
        // The map gets the written form, not the original bytes: a Latin-1 name has turned into
        // UTF-8 after one round trip.
        EXPECT_STREQ(again->GetPoints()->First()->GetField(tarn::field::T4), c.written);
        EXPECT_STREQ(Lines(*again).at(0)->Record()->GetField(tarn::field::T3), c.written);
        // Text that has been converted once is valid UTF-8 and must not be converted again.
        EXPECT_EQ(Export(*again, Options()), text) << c.text;
    }
}

TEST(LandXmlImport, NamesAreReadAsTheWriterWritesThem) {
    // A document in Latin-1 (as some programs write it), with a character reference to
    // a control character: the names and codes come into the map in UTF-8, pntRef and
    // Chain find their points by those names, and the export is the same again.
    const std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                             "<LandXML><CgPoints>"
                             "<CgPoint name=\"M\xfc"
                             "1\" code=\"B\xe4um\">10 20 3</CgPoint>"
                             "<CgPoint name=\"M\xfc"
                             "2\" pntRef=\"M\xfc"
                             "1\"/>"
                             "<CgPoint name=\"x&#1;\">30 40</CgPoint>"
                             "</CgPoints><PlanFeatures><PlanFeature name=\"Gr\xe4"
                             "ben\" code=\"\xdf\"><CoordGeom>"
                             "<Chain>M\xfc"
                             "1 x&#1;</Chain>"
                             "<Line><Start pntRef=\"M\xfc"
                             "2\"/><End name=\"\xe9\">50 60</End></Line>"
                             "</CoordGeom></PlanFeature></PlanFeatures></LandXML>";
    auto map = Import(text);
    const auto points = Points(*map->GetPoints());
    ASSERT_EQ(points.size(), 3u);
    EXPECT_STREQ(points[0]->GetField(tarn::field::T4), "M\xc3\xbc"
                                                       "1");
    EXPECT_STREQ(points[0]->GetField(tarn::field::T3), "B\xc3\xa4um");
    EXPECT_STREQ(points[1]->GetField(tarn::field::T4), "M\xc3\xbc"
                                                       "2");
    // The second point has no position of its own. Its pntRef leads to the first point's "10 20
    // 3", whose second number is X.
    EXPECT_EQ(points[1]->X(), 20);
    // The forbidden character has become U+FFFD in the name. The Chain names the same point with
    // the same reference, so both sides have to be changed alike for it to be found.
    EXPECT_STREQ(points[2]->GetField(tarn::field::T4), "x\xef\xbf\xbd");
    const auto lines = Lines(*map);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_STREQ(lines[0]->Record()->GetField(tarn::field::T2), "Gr\xc3\xa4"
                                                                "ben");
    EXPECT_STREQ(lines[0]->Record()->GetField(tarn::field::T3), "\xc3\x9f");
    const auto p = Points(*lines[0]);
    // Two points from the Chain, then start and end of the Line.
    ASSERT_EQ(p.size(), 4u);
    // The second name of the Chain was found: its point is "30 40", so X is 40.
    EXPECT_EQ(p[1]->X(), 40);
    EXPECT_TRUE(p[2]->HasItemFlag(VmItem::FlagHidden)); // the Line starts at the first point
    EXPECT_STREQ(p[2]->GetField(tarn::field::T4), "M\xc3\xbc"
                                                  "2");
    EXPECT_STREQ(p[3]->GetField(tarn::field::T4), "\xc3\xa9");
    // The alignment is asked for by the name in the map, which is UTF-8 by now, not by the Latin-1
    // bytes of the document.
    const std::string first = Export(*map, Options("Gr\xc3\xa4"
                                                   "ben"));
    EXPECT_EQ(Export(*Import(first), Options("Gr\xc3\xa4"
                                             "ben")),
              first);
}

namespace {

// The fewest significant digits that read back to the same double, found by trying
// every precision of printf's %g in turn.
int FewestDigits(double value) {
    // Goes upwards, so the first hit is the smallest: 0.25 fails as 0.2 with one digit and comes
    // back with two.
    for (int precision = 1; precision < 17; ++precision) {
        char text[40];
        std::snprintf(text, sizeof text, "%.*g", precision, value);
        const double back = std::strtod(text, nullptr);
        // Compares bits, because == would take -0.0 and 0.0 for the same value.
        if (std::memcmp(&back, &value, sizeof value) == 0)
            return precision;
    }
    // Seventeen digits are enough for any finite double, so this needs no trial.
    return 17;
}

// The significant digits of a number's text: those of its mantissa without the
// zeros in front and at the end ("0.0250" and "2500" both have 2; "0" has 1).
int SignificantDigits(const std::string& number) {
    std::string digits;
    // If there is no exponent the search gives npos and substr takes the whole text. The
    // exponent's own digits must not be counted.
    for (char c : number.substr(0, number.find_first_of("eE")))
        if (c >= '0' && c <= '9')
            digits.push_back(c);
    // For "0.0250" the digits are 00250: the first that is not zero is at 2, the last at 3, which
    // gives 3 - 2 + 1 = 2.
    const std::size_t first = digits.find_first_not_of('0');
    // A zero has no such digit. It counts as 1, which is also what FewestDigits finds for it.
    if (first == std::string::npos)
        return 1;
    return static_cast<int>(digits.find_last_not_of('0') - first + 1);
}

// Stricter than ==, which does not see the sign of a zero.
bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

TEST(LandXmlNumbers, FewestDigitsThatReadBackToTheSameDouble) {
    // Values at the edges of the doubles, survey coordinates in millimetres, and any
    // finite bit pattern at all.
    std::vector<double> values = {0.1 + 0.2,
                                  2500000.125,
                                  5e-324,
                                  2.2250738585072014e-308,
                                  1.7976931348623157e308,
                                  -0.0,
                                  0.0,
                                  1e21,
                                  1e-7,
                                  1.0 / 3,
                                  123456789012345678.0,
                                  -412.25,
                                  5012.249,
                                  9007199254740993.0};
    // A fixed seed gives the same values in each run, so a failure can be repeated.
    std::mt19937_64 random(1812);
    while (values.size() < 1500) {
        // The remainder is below 10^13, so after the division the values lie under 10^10 and have
        // three decimals.
        const double mm = static_cast<double>(random() % 10000000000000ull) / 1000;
        values.push_back(random() % 2 ? mm : -mm);
    }
    // Patterns that stand for an infinity or a NaN are thrown away and drawn again, since the
    // writer refuses such numbers. The final size of 3000 is a multiple of 3, as the loop over
    // triples below needs.
    while (values.size() < 3000) {
        const std::uint64_t bits = random();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value))
            values.push_back(value);
    }
    auto map = RmMapFile::Create();
    // X takes the second value of each triple because the northing, here Y, is written first. In
    // this way the numbers in the text come in the order of the vector.
    for (std::size_t i = 0; i < values.size(); i += 3) // northing, easting, elevation
        map->GetPoints()->Add(new RmPoint(VmCoord(values[i + 1], values[i], values[i + 2]),
                                          RmListPoint::TypeListPoint));
    const std::string text = Export(*map, Options());

    // An XML Schema double, and no digit more than needed (or no longer than that).
    const std::regex number(R"(-?([0-9]+(\.[0-9]*)?|\.[0-9]+)([eE][+-]?[0-9]+)?)");
    std::vector<std::string> written;
    // The points have neither name nor code, so the tag has no attributes and can be searched for
    // as a whole.
    for (std::size_t at = text.find("<CgPoint>"); at != std::string::npos;
         at = text.find("<CgPoint>", at + 1)) {
        // The tag is 9 characters long, so the numbers begin right behind it and end at the next
        // tag.
        const std::size_t begin = at + 9, end = text.find('<', begin);
        std::istringstream words(text.substr(begin, end - begin));
        for (std::string word; words >> word;)
            written.push_back(word);
    }
    // If a single number were missing, written and values would be out of step in the loop below.
    ASSERT_EQ(written.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The pattern also rules out forms that strtod would accept, such as inf, nan, hexadecimal
        // or a plus sign in front.
        EXPECT_TRUE(std::regex_match(written[i], number)) << written[i];
        const int fewest = FewestDigits(values[i]);
        if (written[i].find_first_of(".eE") == std::string::npos && std::fabs(values[i]) >= 1e16) {
            // A large whole number may be written out with all its digits when that
            // is no longer than the fewest digits with an exponent.
            char scientific[40];
            // %e puts one digit before the point, so fewest - 1 go behind it. For 1e21 the limit
            // is "1e+21" with 5 characters, which rules out writing its 22 digits.
            // 123456789012345680 has 18 characters against the 22 of its form with an exponent and
            // may be written out.
            std::snprintf(scientific, sizeof scientific, "%.*e", fewest - 1, values[i]);
            EXPECT_LE(written[i].size(), std::strlen(scientific)) << written[i];
        } else {
            // More digits would be waste, and fewer could not give the same double.
            EXPECT_EQ(SignificantDigits(written[i]), fewest) << written[i];
        }
        // The digit count alone does not show that they are the right digits, so the text is also
        // read back by strtod, independently of the importer.
        EXPECT_TRUE(SameBits(std::strtod(written[i].c_str(), nullptr), values[i])) << written[i];
    }

    // Read back, every coordinate is the same double, down to the sign of a zero.
    const auto again = Import(text);
    const auto points = Points(*again->GetPoints());
    ASSERT_EQ(points.size() * 3, values.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Undoes the order used when the points were made: the first value of a triple is Y, the
        // second X, the third the height.
        EXPECT_TRUE(SameBits(points[i]->Y(), values[3 * i])) << written[3 * i];
        EXPECT_TRUE(SameBits(points[i]->X(), values[3 * i + 1])) << written[3 * i + 1];
        EXPECT_TRUE(SameBits(points[i]->Z(), values[3 * i + 2])) << written[3 * i + 2];
    }
}
