/*
 * Writes fixture maps to memory, files and pipes, reads them back and compares both the bytes and
 * the single values. Damaged, foreign, cut or overlong input must end in a format error, and a
 * failed read or save must leave the map and the previous file as they were. Most tests go through
 * the fixture's Bytes and Parse; the path tests use Open and SaveAs in a directory of their own,
 * which they remove at the end.
 */
#include <gtest/gtest.h>

#include "support/temp.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "files/mapfile_fixture.h"
#include "platform/fellbase/control.h"
#include "platform/fellbase/exception.h"
#include "tarn/base/constants.h"
#include "tarn/files/mapsummary.h"

namespace {

namespace fs = std::filesystem;

// Versions the round trip, size and truncation tests loop over. Version 13 is not among them: its
// test reads hand-made bytes and writes them in version 28.
const VmFileVersion kWritten[] = {VmVersion18, VmVersion23, VmVersion28};

// Binary mode keeps the bytes unchanged. A file that can't be opened gives an empty string, so a
// lost file shows up as a difference from the saved bytes.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Anything left by an earlier run is deleted first; the test that counts directory entries depends
// on starting from an empty directory.
fs::path TempDir(const char* name) {
    fs::path dir = tarn::test::TempPath(std::string("mapfile_io_") + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Besides the key, the detail must contain "byte", so that the message tells where in the input
// reading stopped. An exception of another type is not caught here and fails the calling test.
void ExpectFormatError(const std::string& bytes, const char* what) {
    try {
        fixture::Parse(bytes);
        ADD_FAILURE() << what << ": no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), "VA_ERROR_FILE_FORMAT") << what << ": " << e.what();
        EXPECT_NE(e.Detail().find("byte"), std::string::npos) << what << ": " << e.what();
    }
}

TEST(MapFileIo, RoundTripKeepsEveryKindOfContent) {
    auto map = fixture::FullMap();
    for (VmFileVersion v : kWritten) {
        SCOPED_TRACE(v);
        std::string bytes = fixture::Bytes(*map, v);
        auto back = fixture::Parse(bytes);
        EXPECT_EQ(back->GetVersion(), v);
        // Equal bytes alone would not reveal a value that is dropped on the first write, as the
        // second write would lack it too. The single values are therefore checked below.
        EXPECT_EQ(fixture::Bytes(*back, v), bytes);

        EXPECT_EQ(back->GetFilePoint().GetString("SURVEYOR"), "Kim");
        // The fixture never sets T3 on the file point, so "FILE" does not come from its data.
        EXPECT_EQ(back->GetFilePoint().GetString(tarn::field::T3), "FILE");
        ASSERT_EQ(back->GetPoints()->Amount(), 2u);
        const RmPoint* a = back->GetPoints()->First();
        EXPECT_DOUBLE_EQ(a->X(), 100.5);
        EXPECT_DOUBLE_EQ(a->Z(), 10.125);
        EXPECT_EQ(a->GetString(tarn::field::T1), "S1");
        EXPECT_EQ(a->GetString("HEIGHT"), "1.75");
        ASSERT_NE(a->GetDrawData(), nullptr);
        EXPECT_DOUBLE_EQ(a->GetDrawData()->GetAngle().Get(), 0.5);
        // The second point was made from x and y only; the missing height must stay missing and
        // not turn into 0.
        EXPECT_FALSE(a->GetNext()->HasZ());

        // An ASSERT, because the items up to index 5 are used below.
        ASSERT_EQ(back->GetLines()->GetItem(0)->Amount(), 6u);
        const RmLine* line = back->GetLines()->First();
        EXPECT_EQ(line->GetString("NAME"), "kerb");
        EXPECT_TRUE(line->GetItem(2)->HasItemFlag(VmItem::FlagHidden));
        EXPECT_TRUE(line->IsCenter(line->GetItem(4)));
        EXPECT_TRUE(line->GetItem(4)->ArcSense());
        EXPECT_EQ(line->GetItem(5)->GetString(tarn::field::T2), "1"); // T2 back from the line
        EXPECT_TRUE(line->GetNext()->IsCircle());

        ASSERT_EQ(back->GetTexts()->Amount(), 1u);
        EXPECT_EQ(back->GetTexts()->First()->GetString("TEXT"), "North gate");
        ASSERT_EQ(back->GetMarks()->Amount(), 1u);
        EXPECT_EQ(back->GetMarks()->First()->GetString(tarn::field::T6), "1");
        EXPECT_EQ(back->Amount(), map->Amount());
    }
}

// ItemSize must agree with the writer to the byte. The empty map covers the bare frame of header,
// lists and end; the full one adds fields, attributes, draw data and flags.
TEST(MapFileIo, ItemSizeIsTheBytesWritten) {
    auto map = fixture::FullMap();
    auto empty = RmMapFile::Create();
    for (VmFileVersion v : kWritten) {
        EXPECT_EQ(map->ItemSize(v), fixture::Bytes(*map, v).size()) << v;
        EXPECT_EQ(empty->ItemSize(v), fixture::Bytes(*empty, v).size()) << v;
    }
}

TEST(MapFileIo, ListsAreWrittenInTheirOrderWithTypeCodes) {
    auto map = RmMapFile::Create();
    std::string bytes = fixture::Bytes(*map, VmVersion28);
    // header (12), then four empty lists of 8 bytes each and the file end.
    ASSERT_EQ(bytes.size(), 12u + 4 * 8 + 4);
    // With 8 bytes to an empty list, the codes stand at offsets 12, 20, 28 and 36.
    const int types[] = {25, 35, 26, 27};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(static_cast<unsigned char>(bytes[static_cast<std::size_t>(12 + 8 * i)]),
                  types[i]);
}

TEST(MapFileIo, ListsInAnotherOrderAreRead) {
    auto map = fixture::FullMap();
    std::ostringstream os;
    VmOutput out(os, VmVersion23);
    map->WriteFileHeader(out);
    // Marks come before points, and texts and lines are left out: the reader has to go by the list
    // codes, and a list that does not occur stays empty.
    map->GetMarks()->Write(out, nullptr);
    map->GetPoints()->Write(out, nullptr);
    // Without the end mark the bytes would count as cut off and be refused.
    out.WriteElementEnd();
    auto back = fixture::Parse(os.str());
    EXPECT_EQ(back->GetMarks()->Amount(), 1u);
    EXPECT_EQ(back->GetPoints()->Amount(), 2u);
    EXPECT_EQ(back->GetTexts()->Amount(), 0u);
    EXPECT_EQ(back->GetLines()->Amount(), 0u);
    EXPECT_EQ(back->GetMarks()->First()->GetString(tarn::field::T4), "9");
}

TEST(MapFileIo, VersionThirteenRecordsAreRead) {
    auto map = fixture::Parse(fixture::Version13Bytes());
    EXPECT_EQ(map->GetVersion(), VmVersion13);
    ASSERT_EQ(map->GetPoints()->Amount(), 1u);
    const RmPoint* p = map->GetPoints()->First();
    EXPECT_EQ(p->GetString(tarn::field::T3), "100");
    EXPECT_EQ(p->GetString(tarn::field::T4), "7");
    EXPECT_DOUBLE_EQ(p->Y(), 2.5);
    ASSERT_EQ(map->GetLines()->Amount(), 2u);
    const RmLine* line = map->GetLines()->First();
    EXPECT_EQ(line->GetString(tarn::field::T2), "3");
    // In the hand-made bytes the line's points carry only T4. T2 "3" and T3 "200" stand in the
    // line's own record and reach the points on reading.
    EXPECT_EQ(line->Last()->GetString(tarn::field::T2), "3");
    EXPECT_EQ(line->Last()->GetString(tarn::field::T3), "200");
    EXPECT_DOUBLE_EQ(line->Last()->X(), 10);
    // What was read in 13 is written in a current version and reads back the same.
    std::string bytes = fixture::Bytes(*map, VmVersion28);
    EXPECT_EQ(fixture::Bytes(*fixture::Parse(bytes), VmVersion28), bytes);
}

TEST(MapFileIo, UnknownListCodeIsAFormatError) {
    auto map = fixture::FullMap();
    std::string bytes = fixture::Bytes(*map, VmVersion28);
    // The fixture's file attributes lie between the 12 header bytes and the first list, so their
    // size is added. The ASSERT makes sure that the byte about to be changed really is the point
    // list's code.
    std::size_t first = 12 + map->GetFilePoint().SizeAttribs(VmVersion28);
    ASSERT_EQ(static_cast<unsigned char>(bytes[first]), 25);
    bytes[first] = 40;
    ExpectFormatError(bytes, "list code 40");
}

TEST(MapFileIo, ForeignBytesAreAFormatError) {
    ExpectFormatError("", "empty");
    ExpectFormatError("hello, this is plain text and no map file", "text");
    std::string other = fixture::Bytes(*RmMapFile::Create(), VmVersion28);
    // Only the type code changes; the rest of the header stays valid, so the refusal can come from
    // nothing else.
    other[4] = 98; // a cross-section file's type code
    ExpectFormatError(other, "other file type");
}

TEST(MapFileIo, EveryTruncationIsAFormatError) {
    auto map = fixture::FullMap();
    for (VmFileVersion v : kWritten) {
        std::string bytes = fixture::Bytes(*map, v);
        // Every shorter length is tried, from 0 to one byte less than the whole, so cuts fall both
        // inside values and between records. The full length is left out because it must read.
        for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
            try {
                RmMapFile::FromBytes(bytes.data(), cut);
                ADD_FAILURE() << "version " << v << " cut at " << cut << " read as whole";
            } catch (const Exception& e) {
                ASSERT_EQ(e.Key(), "VA_ERROR_FILE_FORMAT") << v << " " << cut << e.what();
            }
        }
    }
}

TEST(MapFileIo, FailedReadLeavesTheFileAsItWas) {
    auto map = fixture::FullMap();
    std::string before = fixture::Bytes(*map, VmVersion28);
    // Half the bytes hold a valid header and some content, so the read fails after it has begun,
    // not at the first check.
    std::string cut = before.substr(0, before.size() / 2);
    std::istringstream is(cut);
    VmInput in(is);
    EXPECT_THROW(map->Read(in, nullptr), Exception);
    EXPECT_EQ(fixture::Bytes(*map, VmVersion28), before);
}

TEST(MapFileIo, OpenAndSaveAsThroughAPath) {
    fs::path dir = TempDir("open");
    auto map = fixture::FullMap();
    cairn::Path path((dir / "site.xy").string());
    // A successful save makes the map take over the path; the version given applies to the file
    // written.
    map->SaveAs(path, VmVersion23);
    EXPECT_EQ(map->GetPath(), path);
    EXPECT_FALSE(map->IsModified());

    auto back = RmMapFile::Open(path);
    EXPECT_EQ(back->GetPath(), path);
    EXPECT_EQ(back->GetVersion(), VmVersion23);
    // Both maps are written in version 28 to compare their content apart from the version 23 file
    // between them.
    EXPECT_EQ(fixture::Bytes(*back, VmVersion28), fixture::Bytes(*map, VmVersion28));
    try {
        RmMapFile::Open(cairn::Path((dir / "missing.xy").string()));
        ADD_FAILURE() << "a missing file opened";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), "VA_ERROR_FILE_OPEN");
    }
    fs::remove_all(dir);
}

// Throws from the progress call after a number of written items: a writer failing
// part-way through the file.
class FailingControl : public VmControl {
public:
    explicit FailingControl(int calls) : calls_(calls) {}
    void Step(std::streamoff, const std::string&) override {
        // Counts down before the test: with 3, two calls pass and the third throws, as does any
        // call after it.
        if (--calls_ <= 0)
            throw Exception("VA_ERROR_FILE_WRITE", "no space left on device");
    }

private:
    int calls_;
};

TEST(MapFileIo, FailedSaveLeavesThePreviousFile) {
    fs::path dir = TempDir("save");
    cairn::Path path((dir / "site.xy").string());
    auto map = fixture::FullMap();
    map->SaveAs(path, VmVersion28);
    std::string saved = ReadFile(path.String());

    // The added point and the other version make the new bytes differ from the saved ones, so even
    // a partly replaced file would be noticed.
    map->GetPoints()->Add(fixture::Point(1, 2, 3, "99"));
    // Fails at the first, third and sixth progress call, to stop the writer at different depths.
    for (int calls : {1, 3, 6}) {
        FailingControl control(calls);
        EXPECT_THROW(map->SaveAs(path, VmVersion18, &control), Exception);
        EXPECT_EQ(ReadFile(path.String()), saved) << calls;
    }
    cairn::Path other((dir / "other.xy").string());
    FailingControl control(2);
    EXPECT_THROW(map->SaveAs(other, VmVersion28, &control), Exception);
    EXPECT_EQ(map->GetPath(), path); // the path of a failed save is not taken
    // The one entry expected is site.xy: the failed save to other.xy must leave neither that file
    // nor a temporary one.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir))
        ++files;
    EXPECT_EQ(files, 1); // no temporary file left behind
    fs::remove_all(dir);
}

TEST(MapFileIo, BytesAfterTheEndAreAFormatError) {
    const std::string bytes = fixture::Bytes(*fixture::FullMap(), VmVersion28);
    // A single zero, which might pass for padding, is refused like any other byte, and so is a
    // second complete map file.
    for (const std::string& extra : {std::string(1, '\0'), std::string("x"), bytes}) {
        try {
            fixture::Parse(bytes + extra);
            ADD_FAILURE() << extra.size() << " bytes after the end were taken";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Key(), "VA_ERROR_FILE_FORMAT");
            // Offsets count from 0, so the first surplus byte stands at bytes.size().
            EXPECT_NE(e.Detail().find("after the end of the map file at byte offset " +
                                      std::to_string(bytes.size())),
                      std::string::npos)
                << e.Detail();
        }
    }
}

TEST(MapFileIo, OpenReadsPipesAndRefusesDirectories) {
    fs::path dir = TempDir("pipe");
    auto map = fixture::FullMap();
    const std::string bytes = fixture::Bytes(*map, VmVersion23);
    // A FIFO can be opened and read only once; its size is not known beforehand.
    const fs::path fifo = dir / "fifo.xy";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for writing blocks until a reader opens it, so the writer needs its own
    // thread. It uses fifo and bytes by reference; both outlive it, and a jthread also joins if
    // Open throws.
    std::jthread writer([&] { std::ofstream(fifo, std::ios::binary) << bytes; });
    auto back = RmMapFile::Open(cairn::Path(fifo.string()));
    writer.join();
    EXPECT_EQ(back->GetVersion(), VmVersion23);
    EXPECT_EQ(fixture::Bytes(*back, VmVersion28), fixture::Bytes(*map, VmVersion28));

    // Through a pipe a file with bytes after its end is refused as from memory.
    std::jthread twice([&] { std::ofstream(fifo, std::ios::binary) << bytes << "x"; });
    EXPECT_THROW(RmMapFile::Open(cairn::Path(fifo.string())), Exception);
    twice.join();

    // Both devices can be opened, so the error is one of format. /dev/zero never ends and has to
    // be refused without reading to its end; /dev/null acts as an empty file.
    for (const char* path : {"/dev/zero", "/dev/null"}) {
        try {
            RmMapFile::Open(cairn::Path(path));
            ADD_FAILURE() << path;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Key(), "VA_ERROR_FILE_FORMAT") << path;
        }
    }
    try {
        RmMapFile::Open(cairn::Path(dir.string()));
        ADD_FAILURE() << "a directory opened";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), "VA_ERROR_FILE_OPEN");
        // The detail has to carry the system's own text for the cause.
        EXPECT_NE(e.Detail().find("Is a directory"), std::string::npos) << e.Detail();
    }
    fs::remove_all(dir);
}

TEST(MapFileIo, CutIdsAreTheLongIdsOfVersion18) {
    RmMapFile map;
    map.GetFilePoint().SetString("SURVEYOR_NAME", "Doe");
    map.GetFilePoint().SetString("SITE", "Mill Lane");
    auto* point = fixture::Point(1, 2, 3, "GS");
    // Version 18 keeps eight characters of an id: both long names become "LongName", while
    // "EXACTLY8" just fits. LongName2 is set first to show that the result does not follow the
    // order of setting.
    point->SetString("LongName2", "b");
    point->SetString("LongName1", "a");
    point->SetString("EXACTLY8", "c");
    map.GetPoints()->Add(point);
    auto* text = fixture::Point(4, 5, 6, "TX");
    text->SetString("TEXT", "label");
    text->SetString("TEXT_ANGLE", "30");
    map.GetTexts()->Add(text);
    // Ids from the file point, the point and the text come in one sorted list; "SITE" and "TEXT"
    // are short enough to be absent.
    const std::vector<std::string> expected = {"LongName1", "LongName2", "SURVEYOR_NAME",
                                               "TEXT_ANGLE"};
    EXPECT_EQ(RmCutIds(map, VmVersion18), expected);
    EXPECT_TRUE(RmCutIds(map, VmVersion23).empty());
    EXPECT_TRUE(RmCutIds(map, VmVersion28).empty());
    // What is reported is what the version loses: the two ids read back as one.
    auto back = fixture::Parse(fixture::Bytes(map, VmVersion18));
    const RmPoint* read = back->GetPoints()->First();
    // The full id is gone, and under the shortened one stands the value of LongName1.
    EXPECT_TRUE(read->IsEmpty("LongName1"));
    EXPECT_EQ(read->GetString("LongName"), "a");
    EXPECT_EQ(read->GetString("EXACTLY8"), "c");
}

} // namespace
