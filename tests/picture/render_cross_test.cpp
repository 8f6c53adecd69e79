// tarn render of cross-section and longitudinal profile files: a sheet of sections
// (PNG, SVG) and a page per section (PDF).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "tarn/cross/crossfile.h"
#include "tarn/volume/volumesettings.h"
#include "tests/cross/cross_calc_fixture.h"
#include "tools/command.h"
#include "tools/picture/cairopaint.h"

#if TARN_HAVE_PUGIXML
#include <pugixml.hpp>
#endif

using tarn::test::AddCross;
using tarn::test::AddProfile;

namespace {

// The background VmCountPngPixels compares with; pixels of another colour count as drawn.
constexpr std::uint32_t White = 0xFFFFFFFFu;

// A scratch directory that lives as long as the object. The destructor removes it with its
// contents, also when a failed ASSERT leaves the test early. The name depends on the process only,
// so two Work objects alive at once would share the directory, and the first to go would delete
// the files of the other.
struct Work {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("tarn-render-cross-" + std::to_string(::getpid()));
    Work() { std::filesystem::create_directories(dir); }
    ~Work() { std::filesystem::remove_all(dir); }
    std::string operator/(const std::string& name) const { return (dir / name).string(); }
};

// Cross sections at chainages 0, 10, ...: a ground of two segments and a
// construction of one, each a metre higher than the one before.
std::string SaveSections(const Work& work, int count) {
    // The ground peaks in the middle and the construction lies level below it. For i = 0 the
    // ground is 101 at offset 0 and 100.6 at offsets -2 and 2, against a construction at 99, so
    // there is an area between the two surfaces for the volume test to find.
    RmCrossFile file;
    for (int i = 0; i < count; ++i) {
        RmCross* c = AddCross(*file.GetCrossList(), 10.0 * i, 10.0 * i, 0, 1.5707963267948966);
        AddProfile(*c, "1", {{-5, 100.0 + i}, {0, 101.0 + i}, {5, 100.0 + i}});
        AddProfile(*c, "11", {{-2, 99.0 + i}, {2, 99.0 + i}});
        c->CalculateXY();
    }
    // The count is part of the name, so files of one and of three sections can stand side by side
    // in one Work.
    const std::string path = work / ("sections" + std::to_string(count) + ".cs");
    file.SaveAs(cairn::Path(path));
    return path;
}

// Runs the render command and returns the bytes of the picture, or the error text when a failure
// is expected. The format is not set here; the ending of the output name is what tells PNG, SVG
// and PDF apart. The status is checked with EXPECT because ASSERT cannot be used in a function
// that returns a value. After an unexpected failure the missing file reads as an empty string,
// which the caller's own checks then reject.
std::string Render(const std::string& in, const std::string& out, const std::string& size,
                   int expected = tarn::cli::StatusDone) {
    tarn::cli::RenderOptions options;
    options.in = in;
    options.out = out;
    options.size = size;
    std::ostringstream stdoutText, stderrText;
    EXPECT_EQ(tarn::cli::RunRender(options, stdoutText, stderrText), expected) << stderrText.str();
    if (expected != tarn::cli::StatusDone)
        return stderrText.str();
    std::ifstream file(out, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

TEST(RenderCross, APngSheetHasTheAskedSizeAndInk) {
    Work work;
    const std::string one = SaveSections(work, 1);
    const std::string three = SaveSections(work, 3);
    int width = 0, height = 0;
    long drawnOne = 0, drawnThree = 0;
    // One wide and one tall sheet, so swapped width and height would be noticed.
    ASSERT_TRUE(
        VmCountPngPixels(Render(one, work / "one.png", "640x320"), White, width, height, drawnOne));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 320);
    ASSERT_TRUE(VmCountPngPixels(Render(three, work / "three.png", "500x700"), White, width, height,
                                 drawnThree));
    EXPECT_EQ(width, 500);
    EXPECT_EQ(height, 700);
    // Surfaces, axes with their numbers and the caption: far more than a frame.
    EXPECT_GT(drawnOne, 2000);
    // Three sections, each with its own axes and caption, leave more ink than one.
    EXPECT_GT(drawnThree, drawnOne);
}

TEST(RenderCross, APdfHasAPagePerSection) {
    Work work;
    for (int count : {1, 3}) {
        // Both rounds write to the same name, so the second also shows that an existing file is
        // replaced: the old one would still say one page instead of three.
        const std::string pdf = Render(SaveSections(work, count), work / "sections.pdf", "600x400");
        EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
        EXPECT_NE(pdf.find("/Count " + std::to_string(count)), std::string::npos) << count;
    }
}

TEST(RenderCross, AFileWithoutSectionsIsAnError) {
    Work work;
    RmCrossFile empty;
    const std::string path = work / "empty.cs";
    empty.SaveAs(cairn::Path(path));
    for (const char* name : {"empty.png", "empty.svg", "empty.pdf"}) {
        // With StatusFailed expected, Render returns the error text. The output must not exist
        // afterwards, so the command may not leave an empty or half written picture behind,
        // whichever the format.
        const std::string err = Render(path, work / name, "300x200", tarn::cli::StatusFailed);
        EXPECT_NE(err.find("no cross sections"), std::string::npos) << err;
        EXPECT_FALSE(std::filesystem::exists(work / name)) << name;
    }
}

TEST(RenderCross, SectionsBeyondNumbersStillMakeAPicture) {
    Work work;
    const double inf = std::numeric_limits<double>::infinity();
    const double huge = std::numeric_limits<double>::max();
    // Three ways to spoil the scaling: infinite offsets, finite ones whose difference (max minus
    // -max) overflows to infinity, and a NaN beside ordinary numbers. The first entry spells out
    // its type because the element type of the braced list is deduced from it.
    for (const std::vector<std::pair<double, double>>& points :
         {std::vector<std::pair<double, double>>{{-inf, 100}, {inf, 100}},
          {{-huge, -huge}, {huge, huge}},
          {{0, std::nan("")}, {1, 2}}}) {
        RmCrossFile file;
        RmCross* c = AddCross(*file.GetCrossList(), 0, 0, 0, 0);
        RmProfile* p = c->CreateProfile("1");
        for (const auto& [a, z] : points) {
            auto* point = new RmProfilePoint();
            point->SetAZ(a, z);
            point->SetZ(z);
            p->Add(point);
        }
        const std::string path = work / "beyond.cs";
        // The values pass through saving and reading before they are drawn, so the file format has
        // to cope with them as well.
        file.SaveAs(cairn::Path(path));
        int width = 0, height = 0;
        long drawn = 0;
        ASSERT_TRUE(VmCountPngPixels(Render(path, work / "beyond.png", "300x200"), White, width,
                                     height, drawn));
        EXPECT_EQ(width, 300);
        EXPECT_GT(drawn, 0); // the frame and the caption at least
    }
}

#if TARN_HAVE_PUGIXML
// The x coordinates of a polyline's points.
std::vector<double> Xs(const std::string& points) {
    // Splits at white space into "x,y" pairs and converts the part before the comma: "0,5 400,7"
    // gives 0 and 400. Empty text gives an empty list, which the callers check before using
    // front(). Text that is no number makes std::stod throw, which fails the test.
    std::vector<double> xs;
    std::istringstream in(points);
    std::string pair;
    while (in >> pair)
        xs.push_back(std::stod(pair.substr(0, pair.find(','))));
    return xs;
}

TEST(RenderCross, AnSvgSheetPutsEachSectionInItsCell) {
    Work work;
    // Two sections side by side, each in a cell of 400 x 200 pixels.
    const std::string svg = Render(SaveSections(work, 2), work / "two.svg", "800x200");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(svg.c_str())) << svg.substr(0, 200);
    const pugi::xml_node root = doc.child("svg");
    ASSERT_TRUE(root);
    int lines[2] = {0, 0};
    std::vector<std::string> texts;
    for (const pugi::xml_node node : root.children()) {
        if (std::string(node.name()) == "text") {
            texts.push_back(node.child_value());
            if (texts.back().rfind("Chainage ", 0) == 0) {
                // Comparing the two conditions checks both captions at once: "Chainage 0.000" must
                // stand left of 400, and another chainage must not.
                EXPECT_EQ(node.attribute("x").as_double() < 400, texts.back() == "Chainage 0.000")
                    << texts.back();
            }
        }
        if (std::string(node.name()) != "polyline")
            continue;
        const std::vector<double> xs = Xs(node.attribute("points").value());
        ASSERT_FALSE(xs.empty());
        // The first point picks the cell and the rest must stay within it, so a line running over
        // the border at x = 400 fails. A line starting exactly at 400 counts for the right cell.
        const int cell = xs.front() < 400 ? 0 : 1;
        ++lines[cell];
        for (double x : xs) {
            EXPECT_GE(x, 400 * cell);
            EXPECT_LE(x, 400 * (cell + 1));
        }
    }
    // Per section: the frame, the ticks and the three surface segments.
    EXPECT_GT(lines[0], 6);
    // The second section is the first one raised by a metre, so both must come out as the same
    // number of lines.
    EXPECT_EQ(lines[0], lines[1]);
    auto has = [&](const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    EXPECT_TRUE(has("Chainage 0.000"));
    EXPECT_TRUE(has("Chainage 10.000"));
    // Offsets and heights of the sections on the axes.
    EXPECT_TRUE(has("0"));
    EXPECT_TRUE(has("100"));
}

TEST(RenderCross, TheCaptionHasTheVolumesOfItsSection) {
    Work work;
    const std::string path = SaveSections(work, 2);
    // The results the library computes for the file, as the caption writes them.
    auto file = RmCrossFile::Open(cairn::Path(path));
    RmVolumeSettings settings;
    // The range from 0 to 10 takes in both sections, which lie at chainages 0 and 10.
    settings.startChainage = 0;
    settings.endChainage = 10;
    file->CalcVolumes(&settings, nullptr);
    std::vector<std::vector<std::string>> expected;
    for (const RmCross* c = file->GetCrossList()->First(); c != file->GetCrossList()->End();
         c = c->GetNext()) {
        expected.emplace_back();
        for (const auto& [name, row] : c->GetVolumes()) {
            // Must match the caption letter by letter, two decimals included. The volume shown is
            // the sum of Volume and ThinVolume, while the area is a single value.
            char line[128];
            std::snprintf(line, sizeof line, "%s: area %.2f, volume %.2f", name.c_str(),
                          row.Get(RmVolume::SectionArea),
                          row.Get(RmVolume::Volume) + row.Get(RmVolume::ThinVolume));
            expected.back().push_back(line);
        }
    }
    ASSERT_EQ(expected.size(), 2u);
    // Without this, two empty lists would compare equal below and the test would pass with no
    // volumes at all.
    ASSERT_FALSE(expected[0].empty());

    const std::string svg = Render(path, work / "volumes.svg", "800x300");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(svg.c_str()));
    std::vector<std::string> cells[2];
    // Collects the volume lines of each cell in document order, so the comparisons below check
    // their order as well as their text.
    for (const pugi::xml_node node : doc.child("svg").children("text"))
        if (std::string(node.child_value()).find(": area ") != std::string::npos)
            cells[node.attribute("x").as_double() < 400 ? 0 : 1].push_back(node.child_value());
    EXPECT_EQ(cells[0], expected[0]);
    EXPECT_EQ(cells[1], expected[1]);

    // The booked layers are filled under the surfaces, each inside its own cell: one
    // filled polygon per booked slice at least.
    int fills[2] = {0, 0};
    for (const pugi::xml_node node : doc.child("svg").children("polygon")) {
        // In pugixml a missing attribute converts to false, so this keeps only polygons that state
        // an opacity.
        if (!node.attribute("fill-opacity"))
            continue; // the background and the dots of points are opaque
        const std::vector<double> xs = Xs(node.attribute("points").value());
        ASSERT_FALSE(xs.empty());
        const int cell = xs.front() < 400 ? 0 : 1;
        ++fills[cell];
        for (double x : xs) {
            // Fills may reach one pixel over the border of the cell, where the polylines of the
            // sheet test get no such room.
            EXPECT_GE(x, 400 * cell - 1);
            EXPECT_LE(x, 400 * (cell + 1) + 1);
        }
    }
    EXPECT_GT(fills[0], 0);
    EXPECT_GT(fills[1], 0);
}

TEST(RenderCross, ALongitudinalProfileFileIsDrawnAlongTheAlignment) {
    Work work;
    // A file of this type has a section from the start, so the profile is added to First() without
    // AddCross. The first number of each point runs along the alignment here, from 0 to 120, not
    // across it.
    RmCrossFile file(RmCrossFile::TypeProfileFile);
    AddProfile(*file.GetCrossList()->First(), "21", {{0, 101}, {50, 102}, {120, 100}});
    const std::string path = work / "long.cs";
    file.SaveAs(cairn::Path(path));
    const std::string svg = Render(path, work / "long.svg", "600x300");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(svg.c_str()));
    bool caption = false, chainage = false;
    for (const pugi::xml_node node : doc.child("svg").children("text")) {
        caption = caption || std::string(node.child_value()) == "Longitudinal profile";
        chainage = chainage || std::string(node.child_value()) == "100";
    }
    EXPECT_TRUE(caption);
    EXPECT_TRUE(chainage);
    int width = 0, height = 0;
    long drawn = 0;
    ASSERT_TRUE(
        VmCountPngPixels(Render(path, work / "long.png", "600x300"), White, width, height, drawn));
    // The same file once more as PNG, since the SVG checks above say nothing about the pixels.
    EXPECT_GT(drawn, 1000);
}
#endif

} // namespace
