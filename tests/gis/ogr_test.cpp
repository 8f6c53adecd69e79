/*
 * Exports small maps of points, lines and texts through RmExportOgr, reads them back with
 * RmImportOgr and compares the two maps. Site builds the common fixture and Folder gives a test
 * its own directory; Points and Lines turn a map's lists into keyed elements, which ExpectSame
 * compares whatever order a format returns them in. Several tests open the written file with GDAL
 * directly, so that an export and an import that err in the same way do not hide each other. The
 * import tests write GeoJSON by hand and check the resulting elements or the key and detail of the
 * exception. Failing calls are also checked for side effects: the folder, the old target or the
 * receiving map must be as before.
 */
#include <gtest/gtest.h>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "platform/cairn/angle.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/geometry.h"
#include "support/temp.h"
#include "tarn/base/constants.h"
#include "tarn/files/mapfile.h"
#include "tarn/gis/ogr.h"
#include "tarn/model/attrib.h"

namespace fs = std::filesystem;

namespace {

// Fixture coordinates are small offsets added to these. Doubles near 2,600,000 lie about 5e-10
// apart, so a tolerance of 1e-6 still leaves ample room for rounding, while a format that kept
// only single precision would fail.
constexpr double X0 = 2'600'000, Y0 = 1'200'000; // survey coordinates

// A folder of the test's own, removed afterwards.
class Folder {
public:
    // Removing the path first clears what an aborted run left behind. The tests that expect an
    // empty folder or an exact list of files depend on that, and so do the loops that reuse one
    // name for each pass.
    explicit Folder(const std::string& name) : path_(tarn::test::TempPath(name)) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    // The overload with an error code is used because an exception leaving a destructor would end
    // the test program. Tests declare the Folder before any dataset they open in it, so the
    // dataset is closed first and the folder removed afterwards.
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // Returns a string rather than a path, as the export, the import and GDAL are called with
    // strings here. The name may hold a subfolder, as in "missing/site.gpkg"; nothing is created
    // by asking for it.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// Builds a point with a height at an offset from X0 and Y0. T4 is the key by which Points finds it
// again, so points of one map need different values. Nothing here deletes the point: callers pass
// it on to a list's Add.
RmPoint* Point(double x, double y, double z, const char* t4) {
    auto* p = new RmPoint(VmCoord(X0 + x, Y0 + y, z), RmListPoint::TypeListPoint);
    p->SetString(tarn::field::T4, t4);
    return p;
}

// Builds a line from offsets to X0 and Y0. T2 is the key used by Lines and must differ within a
// map that is compared. The caller passes the returned pointer on to a list's Add.
RmLine* Line(const char* t2, const char* t3, const std::vector<VmCoord>& vertices) {
    RmData data;
    data.SetString(tarn::field::T2, t2);
    data.SetString(tarn::field::T3, t3);
    auto* line = new RmLine(data, RmLine::TypeLine);
    for (const VmCoord& v : vertices) {
        auto* p = new RmPoint(VmCoord(X0 + v.X(), Y0 + v.Y(), v.Z()), RmListPoint::TypeLinePoint);
        line->Add(p);
    }
    // Set once the vertices are in the line: Lines expects each vertex to carry the same T1 to T3
    // as the line itself.
    line->SetLineData(data);
    return line;
}

// Points with every field and attributes whose names a Shapefile cannot keep (long,
// with blanks, two that differ only in case), an open and a closed line with
// attributes of their own, and two texts.
std::unique_ptr<RmMapFile> Site() {
    // Holds 3 points, 2 lines and 2 texts, the 7 elements that the export and import counts refer
    // to. The keys (T4, T2 and the text) are unique within their lists. Offsets and heights are
    // multiples of 1/8, which are exact in a double and short in decimal, so even a text format
    // such as DXF can be compared for equality.
    auto map = RmMapFile::Create();
    RmPoint* a = Point(100.125, 200.5, 410.25, "1");
    a->SetString(tarn::field::T1, "S1");
    a->SetString(tarn::field::T3, "100");
    a->SetString("HEIGHT", "1.75");
    a->SetString("Surveyor name", "Kim");
    a->SetString("remark", "a, \"quoted\" one");
    // Attributes named like the columns an import takes for fields, the text and
    // the position.
    a->SetString("code", "c1");
    a->SetString("text", "lower");
    a->SetString("X", "east");
    a->SetString("t3", "small");
    map->GetPoints()->Add(a);
    // Leaves T1 and T3 empty, which must come back empty, and carries a value outside ASCII.
    // "Name" and "NAME" collide in formats whose column names ignore case, so one of them has to
    // be renamed on export and restored on import.
    RmPoint* b = Point(110, 210.75, 411, "2");
    b->SetString(tarn::field::T5, "X5");
    b->SetString(tarn::field::T6, "69");
    b->SetString("Name", "Grün");
    b->SetString("NAME", "upper");
    map->GetPoints()->Add(b);
    map->GetPoints()->Add(Point(-5.5, 0.25, 399.5, "3"));

    RmLine* kerb = Line("1", "200", {{0, 0, 1}, {10, 0, 1.5}, {20, 5, 2}, {30, 5, 2.5}});
    kerb->Record()->SetString("MATERIAL", "granite");
    map->GetLines()->Add(kerb);
    // Closed by repeating the first vertex as the fifth. That makes it the line which goes out as
    // a polygon when areas are asked for.
    RmLine* lawn =
        Line("2", "300", {{40, 40, 3}, {60, 40, 3}, {60, 60, 3}, {40, 60, 3}, {40, 40, 3}});
    lawn->Record()->SetString("Surveyor name", "Lee");
    map->GetLines()->Add(lawn);

    map->GetTexts()->Add(
        new RmPoint(VmCoord(X0 + 5, Y0 + 5, 0), "North gate", 2.0, tool::Angle(0.25), 1));
    map->GetTexts()->Add(
        new RmPoint(VmCoord(X0 + 50, Y0 + 50, 3), "Lawn, east", 2.0, tool::Angle(0), 1));
    return map;
}

// The fields and free attributes of a record, as one comparable map.
std::map<std::string, std::string> DataOf(const RmData& data) {
    // Empty fields are left out, so a field that is empty and one whose column was missing in the
    // file compare equal. Field index 0 is listed as "T1". Attributes for which IsCodeField holds
    // are skipped, leaving the free ones under their exact names.
    std::map<std::string, std::string> out;
    for (int i = 0; i < tarn::field::Count; ++i)
        if (*data.GetField(i))
            out["T" + std::to_string(i + 1)] = data.GetField(i);
    for (const RmAttrib* a = data.FirstAttrib(); a; a = data.NextAttrib(a))
        if (!a->IsCodeField())
            out[a->GetId()] = a->GetString();
    return out;
}

// What is compared of a point, text or line: its data as text and its positions in order. A point
// or text has one vertex.
struct Element {
    std::map<std::string, std::string> data;
    std::vector<VmCoord> vertices;
};

// The elements of a list keyed by a field, so that formats that sort their features
// (FlatGeobuf's spatial index) compare too.
std::map<std::string, Element> Points(const RmPointList& list, const std::string& key) {
    // A repeated key replaces the earlier element, so lists compared this way need unique keys.
    // The element counts returned by the import catch what such a replacement would hide.
    std::map<std::string, Element> out;
    for (const RmPoint* p = list.First(); p != list.End(); p = p->GetNext())
        out[p->GetString(key)] = {DataOf(*p), {*p}};
    return out;
}

// Keys the lines by T2; lines sharing a T2 would overwrite one another. Besides collecting, it
// checks the fields of the vertices, so a mismatch there is reported for whichever map is being
// read.
std::map<std::string, Element> Lines(const RmLineList& lines) {
    std::map<std::string, Element> out;
    for (const RmLine* line = lines.First(); line != lines.End(); line = line->GetNext()) {
        // The line's own fields and attributes are read from End(), which is not a vertex: the
        // loop below stops before it.
        Element e{DataOf(*line->End()), {}};
        for (const RmPoint* p = line->First(); p != line->End(); p = p->GetNext()) {
            e.vertices.push_back(*p);
            // Every point carries the line's T1 to T3.
            for (int i = 0; i < 3; ++i)
                EXPECT_STREQ(p->GetField(i), line->End()->GetField(i));
        }
        out[line->End()->GetString(tarn::field::T2)] = e;
    }
    return out;
}

// Equal sizes plus a match for each expected key also rule out extra elements in the actual map. A
// precision of 0 makes EXPECT_NEAR demand equal values. An ASSERT that fails here leaves only this
// function, so the caller goes on with its remaining checks.
void ExpectSame(const std::map<std::string, Element>& expected,
                const std::map<std::string, Element>& actual, double precision) {
    ASSERT_EQ(expected.size(), actual.size());
    for (const auto& [key, e] : expected) {
        SCOPED_TRACE(key);
        auto found = actual.find(key);
        ASSERT_NE(found, actual.end());
        EXPECT_EQ(e.data, found->second.data);
        ASSERT_EQ(e.vertices.size(), found->second.vertices.size());
        for (std::size_t i = 0; i < e.vertices.size(); ++i) {
            const VmCoord& v = e.vertices[i];
            const VmCoord& w = found->second.vertices[i];
            EXPECT_NEAR(v.X(), w.X(), precision);
            EXPECT_NEAR(v.Y(), w.Y(), precision);
            // Whether a height exists is compared apart from its value: a point without a height
            // must not come back with a height of 0.
            EXPECT_EQ(v.HasZ(), w.HasZ());
            if (v.HasZ() && w.HasZ()) {
                EXPECT_NEAR(v.Z(), w.Z(), precision);
            }
        }
    }
}

// Each block ends its trace before the next list is compared, so a failure names only the list it
// belongs to. Points are matched by T4, lines by T2 and texts by their text.
void ExpectSameMap(const RmMapFile& expected, const RmMapFile& actual, double precision) {
    {
        SCOPED_TRACE("points");
        ExpectSame(Points(*expected.GetPoints(), "T4"), Points(*actual.GetPoints(), "T4"),
                   precision);
    }
    {
        SCOPED_TRACE("lines");
        ExpectSame(Lines(*expected.GetLines()), Lines(*actual.GetLines()), precision);
    }
    {
        SCOPED_TRACE("texts");
        ExpectSame(Points(*expected.GetTexts(), "TEXT"), Points(*actual.GetTexts(), "TEXT"),
                   precision);
    }
}

// Opens a written file with GDAL itself.
std::unique_ptr<GDALDataset> OpenWithGdal(const std::string& path) {
    // Open can use only drivers that are registered, hence the call first. The result is null when
    // no driver takes the file, so callers assert it before use; deleting the dataset closes the
    // file.
    GDALAllRegister();
    return std::unique_ptr<GDALDataset>(
        GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
}

// Binary mode keeps line ends as they are in the file. A file that cannot be opened gives an empty
// string, so comparing the result with known contents also fails when the file is gone.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces any earlier contents. The stream is a temporary that is closed at the end of the
// statement, so the text is on file before the next call reads it.
void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

struct FormatCase {
    const char* file;   // the export's target
    const char* source; // what the import reads: the file, or "." for the folder
    double precision;
};

// The Shapefile case imports the folder because its export writes one file per kind of element
// (site_points.shp and so on). GeoPackage, Shapefile and FlatGeobuf store coordinates as binary
// doubles and must return them unchanged; GeoJSON writes decimal text and is given 1e-6.
const FormatCase kRoundTrips[] = {
    {"site.gpkg", "site.gpkg", 0},
    {"site.shp", ".", 0},
    {"site.geojson", "site.geojson", 1e-6},
    {"site.fgb", "site.fgb", 0},
};

TEST(OgrRoundTrip, GivesBackThePointsLinesFieldsAndAttributes) {
    const auto site = Site();
    for (const FormatCase& c : kRoundTrips) {
        SCOPED_TRACE(c.file);
        Folder folder(std::string("rt_") + c.file);
        EXPECT_EQ(RmExportOgr(*site, folder / c.file), 3u + 2u + 2u);
        // A fresh map for each format, so that the count and the comparison cover this import
        // alone.
        RmMapFile back;
        const std::string source =
            std::string(c.source) == "." ? folder.Path().string() : folder / c.source;
        EXPECT_EQ(RmImportOgr(source, back), 7u);
        ExpectSameMap(*site, back, c.precision);
    }
}

TEST(OgrRoundTrip, ShapefileNamesAreCutAndMappedBack) {
    const auto site = Site();
    Folder folder("shapenames");
    RmExportOgr(*site, folder / "site.shp");
    for (const char* name : {"site_points.shp", "site_lines.shp", "site_texts.shp",
                             "site_points.dbf", "site_points.cpg"})
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    // Shapefile column names have at most 10 characters. "Surveyor name" has its blank replaced
    // and is cut to "Surveyor_n"; "NAME" meets "Name" and becomes "NAME_2". The file pairs each
    // changed name with the attribute it stands for.
    const std::string mapping = Slurp(folder / "site_fields.csv");
    // rfind with position 0 can match only at the start, so this checks that the header is the
    // first line.
    EXPECT_EQ(mapping.rfind("field,attribute\n", 0), 0u) << mapping;
    EXPECT_NE(mapping.find("Surveyor_n,Surveyor name\n"), std::string::npos) << mapping;
    EXPECT_NE(mapping.find("NAME_2,NAME\n"), std::string::npos) << mapping;
    EXPECT_NE(mapping.find("text_2,text\n"), std::string::npos) << mapping;
    EXPECT_NE(mapping.find("code_2,code\n"), std::string::npos) << mapping;
    // Every column name fits the format.
    auto dataset = OpenWithGdal(folder / "site_points.shp");
    ASSERT_TRUE(dataset);
    OGRFeatureDefn* definition = dataset->GetLayer(0)->GetLayerDefn();
    for (int i = 0; i < definition->GetFieldCount(); ++i)
        EXPECT_LE(std::string(definition->GetFieldDefn(i)->GetNameRef()).size(), 10u);
    // One layer file read alone finds the mapping of its export too.
    RmMapFile points;
    // The mapping is named after the export, "site_fields.csv", not after the layer file, so
    // reading "site_points.shp" has to find it under a different stem.
    RmImportOgr(folder / "site_points.shp", points);
    ExpectSame(Points(*site->GetPoints(), "T4"), Points(*points.GetPoints(), "T4"), 0);
}

TEST(OgrRoundTrip, AnEarlierMappingDoesNotRenameTheColumnsOfALaterExport) {
    Folder folder("staletable");
    // The first export maps "NAME_2" back to "NAME".
    RmExportOgr(*Site(), folder / "site.gpkg");
    ASSERT_TRUE(fs::exists(folder / "site_fields.csv"));
    auto later = RmMapFile::Create();
    later->GetPoints()->Add(Point(1, 2, 3, "1"));
    // "NAME_2" is this point's own attribute name and needs no mapping. Had the table of the first
    // export stayed, the import would turn it into "NAME" and the comparison below would fail.
    later->GetPoints()->First()->SetString("NAME_2", "own");
    RmExportOgr(*later, folder / "site.gpkg");
    EXPECT_FALSE(fs::exists(folder / "site_fields.csv"));
    RmMapFile back;
    RmImportOgr(folder / "site.gpkg", back);
    ExpectSameMap(*later, back, 0);
    // A file of that name that is no mapping stays.
    Write(folder / "site_fields.csv", "name,remark\n");
    // The existing file lacks the "field,attribute" header of a mapping, so the export must
    // neither remove nor overwrite it.
    RmExportOgr(*later, folder / "site.gpkg");
    EXPECT_EQ(Slurp(folder / "site_fields.csv"), "name,remark\n");
}

TEST(OgrRoundTrip, ShapefileValuesUpToTheColumnWidth) {
    // A dBASE column holds 254 bytes: a longer value would come back cut.
    const std::string umlaut = "\xC3\xBC"; // two bytes of UTF-8
    // Builds values whose length in bytes differs from their length in letters: 127 times the
    // two-byte letter gives 254 bytes and fits, 128 times gives 256 and does not, although 128
    // letters are far below 254.
    auto repeat = [](const std::string& unit, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += unit;
        return out;
    };
    const struct {
        const char* name;
        std::string value;
        bool fits;
    } cases[] = {
        {"254 letters", std::string(254, 'a'), true},
        {"127 two-byte letters", repeat(umlaut, 127), true},
        {"255 letters", std::string(255, 'a'), false},
        {"128 two-byte letters", repeat(umlaut, 128), false},
    };
    for (const auto& c : cases) {
        // Points and lines go to separate layer files with columns of their own, so the limit is
        // tested on both.
        for (bool onLine : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (onLine ? " on a line" : " on a point"));
            auto site = Site();
            if (onLine)
                site->GetLines()->First()->Record()->SetString("REMARK", c.value);
            else
                site->GetPoints()->First()->SetString("REMARK", c.value);
            Folder folder("shapewidth");
            if (!c.fits) {
                // Reaching ADD_FAILURE means that the export accepted the value. The detail has to
                // name the attribute, so that a user can find the value that is too long.
                try {
                    RmExportOgr(*site, folder / "site.shp");
                    ADD_FAILURE() << "no exception";
                } catch (const Exception& e) {
                    EXPECT_EQ(e.Key(), tarn::key::FileWrite);
                    EXPECT_NE(e.Detail().find("\"REMARK\""), std::string::npos) << e.Detail();
                }
                // Only one layer holds the long value, yet no file of the other layers may be left
                // either.
                EXPECT_TRUE(fs::is_empty(folder.Path()));
                continue;
            }
            RmExportOgr(*site, folder / "site.shp");
            RmMapFile back;
            RmImportOgr(folder.Path().string(), back);
            ExpectSameMap(*site, back, 0);
        }
    }
}

TEST(OgrRoundTrip, DxfGivesBackThePositionsAndTexts) {
    // DXF keeps no columns: the entities come back with the positions, the texts with
    // their text, and the layer each came from.
    const auto site = Site();
    Folder folder("dxfback");
    RmExportOgr(*site, folder / "site.dxf");
    RmMapFile back;
    EXPECT_EQ(RmImportOgr(folder / "site.dxf", back), 7u);
    // With the fields gone there is no key to match by, so positions are sorted and compared as
    // sets of triples. A missing height counts as 0, which makes a point without height and one at
    // height 0 equal here.
    auto positions = [](const RmPointList& list) {
        std::vector<std::tuple<double, double, double>> out;
        for (const RmPoint* p = list.First(); p != list.End(); p = p->GetNext())
            out.emplace_back(p->X(), p->Y(), p->HasZ() ? p->Z() : 0);
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(positions(*site->GetPoints()), positions(*back.GetPoints()));
    EXPECT_EQ(positions(*site->GetTexts()), positions(*back.GetTexts()));
    for (const RmPoint* p = back.GetPoints()->First(); p != back.GetPoints()->End();
         p = p->GetNext())
        EXPECT_EQ(p->GetString("Layer"), "points");
    std::vector<std::string> texts;
    for (const RmPoint* p = back.GetTexts()->First(); p != back.GetTexts()->End(); p = p->GetNext())
        texts.push_back(p->GetString("TEXT"));
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"Lawn, east", "North gate"}));
    std::vector<std::vector<std::tuple<double, double, double>>> expected, actual;
    // Collects the vertices of each line, first for the site and then for the imported map; the
    // pointer comparison picks the list to fill.
    for (const auto* map : {site.get(), &back}) {
        auto& out = map == site.get() ? expected : actual;
        for (const RmLine* l = map->GetLines()->First(); l != map->GetLines()->End();
             l = l->GetNext()) {
            out.emplace_back();
            for (const RmPoint* p = l->First(); p != l->End(); p = p->GetNext())
                out.back().emplace_back(p->X(), p->Y(), p->HasZ() ? p->Z() : 0);
        }
        // Sorts the lines but not the vertices within a line, so the order of the lines is free
        // while the course of each line must be kept.
        std::sort(out.begin(), out.end());
    }
    EXPECT_EQ(expected, actual);
}

TEST(OgrRoundTrip, AreasAndPointsWithoutHeight) {
    auto site = Site();
    // The one point without a height, in a layer whose other points have one. ExpectSame compares
    // HasZ, so the import may not fill in a 0.
    site->GetPoints()->Add(new RmPoint(VmCoord(X0 + 1, Y0 + 2), RmListPoint::TypeListPoint));
    site->GetPoints()->Last()->SetString(tarn::field::T4, "4");
    for (const char* file : {"areas.gpkg", "areas.geojson"}) {
        SCOPED_TRACE(file);
        Folder folder(file);
        RmOgrExportOptions options;
        options.areas = true;
        RmExportOgr(*site, folder / file, options);
        auto dataset = OpenWithGdal(folder / file);
        ASSERT_TRUE(dataset);
        // Searches all layers, since the test does not depend on which one takes the areas.
        // wkbFlatten drops the height variant of the geometry type: the closed line has heights,
        // and its type would otherwise differ from wkbPolygon.
        bool polygon = false;
        for (OGRLayer* layer : dataset->GetLayers())
            for (auto& feature : *layer)
                polygon = polygon ||
                          (feature->GetGeometryRef() &&
                           wkbFlatten(feature->GetGeometryRef()->getGeometryType()) == wkbPolygon);
        EXPECT_TRUE(polygon);
        RmMapFile back;
        RmImportOgr(folder / file, back);
        // The polygon must come back as the closed line it was. Vertices are compared by index, so
        // the ring has to keep its starting point and direction as well.
        ExpectSameMap(*site, back, 1e-6);
    }
}

TEST(OgrExport, ArcsAndCirclesGoOutAsChordsWithinTheTolerance) {
    auto map = RmMapFile::Create();
    // A half circle of radius 5: start (0, 0), centre (5, 0), end (10, 0). The middle vertex is
    // the centre, not a point on the line, once it is flagged as such below.
    RmLine* arc = Line("1", "200", {{0, 0, 1}, {5, 0, 1}, {10, 0, 2}});
    arc->GetItem(1)->SetItemFlag(VmItem::FlagCentre);
    arc->GetItem(1)->SetCoordFlag(VmCoord::FlagArcSense); // through (5, 5)
    map->GetLines()->Add(arc);
    RmData well;
    well.SetString(tarn::field::T2, "2");
    // A full circle of radius 3 given by its centre and radius, without vertices for the arc's
    // ends.
    map->GetLines()->Add(new RmLine(well, VmCoord(X0 + 50, Y0 + 50, 2), 3.0));
    for (double tolerance : {0.01, 0.001}) {
        SCOPED_TRACE(tolerance);
        Folder folder("arcs");
        RmOgrExportOptions options;
        options.arcTolerance = tolerance;
        RmExportOgr(*map, folder / "arcs.gpkg", options);
        RmMapFile back;
        RmImportOgr(folder / "arcs.gpkg", back);
        auto lines = Lines(*back.GetLines());
        ASSERT_EQ(lines.size(), 2u);
        // Key, radius, centre as an offset, and sweep of the two lines: half a turn for the arc
        // and a whole one for the circle.
        for (const auto& [key, radius, cx, cy, sweep] :
             {std::tuple{"1", 5.0, 5.0, 0.0, std::numbers::pi},
              std::tuple{"2", 3.0, 50.0, 50.0, 2 * std::numbers::pi}}) {
            SCOPED_TRACE(key);
            const auto& v = lines[key].vertices;
            const VmCoord centre(X0 + cx, Y0 + cy);
            // A chord spanning the angle a lies at most r * (1 - cos(a / 2)) from its arc, so the
            // widest permitted angle is 2 * acos(1 - tolerance / r). For radius 5 and tolerance
            // 0.01 that is about 0.1265, and pi / 0.1265 = 24.8 rounds up to 25 chords, hence 26
            // vertices. The circle needs 39 chords at the same tolerance.
            const auto chords = static_cast<std::size_t>(
                std::ceil(sweep / (2 * std::acos(1 - tolerance / radius))));
            EXPECT_EQ(v.size(), chords + 1);
            for (std::size_t i = 0; i < v.size(); ++i) {
                EXPECT_NEAR(centre.Distance(v[i]), radius, 1e-6);
                if (i > 0) {
                    // The middle of a chord is its farthest point from the arc, so testing that
                    // one point bounds the whole chord. The 1e-6 absorbs rounding at survey
                    // coordinates.
                    EXPECT_LE(radius - centre.Distance(v[i - 1].Center(v[i])), tolerance + 1e-6);
                }
            }
        }
        // The arc runs through the side of its sense and ends where it ended.
        const auto& v = lines["1"].vertices;
        // The middle vertex lies near the top of the half circle: with 26 vertices, index 13 is at
        // about 93.6 degrees and an offset of 4.99. On the wrong side it would be near -5.
        EXPECT_GT(v[v.size() / 2].Y(), Y0 + 4.9);
        EXPECT_NEAR(v.back().X(), X0 + 10, 1e-9);
        EXPECT_NEAR(v.back().Z(), 2, 1e-9);
    }
}

// Runs the body with the plan system set, and sets it back.
struct XySystem {
    // The plan system is global to the program. The old value is saved before the new one is set,
    // and restored by the destructor even when an ASSERT leaves the test early, so later tests do
    // not inherit it.
    explicit XySystem(int system) : previous(GetXySystem()) { SetXySystem(system); }
    ~XySystem() { SetXySystem(previous); }
    int previous;
};

TEST(OgrExport, AxesFollowThePlanSystem) {
    auto map = RmMapFile::Create();
    map->GetPoints()->Add(Point(1, 2, 3, "1"));
    for (int system : {0, 1}) {
        SCOPED_TRACE(system);
        XySystem set(system);
        Folder folder("axes");
        RmExportOgr(*map, folder / "axes.geojson");
        auto dataset = OpenWithGdal(folder / "axes.geojson");
        ASSERT_TRUE(dataset);
        OGRLayer* layer = dataset->GetLayer(0);
        std::unique_ptr<OGRFeature> feature(layer->GetNextFeature());
        ASSERT_TRUE(feature);
        const OGRPoint* p = feature->GetGeometryRef()->toPoint();
        // x east, y north: with system 1 the map's X runs north.
        EXPECT_EQ(p->getX(), system == 1 ? Y0 + 2 : X0 + 1);
        EXPECT_EQ(p->getY(), system == 1 ? X0 + 1 : Y0 + 2);
        RmMapFile back;
        // Read back while the same system is still set: the import has to undo the exchange of
        // axes, so the map's own X and Y return under both systems.
        RmImportOgr(folder / "axes.geojson", back);
        ExpectSameMap(*map, back, 1e-6);
    }
}

TEST(OgrExport, ReferenceSystemIsWrittenOnlyWhenGiven) {
    const auto site = Site();
    for (const char* srs : {"", "EPSG:2056"}) {
        SCOPED_TRACE(srs);
        Folder folder("srs");
        RmOgrExportOptions options;
        // An empty string asks for no reference system; the branches below tell the two cases
        // apart by it.
        options.srs = srs;
        RmExportOgr(*site, folder / "srs.gpkg", options);
        auto dataset = OpenWithGdal(folder / "srs.gpkg");
        ASSERT_TRUE(dataset);
        const OGRSpatialReference* ref = dataset->GetLayerByName("points")->GetSpatialRef();
        if (*srs == 0) {
            // GeoPackage has no layer without an entry: its "undefined" one, of no
            // authority, stands for none.
            EXPECT_TRUE(ref == nullptr || ref->GetAuthorityCode(nullptr) == nullptr);
        } else {
            ASSERT_NE(ref, nullptr);
            EXPECT_STREQ(ref->GetAuthorityCode(nullptr), "2056");
        }
    }
}

// KML holds degrees of longitude and latitude on WGS 84, so the export needs to know the system of
// the map's coordinates in order to convert them. The import does not convert back: the point
// returns in degrees.
TEST(OgrExport, KmlTakesLongitudeAndLatitudeFromTheReferenceSystem) {
    auto map = RmMapFile::Create();
    // Near Bern in the Swiss grid.
    map->GetPoints()->Add(new RmPoint(VmCoord(2600000, 1200000, 500), RmListPoint::TypeListPoint));
    map->GetPoints()->Last()->SetString(tarn::field::T4, "1");
    Folder folder("kml");
    RmOgrExportOptions options;
    options.srs = "EPSG:2056";
    RmExportOgr(*map, folder / "bern.kml", options);
    RmMapFile back;
    RmImportOgr(folder / "bern.kml", back);
    ASSERT_EQ(back.GetPoints()->Amount(), 1u);
    // X is the longitude and Y the latitude, so exchanged axes would fail clearly. A tolerance of
    // 0.001 degrees is about 100 metres, enough to tell a right conversion from a wrong one
    // without depending on the datum shift in use.
    EXPECT_NEAR(back.GetPoints()->First()->X(), 7.4386, 1e-3);
    EXPECT_NEAR(back.GetPoints()->First()->Y(), 46.9511, 1e-3);
}

TEST(OgrExport, DxfHoldsEveryElementAsAnEntity) {
    const auto site = Site();
    Folder folder("dxf");
    EXPECT_EQ(RmExportOgr(*site, folder / "site.dxf"), 7u);
    auto dataset = OpenWithGdal(folder / "site.dxf");
    ASSERT_TRUE(dataset);
    // GDAL presents the entities of a DXF file as one layer; the "Layer" column tells which DXF
    // layer an entity is on, and that is what gets counted.
    OGRLayer* layer = dataset->GetLayer(0);
    std::map<std::string, int> kinds;
    std::vector<std::string> texts;
    for (auto& feature : *layer) {
        ++kinds[feature->GetFieldAsString("Layer")];
        if (std::string(feature->GetFieldAsString("Text")) != "")
            texts.push_back(feature->GetFieldAsString("Text"));
    }
    EXPECT_EQ(kinds, (std::map<std::string, int>{{"points", 3}, {"lines", 2}, {"texts", 2}}));
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"Lawn, east", "North gate"}));
}

TEST(OgrExport, FailuresLeaveTheTargetAsItWas) {
    const auto site = Site();
    Folder folder("fail");
    // An existing file at the target shows whether a failing export touches it before it has a
    // complete replacement.
    const std::string target = folder / "old.gpkg";
    Write(target, "old bytes");
    // Reading and writing for the owner alone differs from the usual mode of a new file, so the
    // check at the end can tell a kept mode from a default one.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    // The options are given in the order format, areas, arc tolerance, reference system. An empty
    // format leaves the choice to the extension of the path, so the cases with "" and the old
    // target get as far as the option under test.
    struct Case {
        const char* name;
        RmOgrExportOptions options;
        std::string path;
    } cases[] = {
        {"unknown reference system", {"", false, 0.01, "EPSG:99999999"}, target},
        {"reference system from a file", {"", false, 0.01, "/etc/hostname"}, target},
        {"no format for the extension", {}, folder / "old.unknown"},
        {"a format GDAL does not have", {"NoSuchDriver", false, 0.01, ""}, target},
        {"a format that writes no file", {"Memory", false, 0.01, ""}, target},
        {"KML without a reference system", {"KML", false, 0.01, ""}, target},
        {"a zero tolerance", {"", false, 0, ""}, target},
        {"a tolerance that is no number", {"", false, std::nan(""), ""}, target},
        {"a folder that does not exist", {}, folder / "missing/site.gpkg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            RmExportOgr(*site, c.path, c.options);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Key(), tarn::key::FileWrite);
        }
        EXPECT_EQ(Slurp(target), "old bytes");
        // The export must not create a missing parent folder, in the case that names one or in the
        // others.
        EXPECT_FALSE(fs::exists(folder / "missing"));
    }
    // A successful export replaces the file and keeps its mode.
    RmExportOgr(*site, target);
    EXPECT_NE(Slurp(target), "old bytes");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write);
    // Only the target and the mapping of the names that differ in case alone ("Name",
    // "NAME") are left in the folder: no temporary file stays behind.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // Directory order is unspecified, hence the sort. The exact list also covers the failing cases
    // above: an "old.unknown" left by one of them would show up here.
    EXPECT_EQ(names, (std::vector<std::string>{"old.gpkg", "old_fields.csv"}));
}

TEST(OgrExport, CoordinatesThatAreNoNumbersWriteNothing) {
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        bool line;
        VmCoord at;
        const char* detail;
    } cases[] = {
        {"a point without X", false, VmCoord(nan, 0, 1),
         "point 4: a coordinate is not a finite number"},
        {"a point of infinite Z", false, VmCoord(0, 0, inf),
         "point 4: a coordinate is not a finite number"},
        {"a line vertex without Y", true, VmCoord(0, nan, 1),
         "line 3: a coordinate is not a finite number"},
    };
    for (const auto& c : cases) {
        for (const char* file : {"site.gpkg", "site.shp", "site.geojson", "site.fgb", "site.dxf"}) {
            SCOPED_TRACE(std::string(c.name) + " in " + file);
            auto site = Site();
            if (c.line) {
                site->GetLines()->Add(Line("3", "400", {{0, 0, 1}, {1, 1, 1}}));
                // The line is built from finite vertices and its last one then overwritten, so the
                // bad coordinate comes after a good vertex of the same line.
                site->GetLines()->Last()->Last()->Set(c.at.X(), c.at.Y(), c.at.Z());
            } else {
                site->GetPoints()->Add(
                    new RmPoint(VmCoord(c.at.X(), c.at.Y(), c.at.Z()), RmListPoint::TypeListPoint));
            }
            Folder folder("nonumber");
            try {
                RmExportOgr(*site, folder / file);
                ADD_FAILURE() << "no exception";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Key(), tarn::key::FileWrite);
                EXPECT_NE(e.Detail().find(c.detail), std::string::npos) << e.Detail();
            }
            // Valid elements precede the bad one, and still neither a partial file nor a layer
            // file or mapping may be left.
            EXPECT_TRUE(fs::is_empty(folder.Path()));
        }
    }
}

// A feature collection of the given features.
std::string Collection(const std::string& features) {
    return R"({"type":"FeatureCollection","features":[)" + features + "]}";
}

TEST(OgrImport, ColumnsMapAsInDelimitedText) {
    Folder folder("columns");
    const std::string path = folder / "columns.geojson";
    // The first feature has "code", "number" and "line", which become T3, T4 and T2. "Remark"
    // loses its outer blanks, the number 5 becomes the text "5", and the empty T6 leaves nothing.
    // "x" is dropped because the position comes from the geometry. The second feature has a
    // "text", which makes it a text instead of a point.
    Write(path, Collection(R"({"type":"Feature","properties":{"code":"GS","number":"12",
        "line":"0","Remark":"  kept  ","x":"99","T6":"","Count":5},
        "geometry":{"type":"Point","coordinates":[1.5,2.5]}},
        {"type":"Feature","properties":{"text":"Gate","code":"TX"},
        "geometry":{"type":"Point","coordinates":[3,4,5]}})"));
    RmMapFile map;
    RmImportOgr(path, map);
    ASSERT_EQ(map.GetPoints()->Amount(), 1u);
    const RmPoint& p = *map.GetPoints()->First();
    EXPECT_EQ(DataOf(p),
              (std::map<std::string, std::string>{
                  {"T2", "0"}, {"T3", "GS"}, {"T4", "12"}, {"Remark", "kept"}, {"Count", "5"}}));
    EXPECT_EQ(p.X(), 1.5);
    // Two coordinates give a point without height, three give one with it, as the text's 5 below
    // shows.
    EXPECT_FALSE(p.HasZ());
    ASSERT_EQ(map.GetTexts()->Amount(), 1u);
    const RmPoint& text = *map.GetTexts()->First();
    EXPECT_EQ(text.GetString("TEXT"), "Gate");
    EXPECT_EQ(text.Z(), 5);
    EXPECT_NE(text.TextAttribute()->GetDrawData(), nullptr);
}

TEST(OgrImport, PartsAndRingsBecomeElementsWithTheSameFields) {
    Folder folder("parts");
    const std::string path = folder / "parts.geojson";
    Write(path, Collection(R"({"type":"Feature","properties":{"T3":"300"},
        "geometry":{"type":"Polygon","coordinates":[[[0,0,1],[10,0,1],[10,10,1],[0,0,1]],
                                                    [[2,1],[8,1],[8,7],[2,1]]]}},
        {"type":"Feature","properties":{"T3":"100"},
        "geometry":{"type":"MultiPoint","coordinates":[[1,1],[2,2]]}},
        {"type":"Feature","properties":{"T2":"7"},
        "geometry":{"type":"MultiLineString","coordinates":[[[0,0],[1,1]],[[2,2],[3,3],[4,4]]]}})"));
    RmMapFile map;
    // The count is of features, not elements: the 3 features become 2 points and 4 lines.
    EXPECT_EQ(RmImportOgr(path, map), 3u);
    EXPECT_EQ(map.GetPoints()->Amount(), 2u);
    for (const RmPoint* p = map.GetPoints()->First(); p != map.GetPoints()->End(); p = p->GetNext())
        EXPECT_EQ(p->GetString(tarn::field::T3), "100");
    // Each line is reduced to "T3/T2", a mark if it is closed, and its number of vertices. Both
    // rings of the polygon, outer and inner, become closed lines with T3 300 and 4 vertices, the
    // repeated first one included; the two parts of the multi-line share T2 7.
    std::vector<std::pair<std::string, std::size_t>> lines;
    for (const RmLine* l = map.GetLines()->First(); l != map.GetLines()->End(); l = l->GetNext())
        lines.emplace_back(l->End()->GetString(tarn::field::T3) + "/" +
                               l->End()->GetString(tarn::field::T2) +
                               (l->Closed() ? " closed" : ""),
                           l->Amount());
    EXPECT_EQ(lines, (std::vector<std::pair<std::string, std::size_t>>{
                         {"300/ closed", 4}, {"300/ closed", 4}, {"/7", 2}, {"/7", 3}}));
}

TEST(OgrImport, LayerChoice) {
    const auto site = Site();
    Folder folder("layers");
    RmExportOgr(*site, folder / "site.gpkg");
    RmMapFile texts;
    RmImportOgr(folder / "site.gpkg", texts, {"texts"});
    EXPECT_EQ(texts.GetPoints()->Amount(), 0u);
    EXPECT_EQ(texts.GetLines()->Amount(), 0u);
    EXPECT_EQ(texts.GetTexts()->Amount(), 2u);
    try {
        // The map still holds the texts read above. The detail must name the layer that was asked
        // for and list one that exists, and the final check shows that the failed call neither
        // added nor removed a text.
        RmImportOgr(folder / "site.gpkg", texts, {"roads"});
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), tarn::key::FileFormat);
        EXPECT_NE(e.Detail().find("\"roads\""), std::string::npos) << e.Detail();
        EXPECT_NE(e.Detail().find("points"), std::string::npos) << e.Detail();
    }
    EXPECT_EQ(texts.GetTexts()->Amount(), 2u);
}

TEST(OgrImport, BadFeaturesAreReportedAndNothingIsRead) {
    // The ids in the features are what the details must quote. An empty point is reported as
    // having no geometry, while an empty line or collection is an empty geometry. 1e999 exceeds
    // the range of a double and is caught as not finite.
    struct Case {
        const char* name;
        std::string text;
        const char* key;
        const char* detail;
    } cases[] = {
        {"no geometry", Collection(R"({"type":"Feature","id":7,"properties":{},"geometry":null})"),
         tarn::key::FileFormat, "feature 7: no geometry"},
        {"an empty point", Collection(R"({"type":"Feature","id":3,"properties":{},
             "geometry":{"type":"Point","coordinates":[]}})"),
         tarn::key::FileFormat, "feature 3: no geometry"},
        {"an empty line", Collection(R"({"type":"Feature","id":8,"properties":{},
             "geometry":{"type":"LineString","coordinates":[]}})"),
         tarn::key::FileFormat, "feature 8: empty geometry"},
        {"an empty collection", Collection(R"({"type":"Feature","id":9,"properties":{},
             "geometry":{"type":"MultiPoint","coordinates":[]}})"),
         tarn::key::FileFormat, "feature 9: empty geometry"},
        {"a line of one point", Collection(R"({"type":"Feature","id":4,"properties":{},
             "geometry":{"type":"LineString","coordinates":[[1,2]]}})"),
         tarn::key::FileFormat, "feature 4: a line of 1 point"},
        {"a ring of three points", Collection(R"({"type":"Feature","id":5,"properties":{},
             "geometry":{"type":"Polygon","coordinates":[[[0,0],[1,0],[0,0]]]}})"),
         tarn::key::FileFormat, "feature 5: a ring of 3 points"},
        {"a coordinate beyond the doubles", Collection(R"({"type":"Feature","id":6,"properties":{},
             "geometry":{"type":"Point","coordinates":[1e999,0]}})"),
         tarn::key::FileFormat, "feature 6: a coordinate is not a finite number"},
        {"two columns for one field",
         Collection(R"({"type":"Feature","properties":{"code":"A","T3":"B"},
             "geometry":{"type":"Point","coordinates":[0,0]}})"),
         tarn::key::FileFormat, "sets the same as column"},
        {"a good feature before a bad one", Collection(R"({"type":"Feature","id":1,"properties":{},
             "geometry":{"type":"Point","coordinates":[0,0]}},
             {"type":"Feature","id":2,"properties":{},"geometry":null})"),
         tarn::key::FileFormat, "feature 2: no geometry"},
        {"no vector data", "hello", tarn::key::FileOpen, "not a vector source"},
    };
    Folder folder("bad");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / "bad.geojson";
        Write(path, c.text);
        RmMapFile map;
        // This point was in the map before the import. It has to be the only one afterwards, which
        // also shows that the good feature ahead of a bad one is not kept.
        map.GetPoints()->Add(Point(0, 0, 0, "99"));
        try {
            RmImportOgr(path, map);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Key(), c.key);
            EXPECT_NE(e.Detail().find(c.detail), std::string::npos) << e.Detail();
            // Messages about a single feature must name its layer too; GDAL names a GeoJSON layer
            // without a name of its own after the file, here "bad".
            if (e.Key() == tarn::key::FileFormat && std::string(c.detail).find("feature") == 0) {
                EXPECT_NE(e.Detail().find("layer bad"), std::string::npos) << e.Detail();
            }
        }
        EXPECT_EQ(map.GetPoints()->Amount(), 1u);
        EXPECT_EQ(map.GetLines()->Amount(), 0u);
    }
    // A source that is not there, and one in GDAL's own syntax, are not opened.
    for (const std::string& source : {folder / "none.gpkg", std::string("PG:dbname=x")}) {
        RmMapFile map;
        try {
            RmImportOgr(source, map);
            ADD_FAILURE() << source;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Key(), tarn::key::FileOpen);
        }
    }
}

TEST(OgrFormat, IdentifyLeavesDelimitedTextToTheMapsOwnImport) {
    Folder folder("identify");
    const std::string text = "X\tY\tZ\tT4\n1\t2\t3\t1\n";
    const std::string geojson = Collection(
        R"({"type":"Feature","properties":{},"geometry":{"type":"Point","coordinates":[1,2]}})");
    const std::pair<const char*, const std::string*> cases[] = {
        {"p.tsv", &text}, {"p.psv", &text},        {"p.csv", &text},
        {"p.txt", &text}, {"p.geojson", &geojson}, {"p.json", &geojson}};
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        Write(folder / name, *content);
        // Comparing the pointers gives the expected answer: true for the names that were given the
        // GeoJSON text, false for those with delimited text.
        EXPECT_EQ(RmOgrIdentify(folder / name), content == &geojson);
    }
    // A path that does not exist gives false, not an exception.
    EXPECT_FALSE(RmOgrIdentify(folder / "missing.geojson"));
    // A folder of Shapefiles, though it holds delimited text too.
    Folder shapes("identify_shp");
    RmExportOgr(*Site(), shapes / "site.shp");
    Write(shapes / "p.csv", text);
    EXPECT_TRUE(RmOgrIdentify(shapes.Path().string()));
}

TEST(OgrFormat, ByExtension) {
    // Only the name is examined; none of these files exists. Upper and lower case are equal, an
    // unknown or absent extension gives an empty string, and in "folder.gpkg/x" the dot belongs to
    // the folder and does not count.
    const std::pair<const char*, const char*> cases[] = {
        {"a/site.gpkg", "GPKG"},
        {"SITE.SHP", "ESRI Shapefile"},
        {"x.geojson", "GeoJSON"},
        {"x.json", "GeoJSON"},
        {"x.fgb", "FlatGeobuf"},
        {"x.Dxf", "DXF"},
        {"x.kml", "KML"},
        {"x.csv", "CSV"},
        {"x.xy", ""},
        {"folder.gpkg/x", ""},
        {"noextension", ""},
    };
    for (const auto& [path, format] : cases)
        EXPECT_EQ(RmOgrFormatOf(path), format) << path;
}

} // namespace
