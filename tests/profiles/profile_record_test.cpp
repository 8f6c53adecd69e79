/*
 * Pins the binary record of a profile in file versions 18, 23 and 28: sizes, header bytes, flag
 * packing, round trips and errors on bad input. Profiles are written with WriteProfile and single
 * points with PointBytes, then compared as hex text or read back through a VmInput. Rich supplies
 * the profile that the round trip, truncation and version tests share.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "platform/fellbase/exception.h"
#include "profile_fixture.h"
#include "support/hex.h"
#include "tarn/base/constants.h"
#include "tarn/profiles/profile.h"

using tarn::test::Describe;
using tarn::test::Hex;
using tarn::test::kProfileVersions;
using tarn::test::MakeProfile;
using tarn::test::WriteProfile;

namespace {

std::string PointBytes(const RmProfilePoint& p, VmFileVersion v, unsigned int mask) {
    std::ostringstream os;
    VmOutput out(os, v);
    p.Write(out, mask);
    out.Flush();
    return os.str();
}

// ItemSize must foretell exactly what Write puts out, because the record header carries the size
// ahead of the points. The expected sizes follow the order of kProfileVersions, so a version added
// there needs an entry in both arrays and a higher loop bound.
TEST(ProfileRecord, SizesOfABareProfile) {
    RmProfile profile("11");
    profile.Add(new RmProfilePoint());
    const unsigned int sizes[] = {69, 78, 80};
    const unsigned int points[] = {46, 44, 46};
    for (int i = 0; i < 3; ++i) {
        const VmFileVersion v = kProfileVersions[i];
        EXPECT_EQ(profile.ItemSize(v), sizes[i]) << v;
        EXPECT_EQ(WriteProfile(profile, v).size(), sizes[i]) << v;
        EXPECT_EQ(profile.First()->ItemSize(v, RmProfile::MaskPointFields), points[i]) << v;
        EXPECT_EQ(PointBytes(*profile.First(), v, RmProfile::MaskPointFields).size(), points[i]);
    }
}

TEST(ProfileRecord, HeaderBytes) {
    RmProfile profile("11");
    // FlagFreeOrder is set too, to show that it adds nothing to the flag byte, which stays 12 in
    // both layouts.
    profile.SetItemFlag(0x12 | RmProfile::FlagFreeOrder);
    profile.Add(new RmProfilePoint());
    // Version 23: type 92, the low 8 flag bits, size 78, one point, 8 reserved bytes.
    EXPECT_EQ(Hex(WriteProfile(profile, VmVersion23).substr(0, 20)),
              "5C 00 12 00 4E 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00");
    // Version 18: type, old flag byte (0x2 and 0x10 packed as bits 1 and 4), size 69.
    EXPECT_EQ(Hex(WriteProfile(profile, VmVersion18).substr(0, 6)), "5C 12 45 00 00 00");
}

TEST(ProfileRecord, PointBytesSplitTheFlagsInVersion23) {
    RmProfilePoint p;
    p.Set(1, 2, 3);
    p.SetA(4);
    p.SetB(5);
    p.SetItemFlag(VmItem::FlagHidden | 0x20000);
    const std::string v23 = PointBytes(p, VmVersion23, 0);
    // After the type, one byte holds the coordinate flags (07) and the next the item flags (10).
    // Version 28 gives each two bytes, item flags first: 00 10, then 07 00. The bit 0x20000 fits
    // in neither layout and is lost, so only FlagHidden comes back.
    EXPECT_EQ(Hex(v23.substr(0, 4)), "5B 00 07 10");
    VmInput in(v23.data(), v23.size(), VmVersion23);
    RmProfilePoint back(in);
    EXPECT_EQ(back.GetFlags(), VmItem::FlagHidden);
    EXPECT_EQ(back.GetCoordFlags(), VmCoord::FlagXYZ);
    EXPECT_EQ(back.GetA(), 4);
    EXPECT_EQ(back.GetB(), 5);
    EXPECT_EQ(Hex(PointBytes(p, VmVersion28, 0).substr(0, 6)), "5B 00 00 10 07 00");
    EXPECT_EQ(Hex(PointBytes(p, VmVersion18, 0).substr(0, 6)), "5B 27 2E 00 00 00");
}

std::unique_ptr<RmProfile> Rich() {
    auto profile = MakeProfile({{-2, 1}, {0, 2, true}, {3, 4}}, "A:11");
    profile->SetString(tarn::field::T4, "head");
    // Attributes of the profile itself can sit on the sentinel that End returns, and must survive
    // writing just like those of the points.
    profile->End()->SetString("NOTE", "x");
    profile->GetItem(1)->SetString(tarn::field::T6, "6");
    profile->GetItem(1)->SetString("ATTR", "y");
    return profile;
}

TEST(ProfileRecord, RoundTripInEveryVersion) {
    auto profile = Rich();
    for (VmFileVersion v : kProfileVersions) {
        const std::string bytes = WriteProfile(*profile, v);
        EXPECT_EQ(profile->ItemSize(v), bytes.size()) << v;
        VmInput in(bytes.data(), bytes.size(), v);
        RmProfile back;
        back.Read(in, nullptr);
        // Read has to consume the record to its last byte; leftovers would shift whatever is read
        // next from the same stream.
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(Describe(back), "-2/1 0/2 3/4") << v;
        EXPECT_EQ(back.GetString(tarn::field::T1), "A:11");
        EXPECT_EQ(back.GetString(tarn::field::T4), "head");
        EXPECT_EQ(back.End()->GetString("NOTE"), "x");
        EXPECT_TRUE(back.End()->HasItemFlag(VmItem::FlagSentinel));
        for (const RmProfilePoint* p = back.First(); p != back.End(); p = p->GetNext())
            EXPECT_EQ(p->GetString(tarn::field::T1), "A:11") << v;
        EXPECT_TRUE(back.GetItem(1)->IsGap());
        EXPECT_EQ(back.GetItem(1)->GetString(tarn::field::T6), "6");
        EXPECT_EQ(back.GetItem(1)->GetString("ATTR"), "y");
        EXPECT_EQ(back.GetItem(1)->GetParent(), &back);
    }
}

TEST(ProfileRecord, FileOrderIsKept) {
    auto profile = MakeProfile({{3, 0}, {1, 0}, {2, 0}}, "9");
    const std::string bytes = WriteProfile(*profile, VmVersion28);
    VmInput in(bytes.data(), bytes.size(), VmVersion28);
    RmProfile back;
    back.Read(in, nullptr);
    // Sorting by A while reading would give 1/0 2/0 3/0.
    EXPECT_EQ(Describe(back), "3/0 1/0 2/0");
}

TEST(ProfileRecord, EveryTruncationIsAFormatError) {
    auto profile = Rich();
    for (VmFileVersion v : kProfileVersions) {
        const std::string bytes = WriteProfile(*profile, v);
        // The cuts run from empty input to one byte short, so the data ends inside every part of
        // the record once. Each attempt gets a fresh profile, as a failed read may leave one half
        // filled.
        for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
            VmInput in(bytes.data(), cut, v);
            RmProfile back;
            try {
                back.Read(in, nullptr);
                ADD_FAILURE() << "version " << v << " cut at " << cut << " was read";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Key(), tarn::key::FileFormat) << v << " " << cut;
                EXPECT_NE(e.Detail().find("offset"), std::string::npos) << e.Detail();
            }
        }
    }
}

TEST(ProfileRecord, Version13IsRefused) {
    auto profile = Rich();
    const std::string bytes = WriteProfile(*profile, VmVersion28);
    // The bytes are a valid version 28 record; only the version given to the stream differs.
    VmInput in(bytes.data(), bytes.size(), VmVersion13);
    RmProfile back;
    EXPECT_THROW(back.Read(in, nullptr), Exception);
    VmInput point(bytes.data() + 40, bytes.size() - 40, VmVersion13);
    EXPECT_THROW(RmProfilePoint p(point), Exception);
}

} // namespace
