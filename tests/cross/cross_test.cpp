/*
 * Exercises cross sections and the chainage-ordered list that holds them: their binary records,
 * their profile lookup and geometry, and the list's rules for searching, merging and removing. The
 * tests build data with AddCross and AddProfile, change it, and compare the outcome as short text:
 * Bytes for a record, Chainages for a list, Points for a profile. Walks run from First() to End(),
 * which is a head element and not null, so a search can answer with the head or with null and the
 * two mean different things. Raised reference counts are used to show that removal and replacement
 * then throw.
 */
#include <gtest/gtest.h>

#include <random>

#include <cmath>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "cross_calc_fixture.h"
#include "platform/fellbase/drawdata.h"
#include "platform/fellbase/exception.h"
#include "support/hex.h"
#include "tarn/base/constants.h"
#include "tarn/cross/cross.h"
#include "tarn/cross/crosslist.h"

using tarn::test::AddCross;
using tarn::test::AddProfile;
using tarn::test::Hex;
using tarn::test::Points;

namespace {

// Version 18 has a tighter record header than 23 and 28. The size table in the first test is
// indexed in step with this array, so a new version needs an entry there too.
constexpr VmFileVersion kVersions[] = {VmVersion18, VmVersion23, VmVersion28};

// Works for a single cross section and for a whole list alike, since it needs no more than a Write
// taking the output and a second pointer argument.
template <class Record> std::string Bytes(const Record& record, VmFileVersion version) {
    std::ostringstream os;
    VmOutput out(os, version);
    record.Write(out, nullptr);
    // The text is taken from the stream underneath, so whatever the output still holds has to be
    // pushed down first or the record would come out short.
    out.Flush();
    return os.str();
}

// The chainages of the list in order, %g each.
std::string Chainages(const RmCrossList& list) {
    std::string out;
    for (const RmCross* c = list.First(); c != list.End(); c = c->GetNext()) {
        char buf[32];
        // %g keeps six significant digits. That is enough to tell 20.0005 from 20, but 120.0004
        // would print as 120, so tests that depend on tenths of a millimetre stay below chainage
        // 100.
        std::snprintf(buf, sizeof buf, "%s%g", out.empty() ? "" : " ", c->GetChainage());
        out += buf;
    }
    return out;
}

// Turns gon into the radians that directions are given in: 200 gon are pi, so a full turn is 400
// gon and 5 gon are about 0.0785.
double Gon(double gon) {
    return gon * std::numbers::pi / 200.0;
}

// A cross section with a section point, two profiles, attributes and draw data.
std::unique_ptr<RmCross> SampleCross() {
    // The numbers are whole or end in binary fractions such as .5 and .25, so a double holds them
    // exactly and the round trip can be compared with EXPECT_EQ instead of a tolerance.
    auto cross = std::make_unique<RmCross>();
    RmSection& s = cross->GetSection();
    s.VmCoord::Set(2500100.5, 1200200.25, 412.5);
    s.SetA(120.5);
    s.SetDirection(tool::Angle(1.25));
    s.SetLeft(-12);
    s.SetRight(14.5);
    s.SetString("SURVEYOR", "Ann");
    AddProfile(*cross, "1", {{-10, 410}, {0, 411}, {10, 412}});
    AddProfile(*cross, "11", {{-5, 409}, {5, 409.5}});
    return cross;
}

// Pins the size of a record without profiles or attributes. ItemSize is computed without writing,
// so it is checked against the length of the bytes really written; what follows the fixed part
// takes 72 - 66 = 6 bytes in version 18 and 80 - 76 = 4 in the later two.
TEST(CrossRecord, SizesOfABareCrossSection) {
    RmCross cross;
    const unsigned int sizes[] = {72, 80, 80};
    for (int i = 0; i < 3; ++i) {
        const VmFileVersion v = kVersions[i];
        EXPECT_EQ(RmCross::FixedSize(v), v == VmVersion18 ? 66u : 76u);
        EXPECT_EQ(cross.ItemSize(v), sizes[i]) << v;
        EXPECT_EQ(Bytes(cross, v).size(), sizes[i]) << v;
    }
}

TEST(CrossRecord, HeaderBytes) {
    RmCross cross;
    cross.SetItemFlag(0x12);
    AddProfile(cross, "1", {{0, 1}});
    const unsigned int size = cross.ItemSize(VmVersion23);
    // From version 23 the type and the flags take two bytes each, low byte first, and the size
    // follows in the same order. The text spells out the two low bytes of the size and expects
    // zeros after them, which holds while the record stays below 65536 bytes.
    std::string expected =
        "5D 00 12 00 " +
        Hex(std::string{static_cast<char>(size & 0xFF), static_cast<char>(size >> 8)}) +
        " 00 00 01 00 00 00 00 00 00 00 00 00 00 00";
    EXPECT_EQ(Hex(Bytes(cross, VmVersion23).substr(0, 20)), expected);
    // Version 18: one byte of type, the packed flags (0x2 and 0x10 as bits 1 and 4).
    const std::string v18 = Bytes(cross, VmVersion18);
    EXPECT_EQ(Hex(v18.substr(0, 2)), "5D 12");
    // With type and flags packed into one byte each, the size already starts at the third byte;
    // its low byte is compared.
    EXPECT_EQ(static_cast<unsigned char>(v18[2]), cross.ItemSize(VmVersion18) & 0xFF);
}

TEST(CrossRecord, ReadsBackInEveryVersion) {
    auto cross = SampleCross();
    VmDrawData draw;
    draw.SetAngle(0.5);
    // The draw data is optional in the record, so both forms are tested. The pass with it has to
    // come first, because the second pass clears it from the same cross section for good.
    cross->GetSection().UseDrawData(&draw);
    for (bool withDraw : {true, false}) {
        if (!withDraw)
            cross->GetSection().ClearDrawData();
        for (VmFileVersion v : kVersions) {
            const std::string bytes = Bytes(*cross, v);
            // A wrong size would make the later checks meaningless, hence ASSERT: the reader gets
            // exactly this many bytes.
            ASSERT_EQ(cross->ItemSize(v), bytes.size()) << v << " draw " << withDraw;
            VmInput in(bytes.data(), bytes.size(), v);
            RmCross back;
            back.Read(in, nullptr);
            // The read must stop right at the end of its own record, neither short of it nor
            // beyond, or a following record in a file would be read from the wrong place.
            EXPECT_EQ(in.tellg(), static_cast<std::streamoff>(bytes.size()));
            const RmSection& s = back.GetSection();
            EXPECT_EQ(s.X(), 2500100.5);
            EXPECT_EQ(s.Y(), 1200200.25);
            EXPECT_EQ(s.Z(), 412.5);
            EXPECT_EQ(back.GetChainage(), 120.5);
            EXPECT_EQ(back.GetDirection().Get(), 1.25);
            EXPECT_EQ(back.GetLeft(), -12);
            EXPECT_EQ(back.GetRight(), 14.5);
            EXPECT_EQ(s.GetB(), 0);
            EXPECT_EQ(s.GetString("SURVEYOR"), "Ann");
            EXPECT_EQ(s.GetDrawData() != nullptr, withDraw) << v;
            ASSERT_EQ(back.ProfileAmount(), 2u);
            EXPECT_EQ(back.First()->GetString(tarn::field::T1), "1");
            EXPECT_EQ(Points(*back.First()), "-10/410 0/411 10/412");
            EXPECT_EQ(Points(*back.Last()), "-5/409 5/409.5");
            // Writing the copy again and comparing the bytes also covers fields that are not
            // compared one by one above.
            EXPECT_EQ(Bytes(back, v), bytes) << v;
        }
    }
}

TEST(CrossRecord, TruncatedAndForeignRecordsAreRefused) {
    auto cross = SampleCross();
    for (VmFileVersion v : kVersions) {
        const std::string bytes = Bytes(*cross, v);
        // Tries each length from nothing up to one byte short of the full record. Whichever field
        // the cut falls into, the read has to end with the file format key and not with a
        // half-filled cross section.
        for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
            VmInput in(bytes.data(), cut, v);
            RmCross back;
            try {
                back.Read(in, nullptr);
                ADD_FAILURE() << "cut at " << cut << " of version " << v << " was read";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Key(), tarn::key::FileFormat) << cut;
            }
        }
        // Another record where a profile belongs.
        std::string foreign = bytes;
        // The offset is counted from the back: the record ends with its end element, and the last
        // profile stands directly before it. Total size minus profile size minus end size is
        // therefore the first byte of that profile, where its type is stored.
        foreign[cross->ItemSize(v) - cross->Last()->ItemSize(v) - VmInput::ElementEndSize(v)] = 31;
        VmInput in(foreign.data(), foreign.size(), v);
        RmCross back;
        EXPECT_THROW(back.Read(in, nullptr), Exception) << v;
    }
}

// The codes are added neither in numeric nor in text order, so a sort that touched the profiles
// would show. Their order is the order of insertion and has to survive SortImpl.
TEST(CrossRecord, ProfilesKeepTheirOrderInASort) {
    RmCross cross;
    for (const char* code : {"12", "11", "3", "1", "2"})
        AddProfile(cross, code, {{0, 1}});
    cross.SortImpl();
    std::string order;
    for (const RmProfile* p = cross.First(); p != cross.End(); p = p->GetNext())
        order += p->GetString(tarn::field::T1) + " ";
    EXPECT_EQ(order, "12 11 3 1 2 ");
}

TEST(CrossProfiles, FindCreateAndHeights) {
    auto cross = SampleCross();
    // A profile name can have a prefix before a colon. The two-argument lookup joins both parts,
    // so ("A", "11") finds "A:11", while a plain "11" still finds the profile without a prefix.
    AddProfile(*cross, "A:11", {{-1, 5}, {1, 7}});
    EXPECT_EQ(cross->FindProfile("11"), cross->First()->GetNext());
    EXPECT_EQ(cross->FindProfile("A", "11"), cross->Last());
    EXPECT_EQ(cross->FindProfile("4"), nullptr);
    RmProfile* created = cross->CreateProfile("4");
    EXPECT_EQ(created, cross->Last());
    // Creating is find-or-append: the second call for "4" returns the existing profile. The amount
    // is thus 4, from two sample profiles, "A:11" and "4".
    EXPECT_EQ(cross->CreateProfile("4"), created);
    EXPECT_EQ(cross->ProfileAmount(), 4u);
    RmProfile* spaced = cross->CreateProfile("B", "12");
    EXPECT_EQ(spaced->GetString(tarn::field::T1), "B:12");

    RmAZPoint at;
    // The point carries A in and brings Z back. At A 5 the height lies midway between 0/411 and
    // 10/412, giving 411.5; at A 0 in "A:11" it lies midway between 5 and 7, giving 6.
    at.SetA(5);
    EXPECT_EQ(cross->FindHeight("1", &at), cross->First());
    EXPECT_DOUBLE_EQ(at.Z(), 411.5);
    at.SetA(0);
    EXPECT_EQ(cross->FindHeight("A", "11", &at), cross->FindProfile("A:11"));
    EXPECT_DOUBLE_EQ(at.Z(), 6);
    // Beyond the last point at A 10 nothing is extrapolated. The Z of 6 left from the search
    // before is also taken away, so a caller can't mistake it for a result.
    at.SetA(50);
    EXPECT_EQ(cross->FindHeight("1", &at), nullptr);
    EXPECT_FALSE(at.HasZ());

    // A vertical line at A 0 from 500 down to 300 meets profile "1" at its point 0/411. A code
    // without a profile gives false instead of an error.
    RmAZPoint start, end, hit;
    start.SetAZ(0, 500);
    start.SetZ(500);
    end.SetAZ(0, 300);
    end.SetZ(300);
    EXPECT_TRUE(cross->Intersection("1", &hit, start, end));
    EXPECT_DOUBLE_EQ(hit.Z(), 411);
    EXPECT_FALSE(cross->Intersection("7", &hit, start, end));
}

TEST(CrossProfiles, PlanPositionsFromTheSectionPoint) {
    RmCross cross;
    RmSection& s = cross.GetSection();
    s.VmCoord::Set(100, 200, 0);
    s.SetDirection(tool::Angle(0));
    RmProfile* p = AddProfile(cross, "1", {{3, 1}, {-2, 1}});
    // One point gets an offset B so that the sign used for B is tested; with B at 0 in both points
    // a swapped sign would pass unnoticed.
    p->First()->SetB(1);
    cross.CalculateXY();
    const RmProfilePoint* a = p->First();
    const RmProfilePoint* b = a->GetNext();
    // Along the direction by A and across by -B (VmCoord::MoveOld).
    VmCoord expectA(100, 200), expectB(100, 200);
    expectA.MoveOld(tool::Angle(0), a->GetA(), -a->GetB(), 0, tarn::axis::Plan);
    expectB.MoveOld(tool::Angle(0), b->GetA(), -b->GetB(), 0, tarn::axis::Plan);
    EXPECT_DOUBLE_EQ(a->X(), expectA.X());
    EXPECT_DOUBLE_EQ(a->Y(), expectA.Y());
    EXPECT_DOUBLE_EQ(b->X(), expectB.X());
    EXPECT_DOUBLE_EQ(b->Y(), expectB.Y());
    // Guards against a trivial pass: the two points have different A and must not end up at the
    // same place.
    EXPECT_NE(a->X() == b->X() && a->Y() == b->Y(), true);
}

TEST(CrossProfiles, ClearSelectedRemovesOnlyWhatItEmptied) {
    RmCross cross;
    RmProfile* whole = AddProfile(cross, "1", {{0, 1}, {1, 1}});
    RmProfile* part = AddProfile(cross, "2", {{0, 1}, {1, 1}, {2, 1}});
    RmProfile* all = AddProfile(cross, "3", {{0, 1}});
    cross.Add(new RmProfile("4")); // empty before: stays
    whole->SetItemFlag(VmItem::FlagSelected);
    part->First()->SetItemFlag(VmItem::FlagSelected);
    all->First()->SetItemFlag(VmItem::FlagSelected);
    // Counts points, including those of a profile selected as a whole: 2 from "1", 1 from "2" and
    // 1 from "3". Profile "3" goes because losing its single point emptied it, while "2" keeps two
    // points.
    EXPECT_EQ(cross.ClearSelected(), 4u);
    ASSERT_EQ(cross.ProfileAmount(), 2u);
    EXPECT_EQ(cross.First(), part);
    EXPECT_EQ(Points(*part), "1/1 2/1");
    EXPECT_EQ(cross.Last()->GetString(tarn::field::T1), "4");

    part->SetItemFlag(VmItem::FlagSelected);
    // A reference held elsewhere locks the profile, so the removal throws with the locked key. The
    // count is lowered again afterwards to leave the profile as it was.
    part->IncRefCount();
    try {
        cross.ClearSelected();
        ADD_FAILURE() << "a referenced profile was removed";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), tarn::key::FileLocked);
    }
    part->DecRefCount();
    RmCross empty;
    try {
        // Null asks for the last element, and an empty list has none, which is reported as an
        // exception and not as a null result.
        empty.Remove(nullptr, true);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), tarn::key::EmptyList);
    }
}

TEST(CrossList, AddKeepsChainageOrderAndReplacesWithinAMillimetre) {
    RmCrossList list;
    // Added out of order on purpose; AddCross places each one by its chainage.
    for (double a : {20.0, 10.0, 30.0})
        AddCross(list, a, a, 0, 0);
    EXPECT_EQ(Chainages(list), "10 20 30");
    RmCross* old = list.Find(20, false);
    // 20.0005 is half a millimetre from 20 and counts as the same place, so it takes over that
    // slot: the amount stays 3 and the new cross section becomes the current one.
    RmCross* replacing = AddCross(list, 20.0005, 1, 1, 0);
    EXPECT_EQ(Chainages(list), "10 20.0005 30");
    EXPECT_EQ(list.GetCurrent(), replacing);
    EXPECT_NE(list.Find(20, false), old);
    EXPECT_EQ(list.CrossAmount(), 3u);
    // Beyond the last one by less than a millimetre replaces it; by more, appends.
    RmCross* last = AddCross(list, 30.0009, 0, 0, 0);
    EXPECT_EQ(list.Last(), last);
    // 30.0025 is 1.6 mm past 30.0009, the chainage now stored, so it is appended. The distance is
    // measured from the replacing cross section and no longer from the original 30.
    AddCross(list, 30.0025, 0, 0, 0);
    EXPECT_EQ(Chainages(list), "10 20.0005 30.0009 30.0025");
    list.Remove(nullptr, true);

    // A first cross section at chainage 0, like the head: the head is never the one
    // replaced, and a second one at 0 replaces the first.
    RmCrossList zero;
    RmCross* first = AddCross(zero, 0, 0, 0, 0);
    EXPECT_EQ(zero.CrossAmount(), 1u);
    EXPECT_EQ(zero.First(), first);
    AddCross(zero, 10, 0, 0, 0);
    RmCross* again = AddCross(zero, 0.0004, 0, 0, 0);
    EXPECT_EQ(Chainages(zero), "0.0004 10");
    EXPECT_EQ(zero.First(), again);
    // The head's next element is the first cross section, so replacing the first one has to relink
    // the head as well.
    EXPECT_EQ(zero.End()->GetNext(), again);
    AddCross(zero, -5, 0, 0, 0);
    EXPECT_EQ(Chainages(zero), "-5 0.0004 10");

    // A referenced cross section is not replaced; the new one is dropped.
    list.Find(10, false)->IncRefCount();
    try {
        AddCross(list, 10, 0, 0, 0);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), tarn::key::FileLocked);
    }
    EXPECT_EQ(Chainages(list), "10 20.0005 30.0009");
    list.Find(10, false)->DecRefCount();
}

TEST(CrossList, FindAndSetSection) {
    RmCrossList list;
    for (double a : {10.0, 20.0, 30.0})
        AddCross(list, a, 0, 0, 0);
    struct Case {
        double at;
        bool greater;
        double expected; // -1: null, -2: the head
    };
    // The tolerance of a millimetre applies in both modes: 20.0009 still finds 20, and 20.0011
    // with greater set moves on to 30. Without a match the answer depends on the mode: null for an
    // exact search, the head when the next greater one was asked for.
    const Case cases[] = {{15, true, 20},      {15, false, -1},     {20.0009, false, 20},
                          {19.9991, true, 20}, {20.0011, true, 30}, {31, true, -2},
                          {31, false, -1},     {5, true, 10},       {9.9995, false, 10}};
    for (const Case& c : cases) {
        const RmCross* found = list.Find(c.at, c.greater);
        if (c.expected == -1) {
            EXPECT_EQ(found, nullptr) << c.at;
        } else if (c.expected == -2) {
            EXPECT_EQ(found, list.End()) << c.at;
        } else {
            ASSERT_NE(found, nullptr) << c.at;
            EXPECT_EQ(found->GetChainage(), c.expected) << c.at << " " << c.greater;
        }
    }
    EXPECT_TRUE(list.SetSection(30.0004));
    EXPECT_EQ(list.GetCurrent()->GetChainage(), 30);
    // A failed SetSection doesn't keep the earlier position; the current element falls back to the
    // head, so the return value has to be looked at before GetCurrent() is used.
    EXPECT_FALSE(list.SetSection(25));
    EXPECT_EQ(list.GetCurrent(), list.End());
}

TEST(CrossList, FindSectionSkipsEmptyAndHidden) {
    RmCrossList list;
    for (double a : {10.0, 20.0, 25.0, 30.0, 40.0}) {
        RmCross* c = AddCross(list, a, 0, 0, 0);
        // 25 and 40 stay without profiles and 30 is hidden below, which leaves 10 and 20 for the
        // plain searches.
        if (a != 25 && a != 40)
            AddProfile(*c, "1", {{0, 1}});
    }
    list.Find(30, false)->SetItemFlag(RmCross::FlagHidden);
    struct Case {
        int kind;
        double from, fallback, expected;
    };
    // The Any kinds accept cross sections without profiles but still pass over hidden ones: from
    // 25 the next is 40, not 30. The nearest to 24 is 20, since 25 is closer but empty. The
    // fallback is returned when nothing fits, and in the FindFirst case with 5 it also wins over
    // the 10 that lies beyond it.
    const Case cases[] = {
        {RmCrossList::FindNext, 20, 1e100, 1e100}, // 25 empty, 30 hidden, 40 empty
        {RmCrossList::FindNext, 15, 1e100, 20},
        {RmCrossList::FindNextAny, 20, 1e100, 25},
        {RmCrossList::FindNextAny, 25, 1e100, 40},
        {RmCrossList::FindPrevious, 25, -1e100, 20},
        {RmCrossList::FindPrevious, 20, -1e100, 10},
        {RmCrossList::FindPreviousAny, 40, -1e100, 25},
        {RmCrossList::FindFirst, 0, 1e100, 10},
        {RmCrossList::FindFirst, 0, 5, 5}, // the default is a limit too
        {RmCrossList::FindLast, 0, -1e100, 20},
        {RmCrossList::FindNearest, 24, 1e100, 20},
        {RmCrossList::FindNearest, 14, 1e100, 10},
        {RmCrossList::FindNext, 20, 22, 22},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.FindSection(c.kind, c.from, c.fallback), c.expected)
            << c.kind << " from " << c.from;
}

TEST(CrossList, SharpCorners) {
    struct Case {
        std::vector<double> gon;
        bool sharp;
    };
    // A jump of 0.5 gon between two straight stretches is sharp, while equal steps of 0.3 gon are
    // taken as a curve. Two cross sections are enough for a corner, one is not.
    const Case cases[] = {{{0, 0, 0.5, 0.5}, true},
                          {{0, 0.3, 0.6, 0.9}, false},
                          {{0, 0, 0, 0}, false},
                          {{0, 1}, true},
                          {{0}, false}};
    for (const Case& c : cases) {
        RmCrossList list;
        for (std::size_t i = 0; i < c.gon.size(); ++i)
            AddCross(list, 10.0 * static_cast<double>(i), 0, 0, Gon(c.gon[i]));
        EXPECT_EQ(list.CheckSharpCorners(), c.sharp) << c.gon.size();
    }
    RmCrossList list;
    // Directions are 0, 0, 0, 5, 5 gon. The search returns the first cross section whose direction
    // differs from the starting one by more than the limit, which is given in gon: forwards that
    // is 30, backwards from the end it is 20. A limit of 6 is never exceeded.
    for (int i = 0; i < 5; ++i)
        AddCross(list, 10.0 * i, 0, 0, Gon(i < 3 ? 0 : 5));
    RmCross* first = list.First();
    EXPECT_EQ(list.FindCornerSection(first, 0.2, 1), list.Find(30, false));
    EXPECT_EQ(list.FindCornerSection(list.Last(), 0.2, -1), list.Find(20, false));
    EXPECT_EQ(list.FindCornerSection(first, 6, 1), nullptr);
    EXPECT_EQ(list.FindCornerSection(first, 0.2, -1), nullptr);
}

TEST(CrossList, IndexedCornersAreTheCornersOfTheWalk) {
    // Directions that stay, creep up to the limit of 0.2 gon and past it, turn
    // whole turns and back: for every cross section both ways the index finds what
    // the walk finds.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> step(-0.25, 0.25);
    std::uniform_int_distribution<int> kind(0, 9);
    for (int round = 0; round < 40; ++round) {
        RmCrossList list;
        double gon = 400 * step(random);
        for (int i = 0; i < 60; ++i) {
            // Four in ten cross sections keep the direction, three turn by up to 0.25 gon, and one
            // each takes the near-limit step, the whole turn and a larger turn of up to 37.5 gon.
            const int k = kind(random);
            if (k < 4)
                gon += 0;
            else if (k < 7)
                gon += step(random);
            else if (k < 8)
                gon += 0.2 - 1e-12; // just within the limit of the one before
            else if (k < 9)
                gon += 400; // a whole turn
            else
                gon += 150 * step(random);
            AddCross(list, 10.0 * i, 0, 0, Gon(gon));
        }
        // The plain walk has to be recorded before IndexCorners is called, because afterwards the
        // same method may answer from the index. The pointers stay comparable since the list isn't
        // changed in between.
        std::vector<std::pair<RmCross*, RmCross*>> walked;
        for (RmCross* c = list.First(); c != list.End(); c = c->GetNext())
            walked.emplace_back(list.FindCornerSection(c, RmCrossList::CornerLimit, 1),
                                list.FindCornerSection(c, RmCrossList::CornerLimit, -1));
        list.IndexCorners(true);
        std::size_t i = 0;
        for (RmCross* c = list.First(); c != list.End(); c = c->GetNext(), ++i) {
            EXPECT_EQ(list.FindCornerSection(c, RmCrossList::CornerLimit, 1), walked[i].first)
                << round << " " << i;
            EXPECT_EQ(list.FindCornerSection(c, RmCrossList::CornerLimit, -1), walked[i].second)
                << round << " " << i;
        }
        // A change of the list ends the index: the answers stay those of a walk.
        list.Remove(list.Find(300, false), true);
        const RmCrossList copy(list);
        // The copy has elements of its own, so pointers can't be compared and chainages stand in
        // for them. -1 marks null and can't be confused with a real one, as they run from 0 to
        // 590.
        const auto chainage = [](const RmCross* c) { return c ? c->GetChainage() : -1.0; };
        for (const RmCross *c = list.First(), *d = copy.First(); c != list.End();
             c = c->GetNext(), d = d->GetNext())
            for (int direction : {1, -1})
                EXPECT_EQ(chainage(list.FindCornerSection(c, RmCrossList::CornerLimit, direction)),
                          chainage(copy.FindCornerSection(d, RmCrossList::CornerLimit, direction)));
    }
}

TEST(CrossList, MergeMovesProfilesAndNeverIntoItself) {
    RmCrossList target, source;
    AddProfile(*AddCross(target, 10, 0, 0, 0), "1", {{0, 1}});
    AddCross(target, 15, 0, 0, 0);
    AddProfile(*AddCross(source, 5, 0, 0, 0), "3", {{0, 5}});
    // 10.0004 is within a millimetre of the target's 10, so its profile joins the existing cross
    // section, which keeps its own chainage. Chainages 5 and 20 have no partner and are created in
    // the target, with position and direction taken over from the source.
    AddProfile(*AddCross(source, 10.0004, 5, 5, 0), "11", {{0, 2}});
    RmCross* fresh = AddCross(source, 20, 7, 8, 0.5);
    AddProfile(*fresh, "1", {{0, 3}});
    AddProfile(*fresh, "2", {{0, 4}});
    EXPECT_EQ(target.Add(&source), &source);
    EXPECT_EQ(Chainages(target), "5 10 15 20");
    EXPECT_EQ(target.First()->ProfileAmount(), 1u);
    const RmCross* ten = target.Find(10, false);
    EXPECT_EQ(ten->ProfileAmount(), 2u);
    EXPECT_EQ(ten->Last()->GetString(tarn::field::T1), "11");
    EXPECT_EQ(target.Last()->ProfileAmount(), 2u);
    EXPECT_EQ(target.Last()->GetSection().X(), 7);
    EXPECT_EQ(target.Last()->GetDirection().Get(), 0.5);
    // A moved profile must point to its new owner, not to the emptied cross section in the source.
    EXPECT_EQ(target.Last()->First()->GetParent(), target.Last());
    EXPECT_EQ(source.CrossAmount(), 3u);
    // Amount() counts points over all profiles, CrossAmount() cross sections. The source keeps its
    // three cross sections but has no points left.
    EXPECT_EQ(source.Amount(), 0u);

    // Moving profiles from a list into itself could lose them or never end, so the call has to
    // return with all 5 points and 4 cross sections in place.
    EXPECT_EQ(target.Add(&target), &target);
    EXPECT_EQ(target.Amount(), 5u);
    EXPECT_EQ(target.CrossAmount(), 4u);
}

TEST(CrossList, RemoveCopyAndClearSelected) {
    RmCrossList list;
    for (double a : {10.0, 20.0, 30.0, 40.0})
        AddProfile(*AddCross(list, a, 0, 0, 0), "1", {{0, 1}, {1, 2}});
    AddCross(list, 50, 0, 0, 0); // no profiles before: stays
    list.SetSection(30);
    // A deep copy that also carries over the current position, translated to its own element. It
    // is compared again at the end, after the original has been cleared.
    RmCrossList copy(list);
    EXPECT_EQ(Chainages(copy), Chainages(list));
    EXPECT_EQ(copy.GetCurrent()->GetChainage(), 30);
    EXPECT_EQ(copy.Amount(), 8u);

    list.Find(20, false)->SetItemFlag(VmItem::FlagSelected);
    list.Find(40, false)->First()->SetItemFlag(VmItem::FlagSelected);
    // 20 is selected as a whole and contributes its one profile; the selected profile of 40
    // contributes its two points. Both cross sections end up empty and go, while 50 was empty
    // beforehand and stays.
    EXPECT_EQ(list.ClearSelected(), 3u); // one profile of 20, two points of 40
    EXPECT_EQ(Chainages(list), "10 30 50");
    EXPECT_EQ(list.GetCurrent()->GetChainage(), 30); // 40's predecessor
    // Null removes the last one, here 50, and the current position moves to its predecessor. With
    // true the element is deleted and null comes back; with false, as below, the caller receives
    // it and has to delete it.
    EXPECT_EQ(list.Remove(nullptr, true), nullptr);
    EXPECT_EQ(Chainages(list), "10 30");
    EXPECT_EQ(list.GetCurrent()->GetChainage(), 30);
    RmCross* taken = list.Remove(list.First(), false);
    ASSERT_NE(taken, nullptr);
    delete taken;
    // The removed element was the first, so its predecessor, and with it the current position, is
    // the head.
    EXPECT_EQ(list.GetCurrent(), list.End());
    list.First()->IncRefCount();
    EXPECT_THROW(list.Remove(nullptr, true), Exception);
    list.First()->DecRefCount();
    list.Clear();
    EXPECT_EQ(list.GetCurrent(), list.End());
    try {
        list.Remove(nullptr, true);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), tarn::key::EmptyList);
    }
    EXPECT_EQ(Chainages(copy), "10 20 30 40 50");
}

TEST(CrossList, RecordReadsBackAndRefusesTruncation) {
    RmCrossList list;
    AddProfile(*AddCross(list, 30, 1, 2, 0.25), "1", {{-1, 5}, {1, 6}});
    // Added after 30 but stored before it, since the list is already ordered when it is written.
    AddProfile(*AddCross(list, 10, 3, 4, 0.5), "2", {{0, 7}});
    for (VmFileVersion v : kVersions) {
        const std::string bytes = Bytes(list, v);
        ASSERT_EQ(list.ItemSize(v), bytes.size()) << v;
        VmInput in(bytes.data(), bytes.size(), v);
        RmCrossList back;
        back.Read(in, nullptr);
        EXPECT_EQ(Chainages(back), "10 30");
        // The current position isn't restored from the record; after a read it stands on the first
        // cross section.
        EXPECT_EQ(back.GetCurrent(), back.First());
        EXPECT_EQ(Bytes(back, v), bytes);
        for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
            VmInput part(bytes.data(), cut, v);
            RmCrossList broken;
            EXPECT_THROW(broken.Read(part, nullptr), Exception) << cut;
        }
    }
}

} // namespace

#include "platform/fellbase/transformation.h"

namespace {

TEST(CrossProfiles, CrossingsExtentsAndTransform) {
    RmCross cross;
    RmSection& s = cross.GetSection();
    s.VmCoord::Set(100, 200, 0);
    s.SetDirection(tool::Angle(0));
    RmProfile* ground = AddProfile(cross, "1", {{-10, 0}, {10, 10}});
    RmProfile* layer = AddProfile(cross, "3", {{-10, 8}, {10, 2}});
    RmProfile* free = AddProfile(cross, "9", {{-2, 100}, {2, -100}});
    // At A 0 profile "1" has risen from 0 to 5 and profile "3" has fallen from 8 to 5, so each
    // gets a new point 0/5. The steep "9" also passes through both but neither gains nor causes
    // points.
    cross.CalcIntersections();
    // The two surfaces cross at A 0, Z 5; the "9" profile takes no part.
    EXPECT_EQ(Points(*ground), "-10/0 0/5 10/10");
    EXPECT_EQ(Points(*layer), "-10/8 0/5 10/2");
    EXPECT_EQ(Points(*free), "-2/100 2/-100");

    // The box uses X for A and Y for Z. Its width comes from the two surfaces, its height from
    // "9", so that profile does count for the extent.
    const tool::Box az = cross.GetAZArea();
    EXPECT_EQ(az.minX, -10);
    EXPECT_EQ(az.maxX, 10);
    EXPECT_EQ(az.minY, -100);
    EXPECT_EQ(az.maxY, 100);

    // Plan positions are derived from A, B and the section point and have to be calculated before
    // the plan area is taken or the points are transformed.
    cross.CalculateXY();
    const tool::Box before = cross.GetArea(nullptr);
    // The last four values form the identity matrix, leaving a pure shift by 1000 and 2000.
    cairn::AffineTransformation shift(1000, 2000, 1, 0, 0, 1);
    cross.Transform(&shift);
    const tool::Box after = cross.GetArea(nullptr);
    EXPECT_DOUBLE_EQ(after.minX, before.minX + 1000);
    EXPECT_DOUBLE_EQ(after.maxY, before.maxY + 2000);
    // The section point stays where it is.
    EXPECT_EQ(cross.GetSection().X(), 100);
    EXPECT_EQ(cross.GetSection().Y(), 200);
}

} // namespace
