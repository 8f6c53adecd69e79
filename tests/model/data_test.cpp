/*
 * Exercises RmData, a record that holds the fields T1 to T6 and free attributes together in one
 * linked chain. Helpers turn a record into bytes through in-memory streams, or into an "id=value"
 * text, so a test can compare whole chains and byte sequences, order included. The reader tests
 * join the bytes of single attributes, which lets them present repeated ids and digit ids
 * directly. In a field mask, bit 0 stands for T1 and bit 5 for T6.
 */
#include "tarn/base/constants.h"
#include "tarn/model/data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "platform/cairn/datetime.h"
#include "platform/fellbase/drawdata.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/transformation.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The mask chooses among T1 to T6 only. Free attributes and draw data are written with every mask,
// so mask 0 can still give bytes.
Bytes DataBytes(const RmData& data, VmFileVersion version, unsigned int mask) {
    std::ostringstream stream;
    VmOutput out(stream, version);
    data.WriteData(out, mask);
    const std::string text = stream.str();
    return Bytes(text.begin(), text.end());
}

Bytes AttribBytes(const RmData& data, VmFileVersion version) {
    std::ostringstream stream;
    VmOutput out(stream, version);
    data.WriteAttribs(out);
    const std::string text = stream.str();
    return Bytes(text.begin(), text.end());
}

// Writes one attribute with no record around it. Such pieces set end to end form a valid data
// record, which is how the reader tests build their input.
Bytes RecordBytes(const RmAttrib& attribute, VmFileVersion version) {
    std::ostringstream stream;
    VmOutput out(stream, version);
    attribute.Write(out);
    const std::string text = stream.str();
    return Bytes(text.begin(), text.end());
}

// The first argument is a copy that grows into the result, so the caller's pieces stay unchanged
// and calls can be nested.
Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Reads a data record and checks that it took every byte.
RmData ReadData(const Bytes& bytes, VmFileVersion version) {
    std::istringstream stream(std::string(bytes.begin(), bytes.end()));
    VmInput in(stream, version);
    RmData data;
    data.ReadData(in);
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and so cannot stand
    // in a function that returns one.
    EXPECT_TRUE(in.AtEnd());
    return data;
}

// The chain as "id=value" items in order.
std::string Chain(const RmData& data) {
    std::string text;
    // Follows the raw links, so fields and free attributes appear mixed as they are stored, and an
    // id held twice would show twice.
    for (const RmAttrib* a = data.AttribChain(); a; a = a->GetNext()) {
        if (!text.empty())
            text += ' ';
        text += a->GetId() + "=" + a->GetString();
    }
    return text;
}

// Version 18 has a record header of its own, while 23 and 28 give the same bytes in
// DataRecordBytes. Loops over this list therefore cover both layouts.
const VmFileVersion kWritten[] = {VmVersion18, VmVersion23, VmVersion28};

} // namespace

TEST(Data, SettersKeepOneAttributePerIdAndNoEmptyValue) {
    RmData data;
    data.SetString(tarn::field::T2, "L1");
    data.SetString("X", "1");
    // The id "T2" and the index constant reach the same attribute. The new value takes the old
    // one's place in the chain, ahead of X.
    data.SetString("T2", "L2");
    EXPECT_EQ(Chain(data), "T2=L2 X=1");
    // Blanks alone count as empty, so this removes X instead of storing two spaces.
    data.SetString("X", "  ");
    EXPECT_EQ(Chain(data), "T2=L2");
    data.SetString("Y", "");
    EXPECT_EQ(Chain(data), "T2=L2");
    data.SetString(tarn::field::T2, "");
    EXPECT_TRUE(data.IsEmpty(1));
    EXPECT_TRUE(data.IsEmpty("T2"));
    // A missing field reads as an empty string, not as a null pointer.
    EXPECT_STREQ(data.GetField(tarn::field::T2), "");
    EXPECT_EQ(data.AttribChain(), nullptr);

    // Two parts are joined with a colon only if both have text, so T4 below becomes "7" and not
    // ":7".
    data.SetString(tarn::field::T1, "A", "12");
    data.SetString(tarn::field::T4, "", "7");
    EXPECT_EQ(data.GetString(tarn::field::T1), "A:12");
    EXPECT_EQ(data.GetString(tarn::field::T4), "7");
    data.SetInt(4, -3);
    // The value is rounded to one decimal when it is stored, so 1.26 reads back as 1.3. Index 5 is
    // T6.
    data.SetReal(5, 1.26, 1);
    EXPECT_EQ(data.GetInt(4), -3);
    EXPECT_DOUBLE_EQ(data.GetReal(5), 1.3);
    EXPECT_EQ(data.GetInt("MISSING"), 0);
    // Indexes outside T1 to T6 name nothing.
    data.SetString(6, "x");
    data.SetString(-1, "x");
    EXPECT_STREQ(data.GetField(6), "");
    EXPECT_EQ(Chain(data), "T1=A:12 T4=7 T5=-3 T6=1.3");

    RmData one("ID", "value");
    EXPECT_EQ(Chain(one), "ID=value");
}

// The text decides, not its numeric value: only a missing value and exactly "0" are zero, while
// "0.0" and "00" are not.
TEST(Data, IsZero) {
    struct Case {
        const char* value;
        bool zero;
    };
    const Case cases[] = {{"", true}, {"0", true}, {"0.0", false}, {"00", false}, {"1", false}};
    for (const auto& c : cases) {
        RmData data;
        data.SetString(tarn::field::T3, c.value);
        EXPECT_EQ(data.IsZero(2), c.zero) << c.value;
        EXPECT_EQ(data.IsZero("T3"), c.zero) << c.value;
    }
}

// A text that begins with a digit has its leading number counted, so 7-X plus 3 gives 10-X.
// Otherwise the last number counts, as in A1B2. A decimal part belongs to its number and is kept:
// A1.2.3 ends in 2.3, which becomes 3.3. A text without digits stays as it is, and a negative
// result brings its sign along, so A1 minus 2 gives A-1.
TEST(Data, AddIntCountsTheNumberInTheText) {
    struct Case {
        const char* before;
        int step;
        const char* after;
    };
    const Case cases[] = {
        {"A12", 1, "A13"}, {"12B", 1, "13B"},     {"A9", 1, "A10"},        {"ABC", 1, "ABC"},
        {"99", 1, "100"},  {"A12", -2, "A10"},    {"1.5", 1, "2.5"},       {"P1.25", 2, "P3.25"},
        {"12.", 1, "13."}, {"A.5", 1, "A.6"},     {"A1B2", 1, "A1B3"},     {"7-X", 3, "10-X"},
        {"A1", -2, "A-1"}, {"1.2.3", 1, "2.2.3"}, {"A1.2.3", 1, "A1.3.3"}, {"", 1, ""},
        {"A.", 1, "A."},
    };
    for (const auto& c : cases) {
        RmData data;
        data.SetString(tarn::field::T4, c.before);
        data.AddInt(3, c.step);
        EXPECT_EQ(data.GetString(tarn::field::T4), c.after) << c.before << " + " << c.step;
    }
}

// Bits 0 to 5 of the SetFields mask select the fields. The same bit moved up by 8 keeps a field
// that already has a value, so 1 << 8 guards T1 and 1 << 10 guards T3.
TEST(Data, SetFieldsKeepBits) {
    RmData source;
    for (int i = 0; i < 6; ++i)
        source.SetString(i, "S" + std::to_string(i + 1));
    source.SetString(tarn::field::T5, "");

    RmData data;
    data.SetString(tarn::field::T1, "D1");
    data.SetString(tarn::field::T2, "D2");
    data.SetString(tarn::field::T5, "D5");
    data.SetString("FREE", "f");
    // T1 keeps its value (bit 8), T2 is overwritten, T3 is filled (keep bit but
    // empty here), T5 is deleted (empty in the source), T6 is not selected.
    data.SetFields(source, 1 | 2 | 4 | 16 | (1 << 8) | (1 << 10));
    EXPECT_EQ(data.GetString(tarn::field::T1), "D1");
    EXPECT_EQ(data.GetString(tarn::field::T2), "S2");
    EXPECT_EQ(data.GetString(tarn::field::T3), "S3");
    EXPECT_TRUE(data.IsEmpty(4));
    EXPECT_TRUE(data.IsEmpty(5));
    // SetFields works on T1 to T6 only, so the free attribute survives.
    EXPECT_EQ(data.GetString("FREE"), "f");

    EXPECT_TRUE(data.EqualFields(source, 2 | 4));
    EXPECT_FALSE(data.EqualFields(source, 1));
    // T5 is missing on both sides, which counts as equal. T6 below differs because only the source
    // has it.
    EXPECT_TRUE(data.EqualFields(source, 16));
    EXPECT_FALSE(data.EqualFields(source, 32));
    // An empty mask compares nothing and so reports equality.
    EXPECT_TRUE(data.EqualFields(source, 0));

    data.ClearFields(2 | 4);
    EXPECT_EQ(Chain(data), "T1=D1 FREE=f");
    // Source and target are one record here. The call must neither lose a value nor change the
    // order.
    data.SetFields(data, 63);
    EXPECT_EQ(Chain(data), "T1=D1 FREE=f");

    // A new record takes the fields in their order, whatever the source's order.
    RmData mixed;
    // The blanks around the value are gone by the time it reaches the new record, which holds "c".
    mixed.SetString(tarn::field::T3, " c ");
    mixed.SetString("FREE", "f");
    mixed.SetString(tarn::field::T1, "a");
    mixed.SetString(tarn::field::T6, "");
    RmData fresh;
    fresh.SetFields(mixed, 63);
    EXPECT_EQ(Chain(fresh), "T1=a T3=c");
}

// The third argument is the default for a missing source. If that is empty too, the target is
// removed.
TEST(Data, MoveAndCopyData) {
    RmData data;
    data.SetString("A", "1");
    data.SetString("B", "2");
    // B takes the value of A, and A leaves the chain.
    data.MoveData("A", "B", "d");
    EXPECT_EQ(Chain(data), "B=1");
    data.MoveData("A", "C", "d");
    EXPECT_EQ(Chain(data), "B=1 C=d");
    data.MoveData("A", "C", "");
    EXPECT_EQ(Chain(data), "B=1");
    // Moving an id onto itself must change nothing. Removing the source after the write would lose
    // the value here.
    data.MoveData("B", "B", "x");
    EXPECT_EQ(Chain(data), "B=1");

    data.CopyData("B", "D", "d");
    // Z does not exist, so E gets the default. The later call with an empty default removes E
    // again.
    data.CopyData("Z", "E", "e");
    data.CopyData("B", "B", "x");
    EXPECT_EQ(Chain(data), "B=1 D=1 E=e");
    data.CopyData("Z", "E", "");
    EXPECT_EQ(Chain(data), "B=1 D=1");
}

// With no options the free attributes go and the fields stay. Option 1 keeps TEXT, 2 keeps the ids
// that begin with # or _, and 4 keeps the other free ones, TEXT included. Option 8 removes the
// fields as well, but not when 4 is set: 8 | 4 gives the same chain as 4 alone.
TEST(Data, ClearAttribsOptions) {
    struct Case {
        unsigned int options;
        const char* kept;
    };
    const Case cases[] = {
        {0, "T1=1 T6=6"},
        {8, ""},
        {1, "T1=1 TEXT=t T6=6"},
        {2, "T1=1 #S=s _U=u T6=6"},
        {4, "T1=1 TEXT=t FREE=f T6=6"},
        {8 | 4, "T1=1 TEXT=t FREE=f T6=6"},
        {8 | 1, "TEXT=t"},
        {1 | 2 | 4, "T1=1 TEXT=t #S=s FREE=f _U=u T6=6"},
    };
    for (const auto& c : cases) {
        RmData data;
        // Fields stand at both ends with the free attributes between them, so the expected text
        // also shows that the survivors keep their order.
        data.SetString(tarn::field::T1, "1");
        data.SetString("TEXT", "t");
        data.SetString("#S", "s");
        data.SetString("FREE", "f");
        data.SetString("_U", "u");
        data.SetString(tarn::field::T6, "6");
        data.ClearAttribs(c.options);
        EXPECT_EQ(Chain(data), c.kept) << "options " << c.options;
    }
}

TEST(Data, AddAttribReplacesTheSameId) {
    RmData data;
    data.SetString("A", "1");
    data.SetString("B", "2");
    // The record takes over the new attribute, so the test does not delete it. The old A goes and
    // the new one is linked at the end, unlike SetString, which keeps the place. The returned
    // pointer serves below as the position to insert after.
    RmAttrib* added = data.AddAttrib(new RmAttrib("A", "3"));
    EXPECT_EQ(Chain(data), "B=2 A=3");
    // Behind the last attribute: linked without a look at the ids.
    data.AddAttrib(new RmAttrib("C", "4"), added);
    EXPECT_EQ(Chain(data), "B=2 A=3 C=4");
    // after that is not the last: the checked way.
    data.AddAttrib(new RmAttrib("C", "5"), added);
    EXPECT_EQ(Chain(data), "B=2 A=3 C=5");

    // With false the attribute is only unlinked, and the caller owns it from here on. It comes
    // back with its next link cleared, so it no longer leads into the chain.
    RmAttrib* removed = data.RemoveAttrib("A", false);
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->GetNext(), nullptr);
    EXPECT_EQ(Chain(data), "B=2 C=5");
    EXPECT_EQ(data.RemoveAttrib(removed, true), nullptr); // not in the record: untouched
    EXPECT_EQ(removed->GetString(), "3");
    delete removed;
    EXPECT_EQ(data.RemoveAttrib("NONE", true), nullptr);

    RmData other;
    other.SetString(tarn::field::T1, "T");
    other.SetString("C", "6");
    // Merging follows the AddAttrib rule. T1 is appended behind C=5, then the old C is dropped and
    // C=6 goes to the end, which leaves B, T1, C.
    data.SetAttribs(other, false);
    EXPECT_EQ(Chain(data), "B=2 T1=T C=6");
    data.SetString("FREE", "f");
    // With true the old attributes are dropped first, so B and FREE disappear.
    data.SetAttribs(other, true);
    EXPECT_EQ(Chain(data), "T1=T C=6");
    // Clearing first would empty the source too when it is the same record, so this call must
    // leave the record as it is.
    data.SetAttribs(data, true);
    EXPECT_EQ(Chain(data), "T1=T C=6");
}

// Fields sit at the start, in the middle and at the end, so both the first step and the later ones
// have something to skip.
TEST(Data, FreeAttributeWalkSkipsFields) {
    RmData data;
    data.SetString(tarn::field::T1, "1");
    data.SetString("A", "a");
    data.SetString(tarn::field::T3, "3");
    data.SetString("B", "b");
    data.SetString(tarn::field::T6, "6");
    std::string walked;
    for (const RmAttrib* a = data.FirstAttrib(); a; a = data.NextAttrib(a))
        walked += a->GetId();
    EXPECT_EQ(walked, "AB");
    RmData fieldsOnly;
    fieldsOnly.SetString(tarn::field::T1, "1");
    EXPECT_EQ(fieldsOnly.FirstAttrib(), nullptr);
}

TEST(Data, SortAttribsByDefinitions) {
    RmAttribData second;
    second.id = "B";
    RmAttribData first;
    first.id = "D";
    // The definitions are linked by hand into the list D, B, NONE.
    first.next = &second;
    RmAttribData missing;
    missing.id = "NONE";
    second.next = &missing;

    RmData data;
    data.SetString("A", "a");
    data.SetString("B", "b");
    data.SetString(tarn::field::T1, "1");
    data.SetString("C", "c");
    data.SetString("D", "d");
    // Attributes named in the list move to the front in list order, and the others follow in their
    // old order. NONE has no match and is passed over.
    data.SortAttribsBy(&first);
    EXPECT_EQ(Chain(data), "D=d B=b A=a T1=1 C=c");
    data.SortAttribsBy(nullptr);
    EXPECT_EQ(Chain(data), "D=d B=b A=a T1=1 C=c");
}

TEST(Data, CopyIsDeepAndAssignmentReplacesOnlyAttributes) {
    RmData original;
    original.SetFlags(0x10);
    original.SetString(tarn::field::T1, "1");
    original.SetString("LONG_ATTRIBUTE_ID", "a value that lives outside");
    // Called with null, UseDrawData still gives the record draw data, as the check on the copy
    // shows.
    original.UseDrawData(nullptr);
    RmData copy(original);
    EXPECT_EQ(copy.GetFlags(), 0x10u);
    ASSERT_NE(copy.GetDrawData(), nullptr);
    // Different addresses show that the copy has draw data of its own and does not share the
    // original's.
    EXPECT_NE(copy.GetDrawData(), original.GetDrawData());
    EXPECT_EQ(Chain(copy), Chain(original));
    copy.SetString(tarn::field::T1, "2");
    EXPECT_EQ(original.GetString(tarn::field::T1), "1");

    RmData assigned;
    assigned.SetString("OLD", "x");
    // Assignment replaces the attribute chain alone. Flags and draw data stay those of the target,
    // here 0 and null, although the original has both.
    assigned = original;
    EXPECT_EQ(Chain(assigned), Chain(original));
    EXPECT_EQ(assigned.GetDrawData(), nullptr);
    EXPECT_EQ(assigned.GetFlags(), 0u);
    // Self-assignment must not clear the chain before copying from it.
    assigned = assigned;
    EXPECT_EQ(Chain(assigned), Chain(original));
}

TEST(Data, DataRecordBytes) {
    RmData data;
    data.SetString(tarn::field::T1, "A");
    data.SetString("K", "B");
    data.SetString(tarn::field::T4, "7");
    // Four leading bytes, then the id and the value, each closed by a zero byte.
    const Bytes t1_28 = {0x0B, 0, 0, 0, 'T', '1', 0, 'A', 0};
    const Bytes k_28 = {0x0B, 0, 0, 0, 'K', 0, 'B', 0};
    const Bytes t4_28 = {0x0B, 0, 0, 0, 'T', '4', 0, '7', 0};
    // Attributes are written in chain order, so the free K stays between T1 and T4 and is not
    // moved behind the fields.
    EXPECT_EQ(DataBytes(data, 28, 63), Concat(Concat(t1_28, k_28), t4_28));
    EXPECT_EQ(DataBytes(data, 23, 63), Concat(Concat(t1_28, k_28), t4_28));
    EXPECT_EQ(DataBytes(data, 28, 0), k_28);
    // Mask 8 is bit 3 and selects T4. K is written although no bit stands for it.
    EXPECT_EQ(DataBytes(data, 28, 8), Concat(k_28, t4_28));
    // Version 18 writes a field under its digit alone.
    const Bytes t1_18 = {0x0B, 0, 10, 0, 0, 0, '1', 0, 'A', 0};
    // The 10 equals the length of the whole record: 2 leading bytes, 4 for the number itself, 2
    // for the id with its zero and 2 for the value with its zero.
    const Bytes k_18 = {0x0B, 0, 10, 0, 0, 0, 'K', 0, 'B', 0};
    const Bytes t4_18 = {0x0B, 0, 10, 0, 0, 0, '4', 0, '7', 0};
    EXPECT_EQ(DataBytes(data, 18, 63), Concat(Concat(t1_18, k_18), t4_18));

    // The file header list holds free attributes only.
    EXPECT_EQ(AttribBytes(data, 28), k_28);
    EXPECT_EQ(data.SizeAttribs(28), k_28.size());
    EXPECT_EQ(AttribBytes(data, 18), k_18);
}

// SizeData and SizeAttribs give the length without writing, so they must follow each change to the
// writers. The record mixes short and long texts, small and large enum values and an attribute
// with draw data, each of which could put the count off.
TEST(Data, SizeDataEqualsTheBytesWritten) {
    RmData data;
    data.SetString(tarn::field::T1, "LINE");
    data.SetString(tarn::field::T3, "CODE_THAT_IS_LONGER_THAN_INLINE");
    data.SetString(tarn::field::T6, "A");
    data.SetString("NUMBER_OF_A_LONG_NAME", "v");
    data.AddAttrib(new RmAttrib("E", 9, true));
    data.AddAttrib(new RmAttrib("W", 100000, true));
    RmAttrib* drawn = data.AddAttrib(new RmAttrib("TEXT", "label"));
    drawn->UseDrawData();
    // The first round runs without draw data on the record. The second adds it, and only then,
    // because it stays.
    for (bool withDraw : {false, true}) {
        if (withDraw)
            data.UseDrawData(nullptr);
        for (VmFileVersion version : kWritten) {
            for (unsigned int mask : {0u, 1u, 4u, 5u, 32u, 63u}) {
                const Bytes bytes = DataBytes(data, version, mask);
                EXPECT_EQ(data.SizeData(version, mask), bytes.size())
                    << version << " mask " << mask;
            }
            EXPECT_EQ(data.SizeAttribs(version), AttribBytes(data, version).size());
        }
    }
}

// All six fields have values, so a field that is empty after reading was left out by the mask and
// not missing from the start.
TEST(Data, DataRecordRoundTrip) {
    RmData data;
    data.SetString(tarn::field::T1, "S1");
    data.SetString(tarn::field::T2, "12");
    data.SetString(tarn::field::T3, "CODE");
    data.SetString(tarn::field::T4, "1001");
    data.SetString(tarn::field::T5, "99");
    data.SetString(tarn::field::T6, "B");
    data.SetString("HEIGHT", "12.50");
    data.AddAttrib(new RmAttrib("KIND", 3, true));
    data.AddAttrib(new RmAttrib("LABEL", "with draw data"))->UseDrawData();
    data.UseDrawData(nullptr);
    for (VmFileVersion version : kWritten) {
        for (unsigned int mask : {0u, 5u, 63u}) {
            const Bytes bytes = DataBytes(data, version, mask);
            RmData back = ReadData(bytes, version);
            // The record read back holds only the fields the mask let through, so writing it with
            // the full mask must give the same bytes again.
            EXPECT_EQ(DataBytes(back, version, 63), bytes) << version << " mask " << mask;
            // The record's draw data is written with every mask, 0 included. The check stops the
            // test here if it is missing.
            ASSERT_NE(back.GetDrawData(), nullptr);
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(back.GetString(i), (mask & (1 << i)) ? data.GetString(i) : "")
                    << version << " field " << i;
            // The bytes carry the fact that the value is an enum, not just its number, in each of
            // the three versions.
            EXPECT_TRUE(back.FindAttribute("KIND")->IsEnum());
            EXPECT_NE(back.FindAttribute("LABEL")->GetDrawData(), nullptr);
        }
    }
}

TEST(Data, ReaderKeepsOneAttributePerId) {
    // Version 23: free "A" twice, field T2 as "T2" and as "2".
    const Bytes a1 = RecordBytes(RmAttrib("A", "first"), 23);
    const Bytes b = RecordBytes(RmAttrib("B", "b"), 23);
    const Bytes a2 = RecordBytes(RmAttrib("A", "second"), 23);
    const Bytes t2 = RecordBytes(RmAttrib("T2", "x"), 23);
    const Bytes two = RecordBytes(RmAttrib("2", "y"), 23);
    // The second A removes the first and goes behind B. The id "2" means the field T2, so it
    // changes that value and adds no attribute named "2".
    RmData data = ReadData(Concat(Concat(Concat(Concat(a1, b), a2), t2), two), 23);
    EXPECT_EQ(Chain(data), "B=b A=second T2=y");

    const Bytes t2again = RecordBytes(RmAttrib("T2", "z"), 23);
    // A field repeated under its full id "T2" behaves like a free one: the earlier entry goes and
    // the later one lands behind B.
    RmData fields = ReadData(Concat(Concat(t2, b), t2again), 23);
    EXPECT_EQ(Chain(fields), "B=b T2=z");

    std::istringstream stream(std::string(a1.begin(), a1.end()) + std::string(b.begin(), b.end()) +
                              std::string(a2.begin(), a2.end()));
    VmInput in(stream, 23);
    RmData header;
    header.ReadAttribs(in);
    EXPECT_EQ(Chain(header), "B=b A=second");
}

// Records of every size, small ones searched along the chain and large ones through
// an index, keep one attribute per id with the same result: a later free attribute
// replaces the earlier one and goes to the end, a digit id sets its field in place
// (an empty value clears it). The expected chain comes from a plain model.
TEST(Data, ReaderKeepsOneAttributePerIdInRecordsOfAnySize) {
    for (VmFileVersion version : kWritten) {
        for (int length : {3, 15, 16, 17, 40, 2000}) {
            std::vector<std::pair<std::string, std::string>> model;
            Bytes bytes;
            // The seed depends on the length alone, so each run builds the same records and a
            // failure can be repeated.
            unsigned int seed = 12345u + static_cast<unsigned int>(length);
            for (int i = 0; i < length; ++i) {
                seed = seed * 1103515245u + 12345u;
                // The lowest bits of such a generator repeat after a few steps, so the choice is
                // taken from higher ones. Unsigned overflow in the step above is well defined and
                // wanted.
                const unsigned int pick = (seed >> 8) % 100;
                std::string id, value = "v" + std::to_string(i);
                if (pick < 10) {
                    id = std::to_string(1 + pick % 6); // a field by its digit
                    if (pick % 4 == 0)
                        value.clear();
                } else {
                    // There are as many possible ids as records, so in longer records repeats are
                    // all but certain, and some ids occur once.
                    id = "A" + std::to_string((seed >> 16) % static_cast<unsigned int>(length));
                }
                const Bytes record = RecordBytes(RmAttrib(id, value), version);
                bytes.insert(bytes.end(), record.begin(), record.end());
                // Free ids have an A and at least one digit, so a length of 1 marks a field.
                const bool field = id.size() == 1;
                const std::string key = field ? "T" + id : id;
                auto found = std::find_if(model.begin(), model.end(),
                                          [&](const auto& entry) { return entry.first == key; });
                if (field && found != model.end() && !value.empty()) {
                    found->second = value;
                    continue;
                }
                // Reached by a repeated free id, whose old entry goes before the new one is
                // appended, and by an empty field value, which only removes.
                if (found != model.end())
                    model.erase(found);
                if (!field || !value.empty())
                    model.emplace_back(key, value);
            }
            std::string expected;
            for (const auto& [id, value] : model)
                expected += (expected.empty() ? "" : " ") + id + "=" + value;
            RmData data = ReadData(bytes, version);
            EXPECT_EQ(Chain(data), expected) << version << " length " << length;
        }
    }
}

// A record of 100,000 attributes reads in one pass (a search of the chain for
// every attribute would take minutes), and a repeated id still keeps the later one.
TEST(Data, ReaderOfAWideRecord) {
    Bytes bytes;
    const int count = 100000;
    // One turn more than count: the last one repeats C0, so 100,001 records are read and 100,000
    // attributes remain.
    for (int i = 0; i <= count; ++i) {
        const Bytes record = RecordBytes(
            RmAttrib(i < count ? "C" + std::to_string(i) : "C0", i < count ? "x" : "again"), 28);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    RmData data = ReadData(bytes, 28);
    int seen = 0;
    for (const RmAttrib* a = data.AttribChain(); a; a = a->GetNext())
        ++seen;
    EXPECT_EQ(seen, count);
    EXPECT_EQ(data.GetString("C0"), "again");
    EXPECT_EQ(data.GetString("C99999"), "x");
    // The repeated C0 moved to the end, which leaves C1 at the head of the chain.
    EXPECT_EQ(data.AttribChain()->GetId(), "C1");
}

TEST(Data, VersionEighteenDigitIdsAreFields) {
    const Bytes four = RecordBytes(RmAttrib("4", "1001"), 18);
    // Only the digits 1 to 6 name fields, so "7" stays a free attribute under its own id.
    const Bytes free = RecordBytes(RmAttrib("7", "x"), 18);
    RmData data = ReadData(Concat(four, free), 18);
    EXPECT_EQ(data.GetString(tarn::field::T4), "1001");
    EXPECT_EQ(Chain(data), "T4=1001 7=x");
}

TEST(Data, ReaderStopsAtAnotherRecordAndFailsOnATruncatedOne) {
    const Bytes a = RecordBytes(RmAttrib("A", "a"), 28);
    Bytes bytes = Concat(a, {0x15, 0, 0, 0});
    std::istringstream stream(std::string(bytes.begin(), bytes.end()));
    VmInput in(stream, 28);
    RmData data;
    data.ReadData(in);
    EXPECT_EQ(Chain(data), "A=a");
    // The reader must leave the first byte of a foreign record in the stream for whoever reads
    // next.
    EXPECT_EQ(in.peek(), 0x15);

    RmData drawn;
    drawn.UseDrawData(nullptr);
    drawn.SetString(tarn::field::T1, "x");
    for (VmFileVersion version : kWritten) {
        const Bytes whole = DataBytes(drawn, version, 63);
        const std::size_t drawSize = drawn.GetDrawData()->ItemSize(version);
        // Each cut from one byte up to one short of the end must throw, wherever in the draw data
        // or the attribute it falls.
        for (std::size_t cut = 1; cut < whole.size(); ++cut) {
            if (cut == drawSize)
                continue; // draw data alone is a whole record
            std::istringstream part(
                std::string(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)));
            VmInput partIn(part, version);
            RmData back;
            EXPECT_THROW(back.ReadData(partIn), Exception) << version << " cut " << cut;
        }
    }
}

TEST(Data, OldFields) {
    // Four fields of 8 characters, one of 6 and one of 2 add up to the 40 bytes of a full block.
    EXPECT_EQ(RmData::OldFieldSize(0), 8u);
    EXPECT_EQ(RmData::OldFieldSize(3), 8u);
    EXPECT_EQ(RmData::OldFieldSize(4), 6u);
    EXPECT_EQ(RmData::OldFieldSize(5), 2u);

    // T1 fills its 8 characters, T2 begins at the ninth byte.
    const char block[] = "ABCDEFGHL2\0C3\0\0P4\0T5\0X";
    RmData data;
    data.SetString(tarn::field::T3, "old");
    // The size leaves out the zero that the compiler appends to the literal.
    data.ReadOldFields(block, sizeof block - 1);
    EXPECT_EQ(data.GetString(tarn::field::T1), "ABCDEFGH");
    EXPECT_EQ(data.GetString(tarn::field::T2), "L2");
    EXPECT_EQ(data.GetString(tarn::field::T3), "C3");
    // A zero byte ends a field early and the next one starts right behind it, not at a fixed
    // offset. The two zeros after C3 make T4 empty, so "P4" falls to T5 and "T5" to T6.
    EXPECT_EQ(data.GetString(tarn::field::T4), "");
    EXPECT_EQ(data.GetString(tarn::field::T5), "P4");
    EXPECT_EQ(data.GetString(tarn::field::T6), "T5");

    // Full-length fields everywhere: the reader stays inside the 40 bytes.
    const std::string full(RmData::OldFieldsSize, 'F');
    RmData all;
    all.ReadOldFields(full.data());
    // With no zero byte to end a field, each takes its full width: 32 characters for T1 to T4,
    // then 6, then 2.
    EXPECT_EQ(all.GetString(tarn::field::T5), "FFFFFF");
    EXPECT_EQ(all.GetString(tarn::field::T6), "FF");

    // A short block ends the fields early.
    RmData cut;
    cut.ReadOldFields("ABC", 3);
    EXPECT_EQ(Chain(cut), "T1=ABC");

    RmData clip;
    clip.SetString(tarn::field::T1, "123456789");
    // The first 6 characters are "ABCDE" and a blank. The expected value shows that a blank left
    // at the end by the cut is dropped too.
    clip.SetString(tarn::field::T5, "ABCDE FGH");
    clip.SetString(tarn::field::T6, "XYZ");
    clip.SetString(tarn::field::T2, "SHORT");
    clip.ClipOldFields();
    EXPECT_EQ(clip.GetString(tarn::field::T1), "12345678");
    EXPECT_EQ(clip.GetString(tarn::field::T5), "ABCDE");
    EXPECT_EQ(clip.GetString(tarn::field::T6), "XY");
    EXPECT_EQ(clip.GetString(tarn::field::T2), "SHORT");
}

TEST(Data, DatesAndTimes) {
    EXPECT_EQ(RmData::DateFormat(), "D.M.YYYY");
    EXPECT_EQ(RmData::TimeFormat(), "hh:mm:ss");
    RmData data;
    // A missing date reads as this fixed day and does not fail.
    EXPECT_EQ(data.GetDate("D"), tool::DateTime(2086303, 0));
    const tool::DateTime date(2451545, 0);
    data.SetDate("D", date);
    EXPECT_EQ(data.GetDate("D"), date);
    // 3 hours, 4 minutes and 5 seconds make 11045 seconds. NoDateDay fills the day, and GetTime
    // must return it as well for the two to be equal.
    const tool::DateTime time(tool::DateTime::NoDateDay, 3 * 3600 + 4 * 60 + 5);
    data.SetTime("H", time);
    EXPECT_EQ(data.GetTime("H"), time);
}

// Option 1 puts the field id in front, 2 the list name, and 8 shows the code's text in place of
// the value. Without a list name, 2 falls back to the field id, but 1 | 2 does not write it twice.
// Option 8 without a code text shows the plain value.
TEST(Data, FieldValueFormats) {
    RmData data;
    data.SetString(tarn::field::T3, "12");
    const std::string name = "Oak";
    struct Case {
        std::string_view list;
        const std::string* code;
        unsigned int options;
        const char* out;
    };
    const Case cases[] = {
        {"", nullptr, 0, "12"},
        {"", nullptr, 1, "T3=12"},
        {"Codes", nullptr, 2, "Codes=12"},
        {"", nullptr, 2, "T3=12"},
        {"", nullptr, 1 | 2, "T3=12"},
        {"Codes", &name, 1 | 2 | 8, "T3=Codes=Oak"},
        {"Codes", &name, 2, "Codes=12"},
        {"", nullptr, 8, "12"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_TRUE(data.FormatFieldValue(2, c.list, c.code, out, c.options));
        EXPECT_EQ(out, c.out) << c.options;
    }
    std::string out;
    // T1 has no value, which the call reports by returning false.
    EXPECT_FALSE(data.FormatFieldValue(0, "", nullptr, out, 8));
}

TEST(Data, TransformAttribsTurnsAttributeDrawData) {
    RmData data;
    data.UseDrawData(nullptr)->SetAngle(0.5);
    data.AddAttrib(new RmAttrib("TEXT", "label"))->UseDrawData()->SetAngle(0.5);
    data.SetString("PLAIN", "x");
    const auto mirror = cairn::AffineTransformation::MirrorY();
    data.TransformAttribs(&mirror);
    const double turned = mirror.TransformAngle(tool::Angle(0.5)).Get();
    // If the mirror left this angle as it was, the checks below would pass without any turning.
    ASSERT_NE(turned, 0.5);
    EXPECT_DOUBLE_EQ(data.FindAttribute("TEXT")->GetDrawData()->GetAngle().Get(), turned);
    // The transformation must not give draw data to an attribute that had none.
    EXPECT_EQ(data.FindAttribute("PLAIN")->GetDrawData(), nullptr);
    // TransformAttribs turns the attributes' draw data only, and the record's own keeps its angle.
    EXPECT_DOUBLE_EQ(data.GetDrawData()->GetAngle().Get(), 0.5);
}
