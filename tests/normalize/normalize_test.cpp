/*
 * Runs the steps of RmMapFile::Normalize on small maps built in memory. Each step is switched on
 * by a flag in RmNormalize, and some also need a setting or a code file before they do anything.
 * The tests watch three separate results: the returned count, the content of the file and its
 * modified flag, which do not always go together, since sorting changes the file but counts
 * nothing. The flag has to be cleared after the map is built and before the call. The last test
 * sends random maps through the steps together and checks that the result survives writing and
 * reading.
 */
#include <gtest/gtest.h>

#include "normalize/normalize_fixture.h"

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fellbase/drawdata.h"
#include "platform/fellbase/exception.h"
#include "tarn/codes/code.h"
#include "tarn/codes/codefile.h"
#include "tarn/codes/codelist.h"
#include "tarn/normalize/normalize.h"

namespace {

using tarn::test::FixturePoint;
using tarn::test::Lines;
using tarn::test::MakeLine;
using tarn::test::Numbers;

constexpr double halfPi = 1.5707963267948966;

// Passes settings that carry nothing but the step flags, so rotate mode, area formats and the like
// keep their defaults; tests that need them build an RmNormalize themselves. A mask of 0 runs all
// steps named in the flags, any other value only those also in the mask.
int Normalise(RmMapFile& file, unsigned int flags, unsigned int mask = 0,
              const RmCodeFile* codes = nullptr) {
    RmNormalize settings(flags);
    file.SetModified(false);
    return file.Normalize(settings, codes, mask);
}

// The closed square (0,0) (10,0) (10,10) (0,10) (0,0), counter-clockwise (area +100),
// or clockwise when turned.
RmLine* Square(tarn::test::Shift shift, bool clockwise) {
    // Both forms repeat the first corner at the end, which is what makes the line closed. Without
    // it the step would pass over the line, as it does with the open one.
    if (clockwise)
        return MakeLine("S", {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}, shift);
    return MakeLine("S", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, shift);
}

// Orientation 1 asks for a positive area and -1 for a negative one, while 0 leaves lines as they
// are. The clockwise square has area -100, so with 1 it is turned and counted, and with -1 it
// already fits.
TEST(Normalize, OrientsClosedLinesByTheirSignedArea) {
    struct Case {
        bool clockwise;
        int orientation;
        int count;
    };
    const Case cases[] = {{true, 1, 1},   {false, 1, 0}, {true, -1, 0},
                          {false, -1, 1}, {true, 0, 0},  {false, 0, 0}};
    for (const auto shift : tarn::test::shifts) {
        for (const Case& c : cases) {
            RmMapFile file;
            // The pointer stays usable after the call, because a line is turned in place and not
            // replaced by a new one.
            RmLine* line = file.GetLines()->Add(Square(shift, c.clockwise));
            // An open line is never turned.
            file.GetLines()->Add(MakeLine("O", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, shift));
            RmNormalize settings(RmNormalize::FlagOrient);
            settings.SetLineOrientation(c.orientation);
            file.SetModified(false);
            EXPECT_EQ(file.Normalize(settings, nullptr, 0), c.count);
            const double area = line->CalcArea(RmLine::OptionSignedArea);
            if (c.orientation != 0) {
                // The product is positive exactly when the area has the sign that was asked for,
                // so one check serves both directions.
                EXPECT_GT(area * c.orientation, 0) << c.clockwise << " " << c.orientation;
            }
            EXPECT_EQ(file.IsModified(), c.count != 0);
            EXPECT_EQ(Lines(file)[1]->First()->Y(), shift.y); // the open line as it was
        }
    }
}

TEST(Normalize, StepMaskSelectsFromTheSettings) {
    RmMapFile file;
    file.GetLines()->Add(Square({0, 0}, true));
    // 0x21 with mask 0x20 runs the orientation only (the point list is not touched by
    // anything else here), with mask 0x100 nothing.
    EXPECT_EQ(Normalise(file, 0x21, 0x100), 0);
    EXPECT_FALSE(file.IsModified());
    EXPECT_EQ(Normalise(file, 0x21, 0x20), 1);
    // A second run finds the line already turned. Without this the step would flip the line back
    // and forth on each call.
    EXPECT_EQ(Normalise(file, 0x21, 0x20), 0); // now counter-clockwise
    EXPECT_FALSE(file.IsModified());
}

// A line stays whole as long as the point numbers go up by one or down by one, in the same
// direction throughout: 3, 2, 3 is cut before the last point. Coming back to the first number in a
// closed line is no break. Points without numbers do not follow each other, so each ends in a line
// of its own. An arc centre is passed over when numbers are compared: from 2 over the centre to 3
// holds, from 2 to 6 breaks, and the centre is then dropped. A line made of just one three-point
// arc is not cut, even from 1 to 9.
TEST(Normalize, CutsLinesWhereTheNumberingBreaks) {
    struct Case {
        const char* what;
        std::vector<FixturePoint> points;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"break",
         {{0, 0, "1"}, {1, 0, "2"}, {2, 0, "3"}, {3, 0, "7"}, {4, 0, "8"}},
         {"1 2 3", "7 8"}},
        {"two breaks", {{0, 0, "1"}, {1, 0, "2"}, {2, 0, "5"}, {3, 0, "9"}}, {"1 2", "5", "9"}},
        {"no numbers", {{0, 0}, {1, 0}, {2, 0}}, {"", "", ""}},
        {"counting down", {{0, 0, "8"}, {1, 0, "7"}, {2, 0, "6"}}, {"8 7 6"}},
        {"down then up", {{0, 0, "3"}, {1, 0, "2"}, {2, 0, "3"}}, {"3 2", "3"}},
        {"closed",
         {{0, 0, "1"}, {5, 0, "2"}, {5, 5, "3"}, {0, 5, "4"}, {0, 0, "1"}},
         {"1 2 3 4 1"}},
        {"arc",
         {{0, 0, "1"}, {5, 0, "2"}, {5, 5, "2", "C"}, {10, 0, "3"}, {11, 0, "4"}},
         {"1 2 c 3 4"}},
        {"broken arc",
         {{0, 0, "1"}, {5, 0, "2"}, {5, 5, "2", "C"}, {10, 0, "6"}, {11, 0, "7"}},
         {"1 2", "6 7"}},
        {"three-point arc", {{0, 0, "1"}, {5, 5, "1", "C"}, {10, 0, "9"}}, {"1 c 9"}},
        // A centre flag on the first point means nothing: it goes, the point stays.
        {"first point flagged", {{0, 0, "1", "C"}, {5, 0, "4"}, {10, 0, "5"}}, {"1", "4 5"}},
        {"one point", {{0, 0, "1"}}, {"1"}},
    };
    for (const Case& c : cases) {
        RmMapFile file;
        RmLine* line = MakeLine("L", {});
        for (const FixturePoint& fp : c.points) {
            RmLine* one = MakeLine("L", {fp});
            // MakeLine cannot take a vector, so each point comes from a line of its own and must
            // outlive it.
            line->Add(one->Remove(one->First(), false));
            delete one;
        }
        file.GetLines()->Add(line);
        file.GetLines()->Add(MakeLine("N", {{0, 0, "1"}, {1, 1, "2"}}));
        // The count is the number of cuts, one less than the number of pieces.
        EXPECT_EQ(Normalise(file, RmNormalize::FlagNumbering), static_cast<int>(c.lines.size()) - 1)
            << c.what;
        const std::vector<RmLine*> lines = Lines(file);
        ASSERT_EQ(lines.size(), c.lines.size() + 1) << c.what;
        EXPECT_EQ(Numbers(lines[0]), c.lines[0]) << c.what;
        EXPECT_EQ(Numbers(lines[1]), "1 2") << c.what; // the next line stays in its place
        // The first piece keeps the place of the old line and the others are appended at the end.
        // N holds index 1, so piece i is found at i + 1.
        for (std::size_t i = 1; i < c.lines.size(); ++i)
            EXPECT_EQ(Numbers(lines[i + 1]), c.lines[i]) << c.what << " piece " << i;
        EXPECT_EQ(file.IsModified(), c.lines.size() > 1) << c.what;
    }
}

TEST(Normalize, TurnsTextAngles) {
    struct Case {
        int mode;
        double angle, expected;
    };
    const double twoPi = 2 * 3.141592653589793;
    const Case cases[] = {{1, 0, halfPi},
                          {1, 1, halfPi - 1},
                          {2, 0.5, 0.5 - halfPi},
                          {2, -0.5, twoPi - 0.5 - halfPi},
                          {3, -0.5, twoPi - 0.5 + halfPi},
                          {5, 0.25, 0.25}};
    for (const Case& c : cases) {
        RmMapFile file;
        RmPoint* p = file.GetPoints()->Add(RmPoint::Create(VmCoord(1, 2), 21));
        p->UseDrawData(nullptr)->SetAngle(c.angle);
        file.GetPoints()->Add(RmPoint::Create(VmCoord(3, 4), 21)); // no draw data
        RmNormalize settings(RmNormalize::FlagTextAngles);
        settings.SetRotateMode(c.mode);
        EXPECT_EQ(file.Normalize(settings, nullptr, 0), 1) << c.mode;
        EXPECT_NEAR(p->GetDrawData()->GetAngle().Get(), c.expected, 1e-12) << c.mode;
        // The step must not create draw data for a point that had none, and such a point is not
        // counted.
        EXPECT_EQ(file.GetPoints()->Last()->GetDrawData(), nullptr);
    }
    // Rotate mode 0 skips the step.
    RmMapFile file;
    // This point does have draw data, so the count of 0 comes from the mode alone.
    file.GetPoints()->Add(RmPoint::Create(VmCoord(1, 2), 21))->UseDrawData(nullptr);
    EXPECT_EQ(Normalise(file, RmNormalize::FlagTextAngles), 0);
}

// The text goes to the text list of the file, which holds the point from then on. The returned
// pointer is good only as long as the step does not delete the text.
RmPoint* TextPoint(RmMapFile& file, const std::string& t1, const std::string& t3,
                   const std::string& text) {
    RmPoint* p = file.GetTexts()->Add(RmPoint::Create(VmCoord(0, 0), 21));
    p->SetString(tarn::field::T1, t1);
    p->SetString(tarn::field::T3, t3);
    p->SetString("TEXT", text);
    return p;
}

// Codes and formats are lists of groups split by semicolons, and a text takes the format at the
// place of its group. A pattern is a T3 code, or T1 and T3 joined by a dot, with * or nothing for
// any code. A text of digits is cut at fixed places and loses its leading zeros: 0910020003 reads
// as 091, 002 and 0003, so A is 91, B is 2 and C is 3. A city of 091 is put in front first, which
// moves the digits along and gives 91-91-10-10.
TEST(Normalize, ReformatsAreaTexts) {
    struct Case {
        const char* what;
        std::string codes, formats, city, t1, t3, text;
        int count;
        const char* expected; // null: the text point is gone
    };
    // The control character that splits a text into parts. With it the parts are taken in order as
    // A, B, C and so on, and they need not be digits.
    const std::string us = "\x1f";
    const Case cases[] = {
        {"fixed positions", "101,102", "A-B-C-D", "", "", "102", "09100100010001", 1, "91-1-1-1"},
        {"other code", "101,102", "A-B-C-D", "", "", "103", "09100100010001", 0, "09100100010001"},
        {"area city", "101,102", "A-B-C-D-E-F", "091", "", "101", "09100100010001", 1,
         "91-91-10-10-0-1"},
        {"T1 pattern", "P.*", "A/B", "", "P", "ANY", "0910020003", 1, "91/2"},
        {"T1 pattern other T1", "P.*", "A/B", "", "Q", "ANY", "0910020003", 0, "0910020003"},
        {"T1 and T3", "P.X", "A/B", "", "P", "X", "0910020003", 1, "91/2"},
        {"star", "*", "B", "", "", "Z", "0910020003", 1, "2"},
        {"empty first pattern", ",102", "B", "", "", "Z", "0910020003", 1, "2"},
        {"not a number", "*", "A-B", "", "", "Z", "09A00", 0, "09A00"},
        {"all zero", "*", "A-B", "", "", "Z", "0910000000000000", 0, nullptr},
        {"K", "Z", "K", "", "", "Z", "1234ABC ", 0, "ABC"},
        {"separated", "*", "F:E:D:C:B:A", "", "", "Z",
         "x" + us + " 07" + us + "y" + us + "z" + us + "0" + us + "00", 1, "0:0:z:y:7:x"},
        // The parts go in in one pass: part A holds the letter B, part B the letter A.
        {"letters in parts", "*", "A/B", "", "", "Z", "B" + us + "A1" + us + "1", 1, "B/A1"},
        {"second group", "X;*", "A;B-C", "", "", "Z", "0910020003", 1, "2-3"},
        {"group without format", "*;*", "A", "", "", "Z", "0910020003", 1, "91"},
    };
    for (const Case& c : cases) {
        RmMapFile file;
        RmPoint* p = TextPoint(file, c.t1, c.t3, c.text);
        // The groups with * match this text as well; it stays because it is neither digits nor
        // split into parts.
        RmPoint* other = TextPoint(file, "", "NONE", "NOTNUM"); // never changed
        RmNormalize settings(RmNormalize::FlagAreaTexts);
        settings.SetAreaCodes(c.codes);
        settings.SetAreaFormats(c.formats);
        settings.SetAreaCity(c.city);
        file.SetModified(false);
        EXPECT_EQ(file.Normalize(settings, nullptr, 0), c.count) << c.what;
        // When the text point is expected to be gone, p points to a deleted object. That branch
        // looks only at the other point, which has moved up to first place.
        if (c.expected) {
            ASSERT_EQ(file.GetTexts()->First(), p) << c.what;
            EXPECT_EQ(p->GetString("TEXT"), c.expected) << c.what;
        } else {
            EXPECT_EQ(file.GetTexts()->First(), other) << c.what;
        }
        // Not tied to the count: the K row and the deleted text both change the file while the
        // count is 0. The null test has to come first, because a null pointer cannot be compared
        // with a string.
        EXPECT_EQ(file.IsModified(), !c.expected || c.expected != c.text) << c.what;
        EXPECT_EQ(other->GetString("TEXT"), "NOTNUM") << c.what;
    }
}

TEST(Normalize, AreaTextsLongerThanTheOldBuffersStayWhole) {
    RmMapFile file;
    const std::string us = "\x1f";
    // Together with the 600 dashes of the format and the part "5" the result has 1201 characters,
    // and none may be cut off.
    const std::string a(600, 'a');
    RmPoint* p = TextPoint(file, "", "Z", a + us + "5");
    RmNormalize settings(RmNormalize::FlagAreaTexts);
    settings.SetAreaCodes("Z");
    settings.SetAreaFormats(std::string(300, '-') + "A" + std::string(300, '-') + "B");
    EXPECT_EQ(file.Normalize(settings, nullptr, 0), 1);
    EXPECT_EQ(p->GetString("TEXT"), std::string(300, '-') + a + std::string(300, '-') + "5");
}

// Builds a code file with the three situations the filled-area step has to tell apart: a pattern
// with a fill colour, a code whose area colour is 0 and so has no fill, and a code found only
// among the system codes. The code objects are handed to the lists by Add and are not deleted
// here.
std::unique_ptr<RmCodeFile> Codes() {
    auto codes = std::make_unique<RmCodeFile>();
    auto* filled = new RmCode();
    filled->SetCode("HOUSE*");
    filled->GetAreaDrawData().SetColorIndex(4);
    codes->GetCodeList(tarn::field::T3)->Add(filled);
    auto* plain = new RmCode();
    plain->SetCode("FENCE");
    plain->GetAreaDrawData().SetColorIndex(0);
    codes->GetCodeList(tarn::field::T3)->Add(plain);
    auto* system = new RmCode();
    system->SetCode("POND");
    system->GetAreaDrawData().SetColorIndex(2);
    codes->GetSystemCodes()->Add(system);
    return codes;
}

// A line is marked with 71 in T6 when it is closed and its code has an area colour other than 0.
// HOUSE1 is found through the pattern HOUSE*, POND through the system codes, and ROAD is in
// neither list.
TEST(Normalize, MarksClosedLinesOfFilledCodes) {
    struct Case {
        const char* code;
        bool closed;
        bool marked;
    };
    const Case cases[] = {{"HOUSE1", true, true},
                          {"HOUSE1", false, false},
                          {"FENCE", true, false},
                          {"POND", true, true},
                          {"ROAD", true, false}};
    const auto codes = Codes();
    for (const Case& c : cases) {
        RmMapFile file;
        RmLine* line = c.closed ? MakeLine(c.code, {{0, 0}, {1, 0}, {1, 1}, {0, 0}})
                                : MakeLine(c.code, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        file.GetLines()->Add(line);
        EXPECT_EQ(Normalise(file, RmNormalize::FlagFilledAreas, 0, codes.get()), c.marked ? 1 : 0)
            << c.code;
        EXPECT_EQ(line->GetString(tarn::field::T6), c.marked ? "71" : "") << c.code;
        // Without a code file the step does not run.
        EXPECT_EQ(Normalise(file, RmNormalize::FlagFilledAreas), 0);
    }
    // A run of lines of one code: each is marked.
    RmMapFile file;
    for (int i = 0; i < 3; ++i)
        file.GetLines()->Add(MakeLine("HOUSE2", {{0, 0}, {1, 0}, {1, 1}, {0, 0}}));
    EXPECT_EQ(Normalise(file, RmNormalize::FlagFilledAreas, 0, codes.get()), 3);
    for (RmLine* line : Lines(file))
        EXPECT_EQ(line->GetString(tarn::field::T6), "71");
}

// The copy is marked with 69 in T6, so it can be told from measured points in the list.
TEST(Normalize, CopiesArcCentresIntoThePointList) {
    RmMapFile file;
    file.GetLines()->Add(MakeLine("A", {{0, 0}, {5, 0, "7", "C"}, {10, 0}}));
    EXPECT_EQ(Normalise(file, RmNormalize::FlagArcCentres), 1);
    ASSERT_EQ(file.GetPoints()->Amount(), 1u);
    const RmPoint* copy = file.GetPoints()->First();
    EXPECT_EQ(copy->X(), 5);
    EXPECT_EQ(copy->GetString(tarn::field::T6), "69");
    // The end points have no numbers, so only the blanks around the centre remain.
    EXPECT_EQ(Numbers(Lines(file)[0]), " c "); // the line keeps its centre
}

// A line that has fewer than two real points once its centres are left out is dissolved, and its
// points move to the point list. ARC has two points, but one is a centre. KEPT has three points
// and stays, though a centre cannot stand at either end of a line, so both become plain points.
TEST(Normalize, DissolvesDegenerateLines) {
    RmMapFile file;
    file.GetLines()->Add(MakeLine("ONE", {{1, 1, "1"}}));
    file.GetLines()->Add(MakeLine("ARC", {{2, 2, "2"}, {3, 3, "3", "C"}}));
    RmLine* kept =
        file.GetLines()->Add(MakeLine("KEPT", {{0, 0, "4", "C"}, {5, 5, "5"}, {9, 9, "6", "C"}}));
    // A line without points keeps its sentinel's 0x9000.
    RmLine* empty = file.GetLines()->Add(MakeLine("EMPTY", {}));
    RmPoint* loose = file.GetPoints()->Add(RmPoint::Create(VmCoord(7, 7), 21));
    // In the point list these flags have no meaning, and the step clears them there as well.
    loose->SetItemFlag(VmItem::FlagSentinel);
    loose->SetCoordFlag(VmCoord::FlagArcSense);

    // Only the dissolved lines ONE and ARC are counted, not the flags that were cleared.
    EXPECT_EQ(Normalise(file, RmNormalize::FlagDegenerate), 2);
    const std::vector<RmLine*> lines = Lines(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], kept);
    EXPECT_EQ(Numbers(kept), "4 5 6"); // its ends lost the centre flag
    EXPECT_EQ(lines[1], empty);
    // In a line without points First and End are the same item. Clearing the flags of the "first
    // point" without asking whether there is one would hit the sentinel.
    EXPECT_EQ(empty->End()->GetFlags() & VmItem::FlagSentinel, VmItem::FlagSentinel);
    std::vector<std::string> moved;
    for (const RmPoint* p = file.GetPoints()->First(); p != file.GetPoints()->End();
         p = p->GetNext()) {
        moved.push_back(p->GetString(tarn::field::T4));
        EXPECT_EQ(p->GetFlags() & (VmItem::FlagSentinel), 0u);
        EXPECT_FALSE(p->HasCoordFlag(VmCoord::FlagArcSense));
        EXPECT_EQ(p->GetType(), RmListPoint::TypeListPoint);
        EXPECT_EQ(p->GetParent(), file.GetPoints());
    }
    // The loose point has no number and was there first; moved points are appended in the order of
    // their lines.
    EXPECT_EQ(moved, (std::vector<std::string>{"", "1", "2", "3"}));
    EXPECT_EQ(file.GetPoints()->Amount(), 4u);
    EXPECT_TRUE(file.IsModified());
}

// Shows both steps alone and together. Removing duplicates takes one point from the line and one
// from the point list, which makes 2. The arc step adds 1, although it changes both lines. With
// the middle point kept, one arc becomes two: three points with a centre in each gap, five items
// in all.
TEST(Normalize, DuplicatesAndArcCodes) {
    struct Case {
        const char* name;
        unsigned int flags;
        int count;
        unsigned int points; // of the line
        unsigned int centres;
        unsigned int loose; // points of the point list
    };
    const unsigned int both = RmNormalize::FlagDuplicates | RmNormalize::FlagArcs;
    const Case cases[] = {
        {"duplicates", RmNormalize::FlagDuplicates, 2, 3, 0, 1},
        {"arcs", RmNormalize::FlagArcs, 1, 4, 1, 2},
        {"both", both, 3, 3, 1, 1},
        {"both, middle kept", both | RmNormalize::FlagArcMiddle, 3, 5, 2, 1},
    };
    for (const Case& c : cases) {
        RmMapFile file;
        // A repeated end point, a three-point arc coded 64 and a rectangle closed by
        // code 52 in a second line; two equal loose points.
        RmLine* line = file.GetLines()->Add(
            MakeLine("L", {{0, 0, "1"}, {5, 2, "2"}, {10, 0, "3"}, {10, 0, "3"}}));
        line->GetItem(1)->SetInt(tarn::field::T6, 64);
        RmLine* box = file.GetLines()->Add(MakeLine("B", {{0, 5}, {10, 5}, {10, 10}}));
        // The code sits on the third corner. The step adds the fourth corner and a copy of the
        // first, so three points become five.
        box->Last()->SetInt(tarn::field::T6, 52);
        for (int i = 0; i < 2; ++i)
            file.GetPoints()->Add(RmPoint::Create(VmCoord(7, 7, 1), 21));
        EXPECT_EQ(Normalise(file, c.flags), c.count) << c.name;
        EXPECT_EQ(line->Amount(), c.points) << c.name;
        unsigned int centres = 0;
        for (const RmPoint* p = line->First(); p != line->End(); p = p->GetNext())
            centres += p->HasItemFlag(VmItem::FlagCentre) ? 1u : 0u;
        EXPECT_EQ(centres, c.centres) << c.name;
        EXPECT_EQ(file.GetPoints()->Amount(), c.loose) << c.name;
        EXPECT_EQ(box->Amount(), c.flags & RmNormalize::FlagArcs ? 5u : 3u) << c.name;
        EXPECT_TRUE(file.IsModified()) << c.name;
    }
    // Nothing to build: no change, the file stays unmodified.
    RmMapFile plain;
    // The same shape as the arc above, but without a code in T6, so it must stay three plain
    // points.
    plain.GetLines()->Add(MakeLine("L", {{0, 0}, {5, 2}, {10, 0}}));
    EXPECT_EQ(Normalise(plain, both), 0);
    EXPECT_FALSE(plain.IsModified());
}

TEST(Normalize, NothingToDoReturnsZeroAndLeavesTheFileUnmodified) {
    RmMapFile file;
    // Open, numbered without a gap and with three different places, so that no step finds work
    // here.
    file.GetLines()->Add(MakeLine("L", {{0, 0, "1"}, {1, 0, "2"}, {2, 0, "3"}}));
    file.GetPoints()->Add(RmPoint::Create(VmCoord(7, 7), 21));
    EXPECT_EQ(Normalise(file, RmNormalize::StepsBuilt), 0);
    EXPECT_FALSE(file.IsModified());
}

TEST(Normalize, ChangesBeforeAnExceptionMarkTheFile) {
    RmMapFile file;
    file.GetLines()->Add(Square({0, 0}, true));
    RmLine* locked = file.GetLines()->Add(MakeLine("ONE", {{1, 1, "1"}}));
    // The extra reference makes the line impossible to dissolve, so the second step throws after
    // the first has already turned the square.
    locked->IncRefCount();
    RmNormalize settings(RmNormalize::FlagOrient | RmNormalize::FlagDegenerate);
    file.SetModified(false);
    try {
        file.Normalize(settings, nullptr, 0);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "VA_ERROR_FILE_LOCKED");
    }
    // There is no way back to the state before the call. The flag has to be set even though
    // Normalize never returned, or the turned line would be lost without notice.
    EXPECT_TRUE(file.IsModified());
    EXPECT_GT(Lines(file)[0]->CalcArea(RmLine::OptionSignedArea), 0); // the turn stays
    // Gives the reference back before the file and its lines are destroyed.
    locked->DecRefCount();
}

TEST(Normalize, SortsPointsAndLines) {
    RmMapFile file;
    for (const char* number : {"3", "1", "2"}) {
        RmPoint* p = file.GetPoints()->Add(RmPoint::Create(VmCoord(0, 0), 21));
        p->SetString(tarn::field::T4, number);
    }
    RmNormalize settings(RmNormalize::FlagSort);
    settings.SetSortKeys("T4");
    file.SetModified(false);
    // A caller that looks only at the count would miss the change; the modified flag is what
    // tells.
    EXPECT_EQ(file.Normalize(settings, nullptr, 0), 0); // sorting is not counted
    EXPECT_TRUE(file.IsModified());
    std::string order;
    for (const RmPoint* p = file.GetPoints()->First(); p != file.GetPoints()->End();
         p = p->GetNext())
        order += p->GetString(tarn::field::T4);
    EXPECT_EQ(order, "123");
    file.SetModified(false);
    EXPECT_EQ(file.Normalize(settings, nullptr, 0), 0);
    EXPECT_FALSE(file.IsModified()); // already in order
}

// Random maps through every step that is built: nothing breaks and the result is a
// map file that reads back to the same bytes.
TEST(Normalize, RandomMapsNormaliseAndReadBack) {
    // The fixed seed gives the same maps on each run of one build, so a failing round can be
    // repeated.
    std::mt19937 random(22);
    std::uniform_real_distribution<double> position(-50, 50);
    std::uniform_int_distribution<int> small(0, 5);
    const auto codes = Codes();
    for (int round = 0; round < 40; ++round) {
        RmMapFile file;
        for (int l = 0; l < 12; ++l) {
            RmLine* line = MakeLine(small(random) < 3 ? "HOUSE1" : "ROAD", {});
            // Between 0 and 6 points. Only every third line can be empty, the others have at least
            // one point.
            const int n = small(random) + (l % 3 == 0 ? 0 : 1);
            int number = small(random);
            for (int i = 0; i < n; ++i) {
                RmLine* one = MakeLine("X", {{position(random), position(random), nullptr}});
                RmPoint* p = one->Remove(one->First(), false);
                delete one;
                // Mostly one up, at times one down or three up, so lines both with and without
                // breaks in the numbering occur.
                number += small(random) == 0 ? 3 : (small(random) == 1 ? -1 : 1);
                p->SetString(tarn::field::T4, std::to_string(number));
                // Centre flags also fall on first and last points, where a well-formed line has
                // none, and the steps have to cope with them.
                if (small(random) == 0)
                    p->SetItemFlag(VmItem::FlagSentinel);
                if (small(random) == 0)
                    p->SetCoordFlag(VmCoord::FlagArcSense);
                line->Add(p);
            }
            if (n > 2 && small(random) < 2)
                line->Close();
            file.GetLines()->Add(line);
        }
        for (int t = 0; t < 8; ++t) {
            std::string text;
            // Texts of 0 to 20 characters, digits from 0 to 5 with the separator 31 now and then,
            // so both ways of splitting are met.
            for (int i = 0, n = small(random) * 4; i < n; ++i)
                text += static_cast<char>(small(random) == 0 ? 31 : '0' + small(random));
            TextPoint(file, small(random) < 2 ? "P" : "", small(random) < 3 ? "102" : "9", text);
            file.GetPoints()
                ->Add(RmPoint::Create(VmCoord(position(random), position(random)), 21))
                ->UseDrawData(nullptr)
                ->SetAngle(position(random));
        }
        RmNormalize settings(RmNormalize::StepsBuilt);
        // The remainders run through modes 1 to 4 and orientations -1, 0 and 1. Having periods of
        // 4, 3 and 2, they meet in changing combinations over the 40 rounds.
        settings.SetRotateMode(1 + round % 4);
        settings.SetLineOrientation(round % 3 - 1);
        settings.SetAreaCodes("101,102;P.*;*");
        settings.SetAreaFormats("A-B-C-D;B/A;K");
        settings.SetAreaCity(round % 2 ? "091" : "");
        settings.SetSortKeys(round % 2 ? "T4" : "T3");
        file.Normalize(settings, codes.get(), 0);
        for (const RmLine* line : Lines(file))
            EXPECT_EQ(line->End()->GetFlags() & VmItem::FlagSentinel, VmItem::FlagSentinel);

        std::ostringstream bytes;
        VmOutput out(bytes, VmVersionCurrent);
        file.Write(out, nullptr);
        const std::string written = bytes.str();
        // ItemSize has to foretell the exact number of bytes that Write puts out.
        EXPECT_EQ(written.size(), file.ItemSize(VmVersionCurrent));
        auto back = RmMapFile::FromBytes(written.data(), written.size());
        std::ostringstream again;
        VmOutput out2(again, VmVersionCurrent);
        back->Write(out2, nullptr);
        // Comparing bytes needs no equality between maps: what reading loses or alters shows up
        // when the map is written again.
        EXPECT_EQ(again.str(), written) << "round " << round;
    }
}

} // namespace
