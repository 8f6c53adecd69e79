/*
 * Pins the byte form of sections and section lists in versions 18, 23 and 28, and the errors
 * raised for input or types that do not fit. Data runs from an RmSection or RmSectionList through
 * WriteSection into a string, then through a VmInput given a version into a new object whose
 * fields are compared. ItemSize has to agree with the number of bytes written, since both are
 * checked against the same figures.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "platform/fellbase/exception.h"
#include "section_fixture.h"
#include "support/hex.h"
#include "tarn/base/constants.h"
#include "tarn/sections/section.h"
#include "tarn/sections/sectionlist.h"

using tarn::test::Hex;
using tarn::test::kSectionVersions;
using tarn::test::WriteSection;

namespace {

// Gives the bytes of the reals that follow a record's head, so that the expected text in the tests
// only has to spell out the head.
std::string Doubles(std::initializer_list<double> values) {
    std::ostringstream os;
    VmOutput out(os);
    for (double v : values)
        out.WriteDouble(v);
    out.Flush();
    return os.str();
}

TEST(SectionRecord, BareSectionAndListSizes) {
    const RmSection bare;
    RmSectionList list;
    list.Add(new RmSection);
    // Indexed in step with kSectionVersions. Eight reals take 64 bytes and the head takes 6, 4 and
    // 6 bytes, which gives 70, 68 and 70.
    const unsigned int section[] = {70, 68, 70};
    // A list adds 12, 8 and 8 bytes to its single section: 70 + 12 = 82, 68 + 8 = 76 and 70 + 8 =
    // 78.
    const unsigned int lists[] = {82, 76, 78};
    for (int i = 0; i < 3; ++i) {
        const VmFileVersion v = kSectionVersions[i];
        EXPECT_EQ(bare.ItemSize(v), section[i]) << v;
        EXPECT_EQ(WriteSection(bare, v).size(), section[i]) << v;
        EXPECT_EQ(list.ItemSize(v), lists[i]) << v;
        EXPECT_EQ(WriteSection(list, v).size(), lists[i]) << v;
    }
}

// A section with every fixed field set: the bytes of each version, with the flag
// words packed as the point records pack them.
TEST(SectionRecord, BytesInEveryVersion) {
    RmSection s;
    s.Set(1, 2, 3);
    s.SetA(4);
    s.SetB(5);
    s.SetLeft(-6);
    s.SetRight(7);
    s.SetDirection(tool::Angle(0.5));
    s.SetItemFlag(VmItem::FlagHidden | 0x40000);
    const std::string reals = Hex(Doubles({1, 2, 3, 4, 5, -6, 7, 0.5}));
    // Version 18: type, old flag byte (X Y Z and the gap), size 70.
    EXPECT_EQ(Hex(WriteSection(s, VmVersion18)), "51 27 46 00 00 00 " + reals);
    // Version 23: item flags in the high byte, coordinate flags in the low byte; the
    // bit 0x40000 does not fit and is not written.
    EXPECT_EQ(Hex(WriteSection(s, VmVersion23)), "51 00 07 10 " + reals);
    // Version 28 has a 16-bit word for each set of flags, low byte first: 00 10 is 0x1000 and 07
    // 00 is 0x0007. The bit 0x40000 lies above the first word and is dropped here as well.
    EXPECT_EQ(Hex(WriteSection(s, VmVersion28)), "51 00 00 10 07 00 " + reals);
}

// B takes its place among the stored reals, but the reader leaves it at 0. The size is therefore
// the same after reading, and only GetB tells the two sections apart.
TEST(SectionRecord, ReadBackKeepsEverythingButB) {
    RmSection s(static_cast<char>(82));
    s.Set(1, 2, 3);
    s.SetA(4);
    s.SetB(5);
    s.SetLeft(-6);
    s.SetRight(7);
    s.SetDirection(tool::Angle(0.5));
    s.SetItemFlag(VmItem::FlagHidden);
    s.SetString(tarn::field::T3, "CODE");
    s.SetString("NOTE", "kept");
    for (VmFileVersion v : kSectionVersions) {
        const std::string bytes = WriteSection(s, v);
        VmInput in(bytes.data(), bytes.size(), v);
        RmSection back(in);
        EXPECT_TRUE(in.AtEnd()) << v;
        EXPECT_EQ(back.GetType(), 82) << v;
        EXPECT_EQ(back.GetFlags(), VmItem::FlagHidden) << v;
        EXPECT_EQ(back.GetCoordFlags(), VmCoord::FlagXYZ) << v;
        EXPECT_EQ(back.X(), 1);
        EXPECT_EQ(back.Z(), 3);
        EXPECT_EQ(back.GetA(), 4);
        EXPECT_EQ(back.GetB(), 0) << "B is not read back";
        EXPECT_EQ(back.GetLeft(), -6);
        EXPECT_EQ(back.GetRight(), 7);
        EXPECT_EQ(back.GetDirection().Get(), 0.5);
        EXPECT_EQ(back.GetString(tarn::field::T3), "CODE") << v;
        EXPECT_EQ(back.GetString("NOTE"), "kept") << v;
        EXPECT_EQ(back.ItemSize(v), bytes.size()) << v;
    }
}

// A version 23 word of 0x9007 is the sentinel flag 0x9000 and X, Y, Z: not a
// coordinate flag word of 0x9007.
TEST(SectionRecord, Version23SplitsTheFlagWord) {
    // The length 4 is needed because the second byte is zero: without it the string would end
    // after 0x51. The flag word stands low byte first, so 07 90 is 0x9007.
    std::string bytes = std::string("\x51\x00\x07\x90", 4) + Doubles({1, 2, 3, 4, 5, 6, 7, 8});
    VmInput in(bytes.data(), bytes.size(), VmVersion23);
    RmSection back(in);
    EXPECT_EQ(back.GetCoordFlags(), VmCoord::FlagXYZ);
    EXPECT_EQ(back.GetFlags(), VmItem::FlagSentinel);
}

// Three sections at chainages 0, 10 and 20 with types 81, 82 and 81, each with a standard field
// and a named attribute, so that the strings behind the fixed part are read and cut too.
std::unique_ptr<RmSectionList> RichList() {
    auto list = std::make_unique<RmSectionList>();
    for (int i = 0; i < 3; ++i) {
        auto* s = new RmSection(static_cast<char>(i == 1 ? 82 : 81));
        s->Set(10.0 * i, 1, 2);
        s->SetA(10.0 * i);
        s->SetString(tarn::field::T4, std::to_string(i + 1));
        s->SetString("ATTR", "value");
        list->Add(s);
    }
    return list;
}

TEST(SectionRecord, ListRoundTripInEveryVersion) {
    auto list = RichList();
    // Only the first section gets a T2, so a "7" found in the sentinel after reading can have come
    // from nowhere else.
    list->First()->SetString(tarn::field::T2, "7");
    for (VmFileVersion v : kSectionVersions) {
        const std::string bytes = WriteSection(*list, v);
        EXPECT_EQ(list->ItemSize(v), bytes.size()) << v;
        VmInput in(bytes.data(), bytes.size(), v);
        RmSectionList back;
        back.Read(in, nullptr);
        EXPECT_TRUE(in.AtEnd());
        ASSERT_EQ(back.Amount(), 3u) << v;
        EXPECT_EQ(back.First()->GetNext()->GetType(), 82);
        EXPECT_EQ(back.Last()->GetString(tarn::field::T4), "3");
        // The sentinel takes the fields of the first section.
        EXPECT_EQ(back.End()->GetString(tarn::field::T2), "7") << v;
        EXPECT_EQ(back.First()->GetParent(), &back);
    }
}

TEST(SectionRecord, EveryTruncationIsAFormatError) {
    auto list = RichList();
    for (VmFileVersion v : kSectionVersions) {
        const std::string bytes = WriteSection(*list, v);
        // Stops one short of the full size, because the whole string is valid input. A cut of 0
        // stands for an empty stream.
        for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
            VmInput in(bytes.data(), cut, v);
            RmSectionList back;
            try {
                back.Read(in, nullptr);
                ADD_FAILURE() << "version " << v << " cut at " << cut << " was read";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Key(), tarn::key::FileFormat) << v << " " << cut;
                // The detail has to name the place in the stream, not just the kind of error.
                EXPECT_NE(e.Detail().find("offset"), std::string::npos) << e.Detail();
            }
        }
    }
}

TEST(SectionRecord, Version13IsRefused) {
    auto list = RichList();
    const std::string bytes = WriteSection(*list, VmVersion28);
    // The bytes are valid for version 28; the reader is told 13, so the refusal comes from the
    // version. The list must still be empty afterwards.
    VmInput in(bytes.data(), bytes.size(), VmVersion13);
    RmSectionList back;
    try {
        back.Read(in, nullptr);
        ADD_FAILURE() << "a version 13 section list was read";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), tarn::key::FileFormat);
    }
    EXPECT_EQ(back.Amount(), 0u);
}

} // namespace

namespace {

TEST(SectionRecord, Version18RefusesAWideType) {
    RmSection s(static_cast<char>(0));
    // 0x151 has the low byte 0x51, which is 81. Cut to the single type byte of version 18 it would
    // read back as an ordinary section, so writing has to throw, while version 23 has two bytes
    // for the type and takes it.
    s.SetType(0x151);
    EXPECT_EQ(WriteSection(s, VmVersion23).size(), 68u);
    try {
        WriteSection(s, VmVersion18);
        ADD_FAILURE() << "a type of two bytes was cut to one";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), tarn::key::FileWrite);
    }
    // Types that start a record readers take for something else.
    for (int type : {0x100, 0x101, 0x10B, 1, 11}) {
        // 0x101 shares its low byte with 1, and 0x10B with 11, so both the short and the wide form
        // of these values are tried.
        s.SetType(type);
        EXPECT_THROW(WriteSection(s, VmVersion28), Exception) << type;
    }
}

} // namespace
