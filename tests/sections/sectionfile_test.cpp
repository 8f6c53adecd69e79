/*
 * Exercises a whole section file: saving, opening, cloning, refusing damaged streams, and the
 * operations that run over its sections. Most tests start from SampleFile and either go through a
 * real path with SaveAs and Open, or stay in memory with WriteSection and FromBytes. The sentinel
 * returned by End() carries data of the file as a whole (left, right and text fields), so the
 * tests check it apart from the sections. Tests that write to disk remove their files themselves.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/fellbase/exception.h"
#include "platform/fellbase/paint.h"
#include "section_fixture.h"
#include "support/temp.h"
#include "tarn/base/constants.h"
#include "tarn/files/mapfile.h"
#include "tarn/model/access.h"
#include "tarn/sections/sectionfile.h"
#include "tarn/util/sort.h"

using tarn::test::kSectionVersions;
using tarn::test::NewSection;
using tarn::test::TempPath;
using tarn::test::WriteSection;

namespace {

// Four sections at chainages 0, 25, 50 and 75 with X 0 to 30, Y 2 and Z 100 to 103; the third has
// type 82. Later tests depend on these numbers, so a change here moves their expected amounts and
// extents.
std::unique_ptr<RmSectionFile> SampleFile() {
    auto file = std::make_unique<RmSectionFile>();
    RmSectionList* list = file->GetSections();
    list->End()->SetLeft(-12.5);
    list->End()->SetRight(20.25);
    for (int i = 0; i < 4; ++i) {
        RmSection* s = NewSection({25.0 * i, 10.0 * i, 2, 100.0 + i, true, i == 2 ? 82 : 81});
        s->SetB(3);
        s->SetString(tarn::field::T2, "9");
        s->SetString(tarn::field::T4, std::to_string(i + 1));
        list->Add(s);
    }
    // Differs from the "9" in the sections on purpose: if the first section's field were left in
    // the sentinel after reading, it would show as "9".
    list->End()->SetString(tarn::field::T2, "42");
    file->GetFilePoint().SetString("SURVEYOR", "Ann");
    return file;
}

TEST(SectionFile, SavesAndOpensInEveryVersion) {
    auto file = SampleFile();
    for (VmFileVersion v : kSectionVersions) {
        // The version is part of the name, so each pass has a path of its own.
        const auto path = TempPath("f" + std::to_string(v) + ".ml");
        file->SaveAs(path.string(), v);
        EXPECT_EQ(file->ItemSize(v), std::filesystem::file_size(path)) << v;
        auto back = RmSectionFile::Open(path.string());
        EXPECT_EQ(back->GetVersion(), v);
        EXPECT_FALSE(back->IsModified());
        EXPECT_EQ(back->GetPath().String(), path.string());
        const RmSectionList* list = back->GetSections();
        ASSERT_EQ(list->Amount(), 4u) << v;
        EXPECT_EQ(list->End()->GetLeft(), -12.5);
        EXPECT_EQ(list->End()->GetRight(), 20.25);
        // LINE survives the first section's fields, which the list's reader gives
        // the sentinel.
        EXPECT_EQ(list->End()->GetString(tarn::field::T2), "42") << v;
        EXPECT_EQ(list->First()->GetString(tarn::field::T2), "9");
        EXPECT_EQ(list->First()->GetB(), 0) << "B is not stored back";
        EXPECT_EQ(list->Last()->Z(), 103);
        // PointAmount and Amount differ here, 3 against 4, although the file holds four sections.
        EXPECT_EQ(back->PointAmount(), 3u);
        EXPECT_EQ(back->Amount(), 4u);
        EXPECT_EQ(back->GetFilePoint().GetString("SURVEYOR"), "Ann");
        // The file point of the opened file gives the left value as text with three decimals:
        // -12.5 becomes "-12.500".
        EXPECT_EQ(back->GetFilePoint().GetString("LEFT"), "-12.500");
        std::filesystem::remove(path);
    }
}

// The copied list must point to the copy as its parent, not to the file it came from. Equal bytes
// then show that the sentinel's data was copied along with the sections.
TEST(SectionFile, CloneSavesWithItsLine) {
    auto file = SampleFile();
    std::unique_ptr<RmFile> clone = file->Clone();
    auto* copy = dynamic_cast<RmSectionFile*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetSections()->GetParent(), copy);
    const std::string bytes = WriteSection(*copy, VmVersion28);
    EXPECT_EQ(bytes, WriteSection(*file, VmVersion28));
    auto back = RmSectionFile::FromBytes(bytes.data(), bytes.size());
    EXPECT_EQ(back->GetSections()->End()->GetString(tarn::field::T2), "42");
}

TEST(SectionFile, BadStreamsAreRefusedAndLeaveTheFile) {
    auto file = SampleFile();
    const std::string bytes = WriteSection(*file, VmVersion23);
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        RmSectionFile target;
        // One section is put in beforehand, so that a failed Read can be seen to leave the old
        // content in place instead of a half-read list.
        target.GetSections()->Add(NewSection({1, 0, 0}));
        try {
            // No version is passed: the reader has to find it in the header, which the short cuts
            // also break.
            VmInput in(bytes.data(), cut);
            target.Read(in, nullptr);
            ADD_FAILURE() << "cut at " << cut << " was read";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Key(), tarn::key::FileFormat) << cut;
        }
        EXPECT_EQ(target.GetSections()->Amount(), 1u);
    }
    // An element other than the section list after the header.
    std::string foreign = bytes;
    // The stream ends with the section list and four more bytes. Counting back over both gives the
    // offset of the list's first byte, which is its type, and the error must name this same
    // offset.
    const std::size_t list = bytes.size() - file->GetSections()->ItemSize(VmVersion23) - 4;
    foreign[list] = 25;
    try {
        auto f = RmSectionFile::FromBytes(foreign.data(), foreign.size());
        ADD_FAILURE() << "a point list in a section file was read";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Key(), tarn::key::FileFormat);
        EXPECT_NE(e.Detail().find("offset " + std::to_string(list)), std::string::npos)
            << e.Detail();
    }
    // Another file type, data after the end, a version 13 header.
    RmMapFile map;
    const std::string mapBytes = WriteSection(map, VmVersion28);
    std::string version13 = bytes;
    // Byte 6 of the header is the low byte of the version, so this turns a version 23 file into
    // one that claims to be version 13.
    version13[6] = 13;
    for (const std::string& bad : {mapBytes, bytes + "x", version13}) {
        try {
            auto f = RmSectionFile::FromBytes(bad.data(), bad.size());
            ADD_FAILURE() << "read";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Key(), tarn::key::FileFormat) << e.Detail();
        }
    }
}

TEST(SectionFile, FailedSaveLeavesThePreviousFile) {
    auto file = SampleFile();
    const auto path = TempPath("keep.ml");
    file->SaveAs(path.string(), VmVersion28);
    ::chmod(path.c_str(), 0640);
    const auto before = std::filesystem::file_size(path);
    // 17 is not a version that can be written. The failed call must change neither the file on
    // disk nor the path the object remembers.
    EXPECT_THROW(file->SaveAs(path.string(), 17), Exception);
    EXPECT_EQ(std::filesystem::file_size(path), before);
    EXPECT_EQ(file->GetPath().String(), path.string());
    // Makes the second save differ from the first, so that the amount of 5 below proves the file
    // was really replaced while its mode stayed.
    file->GetSections()->Add(NewSection({500, 1, 1}));
    file->SaveAs(path.string(), VmVersion18);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the mode is kept";
    EXPECT_EQ(RmSectionFile::Open(path.string())->Amount(), 5u);
    std::filesystem::remove(path);
    // Opening a path that no longer exists throws and does not give an empty file.
    EXPECT_THROW(RmSectionFile::Open(path.string()), Exception);
}

TEST(SectionFile, SetFieldsByMask) {
    auto file = SampleFile();
    RmData fields;
    fields.SetString(tarn::field::T3, "NEW");
    fields.SetString(tarn::field::T4, "99");
    // T3 everywhere; T4 only where a section has none.
    const unsigned int mask =
        tarn::fieldmask::T3 | tarn::fieldmask::T4 | (tarn::fieldmask::T4 << 8);
    file->GetSections()->First()->SetString(tarn::field::T4, "");
    // The low byte of the mask selects fields, and the same bit shifted up by 8 limits a field to
    // places where it is empty. The first section had its T4 cleared and takes "99"; the last
    // keeps its "4".
    file->SetFields(fields, mask, 0);
    const RmSectionList* list = file->GetSections();
    EXPECT_EQ(list->End()->GetString(tarn::field::T3), "NEW");
    EXPECT_EQ(list->First()->GetString(tarn::field::T3), "NEW");
    EXPECT_EQ(list->First()->GetString(tarn::field::T4), "99");
    EXPECT_EQ(list->Last()->GetString(tarn::field::T4), "4");
}

// Counts the two kinds of callback separately, so that one object can serve both DataOperation and
// PointOperation.
class CountOperation : public RmOperation {
public:
    void DataOperation(RmData*) override { ++data; }
    void PointOperation(RmListPoint*) override { ++points; }
    int data = 0, points = 0;
};

class CountingAccess : public RmAccess {
public:
    explicit CountingAccess(VmGraph* graph) : RmAccess(graph) {}
    // Returns true on each call, so the walk is not ended early by the visitor.
    bool Visit(RmListPoint*) override { return ++visits > 0; }
    int visits = 0;
};

TEST(SectionFile, OperationsAndAccess) {
    auto file = SampleFile();
    CountOperation all;
    file->DataOperation(all);
    file->PointOperation(all);
    // Four sections and one item that belongs to the file itself; FlagSkipOwn below leaves out the
    // latter and brings the count to 4.
    EXPECT_EQ(all.data, 5);
    EXPECT_EQ(all.points, 5);
    CountOperation sections;
    sections.SetFlag(RmOperation::FlagSkipOwn);
    file->DataOperation(sections);
    EXPECT_EQ(sections.data, 4);

    VmGraph graph;
    CountingAccess access(&graph);
    file->Access(&access);
    EXPECT_EQ(access.visits, 4);
    graph.SetFlags(VmGraph::FlagMarkedOnly);
    file->Access(&access);
    // The counter is never reset, so an unchanged 4 means that this pass visited nothing: no
    // section is marked.
    EXPECT_EQ(access.visits, 4);
    // The graph's filter is lifted first, so that only FlagNoAccess can be what keeps the next
    // pass from visiting.
    graph.SetFlags(0);
    file->SetItemFlag(RmSectionFile::FlagNoAccess);
    file->Access(&access);
    EXPECT_EQ(access.visits, 4);
}

TEST(SectionFile, ExtentAndMove) {
    auto file = SampleFile();
    // Sections at X 0 to 30, Y 2, cross sections towards direction 0 from -12.5 to 20.25
    // (the list's defaults are not the sections' own: new sections have 0 and 5).
    const tool::Box box = file->GetArea(nullptr);
    EXPECT_EQ(box.minX, 0);
    // The last section stands at X 30 and reaches 5 to the right: 30 + 5 = 35. With a left value
    // of 0 the smallest X stays at 0.
    EXPECT_EQ(box.maxX, 35);
    EXPECT_EQ(box.minZ, 100);
    EXPECT_EQ(box.maxZ, 103);
    RmSectionFile other;
    other.GetSections()->Add(NewSection({60, 60, 0}));
    EXPECT_TRUE(file->Move(&other));
    EXPECT_EQ(other.Amount(), 0u);
    EXPECT_EQ(file->Amount(), 5u);
    // The section taken over stands at X 60, so the extent grows to 60 + 5 = 65. An extent kept
    // from the call above would still say 35.
    EXPECT_EQ(file->GetArea(nullptr).maxX, 65);
    RmMapFile map;
    // A file of another type is refused by the return value, not by an exception.
    EXPECT_FALSE(file->Move(&map));
}

} // namespace
