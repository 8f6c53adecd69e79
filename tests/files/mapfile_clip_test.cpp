/*
 * Clips freshly built fixture maps by a box or a line and compares the returned count, the
 * crossings and what is left of the points, texts, marks and lines. Line geometry is turned into
 * short strings, so one comparison covers points, order, gaps and arc centres. Clipping works in
 * place, so a new FullMap is built wherever a clip needs the full content again. The last test
 * sorts the lines and removes a repeated point.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "mapfile_fixture.h"
#include "tarn/files/mapfile.h"

namespace {

// The points of every line as "x,y" (a centre with "C", a gap with "G").
std::vector<std::string> LineShapes(const RmMapFile& map) {
    std::vector<std::string> out;
    const RmLineList* lines = map.GetLines();
    for (const RmLine* line = lines->First(); line != lines->End(); line = line->GetNext()) {
        std::ostringstream os;
        for (const RmPoint* p = line->First(); p != line->End(); p = p->GetNext()) {
            // The separator goes before every point but the first, so the expected strings need no
            // trailing blank.
            if (p != line->First())
                os << ' ';
            os << p->X() << ',' << p->Y();
            // The centre flag is tested first: a point with both flags shows as "C" only.
            if (p->HasItemFlag(VmItem::FlagCentre))
                os << 'C';
            else if (p->HasItemFlag(VmItem::FlagHidden))
                os << 'G';
        }
        out.push_back(os.str());
    }
    return out;
}

using Strings = std::vector<std::string>;

TEST(MapFileClip, ClipRectCutsLinesAndRemovesPointsOnTheSide) {
    // The value ClipRect returns is compared with removed and its output argument with crossings;
    // the other fields describe what stays in the map.
    struct Case {
        const char* name;
        unsigned int options;
        unsigned int removed;
        int crossings;
        unsigned int points, texts, marks;
        Strings lines;
    };
    const unsigned int modify = RmMapFile::OptionModify;
    // The box edge x = 25 cuts the segment from (20,0) to (30,0), so the crossing is "25,0". The
    // expected order shows that a piece split off beyond the edge goes to the end of the list,
    // behind the circle.
    const Case cases[] = {
        {"remove outside", modify, 9, 1, 0, 1, 1, {"0,0 10,0 20,0G 25,0"}},
        {"remove inside",
         modify | RmLineList::ClipInside,
         6,
         1,
         2,
         0,
         0,
         {"53,50 50,50C 53,50", "25,0 30,0 35,0C 40,0"}},
        {"cut only",
         modify | RmLineList::ClipCutOnly,
         2,
         1,
         0,
         1,
         1,
         {"0,0 10,0 20,0G 25,0", "53,50 50,50C 53,50", "25,0 30,0 35,0C 40,0"}},
    };
    for (const Case& c : cases) {
        auto map = fixture::FullMap();
        map->SetModified(false);
        // No valid count is -1, so a call that leaves the argument unset is noticed.
        int crossings = -1;
        EXPECT_EQ(map->ClipRect(tool::Box(-1, -1, 25, 25), c.options, crossings), c.removed)
            << c.name;
        EXPECT_EQ(crossings, c.crossings) << c.name;
        EXPECT_EQ(map->GetPoints()->Amount(), c.points) << c.name;
        EXPECT_EQ(map->GetTexts()->Amount(), c.texts) << c.name;
        EXPECT_EQ(map->GetMarks()->Amount(), c.marks) << c.name;
        EXPECT_EQ(LineShapes(*map), c.lines) << c.name;
        EXPECT_TRUE(map->IsModified()) << c.name;

        // What was clipped is what is written.
        const auto back = fixture::Parse(fixture::Bytes(*map, VmVersion28));
        EXPECT_EQ(LineShapes(*back), c.lines) << c.name;
        EXPECT_EQ(back->Amount(), map->Amount()) << c.name;
    }
    // The crossing has the line's fields and a height on the segment.
    auto map = fixture::FullMap();
    map->ClipRect(tool::Box(-1, -1, 25, 25), 0);
    const RmPoint* crossing = map->GetLines()->First()->Last();
    EXPECT_EQ(crossing->GetString(tarn::field::T3), "200");
    EXPECT_DOUBLE_EQ(crossing->Z(), 1);
    EXPECT_FALSE(map->IsModified()); // no OptionModify
}

TEST(MapFileClip, NothingToClipLeavesTheFileAlone) {
    auto map = fixture::FullMap();
    map->SetModified(false);
    const std::string before = fixture::Bytes(*map, VmVersion28);
    int crossings = -1;
    // An empty box must still set crossings, here from -1 to 0. The next calls use a box around
    // the whole content, no line at all, and a line of two points, which encloses no area.
    EXPECT_EQ(map->ClipRect(tool::Box(), RmMapFile::OptionModify, crossings), 0u);
    EXPECT_EQ(crossings, 0);
    EXPECT_EQ(map->ClipRect(tool::Box(-1000, -1000, 1000, 1000), RmMapFile::OptionModify), 0u);
    EXPECT_EQ(map->ClipLine(nullptr, RmMapFile::OptionModify), 0u);
    RmLine two(RmData(), VmCoord(0, 0), VmCoord(1000, 1000));
    EXPECT_EQ(map->ClipLine(&two, RmMapFile::OptionModify), 0u);
    EXPECT_FALSE(map->IsModified());
    EXPECT_EQ(fixture::Bytes(*map, VmVersion28), before);
    // The file's base class clips nothing, the map file does; through the base the
    // count takes in the crossing added.
    RmFile& file = *map;
    EXPECT_EQ(file.ClipRect(tool::Box(-1, -1, 25, 25), 0), 9u + 1u);
}

TEST(MapFileClip, ClipLineByALineOfTheFileItself) {
    auto map = fixture::FullMap();
    // The box becomes a closed line of five points, the first repeated at the end.
    RmLine* border = map->GetLines()->Add(new RmLine(RmData(), tool::Box(-1, -1, 25, 25)));
    for (unsigned int options : {0u, RmLineList::ClipInside}) {
        auto copy = fixture::FullMap();
        RmLine* own = copy->GetLines()->Add(new RmLine(RmData(), tool::Box(-1, -1, 25, 25)));
        int crossings = 0;
        copy->ClipLine(own, options, crossings);
        bool kept = false;
        // Only addresses are compared here, as own would be dangling if the clip had deleted it.
        // The ASSERT below ends the test before own is dereferenced in that case.
        for (const RmLine* l = copy->GetLines()->First(); l != copy->GetLines()->End();
             l = l->GetNext())
            kept = kept || l == own;
        ASSERT_TRUE(kept) << options;
        EXPECT_EQ(own->Amount(), 5u) << options;
        EXPECT_EQ(crossings, 1) << options;
    }
    // Without a crossings argument the result is the sum: 9 and the one crossing.
    EXPECT_EQ(map->ClipLine(border, 0), 9u + 1u);
    EXPECT_EQ(LineShapes(*map), Strings({"0,0 10,0 20,0G 25,0", "-1,-1 -1,25 25,25 25,-1 -1,-1"}));
}

TEST(MapFileClip, SortAndRemoveDuplicatesReachTheLines) {
    auto map = fixture::FullMap();
    map->GetLines()->First()->SetString(tarn::field::T2, "5");
    // The lines start as "5", "2" in T2. Key "2" orders them upwards, "-2" downwards.
    map->Sort("2", 0);
    EXPECT_EQ(map->GetLines()->First()->GetString(tarn::field::T2), "2");
    EXPECT_EQ(map->GetLines()->Last()->GetString(tarn::field::T2), "5");
    map->Sort("-2", 0);
    EXPECT_EQ(map->GetLines()->First()->GetString(tarn::field::T2), "5");

    // The downward sort has put the six-point line first again. The copied point makes seven, and
    // one removal brings it back to six; the circle's equal first and last points are not counted.
    RmLine* line = map->GetLines()->First();
    line->Add(new RmPoint(*line->Last()), nullptr);
    EXPECT_EQ(map->RemoveDuplicates(RmData::MaskAllFields), 1u);
    EXPECT_EQ(line->Amount(), 6u);
}

} // namespace
