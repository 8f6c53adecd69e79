/*
 * Tests an attribute, a pair of id and value texts with flags and optional draw data, in memory
 * and as a file record. Written and ReadBack carry it to bytes and back through string streams,
 * and the format tests build on them by comparing bytes, sizes and a second writing of what was
 * read. Further tests follow the move between inline and outside storage, copying, the setters and
 * the text shown to a user. The remaining ones look up and check values against a definition's
 * entries.
 */
#include "tarn/model/attrib.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "platform/cairn/resource.h"
#include "platform/fellbase/drawdata.h"
#include "platform/fellbase/exception.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Produces exactly the bytes of one record in the given version, without a file header, so the
// result can be compared or cut freely.
Bytes Written(const RmAttrib& attribute, VmFileVersion version) {
    std::ostringstream stream;
    VmOutput out(stream, version);
    attribute.Write(out);
    const std::string text = stream.str();
    return Bytes(text.begin(), text.end());
}

std::string Text(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The stream position is taken right after the constructor, so consumed tells whether the reader
// stopped at the end of the record. Format errors thrown by the constructor pass on to the caller.
RmAttrib ReadBack(const Bytes& bytes, VmFileVersion version, std::streamoff* consumed = nullptr) {
    std::istringstream stream(Text(bytes));
    VmInput in(stream, version);
    RmAttrib attribute(in);
    if (consumed)
        *consumed = in.tellg();
    return attribute;
}

// The first part is taken by value, so appending to it leaves the caller's bytes alone.
Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Str(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// The versions that the format tests write. Version 13 is missing because its records are only
// read here, from bytes made by hand.
const VmFileVersion kWritten[] = {VmVersion18, VmVersion23, VmVersion28};

} // namespace

// In versions 23 and 28 the type byte 0x0B is followed by three bytes, of which the last two carry
// flags, then id and value. Version 18 has one flag byte and a four-byte length that counts the
// whole record: 6 + 2 + 2 = 10 for "A" and "B".
TEST(Attrib, RecordBytesInEveryVersion) {
    struct Case {
        const char* what;
        RmAttrib attribute;
        VmFileVersion version;
        Bytes bytes;
    };
    RmAttrib flagged("A", "B");
    flagged.SetFlag(0x10);
    // Stored as a number, "007" would come back as "7". It is therefore written as text and
    // without the enumeration bit, although the flag is set.
    RmAttrib leadingZero("K", "007");
    leadingZero.SetFlag(RmAttrib::FlagEnum);
    // Enumerations in versions 18 and 23 hold the number in two bytes, low byte first and without
    // a closing zero: -2 becomes FE FF. The limits 32767 and -32768 still fit, whereas 40000 would
    // read back as -25536. Version 28 writes digits, so it can keep the enumeration bit for wide
    // numbers.
    const Case cases[] = {
        {"text 28", RmAttrib("A", "B"), 28, {0x0B, 0, 0, 0, 'A', 0, 'B', 0}},
        {"text 23", RmAttrib("A", "B"), 23, {0x0B, 0, 0, 0, 'A', 0, 'B', 0}},
        {"text 18", RmAttrib("A", "B"), 18, {0x0B, 0, 10, 0, 0, 0, 'A', 0, 'B', 0}},
        {"enum 23", RmAttrib("K", 5, true), 23, {0x0B, 0, 0, 0x40, 'K', 0, 5, 0}},
        {"enum 28", RmAttrib("K", 5, true), 28, {0x0B, 0, 0, 0x40, 'K', 0, '5', 0}},
        {"enum 18", RmAttrib("K", 5, true), 18, {0x0B, 0x08, 10, 0, 0, 0, 'K', 0, 5, 0}},
        {"negative enum 23", RmAttrib("K", -2, true), 23, {0x0B, 0, 0, 0x40, 'K', 0, 0xFE, 0xFF}},
        {"int not enum 23", RmAttrib("K", 5, false), 23, {0x0B, 0, 0, 0, 'K', 0, '5', 0}},
        // A number beyond 16 bits goes out as text in the versions that would wrap it.
        {"wide enum 23",
         RmAttrib("K", 40000, true),
         23,
         {0x0B, 0, 0, 0, 'K', 0, '4', '0', '0', '0', '0', 0}},
        {"wide enum 18",
         RmAttrib("K", -40000, true),
         18,
         {0x0B, 0, 15, 0, 0, 0, 'K', 0, '-', '4', '0', '0', '0', '0', 0}},
        {"wide enum 28",
         RmAttrib("K", 40000, true),
         28,
         {0x0B, 0, 0, 0x40, 'K', 0, '4', '0', '0', '0', '0', 0}},
        {"edge enum 23", RmAttrib("K", 32767, true), 23, {0x0B, 0, 0, 0x40, 'K', 0, 0xFF, 0x7F}},
        {"edge enum 18",
         RmAttrib("K", -32768, true),
         18,
         {0x0B, 0x08, 10, 0, 0, 0, 'K', 0, 0x00, 0x80}},
        {"text that is no canonical number 23",
         leadingZero,
         23,
         {0x0B, 0, 0, 0, 'K', 0, '0', '0', '7', 0}},
        {"long id 18", RmAttrib("ABCDEFGHIJKLMNO", "V"), 18,
         Concat(Concat({0x0B, 0, 17, 0, 0, 0}, Str("ABCDEFGH")), {0, 'V', 0})},
        {"other flags 28", flagged, 28, {0x0B, 0, 0x10, 0, 'A', 0, 'B', 0}},
        {"other flags 18", flagged, 18, {0x0B, 0x10, 10, 0, 0, 0, 'A', 0, 'B', 0}},
        {"empty value 28", RmAttrib("A", ""), 28, {0x0B, 0, 0, 0, 'A', 0, 0}},
    };
    for (const auto& c : cases) {
        const Bytes bytes = Written(c.attribute, c.version);
        EXPECT_EQ(bytes, c.bytes) << c.what;
        // ItemSize has to foretell the length exactly, including the cut id of version 18 and the
        // change from number to text.
        EXPECT_EQ(c.attribute.ItemSize(c.version), bytes.size()) << c.what;
    }
}

TEST(Attrib, RoundTripInEveryVersion) {
    RmAttrib drawn("LABEL", "a text that does not fit inline");
    drawn.UseDrawData();
    // One letter each for id and value would fit inline; the draw data alone puts this attribute
    // outside.
    RmAttrib shortDrawn("L", "x");
    shortDrawn.UseDrawData();
    // The set mixes short and long data, both kinds of value, an empty value and draw data. 70000
    // loses its enumeration bit in versions 18 and 23, yet its second record is the same, since
    // the first was already written as text.
    const RmAttrib attributes[] = {
        RmAttrib("A", "B"),
        RmAttrib("K", 5, true),
        RmAttrib("K", -32768, true),
        RmAttrib("K", 70000, true),
        RmAttrib("NAME", "123456789012345678901234567890"),
        RmAttrib("R", 2.5, 2),
        RmAttrib("E", ""),
        drawn,
        shortDrawn,
    };
    for (const auto& attribute : attributes) {
        for (VmFileVersion version : kWritten) {
            const Bytes bytes = Written(attribute, version);
            ASSERT_EQ(attribute.ItemSize(version), bytes.size()) << attribute.GetId();
            std::streamoff consumed = 0;
            RmAttrib back = ReadBack(bytes, version, &consumed);
            // Reading too far or too little would not show in the values but would put the reader
            // out of step for a following record.
            EXPECT_EQ(consumed, static_cast<std::streamoff>(bytes.size()));
            EXPECT_EQ(back.GetId(), attribute.GetId()) << version;
            EXPECT_EQ(back.GetString(), attribute.GetString()) << version;
            EXPECT_EQ(back.GetDrawData() != nullptr, attribute.GetDrawData() != nullptr);
            // The same record again: flags and draw data came back whole.
            EXPECT_EQ(Written(back, version), bytes) << attribute.GetId() << " " << version;
        }
    }
}

// The older versions give up the enumeration bit to keep the number. GetInt still works because it
// reads the number from the text.
TEST(Attrib, WideEnumerationComesBackAsTextInOldVersions) {
    const RmAttrib wide("K", 40000, true);
    for (VmFileVersion version : {VmVersion18, VmVersion23}) {
        RmAttrib back = ReadBack(Written(wide, version), version);
        EXPECT_EQ(back.GetInt(), 40000);
        EXPECT_FALSE(back.IsEnum());
    }
    RmAttrib back = ReadBack(Written(wide, VmVersion28), VmVersion28);
    EXPECT_EQ(back.GetInt(), 40000);
    EXPECT_TRUE(back.IsEnum());
}

TEST(Attrib, VersionEighteenCutsTheIdToEightCharacters) {
    const RmAttrib attribute("ABCDEFGHIJKLMNO", "V");
    const Bytes bytes = Written(attribute, VmVersion18);
    // Six bytes of header, eight of the id, its closing zero, and "V" with its own zero: 17.
    EXPECT_EQ(attribute.ItemSize(VmVersion18), 6u + 8 + 1 + 2);
    EXPECT_EQ(ReadBack(bytes, VmVersion18).GetId(), "ABCDEFGH");
}

// A version 13 record has the type, a flag byte, four bytes that do not affect the result, a
// two-byte number and a nine-byte id slot. With number 0 a text value follows; with another number
// that is the value and the record ends after the slot.
TEST(Attrib, ReadsHandMadeVersionThirteenRecords) {
    // Only the header and slot are made here; the caller adds draw data or a text value behind
    // them. The number goes in low byte first, so 40000 becomes 40 9C.
    auto record = [](unsigned char flags, unsigned number, const Bytes& slot) {
        Bytes bytes = {0x0B,
                       flags,
                       0xAA,
                       0xBB,
                       0xCC,
                       0xDD,
                       static_cast<unsigned char>(number & 0xFF),
                       static_cast<unsigned char>(number >> 8)};
        return Concat(bytes, slot);
    };
    const Bytes slotPT = {'P', 'T', 0, 0, 0, 0, 0, 0, 0};
    // Eight characters are the longest id, because the ninth byte of the slot must hold the
    // closing zero.
    const Bytes slotFull = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 0};

    RmAttrib text =
        ReadBack(Concat(record(0, 0, slotPT), Str(std::string("  x y \t") + '\0')), VmVersion13);
    EXPECT_EQ(text.GetId(), "PT");
    // Blanks and tabs go from both ends of the value, while the blank between x and y stays.
    EXPECT_EQ(text.GetString(), "x y");
    EXPECT_FALSE(text.IsEnum());

    RmAttrib number = ReadBack(record(0, 5, slotFull), VmVersion13);
    EXPECT_EQ(number.GetId(), "ABCDEFGH");
    EXPECT_EQ(number.GetString(), "5");
    EXPECT_TRUE(number.IsEnum());

    // The number is unsigned in this version.
    EXPECT_EQ(ReadBack(record(0, 40000, slotPT), VmVersion13).GetInt(), 40000);

    // The selected bit of the packed flags is carried.
    RmAttrib selected = ReadBack(record(0x80, 3, slotPT), VmVersion13);
    EXPECT_TRUE(selected.HasFlag(0x10000000));

    // Draw data follows the id slot, before the value.
    RmAttrib drawn("X", "");
    drawn.UseDrawData();
    const Bytes drawnBytes = Written(drawn, VmVersion28);
    // Cuts the bare draw data out of a version 28 record: four header bytes go from the front, and
    // from the back the three bytes of "X", its zero and the zero of the empty value.
    const Bytes drawRecord(drawnBytes.begin() + 4, drawnBytes.end() - 3);
    std::streamoff consumed = 0;
    const Bytes withDraw =
        Concat(Concat(record(0, 0, slotPT), drawRecord), Str(std::string("v") + '\0'));
    RmAttrib back = ReadBack(withDraw, VmVersion13, &consumed);
    EXPECT_NE(back.GetDrawData(), nullptr);
    EXPECT_EQ(back.GetString(), "v");
    EXPECT_EQ(consumed, static_cast<std::streamoff>(withDraw.size()));
}

TEST(Attrib, MalformedRecordsAreFormatErrors) {
    // A read counts as a proper failure only if it has the format key and its detail speaks of an
    // offset. A record that reads without error gives false.
    auto fails = [](const Bytes& bytes, VmFileVersion version) {
        try {
            ReadBack(bytes, version);
        } catch (const Exception& e) {
            return e.Key() == "VA_ERROR_FILE_FORMAT" &&
                   e.Detail().find("offset") != std::string::npos;
        }
        return false;
    };
    // Every cut of a good record fails cleanly.
    RmAttrib drawn("LABEL", "value");
    drawn.UseDrawData();
    for (const RmAttrib& attribute : {RmAttrib("ID", "value"), RmAttrib("K", 7, true), drawn}) {
        for (VmFileVersion version : kWritten) {
            const Bytes bytes = Written(attribute, version);
            // The cuts run from an empty stream to one byte short of the whole record. The full
            // length is left out because it is valid.
            for (std::size_t cut = 0; cut < bytes.size(); ++cut)
                EXPECT_TRUE(
                    fails(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)),
                          version))
                    << attribute.GetId() << " " << version << " cut " << cut;
        }
    }
    // A version 13 id that fills its slot without a zero byte.
    EXPECT_TRUE(fails({0x0B, 0, 0, 0, 0, 0, 1, 0, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I'},
                      VmVersion13));
    // A version 13 id that begins with the byte of a draw data record: no later
    // version could store it readably.
    EXPECT_TRUE(fails({0x0B, 0, 0, 0, 0, 0, 1, 0, 1, 'A', 0, 0, 0, 0, 0, 0, 0}, VmVersion13));
    // The same after a draw data record, where it would read but never write back.
    RmAttrib drawnX("X", "v");
    drawnX.UseDrawData();
    Bytes oddAfterDraw = Written(drawnX, VmVersion28);
    // The record ends with X, 0, v, 0, so the fourth byte from the end is the id's only letter.
    oddAfterDraw[oddAfterDraw.size() - 4] = 1; // the id "X" becomes the byte 1
    EXPECT_TRUE(fails(oddAfterDraw, VmVersion28));
    // Another record type.
    EXPECT_TRUE(fails({0x0C, 0, 0, 0, 'A', 0, 'B', 0}, VmVersion28));
    // The length of 10 is correct for this record, so the type byte must be what makes the read
    // fail.
    EXPECT_TRUE(fails({0x0C, 0, 10, 0, 0, 0, 'A', 0, 'B', 0}, VmVersion18));
}

TEST(Attrib, AnIdThatWouldReadAsDrawDataIsNotWritten) {
    // The literal is split because a hex escape takes in as many hex digits as follow; written
    // together, the A would become part of the number.
    const RmAttrib odd(std::string("\x01"
                                   "A"),
                       "v");
    for (VmFileVersion version : kWritten) {
        std::ostringstream os;
        VmOutput out(os, version);
        try {
            odd.Write(out);
            // Write has to refuse such an id in each version. Coming back without an exception is
            // the failure here.
            FAIL() << version;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Key(), "VA_ERROR_FILE_WRITE");
        }
    }
}

TEST(Attrib, StorageRuleMovesBetweenInlineAndOutside) {
    // Inline means that the text lies within the object itself, so its address is compared with
    // the object's own range.
    auto isInline = [](const RmAttrib& a) {
        const char* p = a.DataPointer();
        const char* self = reinterpret_cast<const char*>(&a);
        return p >= self && p < self + sizeof(RmAttrib);
    };
    // Both texts have nine characters and a closing zero each: 2 * 10 = 20 bytes, the most that
    // stays inline. One more character makes 21 and moves the data outside.
    RmAttrib attribute("IDENT1234", "VALUE1234");
    EXPECT_FALSE(attribute.HasFlag(RmAttrib::FlagOutside));
    EXPECT_TRUE(isInline(attribute));
    EXPECT_EQ(attribute.DataSize(), 20u);
    EXPECT_EQ(attribute.BufferSize(), 20u);
    EXPECT_STREQ(attribute.DataPointer(), "IDENT1234");
    EXPECT_STREQ(attribute.ValuePointer(), "VALUE1234");

    attribute.SetString("VALUE12345");
    EXPECT_TRUE(attribute.HasFlag(RmAttrib::FlagOutside));
    EXPECT_FALSE(isInline(attribute));
    EXPECT_EQ(attribute.DataSize(), 21u);
    EXPECT_EQ(attribute.GetId(), "IDENT1234");
    EXPECT_EQ(attribute.GetString(), "VALUE12345");

    // The move works in both directions: shorter data returns into the object and the outside flag
    // goes. Pointers to the text from before such a change must not be kept.
    attribute.SetString("V");
    EXPECT_FALSE(attribute.HasFlag(RmAttrib::FlagOutside));
    EXPECT_TRUE(isInline(attribute));
    EXPECT_EQ(attribute.GetString(), "V");

    // A longer id moves it out again and keeps the value.
    attribute.SetId("A_VERY_LONG_ATTRIBUTE_ID");
    EXPECT_TRUE(attribute.HasFlag(RmAttrib::FlagOutside));
    EXPECT_EQ(attribute.GetString(), "V");

    attribute.SetId("S");
    EXPECT_FALSE(attribute.HasFlag(RmAttrib::FlagOutside));

    // Draw data puts even short data outside, behind the block.
    VmDrawData* draw = attribute.UseDrawData();
    ASSERT_NE(draw, nullptr);
    // Asking again gives the block already there, through either method, so existing draw data is
    // not replaced.
    EXPECT_EQ(attribute.UseDrawData(), draw);
    EXPECT_EQ(attribute.AllocateDrawData(), draw);
    EXPECT_TRUE(attribute.HasFlag(RmAttrib::FlagOutside | RmAttrib::FlagDrawData));
    // The outside buffer now holds the draw data first and the texts after it. DataSize still
    // counts the texts alone.
    EXPECT_EQ(attribute.BufferSize(), attribute.DataSize() + RmAttrib::DrawDataSize);
    EXPECT_GE(attribute.DataPointer() - reinterpret_cast<const char*>(draw), 28);
    EXPECT_EQ(attribute.GetId(), "S");
    EXPECT_EQ(attribute.GetString(), "V");

    // A change of value keeps the draw data.
    attribute.SetString("W");
    ASSERT_NE(attribute.GetDrawData(), nullptr);
    EXPECT_EQ(Written(attribute, VmVersion28).size(), attribute.ItemSize(VmVersion28));

    attribute.ClearDrawData();
    EXPECT_EQ(attribute.GetDrawData(), nullptr);
    // Without the block only "S" and "W" with their zeros are left, four bytes, so the data
    // returns inline in the same call.
    EXPECT_FALSE(attribute.HasFlag(RmAttrib::FlagOutside | RmAttrib::FlagDrawData));
    EXPECT_TRUE(isInline(attribute));
    EXPECT_EQ(attribute.GetString(), "W");

    // Too long for the inline area: ClearDrawData leaves it outside.
    RmAttrib longer("IDENT1234", "VALUE12345");
    longer.UseDrawData();
    longer.ClearDrawData();
    EXPECT_TRUE(longer.HasFlag(RmAttrib::FlagOutside));
    EXPECT_FALSE(longer.HasFlag(RmAttrib::FlagDrawData));
    // Ten bytes of id and eleven of value make 21, one too many for inline. The buffer shrinks to
    // the texts alone and only the draw data flag is dropped.
    EXPECT_EQ(longer.BufferSize(), 21u);

    // The storage bits are not the caller's to set.
    RmAttrib plain("A", "B");
    // Were these bits taken over, the attribute would claim an outside block and draw data that it
    // does not have.
    plain.SetFlag(RmAttrib::FlagOutside | RmAttrib::FlagDrawData);
    EXPECT_EQ(plain.GetDrawData(), nullptr);
    EXPECT_TRUE(isInline(plain));
}

// UseDrawData starts a new block with the default values. AllocateDrawData is checked only for
// giving the block that GetDrawData later returns, so a caller should fill it and not count on its
// first contents.
TEST(Attrib, DrawDataOfNewBlocks) {
    RmAttrib used("A", "B");
    EXPECT_EQ(*used.UseDrawData(), VmDrawData::Default());
    RmAttrib read("A", "B");
    VmDrawData* blank = read.AllocateDrawData();
    blank->SetValue(7);
    EXPECT_EQ(read.GetDrawData()->GetValue(), 7);
}

TEST(Attrib, CopyIsDeepAndKeepsTheLowFlags) {
    RmAttrib original("IDENTIFIER", "A VALUE OUTSIDE");
    // 0x800000 is bit 23 and is copied, 0x1000000 is bit 24 and is not: a copy takes the low 24
    // bits. The storage flags are true on the copy because it has its own buffer with its own draw
    // data.
    original.SetFlag(0x10 | 0x800000 | 0x1000000);
    original.UseDrawData();
    RmAttrib copy(original);
    EXPECT_TRUE(copy.HasFlag(0x10 | 0x800000));
    EXPECT_FALSE(copy.HasFlag(0x1000000));
    EXPECT_TRUE(copy.HasFlag(RmAttrib::FlagOutside | RmAttrib::FlagDrawData));
    EXPECT_NE(copy.GetDrawData(), original.GetDrawData());
    EXPECT_NE(copy.DataPointer(), original.DataPointer());
    EXPECT_EQ(Written(copy, VmVersion28), Written(original, VmVersion28));
    // Changing the copy would show in the original if the two still shared a buffer.
    copy.SetString("changed");
    EXPECT_EQ(original.GetString(), "A VALUE OUTSIDE");

    RmAttrib assigned("X", "Y");
    assigned = original;
    EXPECT_EQ(assigned.GetId(), "IDENTIFIER");
    EXPECT_NE(assigned.GetDrawData(), nullptr);
    // Assigning from an attribute without draw data must drop the target's block and not keep it
    // beside the new text.
    assigned = RmAttrib("S", "T");
    EXPECT_EQ(assigned.GetDrawData(), nullptr);
    EXPECT_EQ(assigned.GetString(), "T");
    // An assignment that gave up its own buffer before reading the source would lose the value
    // here.
    assigned = assigned;
    EXPECT_EQ(assigned.GetString(), "T");
}

TEST(Attrib, ValueSetters) {
    RmAttrib attribute("A", 12, true);
    EXPECT_TRUE(attribute.IsEnum());
    EXPECT_EQ(attribute.GetInt(), 12);
    // Setting a text trims it and ends the enumeration, even if the flag was set before. Six
    // characters remain of the padded text.
    attribute.SetString("  padded\t ");
    EXPECT_EQ(attribute.GetString(), "padded");
    EXPECT_FALSE(attribute.IsEnum());
    EXPECT_EQ(attribute.Length(), 6u);
    attribute.SetInt(-4, true);
    EXPECT_TRUE(attribute.IsEnum());
    // The value is kept as text with the given decimals, so 2.26 with one decimal is stored as 2.3
    // and the lost digits cannot be read back.
    attribute.SetReal(2.26, 1);
    EXPECT_FALSE(attribute.IsEnum());
    EXPECT_DOUBLE_EQ(attribute.GetReal(), 2.3);
    attribute.SetInt(7, false);
    EXPECT_FALSE(attribute.IsEnum());
    EXPECT_EQ(attribute.GetString(), "7");
    // A zero byte would end the value: the text is cut there.
    attribute.SetString(std::string_view("ab\0cd", 5));
    EXPECT_EQ(attribute.GetString(), "ab");
    attribute.SetString("");
    // Empty looks at the value alone; the id stays.
    EXPECT_TRUE(attribute.Empty());
    EXPECT_EQ(attribute.GetId(), "A");
}

TEST(Attrib, IsCodeFieldAndName) {
    struct Case {
        const char* id;
        bool field;
    };
    // A code field is exactly a capital T and one digit from 1 to 6. A longer id such as T12 must
    // not pass for T1.
    const Case cases[] = {{"T1", true}, {"T6", true},   {"T0", false}, {"T7", false},
                          {"T", false}, {"T12", false}, {"t1", false}, {"X1", false}};
    for (const auto& c : cases)
        EXPECT_EQ(RmAttrib(c.id, "v").IsCodeField(), c.field) << c.id;
    EXPECT_EQ(RmAttrib("NO_SUCH_RESOURCE_ID", "v").GetName(), "NO_SUCH_RESOURCE_ID");

    // The name is looked up under "SA_ATTRIB_" and the id. The entry is visible beyond this
    // attribute, so it is removed again before the test ends, and the name then falls back to the
    // id.
    cairn::Resource::Add("SA_ATTRIB_TREE", "Kind of tree");
    const RmAttrib tree("TREE", "oak");
    EXPECT_EQ(tree.GetName(), "Kind of tree");
    std::string out;
    EXPECT_TRUE(
        tree.GetShownValue(nullptr, true, out, RmAttrib::OptionName | RmAttrib::OptionStored));
    EXPECT_EQ(out, "Kind of tree=oak");
    EXPECT_TRUE(tree.GetShownValue(
        nullptr, true, out, RmAttrib::OptionId | RmAttrib::OptionName | RmAttrib::OptionStored));
    // Id and name can be asked for together; they appear in that order, each followed by an equals
    // sign.
    EXPECT_EQ(out, "TREE=Kind of tree=oak");
    cairn::Resource::Remove("SA_ATTRIB_TREE");
    EXPECT_EQ(tree.GetName(), "TREE");
}

TEST(Attrib, ShownValue) {
    RmAttribData definition;
    definition.id = "K";
    definition.name = "Kind";
    definition.Add(new RmString(5, "Oak"));
    // A copy with the same entries but no name, to show that the id takes the name's place.
    RmAttribData unnamed(definition);
    unnamed.name.clear();
    const RmAttrib enumerated("K", 5, true);
    const RmAttrib unknown("K", 6, true);
    const RmAttrib text("K", "free");
    RmAttrib drawn("K", "drawn");
    drawn.UseDrawData();
    struct Case {
        const RmAttrib* attribute;
        const RmAttribData* definition;
        bool codeFile;
        unsigned int options;
        const char* shown;
    };
    // Options 1 and 2 put the id and the name in front, 4 shows the value as stored and 8 the
    // definition's text for its number. If there is no value to show, the prefixes go as well.
    // With 0x10, an attribute that has draw data shows nothing.
    const Case cases[] = {
        {&enumerated, &definition, true, 8, "Oak"},
        {&enumerated, &definition, true, 4, "5"},
        {&enumerated, &definition, true, 1 | 8, "K=Oak"},
        {&enumerated, &definition, true, 2 | 8, "Kind=Oak"},
        {&enumerated, &definition, true, 1 | 2 | 8, "K=Kind=Oak"},
        {&enumerated, &unnamed, true, 2 | 8, "K=Oak"}, // a nameless definition: the id
        {&enumerated, nullptr, true, 8, ""},           // no definition: nothing to show
        {&unknown, &definition, true, 8, ""},          // no entry of that number
        {&enumerated, nullptr, false, 8, "5"},         // no code file: the number as stored
        {&text, &definition, true, 8, "free"},
        {&text, nullptr, true, 2 | 4, "K=free"}, // no resource text: the id
        {&text, nullptr, true, 1 | 2 | 4, "K=free"},
        {&text, nullptr, true, 0, ""},
        {&drawn, nullptr, true, 4, "drawn"},
        {&drawn, nullptr, true, 4 | 0x10, ""},
    };
    for (const auto& c : cases) {
        // The leftover text makes sure that a call with nothing to show empties the string instead
        // of leaving it alone.
        std::string out = "stale";
        const bool shown = c.attribute->GetShownValue(c.definition, c.codeFile, out, c.options);
        EXPECT_EQ(out, c.shown) << c.attribute->GetString() << " options " << c.options;
        EXPECT_EQ(shown, !out.empty());
    }
}

TEST(AttribData, EntriesAndChecks) {
    RmAttribData definition;
    definition.Add(new RmString(1, "Oak"));
    definition.Add(new RmString(2, "Beech"));
    // The number 2 is there twice. Both entries are kept and counted, but a lookup by number gives
    // the first, "Beech".
    definition.Add(new RmString(2, "Second two"));
    EXPECT_EQ(definition.Amount(), 3u);
    EXPECT_EQ(definition.AttrValue(2), "Beech");
    EXPECT_EQ(definition.AttrValue(3), "");
    EXPECT_EQ(definition.AttrId("Beech"), 2);
    // Upper and lower case differ in the lookup, and 0 is the answer for a text that is not found.
    EXPECT_EQ(definition.AttrId("beech"), 0);

    struct Case {
        int number;
        const char* text;
        bool ok;
    };
    // A number other than 0 decides by itself: 3 fails although "Oak" exists, and 1 passes with an
    // empty text. With 0 the text is looked up instead.
    const Case enumCases[] = {
        {1, "", true}, {3, "Oak", false}, {0, "Oak", true}, {0, "Pine", false}};
    for (const auto& c : enumCases)
        EXPECT_EQ(definition.CheckAttr(c.number, c.text), c.ok) << c.number << " " << c.text;

    RmAttribData copy(definition);
    // Emptying the original shows that the copy has entries of its own, in the same order.
    definition.Clear();
    EXPECT_EQ(definition.Amount(), 0u);
    EXPECT_EQ(definition.AttrValue(1), "");
    EXPECT_EQ(copy.Amount(), 3u);
    EXPECT_EQ(copy.AttrValue(2), "Beech");
    EXPECT_EQ(copy.First()->GetNext()->GetNext()->text, "Second two");

    RmAttribData range;
    range.flags = RmAttribData::FlagAny;
    range.minimum = 1.5;
    range.maximum = 3;
    // Both limits belong to the range, so 1.5 and 3 pass and 1.49 and 3.01 do not. Here the text
    // is tested and the number ignored: 9 with "2" passes.
    const Case rangeCases[] = {
        {0, "1.5", true}, {0, "3", true}, {0, "3.01", false}, {0, "1.49", false}, {9, "2", true}};
    for (const auto& c : rangeCases)
        EXPECT_EQ(range.CheckAttr(c.number, c.text), c.ok) << c.text;
    // Equal limits mean that there is no range, so even a text that is no number is accepted.
    range.maximum = range.minimum;
    EXPECT_TRUE(range.CheckAttr(0, "anything"));
}

namespace {

// The id test without measuring the stored id: inline and outside data, with and
// without draw data, ids that are a prefix of the other, and a zero byte in the
// asked id, which no stored id holds.
TEST(Attrib, HasIdMatchesExactlyTheId) {
    struct Case {
        std::string id, value;
        bool draw;
        std::string_view asked;
        bool expected;
    };
    // Thirty characters do not fit the 20 inline bytes, so this id lies outside even with a short
    // value.
    const std::string longId(30, 'L');
    const Case cases[] = {
        {"A", "B", false, "A", true},
        {"A", "B", false, std::string_view("A\0B", 3), false},
        {"A", "B", false, "AB", false},
        {"AB", "x", false, "A", false},
        {"T1", "123", false, "T1", true},
        {"HEIGHT", "1.750", false, "HEIGHT", true},
        {"SEVENTEEN_CHARS_X", "", false, "SEVENTEEN_CHARS_X", true},
        {"ID", std::string(25, 'v'), false, "ID", true},
        {"ID", std::string(25, 'v'), false, "I", false},
        {longId, "v", false, longId, true},
        {longId, "v", false, longId.substr(1), false},
        {"TEXT", "wall", true, "TEXT", true},
        {"TEXT", "wall", true, "TEX", false},
        {"", "x", false, "", true},
    };
    for (const Case& c : cases) {
        RmAttrib attribute(c.id, c.value);
        if (c.draw)
            attribute.UseDrawData();
        // "A" with value "B" is stored as A, 0, B, 0. Asking for the three bytes A, 0, B matches
        // that memory but runs past the id, so the answer must be false.
        EXPECT_EQ(attribute.HasId(c.asked), c.expected) << c.id << " asked " << c.asked;
        // Both views must find their text wherever it is stored, inline, outside or behind draw
        // data, so they are checked for the same cases.
        EXPECT_EQ(attribute.IdView(), c.id);
        EXPECT_EQ(attribute.ValueView(), c.value);
    }
}

} // namespace
