/*
 * Checks how lines turn arc codes on points into stored arcs, and how arcs and straight segments
 * are broken into shorter pieces. An arc is held as a start point, a flagged centre and an end
 * point, with the arc sense flag (S in the text form) for shrinking directions. The worked cases
 * build a line from literal points, run one conversion or break, and compare the outcome as text
 * or as angles, distances and heights. The random cases use fixed seeds and check rules that hold
 * whatever was drawn, such as link order, piece length and total sweep.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "line_geometry_fixture.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/file.h"
#include "platform/fellbase/geometry.h"
#include "tarn/lines/line.h"
#include "tarn/lines/linelist.h"

using tarn::test::Describe;
using tarn::test::DescribeLocal;
using tarn::test::kShifts;
using tarn::test::LinePoint;
using tarn::test::Shift;
using tarn::test::ShiftedLine;

namespace {

constexpr double pi = std::numbers::pi;

// A fixture point with an arc code in T6 (0: none).
struct CodedPoint {
    double x, y;
    int code = 0;
    const char* marks = "";
};

// Builds the plain line first and then walks it in step with the input to set the codes. This
// needs ShiftedLine to give one point for each entry, in the same order.
std::unique_ptr<RmLine> CodedLine(const std::vector<CodedPoint>& points, const Shift& s,
                                  int lineCode = 0) {
    std::vector<LinePoint> plain;
    for (const CodedPoint& c : points)
        plain.push_back({c.x, c.y, c.marks});
    auto line = ShiftedLine(plain, s);
    RmPoint* p = line->First();
    for (const CodedPoint& c : points) {
        // A zero code is not written, so the field stays empty and Codes shows the point as "-".
        if (c.code)
            p->SetInt(tarn::field::T6, c.code);
        p = p->GetNext();
    }
    // This sets the field of the line itself, not of a point. ConvertArcs reads code 65 from
    // either place, as the two alternating cases show.
    if (lineCode)
        line->SetString(tarn::field::T6, std::to_string(lineCode));
    return line;
}

// The arc codes of the points, blank separated ("-" for none).
std::string Codes(const RmLine& line) {
    // Centres take a place in the result like other points, so the count of codes also shows how
    // many points a conversion left: "0,0 5,0CS 10,0" goes with "- - -".
    std::string out;
    for (const RmPoint* p = line.First(); p != line.End(); p = p->GetNext()) {
        if (!out.empty())
            out += ' ';
        const std::string code = p->GetString(tarn::field::T6);
        out += code.empty() ? "-" : code;
    }
    return out;
}

TEST(ConvertArcs, CodedPointsBecomeCentres) {
    // Each case states the whole outcome twice, as geometry and as remaining codes, because a
    // conversion that builds nothing must also leave the right codes behind.
    struct Case {
        const char* name;
        std::vector<CodedPoint> points;
        int lineCode;
        // Codes 62 to 65 build arcs only with OptionArcCodes. A chain from 66 to 67 is built even
        // with options 0, which is why the chain cases pass 0.
        unsigned int options;
        const char* after;
        // A code that was used is cleared, so a second conversion does not apply it again. A code
        // that built nothing stays, as in "- 64 -" for points in line. The chain in line is
        // different: its 66 goes and its 67 stays.
        const char* codes;
    };
    // Without OptionKeepMiddle the centre takes the place of the middle point. With it the middle
    // stays and splits the arc in two, so the same centre appears on both sides of it.
    const unsigned int build = RmLine::OptionArcCodes;
    const unsigned int keep = RmLine::OptionArcCodes | RmLine::OptionKeepMiddle;
    // Points (0,0), (5,5), (10,0) lie on the circle of radius 5 around (5,0), and going over the
    // top makes the directions shrink, hence "5,0CS". For the tangent whose farther end moves, the
    // straight runs meet at (10,0), 10 from (0,0) but 5 from (10,5). The shorter distance counts,
    // so the start moves to (5,0) and the centre is (5,5).
    const Case cases[] = {
        {"middle point 64", {{0, 0}, {5, 5, 64}, {10, 0}}, 0, build, "0,0 5,0CS 10,0", "- - -"},
        {"middle point kept",
         {{0, 0}, {5, 5, 64}, {10, 0}},
         0,
         keep,
         "0,0 5,0CS 5,5 5,0CS 10,0",
         "- - - - -"},
        {"in line: nothing", {{0, 0}, {5, 0, 64}, {10, 0}}, 0, build, "0,0 5,0 10,0", "- 64 -"},
        {"flat arc: nothing",
         {{0, 0}, {5, 0.0001, 64}, {10, 0}},
         0,
         build,
         "0,0 5,0.0001 10,0",
         "- 64 -"},
        {"codes without option 2", {{0, 0}, {5, 5, 64}, {10, 0}}, 0, 0, "0,0 5,5 10,0", "- 64 -"},
        {"63 before the middle",
         {{-5, 0}, {0, 0, 63}, {5, -5}, {10, 0, 51}},
         0,
         build,
         "-5,0 0,0 5,0C 10,0",
         "- - - 51"},
        {"63 on the middle clears the end too",
         {{-5, 0, 63}, {0, 5, 63}, {5, 0, 51}, {10, 0}},
         0,
         build,
         "-5,0 0,0CS 5,0 10,0",
         "- - - -"},
        {"alternating by the line",
         {{0, 0}, {5, 5}, {10, 0}, {15, -5}, {20, 0}},
         65,
         build,
         "0,0 5,0CS 10,0 15,0C 20,0",
         "- - - - -"},
        {"alternating by the first point, middles kept",
         {{0, 0, 65}, {5, 5}, {10, 0}, {15, -5}, {20, 0}},
         0,
         keep,
         "0,0 5,0CS 5,5 5,0CS 10,0 15,0C 15,-5 15,0C 20,0",
         "- - - - - - - - -"},
        {"tangent to the incoming piece",
         {{-10, 0}, {0, 0, 62}, {5, 5}},
         0,
         build,
         "-10,0 0,0 0,5C 5,5",
         "- - - -"},
        {"tangent to both pieces",
         {{-10, 0}, {0, 0, 62}, {10, 10}, {10, 20}},
         0,
         build,
         "-10,0 0,0 0,10C 10,10 10,20",
         "- - - - -"},
        {"tangent, the farther end moves",
         {{-10, 0}, {0, 0, 62}, {10, 5}, {10, 20}},
         0,
         build,
         "-10,0 5,0 5,5C 10,5 10,20",
         "- - - - -"},
        {"tangent turning right",
         {{-10, 0}, {0, 0, 62}, {10, -10}, {10, -20}},
         0,
         build,
         "-10,0 0,0 0,-10CS 10,-10 10,-20",
         "- - - - -"},
        {"tangent on a straight run: nothing",
         {{-10, 0}, {0, 0, 62}, {5, 0}},
         0,
         build,
         "-10,0 0,0 5,0",
         "- 62 -"},
        {"chain of arcs",
         {{5, 0, 66}, {3, 4}, {0, 5}, {-3, 4}, {-5, 0, 67}, {-6, -3}},
         0,
         0,
         "5,0 0,0C 3,4 0,0C 0,5 0,0C -3,4 0,0C -5,0 -6,-3",
         "- - - - - - - - - -"},
        {"chain to the last point",
         {{5, 0, 66}, {0, 5}, {-5, 0}},
         0,
         0,
         "5,0 0,0C 0,5 0,0C -5,0",
         "- - - - -"},
        {"chain through points in line",
         {{0, 0, 66}, {5, 0}, {10, 0, 67}, {20, 5}},
         0,
         0,
         "0,0 5,0 10,0 20,5",
         "- - 67 -"},
        {"two points", {{0, 0}, {5, 5, 64}}, 0, build, "0,0 5,5", "- 64"},
        {"middle points side by side: the second stays",
         {{0, 0}, {5, 5, 64}, {10, 0, 64}, {15, 5}},
         0,
         build,
         "0,0 5,0CS 10,0 15,5",
         "- - 64 -"},
        {"middle points side by side, middles kept",
         {{0, 0}, {5, 5, 64}, {10, 0, 64}, {15, 5}},
         0,
         keep,
         "0,0 5,0CS 5,5 5,0CS 10,0 15,5",
         "- - - - 64 -"},
        {"a chain next to an arc leaves it alone",
         {{0, 0, 66}, {5, 5, 64}, {10, 0}, {20, 0}},
         0,
         build,
         "0,0 5,0CS 10,0 20,0",
         "- - - -"},
    };
    // The line is built anew for each run because ConvertArcs changes it in place. DescribeLocal
    // takes the shift off again, so one expected text serves for all shifts.
    for (const Shift& s : kShifts)
        for (const Case& c : cases) {
            auto line = CodedLine(c.points, s, c.lineCode);
            line->ConvertArcs(c.options);
            EXPECT_EQ(DescribeLocal(*line, s), c.after) << c.name << " " << s.name;
            EXPECT_EQ(Codes(*line), c.codes) << c.name << " " << s.name;
        }
}

// The line's links hold both ways, and every centre lies between two points that
// are not centres.
::testing::AssertionResult WellFormed(const RmLine& line) {
    // The two walks are counted separately because a wrong back link does not show when going
    // forward. Both counts must equal the amount the line itself keeps.
    unsigned int forward = 0, backward = 0;
    for (const RmPoint* p = line.First(); p != line.End(); p = p->GetNext()) {
        ++forward;
        if (!p->HasItemFlag(VmItem::FlagCentre))
            continue;
        // The ends are tested first, so that the neighbours looked at next are real points and not
        // the sentinel.
        if (p == line.First() || p == line.Last())
            return ::testing::AssertionFailure() << "a centre at an end: " << Describe(line);
        if (p->GetPrev()->HasItemFlag(VmItem::FlagCentre) ||
            p->GetNext()->HasItemFlag(VmItem::FlagCentre))
            return ::testing::AssertionFailure() << "two centres in a row: " << Describe(line);
    }
    // Going backward also ends at End(), since the sentinel closes the list at both sides.
    for (const RmPoint* p = line.Last(); p != line.End(); p = p->GetPrev())
        ++backward;
    if (forward != line.Amount() || backward != line.Amount())
        return ::testing::AssertionFailure() << "links broken";
    return ::testing::AssertionSuccess();
}

TEST(ConvertArcs, RandomCodesBuildWellFormedArcs) {
    // Points on a coarse grid (so that some are in line) with arc codes anywhere,
    // also next to each other: whatever is built, a centre stands between two
    // points, and the arcs then break into chords.
    std::mt19937 random(17);
    // Seven grid values per axis, later multiplied by 5, make points in line frequent and also let
    // neighbouring points coincide, which gives arcs without a usable circle.
    std::uniform_int_distribution<int> coordinate(0, 6);
    std::uniform_int_distribution<int> count(3, 9);
    // Repeated entries act as weights: of ten entries three are 0 and two are 64, so about a third
    // of the points carry no code and the plain middle point is the most frequent code.
    const int codes[] = {0, 0, 0, 62, 63, 64, 64, 65, 66, 67};
    // The bounds of the distribution are inclusive, so the upper one is the last index and not the
    // size.
    std::uniform_int_distribution<std::size_t> code(0, std::size(codes) - 1);
    const unsigned int optionSets[] = {RmLine::OptionArcCodes,
                                       RmLine::OptionArcCodes | RmLine::OptionKeepMiddle, 0,
                                       RmLine::OptionThreePoint};
    for (const unsigned int options : optionSets)
        for (int n = 0; n < 300; ++n) {
            // The braces below evaluate x, y and code from left to right, so the order of the
            // random draws is defined and a failing n can be found again with the same library.
            std::vector<CodedPoint> points;
            const int k = count(random);
            for (int i = 0; i < k; ++i)
                points.push_back(
                    {coordinate(random) * 5.0, coordinate(random) * 5.0, codes[code(random)]});
            // Every seventh line also carries 65 as a whole, so alternating arcs compete with the
            // codes on single points.
            auto line = CodedLine(points, kShifts[0], n % 7 == 0 ? 65 : 0);
            // The steps build on each other: arcs are made, taken back to three points, made again
            // and then broken. The asserts in between end the test at the first malformed line,
            // before a later step works on it.
            line->ConvertArcs(options);
            ASSERT_TRUE(WellFormed(*line)) << options << " " << n;
            line->ConvertArcs(RmLine::OptionThreePoint);
            ASSERT_TRUE(WellFormed(*line)) << options << " " << n;
            line->ConvertArcs(RmLine::OptionArcCodes);
            ASSERT_TRUE(WellFormed(*line)) << options << " " << n;
            // A short step of 1 cuts the arcs finely. Afterwards no centre may be left, including
            // those of arcs that the random points made very small.
            line->BreakArcs(1, 0);
            EXPECT_FALSE(line->HasArcs()) << options << " " << n;
            ASSERT_TRUE(WellFormed(*line)) << options << " " << n;
        }
    // The list form, closing, cutting arcs out and building them, then back.
    RmLineList list;
    for (int n = 0; n < 300; ++n) {
        std::vector<CodedPoint> points;
        const int k = count(random);
        for (int i = 0; i < k; ++i)
            points.push_back(
                {coordinate(random) * 5.0, coordinate(random) * 5.0, codes[code(random)]});
        // A third of the lines end in 52, a third in 51, and the rest keep the random code, so
        // closing meets both closing codes as well as ordinary arc codes at the end.
        points.back().code = n % 3 == 0 ? 52 : n % 3 == 1 ? 51 : points.back().code;
        // release() gives up the unique_ptr's hold, so the list is the one holder of the line.
        list.Add(CodedLine(points, kShifts[0]).release());
        // Every second line has its arcs built beforehand, so the list conversion below meets
        // ready centres as well as bare codes.
        if (n % 2 == 0)
            list.Last()->ConvertArcs(RmLine::OptionArcCodes);
    }
    // Cutting arcs out puts new lines into the list, so the loop after it walks whatever the list
    // holds by then and not the 300 lines added.
    list.ConvertArcs(RmLine::OptionArcLines | RmLine::OptionArcCodes | RmLine::OptionCloseCodes);
    for (const RmLine* line = list.First(); line != list.End(); line = line->GetNext())
        ASSERT_TRUE(WellFormed(*line));
    list.ConvertArcs(RmLine::OptionThreePoint);
    for (const RmLine* line = list.First(); line != list.End(); line = line->GetNext())
        ASSERT_TRUE(WellFormed(*line));
}

TEST(ConvertArcs, ThreePointFormRoundTrip) {
    for (const Shift& s : kShifts) {
        auto line = CodedLine({{0, 0}, {5, 5, 64}, {10, 0}}, s);
        line->ConvertArcs(RmLine::OptionArcCodes);
        ASSERT_EQ(DescribeLocal(*line, s), "0,0 5,0CS 10,0") << s.name;
        // The centre (5,0) gives way to the point half-way along the arc, (5,5), and that point
        // gets code 64. Without the code the next build would have nothing to start from.
        line->ConvertArcs(RmLine::OptionThreePoint);
        EXPECT_EQ(DescribeLocal(*line, s), "0,0 5,5 10,0") << s.name;
        EXPECT_EQ(Codes(*line), "- 64 -") << s.name;
        // And back again.
        line->ConvertArcs(RmLine::OptionArcCodes);
        EXPECT_EQ(DescribeLocal(*line, s), "0,0 5,0CS 10,0") << s.name;
    }
    // A circle keeps its centre.
    auto circle = std::make_unique<RmLine>(RmData(), VmCoord(0, 0), 5.0);
    circle->ConvertArcs(RmLine::OptionThreePoint);
    EXPECT_EQ(tarn::test::Describe(*circle), "5,0 0,0C 5,0");
}

// The expected texts come straight from Describe, without taking a shift off, which works because
// kShifts[0] adds nothing.
TEST(ConvertArcs, ListClosesRectanglesAndCutsArcsOut) {
    RmLineList list;
    list.Add(CodedLine({{0, 0}, {10, 0}, {10, 5, 52}}, kShifts[0]).release());
    list.Add(CodedLine({{0, 0}, {10, 0}, {10, 5, 51}}, kShifts[0]).release());
    list.ConvertArcs(0); // codes stay without the option
    EXPECT_EQ(Codes(*list.First()), "- - 52");
    EXPECT_EQ(list.First()->Amount(), 3u);
    // Code 52 adds the fourth corner and then the first point: (0,0) + (10,5) - (10,0) = (0,5).
    // Code 51 adds the first point alone, so the second line gets four points and the first line
    // five.
    list.ConvertArcs(RmLine::OptionCloseCodes);
    EXPECT_EQ(tarn::test::Describe(*list.First()), "0,0 10,0 10,5 0,5 0,0");
    EXPECT_EQ(tarn::test::Describe(*list.Last()), "0,0 10,0 10,5 0,0");
    EXPECT_EQ(Codes(*list.First()), "- - - - -");
    // The added corner and closing point must have the same point type as the given ones.
    for (RmPoint* p = list.First()->First(); p != list.First()->End(); p = p->GetNext())
        EXPECT_EQ(p->GetType(), RmListPoint::TypeLinePoint);

    RmLineList arcs;
    // Two arcs in a row with opposite senses: each becomes a line of its own, and neighbouring
    // lines both hold the point where they meet, such as (10,0).
    arcs.Add(ShiftedLine({{-10, 0}, {0, 0}, {5, 0, "C"}, {10, 0}, {15, 0, "CS"}, {20, 0}, {30, 0}},
                         kShifts[0])
                 .release());
    // A three-point arc coded 63 before its middle, cut out and then built.
    arcs.Add(CodedLine({{0, 20}, {5, 20}, {10, 20, 63}, {15, 25}, {20, 20}, {30, 20}}, kShifts[0])
                 .release());
    // With both options an arc still in coded form is cut out too. Its points (10,20), (15,25),
    // (20,20) give the centre (15,20) with shrinking directions.
    arcs.ConvertArcs(RmLine::OptionArcLines | RmLine::OptionArcCodes);
    // The line's own code is appended after a blank, so straight pieces end in a blank and arcs in
    // 63. The comparison also fixes the order: the pieces stand where their line stood.
    std::vector<std::string> got;
    for (const RmLine* line = arcs.First(); line != arcs.End(); line = line->GetNext())
        got.push_back(tarn::test::Describe(*line) + " " + line->GetString(tarn::field::T6));
    const std::vector<std::string> want = {
        "-10,0 0,0 ",       "0,0 5,0C 10,0 63",       "10,0 15,0CS 20,0 63", "20,0 30,0 ",
        "0,20 5,20 10,20 ", "10,20 15,20CS 20,20 63", "20,20 30,20 ",
    };
    EXPECT_EQ(got, want);
}

// The angles of the points of a line seen from a centre, in radians.
std::vector<double> Angles(const RmLine& line, const VmCoord& centre) {
    std::vector<double> out;
    for (const RmPoint* p = line.First(); p != line.End(); p = p->GetNext())
        out.push_back(centre.Direction(*p).GetDir());
    return out;
}

TEST(BreakArc, StepsAlongTheArc) {
    struct Case {
        const char* name;
        double radius;
        const char* senseMark;
        // An arc length in map units, or an angle in radians with OptionAngleStep.
        double step;
        unsigned int options;
        // Both ends are included, so the number of points added is the size less 2.
        std::vector<double> angles; // of the points, from the centre
    };
    // A quarter of radius 10 is 15.708 long. At step 5 that is 3.14 steps, so equal pieces come to
    // 4, each a quarter of pi / 2.
    const double q = pi / 8;
    // A length step is divided by the radius: 5 on radius 10 gives 0.5, and 0.5 on radius 2 gives
    // 0.25. The angle step of 0.5 ignores the radius. Without equal pieces the remainder falls to
    // the last piece, here from 1.5 to pi / 2.
    const Case cases[] = {
        {"arc length 5", 10, "C", 5, 0, {0, 0.5, 1.0, 1.5, pi / 2}},
        {"four equal pieces", 10, "C", 5, RmLine::OptionEqualPieces, {0, q, 2 * q, 3 * q, 4 * q}},
        {"angle step", 2, "C", 0.5, RmLine::OptionAngleStep, {0, 0.5, 1.0, 1.5, pi / 2}},
        {"length step on a small arc",
         2,
         "C",
         0.5,
         0,
         {0, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, pi / 2}},
        {"step longer than the arc", 10, "C", 20, 0, {0, pi / 2}},
    };
    for (const Shift& s : kShifts)
        for (const Case& c : cases) {
            auto line = ShiftedLine({{c.radius, 0}, {0, 0, c.senseMark}, {0, c.radius}}, s);
            // Only the ends get heights. At 0.5 radians the new point must have 6 * 0.5 / (pi /
            // 2), about 1.91.
            line->First()->SetZ(0);
            line->Last()->SetZ(6);
            RmData fields;
            fields.SetString(tarn::field::T3, "KERB");
            line->SetLineData(fields);
            // A copy of the position is taken because BreakArc removes the centre point from the
            // line.
            const VmCoord centre = *line->First()->GetNext();
            const int added = line->BreakArc(line->First()->GetNext(), c.step, c.options);
            // The result counts the new points and does not subtract the removed centre: three
            // points become five, yet 3 is returned.
            EXPECT_EQ(added, static_cast<int>(c.angles.size()) - 2) << c.name << " " << s.name;
            const std::vector<double> angles = Angles(*line, centre);
            // The sizes must agree before the loop below uses k as an index into both vectors.
            ASSERT_EQ(angles.size(), c.angles.size()) << c.name << " " << s.name;
            const double sweep = pi / 2;
            int k = 0;
            for (const RmPoint* p = line->First(); p != line->End(); p = p->GetNext(), ++k) {
                EXPECT_NEAR(angles[static_cast<std::size_t>(k)],
                            c.angles[static_cast<std::size_t>(k)], 1e-9)
                    << c.name << " " << s.name << " point " << k;
                EXPECT_NEAR(p->Distance(centre), c.radius, 1e-6) << c.name;
                EXPECT_FALSE(p->HasItemFlag(VmItem::FlagCentre)) << c.name;
                EXPECT_FALSE(p->ArcSense()) << c.name;
                // Z in proportion to the angle swept.
                EXPECT_NEAR(p->Z(), 6 * angles[static_cast<std::size_t>(k)] / sweep, 1e-9)
                    << c.name;
                EXPECT_EQ(p->GetString(tarn::field::T3), "KERB") << c.name;
                EXPECT_EQ(p->GetType(), RmListPoint::TypeLinePoint) << c.name;
            }
        }
}

TEST(BreakArc, LastPieceOfAQuarterArc) {
    auto line = ShiftedLine({{10, 0}, {0, 0, "C"}, {0, 10}}, kShifts[1]);
    ASSERT_EQ(line->BreakArc(line->First()->GetNext(), 5, 0), 3);
    const RmPoint* last = line->Last();
    const RmPoint* before = last->GetPrev();
    // Chord of the last 0.708 of arc length (radius 10).
    const double lastArc = 10 * pi / 2 - 15;
    // The chord over an angle t is 2 * r * sin(t / 2). Here t is lastArc / 10, so the half angle
    // is lastArc / 20.
    EXPECT_NEAR(before->Distance(*last), 2 * 10 * std::sin(lastArc / 20), 1e-6);
}

TEST(BreakArc, ShrinkingArcsCirclesAndChords) {
    // Arc sense set: from (0,10) down to (10,0), directions shrinking.
    auto line = ShiftedLine({{0, 10}, {0, 0, "CS"}, {10, 0}}, kShifts[0]);
    // The step is 0.4 radians and the arc 15.708 long, which makes 3.93 steps: three new points,
    // and a last piece of about 0.37 radians that is checked apart from the regular ones.
    EXPECT_EQ(line->BreakArc(line->First()->GetNext(), 4, 0), 3);
    const std::vector<double> angles = Angles(*line, VmCoord(0, 0));
    ASSERT_EQ(angles.size(), 5u);
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(angles[k], pi / 2 - static_cast<double>(k) * 0.4, 1e-9) << k;
    EXPECT_NEAR(angles[4], 0, 1e-9);

    auto circle = std::make_unique<RmLine>(RmData(), VmCoord(0, 0), 10.0);
    // With step 0 a full circle stays as it is, since its chord would have no length.
    EXPECT_EQ(circle->BreakArc(circle->First()->GetNext(), 0, 0), 0);
    EXPECT_TRUE(circle->IsCircle());
    // The circumference of 62.83 holds 6.28 steps, so there are 7 equal pieces and 6 new points.
    // The amount is 8 because the start is present again as the last point.
    EXPECT_EQ(circle->BreakArc(circle->First()->GetNext(), 10, RmLine::OptionEqualPieces), 6);
    EXPECT_EQ(circle->Amount(), 8u);
    EXPECT_TRUE(circle->Closed());
    EXPECT_FALSE(circle->HasArcs());

    auto arc = ShiftedLine({{10, 0}, {0, 0, "C"}, {0, 10}}, kShifts[0]);
    // The return value 0 does not mean that nothing happened: the centre is gone and the arc has
    // become its chord.
    EXPECT_EQ(arc->BreakArc(arc->First()->GetNext(), 0, 0), 0);
    EXPECT_EQ(tarn::test::Describe(*arc), "10,0 0,10");
    // Not a centre inside the line.
    auto plain = ShiftedLine({{10, 0, "C"}, {0, 0}, {0, 10}}, kShifts[0]);
    // A centre flag on the first point does not make an arc, and the second point has no flag, so
    // both calls leave the line alone.
    EXPECT_EQ(plain->BreakArc(plain->First(), 1, 0), 0);
    EXPECT_EQ(plain->BreakArc(plain->First()->GetNext(), 1, 0), 0);
    EXPECT_EQ(plain->Amount(), 3u);
}

TEST(BreakArc, LockedCentreThrowsBeforeAnyChange) {
    auto line = ShiftedLine({{10, 0}, {0, 0, "C"}, {0, 10}}, kShifts[0]);
    RmPoint* centre = line->First()->GetNext();
    // A held reference makes the point count as locked, so BreakArc cannot remove it.
    centre->IncRefCount();
    try {
        line->BreakArc(centre, 1, 0);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), tarn::key::FileLocked);
    }
    // The lock has to be noticed before the first new point goes in. Otherwise the line would hold
    // chord points and the centre together.
    EXPECT_EQ(tarn::test::Describe(*line), "10,0 0,0C 0,10");
    centre->DecRefCount();
}

TEST(BreakArc, OptionModifyMarksTheFileAlsoForAChord) {
    // Step 0 adds no points but still removes the centre, so marking the file must not depend on
    // the number of points added.
    for (double step : {0.0, 1.0}) {
        VmFile file;
        RmLineList list(&file);
        RmLine* line = list.Add(ShiftedLine({{10, 0}, {0, 0, "C"}, {0, 10}}, kShifts[0]).release());
        line->BreakArc(line->First()->GetNext(), step, 0);
        // This also shows that adding a line does not mark the file, so the mark expected further
        // down comes from BreakArc.
        EXPECT_FALSE(file.IsModified()) << step;
        list.Add(ShiftedLine({{10, 0}, {0, 0, "C"}, {0, 10}}, kShifts[0]).release());
        list.Last()->BreakArc(list.Last()->First()->GetNext(), step, RmLine::OptionModify);
        EXPECT_TRUE(file.IsModified()) << step;
    }
}

TEST(BreakSegment, PiecesHeightsAndFlags) {
    struct Case {
        const char* name;
        double step;
        unsigned int options;
        // The distances of the new points from the start of the segment. As it starts at x = 0 and
        // runs along x, they are also the local x values.
        std::vector<double> at;
    };
    // Step 3 on a length of 10 leaves a last piece of 1. With equal pieces it becomes 4 pieces of
    // 2.5. A step as long as the segment or longer, zero or negative adds nothing.
    const Case cases[] = {
        {"step 3", 3, 0, {3, 6, 9}},
        {"equal pieces", 3, RmLine::OptionEqualPieces, {2.5, 5, 7.5}},
        {"step of the length", 10, 0, {}},
        {"longer step", 12, RmLine::OptionEqualPieces, {}},
        {"zero step", 0, 0, {}},
        {"negative step", -3, 0, {}},
    };
    for (const Shift& s : kShifts)
        for (const Case& c : cases) {
            // The first point is a gap point and selected: the pieces it starts are
            // drawn and new points are not selected.
            auto line = ShiftedLine({{-5, 0}, {0, 0, "G"}, {10, 0}}, s);
            RmPoint* from = line->First()->GetNext();
            from->SetItemFlag(VmItem::FlagSelected);
            // Heights from 100 to 110 over a length of 10 make the expected height of a new point
            // 100 plus its x.
            from->SetZ(100);
            from->SetString("DEPTH", "1.5");
            line->Last()->SetZ(110);
            RmData fields;
            fields.SetString(tarn::field::T2, "7");
            line->SetLineData(fields);
            // T4 belongs to this point alone and must not pass to the new points, while DEPTH from
            // the same point and T2 from the line must be found on them.
            from->SetString(tarn::field::T4, "P1");
            EXPECT_EQ(line->BreakSegment(from, c.step, c.options), static_cast<int>(c.at.size()))
                << c.name;
            const RmPoint* p = from->GetNext();
            for (double x : c.at) {
                // Ends the test if too few points came in, before the walk can step past the last
                // point.
                ASSERT_NE(p, line->Last()) << c.name;
                EXPECT_NEAR(p->X() - s.x, x, 1e-6) << c.name << " " << s.name;
                EXPECT_NEAR(p->Y() - s.y, 0, 1e-6) << c.name;
                EXPECT_NEAR(p->Z(), 100 + x, 1e-9) << c.name;
                EXPECT_EQ(p->GetFlags() & (VmItem::FlagHidden | VmItem::FlagSelected), 0u)
                    << c.name;
                EXPECT_EQ(p->GetString(tarn::field::T2), "7") << c.name;
                EXPECT_EQ(p->GetString(tarn::field::T4), "") << c.name;
                EXPECT_EQ(p->GetString("DEPTH"), "1.5") << c.name;
                p = p->GetNext();
            }
            EXPECT_EQ(p, line->Last()) << c.name;
        }
}

TEST(BreakSegment, GapsArcsAndEndsAreNotFilled) {
    auto line = ShiftedLine({{0, 0}, {10, 0, "G"}, {20, 0}, {25, 0, "C"}, {30, 0}}, kShifts[0]);
    RmPoint* first = line->First();
    EXPECT_EQ(line->BreakSegment(first, 1, 0), 0);                       // a gap follows
    EXPECT_EQ(line->BreakSegment(first->GetNext()->GetNext(), 1, 0), 0); // an arc follows
    EXPECT_EQ(line->BreakSegment(line->Last(), 1, 0), 0);                // nothing follows
    EXPECT_EQ(line->BreakSegment(line->Last()->GetPrev(), 1, 0), 0);     // a centre
    // The gap lies before the point marked G, so the segment that starts at that point is drawn
    // and may be filled.
    EXPECT_EQ(line->BreakSegment(first->GetNext(), 2.5, 0), 3);
    EXPECT_EQ(tarn::test::Describe(*line), "0,0 10,0G 12.5,0 15,0 17.5,0 20,0 25,0C 30,0");
    // BreakLine over the whole line: the arc stays, the gap stays open.
    EXPECT_EQ(line->BreakLine(5, 0), 0);
    // Each of the four pieces of 2.5 holds 1.25 steps and is halved, which adds one point per
    // piece.
    EXPECT_EQ(line->BreakLine(2, RmLine::OptionEqualPieces), 4);
    EXPECT_EQ(tarn::test::Describe(*line), "0,0 10,0G 11.25,0 12.5,0 13.75,0 15,0 16.25,0 17.5,0 "
                                           "18.75,0 20,0 25,0C 30,0");
}

TEST(BreakLine, RandomLinesKeepTheirShapeInPiecesOfAtMostTheStep) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> coordinate(-20, 20);
    std::uniform_int_distribution<int> count(2, 8);
    // Two points can be up to 56.6 apart, so step 50 leaves most segments whole but can still cut
    // the longest.
    const double steps[] = {0.7, 1.3, 2.9, 50};
    for (const Shift& s : kShifts)
        for (unsigned int options : {0u, RmLine::OptionEqualPieces})
            for (double step : steps)
                for (int n = 0; n < 20; ++n) {
                    std::vector<LinePoint> points;
                    const int k = count(random);
                    for (int i = 0; i < k; ++i)
                        points.push_back({coordinate(random), coordinate(random)});
                    auto line = ShiftedLine(points, s);
                    // BreakLine works in place, so the expected count and the old points have to
                    // come from a copy.
                    const RmLine before(*line);
                    // The pieces each segment is cut into.
                    int want = 0;
                    for (const RmPoint* p = before.First(); p != before.Last(); p = p->GetNext()) {
                        const double length = p->Distance(*p->GetNext(), tarn::axis::Plan);
                        // The two counts differ when the length is a whole multiple of the step: 6
                        // with step 3 gives one new point, but two with equal pieces. The
                        // condition keeps a segment exactly as long as the step whole, where floor
                        // alone would give 1.
                        if (step < length)
                            want += options ? static_cast<int>(std::floor(length / step))
                                            : static_cast<int>(std::ceil(length / step)) - 1;
                    }
                    ASSERT_EQ(line->BreakLine(step, options), want) << s.name << " " << step;
                    EXPECT_NEAR(line->CalcLength(tarn::axis::Plan),
                                before.CalcLength(tarn::axis::Plan), 1e-6);
                    // The old points are still there in order, the new ones lie on the
                    // segments between them, no piece is longer than the step, and with
                    // equal pieces the pieces of a segment are equal.
                    const RmPoint* old = before.First();
                    for (const RmPoint* p = line->First(); p != line->End(); p = p->GetNext()) {
                        // old is the next original point still to be met. A match moves it on, so
                        // between matches the current segment runs from its predecessor to old.
                        if (p->Distance(*old, tarn::axis::Plan) < 1e-6) {
                            old = old->GetNext();
                            continue;
                        }
                        // Once the last original point has been met, no further point may follow.
                        ASSERT_NE(old, before.End());
                        double along = 0, offset = 0;
                        V_Sab(*old->GetPrev(), *old, *p, along, offset);
                        EXPECT_NEAR(offset, 0, 1e-6);
                        const double piece = p->Distance(*p->GetPrev(), tarn::axis::Plan);
                        EXPECT_LE(piece, step + 1e-6);
                        if (options) {
                            const double segment = old->Distance(*old->GetPrev(), tarn::axis::Plan);
                            EXPECT_NEAR(piece, segment / std::floor(segment / step + 1), 1e-6);
                        }
                    }
                    // Reaching the end shows that every original point was met, in order.
                    EXPECT_EQ(old, before.End());
                }
}

TEST(BreakArcs, RandomArcsBecomeChordsOnTheirCircles) {
    // Arcs between random ends around random centres, both senses: the new points lie
    // on the circle, within the arc's sweep, no further apart along the arc than
    // the step.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> angle(0, 2 * pi);
    std::uniform_real_distribution<double> radius(0.5, 30);
    for (const Shift& s : kShifts)
        for (int n = 0; n < 60; ++n) {
            const double r = radius(random);
            const double a = angle(random), b = angle(random);
            const bool shrinking = n % 2 == 1;
            const double cx = 3, cy = -4;
            auto line = ShiftedLine({{cx + r * std::cos(a), cy + r * std::sin(a)},
                                     {cx, cy, shrinking ? "CS" : "C"},
                                     {cx + r * std::cos(b), cy + r * std::sin(b)}},
                                    s);
            const VmCoord centre = *line->First()->GetNext();
            double sweep = shrinking ? a - b : b - a;
            // fmod keeps the sign of its argument, so whole turns are added first to bring the
            // sweep into 0 to 2 pi. From 6 to 1 growing: -5 + 12.566 = 7.566, which leaves 1.283.
            sweep = std::fmod(sweep + 4 * pi, 2 * pi);
            const double step = 1.7;
            const int added = line->BreakArcs(step, 0);
            // With r = 10 and a sweep of 1 there are 5.88 steps, so 6 pieces and 5 new points.
            EXPECT_EQ(added, static_cast<int>(std::ceil(sweep * r / step)) - 1) << n << s.name;
            EXPECT_FALSE(line->HasArcs());
            double walked = 0;
            for (const RmPoint* p = line->First(); p != line->End(); p = p->GetNext()) {
                EXPECT_NEAR(p->Distance(centre, tarn::axis::Plan), r, 1e-6) << n;
                if (p == line->First())
                    continue;
                const double chord = p->Distance(*p->GetPrev(), tarn::axis::Plan);
                EXPECT_LE(chord, step + 1e-6) << n;
                // Turns each chord back into its arc length. Rounding could lift the ratio just
                // above 1, where asin gives NaN, hence the limit.
                walked += 2 * r * std::asin(std::min(1.0, chord / (2 * r)));
            }
            // The sum tells the two ways round apart: points on the wrong side of the circle would
            // add up to the rest of the full turn.
            EXPECT_NEAR(walked, sweep * r, 1e-5) << n << s.name;
        }
}

TEST(BreakLine, LinesAndListsWithOptionSkipNine) {
    // Two straight segments of 4 and a half circle of radius 2, so breaking lines and breaking
    // arcs can be counted separately on one line.
    auto make = [](const char* t1) {
        auto line = ShiftedLine({{0, 0}, {4, 0}, {8, 0}, {10, 0, "C"}, {12, 0}}, kShifts[0]);
        line->SetString(tarn::field::T1, t1);
        return line;
    };
    auto nine = make("9");
    EXPECT_EQ(nine->BreakLine(1, RmLine::OptionSkipNine), 0);
    EXPECT_EQ(nine->BreakArcs(1, RmLine::OptionSkipNine), 0);
    // Without the option the 9 has no effect: each segment of 4 takes 3 new points at step 1.
    EXPECT_EQ(nine->BreakLine(1, 0), 6);
    EXPECT_EQ(nine->BreakArcs(1, 0), 6); // a half circle of radius 2: 6.28 pieces
    EXPECT_FALSE(nine->HasArcs());

    // Step 0: circles go, except those kept by OptionSkipNine; arcs become chords.
    RmLineList list;
    list.Add(new RmLine(RmData(), VmCoord(0, 0), 5.0));
    list.Add(new RmLine(RmData(), VmCoord(20, 0), 5.0));
    list.Last()->SetString(tarn::field::T1, "9");
    list.Add(make("1").release());
    list.BreakArcs(0, RmLine::OptionSkipNine);
    // The first circle has been deleted from the list, so the one coded 9 is now first and
    // directly followed by the open line.
    ASSERT_EQ(list.First()->GetNext(), list.Last());
    EXPECT_TRUE(list.First()->IsCircle());
    EXPECT_EQ(list.First()->GetString(tarn::field::T1), "9");
    EXPECT_EQ(tarn::test::Describe(*list.Last()), "0,0 4,0 8,0 12,0");
    // A locked circle stops the list where it stands.
    list.First()->IncRefCount();
    try {
        list.BreakArcs(0, 0);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), tarn::key::FileLocked);
    }
    list.First()->DecRefCount();
    // The exception must leave the circle in the list, and the next steps rely on it still being
    // first.
    ASSERT_TRUE(list.First()->IsCircle());
    // The former arc is a plain chord from 8 to 12 by now, so it is cut like the other segments.
    // The circle has no straight segment and stays whole.
    list.BreakLines(2, 0);
    EXPECT_EQ(tarn::test::Describe(*list.Last()), "0,0 2,0 4,0 6,0 8,0 10,0 12,0");
    EXPECT_TRUE(list.First()->IsCircle());
}

} // namespace
