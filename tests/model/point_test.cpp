/*
 * Checks how points are stored, read, copied, transformed and painted. Expected records are put
 * together by hand with Record, while PointBytes and ReadPoint send a point through an in-memory
 * stream in a chosen file version; versions 18, 23 and 28 are written and read, version 13 is only
 * read. BarePoint and FullPoint supply a point without data and a well-filled one. Painting is
 * checked through a recording paint whose calls are compared as text, so their order counts as
 * well as their content.
 */
#include "tarn/base/constants.h"
#include "tarn/model/point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fellbase/drawdata.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/file.h"
#include "platform/fellbase/paint.h"
#include "platform/fellbase/settpoint.h"
#include "platform/fellbase/symbol.h"
#include "platform/fellbase/transformation.h"
#include "tarn/model/attrib.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Builds expected records byte by byte, little-endian.
struct Record {
    Bytes bytes;
    Record& U8(unsigned v) {
        bytes.push_back(static_cast<unsigned char>(v));
        return *this;
    }
    // The low byte goes first: U16(0x1007) appends 07 and then 10. U32 builds on this with the low
    // word first.
    Record& U16(unsigned v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
    Record& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    Record& F64(double v) {
        std::uint64_t bits;
        // Copies the bit pattern of the double into an integer, which the shifts then take apart,
        // so the low byte comes first whatever the machine's own order is.
        std::memcpy(&bits, &v, sizeof bits);
        for (int i = 0; i < 8; ++i)
            U8(static_cast<unsigned>((bits >> (8 * i)) & 0xFF));
        return *this;
    }
    // The closing zero byte counts towards the record size: "4" takes two bytes and an empty
    // string one.
    Record& Str(const std::string& s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return U8(0);
    }
    // Adds the bytes as they are, without a closing zero, as the fixed-width fields of version 13
    // need.
    Record& Raw(const Bytes& b) {
        bytes.insert(bytes.end(), b.begin(), b.end());
        return *this;
    }
};

// The version travels with the VmOutput, the mask goes to Write. Bits 0 to 5 of the mask select
// the fields T1 to T6.
Bytes PointBytes(const RmPoint& point, VmFileVersion version, unsigned int mask) {
    std::ostringstream stream;
    VmOutput out(stream, version);
    point.Write(out, mask);
    const std::string text = stream.str();
    return Bytes(text.begin(), text.end());
}

std::unique_ptr<RmPoint> ReadPoint(const Bytes& bytes, VmFileVersion version) {
    std::istringstream stream(std::string(bytes.begin(), bytes.end()));
    VmInput in(stream, version);
    auto point = std::make_unique<RmPoint>(in);
    // The point must use up the whole record, attributes included; leftover bytes mean that the
    // reader and the layout disagree. The check is not fatal, so the point is still returned.
    EXPECT_TRUE(in.AtEnd()) << "version " << version;
    return point;
}

RmPoint BarePoint() {
    RmPoint p(VmCoord(1.5, -2.25, 100.125), RmListPoint::TypeListPoint);
    p.SetFlags(VmItem::FlagHidden);
    return p;
}

// A point with fields, a free attribute, a text with draw data and point draw data.
RmPoint FullPoint() {
    RmPoint p(VmCoord(10, 20, 30), RmListPoint::TypeListPoint);
    p.SetString(tarn::field::T1, "SURF");
    p.SetString(tarn::field::T3, "BORD");
    p.SetString(tarn::field::T4, "1001");
    p.SetString(tarn::field::T6, "A1");
    p.SetString("HEIGHT", "12.5");
    p.SetString("TEXT", "Bridge");
    // A text set through SetString has no draw data yet, so UseDrawData has to supply it before a
    // colour can be set.
    p.TextAttribute()->UseDrawData()->SetColorIndex(4);
    // This angle goes into the point's own draw data, which is separate from that of its text.
    p.SetAngle(tool::Angle(0.5));
    return p;
}

TEST(Point, RecordBytesOfAPointWithoutData) {
    const RmPoint p = BarePoint();
    // Version 18 takes 1 + 1 + 4 + 24 = 30 bytes, version 23 takes 2 + 2 + 24 = 28 and version 28
    // takes 2 + 2 + 2 + 24 = 30. The flag byte 0x27 is 7 for X, Y and Z plus 0x20 for hidden.
    // Version 23 joins hidden (0x1000) and 7 in one word, version 28 keeps them in two.
    const Record v18 = Record().U8(21).U8(0x27).U32(30).F64(1.5).F64(-2.25).F64(100.125);
    const Record v23 = Record().U16(21).U16(0x1007).F64(1.5).F64(-2.25).F64(100.125);
    const Record v28 = Record().U16(21).U16(0x1000).U16(7).F64(1.5).F64(-2.25).F64(100.125);
    const struct {
        VmFileVersion version;
        Bytes expected;
    } cases[] = {{VmVersion18, v18.bytes}, {VmVersion23, v23.bytes}, {VmVersion28, v28.bytes}};
    for (const auto& c : cases) {
        EXPECT_EQ(PointBytes(p, c.version, 63), c.expected) << c.version;
        EXPECT_EQ(p.ItemSize(c.version, 63), c.expected.size()) << c.version;
    }
    EXPECT_EQ(p.ItemSize(VmVersion18, 63), 30u);
    EXPECT_EQ(p.ItemSize(VmVersion23, 63), 28u);
    EXPECT_EQ(p.ItemSize(VmVersion28, 63), 30u);
}

TEST(Point, RecordBytesWithData) {
    // Two coordinates set only the bits for X and Y, hence the 3 in the records below. Z is still
    // written, as 0, because the head has a fixed length.
    RmPoint p(VmCoord(1, 2), RmListPoint::TypeLinePoint);
    p.SetString(tarn::field::T4, "7");
    p.SetString("K", "v");
    // Version 28: head, then T4 as an attribute record, then the free attribute.
    const Record v28 = Record()
                           .U16(22)
                           .U16(0)
                           .U16(3)
                           .F64(1)
                           .F64(2)
                           .F64(0)
                           .U16(11)
                           .U16(0)
                           .Str("T4")
                           .Str("7")
                           .U16(11)
                           .U16(0)
                           .Str("K")
                           .Str("v");
    EXPECT_EQ(PointBytes(p, VmVersion28, 63), v28.bytes);
    // Version 18 writes the field under its digit, and the size covers the record.
    const Record v18 = Record()
                           .U8(22)
                           .U8(0x03)
                           .U32(30 + 10 + 10)
                           .F64(1)
                           .F64(2)
                           .F64(0)
                           .U8(11)
                           .U8(0)
                           .U32(10)
                           .Str("4")
                           .Str("7")
                           .U8(11)
                           .U8(0)
                           .U32(10)
                           .Str("K")
                           .Str("v");
    // Each attribute takes 1 + 1 + 4 bytes of head and 2 + 2 bytes of strings, so 10. The point's
    // size field counts its own 30 bytes and both attributes, so 50.
    EXPECT_EQ(PointBytes(p, VmVersion18, 63), v18.bytes);
}

TEST(Point, ItemSizeEqualsTheBytesWritten) {
    const RmPoint full = FullPoint();
    for (VmFileVersion version : {VmVersion18, VmVersion23, VmVersion28})
        for (unsigned int mask : {0u, 1u, 8u, 56u, 63u}) {
            // Mask 0 drops all T fields, 1 keeps T1, 8 keeps T4, 56 (8 + 16 + 32) keeps T4 to T6
            // and 63 keeps all six. ItemSize must follow the mask just as Write does, since
            // version 18 stores the size ahead of the data.
            const Bytes bytes = PointBytes(full, version, mask);
            EXPECT_EQ(full.ItemSize(version, mask), bytes.size()) << version << " " << mask;
            if (version == VmVersion18) {
                // The size field holds the size written with this mask.
                std::uint32_t size = 0;
                // The size field starts at offset 2, behind the type byte and the flag byte, low
                // byte first.
                for (std::size_t i = 0; i < 4; ++i)
                    size |= static_cast<std::uint32_t>(bytes[2 + i]) << (8 * i);
                EXPECT_EQ(size, bytes.size()) << mask;
            }
        }
    // Mask 56 leaves out T1 and T3, which FullPoint fills, so the record has to be shorter.
    EXPECT_LT(full.ItemSize(VmVersion18, 56), full.ItemSize(VmVersion18, 63));
}

TEST(Point, RoundTripInEveryWrittenVersion) {
    RmPoint full = FullPoint();
    full.SetFlags(VmItem::FlagCentre);
    full.SetCoordFlag(VmCoord::FlagArcSense);
    for (VmFileVersion version : {VmVersion18, VmVersion23, VmVersion28}) {
        auto back = ReadPoint(PointBytes(full, version, 63), version);
        EXPECT_EQ(back->GetType(), 21);
        // 7 for X, Y and Z plus 0x10 for the arc sense. These bits fit in the low byte and the
        // centre flag in the high byte, so no written version loses them.
        EXPECT_EQ(back->GetCoordFlags(), 0x17u) << version;
        EXPECT_EQ(back->GetFlags(), VmItem::FlagCentre) << version;
        EXPECT_EQ(back->X(), 10);
        EXPECT_EQ(back->Y(), 20);
        EXPECT_EQ(back->Z(), 30);
        // Covers the fields that FullPoint leaves empty too: they must come back empty.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(back->GetString(i), full.GetString(i)) << version << " T" << i + 1;
        EXPECT_EQ(back->GetString("HEIGHT"), "12.5");
        ASSERT_NE(back->TextAttribute(), nullptr);
        ASSERT_NE(back->TextAttribute()->GetDrawData(), nullptr);
        EXPECT_EQ(back->TextAttribute()->GetDrawData()->GetColorIndex(), 4);
        EXPECT_DOUBLE_EQ(back->GetAngle().Get(), 0.5);
    }
    // Fields outside the mask are not written.
    auto partial = ReadPoint(PointBytes(full, VmVersion28, 4), VmVersion28);
    // Mask 4 is bit 2, which is T3 alone. The free attribute HEIGHT has no bit in the mask and is
    // written all the same.
    EXPECT_EQ(partial->GetString(tarn::field::T3), "BORD");
    EXPECT_TRUE(partial->IsEmpty(0));
    EXPECT_TRUE(partial->IsEmpty(3));
    EXPECT_EQ(partial->GetString("HEIGHT"), "12.5");
}

TEST(Point, FlagSplittingWhenReading) {
    // One flag value serves both words before version 28: coordinates keep the low
    // byte, the item the bits 8 to 15.
    const Record v23 = Record().U16(21).U16(0x1007).F64(1).F64(2).F64(3);
    auto p23 = ReadPoint(v23.bytes, VmVersion23);
    EXPECT_EQ(p23->GetCoordFlags(), 7u);
    EXPECT_EQ(p23->GetFlags(), 0x1000u);

    // Byte bits: XYZ, arc sense, hidden, centre, selected; the selection is not kept.
    const Record v18 = Record().U8(22).U8(0xF7).U32(30).F64(1).F64(2).F64(3);
    auto p18 = ReadPoint(v18.bytes, VmVersion18);
    EXPECT_EQ(p18->GetType(), 22);
    // 0xF7 is 7 for X, Y and Z, 0x10 for arc sense, 0x20 for hidden, 0x40 for centre and 0x80 for
    // selected. The first two make 0x17 here; hidden (0x1000) and centre (0x8000) make the item's
    // 0x9000.
    EXPECT_EQ(p18->GetCoordFlags(), 0x17u);
    EXPECT_EQ(p18->GetFlags(), 0x9000u);

    // Version 28 keeps both words as stored, high coordinate bits included.
    const Record v28 = Record().U16(21).U16(0x8000).U16(0x0117).F64(1).F64(2).F64(3);
    auto p28 = ReadPoint(v28.bytes, VmVersion28);
    EXPECT_EQ(p28->GetCoordFlags(), 0x117u);
    EXPECT_EQ(p28->GetFlags(), 0x8000u);

    // Version 13: type, flag byte, 4 bytes, 41 bytes of packed fields, X Y Z, then
    // draw data and attribute records.
    Bytes fields(41, 0);
    // If the two parts of the literal were joined, the zero and the digits 42 would merge into one
    // octal escape. T2 fills its eight bytes with no closing zero, so the reader has to stop at
    // the width of the field.
    const char block[] = "P1\0ABCDEFGHBORD\0"
                         "42";
    std::memcpy(fields.data(), block, sizeof block);
    Record v13;
    v13.U8(21).U8(0x23).U32(0).Raw(fields).F64(5).F64(6).F64(7);
    v13.U8(11).U8(0).U32(0).U16(0).Raw(Bytes{'N', 'O', 'T', 'E', 0, 0, 0, 0, 0}).Str("x y");
    // The head takes 1 + 1 + 4 + 41 + 24 = 71 bytes. The attribute has 1 + 1 + 4 + 2 + 9 = 17,
    // with its name filled up to nine bytes by zeros, and "x y" with its closing zero adds 4.
    ASSERT_EQ(v13.bytes.size(), 71u + 17u + 4u);
    auto p13 = ReadPoint(v13.bytes, VmVersion13);
    // The flag byte 0x23 lacks the bit for Z, yet Z is 7 below: the value is loaded whether or not
    // the bit is set.
    EXPECT_EQ(p13->GetCoordFlags(), 3u);
    EXPECT_EQ(p13->GetFlags(), 0x1000u);
    EXPECT_EQ(p13->X(), 5);
    EXPECT_EQ(p13->Z(), 7);
    EXPECT_EQ(p13->GetString(tarn::field::T1), "P1");
    EXPECT_EQ(p13->GetString(tarn::field::T2), "ABCDEFGH");
    EXPECT_EQ(p13->GetString(tarn::field::T3), "BORD");
    EXPECT_EQ(p13->GetString(tarn::field::T4), "42");
    EXPECT_EQ(p13->GetString("NOTE"), "x y");
}

TEST(Point, OldColourBecomesRgbAfterReading) {
    RmPoint p(VmCoord(0, 0), RmListPoint::TypeListPoint);
    // 255 is 0x0000FF with red in the lowest byte, so it becomes #FF0000. The result comes from
    // _COLOR although T5 is filled as well, and both are emptied.
    p.SetString("_COLOR", "255");
    p.SetString(tarn::field::T5, "#00FF0");
    for (VmFileVersion version : {VmVersion18, VmVersion23, VmVersion28}) {
        auto back = ReadPoint(PointBytes(p, version, 63), version);
        EXPECT_EQ(back->GetString("_RGB"), "#FF0000") << version;
        EXPECT_TRUE(back->IsEmpty("_COLOR"));
        EXPECT_TRUE(back->IsEmpty(4));
    }
}

TEST(Point, TruncatedOrForeignRecordsFail) {
    const RmPoint full = FullPoint();
    for (VmFileVersion version : {VmVersion18, VmVersion23, VmVersion28}) {
        const Bytes bytes = PointBytes(full, version, 63);
        // Every cut inside the head, and every cut that splits a data record.
        for (std::size_t cut : {std::size_t{1}, std::size_t{5}, std::size_t{20}, bytes.size() - 1,
                                bytes.size() - 3}) {
            Bytes shorter(bytes.begin(), bytes.begin() + static_cast<long>(cut));
            std::istringstream stream(std::string(shorter.begin(), shorter.end()));
            VmInput in(stream, version);
            try {
                RmPoint p(in);
                // ADD_FAILURE records the error without ending the test, so one run names each
                // version and cut that was wrongly accepted.
                ADD_FAILURE() << "no error for version " << version << " cut " << cut;
            } catch (const Exception& e) {
                EXPECT_EQ(e.Key(), "VA_ERROR_FILE_FORMAT");
                EXPECT_NE(e.Detail().find("offset"), std::string::npos) << e.Detail();
            }
        }
    }
}

TEST(Point, GetCoordByName) {
    RmListPoint p(VmCoord(1, 2, 3), RmListPoint::TypeListPoint);
    RmAZPoint az(VmCoord(1, 2, 3), RmListPoint::TypeListPoint, 40);
    az.SetB(-5);
    // Only the first letter counts, so "Zone" yields Z. An empty or unknown name gives 0 and no
    // error, and so does A on a point type that has no A.
    const struct {
        const RmListPoint* point;
        const char* name;
        double expected;
    } cases[] = {{&p, "X", 1}, {&p, "Y", 2},   {&p, "Zone", 3}, {&p, "A", 0},  {&p, "D", 0},
                 {&p, "", 0},  {&az, "A", 40}, {&az, "B", -5},  {&az, "Z", 3}, {&az, "Q", 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.point->GetCoord(c.name), c.expected) << c.name;
    p.SetAngle(tool::Angle(tool::Angle::Pi / 2));
    // A quarter turn reads as 90 under D and as 100 under G.
    EXPECT_NEAR(p.GetCoord("D"), 90, 1e-12);
    EXPECT_NEAR(p.GetCoord("G"), 100, 1e-12);
}

TEST(Point, AZPointView) {
    RmAZPoint az(RmListPoint::TypeListPoint);
    az.SetA(12);
    // Setting A alone is not enough for a view: the point has no coordinates yet, so no flag is
    // set.
    EXPECT_EQ(az.GetXY().GetCoordFlags(), 0u);
    az.SetAZPoint(VmCoord(100, 200, 7), 12, 3);
    const VmCoord view = az.GetXY();
    // The view takes A as X, Z as Y and B as Z. The plan position 100, 200 does not appear in it.
    EXPECT_EQ(view.X(), 12);
    EXPECT_EQ(view.Y(), 7);
    EXPECT_EQ(view.Z(), 3);
    EXPECT_EQ(view.GetCoordFlags(), 7u);

    // Crossing of two (A, Z) lines: (0,0)-(10,10) and (0,10)-(10,0) meet at (5,5).
    RmAZPoint a(RmListPoint::TypeListPoint), b(RmListPoint::TypeListPoint),
        c(RmListPoint::TypeListPoint), d(RmListPoint::TypeListPoint);
    // The arguments run X, Y, Z, A, B, so Z comes before A: c lies at A = 0, Z = 10 and d at A =
    // 10, Z = 0.
    a.SetAZPoint(0, 0, 0, 0, 0);
    b.SetAZPoint(0, 0, 10, 10, 0);
    c.SetAZPoint(0, 0, 10, 0, 0);
    d.SetAZPoint(0, 0, 0, 10, 0);
    RmAZPoint cross(RmListPoint::TypeListPoint);
    EXPECT_TRUE(cross.AZIntersection(a, b, c, d));
    EXPECT_NEAR(cross.GetA(), 5, 1e-12);
    EXPECT_NEAR(cross.Z(), 5, 1e-12);
    EXPECT_TRUE(cross.HasZ());
    // Parallel lines clear Z.
    EXPECT_FALSE(cross.AZIntersection(a, b, a, b));
    EXPECT_FALSE(cross.HasZ());
}

TEST(Point, DataLookupFallsBackFromHashToUnderscore) {
    RmListPoint p;
    p.SetString("_X", "7.5");
    // With only _X stored, #X is answered from it. Once #X exists itself, it comes first.
    EXPECT_EQ(p.GetData(std::string_view("#X")), "7.5");
    p.SetString("#X", "1");
    EXPECT_EQ(p.GetData(std::string_view("#X")), "1");
    EXPECT_EQ(p.GetData(std::string_view("_Y")), "");
}

TEST(Point, CopiesAndAssignment) {
    RmListPoint other;
    RmPoint p = FullPoint();
    p.SetPointer(&other);
    p.SetFlags(VmItem::FlagSelected);
    const RmPoint copy(p);
    // Copying and assigning differ. The copy constructor drops the pointer but takes the item
    // flags and draw data; the assignment below takes the pointer and leaves those two as the
    // target had them.
    EXPECT_EQ(copy.GetPointer(), nullptr);
    EXPECT_EQ(copy.GetFlags(), VmItem::FlagSelected);
    EXPECT_EQ(copy.GetString("TEXT"), "Bridge");
    ASSERT_NE(copy.GetDrawData(), nullptr);

    RmPoint target(RmListPoint::TypeLinePoint);
    target = p;
    EXPECT_EQ(target.GetPointer(), &other);
    EXPECT_EQ(target.X(), 10);
    EXPECT_EQ(target.GetString(tarn::field::T3), "BORD");
    // Item flags, type and draw data are the target's own.
    EXPECT_EQ(target.GetType(), 22);
    EXPECT_EQ(target.GetFlags(), 0u);
    EXPECT_EQ(target.GetDrawData(), nullptr);

    RmListPoint cleared(p);
    // Empties coordinates, fields and attributes alike, so that whatever is found after SetPoint
    // must have come from p.
    cleared.ClearPoint();
    EXPECT_FALSE(cleared.HasXY());
    EXPECT_EQ(cleared.FirstAttrib(), nullptr);
    EXPECT_TRUE(cleared.IsEmpty(2));
    cleared.SetPoint(p);
    EXPECT_EQ(cleared.GetString("HEIGHT"), "12.5");
    EXPECT_EQ(cleared.Y(), 20);
}

TEST(Point, TextPoint) {
    // Create hands out a raw pointer, so the caller has to take ownership. The arguments after the
    // text are size, angle and alignment; the colour index starts at 1.
    std::unique_ptr<RmPoint> text(RmPoint::Create(VmCoord(3, 4), "Hill", 3.5, tool::Angle(1.0), 6));
    EXPECT_EQ(text->GetType(), 21);
    ASSERT_NE(text->TextAttribute(), nullptr);
    EXPECT_EQ(text->TextAttribute()->GetString(), "Hill");
    const VmDrawData* draw = text->TextAttribute()->GetDrawData();
    ASSERT_NE(draw, nullptr);
    EXPECT_FLOAT_EQ(draw->GetFirstSize(), 3.5f);
    EXPECT_DOUBLE_EQ(draw->GetAngle().Get(), 1.0);
    EXPECT_EQ(draw->GetAlign(), 6u);
    EXPECT_EQ(draw->GetColorIndex(), 1);
    text->SetTextColor(5);
    text->SetTextAngle(tool::Angle(2.0));
    // draw was fetched before the two setters ran, so they have to change the existing draw data
    // in place; replacing it would leave this pointer dangling.
    EXPECT_EQ(draw->GetColorIndex(), 5);
    EXPECT_DOUBLE_EQ(text->TextAttribute()->GetDrawData()->GetAngle().Get(), 2.0);
    // Without "TEXT" nothing is created.
    RmPoint plain;
    plain.SetTextColor(5);
    EXPECT_EQ(plain.TextAttribute(), nullptr);
}

// Adds nothing to VmFile; it serves as a parent on which the test can watch the modified state.
class ProbeFile : public VmFile {};

TEST(Point, TransformPointSteps) {
    // Declared before the point, so that it is destroyed after the child that refers to it.
    ProbeFile file;
    RmPoint p(VmCoord(1, 2, 3), RmListPoint::TypeListPoint);
    p.SetParent(&file);
    p.SetFlags(VmItem::FlagCentre);
    p.SetString("TEXT", "t");
    p.TextAttribute()->UseDrawData()->SetAngle(0.25);
    p.SetAngle(tool::Angle(0.5));

    // A shift that keeps the old coordinates and does not mark the file.
    cairn::AffineTransformation shift(10, 20, 1, 0, 0, 1, 5);
    // FlagArcSense is on here too, but a pure shift does not mirror, so the arc sense has to stay
    // as it was.
    shift.SetFlags(cairn::Transformation::FlagKeepOld | cairn::Transformation::FlagNoModify |
                   cairn::Transformation::FlagArcSense);
    shift.SetDecimals(2);
    p.TransformPoint(&shift);
    // The shift adds 10, 20 and 5 around an identity matrix, so 1, 2, 3 becomes 11, 22, 8.
    EXPECT_EQ(p.X(), 11);
    EXPECT_EQ(p.Y(), 22);
    EXPECT_EQ(p.Z(), 8);
    // FlagKeepOld stores the position from before the move as text, with the two decimals set
    // above.
    EXPECT_EQ(p.GetString("_X"), "1.00");
    EXPECT_EQ(p.GetString("_Y"), "2.00");
    EXPECT_EQ(p.GetString("_Z"), "3.00");
    EXPECT_FALSE(p.ArcSense());
    EXPECT_FALSE(file.IsModified());

    // A second one keeps the first values; a mirror turns the arc sense of a centre.
    cairn::AffineTransformation mirror = cairn::AffineTransformation::MirrorY();
    mirror.SetFlags(cairn::Transformation::FlagKeepOld | cairn::Transformation::FlagArcSense);
    p.TransformPoint(&mirror);
    EXPECT_EQ(p.Y(), -22);
    // Y was 22 just before the mirror, but _Y already existed and is not overwritten. Through a
    // chain of transformations it goes on holding the first position.
    EXPECT_EQ(p.GetString("_Y"), "2.00");
    EXPECT_TRUE(p.ArcSense());
    // FlagNoModify is absent this time, so the change reaches the parent file.
    EXPECT_TRUE(file.IsModified());
    // The mirror turns the draw data angles of the point and of its text.
    EXPECT_NEAR(p.GetAngle().GetDir(), tool::Angle(-0.5).GetDir(), 1e-12);
    EXPECT_NEAR(p.TextAttribute()->GetDrawData()->GetAngle().GetDir(), tool::Angle(-0.25).GetDir(),
                1e-12);

    // No toggle for a point that is no centre, nor without the transformation's flag.
    RmPoint plain(VmCoord(1, 1), RmListPoint::TypeListPoint);
    // Here the transformation has FlagArcSense but the point lacks FlagCentre; with centre and
    // quiet below it is the other way round. The toggle needs both, together with a mirroring
    // transformation.
    plain.TransformPoint(&mirror);
    EXPECT_FALSE(plain.ArcSense());
    RmPoint centre(VmCoord(1, 1), RmListPoint::TypeListPoint);
    centre.SetFlags(VmItem::FlagCentre);
    cairn::AffineTransformation quiet = cairn::AffineTransformation::MirrorY();
    centre.TransformPoint(&quiet);
    EXPECT_FALSE(centre.ArcSense());
    // Axes that are not given are not kept.
    EXPECT_TRUE(centre.IsEmpty("_X"));
}

// A display with named symbols and a size attribute.
class SymbolDisplay : public VmDisplay {
public:
    // SetPointSize names the attribute that holds the symbol size and gives a factor for it: SIZE
    // 1.5 leads to 1.5 * 2.0 = 3 in the expected draw call.
    SymbolDisplay() {
        symbols_["CROSS"] = VmSymbol("CROSS", 1);
        symbols_["RING"] = VmSymbol("RING", 2);
        SetPointSize("SIZE", 2.0);
    }
    // The result points into the map, so it belongs to the display and stays valid as long as that
    // lives, since nothing changes the map after construction. An unknown name gives null.
    const VmSymbol* GetSymbol(const std::string& name) const override {
        auto it = symbols_.find(name);
        return it == symbols_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, VmSymbol> symbols_;
};

TEST(Point, PaintDrawsTheSymbolInsideTheView) {
    VmGraph graph;
    SymbolDisplay display;
    graph.SetDisplay(&display);
    VmRecordingPaint paint(&graph);
    RmPoint p(VmCoord(10, 20), RmListPoint::TypeListPoint);
    p.SetString(tarn::field::T3, "TREE");
    // The colon separates two symbol names, which reach the draw call as CROSS and RING.
    p.SetString("_SYMBOL", "CROSS:RING");
    p.SetString("SIZE", "1.5");
    p.SetString("_RGB", "#00FF00");
    p.Paint(&paint);
    const std::vector<std::string> expected = {
        "SetDrawData 1 code=TREE colour=1 angle=0.000 size=2.500", "SetColor FF00FF00",
        "ScrSymbolPoint 10.000 20.000 CROSS RING 3.000", "RestoreDrawData 1"};
    // The order matters: SetColor follows SetDrawData, so that _RGB wins over colour index 1, and
    // RestoreDrawData comes after the symbol is drawn.
    EXPECT_EQ(paint.Calls(), expected);

    // Outside the visible extent nothing is drawn.
    paint.ClearCalls();
    RmPoint far(VmCoord(500, 20), RmListPoint::TypeListPoint);
    far.Paint(&paint);
    EXPECT_TRUE(paint.Calls().empty());

    // Coded points only, in the plan view: the colour is set and nothing drawn.
    paint.SetOptions(VmPaint::OptionCodedOnly);
    p.Paint(&paint);
    // The colour set is opaque black; the point's own _RGB is not applied on this path.
    EXPECT_EQ(paint.Calls(), std::vector<std::string>{"SetColor FF000000"});
    paint.ClearCalls();
    // OptionCodedOnly is still on. It holds this point back in the plan view but not in a section,
    // so the symbol is drawn again.
    graph.SetViewKind(VmGraph::ViewSection);
    p.Paint(&paint);
    EXPECT_EQ(paint.Count("ScrSymbolPoint"), 1);
}

TEST(Point, PaintTextAndColour) {
    VmGraph graph;
    VmRecordingPaint paint(&graph);
    RmPoint text(VmCoord(1, 2), "Label", 2.0, tool::Angle(0.0), 3);
    // A selected text gets a mark at its position, recorded after the string itself.
    text.SetFlags(VmItem::FlagSelected);
    EXPECT_TRUE(text.PaintText(&paint));
    const std::vector<std::string> expected = {"String 1.000 2.000 \"Label\" angle=0.000 align=3",
                                               "Selected 1.000 2.000"};
    EXPECT_EQ(paint.Calls(), expected);

    paint.ClearCalls();
    text.SetFlags(VmItem::FlagHidden);
    EXPECT_FALSE(text.PaintText(&paint));
    RmPoint bare(VmCoord(1, 2), RmListPoint::TypeListPoint);
    bare.SetString("TEXT", "no draw data");
    // A text without draw data is not painted. The return value tells whether anything was drawn.
    EXPECT_FALSE(bare.PaintText(&paint));
    EXPECT_TRUE(paint.Calls().empty());

    // False means that there is no _RGB to apply, and the paint keeps its colour: the list checked
    // below holds just the one later SetColor.
    EXPECT_FALSE(bare.CheckAttrColor(&paint));
    bare.SetString("_RGB", "#102030");
    EXPECT_TRUE(bare.CheckAttrColor(&paint));
    EXPECT_EQ(paint.Calls(), std::vector<std::string>{"SetColor FF102030"});

    // With a settings point that shows points, PaintSett marks the position.
    paint.ClearCalls();
    VmSettPoint settings;
    graph.SetSettPoint(&settings);
    bare.PaintSett(&paint);
    EXPECT_EQ(paint.Count("Point 1.000 2.000"), 1);
    // The graph refers to this same object, so clearing its flags takes effect without another
    // SetSettPoint call.
    settings.flags = 0;
    paint.ClearCalls();
    bare.PaintSett(&paint);
    EXPECT_TRUE(paint.Calls().empty());
}

// Write with a VmOutput is all the template asks of a head type, so one function serves the heads
// of all three versions.
template <class Head> Bytes HeadBytes(const Head& head, VmFileVersion version) {
    std::ostringstream stream;
    VmOutput out(stream, version);
    head.Write(out);
    const std::string text = stream.str();
    return Bytes(text.begin(), text.end());
}

TEST(Point, RecordHeads) {
    // A is 4 and B becomes 5, each one more double behind X, Y and Z. That makes 1 + 1 + 4 + 40 =
    // 46 bytes in version 18, 2 + 2 + 40 = 44 in 23 and 2 + 2 + 2 + 40 = 46 in 28. Only the
    // version 18 head takes a size, as only that layout stores one.
    RmAZPoint az(VmCoord(1, 2, 3), 91, 4);
    az.SetB(5);
    const struct {
        unsigned int size;
        Bytes bytes;
    } heads[] = {
        {RmAZPointStruct4::Size, HeadBytes(RmAZPointStruct4(91, 0x1000, 46, &az), VmVersion18)},
        {RmAZPointStruct5::Size, HeadBytes(RmAZPointStruct5(91, 0x1000, &az), VmVersion23)},
        {RmAZPointStruct6::Size, HeadBytes(RmAZPointStruct6(91, 0x1000, &az), VmVersion28)}};
    EXPECT_EQ(heads[0].bytes,
              Record().U8(91).U8(0x27).U32(46).F64(1).F64(2).F64(3).F64(4).F64(5).bytes);
    EXPECT_EQ(heads[1].bytes,
              Record().U16(91).U16(0x1007).F64(1).F64(2).F64(3).F64(4).F64(5).bytes);
    EXPECT_EQ(heads[2].bytes,
              Record().U16(91).U16(0x1000).U16(7).F64(1).F64(2).F64(3).F64(4).F64(5).bytes);
    for (const auto& h : heads)
        EXPECT_EQ(h.bytes.size(), h.size);
    // A null point leaves coordinates, A and B at 0.
    const RmAZPointStruct6 empty(91, 0, nullptr);
    EXPECT_EQ(empty.head.x, 0);
    EXPECT_EQ(empty.a, 0);
    EXPECT_EQ(empty.b, 0);
    // Read gives the same fields back.
    std::istringstream s(std::string(heads[2].bytes.begin(), heads[2].bytes.end()));
    VmInput in(s, VmVersion28);
    RmAZPointStruct6 back;
    back.Read(in);
    EXPECT_EQ(back.head.coordFlags, 7u);
    EXPECT_EQ(back.a, 4);
    EXPECT_EQ(back.b, 5);
}

// The codec writes each version's head and reads back what the version keeps of the
// flags: all of them in 28, the item flags' high byte and the coordinate flags' low
// byte before.
TEST(Point, PointHeadCodecByVersion) {
    VmCoord coord(1, 2, 3);
    coord.SetCoordFlag(VmCoord::FlagArcSense);
    // The item flags add up to 0x10009002. Version 28 stores the low 16 bits, 0x9002. Version 23
    // has room for the byte 0x90 beside the coordinate byte 0x17, so it writes 0x9017, and the 2
    // is lost. Version 18 packs everything into the single byte 0xF7.
    const RmPointHead head(21, 0x10001000u | 0x8000u | 0x2u, coord);
    const struct {
        VmFileVersion version;
        Bytes bytes;
        unsigned int itemFlags;
    } cases[] = {
        {VmVersion18, Record().U8(21).U8(0xF7).U32(99).F64(1).F64(2).F64(3).bytes, 0x9000u},
        {VmVersion23, Record().U16(21).U16(0x9017).F64(1).F64(2).F64(3).bytes, 0x9000u},
        {VmVersion28, Record().U16(21).U16(0x9002).U16(0x17).F64(1).F64(2).F64(3).bytes, 0x9002u}};
    for (const auto& c : cases) {
        std::ostringstream stream;
        VmOutput out(stream, c.version);
        // The size argument shows up only in the version 18 bytes. Reading the head back does not
        // compare it with the length of the stream, which is just 30 bytes.
        head.Write(out, 99);
        const std::string text = stream.str();
        EXPECT_EQ(Bytes(text.begin(), text.end()), c.bytes) << c.version;
        // The head size depends on the version alone: 30, 28 and 30 bytes.
        EXPECT_EQ(text.size(), RmPointHead::Size(c.version)) << c.version;

        std::istringstream s(text);
        VmInput in(s, c.version);
        RmPointHead back;
        back.Read(in);
        EXPECT_EQ(back.type, 21) << c.version;
        EXPECT_EQ(back.itemFlags, c.itemFlags) << c.version;
        EXPECT_EQ(back.coordFlags, 0x17u) << c.version;
        EXPECT_EQ(back.z, 3) << c.version;
    }
}

} // namespace
