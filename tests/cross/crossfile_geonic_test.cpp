/*
 * Checks the text export of a cross section file character by character. Each test fills an
 * RmCrossFile, calls WriteGeonic on a temporary path and compares the text, read back in binary,
 * with literal lines. A line holds the profile name, the chainage, a code, a point number and
 * three coordinates in columns of minimum width. Longitudinal profile files use other values in
 * some columns, and paths that can't be written must end in an exception.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cross_calc_fixture.h"
#include "platform/fellbase/control.h"
#include "platform/fellbase/exception.h"
#include "support/temp.h"
#include "tarn/base/constants.h"
#include "tarn/cross/crossfile.h"

using tarn::test::AddCross;
using tarn::test::AddProfile;
using tarn::test::TempPath;

namespace {

// Counts progress calls and checks that they carry neither a position nor a text, just the bare
// step.
class Steps : public VmControl {
public:
    void Step(std::streamoff position, const std::string& text) override {
        EXPECT_EQ(position, -1);
        EXPECT_TRUE(text.empty());
        ++count;
    }
    int count = 0;
};

std::string Slurp(const std::filesystem::path& path) {
    // Binary mode keeps carriage returns visible on platforms that translate line ends, which the
    // check in Export relies on.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the file and gives its lines, each checked to end in a line feed alone.
std::vector<std::string> Export(const RmCrossFile& file, VmControl* control = nullptr) {
    const auto path = TempPath("out.txt");
    file.WriteGeonic(path.string(), control);
    const std::string text = Slurp(path);
    std::filesystem::remove(path);
    // Line ends are checked on the raw text, because getline drops the line feed and would also
    // hide a missing one at the end of the file.
    EXPECT_EQ(text.find('\r'), std::string::npos);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    EXPECT_TRUE(text.empty() || text.back() == '\n');
    return lines;
}

TEST(CrossFileGeonic, CrossSectionLinesOfFixedColumns) {
    RmCrossFile file;
    AddCross(*file.GetCrossList(), 100, 0, 0, 0);
    AddProfile(*file.GetCrossList()->First(), "11", {{-5, 10}, {5, 10}});
    const auto path = TempPath("two.txt");
    Steps steps;
    file.WriteGeonic(path.string(), &steps);
    EXPECT_EQ(Slurp(path),
              "      11  100.00    9011       1       100.000        -5.000        10.000\n"
              "      11  100.00    9011       2       100.000         5.000        10.000\n");
    // Four columns of 8 and three of 14 characters make 74, and the line feed makes 75. The code
    // 9011 is 9000 plus the profile name 11.
    EXPECT_EQ(std::filesystem::file_size(path), 2u * 75u);
    // Progress counts cross sections here, not the two points.
    EXPECT_EQ(steps.count, 1);
    std::filesystem::remove(path);
}

// Cross sections by chainage, profiles in their order; the numbering starts again
// in every profile and at gap and centre points; T3 replaces the code; a T1 that is
// not a number gives 9000, one that is above 100 is not reduced, and one beyond the
// range of the numbers saturates instead of wrapping.
TEST(CrossFileGeonic, NumberingCodesAndOrder) {
    RmCrossFile file;
    RmCrossList& list = *file.GetCrossList();
    RmCross* late = AddCross(list, 120, 0, 0, 0);
    RmCross* early = AddCross(list, 20, 0, 0, 0);
    // Five points so that both kinds of restart occur: the numbers run 1, 2, then 1, 2 from the
    // gap at A -1, then 1 at the centre point at A 1. A replaced code, as at A -2, doesn't disturb
    // the numbering.
    RmProfile* ground = AddProfile(*early, "1", {{-3, 1}, {-2, 2}, {-1, 3}, {0, 4}, {1, 5}});
    RmProfile* road = AddProfile(*early, "road", {{-1, 7}, {1, 7}});
    AddProfile(*late, "312", {{0, 8}});
    AddProfile(*late, "-12x", {{0, 9}});
    AddProfile(*late, "99999999999999999999", {{0, 6}});
    AddProfile(*late, "-99999999999999999999", {{0, 5}});

    RmProfilePoint* p = ground->First()->GetNext();
    p->SetString(tarn::field::T3, "KERB");
    p = p->GetNext();
    p->SetItemFlag(VmItem::FlagHidden); // gap
    p = p->GetNext()->GetNext();
    p->SetItemFlag(0x8000); // centre
    road->First()->GetNext()->SetString(tarn::field::T3, "7");

    Steps steps;
    const auto lines = Export(file, &steps);
    // The leading number of a name is used even if text follows: "-12x" gives 9000 - 12 = 8988,
    // while "road" has none and gives 9000. The huge positive name stops at the largest 64-bit
    // value even after adding 9000; the negative one is limited to the smallest, and 9000 is added
    // to that. A T3 of "7" is written as it is, without the 9000.
    const std::vector<std::string> expected = {
        "       1   20.00    9001       1        20.000        -3.000         1.000",
        "       1   20.00    KERB       2        20.000        -2.000         2.000",
        "       1   20.00    9001       1        20.000        -1.000         3.000",
        "       1   20.00    9001       2        20.000         0.000         4.000",
        "       1   20.00    9001       1        20.000         1.000         5.000",
        "    road   20.00    9000       1        20.000        -1.000         7.000",
        "    road   20.00       7       2        20.000         1.000         7.000",
        "     312  120.00    9312       1       120.000         0.000         8.000",
        "    -12x  120.00    8988       1       120.000         0.000         9.000",
        "99999999999999999999  120.009223372036854775807       1       120.000         0.000"
        "         6.000",
        "-99999999999999999999  120.00-9223372036854766808       1       120.000         0.000"
        "         5.000",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(steps.count, 2);
}

// The widths are minimum widths: what does not fit makes the line longer, and the
// columns after it move.
TEST(CrossFileGeonic, ValuesWiderThanTheirFieldsLengthenTheLine) {
    RmCrossFile file;
    AddCross(*file.GetCrossList(), 1234567.891, 0, 0, 0);
    RmProfile* profile = AddProfile(*file.GetCrossList()->First(), "LONGNAME9", {{-1e12, 0.5}});
    profile->First()->SetString(tarn::field::T3, "ABCDEFGHIJ");
    const auto lines = Export(file);
    ASSERT_EQ(lines.size(), 1u);
    // Nothing is cut off and no blank is put between columns, so overlong values run into their
    // neighbours: the name takes 9 characters instead of 8 and the A value 18 instead of 14.
    EXPECT_EQ(lines[0], "LONGNAME91234567.89ABCDEFGHIJ       1   1234567.891"
                        "-1000000000000.000         0.500");
}

TEST(CrossFileGeonic, LongitudinalProfileFile) {
    RmCrossFile file(RmCrossFile::TypeProfileFile);
    // A file of this type starts out with a cross section in its list, so the profile is added to
    // that one instead of through AddCross.
    RmCross* cross = file.GetCrossList()->First();
    ASSERT_NE(cross, file.GetCrossList()->End());
    auto* profile = new RmProfile("5");
    for (int i = 0; i < 3; ++i) {
        auto* point = new RmProfilePoint();
        point->SetAZPoint(0, 0, 300.25 + i, 50.0 * i, 0.5 * i);
        profile->Add(point);
    }
    // The third point becomes a gap, which restarts the numbering at 1 just as in cross section
    // files.
    profile->First()->GetNext()->GetNext()->SetItemFlag(VmItem::FlagHidden);
    cross->Add(profile);

    Steps steps;
    const auto lines = Export(file, &steps);
    // The second column holds a plain 1 instead of a chainage, and the three coordinates are
    // distance along the profile, offset and height. The third point shows it: 100, 1 and 302.25.
    const std::vector<std::string> expected = {
        "       5       1    9005       1         0.000         0.000       300.250",
        "       5       1    9005       2        50.000         0.500       301.250",
        "       5       1    9005       1       100.000         1.000       302.250",
    };
    EXPECT_EQ(lines, expected);
    // Progress goes by points in this type: one cross section with three points gives three steps.
    EXPECT_EQ(steps.count, 3);
}

TEST(CrossFileGeonic, EmptyFileWritesAnEmptyText) {
    RmCrossFile file;
    const auto path = TempPath("empty.txt");
    // Having nothing to write is no error: the file is still created, with a length of zero, and
    // no control is needed.
    file.WriteGeonic(path.string());
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    std::filesystem::remove(path);
}

TEST(CrossFileGeonic, FilesThatCannotBeWrittenThrow) {
    RmCrossFile file;
    AddCross(*file.GetCrossList(), 100, 0, 0, 0);
    AddProfile(*file.GetCrossList()->First(), "11", {{-5, 10}, {5, 10}});

    // The parent folder doesn't exist, so opening fails before anything is written, and the export
    // must not create the folder or the file.
    const auto missing = TempPath("no_such_folder") / "out.txt";
    try {
        file.WriteGeonic(missing.string());
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), tarn::key::FileOpen);
    }
    EXPECT_FALSE(std::filesystem::exists(missing));

    // This Linux device opens normally but fails each write for lack of space. As small output may
    // sit in a buffer, the error can surface as late as the flush or close, and it still has to be
    // reported with the write key. Platforms without the device skip this part.
    if (std::filesystem::exists("/dev/full")) {
        try {
            file.WriteGeonic("/dev/full");
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Key(), tarn::key::FileWrite);
        }
    }

    // A folder at the path is refused and stays a folder.
    const auto folder = TempPath("folder");
    std::filesystem::create_directory(folder);
    EXPECT_THROW(file.WriteGeonic(folder.string()), Exception);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // Removing a directory this way works just while it is empty, so it would throw if the refused
    // export had left something inside.
    std::filesystem::remove(folder);
}

} // namespace
