#include <gtest/gtest.h>

#include "normalize/normalize_fixture.h"
#include "support/temp.h"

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
        std::ofstream(path_) << text;
    }
    ~GroupFile() { std::filesystem::remove(path_); }
    std::string Path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

void Check(RmMapFile& file, const std::string& groups) {
    const GroupFile group(groups);
    file.SetModified(false);
    file.CheckLines(0, group.Path().c_str());
}

std::string Codes(const RmLine* line) {
    std::string out = line->GetString(tarn::field::T3) + ":";
    for (const RmPoint* p = line->First(); p != line->End(); p = p->GetNext())
        out += " " + p->GetString(tarn::field::T3);
    return out;
}

TEST(CheckLines, MissingGroupFileChangesNothing) {
    RmMapFile file;
    file.GetLines()->Add(MakeLine("E", {{0, 0, "1"}, {1, 0, "2"}}));
    file.GetLines()->Add(MakeLine("EMPTY", {}));
    file.SetModified(false);
    file.CheckLines(0, tarn::test::TempPath("none.txt").string().c_str());
    file.CheckLines(0, nullptr);
    EXPECT_EQ(Lines(file).size(), 2u);
    EXPECT_FALSE(file.IsModified());
}

TEST(CheckLines, SplitsZigzagStringsIntoMemberLines) {
    struct Case {
        const char* what;
        std::string group;
        std::vector<FixturePoint> points;
        std::vector<std::string> lines; // numbers of the appended lines
    };
    const Case cases[] = {
        // The two edges of a road measured in a zigzag.
        {"zigzag", "E=E1,E2;T1",
         {{0, 0, "1"}, {0, 10, "2"}, {10, 0, "3"}, {10, 10, "4"}, {20, 0, "5"}, {20, 10, "6"}},
         {"1 3 5", "2 4 6"}},
        // Measured back and forth: the second cycle runs reversed.
        {"reversed", "E=E1,E2;T1",
         {{0, 0, "1"}, {0, 10, "2"}, {10, 10, "3"}, {10, 0, "4"}, {20, 0, "5"}, {20, 10, "6"}},
         {"1 4 5", "2 3 6"}},
        {"remove", "K=REMOVE,K1,K2;T1",
         {{0, 0, "1"}, {0, 1, "2"}, {0, 2, "3"}, {10, 0, "4"}, {10, 1, "5"}, {10, 2, "6"}},
         {"2 5", "3 6"}},
        {"not a multiple", "E=E1,E2;T1", {{0, 0, "1"}, {0, 10, "2"}, {10, 0, "3"}}, {}},
    };
    for (const Case& c : cases) {
        for (const Shift shift : tarn::test::shifts) {
            RmMapFile file;
            const std::string code = c.group.substr(0, 1);
            RmLine* line = MakeLine(code, {}, shift);
            for (const FixturePoint& fp : c.points) {
                RmLine* one = MakeLine(code, {fp}, shift);
                line->Add(one->Remove(one->First(), false));
                delete one;
            }
            file.GetLines()->Add(line);
            Check(file, c.group + "\n");
            const std::vector<RmLine*> lines = Lines(file);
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

TEST(CheckLines, CompletesCyclesMeasuredAsOnePoint) {
    // Cycles of (edge, 2 m to the left 0.5 lower); the third cycle is its first point only.
    RmMapFile file;
    file.GetLines()->Add(MakeLine("E", {{0, 0, "1", "", 10},
                                        {0, 2, "2", "", 9.5},
                                        {10, 0, "3", "", 11},
                                        {10, 2, "4", "", 10.5},
                                        {20, 0, "5", "", 12}}));
    Check(file, "E=E1,E2;T1;F4\n");
    const std::vector<RmLine*> lines = Lines(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Numbers(lines[0]), "1 3 5");
    ASSERT_EQ(lines[1]->Amount(), 3u);
    const RmPoint* added = lines[1]->Last();
    // Placed like point 4 from point 3, seen from the previous cycle start.
    EXPECT_NEAR(added->X(), 20, 1e-9);
    EXPECT_NEAR(std::fabs(added->Y()), 2, 1e-9);
    EXPECT_NEAR(added->Z(), 11.5, 1e-9);
}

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

TEST(CheckLines, StraightensLines) {
    for (const Shift shift : tarn::test::shifts) {
        RmMapFile file;
        file.GetLines()->Add(MakeLine("S", {{0, 0, "1", "", 0},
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
        const double xs[] = {2, 5, 7};
        int i = 0;
        for (const RmPoint* p = lines[0]->First(); p != lines[0]->End(); p = p->GetNext(), ++i) {
            EXPECT_NEAR(p->X(), shift.x + xs[i], 1e-6);
            EXPECT_NEAR(p->Y(), shift.y, 1e-6);
            EXPECT_EQ(p->Z(), 7); // own height
        }

        // Height flag 0x2: the heights follow the line; flag 0x2: points to the point list.
        RmMapFile slope;
        slope.GetLines()->Add(MakeLine(
            "S", {{0, 0, "1", "", 0}, {2, 1, "2", "", 7}, {10, 0, "5", "", 10}}, shift));
        Check(slope, "S=FENCE;T4;Z2;F2\n");
        EXPECT_TRUE(Lines(slope).empty());
        ASSERT_EQ(slope.GetPoints()->Amount(), 1u);
        const RmPoint* p = slope.GetPoints()->First();
        EXPECT_NEAR(p->X(), shift.x + 2, 1e-6);
        EXPECT_NEAR(p->Z(), 2, 1e-9);
        EXPECT_EQ(p->GetString(tarn::field::T2), "0");
        EXPECT_EQ(p->GetString(tarn::field::T3), "FENCE");
    }
}

TEST(CheckLines, IntersectionPoint) {
    for (const Shift shift : tarn::test::shifts) {
        RmMapFile file;
        file.GetLines()->Add(MakeLine("X", {{0, 0, "7", "", 0},
                                            {10, 0, "8", "", 10},
                                            {5, -5, "9", "", 0},
                                            {5, 5, "10", "", 2}},
                                      shift));
        Check(file, "X=CORNER;T5;Z2\n");
        EXPECT_TRUE(Lines(file).empty());
        ASSERT_EQ(file.GetPoints()->Amount(), 1u);
        const RmPoint* p = file.GetPoints()->First();
        EXPECT_NEAR(p->X(), shift.x + 5, 1e-9);
        EXPECT_NEAR(p->Y(), shift.y, 1e-9);
        EXPECT_DOUBLE_EQ(p->Z(), 3); // the mean of 5 and 1
        EXPECT_EQ(p->GetString(tarn::field::T3), "CORNER");
        EXPECT_EQ(p->GetString(tarn::field::T4), "7");
        EXPECT_EQ(p->GetString(tarn::field::T2), "0");
        EXPECT_EQ(p->GetType(), RmListPoint::TypeListPoint);

        // Parallel lines give no crossing: the line stays.
        RmMapFile parallel;
        parallel.GetLines()->Add(
            MakeLine("X", {{0, 0}, {10, 0}, {0, 1}, {10, 1}}, shift));
        Check(parallel, "X=CORNER;T5\n");
        ASSERT_EQ(Lines(parallel).size(), 1u);
        EXPECT_EQ(Lines(parallel)[0]->Amount(), 4u);
        EXPECT_EQ(parallel.GetPoints()->Amount(), 0u);
    }
}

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
        {"two trees", "T=TREE;T7;F1", {{0, 0}, {0, 2}, {10, 0}, {13, 4}}, {2, 5}, {{0, 0}, {10, 0}}},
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
                const RmPoint* centre = circle->First()->GetNext();
                EXPECT_NEAR(centre->X(), shift.x + c.centres[i].first, 1e-6) << c.what;
                EXPECT_NEAR(centre->Y(), shift.y + c.centres[i].second, 1e-6) << c.what;
                EXPECT_NEAR(circle->First()->Distance(*centre, 3), c.radii[i], 1e-6) << c.what;
                EXPECT_EQ(Codes(circle), "TREE: TREE TREE TREE") << c.what;
            }
            if (std::string(c.what) == "centre and rim") {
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
    EXPECT_EQ(Lines(file)[0]->First()->GetNext()->X(), 1);
}

} // namespace
