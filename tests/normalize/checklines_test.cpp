/*
 * Runs RmMapFile::CheckLines on small maps held in memory and compares the lines and points it
 * leaves behind. A test adds lines of one code to a map file and hands a group text to Check,
 * which writes it to a temporary file and makes the call; the result is then read back through
 * Lines, Numbers, Codes or Plan. A group text names a code, its member codes after the equals sign
 * and options such as T1 or F4 after semicolons. Many geometry cases run at the origin and again
 * at large survey coordinates, so that a loss of precision shows as a failure.
 */
#include <gtest/gtest.h>

#include "normalize/normalize_fixture.h"
#include "support/temp.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/fellbase/geometry.h"

namespace {

using tarn::test::FixturePoint;
using tarn::test::Lines;
using tarn::test::MakeLine;
using tarn::test::Numbers;
using tarn::test::Shift;

// A group file in the temporary folder, removed at the end of the test.
class GroupFile {
public:
    explicit GroupFile(const std::string& text) : path_(tarn::test::TempPath("groups.txt")) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file. A stream kept as a member could still hold the text in its buffer when
        // CheckLines opens the path.
        std::ofstream(path_) << text;
    }
    ~GroupFile() { std::filesystem::remove(path_); }
    std::string Path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// The group object lives until this function returns, so the file exists for the whole call and is
// gone before the caller looks at the result. The flag is cleared after the lines were added,
// which makes a later IsModified speak of CheckLines alone.
void Check(RmMapFile& file, const std::string& groups) {
    const GroupFile group(groups);
    file.SetModified(false);
    file.CheckLines(0, group.Path().c_str());
}

// Joins the code of the line and the codes of its points, so one comparison shows that both were
// renamed: "E1: E1 E1 E1" is a line E1 with three points E1. A line without points gives just
// "E1:".
std::string Codes(const RmLine* line) {
    std::string out = line->GetString(tarn::field::T3) + ":";
    for (const RmPoint* p = line->First(); p != line->End(); p = p->GetNext())
        out += " " + p->GetString(tarn::field::T3);
    return out;
}

// A path to no file and a null path are both accepted and leave the map alone.
TEST(CheckLines, MissingGroupFileChangesNothing) {
    RmMapFile file;
    file.GetLines()->Add(MakeLine("E", {{0, 0, "1"}, {1, 0, "2"}}));
    file.GetLines()->Add(MakeLine("EMPTY", {}));
    file.SetModified(false);
    file.CheckLines(0, tarn::test::TempPath("none.txt").string().c_str());
    file.CheckLines(0, nullptr);
    // Even the line without points is still there, although a run with a readable group file takes
    // such lines out.
    EXPECT_EQ(Lines(file).size(), 2u);
    EXPECT_FALSE(file.IsModified());
}

// T1 deals the points of a line out to the member codes, one point per member in each cycle. With
// two members, points 1 to 6 form the cycles (1,2), (3,4) and (5,6). In the reversed case the
// second cycle starts on the far edge, at (10,10), so point 4 goes to E1 and point 3 to E2. The
// member name REMOVE takes its points out: of 1 to 6 in cycles of three, 1 and 4 vanish. Three
// points do not fill cycles of two, so that line stays whole.
TEST(CheckLines, SplitsZigzagStringsIntoMemberLines) {
    struct Case {
        const char* what;
        std::string group;
        std::vector<FixturePoint> points;
        std::vector<std::string> lines; // numbers of the appended lines
    };
    const Case cases[] = {
        // The two edges of a road measured in a zigzag.
        {"zigzag",
         "E=E1,E2;T1",
         {{0, 0, "1"}, {0, 10, "2"}, {10, 0, "3"}, {10, 10, "4"}, {20, 0, "5"}, {20, 10, "6"}},
         {"1 3 5", "2 4 6"}},
        // Measured back and forth: the second cycle runs reversed.
        {"reversed",
         "E=E1,E2;T1",
         {{0, 0, "1"}, {0, 10, "2"}, {10, 10, "3"}, {10, 0, "4"}, {20, 0, "5"}, {20, 10, "6"}},
         {"1 4 5", "2 3 6"}},
        {"remove",
         "K=REMOVE,K1,K2;T1",
         {{0, 0, "1"}, {0, 1, "2"}, {0, 2, "3"}, {10, 0, "4"}, {10, 1, "5"}, {10, 2, "6"}},
         {"2 5", "3 6"}},
        {"not a multiple", "E=E1,E2;T1", {{0, 0, "1"}, {0, 10, "2"}, {10, 0, "3"}}, {}},
    };
    for (const Case& c : cases) {
        for (const Shift shift : tarn::test::shifts) {
            RmMapFile file;
            // The groups in this table have names of one letter, so the first character is also
            // the code for the line.
            const std::string code = c.group.substr(0, 1);
            RmLine* line = MakeLine(code, {}, shift);
            for (const FixturePoint& fp : c.points) {
                RmLine* one = MakeLine(code, {fp}, shift);
                // MakeLine takes an initializer list, which cannot be filled from a vector at run
                // time. Each point is therefore made in a line of its own and moved over. Remove
                // with false must leave the point alive, because it is still used after its first
                // line is deleted.
                line->Add(one->Remove(one->First(), false));
                delete one;
            }
            file.GetLines()->Add(line);
            Check(file, c.group + "\n");
            const std::vector<RmLine*> lines = Lines(file);
            // An empty list of expected lines stands for "unchanged": one line with all its
            // points.
            if (c.lines.empty()) {
                ASSERT_EQ(lines.size(), 1u) << c.what;
                EXPECT_EQ(lines[0]->Amount(), c.points.size()) << c.what;
                continue;
            }
            ASSERT_EQ(lines.size(), c.lines.size()) << c.what;
            for (std::size_t i = 0; i < lines.size(); ++i)
                EXPECT_EQ(Numbers(lines[i]), c.lines[i]) << c.what << " " << i;
            EXPECT_TRUE(file.IsModified());
            if (std::string(c.what) == "zigzag") {
                EXPECT_EQ(Codes(lines[0]), "E1: E1 E1 E1");
                EXPECT_EQ(Codes(lines[1]), "E2: E2 E2 E2");
            }
        }
    }
}

// The split is made from the lines present at the start. If the new line E1 were looked up again,
// the T4 group would take it as input and drop its end points.
TEST(CheckLines, AppendedLinesAreNotCheckedAgainAndEmptyLinesGo) {
    RmMapFile file;
    file.GetLines()->Add(MakeLine(
        "E",
        {{0, 0, "1"}, {0, 10, "2"}, {10, 1, "3"}, {10, 10, "4"}, {20, 0, "5"}, {20, 10, "6"}}));
    file.GetLines()->Add(MakeLine("EMPTY", {}));
    // E1 names a straightening group: the member line E1 made here keeps its points.
    Check(file, "E=E1,E2;T1\nE1=X;T4\n");
    const std::vector<RmLine*> lines = Lines(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Numbers(lines[0]), "1 3 5");
    // Point 3 lies 1 off the straight from point 1 to point 5, so straightening would have moved
    // it to 0.
    EXPECT_EQ(lines[0]->First()->GetNext()->Y(), 1);
    EXPECT_EQ(Codes(lines[0]), "E1: E1 E1 E1");
    EXPECT_EQ(Numbers(lines[1]), "2 4 6");
}

TEST(CheckLines, CompletesCyclesMeasuredAsOnePoint) {
    // Cycles of (edge, 2 m to the left 0.5 lower); the third cycle is its first point only.
    RmMapFile file;
    // Five points do not fill cycles of two, and without F4 such a line stays as it is. With F4
    // the missing partner of point 5 is worked out from the cycle before it.
    file.GetLines()->Add(MakeLine("E", {{0, 0, "1", "", 10},
                                        {0, 2, "2", "", 9.5},
                                        {10, 0, "3", "", 11},
                                        {10, 2, "4", "", 10.5},
                                        {20, 0, "5", "", 12}}));
    Check(file, "E=E1,E2;T1;F4\n");
    const std::vector<RmLine*> lines = Lines(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Numbers(lines[0]), "1 3 5");
    // Points 2 and 4 and the one that was added.
    ASSERT_EQ(lines[1]->Amount(), 3u);
    const RmPoint* added = lines[1]->Last();
    // Placed like point 4 from point 3, seen from the previous cycle start.
    EXPECT_NEAR(added->X(), 20, 1e-9);
    // Only the distance of 2 from the edge is fixed here; the absolute value accepts either side.
    EXPECT_NEAR(std::fabs(added->Y()), 2, 1e-9);
    // Point 4 is 0.5 lower than point 3, and the same step down from point 5 gives 12 - 0.5 =
    // 11.5.
    EXPECT_NEAR(added->Z(), 11.5, 1e-9);
}

// Points outside lines are renamed too, but just for a T1 group: they take its first member code,
// and Z8 sets their height to 0. The T4 group in the same file leaves its point S with its code
// and its height of 5.
TEST(CheckLines, RenamesSinglePointsOfSplitGroups) {
    RmMapFile file;
    RmPoint* named = file.GetPoints()->Add(RmPoint::Create(VmCoord(1, 1, 5), 21));
    named->SetString(tarn::field::T3, "E");
    RmPoint* other = file.GetPoints()->Add(RmPoint::Create(VmCoord(1, 1, 5), 21));
    other->SetString(tarn::field::T3, "S");
    Check(file, "E=E1,E2;T1;Z8\nS=S1;T4\n");
    EXPECT_EQ(named->GetString(tarn::field::T3), "E1");
    EXPECT_EQ(named->Z(), 0);
    EXPECT_EQ(other->GetString(tarn::field::T3), "S");
    EXPECT_EQ(other->Z(), 5);
}

// T4 uses the first and last point as an axis and then drops them. The points between are moved
// square onto the axis and take the member code, so points 2, 3 and 4 remain out of five.
TEST(CheckLines, StraightensLines) {
    for (const Shift shift : tarn::test::shifts) {
        RmMapFile file;
        file.GetLines()->Add(MakeLine("S",
                                      {{0, 0, "1", "", 0},
                                       {2, 1, "2", "", 7},
                                       {5, -1, "3", "", 7},
                                       {7, 2, "4", "", 7},
                                       {10, 0, "5", "", 10}},
                                      shift));
        Check(file, "S=FENCE;T4\n");
        const std::vector<RmLine*> lines = Lines(file);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(Numbers(lines[0]), "2 3 4");
        EXPECT_EQ(Codes(lines[0]), "FENCE: FENCE FENCE FENCE");
        // The axis runs along x, so the perpendicular move changes only y: the offsets 1, -1 and 2
        // all become 0 while x stays.
        const double xs[] = {2, 5, 7};
        int i = 0;
        for (const RmPoint* p = lines[0]->First(); p != lines[0]->End(); p = p->GetNext(), ++i) {
            EXPECT_NEAR(p->X(), shift.x + xs[i], 1e-6);
            EXPECT_NEAR(p->Y(), shift.y, 1e-6);
            EXPECT_EQ(p->Z(), 7); // own height
        }

        // Height flag 0x2: the heights follow the line; flag 0x2: points to the point list.
        RmMapFile slope;
        slope.GetLines()->Add(
            MakeLine("S", {{0, 0, "1", "", 0}, {2, 1, "2", "", 7}, {10, 0, "5", "", 10}}, shift));
        Check(slope, "S=FENCE;T4;Z2;F2\n");
        EXPECT_TRUE(Lines(slope).empty());
        ASSERT_EQ(slope.GetPoints()->Amount(), 1u);
        const RmPoint* p = slope.GetPoints()->First();
        EXPECT_NEAR(p->X(), shift.x + 2, 1e-6);
        // The axis rises from 0 to 10 over a length of 10, so the height at 2 is 2 and the
        // measured 7 is given up.
        EXPECT_NEAR(p->Z(), 2, 1e-9);
        EXPECT_EQ(p->GetString(tarn::field::T2), "0");
        EXPECT_EQ(p->GetString(tarn::field::T3), "FENCE");
    }
}

// T5 reads four points as two straight lines, first to second and third to fourth, and replaces
// the line by one point where they cross. Here they meet at (5,0). With Z2 each line gives a
// height at that place: halfway from 0 to 10 is 5, halfway from 0 to 2 is 1.
TEST(CheckLines, IntersectionPoint) {
    for (const Shift shift : tarn::test::shifts) {
        RmMapFile file;
        file.GetLines()->Add(MakeLine(
            "X",
            {{0, 0, "7", "", 0}, {10, 0, "8", "", 10}, {5, -5, "9", "", 0}, {5, 5, "10", "", 2}},
            shift));
        Check(file, "X=CORNER;T5;Z2\n");
        EXPECT_TRUE(Lines(file).empty());
        ASSERT_EQ(file.GetPoints()->Amount(), 1u);
        const RmPoint* p = file.GetPoints()->First();
        EXPECT_NEAR(p->X(), shift.x + 5, 1e-9);
        EXPECT_NEAR(p->Y(), shift.y, 1e-9);
        EXPECT_DOUBLE_EQ(p->Z(), 3); // the mean of 5 and 1
        EXPECT_EQ(p->GetString(tarn::field::T3), "CORNER");
        // The new point takes over the number of the first point of the line.
        EXPECT_EQ(p->GetString(tarn::field::T4), "7");
        EXPECT_EQ(p->GetString(tarn::field::T2), "0");
        EXPECT_EQ(p->GetType(), RmListPoint::TypeListPoint);

        // Parallel lines give no crossing: the line stays.
        RmMapFile parallel;
        parallel.GetLines()->Add(MakeLine("X", {{0, 0}, {10, 0}, {0, 1}, {10, 1}}, shift));
        Check(parallel, "X=CORNER;T5\n");
        // When no crossing can be found, the input must survive complete and no point may be
        // added.
        ASSERT_EQ(Lines(parallel).size(), 1u);
        EXPECT_EQ(Lines(parallel)[0]->Amount(), 4u);
        EXPECT_EQ(parallel.GetPoints()->Amount(), 0u);
    }
}

// T7 turns groups of points into circles, and the low values of F say how to read them. F1 takes
// pairs of centre and rim point: (10,0) and (13,4) are 5 apart, the radius. F2 takes two opposite
// rim points, so (0,0) and (4,0) give centre (2,0) and radius 2. F3 takes three rim points. With
// F17 and D0.1 the measured distance of 0.53 comes out as a radius of 0.5.
TEST(CheckLines, Circles) {
    struct Case {
        const char* what;
        std::string group;
        std::vector<FixturePoint> points;
        std::vector<double> radii;
        std::vector<std::pair<double, double>> centres;
    };
    const Case cases[] = {
        {"centre and rim", "T=TREE;T7;F17;D0.1", {{0, 0}, {0.53, 0}}, {0.5}, {{0, 0}}},
        {"two trees",
         "T=TREE;T7;F1",
         {{0, 0}, {0, 2}, {10, 0}, {13, 4}},
         {2, 5},
         {{0, 0}, {10, 0}}},
        {"opposite rim points", "T=TREE;T7;F2", {{0, 0}, {4, 0}}, {2}, {{2, 0}}},
        {"three rim points", "T=TREE;T7;F3", {{1, 0}, {0, 1}, {-1, 0}}, {1}, {{0, 0}}},
    };
    for (const Case& c : cases) {
        for (const Shift shift : tarn::test::shifts) {
            RmMapFile file;
            RmLine* line = MakeLine("T", {}, shift);
            for (const FixturePoint& fp : c.points) {
                RmLine* one = MakeLine("T", {fp}, shift);
                line->Add(one->Remove(one->First(), false));
                delete one;
            }
            file.GetLines()->Add(line);
            Check(file, c.group + "\n");
            const std::vector<RmLine*> lines = Lines(file);
            ASSERT_EQ(lines.size(), c.radii.size()) << c.what;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const RmLine* circle = lines[i];
                ASSERT_TRUE(circle->IsCircle()) << c.what;
                // A circle is stored as a line of three points with the centre in second place, so
                // the distance from the first point to the second is the radius.
                const RmPoint* centre = circle->First()->GetNext();
                EXPECT_NEAR(centre->X(), shift.x + c.centres[i].first, 1e-6) << c.what;
                EXPECT_NEAR(centre->Y(), shift.y + c.centres[i].second, 1e-6) << c.what;
                EXPECT_NEAR(circle->First()->Distance(*centre, 3), c.radii[i], 1e-6) << c.what;
                EXPECT_EQ(Codes(circle), "TREE: TREE TREE TREE") << c.what;
            }
            if (std::string(c.what) == "centre and rim") {
                // The radius is also written to the record of the line, as text with three
                // decimals.
                EXPECT_EQ(lines[0]->Record()->GetString("RADIUS"), "0.500");
            }
        }
    }
    // Rim points in line have no circle: that piece stays as it was.
    RmMapFile file;
    file.GetLines()->Add(MakeLine("T", {{0, 0}, {1, 0}, {2, 0}}));
    Check(file, "T=TREE;T7;F3\n");
    ASSERT_EQ(Lines(file).size(), 1u);
    EXPECT_FALSE(Lines(file)[0]->IsCircle());
    // The middle point is still a plain point at its old place and was not turned into a centre.
    EXPECT_EQ(Lines(file)[0]->First()->GetNext()->X(), 1);
}

// A line of code "B" (or the given code) through plan points (x, y, z).
RmLine* PlainLine(const std::string& code, const std::vector<std::array<double, 3>>& points,
                  Shift shift) {
    // The line starts empty and belongs to the caller until it is added to a map file. The points
    // get their numbers in T4 here, counted from 1.
    RmLine* line = MakeLine(code, {}, shift);
    int number = 0;
    for (const auto& [x, y, z] : points) {
        RmPoint* p = line->Add(
            RmPoint::Create(VmCoord(x + shift.x, y + shift.y, z), RmListPoint::TypeLinePoint));
        p->SetString(tarn::field::T3, code);
        p->SetString(tarn::field::T4, std::to_string(++number));
    }
    return line;
}

// Takes the shift off and rounds to 1e-6, so that outlines can be compared with ==. Near 2500000
// neighbouring doubles are about 5e-10 apart, so the error of the large coordinates disappears in
// the rounding. A negative zero left by it still equals 0.
std::vector<std::array<double, 2>> Plan(const RmLine* line, Shift shift) {
    std::vector<std::array<double, 2>> out;
    for (const RmPoint* p = line->First(); p != line->End(); p = p->GetNext())
        out.push_back({std::round((p->X() - shift.x) * 1e6) / 1e6,
                       std::round((p->Y() - shift.y) * 1e6) / 1e6});
    return out;
}

using Corners = std::vector<std::array<double, 2>>;

// T3 builds a closed outline from a few measured points, and F says what they are. Where the walls
// cannot be made to meet, or the number of points fits no rule, the line must keep its points and
// its code B.
TEST(CheckLines, Buildings) {
    struct Case {
        const char* what;
        std::string group;
        std::vector<std::array<double, 3>> points;
        Corners expected; // closed outline without the closing copy; empty: unchanged
        // Signed, so it also fixes the sense of the outline: negative is clockwise, positive
        // counter-clockwise.
        double area;
    };
    // F2 takes the ends of a diagonal: (0,0) and (10,0) give a square of area 50. F4 with H10 and
    // W5 uses the second point for the direction only, so the length is 10 and not 3. In "walls"
    // each pair of points is one wall, and neighbouring walls meet in the corners. The eight
    // points without a flag pair up as 1 with 4, 2 with 7, 3 with 6 and 5 with 8. Moving point 7
    // to (1,1) makes wall 2-7 parallel to wall 1-4, so no corner exists.
    const Case cases[] = {
        {"square",
         "B=HOUSE;T3;F2",
         {{0, 0, 1}, {10, 0, 3}},
         {{0, 0}, {5, 5}, {10, 0}, {5, -5}},
         -50},
        {"rectangle",
         "B=HOUSE;T3;F4;H10;W5",
         {{0, 0, 0}, {3, 0, 0}},
         {{0, 0}, {0, 5}, {10, 5}, {10, 0}},
         -50},
        {"rectangle by its side",
         "B=HOUSE;T3;F4",
         {{0, 0, 0}, {4, 0, 0}},
         {{0, 0}, {0, 4}, {4, 4}, {4, 0}},
         -16},
        {"rectangle of three",
         "B=HOUSE;T3;F4",
         {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}},
         {{0, 0}, {10, 0}, {10, 5}, {0, 5}},
         50},
        {"five points",
         "B=HOUSE;T3;F16",
         {{0, 0, 0}, {10, 0, 0}, {10, 3, 0}, {5, 6, 0}, {0, 3, 0}},
         {{0, 0}, {10, 0}, {10, 6}, {0, 6}},
         60},
        {"five points, closed by flag 0x20",
         "B=HOUSE;T3;F32",
         {{0, 0, 0}, {10, 0, 0}, {10, 6, 0}, {0, 6, 0}, {0, 0, 0}},
         {{0, 0}, {10, 0}, {10, 6}, {0, 6}},
         60},
        {"walls",
         "B=HOUSE;T3;F16",
         {{1, 0, 0}, {9, 0, 0}, {10, 1, 0}, {10, 5, 0}, {9, 6, 0}, {1, 6, 0}, {0, 5, 0}, {0, 1, 0}},
         {{10, 0}, {10, 6}, {0, 6}, {0, 0}},
         60},
        {"parallel walls",
         "B=HOUSE;T3;F16",
         {{1, 0, 0}, {9, 0, 0}, {1, 1, 0}, {9, 1, 0}, {9, 6, 0}, {1, 6, 0}, {0, 5, 0}, {0, 1, 0}},
         {},
         0},
        {"eight points",
         "B=HOUSE;T3",
         {{1, 0, 0}, {0, 1, 0}, {10, 1, 0}, {4, 0, 0}, {3, 6, 0}, {10, 5, 0}, {0, 5, 0}, {8, 6, 0}},
         {{0, 0}, {10, 0}, {10, 6}, {0, 6}},
         60},
        {"eight points, walls parallel",
         "B=HOUSE;T3",
         {{1, 0, 0}, {0, 1, 0}, {10, 1, 0}, {4, 0, 0}, {3, 6, 0}, {10, 5, 0}, {1, 1, 0}, {8, 6, 0}},
         {},
         0},
        {"three points without a flag", "B=HOUSE;T3", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {}, 0},
    };
    for (const Case& c : cases) {
        for (const Shift shift : tarn::test::shifts) {
            RmMapFile file;
            file.GetLines()->Add(PlainLine("B", c.points, shift));
            Check(file, c.group + "\n");
            const std::vector<RmLine*> lines = Lines(file);
            ASSERT_EQ(lines.size(), 1u) << c.what;
            if (c.expected.empty()) {
                EXPECT_EQ(lines[0]->Amount(), c.points.size()) << c.what;
                EXPECT_EQ(lines[0]->GetString(tarn::field::T3), "B") << c.what;
                continue;
            }
            // The result repeats its first corner at the end, which the table leaves out.
            Corners outline = c.expected;
            outline.push_back(c.expected.front());
            EXPECT_EQ(Plan(lines[0], shift), outline) << c.what;
            EXPECT_NEAR(lines[0]->CalcArea(RmLine::OptionSignedArea), c.area, 1e-6) << c.what;
            EXPECT_EQ(Codes(lines[0]).substr(0, 6), "HOUSE:") << c.what;
            if (std::string(c.what) == "square") {
                // The two measured corners have heights 1 and 3.
                EXPECT_EQ(lines[0]->First()->GetNext()->Z(), 2) << "mean height";
            }
        }
    }
}

TEST(CheckLines, BuildingJointsAndExtension) {
    for (const Shift shift : tarn::test::shifts) {
        RmMapFile file;
        // Two walls of two points each: one along y = 0, the other along x = 5. Their crossing
        // (5,0) replaces the inner points (4,0) and (5,1), while the outer ends stay.
        file.GetLines()->Add(PlainLine("B", {{0, 0, 0}, {4, 0, 0}, {5, 1, 0}, {5, 8, 0}}, shift));
        Check(file, "B=WALL;T3;F32\n");
        ASSERT_EQ(Lines(file).size(), 1u);
        EXPECT_EQ(Plan(Lines(file)[0], shift), (Corners{{0, 0}, {5, 0}, {5, 8}}));
        EXPECT_EQ(Codes(Lines(file)[0]), "WALL: WALL WALL WALL");

        // Twelve points: the eight-point building and an outline on its left wall.
        RmMapFile twelve;
        twelve.GetLines()->Add(PlainLine("B",
                                         {{1, 0, 0},
                                          {0, 1, 0},
                                          {10, 1, 0},
                                          {4, 0, 0},
                                          {3, 6, 0},
                                          {10, 5, 0},
                                          {0, 5, 0},
                                          {8, 6, 0},
                                          {-3, 4.5, 2},
                                          {-3, 4, 4},
                                          {-3, 2, 6},
                                          {-1, 2, 8}},
                                         shift));
        Check(twelve, "B=HOUSE,ANNEX;T3\n");
        const std::vector<RmLine*> lines = Lines(twelve);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(Plan(lines[0], shift), (Corners{{0, 0}, {10, 0}, {10, 6}, {0, 6}, {0, 0}}));
        // The annex is left open, because the wall of the house closes it. Its first and last
        // points lie on that wall, x = 0, straight across from the corners (-3,4) and (-3,2).
        EXPECT_EQ(Plan(lines[1], shift), (Corners{{0, 4}, {-3, 4}, {-3, 2}, {0, 2}}));
        EXPECT_EQ(Codes(lines[1]), "ANNEX: ANNEX ANNEX ANNEX ANNEX");
        // The mean of the heights 2 and 4 of points 9 and 10; the end has 7, the mean of 6 and 8.
        EXPECT_EQ(lines[1]->First()->Z(), 3);
        EXPECT_EQ(lines[1]->Last()->Z(), 7);
    }
}

// T6 replaces a line by mean points. With D0.5 the gap of 3 between 0.2 and 3.2 separates two
// places, with means 0.1 and 3.25, and the means are numbered from 1. Without D all five points
// give one mean, which takes its number from field T2 of the line.
TEST(CheckLines, MeanPoints) {
    struct Case {
        std::string group;
        std::vector<std::string> numbers;
    };
    const Case cases[] = {{"M=MEAN;T6;D0.5", {"1", "2"}}, {"M=MEAN;T6", {"17"}}};
    for (const Case& c : cases) {
        RmMapFile file;
        RmLine* line =
            PlainLine("M", {{0, 0, 1}, {0.1, 0, 2}, {0.2, 0, 3}, {3.2, 0, 5}, {3.3, 0, 7}}, {0, 0});
        line->SetString(tarn::field::T2, "17");
        file.GetLines()->Add(line);
        Check(file, c.group + "\n");
        EXPECT_TRUE(Lines(file).empty());
        std::vector<std::string> numbers;
        for (const RmPoint* p = file.GetPoints()->First(); p != file.GetPoints()->End();
             p = p->GetNext()) {
            numbers.push_back(p->GetString(tarn::field::T4));
            EXPECT_EQ(p->GetString(tarn::field::T3), "MEAN");
            EXPECT_EQ(p->GetString(tarn::field::T2), "0");
        }
        EXPECT_EQ(numbers, c.numbers) << c.group;
        const RmPoint* first = file.GetPoints()->First();
        if (c.numbers.size() == 2) {
            EXPECT_NEAR(first->X(), 0.1, 1e-12);
            EXPECT_NEAR(first->Z(), 2, 1e-12);
            EXPECT_NEAR(file.GetPoints()->Last()->X(), 3.25, 1e-12);
        } else {
            // The sum 0 + 0.1 + 0.2 + 3.2 + 3.3 divided by five points.
            EXPECT_NEAR(first->X(), 6.8 / 5, 1e-12);
        }
    }
}

// T2 makes three lines from the measured foot of a kerb. The top lies 0.02 to the left of the foot
// and the outer edge lies W to the left, both raised by H. A point measured close to the foot,
// here 0.05 away, counts as the top instead: its rise of 0.15 replaces H along the whole kerb, and
// the point does not appear in the foot line. At a corner the offset lines meet in a mitre, so the
// left turn at (10,0) gives (9.98,0.02).
TEST(CheckLines, Kerbs) {
    struct Case {
        const char* what;
        std::vector<std::array<double, 3>> points;
        // The three member lines: foot, top, outer edge (plan and Z of their points).
        std::vector<std::vector<std::array<double, 3>>> lines;
    };
    const Case cases[] = {
        {"straight",
         {{0, 0, 10}, {5, 0, 10}, {10, 0, 10}},
         {{{0, 0, 10}, {5, 0, 10}, {10, 0, 10}},
          {{0, 0.02, 10.1}, {5, 0.02, 10.1}, {10, 0.02, 10.1}},
          {{0, 0.3, 10.1}, {5, 0.3, 10.1}, {10, 0.3, 10.1}}}},
        {"measured top",
         {{0, 0, 10}, {0, 0.05, 10.15}, {5, 0, 10}, {10, 0, 10}},
         {{{0, 0, 10}, {5, 0, 10}, {10, 0, 10}},
          {{0, 0.02, 10.15}, {5, 0.02, 10.15}, {10, 0.02, 10.15}},
          {{0, 0.3, 10.15}, {5, 0.3, 10.15}, {10, 0.3, 10.15}}}},
        {"corner",
         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}},
         {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}},
          {{0, 0.02, 0.1}, {9.98, 0.02, 0.1}, {9.98, 10, 0.1}},
          {{0, 0.3, 0.1}, {9.7, 0.3, 0.1}, {9.7, 10, 0.1}}}},
    };
    for (const Case& c : cases) {
        for (const Shift shift : tarn::test::shifts) {
            RmMapFile file;
            file.GetLines()->Add(PlainLine("K", c.points, shift));
            Check(file, "K=K0,K1,K2;T2;H0.1;W0.3\n");
            const std::vector<RmLine*> lines = Lines(file);
            ASSERT_EQ(lines.size(), 3u) << c.what;
            for (std::size_t i = 0; i < 3; ++i) {
                EXPECT_EQ(lines[i]->GetString(tarn::field::T3), "K" + std::to_string(i));
                ASSERT_EQ(lines[i]->Amount(), c.lines[i].size()) << c.what << " " << i;
                std::size_t k = 0;
                for (const RmPoint* p = lines[i]->First(); p != lines[i]->End();
                     p = p->GetNext(), ++k) {
                    EXPECT_NEAR(p->X() - shift.x, c.lines[i][k][0], 1e-6) << c.what << i << k;
                    EXPECT_NEAR(p->Y() - shift.y, c.lines[i][k][1], 1e-6) << c.what << i << k;
                    EXPECT_NEAR(p->Z(), c.lines[i][k][2], 1e-9) << c.what << i << k;
                }
            }
        }
    }
}

TEST(CheckLines, KerbTurnsThroughEastAndHairpins) {
    // Directions 354 and 6 degrees: the bend is 11 degrees, not 349.
    RmMapFile file;
    file.GetLines()->Add(PlainLine("K", {{0, 0, 0}, {10, -1, 0}, {20, 0, 0}}, {0, 0}));
    Check(file, "K=K0,K1,K2;T2;W0.3\n");
    ASSERT_EQ(Lines(file).size(), 3u);
    const RmPoint* top = Lines(file)[1]->First()->GetNext();
    EXPECT_NEAR(top->X(), 10, 1e-9);
    // The two directions mirror each other, so the mitre points straight up and x stays 10. To lie
    // 0.02 from both pieces, the point has to move 0.02 / cos(5.7 degrees), about 0.0201.
    EXPECT_NEAR(top->Y(), -1 + 0.02 / std::cos(std::atan(0.1)), 1e-9);

    // A hairpin: the mitre is bounded, the points stay near the kerb.
    RmMapFile hairpin;
    // The line turns back by almost 180 degrees. An unbounded mitre grows with one over the cosine
    // of half the bend, which would throw the outer edge billions of units away.
    hairpin.GetLines()->Add(PlainLine("K", {{0, 0, 0}, {10, 0, 0}, {0, 1e-9, 0}}, {0, 0}));
    Check(hairpin, "K=K0,K1,K2;T2;W0.3\n");
    ASSERT_EQ(Lines(hairpin).size(), 3u);
    for (const RmLine* line : Lines(hairpin))
        for (const RmPoint* p = line->First(); p != line->End(); p = p->GetNext())
            EXPECT_LT(std::hypot(p->X() - 5, p->Y()), 10) << p->X() << " " << p->Y();

    // A single place has no direction: the line stays.
    RmMapFile single;
    single.GetLines()->Add(PlainLine("K", {{0, 0, 0}, {0.1, 0, 0}}, {0, 0}));
    Check(single, "K=K0,K1,K2;T2\n");
    ASSERT_EQ(Lines(single).size(), 1u);
    EXPECT_EQ(Lines(single)[0]->Amount(), 2u);

    // Without members the first becomes "REMOVE" (three members): the feet are dropped.
    RmMapFile plain;
    plain.GetLines()->Add(PlainLine("K", {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}, {0, 0}));
    Check(plain, "K=;T2\n");
    // With the feet gone, the first line in the list is the top and the second is the outer edge.
    ASSERT_EQ(Lines(plain).size(), 2u);
    EXPECT_NEAR(Lines(plain)[0]->First()->Y(), 0.02, 1e-12);
    EXPECT_NEAR(Lines(plain)[1]->First()->Y(), 0.04, 1e-12); // the default width
}

} // namespace
