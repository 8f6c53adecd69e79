/*
 * Pins the binary record of VmDrawData and the way its angle follows a transformation. One sample
 * with a distinct value in each field it sets is written, compared byte for byte and read back,
 * then cut short or given another type byte to see how reading fails. Equality of two objects
 * serves as the measure throughout, so what it leaves out has a check of its own.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <numbers>
#include <sstream>
#include <string>

#include "platform/fellbase/drawdata.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/transformation.h"
#include "support/hex.h"

namespace {

using tarn::test::Hex;

// The alignment lives in the low four bits of the flags, so 0x1020 with alignment 5 reads back as
// 0x1025.
VmDrawData Sample() {
    VmDrawData d;
    d.SetFlags(0x1020);
    d.SetAlign(5);
    d.SetAngle(1.0);
    d.SetColorIndex(3);
    d.SetValue(-2);
    d.SetFirstSize(2.5);
    d.SetSecondSize(-2.5);
    d.SetThirdSize(0.5);
    return d;
}

TEST(DrawData, RecordBytesSizeAndRoundTripInEveryVersion) {
    const char* expected = "01 25 10 00 00 00 00 00 00 00 00 F0 3F 03 00 FE FF "
                           "00 00 20 40 00 00 20 C0 00 00 00 3F";
    for (VmFileVersion version : {VmVersion13, VmVersion18, VmVersion23, VmVersion28}) {
        // Version 13 is read only: its record is the one the later versions write.
        std::ostringstream os;
        VmOutput out(os, version == VmVersion13 ? VmVersion18 : version);
        Sample().Write(out);
        EXPECT_EQ(Hex(os.str()), expected) << version;
        EXPECT_EQ(VmDrawData::ItemSize(version), os.str().size()) << version;

        std::istringstream is(os.str() + "X");
        VmInput in(is, version);
        VmDrawData back;
        back.Read(in);
        EXPECT_EQ(back, Sample()) << version;
        EXPECT_EQ(back.GetAlign(), 5u);
        EXPECT_EQ(back.GetFlags(), 0x1025u);
        EXPECT_EQ(in.peek(), 'X') << "reader took more than its record";
    }
}

TEST(DrawData, TruncatedOrMistypedRecordIsAFormatErrorAndLeavesTheDataAlone) {
    std::ostringstream os;
    VmOutput out(os);
    Sample().Write(out);
    const std::string record = os.str();
    // Tries each proper prefix, the empty one included. The object must still equal a new one
    // after the error, so Read may not leave fields behind that it took in before the data ran
    // out.
    for (std::size_t length = 0; length < record.size(); ++length) {
        std::istringstream is(record.substr(0, length));
        VmInput in(is);
        VmDrawData d;
        try {
            d.Read(in);
            ADD_FAILURE() << "no error for " << length << " bytes";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Key(), "VA_ERROR_FILE_FORMAT") << length;
            EXPECT_NE(e.Detail().find("offset"), std::string::npos) << e.Detail();
        }
        EXPECT_EQ(d, VmDrawData()) << length;
    }
    std::string wrongType = record;
    // The first byte holds the record type. The rest stays complete, so only the type can cause
    // the error here.
    wrongType[0] = 11;
    std::istringstream is(wrongType);
    VmInput in(is);
    VmDrawData d;
    EXPECT_THROW(d.Read(in), Exception);
    EXPECT_EQ(in.tellg(), 0) << "a record of another type must stay in the stream";
}

TEST(DrawData, SetAlignKeepsTheOtherFlagsAndDefaultIsTheNewState) {
    VmDrawData d;
    // Alignment 0x1C is cut to 0xC and replaces the low digit 3, while the F above it and the high
    // bits stay: 0x...F3 becomes 0x...FC.
    d.SetFlags(0xFFFF00F3);
    d.SetAlign(0x1C); // only the low four bits count
    EXPECT_EQ(d.GetFlags(), 0xFFFF00FCu);
    EXPECT_EQ(VmDrawData::Default(), VmDrawData());
    EXPECT_EQ(VmDrawData::Default().GetColorIndex(), 1);
    d.SetColor(0xFF112233);
    EXPECT_TRUE(d.HasColor());
    VmDrawData copy = d;
    copy.SetColor(0);
    EXPECT_EQ(copy, d) << "the drawing colour is not part of the record";
}

TEST(DrawData, TransformTurnsTheAngleWithRotationAndMirror) {
    const double pi = std::numbers::pi;
    struct Case {
        cairn::AffineTransformation t;
        double before, after;
    };
    // The mirror sends pi/3 to -pi/3, reported as 2 pi - pi/3. The last case is a pure shift, yet
    // 7.0 still comes back reduced by a full turn. The first scales by 2, and the size of 3 must
    // not follow.
    const Case cases[] = {
        {cairn::AffineTransformation::Helmert(100, 200, 2.0, tool::Angle(pi / 6)), 0.5,
         0.5 + pi / 6},
        {cairn::AffineTransformation::MirrorY(), pi / 3, 2 * pi - pi / 3},
        {cairn::AffineTransformation(5, 5, 1, 0, 0, 1), 7.0, 7.0 - 2 * pi},
    };
    for (const Case& c : cases) {
        VmDrawData d;
        d.SetAngle(c.before);
        d.SetFirstSize(3);
        d.Transform(&c.t);
        EXPECT_NEAR(d.GetAngle().Get(), c.after, 1e-12) << c.before;
        EXPECT_EQ(d.GetFirstSize(), 3.0f);
    }
}

} // namespace
