/*
 * Checks how lines and line lists are stored as bytes in versions 18, 23 and 28, and how version
 * 13 is read back. A typical test builds a line or list in memory, turns it into a string with
 * WriteRecord, and compares that string with fixed bytes, with the figure from ItemSize, or with
 * what ReadRecord rebuilds in an empty list. ItemSize and the writer have to agree in each written
 * version, because the size is also stored in the record header. The last test calls Write and
 * Read directly to watch point numbering and progress reports.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "line_fixture.h"
#include "platform/fellbase/control.h"
#include "platform/fellbase/drawdata.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/file.h"
#include "support/hex.h"
#include "tarn/base/constants.h"
#include "tarn/lines/line.h"
#include "tarn/lines/linelist.h"

using tarn::test::Describe;
using tarn::test::Hex;
using tarn::test::kWritten;
using tarn::test::MakeLine;
using tarn::test::ReadRecord;
using tarn::test::RichList;
using tarn::test::WriteRecord;

namespace {

// All coordinates are zero except the second point's x, so that single value shows in the byte
// strings where the second point's coordinates begin.
std::unique_ptr<RmLine> TwoPointLine() {
    return MakeLine({{0, 0}, {10, 0}});
}

// Spelling out the bytes catches layout changes that a round trip would miss, since writer and
// reader could change together. The sizes add up as head, three items (the line's own record and
// two points) and end: 6 + 3 * 30 + 6 = 102 in 18, 20 + 3 * 28 + 4 = 108 in 23, 20 + 3 * 30 + 4 =
// 114 in 28.
TEST(LineRecord, TwoPointLineBytesInEveryVersion) {
    auto line = TwoPointLine();
    const std::string zeros24 =
        "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";
    // This is 10.0 as an eight-byte double, 0x4024000000000000, with the low byte first.
    const std::string x10 = "00 00 00 00 00 00 24 40";
    const std::string zeros16 = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";
    // 1F is the line's type 31, 6C its size 108, and 16 the type 22 of the record and the points.
    // The 00 90 in the record's head is 0x9000, the bits that ReadsVersion13 looks for in the
    // record's flags.
    const std::string v23 = "1F 00 00 00 6C 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 "
                            "16 00 00 90 " +
                            zeros24 + " 16 00 03 00 " + zeros24 + " 16 00 03 00 " + x10 + " " +
                            zeros16 + " 00 00 00 00";
    EXPECT_EQ(Hex(WriteRecord(*line, VmVersion23)), v23);
    // Here the size follows directly after a two-byte type, and the items carry a size too: 1E is
    // 30, six head bytes plus 24 bytes of coordinates.
    const std::string v18 = "1F 00 66 00 00 00 16 60 1E 00 00 00 " + zeros24 +
                            " 16 03 1E 00 00 00 " + zeros24 + " 16 03 1E 00 00 00 " + x10 + " " +
                            zeros16 + " 00 00 00 00 00 00";
    EXPECT_EQ(Hex(WriteRecord(*line, VmVersion18)), v18);
    const std::string v28 = "1F 00 00 00 72 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 "
                            "16 00 00 90 00 00 " +
                            zeros24 + " 16 00 00 00 03 00 " + zeros24 + " 16 00 00 00 03 00 " +
                            x10 + " " + zeros16 + " 00 00 00 00";
    EXPECT_EQ(Hex(WriteRecord(*line, VmVersion28)), v28);

    // The order has to match kWritten, which the loop indexes alongside: 18, 23, 28.
    const unsigned int sizes[] = {102, 108, 114};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(line->ItemSize(kWritten[i]), sizes[i]) << kWritten[i];
        EXPECT_EQ(WriteRecord(*line, kWritten[i]).size(), sizes[i]) << kWritten[i];
    }
}

// Fills the line with data of varying length, on its record as well as on its points, because a
// fixed-size line would not show a part that ItemSize counts differently from the writer.
TEST(LineRecord, ItemSizeEqualsBytesWrittenWithData) {
    auto line = MakeLine({{0, 0}, {5, 0, "CS"}, {10, 0}, {12, 3, "G"}});
    line->SetLineData(RmData("T2", "41"));
    line->SetString(tarn::field::T1, "RD");
    line->SetString(tarn::field::T5, "edge");
    line->Record()->SetString("NAME", std::string(40, 'n')); // stored outside the inline area
    line->Record()->UseDrawData(nullptr);
    line->GetItem(1)->SetString(tarn::field::T4, "C7");
    line->GetItem(3)->SetString("DEPTH", "1.25");
    line->GetItem(3)->UseDrawData(nullptr);
    for (VmFileVersion v : kWritten) {
        const std::string bytes = WriteRecord(*line, v);
        EXPECT_EQ(line->ItemSize(v), bytes.size()) << v;
        // The size field of the header holds the same figure.
        const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
        // The size field sits behind a two-byte type in version 18 and behind four bytes in the
        // later ones.
        const unsigned int at = v == VmVersion18 ? 2 : 4;
        // Puts the size together from its low byte up: 6C 00 00 00 gives 108. Reading through
        // unsigned char matters, since a signed byte above 7F would turn negative and spoil the
        // sum.
        EXPECT_EQ(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24, bytes.size()) << v;
    }
}

// Guards against a size remembered for one version being written into a record of another, which
// would leave a wrong figure in the header.
TEST(LineRecord, SizeOfOneVersionIsNeverUsedForAnother) {
    auto line = TwoPointLine();
    line->SetString(tarn::field::T2, "12");
    RmLineList list(nullptr);
    list.Add(line.release());
    // The line's T2 is written once, on its record: the points carry T4 to T6 only.
    EXPECT_EQ(list.ItemSize(VmVersion28), 4u + 114u + 10u + 4u);
    // A recovery save in 23 after a size was computed for 28.
    for (VmFileVersion v : {VmVersion23, VmVersion18, VmVersion28}) {
        // Both sizes are asked for again on each pass, right before writing, so that a stored
        // figure, if there were one, would belong to VmVersionCurrent and not to v.
        list.ItemSize(VmVersionCurrent);
        list.First()->ItemSize(VmVersionCurrent);
        const std::string bytes = WriteRecord(list, v);
        EXPECT_EQ(list.ItemSize(v), bytes.size()) << v;
        // The list's header and its end are equally long, so taking off two headers leaves the
        // line alone: in 28 that is 132 - 8 = 124.
        EXPECT_EQ(list.First()->ItemSize(v), bytes.size() - 2 * RmLineList::ListHeaderSize(v)) << v;
    }
}

TEST(LineListRecord, EmptyLinesAreNotWritten) {
    RmLineList list(nullptr);
    list.Add(TwoPointLine().release());
    list.Add(new RmLine());
    // The list header and the element end: 6 bytes each in version 18, 4 later.
    const unsigned int sizes[] = {6 + 102 + 6, 4 + 108 + 4, 4 + 114 + 4};
    for (int i = 0; i < 3; ++i) {
        const VmFileVersion v = kWritten[i];
        const std::string bytes = WriteRecord(list, v);
        EXPECT_EQ(bytes.size(), sizes[i]) << v;
        EXPECT_EQ(list.ItemSize(v), sizes[i]) << v;
        RmLineList back(nullptr);
        ReadRecord(back, bytes, v);
        // GetItem(1) is asked for only when item 0 exists. An empty list would pass here too; the
        // assertion below rules that out.
        EXPECT_EQ(back.GetItem(0) ? back.GetItem(1) : nullptr, nullptr);
        ASSERT_NE(back.First(), back.End());
        EXPECT_EQ(Describe(*back.First()), "0,0 10,0");
    }
    // Seventeen characters are six bytes in hex. 72 is 114, that is 6 + 102 + 6, so the stored
    // list size leaves out the line without points as well.
    EXPECT_EQ(Hex(WriteRecord(list, VmVersion18)).substr(0, 17), "23 00 72 00 00 00");
}

TEST(LineListRecord, ReaderDropsLinesWithoutPoints) {
    RmLine empty;
    empty.SetString(tarn::field::T2, "8");
    auto line = TwoPointLine();
    // The list is put together by hand because the list writer skips lines without points, so it
    // could not produce this input. The explicit length 4 is needed: without it the string would
    // end at the first zero byte.
    const std::string bytes = std::string("\x23\x00\x00\x00", 4) + WriteRecord(empty, VmVersion23) +
                              WriteRecord(*line, VmVersion23) + std::string(4, '\0');
    RmLineList list(nullptr);
    ReadRecord(list, bytes, VmVersion23);
    EXPECT_EQ(list.GetItem(1), nullptr);
    ASSERT_NE(list.First(), list.End());
    EXPECT_EQ(list.First()->Amount(), 2u);
    EXPECT_EQ(list.First()->GetParent(), &list);
}

// Walks both lists in step, led by the wanted one: a missing line stops the walk at the assertion,
// and a surplus line shows in the last check, where g has not reached the end. The assertion
// returns from the function, so the function has to stay void.
void ExpectSameLists(const RmLineList& got, const RmLineList& want, VmFileVersion v) {
    const RmLine* g = got.First();
    for (const RmLine* w = want.First(); w != want.End(); w = w->GetNext(), g = g->GetNext()) {
        ASSERT_NE(g, got.End()) << v;
        EXPECT_EQ(Describe(*g), Describe(*w)) << v;
        // Flags are compared in their low 16 bits; higher bits may differ after reading.
        EXPECT_EQ(g->GetFlags() & 0xFFFF, w->GetFlags() & 0xFFFF) << v;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(g->GetString(i), w->GetString(i)) << v << " T" << i + 1;
        EXPECT_EQ(g->GetString(std::string("NAME")), w->GetString(std::string("NAME"))) << v;
        EXPECT_EQ(g->Record()->HasXY(), w->Record()->HasXY()) << v;
        EXPECT_EQ(g->Record()->X(), w->Record()->X()) << v;
        EXPECT_EQ(g->Record()->GetDrawData() != nullptr, w->Record()->GetDrawData() != nullptr);
        const RmPoint* q = g->First();
        for (const RmPoint* p = w->First(); p != w->End(); p = p->GetNext(), q = q->GetNext()) {
            // Describe prints x and y but no height, so Z needs a check of its own.
            EXPECT_EQ(q->Z(), p->Z()) << v;
            EXPECT_EQ(q->GetType(), 22) << v;
            EXPECT_EQ(q->GetParent(), g) << v;
            // The first three fields of a point are expected to equal the line's, not the source
            // point's own, while T4 to T6 belong to the point.
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(q->GetString(i), w->GetString(i)) << v << " point T" << i + 1;
            for (int i = 3; i < 6; ++i)
                EXPECT_EQ(q->GetString(i), p->GetString(i)) << v << " point T" << i + 1;
            EXPECT_EQ(q->GetString(std::string_view("DEPTH")),
                      p->GetString(std::string_view("DEPTH")));
        }
    }
    EXPECT_EQ(g, got.End()) << v;
}

// Equal bytes on the second save also cover details that ExpectSameLists does not compare.
TEST(LineListRecord, RoundTripInEveryVersion) {
    auto list = RichList();
    for (VmFileVersion v : kWritten) {
        const std::string bytes = WriteRecord(*list, v);
        EXPECT_EQ(list->ItemSize(v), bytes.size()) << v;
        RmLineList back(nullptr);
        ReadRecord(back, bytes, v);
        ExpectSameLists(back, *list, v);
        EXPECT_EQ(back.First()->First()->GetString(tarn::field::T1), "F1") << v;
        EXPECT_EQ(WriteRecord(back, v), bytes) << v; // a second save changes nothing
    }
}

// Cuts the stream at each length from 0 up to one byte short of the whole. Any such prefix has to
// end in a format error, so a reader that takes the end of the stream for the end of the list
// fails here.
TEST(LineListRecord, TruncatedStreamIsAFormatError) {
    auto list = RichList();
    for (VmFileVersion v : {VmVersion13, VmVersion18, VmVersion23, VmVersion28}) {
        const std::string bytes =
            v == VmVersion13 ? tarn::test::Version13List() : WriteRecord(*list, v);
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            RmLineList back(nullptr);
            try {
                ReadRecord(back, bytes.substr(0, n), v);
                // Records the failure without leaving the loop, so one run reports all the lengths
                // that were wrongly accepted.
                ADD_FAILURE() << "version " << v << ": " << n << " of " << bytes.size()
                              << " bytes read as a whole list";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Key(), "VA_ERROR_FILE_FORMAT") << v << " at " << n;
            }
        }
    }
}

TEST(LineListRecord, ReadsVersion13) {
    const std::string bytes = tarn::test::Version13List();
    RmLineList list(nullptr);
    ReadRecord(list, bytes, VmVersion13);
    ASSERT_NE(list.First(), list.End());
    const RmLine* line = list.First();
    EXPECT_EQ(Describe(*line), "1.5,0G 4.5,0G");
    EXPECT_TRUE(line->HasItemFlag(VmItem::FlagHidden));
    EXPECT_EQ(line->GetString(tarn::field::T1), "L1");
    EXPECT_EQ(line->GetString(tarn::field::T3), "KERB");
    EXPECT_EQ(line->First()->GetString(tarn::field::T1), "L1"); // not the point's own "x"
    EXPECT_EQ(line->First()->GetString(tarn::field::T2), "77");
    EXPECT_EQ(line->Last()->GetString(tarn::field::T4), "P2");
    // Compares with the whole mask because a plain non-zero test would pass with one of the two
    // bits set.
    EXPECT_EQ(line->Record()->GetFlags() & 0x9000u, 0x9000u);
}

// Serves as the list's file and as its source of numbers in one object, so the test can tell which
// numbers the points were given.
struct NumberedFile : VmFile, RmNumberSource {
    int next = 1;
    // Returns the value before counting up, so the first point gets 1.
    int NextNumber() override { return next++; }
};

// Keeps the reported positions in order of arrival so that their count and values can be checked
// afterwards.
struct Steps : VmControl {
    std::vector<std::streamoff> positions;
    void Step(std::streamoff position, const std::string&) override {
        positions.push_back(position);
    }
};

TEST(LineListRecord, WriteNumbersPointsThroughTheFileAndReportsProgress) {
    NumberedFile file;
    RmLineList list(&file);
    list.Add(MakeLine({{0, 0}, {1, 0}}).release());
    list.Add(MakeLine({{2, 0}, {3, 0}, {4, 0}}).release());
    Steps steps;
    std::ostringstream os;
    VmOutput out(os, VmVersion28);
    list.Write(out, &steps);
    // Writing reports five steps, as many as there are points (2 + 3), with -1 in place of a
    // stream position. The parentheses matter: braces would make a vector of the two values 5 and
    // -1.
    EXPECT_EQ(steps.positions, std::vector<std::streamoff>(5, -1));
    // Numbers run on across lines in list order, and can be checked only after Write, which hands
    // them out.
    EXPECT_EQ(list.Last()->Last()->GetNumber(), 5);
    EXPECT_EQ(list.First()->First()->GetNumber(), 1);

    Steps read;
    RmLineList back(nullptr);
    std::istringstream is(os.str());
    VmInput in(is, VmVersion28);
    back.Read(in, &read);
    ASSERT_EQ(read.positions.size(), 2u);
    // Reading reports once per line instead, with a real position: the first is the list header of
    // 4 bytes plus the whole first line, so it lies just behind that line.
    EXPECT_EQ(read.positions[0], 4 + list.First()->ItemSize(VmVersion28));
}

} // namespace
